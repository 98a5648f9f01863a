/*
 * With A undefined the left side is 0 and so is the elif, which leaves int b.
 */
#if defined(A) && (B ? 1 : 0x7FFFFFFF / -1)
int a;
#elif 0
#else
int b;
#endif
#ifdef X Y
#endif FOO
