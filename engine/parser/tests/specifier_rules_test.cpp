// The small rules called one at a time: specifier keywords, pointer
// operators, operator names, qualified names, declarators, conversion and
// new type-ids, template arguments and the expression helpers. Each case
// names what the rule returns and where it leaves the token stream.
#include <gtest/gtest.h>

#include <functional>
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

// Calls single grammar rules directly instead of parsing whole units. Each test wraps a line of
// spaced-out code in a UnitSnippet, takes a parser from ruleParser(), runs one rule and then
// compares the returned value, errorFlag and the token type LA(1) shows next. Tables of cases
// drive most tests, and filler shifts the file indices so that they differ from positions counted
// within the unit. The rule has to run before the other two checks, because both read the state it
// leaves in the parser. kEnd is what LA(1) gives once the snippet is used up.
constexpr int kEnd = antlr::Token::EOF_TYPE;

// A rule called on a snippet: its int result, whether it reported an error,
// and the token it left next.
struct IntCase {
  // Tokens are separated by spaces, so a position in the expected results can be counted off the
  // string: in "* const p" the name stands at position 2.
  const char* code;
  // A callable rather than a member pointer, so that one case can also run a rule twice in a row
  // and return the second result.
  std::function<int(TestParser&)> rule;
  // Compared for failing cases too. A 0 may mean an error, the first token's index or an empty
  // match, so it says little without the error field beside it.
  int result;
  bool error;
  // Checked after an error as well, which pins down how far the rule's recovery skips, not just
  // that it failed.
  int next;
};

// With filler left at 0, the file index and the unit position of a token on the snippet's one line
// are the same number. Rules that return an index are therefore told apart from rules that return
// a position only in tests that pass a filler of their own.
void expectIntCases(const std::vector<IntCase>& cases, int filler = 0) {
  for (const IntCase& c : cases) {
    UnitSnippet snippet(c.code, filler);
    TestParser& parser = snippet.ruleParser();
    EXPECT_EQ(c.rule(parser), c.result) << c.code;
    EXPECT_EQ(parser.errorFlag, c.error) << c.code;
    EXPECT_EQ(parser.LA(1), c.next) << c.code;
  }
}

// The plain rules return the file index of the keyword they took, while the End forms return the
// unit position just after it. For const, the second token behind 100 fillers, that is 101 against
// 2.
TEST(SpecifierRules, KeywordRulesReturnIndicesOrPositionsAfter) {
  // static const int x ; at file indices 100 to 104.
  UnitSnippet snippet("static const int x ;", 100);
  TestParser& indices = snippet.ruleParser();
  EXPECT_EQ(indices.storageClassSpecifier(), 100);
  EXPECT_EQ(indices.cvQualifier(), 101);
  EXPECT_EQ(indices.simpleTypeSpecifier(), 102);
  // Asking for the parser again starts over at static. Within one parser the calls must follow the
  // order of the source, since each rule consumes its keyword and the next begins where it
  // stopped.
  TestParser& positions = snippet.ruleParser();
  EXPECT_EQ(positions.storageClassSpecifierEnd(), 1);
  EXPECT_EQ(positions.cvQualifierEnd(), 2);
  EXPECT_EQ(positions.simpleTypeSpecifierEnd(), 3);
  EXPECT_FALSE(positions.errorFlag);

  // The failing cases show the values callers get with an error: classKey still answers UNIT_CLASS
  // for enum, and the index rules answer 0. Recovery has passed the offending token by then, so
  // after "enum X" the name X is next, and after a lone x nothing is left.
  expectIntCases({
      {"class X", [](TestParser& p) { return p.classKey(); }, UNIT_CLASS, false, IDENTIFIER},
      {"struct X", [](TestParser& p) { return p.classKey(); }, UNIT_STRUCT, false, IDENTIFIER},
      {"union X", [](TestParser& p) { return p.classKey(); }, UNIT_UNION, false, IDENTIFIER},
      {"enum X", [](TestParser& p) { return p.classKey(); }, UNIT_CLASS, true, IDENTIFIER},
      {"private", [](TestParser& p) { return p.accessSpecifier(); }, 3, false, kEnd},
      {"protected", [](TestParser& p) { return p.accessSpecifier(); }, 2, false, kEnd},
      {"public", [](TestParser& p) { return p.accessSpecifier(); }, 1, false, kEnd},
      {"volatile x", [](TestParser& p) { return p.cvQualifierEnd(); }, 1, false, IDENTIFIER},
      {"int x", [](TestParser& p) { return p.cvQualifier(); }, 0, true, IDENTIFIER},
      {"register x", [](TestParser& p) { return p.storageClassSpecifierEnd(); }, 1, false, IDENTIFIER},
      {"x", [](TestParser& p) { return p.storageClassSpecifier(); }, 0, true, kEnd},
  });
}

