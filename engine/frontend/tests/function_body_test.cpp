// A function's body made on demand is the body the pass made: the same
// units, extents, token lists, kinds and records, for bodies that bend the
// splitter's and the classifier's rules.
#include <gtest/gtest.h>

#include <string>

#include "analysis/function_body.h"
#include "analysis/statement_analyzer.h"
#include "frontend/analysis_context.h"
#include "frontend/include_registry.h"
#include "frontend/preprocessor.h"
#include "frontend/source_object.h"
#include "frontend/unit_splitter.h"
#include "parser/detail_records.h"
#include "plotra_test/temp_dir.h"

namespace {

// A unit tree as the model dump writes it: kind, flags, extent, tokens and
// record, then the children; the units of a function's body through
// CFunctionBody.
void describe(const UnitList& units, int depth, std::string& out) {
  auto indices = [&](const auto& list) {
    for (size_t i = 0; i < list.size(); ++i) out += (i == 0 ? "" : " ") + std::to_string(list[i]);
  };
  for (const CSourceUnit& unit : units) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + std::to_string(unit.kind) + (unit.kindDecided ? " d" : "") +
           (unit.hasBody ? " b " : " ") + std::to_string(unit.firstToken) + "-" + std::to_string(unit.lastToken) + " [";
    indices(unit.tokens);
    out += "]";
    if (const std::string* text = unit.detailText()) out += " text " + *text;
    if (const UnitTokenList* tokens = unit.detailTokens()) {
      out += " list ";
      indices(*tokens);
    }
    if (const auto* header = unit.detailAs<SForHeader>()) {
      out += " for ";
      indices(header->initTokens);
      out += "|";
      indices(header->conditionTokens);
      out += "|";
      indices(header->stepTokens);
    }
    out += "\n";
    describe(CFunctionBody(unit).units(), depth + 1, out);
  }
}

// The function units of a tree, at any depth outside function bodies.
void functions(const UnitList& units, std::vector<const CSourceUnit*>& out) {
  for (const CSourceUnit& unit : units) {
    if (unit.kind == UNIT_FUNCTION) out.push_back(&unit);
    else functions(unit.children, out);
  }
}

struct Analysed {
  CAnalysisContext context{false};
  CIncludeRegistry includes;
  std::unique_ptr<CProjectFile> file;

  // The file loaded, preprocessed, split and analysed, with its function
  // bodies kept, or left to be made again as the analysis manager leaves
  // them (bodies split as the analysis walks to them).
  Analysed(const std::string& path, bool keepBodies) {
    context.console = false;
    file = std::make_unique<CProjectFile>(path, &context);
    file->load();
    CPreprocessor(*file, context, includes).run();
    CUnitSplitter::splitTokens(file->tokenStore.tokens, file->units, 0, !keepBodies);
    CStatementAnalyzer analyser(*file, &context);
    analyser.keepFunctionBodies(keepBodies);
    analyser.analyseFile();
  }
  std::string dump() const {
    std::string out;
    describe(file->units, 0, out);
    return out;
  }
};

std::string nested(int levels) {
  std::string code = "void deep() {\n";
  for (int i = 0; i < levels; ++i) code += "if (a) {\n";
  code += "x;\n";
  for (int i = 0; i < levels; ++i) code += "}\n";
  return code + "}\n";
}

// Stacked case labels: each one more level once classified.
std::string labels(int count) {
  std::string code;
  for (int i = 0; i < count; ++i) code += "case " + std::to_string(i) + ": ";
  return code;
}

