// The inner parentheses shield a comma and H takes no arguments, so v starts as 1+(2,3) + x +
// (y)(4).
#define F(a,b) a+b
#define G() x
#define H (y)
int v = F(1,(2,3)) + G() + H(4);
#define R R R
R
