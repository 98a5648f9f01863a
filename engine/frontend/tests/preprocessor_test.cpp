#include "frontend/preprocessor.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frontend/analysis_context.h"
#include "frontend/include_registry.h"
#include "frontend/source_object.h"
#include "frontend/token_store.h"
#include "frontend/unit_splitter.h"
#include "frontend/unit_text.h"
#include "plotra_test/temp_dir.h"

namespace {

// The tokens as text, a line end shown as "|".
std::string render(const TokenVector& tokens) {
  std::string out;
  for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
    if (!out.empty()) out += ' ';
    out += tokens[static_cast<size_t>(i)].type == ENDLINE ? std::string("|") : tokenText(tokens, i);
  }
  return out;
}

struct Outcome {
  std::string tokens;
  std::string console;
};

// Preprocesses a text as the project file Z:\p\main.cpp, without includes.
Outcome preprocessText(const std::string& source) {
  CAnalysisContext context(false);
  CIncludeRegistry registry;
  CProjectFile file("Z:\\p\\main.cpp", &context);
  scanText(source, file.tokenStore.tokens);
  testing::internal::CaptureStdout();
  CPreprocessor(file, context, registry).run();
  return {render(file.tokenStore.tokens), testing::internal::GetCapturedStdout()};
}

}  // namespace

TEST(Preprocessor, ConditionalGroupsAndDirectives) {
  struct Case {
    const char* source;
    const char* tokens;
  } cases[] = {
      {"#if 0\na\n#else\nb\n#endif\n", "b | |"},
      {"#if 1\na\n#else\nb\n#endif\n", "a | |"},
      {"#if 0\n#if 1\nx\n#endif\n#else\ny\n#endif\n", "y | |"},
      {"#if 0\na\n#elif 0\nb\n#elif 2\nc\n#else\nd\n#endif\n", "c | |"},
      {"#ifdef X\na\n#elif 1\nb\n#endif\n", "b | |"},
      {"#define X\n#ifdef X\na\n#elif 1\nb\n#endif\n", "# define X | a | |"},
      {"#define X\n#undef X\n#ifdef X\na\n#endif\n", "# define X | # undef X | |"},
      {"#ifndef X\na\n#else\nb\n#endif\n", "a | |"},
      {"#if\na\n#endif\n", "a | |"},
      {"#ifdef X Y\na\n#endif\n", "# ifdef X Y | a | |"},
      {"#endif FOO\n", "FOO |"},
      {"#define X 1\n#if defined(X) && Y\na\n#else\nb\n#endif\n", "# define X 1 | b | |"},
      {"#pragma warning(disable: 4996)\nint p;", "int p ;"},
      {"afx_msg void OnPaint();", "void OnPaint ( ) ;"},
      {"DECLARE_DYNAMIC(CView)\nint a;", "| int a ;"},
      {"IMPLEMENT_DYNCREATE(CDoc, CDocument)\n", "|"},
      {"DECLARE_MESSAGE_MAP()\n", "|"},
      {"BEGIN_MESSAGE_MAP(CApp, CWinApp)\nON_COMMAND(1, f)\nEND_MESSAGE_MAP()\nint z;", "| int z ;"},
      {"BEGIN_MESSAGE_MAP(CApp, CWinApp)\nint z;", "BEGIN_MESSAGE_MAP ( CApp , CWinApp ) | int z ;"},
      {"#define FOO 1\n#error FOO\n", "# define FOO 1 | # error 1 |"},
      {"#define A 1\nx = A;", "# define A 1 | x = 1 ;"},
      // A false group that nothing ends runs to the end of the file.
      {"int k;\n#if 0\na\nb\n", "int k ; |"},
      {"#ifdef NOPE\na\n", ""},
      {"#if 1\na\n#elif 1\nb\n", "a |"},
      {"#ifndef G\n#define G\nint g;\n", "# define G | int g ; |"},
      // a call's argument list may start on a later line in code, never
      // past a directive or out of a directive's line
      {"#define F(a) [a]\n#if 0\n#endif\nF\n(1)\nF\n#define X\n(2)\n#error F\n(3)",
       "# define F ( a ) [ a ] | | [ 1 ] | F | # define X | ( 2 ) | # error F | ( 3 )"},
  };
  for (const Case& c : cases) {
    Outcome run = preprocessText(c.source);
    EXPECT_EQ(run.tokens, c.tokens) << c.source;
    EXPECT_EQ(run.console, "") << c.source;
  }
}

