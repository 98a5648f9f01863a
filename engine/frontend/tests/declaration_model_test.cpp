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
      {"template<class T> A<T>::operator bool() const { return true; }", "55 A\n18 A::bool\n"},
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

}  // namespace
