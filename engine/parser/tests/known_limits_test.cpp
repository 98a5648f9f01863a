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
      // Template-ids are not scopes of a declarator's name or of a using
      // declaration.
      {DECLARATION, "using std :: vector < int > :: size ;", UNIT_UNKNOWN, false},
      // Handlers at declaration level take built-in types only.
      {DECLARATION, "catch ( std :: exception & e ) {}", UNIT_UNKNOWN, false},
      // Friend classes declare no member and stay undecided.
      {INCLASS, "friend class X ;", UNIT_UNKNOWN, false},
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
