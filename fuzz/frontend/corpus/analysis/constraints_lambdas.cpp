// Constraints, deduction guides, static asserts and lambdas are each followed by a plain int,
// which stands as its own declaration only if the construct before it ended in the right place.
template<class T> requires std::integral<T> void f(T x) {}
int canary8a;
template<class T> requires C<T> && (sizeof(T) > 4) || D<T> class K { int m; };
int canary8b;
template<class T> concept Small = sizeof(T) < 4;
int canary8c;
template<class T> struct W { W(T); };
W(const char*) -> W<std::string>;
template<class T> explicit W(T*) -> W<T>;
int canary8d;
static_assert(sizeof(int) == 4, "int");
template<class T> struct S { static_assert(std::is_integral<T>::value, "x"); int m; };
int canary8e;
auto lam = [](int x) { return x + 1; };
auto lam2 = [&](auto y) mutable -> int { return y; };
int canary8f;
// The semicolon inside the lambda's braces does not end f, so after is a second member.
struct L { Fn f = [](int x) { return x; }; int after; };
int canary8g;
