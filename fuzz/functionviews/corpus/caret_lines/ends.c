#define BODY_END(x) return x; }
#define TWICE(a, b) b a
int mac(int x) {
  x++;
  BODY_END(x)
int kr(a, b)
int a;
int b;
{
  return a + b;
}
int cont(int x) {
  x = x + \
      1;
  return x;
}
int late(int x) {
  x++;
  TWICE(x;,
    return)
} int next(int y) {
  return y;
}
int pre(int x) {
#define CLOSE }
  x++;
  return x;
}
int empty(void) {
}