// In guessing mode the rule matches the keyword but does not work out its kind, so struct and
// union come back as UNIT_CLASS too. A result obtained during a guess must not be used to decide a
// unit's kind.
TEST(SpecifierRules, ClassKeyIsClassWhileGuessing) {
  for (const char* key : {"class", "struct", "union"}) {
    UnitSnippet snippet(key);
    TestParser& parser = snippet.ruleParser();
    parser.setGuessing(1);
    EXPECT_EQ(parser.classKey(), UNIT_CLASS) << key;
  }
  UnitSnippet snippet("a b c class X");
  TestParser& parser = snippet.ruleParser();
  // Step over a, b and c so that class stands at position 3. From the start of the unit, a rule
  // that wrongly returned a constant 0 would pass unnoticed.
  for (int i = 0; i < 3; ++i) parser.match(IDENTIFIER);
  EXPECT_EQ(parser.classKeyPosition(), 3);  // its own position, not the one after
}

// Seven fillers keep the two kinds of result apart: the index of the first keyword is 7, the
// position after it is 1. Each check asks for the parser anew because the rule before it has
// already consumed the keyword.
TEST(SpecifierRules, EveryKeywordSpellingIsAnAlternative) {
  const std::vector<std::string> functionSpecifiers = {
      "inline", "_inline", "__inline", "_forceinline", "__forceinline", "virtual", "explicit"};
  for (const std::string& word : functionSpecifiers) {
    UnitSnippet snippet(word + " f", 7);
    EXPECT_EQ(snippet.ruleParser().functionSpecifier(), 7) << word;
    EXPECT_EQ(snippet.ruleParser().functionSpecifierEnd(), 1) << word;
    EXPECT_EQ(snippet.ruleParser().declSpecifier(), 1) << word;
  }
  // The built-in type specifiers are the token table's type words and the
  // _w64 modifiers, and no other keyword.
  for (int code = WORD_AND; code < kTokenTypeCount; ++code) {
    const std::string word = tokenSpelling(code);
    // The expected set is computed from the token table, so a type word added there without a
    // matching grammar alternative fails here, and so does an alternative the table does not call
    // a type.
    const bool typeKeyword = isTypeWord(code) || code == WORD__W64 || code == WORD___W64;
    // The filler matters for the result check below: without it the first token's index would be
    // 0, the same value a failed rule returns.
    UnitSnippet snippet(word + " x", 7);
    TestParser& parser = snippet.ruleParser();
    EXPECT_EQ(parser.simpleTypeSpecifier(), typeKeyword ? 7 : 0) << word;
    EXPECT_EQ(parser.errorFlag, !typeKeyword) << word;
    // Other keywords stop here because the wider rules may rightly take them: declSpecifier, for
    // one, accepts inline, which is no type word.
    if (!typeKeyword) continue;
    EXPECT_EQ(snippet.ruleParser().typeSpecifierEnd(), 1) << word;
    EXPECT_EQ(snippet.ruleParser().declSpecifier(), 1) << word;
    EXPECT_FALSE(snippet.ruleParser().errorFlag) << word;
  }
}

