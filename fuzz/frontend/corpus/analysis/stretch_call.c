#define A()
#define B A(
):B{}
y
)