TEST(Preprocessor, DirectiveWordsOutsideDirectivesBecomeNames) {
  CAnalysisContext context(false);
  CIncludeRegistry registry;
  CProjectFile file("Z:\\p\\main.cpp", &context);
  scanText("int line;\n#line 5\n#define A 1\nerror = 0;\n", file.tokenStore.tokens);
  CPreprocessor(file, context, registry).run();
  const TokenVector& t = file.tokenStore.tokens;
  ASSERT_GE(t.size(), 12u);
  EXPECT_EQ(t[1].type, IDENTIFIER);
  EXPECT_STREQ(t[1].text(), "line");
  EXPECT_EQ(t[5].type, WORD_LINE);  // # line 5 stays as it is
  // Right after a directive's line the previous token counts as "#": the
  // word stays a keyword.
  EXPECT_EQ(t[13].type, WORD_ERROR) << render(t);
}

TEST(Preprocessor, FailuresEndThePassWithTheirLines) {
  Outcome elseAlone = preprocessText("#else\nrest\n");
  EXPECT_EQ(elseAlone.tokens, "# else | rest |");
  EXPECT_EQ(elseAlone.console,
            "cannot preprocessing Else because there is no if or if(n)def.\nAnalysis: preprocessing stopped in "
            "/p/main.cpp\n");

  Outcome elifAlone = preprocessText("#elif 1\nx\n");
  EXPECT_EQ(elifAlone.tokens, "# elif 1 | x |");
  EXPECT_EQ(elifAlone.console,
            "cannot preprocessing Elif because there is no if or if(n)def.\nAnalysis: preprocessing stopped in "
            "/p/main.cpp\n");

  // What comes before the failing line is preprocessed, what follows is not.
  Outcome elseAfter = preprocessText("#define A 1\nA\n#else\nA\n#endif\n");
  EXPECT_EQ(elseAfter.tokens, "# define A 1 | 1 | # else | A | # endif |");
}

TEST(Preprocessor, ConditionsThatDoNotEvaluateCountAsFalse) {
  // The group of such a condition goes, an #else group after it is kept,
  // and the pass goes on over the rest of the file.
  struct Case {
    const char* source;
    const char* tokens;
    const char* console;
  } cases[] = {
      {"#if 1 +\na\n#else\nb\n#endif\nA\n", "b | | A |", ""},
      {"#if 1.5 > 1\na\n#endif\nA\n", "| A |", "43  is not Allowed By Preprocessing Expression\n"},
      {"#ifdef X\n#else\n#if true\na\n#endif\nb\n#endif\n", "| b | |",
       "135  is not Allowed By Preprocessing Expression\n"},
      {"#if 0\n#elif 1 2\na\n#else\nb\n#endif\n", "b | |", ""},
      {"#define F(a, b) a b\n#if F(1)\na\n#else\nb\n#endif\n", "# define F ( a , b ) a b | b | |", ""},
      {"#define F(a) a\n#if F(1\na\n#endif\nb\n", "# define F ( a ) a | | b |", ""},
      {"#if 1 +", "", ""},
      // a name that no macro has is 0, and so is a call of one
      {"#if __has_include(<x.h>) || __has_builtin(f(1))\na\n#else\nb\n#endif\n", "b | |", ""},
      {"#if !__has_include(\"x.h\") && 2\na\n#endif\n", "a | |", ""},
  };
  for (const Case& c : cases) {
    Outcome run = preprocessText(c.source);
    EXPECT_EQ(run.tokens, c.tokens) << c.source;
    EXPECT_EQ(run.console, c.console) << c.source;
  }
}

