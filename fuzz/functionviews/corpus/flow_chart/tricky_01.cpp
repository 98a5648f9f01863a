// Runs two inner loops for each i. Their break and continue act on the inner loop alone, so
// done(i) still follows.
int nestedLoops(int n, const int* cells) {
  int found = 0;
  for (int i = 0; i < n; ++i) {
    while (busy(i)) {
      if (skip(i)) continue;
      if (stop()) break;
      work(i);
    }
    for (int j = 0; j < i; ++j) {
      if (cells[j] < 0) continue;
      if (cells[j] == i) {
        // Replaces the running count with the index j; later rounds of i count on from there.
        found = j;
        break;
      }
      ++found;
    }
    done(i);
  }
  return found;
}