// The sequence collects keywords only. In "unsigned MyType" it ends before the name without an
// error and leaves it for the declarator, but a unit that starts with a name has no specifier at
// all and fails with an empty list.
TEST(SpecifierRules, TypeSpecifierSequences) {
  struct Case {
    const char* code;
    UnitTokenList positions;  // of the keywords collected
    bool error;
    int next;
  };
  const Case cases[] = {
      {"unsigned int x", {0, 1}, false, IDENTIFIER},
      {"unsigned long const x", {0, 1, 2}, false, IDENTIFIER},
      {"const char * p", {0, 1}, false, STAR},
      {"x", {}, true, kEnd},
      {"unsigned MyType", {0}, false, IDENTIFIER},
  };
  for (const Case& c : cases) {
    UnitSnippet snippet(c.code, 3);
    TestParser& parser = snippet.ruleParser();
    UnitTokenList expected;
    // The table counts positions within the unit, whereas the rule returns file indices. With
    // three fillers the positions {0, 1} of "unsigned int x" become the indices {3, 4}.
    for (int position : c.positions) expected.push_back(snippet.unit().tokens[position]);
    EXPECT_EQ(parser.typeSpecifierSeq(), expected) << c.code;
    EXPECT_EQ(parser.errorFlag, c.error) << c.code;
    EXPECT_EQ(parser.LA(1), c.next) << c.code;
  }
}

TEST(SpecifierRules, DeclSpecifierSequencesAndDeclspec) {
  auto seq = [](TestParser& p) { return p.declSpecifierSeq(); };
  // Results are positions after the last specifier, counting every parenthesis. In the get and put
  // case, __declspec takes tokens 0 to 12 and int is token 13, which gives 14. For align ( 0x10 )
  // recovery stops behind the inner parenthesis, at position 6, so the outer one is still next.
  expectIntCases({
      {"static inline unsigned long f", seq, 4, false, IDENTIFIER},
      {"friend class X", seq, 1, false, WORD_CLASS},  // the class is left to the caller
      {"extern mutable auto volatile x", seq, 4, false, IDENTIFIER},
      {"__declspec ( dllexport ) int f", seq, 5, false, IDENTIFIER},
      {"_declspec ( selectany ) x", seq, 4, false, IDENTIFIER},
      {"__declspec ( align ( 8 ) ) x", seq, 7, false, IDENTIFIER},
      {"__declspec ( deprecated ( \"old\" ) ) x", seq, 7, false, IDENTIFIER},
      {"__declspec ( property ( get = GetX , put = PutX ) ) int x", seq, 14, false, IDENTIFIER},
      {"__declspec ( property ( get = GetX ) ) x", seq, 9, false, IDENTIFIER},
      // One modifier only, and only a string, a decimal or property
      // arguments. The modifier's rule skips to a closing parenthesis, so the
      // specifier still ends there.
      {"__declspec ( dllexport noreturn ) x", seq, 5, true, IDENTIFIER},
      {"__declspec ( align ( 0x10 ) ) x", seq, 6, true, RP},
      {"__declspec ( align ( 010 ) ) x", seq, 6, true, RP},
      {"MyType x", seq, 0, true, IDENTIFIER},
  });
}

TEST(SpecifierRules, PointerOperatorsReturnThePositionAfter) {
  auto ptr = [](TestParser& p) { return p.ptrOperator(); };
  // One operator includes the qualifiers that follow its star. On "* const * q" the first call
  // ends at position 2 and the second takes only the next star, ending at 3.
  auto twice = [](TestParser& p) {
    p.ptrOperator();
    return p.ptrOperator();
  };
  expectIntCases({
      {"* p", ptr, 1, false, IDENTIFIER},
      {"& r", ptr, 1, false, IDENTIFIER},
      {"__stdcall f", ptr, 1, false, IDENTIFIER},
      {"_fastcall f", ptr, 1, false, IDENTIFIER},
      {"* const p", ptr, 2, false, IDENTIFIER},
      {"* volatile p", ptr, 2, false, IDENTIFIER},
      {"* const volatile p", ptr, 3, false, IDENTIFIER},
      {"* volatile const p", ptr, 3, false, IDENTIFIER},
      {"* const * q", twice, 3, false, IDENTIFIER},  // T * const * q
      {"* * p", twice, 2, false, IDENTIFIER},
      {"* 3", ptr, 0, true, kEnd},                   // no viable alternative
      {"X :: * p", ptr, 0, true, STAR},              // no pointer-to-member form
  });
}

