// Declarations of today's C and C++ in the code model: each form lands as the
// element it declares, in the scope it names, and takes nothing from the
// declaration after it (every case ends with a canary that must land too).
#include <gtest/gtest.h>

#include <string>

#include "analysis/class_record.h"
#include "frontend/unit_kind.h"
#include "model_fixture.h"

namespace {

using model_test::Model;

struct ModelCase {
  const char* code;
  const char* model;  // describeModel of the file's model, the canary left out
};

void expectModels(const char* path, const ModelCase* begin, const ModelCase* end) {
  for (const ModelCase* c = begin; c != end; ++c) {
    Model model;
    model.add(path, std::string(c->code) + "\nint canary;\n");
    std::string built = model.build();
    const size_t canary = built.find("12 canary\n");
    EXPECT_NE(canary, std::string::npos) << c->code;
    if (canary != std::string::npos) built.erase(canary, 10);
    EXPECT_EQ(built, c->model) << c->code;
  }
}

// Members defined outside their class, of a class template (A<T>::f) or of
// an outer class (class A::B), belong to that class whichever comes first.
TEST(DeclarationModel, MembersDefinedOutsideTheirClass) {
  const ModelCase cases[] = {
      {"template<class T> class A { void f(); };\ntemplate<class T> void A<T>::f() { }", "4 A\n18 A::f\n"},
      // The definition first: A is a placeholder that the class then takes.
      {"template<class T> void A<T>::f() { }\ntemplate<class T> class A { void f(); };", "4 A\n18 A::f\n"},
      {"template<class T> A<T>::A() : v(0) { }\ntemplate<class T> class A { A(); };", "4 A\n18 A::A\n"},
      {"template<class T> A<T>::~A() { }", "55 A\n18 A::~A\n"},
      {"template<class T> A<T>::operator bool() const { return true; }", "55 A\n18 A::operator bool\n"},
      {"template<class T> A<T>& A<T>::operator=(const A& o) { return *this; }", "55 A\n18 A::=\n"},
      {"template<> void A<int>::f() { }", "55 A\n18 A::f\n"},
      {"template<class T> template<class U> void A<T>::g(U u) { }", "55 A\n18 A::g\n"},
      {"template<class K, class V> void Map<std::pair<K, V>>::put(K k) { }", "55 Map\n18 Map::put\n"},
      {"template<class T> void A<T>::B<T>::h() { }", "55 A\n55 A::B\n18 A::B::h\n"},
      {"template<class T> void ns::A<T>::f() { }", "55 ns\n55 ns::A\n18 ns::A::f\n"},
      // Static members defined outside their class.
      {"template<class T> int A<T>::count = 0;", "55 A\n12 A::count\n"},
      {"struct S { static int n; };\nint S::n = 1;", "5 S\n12 S::n\n"},
      // Nested classes defined outside their outer class.
      {"class A { class B; };\nclass A::B { int m; };", "4 A\n4 A::B\n12 A::B::m\n"},
      {"struct A::C : Base { void h(); };", "55 A\n5 A::C\n18 A::C::h\n"},
      {"namespace N { class O { struct I; }; }\nstruct N::O::I { };", "8 N\n4 N::O\n5 N::O::I\n"},
      {"template<class T> class A<T>::B { int m; };", "55 A\n4 A::B\n12 A::B::m\n"},
      {"template<class T> template<class U> struct O<T>::I<U*> : Base { void f(); };", "55 O\n5 O::I\n18 O::I::f\n"},
      {"class A::B::C;", "55 A\n55 A::B\n4 A::B::C\n"},
  };
  expectModels("Z:\\m.cpp", std::begin(cases), std::end(cases));

  // The definition and the declaration in the class are one element, and
  // the class's template flag is the class's own.
  Model model;
  model.add("Z:\\t.cpp",
            "template<class T> void A<T>::g(T t) { }\n"
            "template<class T> class A { void g(T); };\n"
            "class Plain { };\n");
  model.build();
  EXPECT_EQ(model.at("A").kind, UNIT_CLASS);
  EXPECT_EQ(model.at("A::g").declarations.size(), 1u);
  EXPECT_EQ(model.at("A::g").definitions.size(), 1u);
  EXPECT_TRUE(model.at("A").isTemplate);
  EXPECT_FALSE(model.at("Plain").isTemplate);
}

// Declarations that declare no element (static assertions, concepts,
// deduction guides) add none, and constraints, lambdas and what they hold
// take nothing from the element they stand in.
TEST(DeclarationModel, ConstraintsLambdasAndDeclarationsOfNoElement) {
  const ModelCase cases[] = {
      // requires clauses after a template head and after a declarator.
      {"template<class T> requires std::integral<T> void f(T x) { }", "18 f\n"},
      {"template<class T> requires C<T> && (sizeof(T) > 4) || D<T>::value class K { int m; };", "4 K\n12 K::m\n"},
      {"template<class T> requires true struct P;", "5 P\n"},
      {"template<class T> void g(T x) requires C<T> { }", "18 g\n"},
      {"struct S { template<class T> requires C<T> void h(T); };", "5 S\n18 S::h\n"},
      // A clause the head cannot tell the end of leaves the unit as before.
      {"template<class T> requires void f(T x);", ""},
      // Concepts, static assertions, deduction guides.
      {"template<class T> concept Small = sizeof(T) < 4;", ""},
      {"template<class T> concept HasF = requires(T t) { t.f(); };", ""},
      {"static_assert(sizeof(int) == 4, \"int\");", ""},
      {"static_assert(std::is_base_of<A, B>::value, \"x\");", ""},
      {"template<class T> struct S { static_assert(sizeof(T) > 0); int m; };", "5 S\n12 S::m\n"},
      {"template<class T> struct W { W(T); };\nW(const char*) -> W<std::string>;", "5 W\n18 W::W\n"},
      {"template<class T> explicit W(T*) -> W<T>;", ""},
      // Lambdas: the variable or member lands, its body adds nothing.
      {"auto add = [](int x) { return x + 1; };", "12 add\n"},
      {"auto id = [&](auto y) mutable -> int { int z = y; return z; };", "12 id\n"},
      {"auto none = [] { };", "12 none\n"},
      {"struct L { Fn f = [](int x) { return x; }; int after; };", "5 L\n12 L::after\n12 L::f\n"},
      // Not a lambda: the unit is left as before.
      {"int x = 1 { }", ""},
  };
  expectModels("Z:\\m.cpp", std::begin(cases), std::end(cases));
}

// A C file is C: the words only C++ reserves are names, an old-style
// definition is one function typed by its declarations, and a compound
// literal may end an initialiser.
TEST(DeclarationModel, CFiles) {
  const ModelCase cases[] = {
      {"int new;", "12 new\n"},
      {"struct s { int class; int private; };", "5 s\n12 s::class\n12 s::private\n"},
      {"int template, this;", "12 template\n12 this\n"},
      {"int delete(int operator) { return operator; }", "18 delete\n"},
      {"int f(a, b) int a; char *b; { return a; }", "18 f\n"},
      {"static long g(n, p, q) long n; register char *p, q[]; int *x; { return n; }", "18 g\n"},
      // One declaration list for two names: the head takes them both.
      {"int h(a, b) int a, b; { return a; }", "18 h\n"},
      {"int *p = (int[]){1, 2, 3};", "12 p\n"},
      {"struct pt { int x, y; } *q = &(struct pt){1, 2};", "5 pt\n12 pt::x\n12 pt::y\n12 q\n"},
      {"static const char **names = (const char *[]){\"a\", \"b\"};", "12 names\n"},
  };
  expectModels("Z:\\c.c", std::begin(cases), std::end(cases));

  // In C++ the keywords stay keywords and no compound literal ends an
  // initialiser.
  const ModelCase cpp[] = {
      {"int new;", ""},
      {"int *p = (int[]){1, 2, 3};", ""},
  };
  expectModels("Z:\\c.cpp", std::begin(cpp), std::end(cpp));

  // The old-style definition meets its prototype, parameter types and all,
  // and its body's statements are its own.
  Model model;
  model.add("Z:\\k.C",
            "int f(int a, char *b);\nint f(a, b) int a; char *b; { if (a) return 1; return 0; }\n"
            "int g(x) int x;\n{ return x; }\n");
  EXPECT_EQ(model.build(), "18 f\n18 g\n");
  const CClassRecord& f = model.at("f");
  EXPECT_EQ(f.declarations.size(), 1u);
  ASSERT_EQ(f.definitions.size(), 1u);
  EXPECT_EQ(f.definitions.front()->children.size(), 2u);
  EXPECT_EQ(model.at("g").definitions.size(), 1u);
}

}  // namespace
