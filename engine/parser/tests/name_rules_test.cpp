// The rules that read a declaration's type and names, called one at a time:
// where the declarator begins and which tokens name the type, template-ids,
// the text of a name, type-ids, one parameter, and member initialisers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <antlr/Token.hpp>

#include "frontend/token_type.h"
#include "parser/detail_records.h"
#include "unit_snippet.h"

namespace {

using parser_test::TestParser;
using parser_test::SyntaxCase;
using parser_test::UnitSnippet;
using parser_test::takesAll;

// The type LA(1) gives once the unit's tokens are used up, so comparing against it tells whether a
// rule read everything.
constexpr int kEnd = antlr::Token::EOF_TYPE;

// Each row gets its own snippet and parser, so neither the error flag nor the read position
// carries over from the row before. The rule hands back three things at once: the declarator's
// position as its result, and the type's tokens and the prefix flag through its arguments.
TEST(NameRules, DeclarationSpecifiersTellWhereTheDeclaratorBegins) {
  struct Case {
    const char* code;
    int result;            // the unit position of the declarator, or 0
    // The collected tokens as text, exactly as the rule gathers them, which is not always the type
    // as written. After enum and typename the last name comes twice, as in "enum Color Color".
    // Template arguments are dropped from "std :: map < int , Foo >" but kept after typename, as
    // in "typename A < T > :: B B".
    const char* typeNames;
    bool prefix;
    bool error;
  };
  const Case cases[] = {
      // Built-in types leave the type's text to the caller.
      {"int x", 1, "", false, false},
      {"unsigned long * p", 3, "", false, false},
      {"const char * s", 3, "", false, false},
      {"typedef unsigned int UINT", 3, "", false, false},
      {"static inline int f", 3, "", false, false},
      {"int * const * p", 4, "", false, false},
      {"__declspec ( dllimport ) int x", 5, "", false, false},
      // Named types: the tokens that name them, and whether cv qualifiers or
      // pointers followed.
      {"Foo * p", 2, "Foo", true, false},
      {"Foo x", 1, "Foo", false, false},
      {"Foo const & r", 3, "Foo", true, false},
      {"static const Foo * p", 4, "Foo", true, false},
      {"Foo inline f", 2, "Foo", false, false},
      {"Foo operator +", 1, "Foo", false, false},
      {":: Foo x", 2, "Foo", false, false},
      {"class Bar & r", 3, "class Bar", true, false},
      {"struct :: N :: S * p", 6, "struct :: N :: S", true, false},
      {"enum Color c", 2, "enum Color Color", false, false},
      {"typename T :: type * p", 5, "typename T :: type type", true, false},
      {"std :: string s", 3, "std :: string", false, false},
      {":: N :: T * p", 5, ":: N :: T", true, false},
      {"std :: map < int , Foo > m", 8, "std :: map", false, false},
      {"map < int , Foo > m", 6, "map", false, false},
      {"vector < int > * * v", 6, "vector", true, false},
      {"typedef struct tag * Handle", 4, "struct tag", true, false},
      // Nothing before a constructor, a destructor or an operator.
      {"A ( int )", 0, "", false, false},
      {"~ A ( )", 0, "", false, false},
      {"operator int ( )", 0, "", false, false},
      // Template arguments of any form, and a type named through a
      // template-id.
      {"vector < 3 > v", 4, "vector", false, false},
      {"std :: vector < int > :: iterator it", 8, "std :: iterator", false, false},
      {"typename A < T > :: B * p", 8, "typename A < T > :: B B", true, false},
  };
  for (const Case& c : cases) {
    UnitSnippet snippet(c.code, 6);
    TestParser& parser = snippet.ruleParser(DECLARATION2);
    UnitTokenList typeNames;
    bool prefix = false;
    // Positions count from 0 within the unit and include the template arguments that typeNames
    // leaves out: in "std :: map < int , Foo > m" the closing > is at 7, so the declarator m is at
    // 8.
    EXPECT_EQ(parser.declarationSpecifiers(typeNames, prefix), c.result) << c.code;
    EXPECT_EQ(snippet.text(typeNames), c.typeNames) << c.code;
    EXPECT_EQ(prefix, c.prefix) << c.code;
    // Finding no type is not an error: "A ( int )" gives 0, no names and a clear flag, so a caller
    // cannot tell a constructor by errorFlag.
    EXPECT_EQ(parser.errorFlag, c.error) << c.code;
  }
}

// A guess is undone by rewinding the input alone, so the rule must leave its output arguments
// untouched while one runs. The tokens hold a named type and a pointer, which outside a guess
// would fill typeNames and set prefix.
TEST(NameRules, DeclarationSpecifiersReturnNothingWhileGuessing) {
  UnitSnippet snippet("static Foo * p", 2);
  TestParser& parser = snippet.ruleParser(DECLARATION2);
  parser.setGuessing(1);
  UnitTokenList typeNames;
  bool prefix = false;
  EXPECT_EQ(parser.declarationSpecifiers(typeNames, prefix), 0);
  EXPECT_TRUE(typeNames.empty());
  EXPECT_FALSE(prefix);
}

// The tokens stand at 0 for Map, 6 for the closing > and 7 for x. The same template-id is read as
// a span, as a list of token indices, and once more inside a guess.
TEST(NameRules, TemplateIds) {
  UnitSnippet snippet("Map < int , Foo * > x", 4);
  TestParser& spanParser = snippet.ruleParser();
  const TokenSpan span = spanParser.templateIdSpan();
  // The two halves count differently: first is the entry the unit's token list holds for Map,
  // while second is a position within the unit, one past the closing >.
  EXPECT_EQ(span.first, snippet.unit().tokens[0]);
  EXPECT_EQ(span.second, 7);  // the position after >
  EXPECT_EQ(spanParser.LA(1), IDENTIFIER);

  TestParser& idParser = snippet.ruleParser();
  EXPECT_EQ(idParser.templateId(), snippet.indices(0, 6));

  TestParser& guessing = snippet.ruleParser();
  guessing.setGuessing(1);
  // The list stays empty during a guess even though the template-id is well formed, so an empty
  // result there says nothing about whether one was found.
  EXPECT_TRUE(guessing.templateId().empty());
  EXPECT_EQ(guessing.LA(1), IDENTIFIER);
}

// The text is built from the tokens without the source's spacing. The word operator is dropped
// before a symbol or new, so "operator ( )" becomes "()", but kept for a conversion, as in
// "operator const char*", where spaces remain only between words.
TEST(NameRules, UnqualifiedIdTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"name", "name"},
      {"~ Foo", "~Foo"},
      {"Map < int , Foo >", "Map<int,Foo>"},
      {"~ Pair < A , B * >", "~Pair<A,B*>"},
      {"operator new [ ]", "new []"},
      {"operator ( )", "()"},
      {"operator int", "operator int"},
      {"operator const char *", "operator const char*"},
      {"operator Outer :: Inner &", "operator Outer::Inner&"},
  };
  for (const auto& [code, text] : cases) {
    // The added semicolon gives the rule something to stop at: finding it next shows that the
    // whole name was read and nothing beyond it.
    UnitSnippet snippet(std::string(code) + " ;");
    TestParser& parser = snippet.ruleParser();
    EXPECT_EQ(parser.unqualifiedId(), text) << code;
    EXPECT_FALSE(parser.errorFlag) << code;
    EXPECT_EQ(parser.LA(1), SEMI) << code;
  }
  // A failure is reported through errorFlag with an empty text, not by an exception reaching the
  // caller. Nothing partial comes back either: "~ 3" does not yield "~".
  const char* failing[] = {"3 ;", "~ 3 ;", "operator 3 ;"};
  for (const char* code : failing) {
    UnitSnippet snippet(code);
    TestParser& parser = snippet.ruleParser();
    EXPECT_EQ(parser.unqualifiedId(), "") << code;
    EXPECT_TRUE(parser.errorFlag) << code;
  }
}

