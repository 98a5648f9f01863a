// Expressions and template parameters, which the parser checks and never
// records: what each form takes, where it stops, and what it reports.
#include <gtest/gtest.h>

#include <climits>
#include <exception>
#include <functional>
#include <string>

#include <antlr/Token.hpp>

#include "frontend/token_type.h"
#include "unit_snippet.h"

namespace {

using parser_test::TestParser;
using parser_test::UnitSnippet;

constexpr int kEnd = antlr::Token::EOF_TYPE;

// A rule run over a snippet: whether it reported an error, and the token it
// left next (0: where a recovery happens to end is not the point).
struct StopCase {
  const char* code;
  bool error;
  int next;
};

constexpr int kAnywhere = 0;

void expectStops(const std::function<void(TestParser&)>& rule, const std::vector<StopCase>& cases) {
  for (const StopCase& c : cases) {
    UnitSnippet snippet(c.code);
    TestParser& parser = snippet.ruleParser(DECLARATION2);
    rule(parser);
    EXPECT_EQ(parser.errorFlag, c.error) << c.code;
    if (c.next != kAnywhere) {
      EXPECT_EQ(parser.LA(1), c.next) << c.code;
    }
  }
}

TEST(ExpressionRules, OperatorLevels) {
  expectStops([](TestParser& p) { p.assignmentExpression(); },
              {
                  {"a * b + c << 2 ;", false, SEMI},
                  {"x || y && z | w ^ v & u == t != s ;", false, SEMI},
                  {"a ? b , c : d ;", false, SEMI},
                  {"p ->* q .* r ;", false, SEMI},
                  {"1 < 2 ;", false, SEMI},
                  {"( a + b ) * - c % ! d ;", false, SEMI},
                  {"throw x ;", false, SEMI},
                  {"throw ;", false, SEMI},
                  // No assignment form: an assignment operator ends the
                  // expression, and a compound one is reported.
                  {"a = 1 ;", false, ASSIGN},
                  {"a += 1 ;", true, SEMI},
                  // One relational operator only: the second is reported and
                  // skipped up to the next closing token.
                  {"1 < 2 < 3 ;", true, SEMI},
                  {"1 < 2 < 3 , 4 ;", true, COMMA},
                  // A name before < always starts a template-id.
                  {"a < b ;", true, kAnywhere},
                  // An operand is required after every operator.
                  {"a + ;", true, kAnywhere},
                  {"; ", true, kAnywhere},
              });
}

TEST(ExpressionRules, PrimaryExpressions) {
  expectStops([](TestParser& p) { p.assignmentExpression(); },
              {
                  {"\"text\" ;", false, SEMI},
                  {"'c' ;", false, SEMI},
                  {"0x1F + 07 + 1.5 + 3 ;", false, SEMI},
                  {"this ;", false, SEMI},
                  {"true || false ;", false, SEMI},
                  {":: name ;", false, SEMI},
                  {":: A :: B :: name ;", false, SEMI},
                  {":: operator new ;", false, SEMI},
                  {"A :: B :: ~ B ;", false, SEMI},
                  {"operator + ;", false, SEMI},
                  {"Map < int > ;", false, SEMI},
                  {":: 3 ;", true, kAnywhere},
              });
}

TEST(ExpressionRules, CastUnaryNewAndPostfixForms) {
  expectStops([](TestParser& p) { p.assignmentExpression(); },
              {
                  {"( int ) x ;", false, SEMI},
                  {"( T < int > ) x ;", false, SEMI},
                  {"( const char * ) p + 1 ;", false, SEMI},
                  // A cast to a named type is told by the operand after it.
                  {"( Foo ) x ;", false, SEMI},
                  {"( ns :: Foo * ) p ;", false, SEMI},
                  {"( x ) + 1 ;", false, SEMI},
                  {"( x ) ;", false, SEMI},
                  {"sizeof ( int ) * 2 ;", false, SEMI},
                  {"sizeof x ;", false, SEMI},
                  {"sizeof ( x ) ;", false, SEMI},
                  {"~ x ;", false, SEMI},
                  {"~ Foo ( ) ;", false, SEMI},
                  {"++ i + -- j ;", false, SEMI},
                  {"* p + & q ;", false, SEMI},
                  {"new int [ 10 ] ;", false, SEMI},
                  {":: new int ;", false, SEMI},
                  {"new ( buf ) int ;", false, SEMI},
                  {"new char ( 65 ) ;", false, SEMI},
                  {"new const int * [ n ] [ 4 ] ;", false, SEMI},
                  {"new Foo ;", false, SEMI},
                  {"new ns :: Foo < int > ( a , b ) ;", false, SEMI},
                  {"A < T > :: f ( ) ;", false, SEMI},
                  {"A < T > :: B :: c ;", false, SEMI},
                  {"new ( int ) ;", true, kAnywhere},
                  {"delete [ ] p ;", false, SEMI},
                  {"a . b -> c [ 1 ] ( 2 ) ++ ;", false, SEMI},
                  {"a . template f < int > ( ) ;", false, SEMI},
                  {"x . ~ Foo ( ) ;", false, SEMI},
                  {"p -> :: N :: m ;", false, SEMI},
                  {"f ( a , b + 1 , g ( ) ) -- ;", false, SEMI},
                  {"typename T :: U ( 1 , 2 ) ;", false, SEMI},
                  {"typename :: T :: template V < int > ( ) ;", false, SEMI},
                  {"static_cast < int > ( x ) ;", false, SEMI},
                  {"reinterpret_cast < char * > ( p ) ;", false, SEMI},
                  {"dynamic_cast < Foo > ( p ) ;", false, SEMI},
                  {"static_cast < const ns :: Foo * > ( p ) ;", false, SEMI},
                  {"typeid ( int ) ;", false, SEMI},
                  {"typeid ( x ) ;", false, SEMI},
                  {"typeid ( Foo ) . name ( ) ;", false, SEMI},
                  {"f ( a ;", true, kAnywhere},
              });
}

TEST(ExpressionRules, ConstantExpressionsStopAtTheirContext) {
  // A bound, a width or a default value ends at what closes its context.
  expectStops([](TestParser& p) { p.constantExpression(); },
              {
                  {"N + 1 ]", false, RB},
                  {"3 : x", false, COLON},
                  {"3 > 2 >", false, GT},  // a shift expression follows the first >
                  {"3 >", false, GT},
                  {"sizeof ( int ) , x", false, COMMA},
              });
}

// An initialiser whose tokens were parsed before is taken as that parse
// went: the same report, the same record, the same rules and work counted,
// and the same end where the guard's bounds stop the parse inside it.
TEST(ExpressionRules, RememberedInitialisersEndAsParsedOnes) {
  struct SLimits {
    int depth;
    long work;
  };
  auto parse = [](const char* code, bool remember, SLimits limits) {
    UnitSnippet snippet(code, 3);
    CUnitTokenStream stream;
    stream.arm(DECLARATION2, &snippet.unit());
    CUnitParser parser(stream);
    parser.currentUnit = &snippet.unit();
    parser.setRememberedExpressions(remember);
    parser.setRuleLimits(limits.depth, limits.work);
    try {
      parser.startRule();
    } catch (const std::exception&) {
    }
    std::string out = std::string(parser.errorFlag ? "error" : "parsed") + " kind " +
                      std::to_string(snippet.unit().kind);
    if (const auto* variable = snippet.unit().detailAs<SDeclaration>()) out += ": " + snippet.describe(*variable);
    const auto& guard = parser.ruleGuard();
    return out + " rules " + std::to_string(guard.entries()) + " work " + std::to_string(guard.work()) +
           " deepest " + std::to_string(guard.deepest());
  };
  const char* const codes[] = {
      "int a = x * ( y + 1 ) , b = f ( 1 , g < 2 > ( 3 ) ) ;",
      "static const T * const p = ( T * ) q , * r = & s . t [ 2 ] ;",
      "int x = a < b < c ;",  // the second < is reported
      "int y = 1 + ;",
      "int z = a += 1 ;",
      ":: testing :: TestInfo * const A_B_Test :: test_info_ = :: testing :: internal :: Make ( \"A\" , \"B\" , "
      "nullptr , :: testing :: internal :: Code ( \"f.cc\" , 3 ) , ( :: testing :: internal :: Id ( ) ) , "
      ":: testing :: internal :: Resolver < :: testing :: Test > :: Get ( \"f.cc\" , 3 ) , "
      "new :: testing :: internal :: Factory < A_B_Test > ) ;",
  };
  const SLimits unbounded{INT_MAX, LONG_MAX};
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    const std::string whole = parse(code, false, unbounded);
    EXPECT_EQ(parse(code, true, unbounded), whole);  // parsed, or taken from an earlier test
    EXPECT_EQ(parse(code, true, unbounded), whole);  // taken
    // Bounds that stop the parse, inside the initialiser or after it.
    UnitSnippet snippet(code, 3);
    CUnitTokenStream stream;
    stream.arm(DECLARATION2, &snippet.unit());
    CUnitParser measured(stream);
    measured.currentUnit = &snippet.unit();
    measured.startRule();
    const long work = measured.ruleGuard().work();
    const int deepest = measured.ruleGuard().deepest();
    for (const SLimits limits : {SLimits{INT_MAX, work - 1}, SLimits{INT_MAX, work / 2}, SLimits{deepest - 1, LONG_MAX},
                                 SLimits{deepest, work}}) {
      SCOPED_TRACE(std::to_string(limits.depth) + " " + std::to_string(limits.work));
      EXPECT_EQ(parse(code, true, limits), parse(code, false, limits));
    }
  }
}

TEST(TemplateParameterRules, EachFormAndItsDefault) {
  expectStops([](TestParser& p) { p.templateParameterList(); },
              {
                  {"class T , typename U = int , class = void >", false, GT},
                  {"class , typename , typename = const char * >", false, GT},
                  {"class T = Vec < int > >", false, GT},
                  {"int N = 10 >", false, GT},
                  {"int N = 3 > 2 >", false, GT},
                  {"unsigned long N , bool B = true >", false, GT},
                  {"template < class > class C = Vec >", false, GT},
                  {"template < class , class > class >", false, GT},
                  // A class parameter followed by anything but a name, =, >
                  // or , is a non-type parameter.
                  {"class T * p >", false, GT},
                  {"const char * s >", false, GT},
                  // A template template parameter's default is one name: the
                  // rest is left to the template head, which then fails.
                  {"template < class > class C = std :: vector >", false, CLCL},
                  // A type parameter's default must be a type-id: no plain
                  // name.
                  {"class T = Foo >", true, kAnywhere},
                  // The list goes on after a parameter that fails.
                  {"int 3 , class U >", true, GT},
              });
}

}  // namespace