TEST(Preprocessor, UnterminatedGroupsRunToTheEndOfTheFile) {
  // A group that no #endif ends is removed to the end of the file when it is
  // not taken, as a false #if group is; an #else group with a line saying so.
  // What stands before it is preprocessed as usual.
  Outcome elseWithoutEnd = preprocessText("#define A 1\n#if 1\nA\n#else\nb\n#define B 2\n");
  EXPECT_EQ(elseWithoutEnd.tokens, "# define A 1 | 1 |");
  EXPECT_EQ(elseWithoutEnd.console, "cannot handle preprocessing Else\n");

  Outcome ifWithoutEnd = preprocessText("#define A 1\n#if 0\nb\n");
  EXPECT_EQ(ifWithoutEnd.tokens, "# define A 1 |");
  EXPECT_EQ(ifWithoutEnd.console, "");

  // An #else whose group is taken keeps it, with or without an #endif.
  Outcome elseTaken = preprocessText("#define A 1\n#if 0\na\n#else\nA\n");
  EXPECT_EQ(elseTaken.tokens, "# define A 1 | 1 |");
  EXPECT_EQ(elseTaken.console, "");
}

TEST(Preprocessor, MacroExpansionHasABudget) {
  // A kilobyte of nested macros that would expand to millions of tokens:
  // expansion stops with one line, the names after it stay as written, and
  // the file keeps a size its own tokens answer for.
  std::string source = "#define A0 x x x x x x x x\nint small = A0;\n";
  for (int i = 1; i < 8; ++i) {
    const std::string previous = "A" + std::to_string(i - 1);
    source += "#define A" + std::to_string(i);
    for (int k = 0; k < 8; ++k) source += " " + previous;
    source += "\n";
  }
  while (source.size() < 1024) source += "A7 ";
  source += "\nint after = A0;\n";
  Outcome outcome = preprocessText(source);
  EXPECT_EQ(outcome.console, "Macro expansion stopped at its budget: /p/main.cpp\n");
  EXPECT_LT(outcome.tokens.size() / 2, 4u * CPreprocessor::kMinExpansionBudget);
  EXPECT_NE(outcome.tokens.find("int small = x x x x x x x x ;"), std::string::npos);
  EXPECT_NE(outcome.tokens.find("int after = A0 ;"), std::string::npos);

  // Ordinary code stays far below it.
  Outcome ordinary = preprocessText("#define F(a, b) ((a) + (b))\n#define G F(1, 2) * F(3, 4)\nint v = G + G;\n");
  EXPECT_EQ(ordinary.console, "");

  // A condition spends the same budget: past it the call stays as written
  // and reads 0, and the group after it is told by the rest.
  std::string calls = "#define B0(x) x x x x x x x x\n";
  for (int i = 1; i < 9; ++i) {
    const std::string previous = "B" + std::to_string(i - 1) + "(x)";
    calls += "#define B" + std::to_string(i) + "(x)";
    for (int k = 0; k < 8; ++k) calls += " " + previous;
    calls += "\n";
  }
  calls += "#if B8(0) + 1\nint kept;\n#endif\nint after = B0(1);\n";
  Outcome condition = preprocessText(calls);
  EXPECT_EQ(condition.console,
            "Macro expansion stopped at its budget in the #if at /p/main.cpp:10; its names and those after it stay "
            "unexpanded\n");
  EXPECT_NE(condition.tokens.find("int kept ;"), std::string::npos);
  EXPECT_NE(condition.tokens.find("int after = B0 ( 1 ) ;"), std::string::npos);
}

