#define ONE(x) x
#define TWO(x) ONE(x)
#define CAT(a, b) a ## b
#define XCAT(a, b) CAT(a, b)
#define IMPL_fallback 1
#define HAS_X defined(X) || defined X
#define S(x) #x
#if TWO(1) == TWO(2) || CAT(IMPL_, fallback) && XCAT(IMPL_, fall ## back)
int taken;
#elif HAS_X && S(a)
int other;
#elif TWO(
#endif
#define PUSH _Pragma("GCC diagnostic push")
#define DIAG(x) _Pragma(#x)
PUSH int a; DIAG(GCC diagnostic ignored "-Wall") int b;
__pragma(warning(push)) int c; _Pragma( int d;
