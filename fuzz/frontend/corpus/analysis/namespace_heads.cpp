/*
 * Macros, attributes or a nested name stand between the namespace keyword and its brace.
 */
namespace std VISIBILITY(default) {
class A { int x; };
inline namespace v1 __attribute__((__abi_tag__("v1"))) {
int f(int a) { return a; }
}
}
namespace a::b [[deprecated]] [[gnu::visibility("hidden")]] { struct S { }; }
namespace c M((x)) y { int g(); }