TEST(Preprocessor, ReplacementsOfAnyLengthKeepTheTokensAround) {
  // The pass rewrites the vector in place: replacements longer than what
  // they replace, before and after removals, at the start and the end, many
  // in a row, and a failure after some of them.
  std::string many = "#define W a b c d e f g h\n";
  std::string manyOut = "# define W a b c d e f g h |";
  for (int i = 0; i < 300; ++i) {
    many += "W ";
    manyOut += " a b c d e f g h";
  }
  // A file of more than sixty thousand tokens, which keeps its own vector
  // when the pass is done: it grows many times over, then a long group is
  // taken out, whose room goes back to the kernel.
  std::string large = "#define W a b c d e f g h\n";
  std::string largeOut = "# define W a b c d e f g h |";
  for (int i = 0; i < 10000; ++i) {
    large += "W ";
    largeOut += " a b c d e f g h";
  }
  large += "\n#if 0\n";
  for (int i = 0; i < 50000; ++i) large += "x ";
  large += "\n#endif\nlast";
  largeOut += " | | last";
  // A file of several megabytes of tokens whose pass goes over to its
  // second vector at its first line: the pages of what the pass has read go
  // back to the kernel behind it, and every token it reads later arrives
  // whole.
  std::string longFile = "#define W a b\nW\n";
  std::string longOut = "# define W a b | a b |";
  for (int i = 0; i < 100000; ++i) {
    const std::string name = "name" + std::to_string(i);
    longFile += name + " W ;\n";
    longOut += " " + name + " a b ; |";
  }
  struct Case {
    std::string source;
    std::string tokens;
    std::string console;
  } cases[] = {
      {"#define W a b c\nW W\n#if 0\nx\n#endif\nW y W", "# define W a b c | a b c a b c | | a b c y a b c", ""},
      {"#define E\n#define F(p) p p p\nF(1) E F(E) z E\n", "# define E | # define F ( p ) p p p | 1 1 1 z |", ""},
      {"#define F(p) p p p p\n#ifdef X\nq\n#endif\nF(1) F(2\n", "# define F ( p ) p p p p | | 1 1 1 1 F ( 2 |",
       "Analysis: preprocessing stopped in /p/main.cpp: #define get content parameter Error - End\n"},
      {many + "\n", manyOut + " |", ""},
      {large, largeOut, ""},
      {longFile, longOut, ""},
      // Long texts, of the file and of a body, moved on after the pass has
      // gone over to its second vector.
      {"#define L aLongBodyName anotherLongName\nfirstLongName L L secondLongName\n",
       "# define L aLongBodyName anotherLongName | firstLongName aLongBodyName anotherLongName aLongBodyName "
       "anotherLongName secondLongName |",
       ""},
  };
  for (const Case& c : cases) {
    Outcome run = preprocessText(c.source);
    EXPECT_EQ(run.tokens, c.tokens) << c.source.substr(0, 80);
    EXPECT_EQ(run.console, c.console) << c.source.substr(0, 80);
  }
}

TEST(Preprocessor, StopFlagLeavesTheRestUntouched) {
  CAnalysisContext context(false);
  CIncludeRegistry registry;
  CProjectFile file("Z:\\p\\main.cpp", &context);
  scanText("#if 0\na\n#endif\n", file.tokenStore.tokens);
  context.stop = true;
  CPreprocessor(file, context, registry).run();
  EXPECT_EQ(render(file.tokenStore.tokens), "# if 0 | a | # endif |");
}

namespace {

// A project on disk: main.cpp and its headers.
struct Project {
  plotra_test::TempDir dir;
  CAnalysisContext context{false};
  CIncludeRegistry registry;
  std::unique_ptr<CProjectFile> main;
  std::string console;

  void write(const std::string& name, const std::string& text) { dir.write(name, text); }
  void run(const std::string& mainName = "main.cpp") {
    main = std::make_unique<CProjectFile>(dir.win(mainName), &context);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(main->load());
    CPreprocessor(*main, context, registry).run();
    console = testing::internal::GetCapturedStdout();
  }
  std::vector<int> includes() const { return {main->includeList.begin(), main->includeList.end()}; }
  std::string tokensOf(int number) const { return render(registry.file(number)->tokenStore.tokens); }
};

}  // namespace