// Unlike ptrOperator, which only tells where it ended, this form returns the file index of the
// star and of each qualifier, in source order, so that the text of the type can be rebuilt from
// them.
TEST(SpecifierRules, PointerOperatorTokensKeepEveryToken) {
  struct Case {
    const char* code;
    UnitTokenList positions;
    int next;
  };
  const Case cases[] = {
      {"* const * p", {0, 1}, STAR},
      {"* volatile const x", {0, 1, 2}, IDENTIFIER},
      {"* const volatile x", {0, 1, 2}, IDENTIFIER},
      {"& x", {0}, IDENTIFIER},
      {"__cdecl x", {0}, IDENTIFIER},
      // A qualifier on the next line: its own index, not the line end's.
      {"*\n const\n x", {0, 1}, IDENTIFIER},
  };
  for (const Case& c : cases) {
    UnitSnippet snippet(c.code, 2);
    TestParser& parser = snippet.ruleParser();
    UnitTokenList expected;
    // Going through the unit's list matters for the case with line ends: the star has index 2, the
    // line end 3 and const 4. Adding the position to the star's index would give 3, the line end.
    for (int position : c.positions) expected.push_back(snippet.unit().tokens[position]);
    EXPECT_EQ(parser.ptrOperatorTokens(), expected) << c.code;
    EXPECT_EQ(parser.LA(1), c.next) << c.code;
    EXPECT_FALSE(parser.errorFlag) << c.code;
  }
}

TEST(SpecifierRules, DeclaratorPrefix) {
  auto prefix = [](TestParser& p) { return p.declaratorPrefix(); };
  // An empty prefix is valid when a name follows, so "p" gives 0 without an error while "3" gives
  // 0 with one. A qualifier may also stand without any pointer operator, as volatile does before
  // the parenthesis.
  expectIntCases({
      {"const * & p", prefix, 3, false, IDENTIFIER},
      {"p", prefix, 0, false, IDENTIFIER},
      {"* * const p", prefix, 3, false, IDENTIFIER},
      {"volatile ( x )", prefix, 1, false, LP},
      {"3", prefix, 0, true, kEnd},
  });
}

TEST(SpecifierRules, OperatorNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"+", "+"},     {"-", "-"},     {"*", "*"},     {"/", "/"},       {"%", "%"},
      {"^", "^"},     {"&", "&"},     {"|", "|"},     {"~", "~"},       {"!", "!"},
      {"=", "="},     {"<", "<"},     {">", ">"},     {"+=", "+="},     {"-=", "-="},
      {"*=", "*="},   {"/=", "/="},   {"%=", "%="},   {"^=", "^="},     {"&=", "&="},
      {"|=", "|="},   {"<<", "<<"},   {">>", ">>"},   {">>=", ">>="},   {"<<=", "<<="},
      {"==", "=="},   {"!=", "!="},   {"<=", "<="},   {">=", ">="},     {"&&", "&&"},
      {"||", "||"},   {"++", "++"},   {"--", "--"},   {",", ","},       {"->*", "->*"},
      {"->", "->"},   {"( )", "()"},  {"[ ]", "[]"},  {"new [ ]", "new []"},
      {"new", "new"}, {"delete [ ]", "delete []"},    {"delete", "delete"},
  };
  for (const auto& [code, text] : cases) {
    // The appended parameter list checks that the rule stops in time. For "( )" it must take the
    // first pair of parentheses as the operator's name and leave the second, and for plain new it
    // must not look for brackets that are not there.
    UnitSnippet snippet(std::string(code) + " ( int )");
    TestParser& parser = snippet.ruleParser();
    EXPECT_EQ(parser.overloadableOperator(), text) << code;
    EXPECT_FALSE(parser.errorFlag) << code;
    EXPECT_EQ(parser.LA(1), LP) << code;
  }
  // The operator .* cannot be overloaded in C++, so the rule has to report an error and return an
  // empty name.
  UnitSnippet memberPointer(".* ( )");
  TestParser& parser = memberPointer.ruleParser();
  EXPECT_EQ(parser.overloadableOperator(), "");
  EXPECT_TRUE(parser.errorFlag);
}

