// From a project's text on disk to its model, through the scanner and the
// preprocessor: what stray characters, variadic macros, the language's own
// macros and conditions that do not evaluate leave in the model, and the
// lines that the elements and statements made by macros carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "analysis/function_body.h"
#include "frontend/analysis_context.h"
#include "frontend/unit_kind.h"
#include "frontend/unit_text.h"
#include "model_fixture.h"
#include "plotra_test/temp_dir.h"

namespace {

using model_test::describeModel;
using model_test::findElement;

// Files written to a fresh folder and analysed as one project.
class Project {
 public:
  Project() { context.console = false; }

  void write(const std::string& name, const std::string& text) { dir.write(name, text); }
  // Analyses the listed files; answers the model, one element a line.
  std::string analyse(const std::vector<std::string>& names) {
    for (const std::string& name : names) context.addFile(dir.win(name), true, true);
    manager.parseFiles();
    manager.clearNullObjects();
    manager.rebuildModel(UNIT_ALL);
    return describeModel(*manager.root);
  }
  // The model of one file of that text.
  std::string model(const std::string& name, const std::string& text) {
    write(name, text);
    return analyse({name});
  }

  // The statements of a function's body as the function views take them,
  // one unit's tokens each, blank-separated, " / " between units, the
  // statements a statement holds in braces after it.
  std::string statements(const std::string& function) const {
    const CClassRecord* element = findElement(*manager.root, function);
    if (element == nullptr || element->definitions.empty()) return "<no " + function + ">";
    return units(CFunctionBody(*element->definitions.front()).units());
  }
  static std::string units(const UnitList& list) {
    std::string out;
    for (const CSourceUnit& unit : list) {
      out += (out.empty() ? "" : " / ") + joinTokenText(*unit.tokenVector, unit.tokens, true);
      if (!unit.children.empty()) out += " { " + units(unit.children) + " }";
    }
    return out;
  }

  // The first line of each statement of a function's body.
  std::string statementLines(const std::string& function) const {
    const CClassRecord* element = findElement(*manager.root, function);
    if (element == nullptr || element->definitions.empty()) return "<no " + function + ">";
    std::string out;
    const CFunctionBody body(*element->definitions.front());
    for (const CSourceUnit& unit : body.units())
      out += (out.empty() ? "" : " ") + std::to_string(unit.tokenAt(0).line);
    return out;
  }