TEST(Preprocessor, IncludeResolution) {
  plotra_test::TempDir dir;
  dir.write("p/sub/a.h", "");
  dir.write("inc/b.h", "");
  const std::string main = dir.win("p\\main.cpp");
  EXPECT_EQ(CPreprocessor::relativeIncludePath(main, "sub\\a.h"), dir.win("p\\sub\\a.h"));
  EXPECT_EQ(CPreprocessor::relativeIncludePath(main, "..\\inc\\b.h"), dir.win("inc\\b.h"));
  EXPECT_EQ(CPreprocessor::relativeIncludePath(main, "a.h"), dir.win("p\\a.h"));
  EXPECT_EQ(CPreprocessor::relativeIncludePath(main, "none\\c.h"), dir.win("p\\none\\c.h"));
  EXPECT_EQ(CPreprocessor::relativeIncludePath("main.cpp", "a.h"), "");

  Project project;
  project.write("p/main.cpp", "#include \"sub/a.h\"\n#include \"q.h\"\n#include <w.h>\nint m = A + Q;\n");
  project.write("p/sub/a.h", "#define A 1\n");
  project.write("quoted/q.h", "#define Q 2\n");
  project.write("angle/w.h", "int w;\n");
  CBuildSettings::SInput input;
  input.quotedFolders = {project.dir.win("quoted")};
  input.angleFolders = {project.dir.win("angle")};
  project.context.applySettings(CBuildSettings::make(input));
  project.context.searchAngleFolders = false;
  project.run("p/main.cpp");
  // Angle includes are not followed while the switch is off.
  EXPECT_EQ(project.includes(), (std::vector<int>{0, 1}));
  EXPECT_NE(render(project.main->tokenStore.tokens).find("int m = 1 + 2 ;"), std::string::npos);
  EXPECT_EQ(project.registry.file(0)->path, project.dir.win("p\\sub\\a.h"));
  EXPECT_EQ(project.console, "");

  Project angle;
  angle.write("p/main.cpp", "#include <w.h>\n");
  angle.write("angle/w.h", "int w;\n");
  angle.context.applySettings(CBuildSettings::of({}, {angle.dir.win("angle")}));
  angle.run("p/main.cpp");
  ASSERT_EQ(angle.includes(), (std::vector<int>{0}));
  EXPECT_EQ(angle.tokensOf(0), "int w ; |");

  // Folders and names match in any case; a header under a folder that is
  // missing is missing, asked once or again.
  Project cased;
  cased.write("p/main.cpp",
              "#include \"none/x.h\"\n#include \"SUB/deep/c.h\"\n#include \"none/y.h\"\n#include \"sub/DEEP/C.H\"\n"
              "int c = C;\n");
  cased.write("p/Sub/Deep/c.h", "#define C 3\n");
  cased.run("p/main.cpp");
  EXPECT_EQ(cased.includes(), (std::vector<int>{0, 1, 2, 1}));  // a missing header counts as empty
  EXPECT_NE(render(cased.main->tokenStore.tokens).find("int c = 3 ;"), std::string::npos);
}