TEST(FunctionBody, MadeOnDemandEqualsWhatThePassMade) {
  struct Case {
    const char* name;
    const char* file;
    std::string code;
    bool made;  // the pass leaves the body to be made again
  } cases[] = {
      {"nested blocks", "a.cpp", "int f(int a) {\n  { int b; { b = a; } }\n  {}\n  while (a) { { --a; } }\n  return a;\n}\n",
       true},
      {"statements split off", "a.cpp",
       "void f() {\n  if (a) if (b) x(); else y();\n  else z();\n  do q(); while (c);\n  for (;;) ;\n"
       "  for (auto& v : w) if (v) break;\n}\n",
       true},
      // The analysis of a C file makes C++'s access words names: the body is
      // split as it was before, when they were still words.
      {"C++ words as names in C", "a.c",
       "int f(int public, int private) {\n  int r = a ? public : private;\n  return r ? public\n  : 0;\n}\n", true},
      {"old-style definition", "a.c", "int f(a, b)\nint a;\nchar *b;\n{\n  return a + *b;\n}\n", false},
      {"lambdas", "a.cpp",
       "void f() {\n  auto g = [&](int x) { return x + 1; };\n  std::sort(v.begin(), v.end(), [](int a, int b) {\n"
       "    return a < b;\n  });\n  [] { go(); }();\n}\n",
       true},
      {"local class", "a.cpp",
       "int f() {\n  struct Local { int a; int get() const { return a; } };\n  class C : public B { public: C() : b{1} {} };\n"
       "  return Local{2}.get();\n}\n",
       true},
      {"macros expanding to braces", "a.cpp",
       "#define BEGIN {\n#define END }\n#define GUARD(c) if (c) { return; }\nvoid f(int c) BEGIN\n  GUARD(c)\n"
       "  BEGIN g(); END\nEND\nvoid h() {}\n",
       true},
      {"try blocks", "a.cpp",
       "void f() {\n  try {\n    g();\n  } catch (const E& e) {\n    throw (e);\n  } catch (...) {\n    throw;\n  }\n}\n"
       "void h() try { g(); } catch (...) { }\n",
       true},
      {"switch and labels", "a.cpp",
       "int f(int k) {\n  switch (k) {\n  case 1: case 2: a(); break;\n  case A::B: { b(); }\n  default: return 0;\n  }\n"
       "again:\n  if (k--) goto again;\n  return k;\n}\n",
       true},
      {"compile-time ifs", "a.cpp",
       "template <class T> int f(T t) {\n  if constexpr (sizeof(T) > 4) { return 1; } else if (t) { return 2; }\n"
       "  if consteval { return 3; }\n  return 0;\n}\n",
       true},
      {"member functions in class bodies", "a.cpp",
       "namespace n {\nclass A {\n public:\n  A() : x_{0}, y_(1) { init(); }\n  int get() const { return x_; }\n"
       "  struct In { void f() { if (g) h(); } };\n private:\n  int x_, y_;\n};\n}\n",
       true},
      {"initialiser lists in bodies", "a.cpp",
       "void f() {\n  int a[] = { 1, 2 };\n  return T{a};\n  S s = {\n    .x = 1,\n  };\n}\n", true},
      // Blocks after heads with parentheses that hold no function body.
      {"scopes with parentheses in their heads", "a.cpp",
       "namespace n VIS(default) {\nstruct __attribute__((packed)) S { int a; void f() { if (a) { g(); } } };\n}\n"
       "extern \"C\" int c(void) { return 0; }\ntemplate <class T> requires (sizeof(T) > 1) void t() { for (;;) {} }\n"
       "int v = (int) { g() { h(); } };\n",
       true},
      {"long chains of labels", "a.cpp", "int f(int k) {\n  switch (k) {\n  " + labels(210) + "return 1;\n  }\n}\n", true},
      // Found by fuzzing: a template head the parser splits off with nothing
      // after it leaves its block to a child without tokens.
      {"head split off before its block", "a.cpp", std::string("template<class R, clas\xec""s.(A...)> { int m; voia g(); };\ntemplate<> struct Traits<in\x01""n 3>extern \x22""C\x22"" {\nint f(voi}\ntemplate<clas int a; };\n}\nextern \x22""C\x22"" int g();\nlclass T> struct W { W(T); };\nW(const char*)c N:nt v0, v1, \x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""\x17""*v2, v3[4];\n", 323), false},
      {"unclosed body at file end", "a.cpp", "void f() {\n  if (a) {\n    x;\n", true},
      {"empty bodies", "a.cpp", "void f() {}\nvoid g() {\n\n}\nvoid h() { {} }\n", false},
      // Near the splitter's nesting limit the pass keeps the body as it is.
      {"nested past the limits", "a.cpp", nested(300), false},
  };
  for (const Case& c : cases) {
    plotra_test::TempDir dir;
    dir.write(c.file, c.code);
    const Analysed kept(dir.win(c.file), true);
    const Analysed remade(dir.win(c.file), false);
    EXPECT_EQ(remade.dump(), kept.dump()) << c.name;
    std::vector<const CSourceUnit*> found;
    functions(remade.file->units, found);
    bool made = false;
    for (const CSourceUnit* function : found) made = made || (function->children.empty() && !CFunctionBody(*function).units().empty());
    EXPECT_EQ(made, c.made) << c.name;
  }
}

}  // namespace
