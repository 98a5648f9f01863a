#include "frontend/unit_splitter.h"

#include <gtest/gtest.h>

#include "frontend/analysis_context.h"
#include "frontend/source_object.h"
#include "frontend/token_store.h"
#include "frontend/unit_text.h"

namespace {

struct Split {
  TokenVector tokens;
  UnitList units;
};

Split split(const std::string& text) {
  Split s;
  scanText(text, s.tokens);
  CUnitSplitter::splitTokens(s.tokens, s.units, 0);
  return s;
}

// "tokens|child;child" for a unit; children in braces.
std::string describe(const TokenVector& tokens, const UnitList& units) {
  std::string out;
  for (const CSourceUnit& unit : units) {
    if (!out.empty()) out += " / ";
    out += joinTokenText(tokens, unit.tokens, true);
    if (unit.kind == UNIT_PREPROCESSING) out += " [pp]";
    if (unit.hasBody) out += " { " + describe(tokens, unit.children) + " }";
  }
  return out;
}

}  // namespace

TEST(UnitSplitter, CutsUnitsAsTheSplitterRulesSay) {
  struct Case {
    const char* source;
    const char* units;
  } cases[] = {
      {"int a; int b;", "int a ; / int b ;"},
      {"for (i = 0; i < n; i++) x++;", "for ( i = 0 ; i < n ; i ++ ) x ++ ;"},
      {"class A { public: int x; private: void f() { g(); } };",
       "class A { public : / int x ; / private : / void f ( ) { g ( ) ; } }"},
      {"case 1: done: x;", "case 1 : done : x ;"},
      {"public\n: int y;", "public : int y ;"},
      {"#define X 1\nint z;", "# define X 1 [pp] / int z ;"},
      {"int a =\n#if 1\n2;", "int a = # if 1 [pp] / 2 ;"},
      {"{ a; }", " { a ; }"},
      {"{ }", ""},
      {"} int lost;", ""},
      {"int last", "int last"},
      {"if (x) { a; } else { b; }", "if ( x ) { a ; } / else { b ; }"},
      {"#define LONG 1 \\\n 2\nx;", "# define LONG 1 2 [pp] / x ;"},
      // Braces inside parentheses (a lambda's body, a braced argument) stay
      // in the statement as tokens: the statements after it split as usual.
      {"std::sort(b, e, [](int x, int y) { return x < y; }); n = 1; m = 2;",
       "std :: sort ( b , e , [ ] ( int x , int y ) { return x < y ; } ) ; / n = 1 ; / m = 2 ;"},
      {"f({1, {2}}); g();", "f ( { 1 , { 2 } } ) ; / g ( ) ;"},
      {"if (ok([] { a; })) { b; } c;", "if ( ok ( [ ] { a ; } ) ) { b ; } / c ;"},
      // So do a constructor's braced member initialisers; a colon that opens
      // none (a base class, a case) leaves the brace a block.
      {"P(int x) : a_{x}, b_{x, {1}} { f(); }", "P ( int x ) : a_ { x } , b_ { x , { 1 } } { f ( ) ; }"},
      {"P() noexcept : B<T>{} { }", "P ( ) noexcept : B < T > { } {  }"},
      {"r = c() ? f() : T{1}; g();", "r = c ( ) ? f ( ) : T { 1 } ; / g ( ) ;"},
      {"struct D : B { int x; };", "struct D : B { int x ; }"},
      {"case k(): { a; }", "case k ( ) : { a ; }"},
  };
  for (const Case& c : cases) {
    Split s = split(c.source);
    EXPECT_EQ(describe(s.tokens, s.units), c.units) << c.source;
  }
}

TEST(UnitSplitter, ExtentsOfUnitsAndBlocks) {
  Split s = split("int a; int b;");
  ASSERT_EQ(s.units.size(), 2u);
  EXPECT_EQ(s.units[0].lastToken, 2);
  EXPECT_EQ(s.units[1].firstToken, 3);
  EXPECT_EQ(s.units[1].lastToken, 5);

  // The SEMI after a block's closing brace goes with the block.
  Split t = split("struct S { int a; };\nint b;");
  ASSERT_EQ(t.units.size(), 2u);
  EXPECT_EQ(joinTokenText(t.tokens, t.units[0].tokens, true), "struct S");
  EXPECT_TRUE(t.units[0].hasBody);
  EXPECT_EQ(t.units[0].lastToken, 6);  // the RC
  EXPECT_EQ(t.tokens[static_cast<size_t>(t.units[0].lastToken)].type, RC);
  EXPECT_EQ(t.units[1].firstToken, 8);
  EXPECT_FALSE(t.units[0].kindDecided);
}

TEST(UnitSplitter, NestingDeeperThanTheLimitStaysFlat) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "{";
  text += "x; y;";
  for (int i = 0; i < 100000; ++i) text += "}";
  text += "int after;";
  Split s = split(text);
  ASSERT_EQ(s.units.size(), 2u);
  EXPECT_EQ(joinTokenText(s.tokens, s.units[1].tokens, true), "int after ;");
  const CSourceUnit* unit = &s.units[0];
  size_t depth = 1;
  while (!unit->children.empty()) unit = &unit->children[0], ++depth;
  EXPECT_EQ(depth, CUnitSplitter::kMaxNesting + 1);
  // The deepest unit holds the rest of the nest, x and y included, as tokens.
  EXPECT_EQ(unit->tokens.size(), 2 * (100000 - CUnitSplitter::kMaxNesting) + 4);
}

// A split file keeps its units in a block of their count, whatever room the
// list grew to while they came.
TEST(UnitSplitter, AFileKeepsNoRoomPastItsUnits) {
  for (const int statements : {1, 17, 100, 1000}) {
    CAnalysisContext context(false);
    CProjectFile file("room.cpp", &context);
    std::string text;
    for (int i = 0; i < statements; ++i) text += "int a" + std::to_string(i) + ";\n";
    scanText(text, file.tokenStore.tokens);
    CUnitSplitter().splitFile(file);
    EXPECT_EQ(file.units.size(), static_cast<size_t>(statements));
    EXPECT_EQ(file.units.capacity(), file.units.size());
    EXPECT_EQ(joinTokenText(file.tokenStore.tokens, file.units.back().tokens, true),
              "int a" + std::to_string(statements - 1) + " ;");
  }
}