// The compiler's search: a quoted name beside its includer, then beside each
// file that includes that one, innermost first, then in the folders; only
// regular files are headers; what is found nowhere is named, in either form.
TEST(Preprocessor, IncludesAreFoundWhereTheCompilerFindsThem) {
  const struct {
    const char* include;  // the line in p/a/b/inner.h, which p/a/outer.h includes, which main.cpp includes
    const char* found;    // the header read, relative to the tree; "" for none
  } cases[] = {
      {"#include \"x.h\"", "p/a/b/x.h"},        // beside its includer first
      {"#include \"y.h\"", "p/a/y.h"},          // then beside the file that includes that one, innermost first
      {"#include \"z.h\"", "p/z.h"},            // and the one above it
      {"#include \"w.h\"", "inc1/w.h"},         // then the folders, in order
      {"#include \"memory\"", "inc2/memory"},   // a folder of the header's name is none
      {"#include <memory>", "inc2/memory"},
      {"#include <x.h>", "inc1/x.h"},             // angle: the folders alone
      {"#include \"gone.h\"", ""},
      {"#include <gone.h>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.include);
    Project project;
    project.write("p/main.cpp", "#include \"a/outer.h\"\n");
    project.write("p/a/outer.h", "#include \"b/inner.h\"\n");
    project.write("p/a/b/inner.h", std::string(c.include) + "\n");
    for (const char* header : {"p/a/b/x.h", "p/a/y.h", "p/y.h", "p/z.h", "p/a/b/z.h/readme", "inc1/x.h",
                               "inc1/w.h", "inc2/w.h", "inc1/memory/readme", "inc2/memory"})
      project.write(header, std::string("int ") + "h_" + std::to_string(std::hash<std::string>{}(header) % 1000) + ";\n");
    project.context.applySettings(CBuildSettings::of({}, {project.dir.win("inc1"), project.dir.win("inc2")}));
    project.run("p/main.cpp");
    // The headers read besides outer.h and inner.h.
    std::vector<std::string> read;
    for (size_t n = 0; n < project.registry.fileCount(); ++n) {
      const CSourceObject& file = *project.registry.file(static_cast<int32_t>(n));
      const std::string name = platform::fileNamePart(file.path);
      if (file.size > 0 && name != "outer.h" && name != "inner.h") read.push_back(file.path);
    }
    const std::vector<std::string> expected =
        *c.found == '\0' ? std::vector<std::string>{}
                         : std::vector<std::string>{platform::fullWindowsPath(c.found, project.dir.win())};
    EXPECT_EQ(read, expected);
    EXPECT_EQ(project.context.missingIncludeCount(), *c.found == '\0' ? 1u : 0u);
  }
  // A name found nowhere is named as written, an angle one in its brackets.
  Project both;
  both.write("main.cpp", "#include \"gone.h\"\n#include <gone.h>\n#include <sys/gone.h>\n");
  both.run();
  EXPECT_EQ(both.context.firstMissingIncludes(), (std::vector<std::string>{"gone.h", "<gone.h>", "<sys\\gone.h>"}));
}

TEST(Preprocessor, HasIncludeAnswersWhetherTheHeaderIsFound) {
  const struct {
    const char* condition;
    bool angleSearch;
    bool taken;
  } cases[] = {
      {"__has_include(\"sub/a.h\")", false, true},
      {"__has_include(\"none.h\")", false, false},
      {"__has_include(<sys/w.h>)", true, true},
      {"__has_include(<sys/w.h>)", false, false},  // angle headers are not looked for
      {"__has_include(<nothing/x.h>)", true, false},
      {"__has_include_next(<sys/w.h>)", true, true},
      {"HAS(<sys/w.h>) && HAS(\"sub/a.h\")", true, true},  // through a macro
      {"defined(__has_include) && defined __has_include_next", false, true},
      {"__has_include", false, false},    // no header name: no answer
      {"__has_include(<>)", true, false},
  };
  for (const auto& c : cases) {
    Project project;
    project.write("p/main.cpp", std::string("#define HAS(x) __has_include(x)\n#if ") + c.condition +
                                    "\nint taken;\n#endif\n#ifdef __has_include\nint known;\n#endif\n");
    project.write("p/sub/a.h", "");
    project.write("angle/sys/w.h", "");
    project.context.applySettings(CBuildSettings::of({}, {project.dir.win("angle")}));
    project.context.searchAngleFolders = c.angleSearch;
    project.run("p/main.cpp");
    const std::string tokens = render(project.main->tokenStore.tokens);
    EXPECT_EQ(tokens.find("int taken") != std::string::npos, c.taken) << c.condition;
    EXPECT_NE(tokens.find("int known"), std::string::npos) << c.condition;
  }
}

TEST(Preprocessor, HeadersAreReusedPerDistinctResult) {
  Project project;
  project.write("main.cpp",
                "#include \"a.h\"\n#include \"a.h\"\n#define BIG\n#include \"a.h\"\n"
                "#include \"once.h\"\n#include \"once.h\"\n");
  project.write("a.h", "#define IN_A 1\n#ifdef BIG\nint big;\n#endif\nint a;\n");
  project.write("once.h", "#pragma once\nint o;\n");
  project.run();
  // The first two give the same result and share one analysis; under BIG the
  // header has more tokens and is analysed anew. The second once.h is empty.
  EXPECT_EQ(project.includes(), (std::vector<int>{0, 0, 1, 2, 3}));
  EXPECT_EQ(project.registry.fileCount(), 4u);
  EXPECT_EQ(project.tokensOf(0), "# define IN_A 1 | | int a ; |");
  EXPECT_EQ(project.tokensOf(1), "# define IN_A 1 | int big ; | | int a ; |");
  EXPECT_EQ(project.tokensOf(2), "int o ; |");
  EXPECT_EQ(project.tokensOf(3), "");
  EXPECT_EQ(project.main->macros.count("IN_A"), 1u);
}

// What a header does to the macros, #undef included, is done again in its
// order for every file that takes its analysis over: for the source that
// reads it first, whose headers it includes, and for each source after.
TEST(Preprocessor, AHeadersDefinesAndUndefinesReplayForEveryIncluder) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> headers;
    const char* source;  // each of three sources, the first reading the headers
    const char* kept;    // what the source keeps after its #include lines
  } cases[] = {
      {"#undef in a nested header",
       {{"h.h", "#define X 1\n#include \"u.h\"\n"}, {"u.h", "#undef X\n"}},
       "#include \"h.h\"\n#ifdef X\nint bad;\n#endif\nint ok;\n", "int ok ;"},
      {"#undef in a header reused by a second source",
       {{"u.h", "#undef Y\n"}},
       "#define Y\n#include \"u.h\"\n#ifdef Y\nint bad;\n#endif\nint ok;\n", "int ok ;"},
      {"a redefinition stands",
       {{"r.h", "#undef MAX\n#define MAX 10\n"}},
       "#define MAX 5\n#include \"r.h\"\nint v = MAX;\n", "int v = 10 ;"},
      {"a definition after a default redefines it",
       {{"cfg.h", "#define LEVEL 1\n#include \"defaults.h\"\n"},
        {"defaults.h", "#ifndef LEVEL\n#define LEVEL 2\n#endif\n#ifndef OTHER\n#define OTHER 3\n#endif\n"}},
       "#include \"defaults.h\"\n#include \"cfg.h\"\nint v = LEVEL + OTHER;\n", "int v = 1 + 3 ;"},
      {"the same, the nested header read first by another source",
       {{"cfg.h", "#define LEVEL 1\n#include \"defaults.h\"\n"},
        {"defaults.h", "#ifndef LEVEL\n#define LEVEL 2\n#endif\n"}},
       "#include \"cfg.h\"\nint v = LEVEL;\n", "int v = 1 ;"},
      {"a guarded header read twice does its work once",
       {{"g.h", "#ifndef G\n#define G\n#define W 1\n#endif\n"}},
       "#include \"g.h\"\n#undef W\n#include \"g.h\"\n#ifdef W\nint bad;\n#endif\nint ok;\n", "int ok ;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Project project;
    project.context.reanalyseIncludes = false;
    for (const auto& [name, text] : c.headers) project.write(name, text);
    // The nested header read alone first, by another source.
    project.write("first.cpp", "#include \"defaults.h\"\n");
    if (std::string(c.what).find("read first by another") != std::string::npos) project.run("first.cpp");
    for (const char* source : {"a.cpp", "b.cpp", "c.cpp"}) {
      project.write(source, c.source);
      project.run(source);
      const std::string tokens = render(project.main->tokenStore.tokens);
      EXPECT_NE(tokens.find(c.kept), std::string::npos) << source << ": " << tokens;
      EXPECT_EQ(tokens.find("bad"), std::string::npos) << source << ": " << tokens;
    }
  }
}

