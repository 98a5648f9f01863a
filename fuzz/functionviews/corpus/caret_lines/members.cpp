// A template that returns its argument plus one, leaving the caller's object unchanged, and a
// struct whose method returns 1.
template <class T>
int t(T x) {
  x++;
  return x;
}
struct S {
  int m() { return 1; }
};