  plotra_test::TempDir dir;
  CAnalysisContext context{false};
  CAnalysisManager manager{&context};
};

// The names of the model's elements, blank-separated, in the model's order.
std::string names(const std::string& model) {
  std::string out;
  for (size_t at = 0; at < model.size();) {
    const size_t end = model.find('\n', at);
    const std::string line = model.substr(at, end - at);
    out += (out.empty() ? "" : " ") + line.substr(line.find(' ') + 1);
    at = end == std::string::npos ? model.size() : end + 1;
  }
  return out;
}

TEST(PreprocessedModel, StrayCharactersTakeNoDeclarationDown) {
  const struct {
    const char* code;
    const char* names;
  } cases[] = {
      {"int a;\n\x80 int b;\nint c;\n", "a b c"},
      {"int a; @ int b;\n", "a b"},
      {"struct S { int m; \xFF int n; };\n", "S S::m S::n"},
      {"int caf\xC3\xA9 = 1; int \xE2\x80\x9Cq\xE2\x80\x9D;\n", "caf\xC3\xA9 q"},
      {"void f() { int x; $ x = 1; }\nint after;\n", "after f"},
      {"class C { public \x80 : int p; };\n", "C C::p"},
  };
  for (const auto& c : cases) {
    Project project;
    EXPECT_EQ(names(project.model("a.cpp", c.code)), c.names) << c.code;
  }
}

TEST(PreprocessedModel, PragmaOperatorsLeaveNothing) {
  const struct {
    const char* code;
    const char* names;
  } cases[] = {
      {"#define PUSH_WARNINGS _Pragma(\"GCC diagnostic push\")\n#define POP_WARNINGS _Pragma(\"GCC diagnostic pop\")\n"
       "PUSH_WARNINGS constexpr int kDepth = 1024; POP_WARNINGS class Engine { int m; };\n",
       "Engine Engine::m kDepth"},
      {"#define DIAG(x) _Pragma(#x)\n#define IGNORE DIAG(GCC diagnostic ignored \"-Wshadow\")\nIGNORE int shadow;\n",
       "shadow"},
      {"_Pragma(\"once\") int a; __pragma(warning(push)) int b;\n__pragma(pack(push, 8)) struct P { int m; };\n",
       "P P::m a b"},
      {"#define _Pragma(x) int x;\n_Pragma(own)\n", "own"},
  };
  for (const auto& c : cases) {
    Project project;
    EXPECT_EQ(names(project.model("a.cpp", c.code)), c.names) << c.code;
  }
}

TEST(PreprocessedModel, ConditionsSeeWhatACompilerSees) {
  // The implementation a condition picks by a pasted or a nested call.
  const char* code =
      "#define CAT(a, b) a ## b\n#define ONE(x) x\n#define TWO(x) ONE(x)\n#define IMPL_fallback 1\n"
      "#if TWO(1) == TWO(2)\nint wrong_equal;\n#endif\n"
      "#if CAT(IMPL_, fallback)\nint fallback_impl;\n#else\nint other_impl;\n#endif\n";
  Project project;
  EXPECT_EQ(names(project.model("a.cpp", code)), "fallback_impl");
}

TEST(PreprocessedModel, VariadicMacrosAreCalledWithTheirArguments) {
  const struct {
    const char* code;
    const char* names;
    const char* statements;  // of f
  } cases[] = {
      {"#define LOG(fmt, ...) log_line(fmt, __VA_ARGS__)\nvoid f() { LOG(\"%d\", 1); }\nint after;\n", "after f",
       "log_line ( \"%d\" , 1 ) ;"},
      {"#define EACH(x, ...) for (auto x : {__VA_ARGS__})\nvoid f() { EACH(v, 1, 2) use(v); done(); }\n", "f",
       "for ( auto v : { 1 , 2 } ) { use ( v ) ; } / done ( ) ;"},
      {"#define FIELDS(type, names...) type names;\nstruct S { FIELDS(int, a, b) };\nint after;\nvoid f() {}\n",
       "S S::a S::b after f", ""},
      {"#define CHECK(c, ...) if (!(c)) fail(__VA_OPT__(__VA_ARGS__))\nvoid f() { CHECK(x); CHECK(y, \"m\"); }\n", "f",
       "if ( ! ( x ) ) { fail ( ) ; } / if ( ! ( y ) ) { fail ( \"m\" ) ; }"},
  };
  for (const auto& c : cases) {
    Project project;
    EXPECT_EQ(names(project.model("a.cpp", c.code)), c.names) << c.code;
    EXPECT_EQ(project.statements("f"), c.statements) << c.code;
  }
}

TEST(PreprocessedModel, ConditionsThatDoNotEvaluateLeaveOneSideOfTheirGroup) {
  // Such a condition counts as false; the pass goes on, so the groups after
  // it are chosen too and no two sides of one conditional reach the body.
  Project project;
  project.model("a.cpp",
                "void f() {\n#if 1.5 > 1\n  one();\n#else\n  two();\n#endif\n"
                "#ifdef X\n  three();\n#else\n  four();\n#endif\n}\nint after;\n");
  EXPECT_EQ(project.statements("f"), "two ( ) ; / four ( ) ;");
  EXPECT_NE(findElement(*project.manager.root, "after"), nullptr);
}

TEST(PreprocessedModel, TheLanguageOfAFileDecidesItsPredefinedMacros) {
  // A C++ file has __cplusplus, a C file __STDC_VERSION__, both __STDC__;
  // a header is read in the language of the file that includes it.
  const char* header =
      "#ifdef __cplusplus\nclass Cpp { int m; };\n#else\nstruct COnly { int m; };\n#endif\n"
      "#if __cplusplus >= 201703L\nint cpp17;\n#endif\n"
      "#if __STDC_VERSION__ >= 201112L\nint c11;\n#endif\n"
      "#if __STDC__\nint stdc;\n#endif\n"
      "#if __cpp_if_constexpr >= 201606L && defined(__cpp_structured_bindings)\nint features;\n#endif\n";
  const struct {
    std::vector<std::string> files;
    const char* names;
  } cases[] = {
      {{"a.cpp"}, "Cpp Cpp::m a cpp17 features stdc"},
      {{"b.c"}, "COnly COnly::m b c11 stdc"},
      {{"B.C"}, "B COnly COnly::m c11 stdc"},
      {{"mixed.h"}, "Cpp Cpp::m cpp17 features stdc"},
      {{"a.cpp", "b.c"}, "COnly COnly::m Cpp Cpp::m a b c11 cpp17 features stdc"},
  };
  for (const auto& c : cases) {
    Project project;
    project.write("mixed.h", header);
    project.write("a.cpp", "#include \"mixed.h\"\nint a;\n");
    project.write("b.c", "#include \"mixed.h\"\nint b;\n");
    project.write("B.C", "#include \"mixed.h\"\nint B;\n");
    EXPECT_EQ(names(project.analyse(c.files)), c.names) << c.files.front();
  }
  // A predefined word of the same name wins.
  Project project;
  project.context.applySettings(CBuildSettings::of({{"__cplusplus", "199711L", true}}));
  EXPECT_EQ(names(project.model("a.cpp", "#if __cplusplus > 199711L\nint modern;\n#endif\nint any;\n")), "any");
}

TEST(PreprocessedModel, WhatMacrosMakeLiesOnTheLinesOfTheirUse) {
  // The macros are defined far below the lines they are used on, in a
  // header: a function made by them begins on the line of its first macro,
  // and each statement lies on the line it is written on.
  Project project;
  project.write("m.h", std::string(40, '\n') +
                           "#define BEGIN_FN(name) void name() {\n#define END_FN }\n#define STEP(x) step(x);\n"
                           "#define CALL(f, ...) f(__VA_ARGS__);\n#define ZERO 0\n");
  project.write("a.cpp",
                "#include \"m.h\"\nBEGIN_FN(f)\n  STEP(1)\n  plain(ZERO);\n  CALL(g,\n       2,\n       3)\n"
                "  STEP(__LINE__)\nEND_FN\nint after;\n");
  project.analyse({"a.cpp"});
  const CClassRecord* f = findElement(*project.manager.root, "f");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(model_test::elementLine(*f), 2);
  EXPECT_EQ(project.statementLines("f"), "3 4 5 8");
  EXPECT_EQ(project.statements("f"), "step ( 1 ) ; / plain ( 0 ) ; / g ( 2 , 3 ) ; / step ( __LINE__ ) ;");
  // The call over three lines: its body's tokens after an argument take
  // that argument's line.
  const CFunctionBody body(*f->definitions.front());
  const CSourceUnit& call = body.units().at(2);
  EXPECT_EQ(call.tokenAt(0).line, 5);
  EXPECT_EQ(call.tokenAt(static_cast<int>(call.tokens.size()) - 1).line, 7);
}

}  // namespace