TEST(Preprocessor, PrecompiledHeaderIsNeverPreprocessedTwice) {
  Project project;
  project.write("main.cpp", "#include \"StdAfx.h\"\n#define LATE\n#include \"StdAfx.h\"\nint x = PCH;\n");
  project.write("StdAfx.h", "#define PCH 7\n#ifdef LATE\nint late;\n#endif\n");
  project.context.reanalyseIncludes = true;
  project.run();
  EXPECT_EQ(project.includes(), (std::vector<int>{0, 0}));
  EXPECT_EQ(project.registry.fileCount(), 1u);
  EXPECT_NE(render(project.main->tokenStore.tokens).find("int x = 7 ;"), std::string::npos);
}

TEST(Preprocessor, FailingOrMissingHeaders) {
  Project project;
  project.write("main.cpp", "#include \"bad.h\"\n#include \"missing.h\"\n#define AFTER 3\nint v = AFTER;\n");
  project.write("bad.h", "#else\n#endif\n");
  project.run();
  // The failing header is dropped; the missing one counts as empty; the
  // project file goes on after both.
  ASSERT_EQ(project.includes(), (std::vector<int>{0}));
  EXPECT_EQ(project.tokensOf(0), "");
  EXPECT_NE(render(project.main->tokenStore.tokens).find("int v = 3 ;"), std::string::npos);
  EXPECT_NE(project.console.find("Analysis: preprocessing stopped in " + project.dir.host("bad.h") + "\n"),
            std::string::npos)
      << project.console;
  // A header found nowhere is noted for the pass's sum, not written file by
  // file.
  EXPECT_EQ(project.console.find("missing.h"), std::string::npos) << project.console;
  EXPECT_EQ(project.context.missingIncludeCount(), 1u);
  EXPECT_EQ(project.context.firstMissingIncludes(), std::vector<std::string>{"missing.h"});
}