// A plain class name is turned down, with or without a pointer, while the same name with template
// arguments is taken. Code that asks this rule whether a type follows therefore gets no for "Foo
// *".
TEST(NameRules, TypeIdsAreBuiltInTypesOrTemplateIds) {
  const SyntaxCase cases[] = {
      {"int", true},          {"char *", true},         {"const int", true},
      {"unsigned long * *", true}, {"Foo < int >", true}, {"const char * const", true},
      {"Foo", false},         {"Foo *", false},         {"struct S", false},
  };
  for (const SyntaxCase& c : cases)
    EXPECT_EQ(takesAll(c.code, [](TestParser& p) { p.typeId(); }), c.accepted) << c.code;
}

// The type's text includes its pointers, references and qualifiers, but not what belongs to the
// declarator: "int a [ 10 ] [ ]" gives just "int" and "a". The ellipsis of a pack and a leading
// attribute leave no trace in type or name.
TEST(NameRules, ParameterDeclarations) {
  struct Case {
    const char* code;  // after the parameter list's LP
    const char* type;
    const char* name;
    bool error;
  };
  const Case cases[] = {
      {"( int a )", "int", "a", false},
      {"( Foo )", "Foo", "", false},
      {"( Foo x )", "Foo", "x", false},
      {"( unsigned long )", "unsigned long", "", false},
      {"( const char * )", "const char *", "", false},
      {"( const std :: string & s )", "const std :: string &", "s", false},
      {"( int a [ 10 ] [ ] )", "int", "a", false},
      {"( char * argv [ ] )", "char *", "argv", false},
      {"( map < int , Foo > & m )", "map < int , Foo > &", "m", false},
      // A pointer to a function is read as a pointer.
      {"( void ( * fp ) ( int ) )", "void *", "fp", false},
      // References to rvalues, packs and attributes.
      {"( Foo && x )", "Foo &&", "x", false},
      {"( T && ... args )", "T &&", "args", false},
      {"( [[ maybe_unused ]] int a )", "int", "a", false},
      // An error after the name keeps the name and no type.
      {"( int a [ 3 )", "", "a", true},
  };
  for (const Case& c : cases) {
    UnitSnippet snippet(c.code, 5);
    TestParser& parser = snippet.ruleParser(DECLARATION2);
    // The rule starts at the parameter itself, so the opening parenthesis has to be consumed
    // first.
    parser.match(LP);
    SParameter parameter;
    parser.parameterDeclaration(parameter, 0);
    EXPECT_EQ(snippet.text(parameter.typeTokens()), c.type) << c.code;
    EXPECT_EQ(parameter.name, c.name) << c.code;
    // This holds for every row, arrays, function pointers and the failing one included, so the
    // array bounds are not to be looked for here.
    EXPECT_TRUE(parameter.declaratorTokens().empty()) << c.code;
    // In "( int a [ 3 )" the closing bracket is missing; the name survives but the type is empty,
    // so an empty type has to be read together with this flag.
    EXPECT_EQ(parser.errorFlag, c.error) << c.code;
  }
}

