// Case 2 calls two() and falls through to other(); after() follows the switch whichever case was
// taken.
void beforeTheFirstCase(int v) {
  switch (v) {
    int kept;
    kept = 0;
    case 1:
      one(kept);
      break;
    case 2: {
      for (int i = 0; i < v; ++i)
        if (i == 3) break;
      two();
    }
    default:
      other();
  }
  after();
}
