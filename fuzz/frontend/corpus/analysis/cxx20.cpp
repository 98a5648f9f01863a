/*
 * C++20 heads and statements carry constraints, conditional specifiers and attributes between the
 * tokens that older grammar keeps together.
 */
namespace a::inline b { int h(); }
struct R {
  auto operator<=>(const R&) const = default;
  explicit(sizeof(long) > 4) R(long v) : x(v) {}
  // The first requires opens the trailing clause and the second a requires expression, so these
  // braces are no function body.
  void f() requires requires { 1; };
  auto data() const noexcept(noexcept(x)) requires C<R> { return x; }
  int x;
};
template <class T> requires requires (T t) { t.f(); } void g(T);
std::integral auto next(std::integral auto n, C<int> auto... rest);
task<int> run(int x) {
  if (x < 0) [[unlikely]] co_return -1;
  while (x) [[likely]] {
    [[likely]] if (x > 9) continue;
    switch (x) { [[likely]] case 1: [[fallthrough]]; default: --x; }
  }
  co_return x;
}
