// The call to only() needs both a and b false; the loops with empty bodies run for their
// conditions alone.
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
  for (;;) {
  }
  do {
  } while (again());
  switch (a) {
  }
}
