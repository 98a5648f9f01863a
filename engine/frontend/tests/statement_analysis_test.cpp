// Statement analysis: units of function bodies classified by their leading
// tokens, declaration units handed to the parser under the context of their
// place, and the access levels of class members.
#include <gtest/gtest.h>

#include <string>

#include "analysis/statement_analyzer.h"
#include "analysis/statement_classifier.h"
#include "frontend/source_object.h"
#include "frontend/token_store.h"
#include "frontend/unit_splitter.h"
#include "frontend/unit_text.h"
#include "model_fixture.h"
#include "parser/detail_records.h"

namespace {

using model_test::describeUnits;

// The units of a function body, split and classified.
struct Body {
  TokenVector tokens;
  UnitList units;
  explicit Body(const std::string& code) {
    scanText(code, tokens);
    CUnitSplitter::splitTokens(tokens, units, 0);
    CProjectFile file("", nullptr);
    CStatementAnalyzer(file, nullptr).classifyBody(units, 1);
  }
  std::string tokensOf(const CSourceUnit& unit) const { return joinTokenText(tokens, unit.tokens, true); }
};

int treeDepth(const UnitList& units) {
  // Without recursion: the trees these tests build are as deep as allowed.
  int deepest = 0;
  std::vector<std::pair<const UnitList*, int>> pending{{&units, 1}};
  while (!pending.empty()) {
    auto [list, depth] = pending.back();
    pending.pop_back();
    if (list->empty()) continue;
    deepest = std::max(deepest, depth);
    for (const CSourceUnit& unit : *list) pending.push_back({&unit.children, depth + 1});
  }
  return deepest;
}

TEST(StatementClassifier, DecidesBodyUnitsByTheirLeadingTokens) {
  struct Case {
    const char* code;
    const char* units;  // kind(detail){children}
  } cases[] = {
      {"if (a) b = 1;", "33(a){49}"},
      {"if (a) { x; }", "33(a){49}"},
      {"if (a", "49"},
      {"else if (a) { y; }", "34(a){49}"},
      {"else if (a) y;", "34(a){49}"},
      {"else if", "49"},
      // Compile-time ifs: the word stays in the condition.
      {"if constexpr (sizeof(T) > 4) { a; } else { b; }", "33(constexpr sizeof ( T ) > 4){49} / 35(){49}"},
      {"else if constexpr (N == 0) x;", "34(constexpr N == 0){49}"},
      {"if consteval { a; } else { b; }", "33(consteval){49} / 35(){49}"},
      {"if !consteval { a; }", "33(! consteval){49}"},
      {"if constexpr x;", "49"},
      {"else x;", "35(){49}"},
      {"else { x; }", "35(){49}"},
      {"for (;;) { }", "36(;|;|)"},
      {"for (i = 0; i < n; i++) x++;", "36(i = 0 ;|i < n ;|i ++){49}"},
      {"for (x) y;", "49"},
      // The range form: the declaration with its colon, then the range.
      {"for (int x : v) s += x;", "36(int x :|v|){49}"},
      {"for (auto& [k, w] : m(a ? b : c)) { }", "36(auto & [ k , w ] :|m ( a ? b : c )|)"},
      {"for (x : v) for (i = 0; i < n; i++) y;", "36(x :|v|){36(i = 0 ;|i < n ;|i ++){49}}"},
      {"do { a; } while (x);", "38{49} / 37(x){49}"},
      {"while (f(a)) g();", "37(f ( a )){49}"},
      {"switch (v) { case 1: x(); break; default: y(); }", "43(v){45(1){49} / 39 / 46{49}}"},
      {"case A::B: x();", "45(A :: B){49}"},
      {"case 1:", "45(1)"},
      {"done: x;", "44(done){49}"},
      {"break;", "39"},
      {"break x;", "49"},
      {"continue;", "40"},
      {"return;", "41(;)"},
      {"return a + b;", "41(a + b ;)"},
      // A braced value is the return's, not a block after it.
      {"return std::vector<T>{a, b}; x;", "41(std :: vector < T > { a , b } ;) / 49"},
      {"return {a, b};", "41({ a , b } ;)"},
      // A coroutine's co_return ends it; co_yield and co_await are expressions.
      {"co_return x + 1;", "41(x + 1 ;)"},
      {"co_return;", "41(;)"},
      {"co_yield v;", "49"},
      {"return [] { f(); };", "41([ ] { f ( ) ; } ;)"},
      {"goto end;", "42(end)"},
      {"goto *p;", "49"},
      {"try { a(); } catch (E& e) { b(); }", "47{49} / 48(E & e){49}"},
      {"throw (x);", "61(x)"},
      {"throw x;", "49"},
      {"throw (x;", "49"},
      {";", "49"},
      {"{ a; }", "2{49}"},
      {"int a[] = { 1, 2 };", "49"},
      // A lambda passed as an argument is part of its statement.
      {"std::sort(b, e, [](int x, int y) { return x < y; }); if (a) b();", "49 / 33(a){49}"},
      // Attributes before a statement leave its kind as it is; alone before a
      // semicolon they are a statement of their own.
      {"if (a) [[unlikely]] continue;", "33(a){40}"},
      {"if (a) [[likely]] { x; } else [[unlikely]] { y; }", "33(a){2{49}} / 35(){2{49}}"},
      {"[[likely]] [[maybe_unused]] if (a) return b;", "33(a){41(b ;)}"},
      {"switch (v) { [[likely]] case 1: x(); break; case 2: [[fallthrough]]; default: y(); }",
       "43(v){45(1){49} / 39 / 45(2){49} / 46{49}}"},
  };
  for (const auto& c : cases) {
    Body body(c.code);
    EXPECT_EQ(describeUnits(body.units), c.units) << c.code;
  }
}

TEST(StatementClassifier, KeepsTheTokensTheViewsRead) {
  // An if keeps its keyword and parenthesised condition; the statement after
  // it is the child. An initialiser list becomes the statement's tokens.
  Body ifBody("if (a) b = 1;");
  EXPECT_EQ(ifBody.tokensOf(ifBody.units[0]), "if ( a )");
  EXPECT_EQ(ifBody.tokensOf(ifBody.units[0].children[0]), "b = 1 ;");
  EXPECT_FALSE(ifBody.units[0].hasBody);

  Body braces("if (a) { x; }");
  EXPECT_TRUE(braces.units[0].hasBody);

  // An initialiser in braces keeps the semicolon after them.
  for (const auto& [code, text] : {std::pair{"int a[] = { 1, 2 };", "int a [ ] = { 1 , 2 } ;"},
                                   std::pair{"int n{6};", "int n { 6 } ;"},
                                   std::pair{"std::vector<int> v{1, 2}\n;\nx;", "std :: vector < int > v { 1 , 2 } ;"}}) {
    Body list(code);
    EXPECT_EQ(list.tokensOf(list.units[0]), text);
    EXPECT_FALSE(list.units[0].hasBody);
    EXPECT_TRUE(list.units[0].children.empty());
  }

  Body forBody("for (i = 0; i < n; i++) x++;");
  EXPECT_EQ(forBody.tokensOf(forBody.units[0]), "for ( i = 0 ; i < n ; i ++ )");
}

TEST(StatementClassifier, PreprocessingLinesKeepTheirKind) {
  // A line that begins in the middle of a statement makes the whole unit a
  // preprocessing line; its leading return does not make it a statement.
  Body body("return x\n#define Y 1\n;");
  ASSERT_FALSE(body.units.empty());
  EXPECT_EQ(body.units[0].kind, UNIT_PREPROCESSING);
  EXPECT_EQ(body.units[0].detail, nullptr);
}

TEST(StatementClassifier, ChainsOfStatementsStayWithinTheDepthBound) {
  // Each do or label splits the rest of the statement off as a child:
  // thousands in one statement must neither exhaust the stack nor make a
  // tree that later walks cannot follow.
  for (const char* word : {"do ", "else ", "x: ", "if (a) "}) {
    std::string code;
    for (int i = 0; i < 5000; ++i) code += word;
    code += "y;";
    Body body(code);
    EXPECT_LE(treeDepth(body.units), CStatementAnalyzer::kMaxDepth + 1) << word;
    EXPECT_GE(treeDepth(body.units), CStatementAnalyzer::kMaxDepth - 1) << word;
  }
}

// A file of source text, analysed.
std::unique_ptr<CProjectFile> analysed(const std::string& code) {
  auto file = std::make_unique<CProjectFile>("Z:\\t.cpp", nullptr);
  scanText(code, file->tokenStore.tokens);
  CUnitSplitter::splitTokens(file->tokenStore.tokens, file->units, 0);
  CStatementAnalyzer(*file, nullptr).analyseFile();
  return file;
}

TEST(StatementAnalyzer, ParsesDeclarationsUnderTheContextOfTheirPlace) {
  struct Case {
    const char* code;
    const char* units;
  } cases[] = {
      {"namespace N { class C { enum E { A, B }; }; }", "8(N){4{7(E){0}}}"},
      {"struct S { union U { }; };", "5{6}"},
      {"template <class T> class A { };", "10{4}"},
      // Declarations that begin with their type take the second try.
      {"int x;", "12"},
      {"class K { int m; void f(); };", "4{12 / 18}"},
      // A function body holds statements.
      {"void f() { if (a) b(); }", "18{33(a){49}}"},
      {"namespace N { namespace M { enum E { A, B }; } }", "8(N){8(M){7(E){0}}}"},
      // The declaration after a template head is parsed at file scope.
      {"template <class T> enum E { };", "10{7(E)}"},
      // The declarations of a linkage specification are file-scope ones.
      {"extern \"C\" { namespace X { } int f(void); }", "15(C){8(X) / 18}"},
      {"extern \"C\" int g();", "15(C){18}"},
      // A bare block at file scope holds statements.
      {"{ if (x) y; }", "2{33(x){49}}"},
      {"#define X 1\n", "19"},
      {";", "0"},
  };
  for (const auto& c : cases) {
    auto file = analysed(c.code);
    EXPECT_EQ(describeUnits(file->units), c.units) << c.code;
  }
}

TEST(StatementAnalyzer, EachPlaceHasItsOwnEntry) {
  // Class and struct bodies take access labels and no namespace; file scope
  // takes namespaces and no access label.
  struct Case {
    int context;
    const char* units;
  } cases[] = {
      {DECLARATION, "0 / 7(E){0} / 8(N)"},
      {INCLASS, "51 / 7(E){0} / 0"},
      {INSTRUCT, "51 / 7(E){0} / 0"},
  };
  for (const auto& c : cases) {
    auto file = std::make_unique<CProjectFile>("Z:\\t.cpp", nullptr);
    scanText("public: enum E { A }; namespace N { }", file->tokenStore.tokens);
    CUnitSplitter::splitTokens(file->tokenStore.tokens, file->units, 0);
    CStatementAnalyzer(*file, nullptr).analyseUnits(file->units, c.context);
    EXPECT_EQ(describeUnits(file->units), c.units) << c.context;
  }
}

TEST(StatementAnalyzer, RecordsTheAccessLevelOfClassMembers) {
  // Members are decided here by hand, as the parser's rules decide them, so
  // that only the walk over the class body is under test.
  TokenVector tokens;
  UnitList body;
  auto member = [&](int kind, bool function) {
    CSourceUnit& unit = body.emplace_back(&tokens);
    unit.tokens.push_back(0);
    unit.kind = kind;
    unit.kindDecided = true;
    if (kind == UNIT_VARIABLE) unit.makeDetail<SDeclaration>();
    if (function) unit.makeDetail<SFunctionDeclaration>();
  };
  tokens.emplace_back(1, IDENTIFIER, "x");
  member(UNIT_VARIABLE, false);  // before any label: private
  member(UNIT_PUBLIC, false);
  member(UNIT_VARIABLE, false);
  member(UNIT_FUNCTION, true);
  member(UNIT_PROTECTED, false);
  member(UNIT_FUNCTION, true);
  member(UNIT_PRIVATE, false);
  member(UNIT_VARIABLE, false);
  CProjectFile file("", nullptr);
  CStatementAnalyzer analyzer(file, nullptr);

  UnitList classBody = std::move(body);
  analyzer.analyseUnits(classBody, INCLASS);
  const int expected[] = {3, 0, 1, 1, 0, 2, 0, 3};
  for (size_t i = 0; i < classBody.size(); ++i) EXPECT_EQ(memberAccess(classBody[i]), expected[i]) << i;

  // Struct bodies are not tracked.
  for (CSourceUnit& unit : classBody)
    if (unit.detail != nullptr) unit.detail->setAccessLevel(ACCESS_NONE);
  analyzer.analyseUnits(classBody, INSTRUCT);
  for (const CSourceUnit& unit : classBody) EXPECT_EQ(memberAccess(unit), ACCESS_NONE);
}

TEST(StatementAnalyzer, ClassMembersTakeTheLevelOfTheLabelBeforeThem) {
  auto file = analysed("class A { int first; public: int a; void f(); protected: int b; private: int c; };\n"
                       "struct S { int d; };");
  ASSERT_EQ(file->units.size(), 2u);
  const UnitList& members = file->units[0].children;
  const int expected[] = {3, 0, 1, 1, 0, 2, 0, 3};
  ASSERT_EQ(members.size(), std::size(expected));
  for (size_t i = 0; i < members.size(); ++i) EXPECT_EQ(memberAccess(members[i]), expected[i]) << i;
  EXPECT_EQ(memberAccess(file->units[1].children[0]), ACCESS_NONE);
}

TEST(StatementAnalyzer, ChainsOfTemplateHeadsStayWithinTheDepthBound) {
  std::string code;
  for (int i = 0; i < 3000; ++i) code += "template <class T> ";
  code += "class A { };";
  auto file = analysed(code);
  EXPECT_LE(treeDepth(file->units), CStatementAnalyzer::kMaxDepth + 1);
  EXPECT_EQ(file->units[0].kind, UNIT_TEMPLATE);
}

}  // namespace
