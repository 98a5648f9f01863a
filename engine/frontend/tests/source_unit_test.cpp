/*
 * Checks source units, the list type that holds them and the text helpers by building small token
 * streams by hand, with no scanner or parser involved. A unit stores indices into a shared token
 * vector rather than tokens, so expectations are mostly positions. The fixture fills vector and
 * unit together, a test calls one operation, and the resulting tokens, children or joined text are
 * compared. Ownership is followed through a counter that rises when a detail record is destroyed,
 * which shows whether moves, erasures and replacements free a record exactly once.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <vector>

#include "frontend/source_unit.h"
#include "frontend/unit_text.h"

namespace {

// A file's tokens, one per (type, text) pair, and a unit holding all of them.
struct Fixture {
  TokenVector tokens;
  // The unit keeps the address of the vector beside it, so the vector may grow freely, but a
  // fixture must stay where it was built: a copied unit would still refer to the first fixture's
  // tokens.
  CSourceUnit unit{&tokens};

  Fixture(std::initializer_list<std::pair<int, const char*>> list) {
    for (const auto& [type, text] : list) {
      // The size is read before the token is added, so it is the index that token is about to get:
      // 0 for the first, 1 for the second.
      unit.tokens.push_back(static_cast<int>(tokens.size()));
      tokens.emplace_back(1, type, text);
    }
  }
};

constexpr const char* none = nullptr;

// A record as the parser's records are: it answers the hooks, and counts its
// own destruction so tests can see that nothing leaks or is freed twice.
struct SCountedRecord : SDetailRecord {
  explicit SCountedRecord(int* destroyed) : destroyed(destroyed) {}
  ~SCountedRecord() override { ++*destroyed; }
  // Differs from ACCESS_NONE, so a result of protected proves that the record was asked.
  int accessLevel() const override { return ACCESS_PROTECTED; }
  std::string functionName() const override { return "run"; }
  int* destroyed;
};

TEST(SourceUnit, MatchingParenCountsNesting) {
  // f ( x ( y ) z ) w
  Fixture f{{IDENTIFIER, "f"}, {LP, none}, {IDENTIFIER, "x"}, {LP, none}, {IDENTIFIER, "y"},
            {RP, none},        {IDENTIFIER, "z"}, {RP, none}, {IDENTIFIER, "w"}};
  // The search starts just after the opening parenthesis at 1. The pair at 3 and 5 is nested and
  // skipped, which leaves 7 as the match.
  EXPECT_EQ(f.unit.matchingParen(2), 7);
  Fixture open{{LP, none}, {IDENTIFIER, "x"}};
  // Zero means no match. It cannot be mistaken for a position, because a search starts after an
  // opening parenthesis.
  EXPECT_EQ(open.unit.matchingParen(1), 0);
}

TEST(SourceUnit, FindSemiAndColonIgnoreParentheses) {
  // case ( a ; b ) : c ;
  Fixture f{{WORD_CASE, none}, {LP, none}, {IDENTIFIER, "a"}, {SEMI, none}, {IDENTIFIER, "b"},
            {RP, none},        {COLON, none}, {IDENTIFIER, "c"}, {SEMI, none}};
  // The semicolon at 3 counts although it stands inside the parentheses. Starting at 4 passes it
  // and finds the one at 8.
  EXPECT_EQ(f.unit.findSemi(0), 3);
  EXPECT_EQ(f.unit.findSemi(4), 8);
  EXPECT_EQ(f.unit.findColon(0), 6);
  EXPECT_EQ(f.unit.findColon(7), 0);
}

TEST(SourceUnit, CopySpanBoundaries) {
  Fixture f{{IDENTIFIER, "a"}, {IDENTIFIER, "b"}, {IDENTIFIER, "c"}, {IDENTIFIER, "d"},
            {IDENTIFIER, "e"}, {IDENTIFIER, "f"}};
  UnitTokenList out;
  // A start after the end is an empty span, not an error.
  f.unit.copySpan(3, 2, out);
  f.unit.copySpan(5, 1, out);
  EXPECT_TRUE(out.empty());
  // Both ends are included, so 1 to 3 copies three tokens.
  f.unit.copySpan(1, 3, out);
  EXPECT_EQ(out, (UnitTokenList{1, 2, 3}));
  EXPECT_THROW(f.unit.copySpan(4, 6, out), std::out_of_range);

  Fixture empty{};
  empty.unit.copySpanToEnd(0, out);
  empty.unit.copySpanToEnd(4, out);
  // Still three: neither the copy that threw nor the two from an empty unit added or removed
  // anything.
  EXPECT_EQ(out.size(), 3u);
}

TEST(SourceUnit, TokenAtChecksBothIndices) {
  Fixture f{{IDENTIFIER, "a"}};
  EXPECT_STREQ(f.unit.tokenAt(0).text(), "a");
  EXPECT_THROW(f.unit.tokenAt(1), std::out_of_range);
  EXPECT_THROW(f.unit.tokenAt(-1), std::out_of_range);
  // Position 1 now exists in the unit, but the index 9 it holds does not exist in a vector of one
  // token. The throw therefore comes from the second check, where the two calls above fail the
  // first.
  f.unit.tokens.push_back(9);  // a file index past the vector
  EXPECT_THROW(f.unit.tokenAt(1), std::out_of_range);
}

TEST(SourceUnit, SplitOffChildTakesTheRestAndTheBody) {
  Fixture doUnit{{WORD_DO, none}, {IDENTIFIER, "x"}, {SEMI, none}};
  // Everything from position 1 moves to the child, whose firstToken and lastToken are taken from
  // the indices it received.
  doUnit.unit.splitOffChild(1);
  EXPECT_EQ(doUnit.unit.tokens, UnitTokenList{0});
  ASSERT_EQ(doUnit.unit.children.size(), 1u);
  const CSourceUnit& child = doUnit.unit.children[0];
  EXPECT_EQ(child.tokens, (UnitTokenList{1, 2}));
  EXPECT_EQ(child.firstToken, 1);
  EXPECT_EQ(child.lastToken, 2);
  EXPECT_FALSE(doUnit.unit.hasBody);
  EXPECT_FALSE(child.hasBody);
  EXPECT_FALSE(child.kindDecided);
  EXPECT_EQ(child.kind, UNIT_UNKNOWN);

  Fixture elseUnit{{WORD_ELSE, none}, {IDENTIFIER, "x"}, {SEMI, none}};
  elseUnit.unit.hasBody = true;
  // Stands for the body block. After the split it is a grandchild: the else holds the rest of the
  // statement, and that holds the body.
  elseUnit.unit.children.emplace_back(&elseUnit.tokens);
  elseUnit.unit.splitOffChild(1);
  EXPECT_FALSE(elseUnit.unit.hasBody);
  ASSERT_EQ(elseUnit.unit.children.size(), 1u);
  EXPECT_TRUE(elseUnit.unit.children[0].hasBody);
  EXPECT_EQ(elseUnit.unit.children[0].children.size(), 1u);  // the body went along
}

TEST(SourceUnit, WrapSpanAsChildAdoptsTheChildren) {
  Fixture f{{WORD_EXTERN, none}, {STRINGS, "C"}, {WORD_INT, none}, {IDENTIFIER, "f"}};
  int destroyed = 0;
  for (int i = 0; i < 3; ++i) {
    f.unit.children.emplace_back(&f.tokens);
    f.unit.children.back().makeDetail<SCountedRecord>(&destroyed);
  }
  // Unlike splitOffChild, this leaves the unit's own tokens in place: all four stay, and the child
  // repeats 2 and 3. The three former children move under the new one.
  f.unit.wrapSpanAsChild(2, 3);
  EXPECT_EQ(f.unit.tokens.size(), 4u);
  ASSERT_EQ(f.unit.children.size(), 1u);
  EXPECT_EQ(f.unit.children[0].tokens, (UnitTokenList{2, 3}));
  EXPECT_EQ(f.unit.children[0].children.size(), 3u);
  EXPECT_EQ(destroyed, 0);  // moved, not copied or freed
  EXPECT_EQ(f.unit.children.capacity(), 1u);  // no room kept for children that never come
}

TEST(SourceUnit, FoldBodyIntoTokensSkipsLineEnds) {
  // x = { 1 , ENDLINE 2 } ; the unit x = with the body 1 , 2 over two lines
  Fixture f{{IDENTIFIER, "x"}, {ASSIGN, none}, {LC, none}, {INTEGERNUMBER, "1"}, {COMMA, none},
            {ENDLINE, none},   {INTEGERNUMBER, "2"}, {RC, none}};
  // The unit lists only x and the assignment, and its child is empty. The body can thus only be
  // read from the file's vector, up to the closing brace that lastToken names. Index 5, the line
  // end, must be dropped, since it would be joined as "Error Token".
  f.unit.tokens = {0, 1};
  f.unit.hasBody = true;
  f.unit.children.emplace_back(&f.tokens);
  f.unit.firstToken = 0;
  f.unit.lastToken = 7;
  f.unit.foldBodyIntoTokens();
  EXPECT_EQ(f.unit.children.capacity(), 0u);  // the block went with the children
  EXPECT_EQ(joinTokenText(f.tokens, f.unit.tokens, true), "x = { 1 , 2 }");
}

TEST(SourceUnit, DetailIsFreedOnceWhateverTheKind) {
  int destroyed = 0;
  TokenVector tokens;
  {
    CSourceUnit unit(&tokens);
    unit.kind = UNIT_VARIABLE;
    unit.makeDetail<SCountedRecord>(&destroyed);
    unit.kind = UNIT_UNKNOWN;  // the tree builder may clear the kind
    unit.makeDetail<SCountedRecord>(&destroyed);  // a second parse attaches another
    EXPECT_EQ(destroyed, 1);
    UnitList moved;
    moved.push_back(std::move(unit));
    for (int i = 0; i < 20; ++i) moved.emplace_back(&tokens);  // reallocation moves units
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(moved[0].detailAs<STextDetail>(), nullptr);  // wrong type: no cast
    EXPECT_NE(moved[0].detailAs<SCountedRecord>(), nullptr);
  }
  // One record was freed when the second replaced it, the other when the list went out of scope.
  EXPECT_EQ(destroyed, 2);
}

// A list of units keyed by their first token, to read back their order.
std::vector<int> firstTokens(const UnitList& units) {
  std::vector<int> out;
  for (const CSourceUnit& unit : units) out.push_back(unit.firstToken);
  return out;
}

TEST(UnitList, GrowsErasesAndInsertsAsAVectorWould) {
  int destroyed = 0;
  TokenVector tokens;
  {
    UnitList units;
    for (int i = 0; i < 4; ++i) units.emplace_back(&tokens).firstToken = i;
    units[2].makeDetail<SCountedRecord>(&destroyed);
    // The list is full: the unit pushed is one of its own, moved from before
    // the others move to the larger block.
    ASSERT_EQ(units.size(), units.capacity());
    // The source lies in the block that growth replaces, so it has to be read before that block is
    // given up. The emptied unit keeps its firstToken, hence 2 appears twice below, but its record
    // has gone to the new unit.
    units.push_back(std::move(units[2]));
    EXPECT_EQ(firstTokens(units), (std::vector<int>{0, 1, 2, 3, 2}));
    EXPECT_NE(units[4].detailAs<SCountedRecord>(), nullptr);
    EXPECT_EQ(units[2].detail, nullptr);

    // Removes positions 1 and 2. The second is the unit that gave its record away, so nothing is
    // destroyed; the record's owner slides from position 4 to 2.
    units.erase(units.begin() + 1, units.begin() + 3);
    EXPECT_EQ(firstTokens(units), (std::vector<int>{0, 3, 2}));
    EXPECT_EQ(destroyed, 0);

    UnitList more;
    for (int i = 10; i < 12; ++i) more.emplace_back(&tokens).firstToken = i;
    units.insert(units.begin() + 1, std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    EXPECT_EQ(firstTokens(units), (std::vector<int>{0, 10, 11, 3, 2}));
    EXPECT_THROW(units.at(5), std::out_of_range);

    const size_t room = units.capacity();
    // The last unit is the one that owns the record, so the count rises here.
    units.erase(units.end() - 1, units.end());
    EXPECT_EQ(destroyed, 1);
    units.clear();
    EXPECT_TRUE(units.empty());
    // Clearing destroys the units but keeps the block for reuse. The record added next is freed by
    // the list's destructor, which makes two.
    EXPECT_EQ(units.capacity(), room);
    units.emplace_back(&tokens).makeDetail<SCountedRecord>(&destroyed);
  }
  EXPECT_EQ(destroyed, 2);
}

TEST(SourceUnit, MemberAccessAndFunctionNameFollowTheKind) {
  int destroyed = 0;
  TokenVector tokens;
  CSourceUnit unit(&tokens);
  unit.makeDetail<SCountedRecord>(&destroyed);
  const std::pair<int, bool> kinds[] = {{UNIT_VARIABLE, true}, {UNIT_FUNCTION, true}, {UNIT_ENUM, false},
                                        {UNIT_MULTIPLE_VARIABLE, false}};
  // The same record is attached throughout and would answer every time, so the differing results
  // come from the kind alone: variables and functions have an access level, and only functions
  // have a name.
  for (const auto& [kind, applies] : kinds) {
    unit.kind = kind;
    EXPECT_EQ(memberAccess(unit), applies ? ACCESS_PROTECTED : ACCESS_NONE) << kind;
    EXPECT_EQ(functionName(unit), kind == UNIT_FUNCTION ? "run" : "") << kind;
  }
  unit.kind = UNIT_ENUM;
  unit.makeDetail<STextDetail>("Colour");
  ASSERT_NE(unit.detailText(), nullptr);
  EXPECT_EQ(*unit.detailText(), "Colour");
  EXPECT_EQ(unit.detailTokens(), nullptr);
  EXPECT_EQ(memberAccess(unit), 0);
}

TEST(SourceUnit, KindGroups) {
  // A group is named by one of its own kinds, so 12, 19 and 49 map to themselves. Groups are not
  // unbroken ranges: 53 and 61 belong to 49, while 54 and 60 between them stand alone.
  const std::pair<int, int> cases[] = {{0, 0},   {11, 12}, {12, 12}, {18, 18}, {19, 19}, {32, 19}, {33, 49},
                                       {53, 49}, {54, 54}, {61, 49}, {60, 60}, {4, 4},   {49, 49}};
  for (const auto& [kind, group] : cases) EXPECT_EQ(unitKindGroup(kind), group) << kind;
  TokenVector tokens;
  CSourceUnit unit(&tokens);
  unit.kind = UNIT_PP_ERROR;
  EXPECT_TRUE(unit.isPreprocessing());
  EXPECT_FALSE(unit.isFunction());
  EXPECT_EQ(unit.lastChild(), nullptr);
}

TEST(UnitText, TokenSpellings) {
  // Types without a spelling give the error text. Literals get their quotes back with backslashes
  // left as they are, a null text counts as empty between the quotes, and Q_CHAR brings its
  // include word along.
  const struct {
    int type;
    const char* text;
    std::string expected;
  } cases[] = {
      {ENDLINE, none, "Error Token"},   {LEXERROR, none, "Error Token"},    {DECLARATION, none, "Error Token"},
      {STRINGS, none, "\"\""},          {STRINGS, "a\\n", "\"a\\n\""},      {H_CHAR, "c:\\d", "\"c:\\d\""},
      {CHARS, none, "''"},              {CHARS, "x", "'x'"},                {Q_CHAR, "stdio.h", "include<stdio.h>"},
      {WORD___W64, none, "__w64"},      {WORD__INT8, none, "_int8"},        {WORD_CONST_CAST, none, "const_cast"},
      {WORD_DEFINED, none, "defined"},  {SLASH, none, "/"},                 {DIV, none, "/"},
      {ARROWSTAR, none, "->*"},         {NEWLINE, none, "\n"},              {IDENTIFIER, "name", "name"},
      {HEXNUMBER, "0x1F", "0x1F"},      {FLOATNUMBER, "1.5f", "1.5f"},      {RSASSIGN, none, ">>="},
  };
  for (const auto& c : cases) {
    TokenVector tokens;
    tokens.emplace_back(1, c.type, c.text);
    EXPECT_EQ(tokenText(tokens, 0), c.expected) << tokenName(c.type);
  }
  TokenVector tokens;
  // The first value beyond the valid types yields the error text, whereas an index beyond the
  // vector throws.
  tokens.emplace_back(1, kTokenTypeCount, nullptr);
  EXPECT_EQ(tokenText(tokens, 0), "Error Token");
  EXPECT_THROW(tokenText(tokens, 1), std::out_of_range);
}

TEST(UnitText, JoiningListsAndRanges) {
  Fixture f{{IDENTIFIER, "a"}, {LT_, none}, {IDENTIFIER, "b"}, {GT, none}};
  const std::vector<int> all = {0, 1, 2, 3};
  EXPECT_EQ(joinTokenText(f.tokens, all, true), "a < b >");
  EXPECT_EQ(joinTokenText(f.tokens, all, false), "a<b>");
  EXPECT_EQ(joinTokenText(f.tokens, UnitTokenList{}, true), "");
  // Range ends are positions in the index list, both included.
  EXPECT_EQ(joinTokenRange(f.tokens, all, 1, 2, true), "< b");
  // The space after the last token remains, because the requested end, 9, was not reached. A
  // reversed range gives an empty text.
  EXPECT_EQ(joinTokenRange(f.tokens, all, 2, 9, true), "b > ");  // past the end: skipped
  EXPECT_EQ(joinTokenRange(f.tokens, all, 3, 1, true), "");
  EXPECT_EQ(joinTokenRange(f.tokens, all, 0, 3, false), "a<b>");
}

TEST(UnitText, NumberAndCaseHelpers) {
  EXPECT_EQ(intToString(-42), "-42");
  EXPECT_EQ(intToHex6(0xff00), "00ff00");
  EXPECT_EQ(intToHex6(0x123456), "123456");
  EXPECT_EQ(hexToInt("00ff00"), 0xff00);
  // Text that is not hexadecimal gives 0, so a caller cannot tell it from a real zero.
  EXPECT_EQ(hexToInt("zz"), 0);
  EXPECT_EQ(hexToInt(""), 0);
  std::string path = "Z:\\Src\\StdAfx.H";
  EXPECT_EQ(toLowerCopy(path), "z:\\src\\stdafx.h");
  toLowerInPlace(path);
  EXPECT_EQ(path, "z:\\src\\stdafx.h");
  std::string high = "\xC3\x84X";  // bytes above 127 pass unchanged
  EXPECT_EQ(toLowerCopy(high), "\xC3\x84x");
}

}  // namespace
