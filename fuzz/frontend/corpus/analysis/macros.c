/* A doubles its argument, so B becomes 1 1 1 1, which is no valid condition. */
#define A(x) x x
#define B A(A(1))
#if B
#else
int x;
