// Chooses by a % 3 what to do for each a below depth. The return, throw and goto leave the outer
// loop from inside the inner ones, while break leaves just the nearest loop or switch.
int deepJumps(int depth) {
  for (int a = 0; a < depth; ++a) {
    switch (a % 3) {
      case 0:
        while (more(a)) {
          if (fail(a)) return -1;
          if (odd(a)) throw(a);
          if (skip(a)) continue;
          work(a);
        }
        break;
      case 1:
        do {
          if (stop(a)) goto out;
        } while (again(a));
      case 2:
        // Case 1 falls in here too. With a = 2 the outer loop moves on, 11 reaches more(a), and 23
        // breaks out before it.
        if (a > 10) {
          if (a > 20) break;
        } else {
          continue;
        }
        more(a);
    }
  }
out:
  return depth;
}
