// The frame around the rules: the token-name table, the token stream, the
// entry dispatch, silent error reports, and the bounds on depth and work.
#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <antlr/CommonToken.hpp>
#include <antlr/Token.hpp>
#include <antlr/TokenStreamException.hpp>

#include "frontend/token_type.h"
#include "parser/detail_records.h"
#include "parser/unit_parser.h"
#include "parser/unit_token_stream.h"
#include "unit_snippet.h"

namespace {

using parser_test::UnitSnippet;
using plotra::parser::CRuleGuard;

TEST(ParserFrame, TokenNamesAreTheFrontEndsTableWithNothingInvented) {
  UnitSnippet snippet("x");
  CUnitParser& parser = snippet.ruleParser();
  // A token name the vocabulary lacks would have become a code past the table.
  ASSERT_EQ(parser.getNumTokens(), kTokenTypeCount);
  for (int code = 0; code < kTokenTypeCount; ++code) {
    ASSERT_NE(parser.getTokenName(code), nullptr) << code;
    EXPECT_STREQ(parser.getTokenName(code), kTokenNames[code]) << code;
    EXPECT_STREQ(parser.getTokenNames()[code], kTokenNames[code]) << code;
  }
  EXPECT_STREQ(parser.getTokenName(186), "WORD___W64");
  EXPECT_EQ(parser.getTokenName(kTokenTypeCount), nullptr);
  EXPECT_EQ(parser.getTokenName(-1), nullptr);
}

struct StreamToken {
  int type;
  int line;
  int column;
  std::string text;
};

std::vector<StreamToken> drain(CUnitTokenStream& stream, int count) {
  std::vector<StreamToken> out;
  for (int i = 0; i < count; ++i) {
    antlr::RefToken token = stream.nextToken();
    out.push_back({token->getType(), token->getLine(), token->getColumn(), token->getText()});
  }
  return out;
}

TEST(ParserFrame, StreamGivesPositionsAsLinesAndFileIndicesAsColumns) {
  // Two filler line ends and one inside the unit: file indices and unit
  // positions differ, and line ends never reach the parser.
  UnitSnippet snippet("extern \"C\" int\n x = 0x1F {}", 2);
  CUnitTokenStream stream;
  stream.arm(DECLARATION, &snippet.unit());
  const std::vector<StreamToken> tokens = drain(stream, 10);
  const std::vector<StreamToken> expected = {
      {DECLARATION, 1, 1, ""},
      {WORD_EXTERN, 0, 2, ""},
      {STRINGS, 1, 3, "C"},
      {WORD_INT, 2, 4, ""},
      {IDENTIFIER, 3, 6, "x"},
      {ASSIGN, 4, 7, ""},
      {HEXNUMBER, 5, 8, ""},  // numbers carry no text for the parser
      {LC, 1, 1, ""},
      {RC, 1, 1, ""},
      {antlr::Token::EOF_TYPE, 1, 1, ""},
  };
  ASSERT_EQ(tokens.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(tokens[i].type, expected[i].type) << i;
    EXPECT_EQ(tokens[i].line, expected[i].line) << i;
    EXPECT_EQ(tokens[i].column, expected[i].column) << i;
    EXPECT_EQ(tokens[i].text, expected[i].text) << i;
  }
  // EOF again on every further call; re-arming starts over, under the new
  // context token, and a token list changed since (as an action that splits
  // off a child changes it) is read as it now stands.
  EXPECT_EQ(stream.nextToken()->getType(), antlr::Token::EOF_TYPE);
  stream.arm(INCLASS, &snippet.unit());
  const std::vector<StreamToken> again = drain(stream, 10);
  EXPECT_EQ(again[0].type, INCLASS);
  for (size_t i = 1; i < expected.size(); ++i) {
    EXPECT_EQ(again[i].type, expected[i].type) << i;
    EXPECT_EQ(again[i].column, expected[i].column) << i;
    EXPECT_EQ(again[i].text, expected[i].text) << i;
  }
  snippet.unit().tokens.resize(3);
  stream.arm(DECLARATION2, &snippet.unit());
  const std::vector<StreamToken> shorter = drain(stream, 6);
  EXPECT_EQ(shorter[0].type, DECLARATION2);
  EXPECT_EQ(shorter[3].type, WORD_INT);
  EXPECT_EQ(shorter[4].type, LC);
  EXPECT_EQ(shorter[5].type, RC);
}

TEST(ParserFrame, StreamWithoutBodyEndsAfterTheUnitsTokens) {
  UnitSnippet snippet("x");
  CUnitTokenStream stream;
  stream.arm(DECLARATION2, &snippet.unit());
  const std::vector<StreamToken> tokens = drain(stream, 3);
  EXPECT_EQ(tokens[1].type, IDENTIFIER);
  EXPECT_EQ(tokens[2].type, antlr::Token::EOF_TYPE);
}

struct EntryCase {
  int context;
  const char* code;
  bool parses;
  int kind;
};

TEST(ParserFrame, ContextTokenChoosesTheEntry) {
  const EntryCase cases[] = {
      {DECLARATION, "namespace N {}", true, UNIT_NAMESPACE},
      {INCLASS, "public :", true, UNIT_PUBLIC},
      {INSTRUCT, "private :", true, UNIT_PRIVATE},
      {DECLARATION, "public :", false, UNIT_UNKNOWN},  // no access label at file scope
      {INENUM, "RED , GREEN = 2 , BLUE", true, UNIT_UNKNOWN},
      {DECLARATION2, "3 ;", false, UNIT_UNKNOWN},
      {STATEMENT, "namespace N {}", false, UNIT_UNKNOWN},
      {EXPRESSION, "namespace N {}", false, UNIT_UNKNOWN},
      {NOPARSING, "namespace N {}", false, UNIT_UNKNOWN},
  };
  for (const EntryCase& c : cases) {
    UnitSnippet snippet(c.code);
    const UnitTokenList before = snippet.unit().tokens;
    EXPECT_EQ(snippet.parse(c.context), c.parses) << c.code << " in " << kTokenNames[c.context];
    EXPECT_EQ(snippet.unit().kind, c.kind) << c.code;
    EXPECT_EQ(snippet.unit().kindDecided, c.kind != UNIT_UNKNOWN) << c.code;
    if (!c.parses && c.kind == UNIT_UNKNOWN) {
      EXPECT_EQ(snippet.unit().tokens, before) << c.code;
      EXPECT_EQ(snippet.unit().detail, nullptr) << c.code;
      EXPECT_TRUE(snippet.unit().children.empty()) << c.code;
    }
  }
}

TEST(ParserFrame, FailedGuessLeavesNoTrace) {
  // The linkage-block guess fails at int: no report, and the single
  // declaration form decides the unit.
  UnitSnippet single("extern \"C\" int x ;");
  EXPECT_TRUE(single.parse(DECLARATION));
  EXPECT_EQ(single.unit().kind, UNIT_EXTERN);
  // The alias guess fails at 3, the class head after a successful guess fails
  // after the template arguments: neither leaves a kind, a record or a child.
  const char* failing[] = {"namespace N 3 {}", "class A < int > b {}"};
  for (const char* code : failing) {
    UnitSnippet snippet(code);
    EXPECT_FALSE(snippet.parse(DECLARATION)) << code;
    EXPECT_FALSE(snippet.unit().kindDecided) << code;
    EXPECT_EQ(snippet.unit().detail, nullptr) << code;
    EXPECT_TRUE(snippet.unit().children.empty()) << code;
    EXPECT_TRUE(snippet.unit().hasBody) << code;
  }
}

// The failures the rules take without an exception end exactly as the
// generated handlers end them: the same reports, the same recovery, the same
// unit. Each case fails at one such place.
TEST(ParserFrame, QuickFailuresEndAsTheHandlersDo) {
  const std::pair<int, const char*> cases[] = {
      // An entry rule on what no keyword-led declaration begins with.
      {DECLARATION, "int x ;"},
      {INCLASS, "Foo * p ;"},
      // What a function declarator, its initialisers or = may not end with.
      {DECLARATION, "void f ( ) const override ;"},
      {INCLASS, "A ( ) : b ( 1 ) noexcept {}"},
      {INCLASS, "A ( ) = default ;"},
      // What may not follow the parameters, or a ## among them.
      {INCLASS, "void f ( ) override ;"},
      {INCLASS, "void f ( ) override const ;"},
      {DECLARATION, "auto f ( int a ) -> int { }"},
      {INCLASS, "void f ( ) && = 0 ;"},
      {DECLARATION, "void f ( ) throw ( ) ;"},
      {DECLARATION, "void f ( ) noexcept : a ( 1 ) {}"},
      {DECLARATION, "TEST ( a ## b , c ) {}"},
      {DECLARATION, "TEST ( ) ## x ;"},
      // What no parameter list begins with.
      {DECLARATION, "void f ( T && x , int y ) ;"},
      {DECLARATION, "void f ( ) && ;"},
      {DECLARATION, "FOO ( ! x ) ;"},
      {DECLARATION, "FOO ( 1 ) ;"},
      {DECLARATION, "FOO ( \"a\" \"b\" ) ;"},
      {DECLARATION, "FOO ( ( a ) , b ) ;"},
      // A macro's arguments where parameters stand (the first argument is
      // the parameter list's own decision).
      {DECLARATION, "FOO ( a , \"text\" , 1 , 'c' ) ;"},
      {DECLARATION, "FOO ( a , 1.5 , 0x10 , 010 , true , false ) ;"},
      {DECLARATION, "FOO ( a , ( b ) , c ) ;"},
      {DECLARATION, "FOO ( a , 1 = 2 , int x ) ;"},
      {DECLARATION, "FOO ( a , bar . c = d e , int x ) ;"},
      {DECLARATION, "FOO ( a , :: x , a b c , d ) ;"},
      {DECLARATION, "FOO ( a , bar ( 1 ) , int x ) ;"},
      {DECLARATION, "void f ( int ( * fp ) ( int ) ) ;"},
      {DECLARATION, "void f ( const char * s . x , int y = 2 ) ;"},
      {DECLARATION, "void f ( int . a = b c , int x ) ;"},
      {DECLARATION, "void f ( int = 2 , char . x ) ;"},
      // Class heads and type specifiers naming a template-id or a macro.
      {DECLARATION, "class A < int > x {}"},
      {DECLARATION, "class A < int {}"},
      {DECLARATION, "class A < int > :: B x ;"},
      {INCLASS, "typename B < T > :: type x , y ;"},
      {DECLARATION, "class A < int , 2 > x ;"},
      {DECLARATION, "void f ( typename A < T > :: B x , int y ) ;"},
      {DECLARATION, "enum E < 1 > e = f ( g ) ;"},
      // Declarators a macro leaves behind.
      {DECLARATION, "int a b = 1 , c ;"},
      {DECLARATION, "int a * b ;"},
      {DECLARATION, "int a b [ 2 ] , c ;"},
      {INCLASS, "Foo a & b = c ;"},
      // Declarator lists that end in what no declaration goes on with.
      {DECLARATION, "int x = 1 ) , y ;"},
      {DECLARATION, "int a [ 2 ] b , c ;"},
      {DECLARATION, "int a , b ) , c ;"},
      {DECLARATION, "int a , const b ;"},
      {INCLASS, "int a , :: b , c ;"},
      // A further declarator that no name begins (a call's arguments read
      // as declarators), with and without pointers before it.
      {DECLARATION, "int a , 1 ;"},
      {DECLARATION, "int a , b + c , d ;"},
      {INCLASS, "Foo a , * b . c ;"},
      {DECLARATION, "int a = 1 , ( 2 ) ;"},
      {DECLARATION, "int a ; b ;"},
      {INCLASS, "int a : 3 b ;"},
      {DECLARATION, "Foo x {}"},
      {DECLARATION, "Foo x , y {}"},
      // No declarator after the specifiers.
      {DECLARATION, "FOO void f ( ) ;"},
      {DECLARATION, "Foo Bar < int > x ;"},
      {DECLARATION, "static int ;"},
      {INCLASS, "Foo x [ 2 ] ] ;"},
      // A typedef of neither a class nor an enum.
      {DECLARATION, "typedef Foo Bar ;"},
      {INCLASS, "typedef typename T :: type type ;"},
      {INSTRUCT, "typedef const char * Name ;"},
      {DECLARATION, "typedef { } x ;"},
      // A keyword-led declaration's keyword in the second try.
      {DECLARATION, "namespace N = ;"},
  };
  for (const auto& [context, code] : cases) {
    SCOPED_TRACE(std::string(code) + " in " + kTokenNames[context]);
    const std::string quick = UnitSnippet(code).outcome(context, true);
    EXPECT_NE(quick.find("line "), std::string::npos) << quick;  // it did fail
    EXPECT_EQ(quick, UnitSnippet(code).outcome(context, false));
  }
}

// The entry rules give up at once on a unit that begins with a keyword the
// token table does not mark as beginning one of their keyword-led
// declarations. A keyword the grammar lets begin one but the table leaves
// unmarked would have its declarations thrown away: the quick failure would
// end otherwise than the rule does.
// The statement analysis asks the stream, without a parser, whether the
// first try's entry rule fails a unit at once; where the stream says so, the
// parser must fail it there, leaving the unit as it was.
TEST(ParserFrame, EntryFailuresAreToldBeforeAnyParser) {
  struct SCase {
    int context;
    const char* code;
    bool failsAtOnce;
  } const cases[] = {
      {DECLARATION, "int x ;", true},
      {DECLARATION, "Foo :: Foo ( ) {}", true},
      {DECLARATION, "typedef int T ;", true},
      {DECLARATION, "typedef Foo T ;", true},
      {INCLASS, "typedef const Foo * P ;", true},
      {INSTRUCT, "Foo * p ;", true},
      {DECLARATION, "typedef struct S { } T ;", false},
      {DECLARATION, "typedef enum E { } T ;", false},
      {DECLARATION, "class A ;", false},
      {DECLARATION, "namespace N {}", false},
      {DECLARATION, "template < class T > void f ( ) ;", false},
      {DECLARATION, "public : ", true},
      {INCLASS, "public : ", false},
      {INCLASS, "using Base :: f ;", false},
      // The second try and enum bodies have no such entry.
      {DECLARATION2, "int x ;", false},
      {INENUM, "A , B", false},
  };
  for (const SCase& c : cases) {
    parser_test::UnitSnippet snippet(c.code, 2);
    CUnitTokenStream stream;
    stream.arm(c.context, &snippet.unit());
    EXPECT_EQ(stream.entryFailsAtOnce(), c.failsAtOnce) << c.code;
    if (!c.failsAtOnce) continue;
    CUnitParser parser(stream);
    parser.currentUnit = &snippet.unit();
    parser.startRule();
    EXPECT_TRUE(parser.errorFlag) << c.code;
    EXPECT_FALSE(snippet.unit().kindDecided) << c.code;
    EXPECT_EQ(snippet.unit().detail, nullptr) << c.code;
  }
}

TEST(ParserFrame, KeywordsThatBeginDeclarationsAreMarkedInTheTokenTable) {
  const char* const tails[] = {" N { } ;", " : x ;", " ( \"a\" ) ;", " < class T > class A { } ;", " \"C\" int x ;"};
  for (int context : {DECLARATION, INCLASS}) {
    for (int code = WORD_AND; code < kTokenTypeCount; ++code) {
      for (const char* tail : tails) {
        const std::string unit = tokenSpelling(code) + std::string(tail);
        SCOPED_TRACE(unit + " in " + kTokenNames[context]);
        EXPECT_EQ(UnitSnippet(unit).outcome(context, true), UnitSnippet(unit).outcome(context, false));
      }
    }
  }
}

TEST(ParserFrame, SyntaxErrorsPrintNothing) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  UnitSnippet wrongContext("namespace N {}");
  EXPECT_FALSE(wrongContext.parse(STATEMENT));
  UnitSnippet badEnum("RED GREEN");
  EXPECT_FALSE(badEnum.parse(INENUM));
  UnitSnippet badHandler("catch ( std :: exception & e ) {}");
  EXPECT_FALSE(badHandler.parse(DECLARATION));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A stream that breaks after the context token, as a faulty source would.
class BrokenStream : public antlr::TokenStream {
 public:
  antlr::RefToken nextToken() override {
    if (given_++ == 0) return antlr::RefToken(new antlr::CommonToken(DECLARATION, ""));
    throw antlr::TokenStreamException("broken");
  }

