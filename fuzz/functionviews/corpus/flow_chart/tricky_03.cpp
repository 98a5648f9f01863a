// Returns -1 for negative x, 0 for zero, the first i below x that bad() accepts, or else twice x.
int earlyReturns(int x) {
  if (x < 0) return -1;
  if (x == 0) {
    log();
    return 0;
  }
  for (int i = 0; i < x; ++i)
    if (bad(i)) return i;
  x *= 2;
  return x;
}
