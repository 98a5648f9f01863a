// For odd n, continue jumps to the condition, which still decrements: 3 becomes 2, is halved to 1,
// and ends at 0.
int doWithContinue(int n) {
  do {
    if (n % 2) continue;
    n /= 2;
    if (n > 100) break;
  } while (--n > 0);
  return n;
}
