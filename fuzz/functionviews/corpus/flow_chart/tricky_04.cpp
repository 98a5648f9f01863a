// An n above 3 skips the steps but still reports; an abandoned step skips report() and goes
// straight to release().
int gotosAndLabels(int n) {
start:
  if (retry()) goto start;
  prepare();
  if (n > 3) goto finish;
  for (int i = 0; i < n; ++i) {
    if (abandon(i)) goto cleanup;
    step(i);
  }
finish:
  report();
cleanup:
  release();
  return n;
}