TEST(SpecifierRules, QualifiedNames) {
  {
    // A name counts as a scope only if :: follows it, so C stays in the stream for the caller, as
    // does the ~ of a destructor name in the next block.
    UnitSnippet snippet("A :: B :: C");
    TestParser& parser = snippet.ruleParser();
    EXPECT_EQ(parser.nestedNameSpecifier(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(parser.LA(1), IDENTIFIER);
  }
  {
    UnitSnippet snippet("A :: B :: ~ B");
    TestParser& parser = snippet.ruleParser();
    EXPECT_EQ(parser.nestedNameSpecifier(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(parser.LA(1), NEGATE);
  }
  {
    UnitSnippet snippet("A :: B :: C", 4);
    TestParser& parser = snippet.ruleParser();
    // The 99 is there beforehand to show that the rule appends to the caller's list rather than
    // replacing it. It also records the separators: A, ::, B and :: are the indices 4 to 7.
    UnitTokenList indices = {99};
    parser.nestedNameQualifiers(indices);
    EXPECT_EQ(indices, (UnitTokenList{99, 4, 5, 6, 7}));
    EXPECT_EQ(parser.LA(1), IDENTIFIER);
  }
  struct Case {
    const char* code;
    bool prefix;  // nestedNameSpecifierPrefix, else qualifiedNamespaceSpecifier
    std::vector<std::string> scopes;
    const char* name;
    bool isRelative;
    bool error;
  };
  // A leading :: makes isRelative false. The prefix rule leaves name empty and stops before the
  // last identifier, whereas the other rule reads that identifier into name. When it fails, as on
  // "A , B ;", name stays empty although A was there to read.
  const Case cases[] = {
      {":: Outer :: Inner ;", false, {"Outer"}, "Inner", false, false},
      {"Inner ;", false, {}, "Inner", true, false},
      {"A :: B :: C ;", false, {"A", "B"}, "C", true, false},
      {"A , B ;", false, {}, "", true, true},  // SEMI must follow a name without scopes
      {":: f ;", true, {}, "", false, false},  // a lone ::
      {":: A :: f ;", true, {"A"}, "", false, false},
      {"A :: B :: f ;", true, {"A", "B"}, "", true, false},
      {":: ;", true, {}, "", true, true},
  };
  for (const Case& c : cases) {
    UnitSnippet snippet(c.code);
    TestParser& parser = snippet.ruleParser();
    const SQualifiedName name = c.prefix ? parser.nestedNameSpecifierPrefix() : parser.qualifiedNamespaceSpecifier();
    EXPECT_EQ(name.scopes, c.scopes) << c.code;
    EXPECT_EQ(name.name, c.name) << c.code;
    EXPECT_EQ(name.isRelative, c.isRelative) << c.code;
    EXPECT_EQ(parser.errorFlag, c.error) << c.code;
  }
}

TEST(SpecifierRules, VariableDeclarators) {
  struct Case {
    const char* code;
    const char* name;
    std::vector<std::string> scopes;
    const char* typeTokens;
    const char* declaratorTokens;
    bool error;
  };
  // Pointer operators inside the parentheses go to typeTokens and array bounds to
  // declaratorTokens, the inner bounds first: "( * const * grid [ 2 ] ) [ 3 ]" yields "* const *"
  // and "[ 2 ] [ 3 ]". Bit-field widths, initialisers and a function pointer's parameters end up
  // in neither list.
  const Case cases[] = {
      {"a [ 10 ] [ 20 ] ;", "a", {}, "", "[ 10 ] [ 20 ]", false},
      {"a [ 3 ] [ 4 ] ;", "a", {}, "", "[ 3 ] [ 4 ]", false},
      {"a [ ] = x", "a", {}, "", "[ ]", false},
      {"flags : 3 ;", "flags", {}, "", "", false},
      {"( * Outer :: table ) [ 4 ] ;", "table", {"Outer"}, "*", "[ 4 ]", false},
      {"( * const * grid [ 2 ] ) [ 3 ] ;", "grid", {}, "* const *", "[ 2 ] [ 3 ]", false},
      {"( * handler ;", "", {}, "", "", true},  // the closing RP is missing: no name
      {"a ( 1 ) ;", "a", {}, "", "", false},  // a direct initialiser is passed over
      {"( * cb ) ( int , char ) ;", "cb", {}, "*", "", false},  // a pointer to a function
  };
  for (const Case& c : cases) {
    UnitSnippet snippet(c.code, 3);
    TestParser& parser = snippet.ruleParser(DECLARATION2);
    SDeclaration declaration;
    parser.variableDeclarator(declaration);
    EXPECT_EQ(declaration.name.name, c.name) << c.code;
    EXPECT_EQ(declaration.name.scopes, c.scopes) << c.code;
    EXPECT_EQ(snippet.text(declaration.typeTokens), c.typeTokens) << c.code;
    EXPECT_EQ(snippet.text(declaration.declaratorTokens), c.declaratorTokens) << c.code;
    EXPECT_EQ(parser.errorFlag, c.error) << c.code;
  }
}

// The same text goes to both rules to show where they part: the handler's declarator reads the
// whole qualified name up to the closing parenthesis, which it leaves for its caller.
TEST(SpecifierRules, HandlerAndTemplateParameterDeclarators) {
  UnitSnippet handler("ns :: Error )");
  TestParser& handlerParser = handler.ruleParser();
  handlerParser.handlerDirectDeclarator();
  EXPECT_FALSE(handlerParser.errorFlag);
  EXPECT_EQ(handlerParser.LA(1), RP);

  // The template parameter's declarator takes no scopes: it matches ns only.
  UnitSnippet parameter("ns :: Error )");
  TestParser& parameterParser = parameter.ruleParser();
  parameterParser.templateParamDeclarator();
  EXPECT_FALSE(parameterParser.errorFlag);
  EXPECT_EQ(parameterParser.LA(1), CLCL);

  const std::pair<const char*, bool> handlerCases[] = {
      {"& e )", true},       {"* const * p )", true}, {"( * p ) [ 2 ] )", true},
      {"e [ ] [ 3 ] )", true}, {"( e )", true},      {"3 )", false},
  };
  for (const auto& [code, parses] : handlerCases) {
    UnitSnippet snippet(code);
    TestParser& parser = snippet.ruleParser();
    parser.handlerDeclarator();
    EXPECT_EQ(!parser.errorFlag, parses) << code;
  }
}

TEST(SpecifierRules, ConversionTypeIds) {
  struct Case {
    const char* code;
    const char* text;
    int next;
  };
  // The result is normalised text, not the source spelling: words are kept apart by one space,
  // nothing is put before * or & or around ::, and the elaborating class or enum is dropped. The
  // parenthesis that opens the parameter list must remain.
  const Case cases[] = {
      {"int ( )", "int", LP},
      {"int * ( )", "int*", LP},
      {"unsigned int * * ( )", "unsigned int**", LP},
      {"unsigned long ( )", "unsigned long", LP},
      {"const char * ( )", "const char*", LP},
      {"const :: ns :: T & ( )", "const ::ns::T&", LP},
      {"T const * ( )", "T const*", LP},
      {"Matcher < const T & > ( )", "Matcher<const T&>", LP},
      {"Buffer ( )", "Buffer", LP},
      {"class Buffer & ( )", "Buffer&", LP},
      {"enum Mode ( )", "Mode", LP},
      {"ns :: Buffer * ( )", "ns::Buffer*", LP},
      {"Outer :: Inner * * ( )", "Outer::Inner**", LP},
      {"Outer :: Inner * * * ( )", "Outer::Inner**", STAR},  // the third is the caller's
  };
  for (const Case& c : cases) {
    UnitSnippet snippet(c.code);
    TestParser& parser = snippet.ruleParser();
    EXPECT_EQ(parser.conversionTypeId(), c.text) << c.code;
    EXPECT_EQ(parser.LA(1), c.next) << c.code;
    EXPECT_FALSE(parser.errorFlag) << c.code;
  }
  UnitSnippet bad("3 ( )");
  TestParser& parser = bad.ruleParser();
  EXPECT_EQ(parser.conversionTypeId(), "");
  EXPECT_TRUE(parser.errorFlag);
}

// An array in a new type needs its bound, so "int [ ]" is refused. In "Foo Bar" the type ends
// after Foo, and the left-over Bar makes the case fail.
TEST(SpecifierRules, NewTypeIds) {
  const SyntaxCase cases[] = {
      {"int * [ n ]", true},   {"char [ n ] [ 4 ]", true}, {"unsigned long", true},
      {"int * * const", true},  {"Foo", true},             {"ns :: Foo < int > *", true},
      {"int [ ]", false},       {"Foo Bar", false},
  };
  for (const SyntaxCase& c : cases) EXPECT_EQ(takesAll(c.code, &CppParser::newTypeId), c.accepted) << c.code;
}

// The arguments are passed over to the > that closes them, whatever they
// hold; a list that does not close fails.
TEST(SpecifierRules, TemplateArgumentsArePassedOver) {
  // A > inside parentheses closes nothing, and >> closes two lists. In "A < ( 1 > 2 ) , B < C >>"
  // the first > is hidden by its parentheses, B opens a second level, and the >> ends both. A
  // semicolon ends the search with an error.
  const SyntaxCase cases[] = {
      {"map < int , std :: string >", true},
      {"vector < Node * >", true},
      {"list < vector < int > >", true},
      {"pair < typename T :: first_type , int >", true},
      {"set < class Item * >", true},
      {"A < const unsigned char * , enum E , :: N :: T & >", true},
      {"F < int __stdcall >", true},
      {"Array < int , 16 >", true},
      {"vector < 3 >", true},
      {"P < struct S < int > >", true},
      {"function < void ( int , char ) >", true},
      {"A < ( 1 > 2 ) , B < C >> ", true},
      {"A < int", false},
      {"A < int ; >", false},
  };
  for (const SyntaxCase& c : cases) {
    UnitSnippet snippet(c.code);
    TestParser& parser = snippet.ruleParser();
    parser.templateId();
    // Both conditions are needed: a rule that stopped at an inner > would report no error but
    // leave tokens behind.
    EXPECT_EQ(!parser.errorFlag && parser.LA(1) == kEnd, c.accepted) << c.code;
  }
}

TEST(SpecifierRules, ExpressionHelpers) {
  // throw alone before a closing token; with an operand otherwise.
  const std::pair<const char*, int> throws[] = {{"throw ;", SEMI}, {"throw )", RP}, {"throw x ;", SEMI}};
  // In all three cases the closing token must still be there afterwards, since it belongs to the
  // enclosing statement or parenthesis.
  for (const auto& [code, next] : throws) {
    UnitSnippet snippet(code);
    TestParser& parser = snippet.ruleParser();
    parser.throwExpression();
    EXPECT_FALSE(parser.errorFlag) << code;
    EXPECT_EQ(parser.LA(1), next) << code;
  }
  // The brackets of an array delete must be empty, so a bound between them is refused. A leading
  // :: is accepted before both forms.
  const SyntaxCase deletes[] = {
      {"delete [ ] p", true}, {"delete p", true},       {":: delete [ ] p", true},
      {":: delete p", true},  {"delete [ 3 ] p", false},
  };
  for (const SyntaxCase& c : deletes) EXPECT_EQ(takesAll(c.code, &CppParser::deleteExpression), c.accepted) << c.code;
  // An assignment is no constant expression, so "a = 1" must not be taken whole. "1 < b" passes
  // because a number cannot begin a template-id, which leaves < as a comparison.
  const SyntaxCase constants[] = {
      {"sizeof ( int ) * 2", true}, {"( char ) x + 1", true}, {"a ? b : c", true},
      {"1 << 4 | 2", true},         {"1 < b", true},          {"a = 1", false},
      {"a < b", false},  // a name before < always starts a template-id
  };
  for (const SyntaxCase& c : constants)
    EXPECT_EQ(takesAll(c.code, &CppParser::constantExpression), c.accepted) << c.code;
  // Each comma must be followed by an expression, so the empty place in "a , , b" fails.
  const SyntaxCase lists[] = {{"a , b + 1 , f ( x )", true}, {"a , , b", false}};
  for (const SyntaxCase& c : lists) EXPECT_EQ(takesAll(c.code, &CppParser::expressionList), c.accepted) << c.code;
}

}  // namespace
