// Declarations that begin with their type: variables and functions, decided
// by the second try after the keyword-led entry has turned them down. Each
// case is a unit in its context, analysed as the statement analysis does,
// with the record it ends with.
#include <gtest/gtest.h>

#include <antlr/NoViableAltException.hpp>
#include <antlr/Token.hpp>

#include <string>
#include <vector>

#include "frontend/token_type.h"
#include "frontend/unit_kind.h"
#include "parser/detail_records.h"
#include "unit_snippet.h"

namespace {

using parser_test::UnitSnippet;

std::string where(const char* code, int context) { return std::string(code) + " in " + kTokenNames[context]; }

struct VariableCase {
  int context;
  const char* code;
  bool clean;             // the last parse reported no error
  const char* record;     // UnitSnippet::describe of the SDeclaration
  const char* typeNames;  // typeNameTokens
  bool declaratorPrefix;
};

TEST(VariableUnits, DeclarationsGiveTheirRecords) {
  const VariableCase cases[] = {
      {DECLARATION, "int x ;", true, "int x", "", false},
      {DECLARATION, "unsigned long * p ;", true, "unsigned long * p", "", false},
      {DECLARATION, "extern int x ;", true, "extern int x", "", false},
      {DECLARATION, "static const char * s = \"a\" ;", true, "static const char * s = \"a\"", "", false},
      {DECLARATION, "int a , * b , c ;", true, "int a -> [* b c]", "", false},
      {DECLARATION, "int a , b = 1 , c ;", true, "int a -> [b = 1 c]", "", false},
      {DECLARATION, "int A :: count = 0 ;", true, "int A::count = 0", "", false},
      {DECLARATION, "int a [ 3 ] [ 4 ] ;", true, "int a [ 3 ] [ 4 ]", "", false},
      // The braces of an initialiser list are the unit's body, never parsed.
      {DECLARATION, "int a [ ] = {}", true, "int a [ ]", "", false},
      {DECLARATION, "int x = a * b + c << 2 ;", true, "int x = a * b + c << 2", "", false},
      {DECLARATION, "unsigned long x = sizeof ( int ) * 2 , y ;", true,
       "unsigned long x = sizeof ( int ) * 2 -> [y]", "", false},
      // The type names the class-relation index reads.
      {DECLARATION, "Foo x ;", true, "Foo x", "Foo", false},
      {DECLARATION, "static const Foo * p ;", true, "static const Foo * p", "Foo", true},
      {DECLARATION, "Foo const & r = y ;", true, "Foo const & r = y", "Foo", true},
      {DECLARATION, "class Bar & r = b ;", true, "class Bar & r = b", "class Bar", true},
      {DECLARATION, "struct stat info ;", true, "struct stat info", "struct stat", false},
      {DECLARATION, "enum Color c ;", true, "enum Color c", "enum Color Color", false},
      {DECLARATION, "std :: string s ;", true, "std :: string s", "std :: string", false},
      {DECLARATION, ":: N :: T * p ;", true, ":: N :: T * p", ":: N :: T", true},
      {DECLARATION, "std :: map < int , Foo > m ;", true, "std :: map < int , Foo > m", "std :: map", false},
      {DECLARATION, "map < int , Foo * > * m ;", true, "map < int , Foo * > * m", "map", true},
      {DECLARATION, "typename T :: type t ;", true, "typename T :: type t", "typename T :: type type", false},
      // Typedefs of ordinary types are variables of the model.
      {DECLARATION, "typedef unsigned int UINT ;", true, "typedef unsigned int UINT", "", false},
      {DECLARATION, "typedef Foo * FooPtr ;", true, "typedef Foo * FooPtr", "Foo", true},
      // A declaration without a type: the initialiser is the expression alone.
      {DECLARATION, "x = 1 ;", true, "x = 1", "", false},
      // A parenthesised declarator keeps its pointers behind the specifiers
      // and its scopes behind those written before it.
      {DECLARATION, "int ( * Outer :: table ) [ 4 ] ;", true, "int * Outer::table [ 4 ]", "", false},
      {DECLARATION, "int a , ( * b ) [ 2 ] ;", true, "int a -> [* b [ 2 ]]", "", false},
      {DECLARATION, "int a , * ( * b ) ;", true, "int a -> [* * b]", "", false},
      // A pointer to a function is a variable; its parameters are passed over.
      {DECLARATION, "void ( * handler ) ( int ) ;", true, "void * handler", "", false},
      {DECLARATION, "typedef void ( * Callback ) ( void * ) ;", true, "typedef void * Callback", "", false},
      // A direct initialiser: parentheses holding what no parameter begins with.
      {DECLARATION, "int a ( 5 ) ;", true, "int a", "", false},
      {DECLARATION, "std :: vector < int > v ( 10 ) , w ( x . size ( ) ) ;", true,
       "std :: vector < int > v -> [w]", "std :: vector", false},
      // Brace initialisers are the unit's body, as = { } is.
      {DECLARATION, "int n {}", true, "int n", "", false},
      {INCLASS, "static constexpr Foo f {}", true, "static constexpr Foo f", "Foo", false},
      // Members, with the widths of bit fields checked and not kept.
      {INCLASS, "static int count ;", true, "static int count", "", false},
      {INCLASS, "mutable Foo * cache ;", true, "mutable Foo * cache", "Foo", true},
      {INSTRUCT, "unsigned flags : 3 , mode : 2 ;", true, "unsigned flags -> [mode]", "", false},
      {INSTRUCT, "char name [ MAX + 1 ] ;", true, "char name [ MAX + 1 ]", "", false},
      // The relational level takes one operator, and there is no assignment
      // form: the rest is reported and skipped, and the unit is still a
      // variable whose initialiser runs up to the semicolon.
      {DECLARATION, "int x = 1 < 2 < 3 ;", false, "int x = 1 < 2 < 3", "", false},
      {DECLARATION, "int x = a += 1 ;", false, "int x = a += 1", "", false},
  };
  for (const VariableCase& c : cases) {
    UnitSnippet snippet(c.code, 3);
    SCOPED_TRACE(where(c.code, c.context));
    EXPECT_EQ(snippet.analyse(c.context), c.clean);
    EXPECT_EQ(snippet.unit().kind, UNIT_VARIABLE);
    EXPECT_TRUE(snippet.unit().kindDecided);
    const auto* record = snippet.unit().detailAs<SDeclaration>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(snippet.describe(*record), c.record);
    EXPECT_EQ(snippet.text(record->typeNameTokens), c.typeNames);
    EXPECT_EQ(record->hasDeclaratorPrefix, c.declaratorPrefix);
    EXPECT_EQ(record->access, ACCESS_NONE);  // the statement analysis writes it
  }
}

TEST(VariableUnits, RecordsHoldFileIndices) {
  // With filler in front, a record built from positions would point at the
  // line ends.
  UnitSnippet snippet("int a = 5 , * b ;", 40);
  ASSERT_TRUE(snippet.analyse(DECLARATION));
  const auto& record = *snippet.unit().detailAs<SDeclaration>();
  EXPECT_EQ(record.typeTokens, snippet.indices(0, 0));
  EXPECT_EQ(record.initializerTokens, snippet.indices(3, 3));
  ASSERT_EQ(record.moreDeclarators.size(), 1u);
  EXPECT_EQ(record.moreDeclarators.front().typeTokens, snippet.indices(5, 5));
}

struct FunctionCase {
  int context;
  const char* code;
  bool clean;
  const char* record;  // UnitSnippet::describe of the SFunctionDeclaration
  bool isPure;
};

TEST(FunctionUnits, DeclarationsGiveTheirRecords) {
  const FunctionCase cases[] = {
      {DECLARATION, "int f ( int a , char * b = 0 ) ;", true, "int f ( int a , char * b )", false},
      {DECLARATION, "int main ( int argc , char * * argv ) {}", true, "int main ( int argc , char * * argv )",
       false},
      {DECLARATION, "void h ( ) ;", true, "void h ( )", false},
      {DECLARATION, "void h ( void ) ;", true, "void h ( void )", false},
      {DECLARATION, "int printf ( const char * , ... ) ;", true, "int printf ( const char * , ... )", false},
      {DECLARATION, "void f ( Foo , Foo x , unsigned long , int a [ 10 ] [ ] ) ;", true,
       "void f ( Foo , Foo x , unsigned long , int a )", false},
      {DECLARATION, "static inline unsigned long hash ( const std :: string & s ) {}", true,
       "static inline unsigned long hash ( const std :: string & s )", false},
      {DECLARATION, "std :: vector < int > make ( ) ;", true, "std :: vector < int > make ( )", false},
      {DECLARATION, "void A :: B :: run ( ) {}", true, "void A::B::run ( )", false},
      {DECLARATION, "void k ( ) try {}", true, "void k ( )", false},
      {DECLARATION, "void k ( ) const ;", true, "void k ( )", false},
      // Constructors and destructors have no type before their name.
      {DECLARATION, "X :: X ( ) : m ( 1 ) , Base < int > ( ) {}", true, "X::X ( )", false},
      {DECLARATION, "X :: ~ X ( ) {}", true, "X::~X ( )", false},
      {INCLASS, "explicit A ( int ) ;", true, "explicit A ( int )", false},
      {INCLASS, "A ( Foo ) ;", true, "A ( Foo )", false},
      {INCLASS, "virtual ~ A ( ) ;", true, "virtual ~A ( )", false},
      // Operators are named by their spelling, conversions by operator and
      // their type.
      {DECLARATION, "Foo operator + ( const Foo & a , const Foo & b ) ;", true,
       "Foo + ( const Foo & a , const Foo & b )", false},
      {INCLASS, "void * operator new [ ] ( size_t n ) ;", true, "void * new [] ( size_t n )", false},
      {INCLASS, "operator int ( ) const ;", true, "operator int ( )", false},
      {DECLARATION, "inline Foo :: operator bool ( ) const {}", true, "inline Foo::operator bool ( )", false},
      // Pure virtual members: only the literal 0 makes one pure.
      {INCLASS, "virtual void g ( ) const = 0 ;", true, "virtual void g ( )", true},
      {INCLASS, "virtual void g ( ) = 07 ;", true, "virtual void g ( )", false},
      // A parenthesised name (as headers write it to keep macros away) and a
      // function returning a pointer to a function, with the pointers and
      // scopes inside the parentheses dropped.
      {DECLARATION, "int ( max ) ( int a , int b ) ;", true, "int max ( int a , int b )", false},
      {DECLARATION, "int ( * f ( int a ) ) ( char ) ;", true, "int f ( int a )", false},
      // A parameter that fails is skipped; the function is still decided.
      {DECLARATION, "void f ( int a , 3 , char c ) ;", false, "void f ( int a , char c )", false},
      // Anything else after the parameters is reported and skipped up to the
      // semicolon.
      {DECLARATION, "int f ( ) int ;", false, "int f ( )", false},
  };
  for (const FunctionCase& c : cases) {
    UnitSnippet snippet(c.code, 3);
    SCOPED_TRACE(where(c.code, c.context));
    EXPECT_EQ(snippet.analyse(c.context), c.clean);
    EXPECT_EQ(snippet.unit().kind, UNIT_FUNCTION);
    EXPECT_TRUE(snippet.unit().kindDecided);
    const auto* record = snippet.unit().detailAs<SFunctionDeclaration>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(snippet.describe(*record), c.record);
    EXPECT_EQ(record->isPure, c.isPure);
    EXPECT_TRUE(record->ctorInitializerTokens.empty());
    EXPECT_TRUE(record->name.isRelative);
    EXPECT_EQ(functionName(snippet.unit()), record->name.name);
  }
}

TEST(FunctionUnits, ParametersHoldFileIndices) {
  UnitSnippet snippet("int printf ( const char * fmt , ... ) ;", 25);
  ASSERT_TRUE(snippet.analyse(DECLARATION));
  const auto& record = *snippet.unit().detailAs<SFunctionDeclaration>();
  EXPECT_EQ(record.typeTokens, snippet.indices(0, 0));
  ASSERT_EQ(record.parameters.size(), 2u);
  EXPECT_EQ(record.parameters[0].typeTokens(), snippet.indices(3, 5));
  EXPECT_EQ(record.parameters[0].name, "fmt");
  EXPECT_TRUE(record.parameters[0].declaratorTokens().empty());
  EXPECT_EQ(record.parameters[1].typeTokens(), snippet.indices(8, 8));
  EXPECT_EQ(record.parameters[1].name, "");
}

// What a parameter list cannot go on with is reported and skipped, the
// offending token first, up to the first token that may end the function's
// declarator (a body, a function-try-block, a member initialiser list, the
// pure specifier, a semicolon or the parenthesis around a parenthesised
// declarator), never to a cv qualifier. The rule is called on its own, so
// that where it leaves the input shows the recovery.
TEST(FunctionUnits, ParameterListsRecoverToTheDeclaratorsEnd) {
  struct Case {
    const char* code;
    bool clean;
    int next;  // LA(1) after the rule
  };
  const Case cases[] = {
      {"( ) const ;", true, SEMI},
      {"( int a ) volatile {}", true, LC},
      {"( ) OVERRIDE ;", false, SEMI},
      {"( ) NOEXCEPT x {}", false, LC},
      {"( int a ) ATTRIBUTE = 0 ;", false, ASSIGN},
      {"( ) NOEXCEPT : m ( 1 ) {}", false, COLON},
      {"( ) NOEXCEPT try {}", false, WORD_TRY},
      {"( ) THROW ( ) ;", false, RP},
      {"( ) OVERRIDE const volatile ;", false, SEMI},
      {"( ) && NOEXCEPT", false, antlr::Token::EOF_TYPE},
      // What newer C++ writes there is passed over.
      {"( ) override ;", true, SEMI},
      {"( ) const noexcept ( sizeof ( T ) > 4 ) final {}", true, LC},
      {"( int a ) -> decltype ( a ) = 0 ;", true, ASSIGN},
      {"( ) noexcept : m ( 1 ) {}", true, COLON},
      {"( ) throw ( ) ;", true, SEMI},
      {"( ) const volatile && override = delete ;", true, SEMI},
      // ## second in the list: a macro's parameters pasted into a name.
      {"( a ## b , c ) ;", false, RP},
      {"( ) ## x ;", false, SEMI},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    UnitSnippet snippet(c.code);
    parser_test::TestParser& parser = snippet.ruleParser();
    SFunctionDeclaration function;
    parser.parametersAndQualifiers(function);
    EXPECT_EQ(!parser.errorFlag, c.clean);
    EXPECT_EQ(parser.LA(1), c.next);
  }
}

// Inside a guess the same failures leave the rule, so that the guess fails.
TEST(FunctionUnits, ParameterListFailuresLeaveAGuess) {
  for (const char* code : {"( ) OVERRIDE ;", "( a ## b ) ;"}) {
    SCOPED_TRACE(code);
    UnitSnippet snippet(code);
    parser_test::TestParser& parser = snippet.ruleParser();
    parser.setGuessing(1);
    SFunctionDeclaration function;
    EXPECT_THROW(parser.parametersAndQualifiers(function), antlr::NoViableAltException);
    EXPECT_FALSE(parser.errorFlag);
  }
}

// Units the second try leaves as they were.
struct UndecidedCase {
  int context;
  const char* code;
  bool clean;
};

TEST(SecondTry, UnitsLeftUndecided) {
  const UndecidedCase cases[] = {
      // The rest of a list cut off after a brace initialiser (int a[] = {1},
      // b;) is accepted without a report and records nothing.
      {DECLARATION2, ", b ;", true},
      {DECLARATION2, ", * p , q [ 2 ] = 3 ;", true},
      {DECLARATION2, ", N :: c ;", true},
      // No declaration starts so.
      {DECLARATION, "3 ;", false},
      {DECLARATION, "; ", false},
      {INCLASS, "return x ;", false},
      // A declarator that ends in neither ; nor = { }.
      {DECLARATION, "int x", false},
      {DECLARATION, "int x = 1 {}", false},
      // A constructor initialiser needs an initialiser.
      {DECLARATION, "X :: X ( ) : ;", false},
      // A default value ends before a second =, where the list then fails.
      {DECLARATION, "void f ( int p = q = 1 ) ;", false},
  };
  for (const UndecidedCase& c : cases) {
    UnitSnippet snippet(c.code);
    SCOPED_TRACE(where(c.code, c.context));
    EXPECT_EQ(snippet.analyse(c.context), c.clean);
    EXPECT_FALSE(snippet.unit().kindDecided);
    EXPECT_EQ(snippet.unit().kind, UNIT_UNKNOWN);
    EXPECT_EQ(snippet.unit().detail, nullptr);
  }
}

TEST(SecondTry, KeywordLedUnitsAreDecidedByTheFirstParse) {
  // A unit the first parse decides never reaches the second, even when the
  // first reported an error on the way.
  const std::pair<const char*, int> cases[] = {
      {"class D : public 3 {}", UNIT_CLASS},
      {"namespace N {}", UNIT_NAMESPACE},
  };
  for (const auto& [code, kind] : cases) {
    UnitSnippet snippet(code);
    snippet.analyse(DECLARATION);
    EXPECT_EQ(snippet.unit().kind, kind) << code;
  }
}

}  // namespace
