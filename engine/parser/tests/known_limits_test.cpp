// Declarations the grammar is known not to take, kept as they come out so
// that a change to any of them is a decision and not an accident. Each is
// analysed as the statement analysis does (the first parse in its context,
// then the second try).
#include <gtest/gtest.h>

#include <string>

#include "frontend/token_type.h"
#include "frontend/unit_kind.h"
#include "unit_snippet.h"

namespace {

using parser_test::UnitSnippet;

struct LimitCase {
  int context;
  const char* code;
  int kind;    // what the unit ends as; UNIT_UNKNOWN: left undecided
  bool clean;  // the last parse reported no error
};

TEST(KnownLimits, FormsTheGrammarDoesNotTake) {
  const LimitCase cases[] = {
      // Function declarators: one cv qualifier and nothing else after the
      // parameters (no exception specification, no newer specifiers).
      {DECLARATION, "void t ( ) throw ( ) ;", UNIT_UNKNOWN, false},
      {DECLARATION, "void u ( ) const volatile ;", UNIT_UNKNOWN, false},
      {INCLASS, "virtual void f ( ) const override ;", UNIT_UNKNOWN, false},
      // A single name there is reported and skipped.
      {DECLARATION, "void f ( ) noexcept ;", UNIT_FUNCTION, false},
      // A function returning a pointer to a function fails at its second
      // parameter list.
      {DECLARATION, "int ( * f ( int ) ) ( char ) ;", UNIT_UNKNOWN, false},
      // A parameter that is a pointer to a function ends the list early.
      {DECLARATION, "void f ( void ( * fp ) ( int ) ) ;", UNIT_UNKNOWN, false},
      // Direct initialisation looks like a function whose parameters fail.
      {DECLARATION, "std :: vector < int > v ( 10 ) ;", UNIT_UNKNOWN, false},
      {DECLARATION, "int a ( 5 ) ;", UNIT_UNKNOWN, false},
      // Template arguments are types only; a failed template-id loses the
      // variable's type but not the variable.
      {DECLARATION, "Array < int , 16 > a ;", UNIT_VARIABLE, false},
      // Template-ids are not scopes, and a name before < always starts one:
      // a comparison runs to the end of the unit as a template-id.
      {DECLARATION, "using std :: vector < int > :: size ;", UNIT_UNKNOWN, false},
      {DECLARATION, "int x = a < b ;", UNIT_UNKNOWN, false},
      // Expressions: new of a named type, a cast to a plain name, a
      // template template parameter's qualified default.
      {DECLARATION, "Foo * p = new Foo ;", UNIT_VARIABLE, false},
      {DECLARATION, "int y = ( Foo ) x ;", UNIT_VARIABLE, false},
      {DECLARATION, "template < template < class > class C = std :: vector > class X ;", UNIT_UNKNOWN, false},
      // Handlers at declaration level take built-in types only.
      {DECLARATION, "catch ( std :: exception & e ) {}", UNIT_UNKNOWN, false},
      // Friends.
      {INCLASS, "friend class X ;", UNIT_UNKNOWN, false},
      // Newer C++: scoped enums and the keywords the scanner reads as names.
      {DECLARATION, "enum class Color {}", UNIT_UNKNOWN, false},
      {DECLARATION, "constexpr int N = 3 ;", UNIT_UNKNOWN, false},
  };
  for (const LimitCase& c : cases) {
    UnitSnippet snippet(c.code);
    SCOPED_TRACE(std::string(c.code) + " in " + kTokenNames[c.context]);
    EXPECT_EQ(snippet.analyse(c.context), c.clean);
    EXPECT_EQ(snippet.unit().kind, c.kind);
    EXPECT_EQ(snippet.unit().kindDecided, c.kind != UNIT_UNKNOWN);
    EXPECT_EQ(snippet.unit().detail == nullptr, c.kind == UNIT_UNKNOWN);
  }
}

}  // namespace