// The rule takes a token list to fill, yet leaves it empty for good and bad input alike. Its
// outcome shows only in the error flag and in how far the input was read.
TEST(NameRules, MemberInitialisersAreCheckedNotRecorded) {
  const SyntaxCase cases[] = {
      {": base ( 1 ) , m_x ( )", true},
      {": Base < int > ( a , b ) , :: N :: m ( f ( x ) )", true},
      {": A :: B ( new int [ 3 ] )", true},
      // The arguments are passed over, whatever they hold.
      {": data_ ( new Data ( a , b ) ) , f_ ( static_cast < int > ( x ) )", true},
      {": m_tol ( NumTraits < S > :: epsilon ( ) ) , m_p ( ( Foo * ) 0 )", true},
      {": m_x ( 1", false},
      {": 3 ( )", false},
      {": m_x", false},
  };
  for (const SyntaxCase& c : cases) {
    UnitSnippet snippet(c.code);
    TestParser& parser = snippet.ruleParser(DECLARATION2);
    UnitTokenList initializers;
    parser.ctorInitializer(initializers);
    // Both conditions are needed: a rule may stop early without reporting an error, and tokens
    // left over then count as a refusal.
    EXPECT_EQ(!parser.errorFlag && parser.LA(1) == kEnd, c.accepted) << c.code;
    EXPECT_TRUE(initializers.empty()) << c.code;
  }
}

}  // namespace
