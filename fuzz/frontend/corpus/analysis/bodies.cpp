// One function nests a range for, a lambda argument and an if whose else has no braces.
void f() {
  for (int x : v) s += x;
  std::sort(b, e, [](int a, int c) { return a < c; });
  if (a) { g(); } else h();
}