TEST(Preprocessor, IncludeCyclesEnd) {
  Project self;
  self.write("main.cpp", "#include \"self.h\"\n");
  self.write("self.h", "#include \"self.h\"\nint s;\n");
  self.run();
  ASSERT_EQ(self.includes(), (std::vector<int>{0}));
  EXPECT_EQ(self.tokensOf(0), "# include \"self.h\" | int s ; |");

  Project pair;
  pair.write("main.cpp", "#include \"a.h\"\n#include \"b.h\"\n");
  pair.write("a.h", "#include \"b.h\"\nint a;\n");
  pair.write("b.h", "#include \"a.h\"\nint b;\n");
  pair.run();
  // Each header skips the one already on the way in; the results of the
  // second round have the same token counts and reuse the first.
  EXPECT_EQ(pair.registry.fileCount(), 2u);
  EXPECT_EQ(pair.includes(), (std::vector<int>{1, 0}));

  Project chain;
  for (int i = 0; i < 250; ++i)
    chain.write("h" + std::to_string(i) + ".h", "#include \"h" + std::to_string(i + 1) + ".h\"\n");
  chain.write("main.cpp", "#include \"h0.h\"\n");
  chain.run();
  EXPECT_EQ(chain.registry.fileCount(), static_cast<size_t>(CPreprocessor::kMaxIncludeDepth - 1));
}

TEST(Preprocessor, SplitterReachesEveryIncludedFileOnce) {
  Project project;
  project.write("main.cpp", "#include \"a.h\"\n#include \"b.h\"\nint m;\n");
  project.write("a.h", "#include \"b.h\"\nint a;\n");
  project.write("b.h", "struct B { int x; };\n");
  project.run();
  CUnitSplitter splitter;
  splitter.setSources(&project.registry);
  splitter.splitFile(*project.main);
  EXPECT_TRUE(project.main->split);
  ASSERT_EQ(project.registry.fileCount(), 2u);
  for (int n = 0; n < 2; ++n) EXPECT_TRUE(project.registry.file(n)->split);
  EXPECT_EQ(project.registry.file(0)->units.size(), 1u);  // b.h: struct B
  EXPECT_EQ(project.registry.file(1)->units.size(), 2u);  // a.h: the #include line and int a;
}

TEST(Preprocessor, ComplaintsFollowTheConsoleFlag) {
  // A character no rule takes, a header found nowhere (summed up by the
  // pass, not written here), a header whose
  // condition holds a token no condition may hold (which counts as false
  // and ends nothing), and a call in code that lacks an argument, which
  // ends the pass: the complaints of loading and preprocessing.
  auto project = [](Project& p) {
    p.write("main.cpp", "$\n#include \"gone.h\"\n#include \"bad.h\"\n#define G(a,b) a b\nG(1)\n");
    p.write("bad.h", "#if 1.5\n#endif\n");
    p.run();
  };
  Project loud;
  project(loud);
  EXPECT_EQ(loud.console, "---------- Error Unkonwn Token  ---------- \n<$>"
                          "43  is not Allowed By Preprocessing Expression\n"
                          "Analysis: preprocessing stopped in " + loud.dir.host("main.cpp") + "\n");

  Project quiet;
  quiet.context.console = false;
  project(quiet);
  EXPECT_EQ(quiet.console, "");
}

TEST(Preprocessor, ConsoleLinesOfConcurrentPassesStayWhole) {
  // Engines preprocess on threads of their own: no line of one cuts into a
  // line of another.
  constexpr int kThreads = 4;
  std::set<std::string> expected = {"cannot preprocessing Else because there is no if or if(n)def."};
  for (int t = 0; t < kThreads; ++t)
    expected.insert("Analysis: preprocessing stopped in /p/file" + std::to_string(t) + ".cpp");
  testing::internal::CaptureStdout();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int k = 0; k < 300; ++k) {
        CAnalysisContext context(false);
        CIncludeRegistry registry;
        CProjectFile file("Z:\\p\\file" + std::to_string(t) + ".cpp", &context);
        scanText("#else\nrest\n", file.tokenStore.tokens);
        CPreprocessor(file, context, registry).run();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::istringstream lines(testing::internal::GetCapturedStdout());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) ASSERT_EQ(expected.count(line), 1u) << line;
  EXPECT_EQ(count, 2 * kThreads * 300);
}
