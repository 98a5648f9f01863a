// Functions whose flow charts route their connectors round the shapes: the
// flow chart's self-check lays each out at every ratio and finds no fault.
#include <stdexcept>

// The flow check's test expects exactly eleven functions in this data, so adding or removing one
// changes that count.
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
        found = j;
        // Leaves the inner for only, so done(i) still runs.
        break;
      }
      ++found;
    }
    done(i);
  }
  return found;
}

void switchInLoop() {
  while (next()) {
    switch (kind()) {
      case A:
        a();
        break;
      case B:
      case C:
        // Falls through into the return, so this path skips tail().
        bc();
      case D:
        return;
      default:
        d();
    }
  }
  tail();
}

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

int gotosAndLabels(int n) {
start:
  if (retry()) goto start;
  prepare();
  if (n > 3) goto finish;
  for (int i = 0; i < n; ++i) {
    // Skips report(), while the jump to finish runs it and then falls into cleanup.
    if (abandon(i)) goto cleanup;
    step(i);
  }
finish:
  report();
cleanup:
  release();
  return n;
}

int tryAndCatch(int value) {
  try {
    if (value < 0) throw std::invalid_argument("negative");
    // Throws an int, which the std::exception handler does not match, so catch (...) rethrows it.
    if (value == 0) throw(value);
    use(value);
  } catch (const std::exception& error) {
    return -1;
  } catch (...) {
    throw;
  }
  return value;
}

const char* elseIfChain(int code) {
  if (code == 0) {
    return "zero";
  } else if (code < 10) {
    small();
  } else if (code < 100) {
    // Without a return here, 42 reaches "done" whether or not medium() runs.
    if (even(code)) medium();
  } else if (code < 1000) {
    large();
    return "large";
  } else {
    huge();
  }
  return "done";
}

void emptyBranches(bool a, bool b) {
  if (a) {
  }
  if (b) {
  } else {
  }
  if (a) {
  } else if (b) {
  } else {
    only();
  }
  while (wait()) {
  }
  // Control never passes this loop, yet the chart still draws what follows.
  for (;;) {
  }
  do {
  } while (again());
  switch (a) {
  }
}

// The yes lines of empty branches that fall into the next case leave
// sideways, through strips of their own.
void emptyBranchesIntoTheNextCase(int v) {
  switch (v) {
    case 1:
      if (v > 1) {
      } else if (w()) {
      } else {
      }
    case 2:
      if (v) {
      }
    default:
      other();
  }
}

int doWithContinue(int n) {
  do {
    // Goes to the condition, so n still drops: 7 becomes 6, then 3, 2, 1 and 0.
    if (n % 2) continue;
    n /= 2;
    if (n > 100) break;
  } while (--n > 0);
  return n;
}

void beforeTheFirstCase(int v) {
  switch (v) {
    // Statements before the first label stay direct children of the switch, beside its cases.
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
        if (a > 10) {
          // Leaves the switch: 23 breaks here, 11 goes on to more(a), and 5 continues the outer
          // for.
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