 private:
  int given_ = 0;
};

TEST(ParserFrame, RuntimeErrorsOfTheStreamEndTheParseAsASyntaxError) {
  // The runtime's exceptions are not standard exceptions: none may leave the
  // entry rule, where no caller would catch it.
  UnitSnippet snippet("namespace N {}");
  BrokenStream stream;
  CUnitParser parser(stream);
  parser.currentUnit = &snippet.unit();
  EXPECT_NO_THROW(parser.startRule());
  EXPECT_TRUE(parser.errorFlag);
  EXPECT_FALSE(snippet.unit().kindDecided);
}

TEST(ParserFrame, StandardExceptionsLeaveTheParseForTheCaller) {
  // A unit whose token list points past the file's tokens: the standard
  // library's out-of-range error reaches the statement analysis.
  UnitSnippet snippet("namespace N {}");
  snippet.unit().tokens.push_back(1000);
  CUnitTokenStream stream;
  stream.arm(DECLARATION, &snippet.unit());
  CUnitParser parser(stream);
  parser.currentUnit = &snippet.unit();
  EXPECT_THROW(parser.startRule(), std::out_of_range);
}

std::string nested(const std::string& open, const std::string& inner, const std::string& close, int depth) {
  std::string code;
  for (int i = 0; i < depth; ++i) code += open;
  code += inner;
  for (int i = 0; i < depth; ++i) code += close;
  return code;
}

// Runs the parse on a thread with a small stack of known size, as a worker
// would have; a stack overflow ends the test binary.
bool parsesOnSmallStack(const std::string& code, int context) {
  struct Job {
    const std::string* code;
    int context;
    bool parsed;
  } job{&code, context, true};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 2 * 1024 * 1024);
  pthread_t thread;
  const int started = pthread_create(
      &thread, &attributes,
      [](void* data) -> void* {
        auto* job = static_cast<Job*>(data);
        UnitSnippet snippet(*job->code);
        job->parsed = snippet.parse(job->context);
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(started, 0);
  if (started == 0) pthread_join(thread, nullptr);
  return job.parsed;
}

TEST(ParserFrame, DeepNestingIsGivenUpAsAnError) {
  // Thousands of levels would run a worker out of stack; the parse stops at
  // the depth bound and reports the unit instead.
  const std::pair<int, std::string> deep[] = {
      {DECLARATION2, "int x = " + nested("( ", "1", " )", 5000) + " ;"},
      {DECLARATION2, "int x = " + nested("- ", "1", "", 20000) + " ;"},
      {INENUM, "A = " + nested("~ ", "1", "", 3000)},
      {DECLARATION2, nested("static ", "int", "", 5000) + " x ;"},
  };
  for (const auto& [context, code] : deep) EXPECT_FALSE(parsesOnSmallStack(code, context)) << code.substr(0, 40);
  // Template argument lists and template heads are passed over without
  // rules, at any depth.
  EXPECT_TRUE(parsesOnSmallStack("vector < " + nested("list < ", "int", " >", 3000) + " > v ;", DECLARATION2));
  EXPECT_TRUE(parsesOnSmallStack(nested("template < ", "class T", " > class", 2000) + " X ;", DECLARATION));
}

// The rule calls one parse of the code took, and whether it reported an
// error; maxWork lowers the guard's work bound.
std::pair<long, bool> parseWork(const std::string& code, long maxWork = CRuleGuard::kDefaultMaxWork) {
  UnitSnippet snippet(code);
  CUnitTokenStream stream;
  stream.arm(DECLARATION2, &snippet.unit());
  CUnitParser parser(stream);
  parser.setRuleLimits(CRuleGuard::kDefaultMaxDepth, maxWork);
  parser.currentUnit = &snippet.unit();
  parser.startRule();
  return {parser.ruleGuard().work(), parser.errorFlag};
}

TEST(ParserFrame, WorkPastTheBoundIsGivenUp) {
  const std::string code = "int x = " + nested("( ", "1 + a", " )", 20) + " ;";
  ASSERT_FALSE(parseWork(code).second);
  const auto [work, error] = parseWork(code, 200);
  EXPECT_TRUE(error);
  // What the last error costs on its way out comes on top of the bound.
  EXPECT_LE(work, 200 + CRuleGuard::kWorkPerUnwoundRule * CRuleGuard::kDefaultMaxDepth);
}

TEST(ParserFrame, WorkCountsTheRulesAnErrorLeaves) {
  // Without an error every rule costs one; each rule that a failing guess
  // leaves by its exception costs kWorkPerUnwoundRule on top.
  const auto workBeyondEntries = [](const std::string& code) {
    UnitSnippet snippet(code);
    CUnitTokenStream stream;
    stream.arm(DECLARATION2, &snippet.unit());
    CUnitParser parser(stream);
    parser.currentUnit = &snippet.unit();
    parser.startRule();
    EXPECT_FALSE(parser.errorFlag) << code;
    return parser.ruleGuard().work() - parser.ruleGuard().entries();
  };
  EXPECT_EQ(workBeyondEntries("int x ;"), 0);
  // The cast guess over ( a + b ) fails inside the type it expects.
  const long unwound = workBeyondEntries("int x = ( a + b ) ;");
  EXPECT_GT(unwound, 0);
  EXPECT_EQ(unwound % CRuleGuard::kWorkPerUnwoundRule, 0);
}

TEST(ParserFrame, NestedOperandsCostWorkInProportion) {
  // Each level of an operand is parsed once, however it begins: twice the
  // levels take about twice the rule calls. A guess over the operand at
  // each level would double them with each level, some billions for
  // thirty, past the work bound.
  const std::string shapes[][3] = {
      {"( ", "1 < 2", " )"},
      {"~ ", "a", ""},
      {"~ a [ ", "1", " ]"},
      {"~ ( ", "a", " )"},
      {"* ~ ", "a", ""},
      {"~ * ", "a", ""},
      {"- ", "a", ""},
      {"! ", "a", ""},
      {"& ", "a", ""},
      {"* ", "a", ""},
      {"sizeof ", "a", ""},
      {"( int ) ", "a", ""},
      {"( Foo * ) ~ ", "a", ""},
      {"f ( ~ ", "a", " )"},
      {"a < ", "b", " >"},
      {"new ( ", "p", " ) T"},
      {"static_cast < int > ( ", "a", " )"},
      {"sizeof ( ", "a", " )"},
      {"( int ) ( int ) ~ ", "a", ""},
      {"a ? ", "b", " : c"},
      {"typeid ( ", "a", " )"},
  };
  for (const auto& [open, inner, close] : shapes) {
    const auto [work15, error15] = parseWork("int x = " + nested(open, inner, close, 15) + " ;");
    const auto [work30, error30] = parseWork("int x = " + nested(open, inner, close, 30) + " ;");
    EXPECT_FALSE(error15) << open;
    EXPECT_FALSE(error30) << open;
    EXPECT_LT(work30, 3 * work15) << open << " " << work15 << " " << work30;
  }
}

TEST(ParserFrame, FlatListsOfAnyLengthParse) {
  // The depth bound is for nesting: a declaration of thousands of
  // declarators, an enum of thousands of enumerators, a call of thousands of
  // arguments take no deeper rules than short ones.
  std::string variables = "int v0", enumerators = "A0", arguments = "int x = f ( a0";
  for (int i = 1; i < 3000; ++i) {
    variables += " , * v" + std::to_string(i) + " = " + std::to_string(i);
    enumerators += " , A" + std::to_string(i) + " = " + std::to_string(i);
    arguments += " , a" + std::to_string(i);
  }
  const std::pair<int, std::string> flat[] = {
      {DECLARATION2, variables + " ;"},
      {INENUM, enumerators},
      {DECLARATION2, arguments + " ) ;"},
  };
  for (const auto& [context, code] : flat) {
    UnitSnippet snippet(code);
    CUnitTokenStream stream;
    stream.arm(context, &snippet.unit());
    CUnitParser parser(stream);
    parser.currentUnit = &snippet.unit();
    parser.startRule();
    EXPECT_FALSE(parser.errorFlag) << code.substr(0, 30);
    EXPECT_LT(parser.ruleGuard().deepest(), 100) << code.substr(0, 30);
  }
  UnitSnippet snippet(variables + " ;");
  ASSERT_TRUE(snippet.analyse(DECLARATION));
  const auto* record = snippet.unit().detailAs<SDeclaration>();
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->moreDeclarators.size(), 2999u);
  EXPECT_EQ(record->moreDeclarators.back().name.name, "v2999");
  EXPECT_TRUE(record->moreDeclarators.back().moreDeclarators.empty());
}

TEST(ParserFrame, ModestNestingParsesWithinTheBounds) {
  UnitSnippet snippet("int x = " + nested("( ", "a + 1", " )", 12) + " ;");
  CUnitTokenStream stream;
  stream.arm(DECLARATION2, &snippet.unit());
  CUnitParser parser(stream);
  parser.currentUnit = &snippet.unit();
  parser.startRule();
  EXPECT_FALSE(parser.errorFlag);
  EXPECT_EQ(parser.ruleGuard().depth(), 0);
}

}  // namespace
