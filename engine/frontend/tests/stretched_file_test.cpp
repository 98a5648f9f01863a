// A large project file is taken in stretches: its tokens, units, notes and
// model come out exactly as when the file is taken whole, whatever the
// stretches' size and wherever macros, directives and brackets stand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis_manager.h"
#include "analysis/tree_builder.h"
#include "frontend/analysis_context.h"
#include "frontend/unit_kind.h"
#include "model_fixture.h"
#include "plotra_test/temp_dir.h"

namespace {

using model_test::describeModel;
using model_test::describeUnits;
using model_test::elementLine;

// The elements with their kinds and first lines, depth first.
void describeLines(const CClassRecord& element, std::string& out) {
  if (element.children == nullptr) return;
  for (const auto& child : *element.children) {
    out += std::to_string(child->kind) + " " + child->name + " " + std::to_string(elementLine(*child)) + "\n";
    describeLines(*child, out);
  }
}

// The notes of every unit, depth first.
void describeNotes(const CTokenNotes& notes, const UnitList& units, std::string& out) {
  for (const CSourceUnit& unit : units) {
    for (uint32_t topic : {CTreeBuilder::kSignatureNote, CTreeBuilder::kTypeNameNote, CTreeBuilder::kTypedefNameNote,
                            CTreeBuilder::kWrappedTypeNote, CTreeBuilder::kAliasTargetNote,
                            CTreeBuilder::kAliasPointerNote})
      out += std::to_string(notes.find(&unit, topic)) + ",";
    out += "(";
    describeNotes(notes, unit.children, out);
    out += ")";
  }
}

// What the analysis of the one project file made of it, with the file taken
// in stretches of at least `stretch` tokens (0: whole).
std::string analyse(const std::string& name, const std::string& code, size_t stretch, const std::string& header) {
  plotra_test::TempDir dir;
  if (!header.empty()) dir.write("lib.h", header);
  dir.write(name, code);
  CAnalysisContext context{false};
  context.console = false;
  context.addFile(dir.win(name), true, true);
  CAnalysisManager manager(&context);
  if (stretch != 0) {
    manager.stretchedFileBytes = 1;
    manager.stretchTokens = stretch;
  }
  manager.parseFiles();
  manager.clearNullObjects();
  manager.rebuildModel(UNIT_ALL);
  std::string out = describeModel(*manager.root);
  describeLines(*manager.root, out);
  EXPECT_EQ(manager.projectFiles.size(), 1u);
  if (manager.projectFiles.empty()) return out;
  CProjectFile& file = *manager.projectFiles.front();
  EXPECT_TRUE(file.tokenStore.notes.taken());
  describeNotes(file.tokenStore.notes, file.units, out);
  out += "\n" + describeUnits(file.units) + "\n";
  file.tokenStore.unpack();
  for (const SToken& token : file.tokenStore.tokens)
    out += std::to_string(token.line) + ":" + std::to_string(token.type) + ":" + (token.text() ? token.text() : "") + " ";
  out += "\nincludes " + std::to_string(file.includeList.size());
  return out;
}

// The file analysed whole and in stretches of several sizes.
void expectSameInStretches(const std::string& code, const std::string& header = "", const std::string& name = "big.c") {
  const std::string whole = analyse(name, code, 0, header);
  for (size_t stretch : {1, 5, 40, 300})
    EXPECT_EQ(analyse(name, code, stretch, header), whole) << "stretches of " << stretch;
}

std::string repeated(const std::string& piece, int count) {
  std::string out;
  for (int n = 0; n < count; ++n) {
    std::string copy = piece;
    for (size_t at; (at = copy.find("@")) != std::string::npos;) copy.replace(at, 1, std::to_string(n));
    out += copy;
  }
  return out;
}

TEST(StretchedFile, PlainCodeComesOutAsWhole) {
  expectSameInStretches(repeated(
      "static int f@(int a, int b) {\n  int c = a * b + @;\n  if (c > 10) c -= a;\n  return c;\n}\n"
      "struct S@ { int x; struct { int y; } inner; };\n"
      "typedef struct {\n  int v;\n} T@;\n"
      "typedef struct { int w; }\nU@;\n"
      "enum E@ { A@, B@ = 2 };\n"
      "int old@(a, b)\n  int a;\n  char *b;\n{\n  return a;\n}\n"
      "int table@[] = {\n  1, 2, 3\n}\n;\n"
      "\n\n"
      "int g@(void) { return (int)sizeof(struct S@); }\n",
      30));
}

TEST(StretchedFile, MacrosAndConditionalsComeOutAsWhole) {
  // Braces that macros open and close, calls whose arguments run over
  // lines, groups that span functions, a macro defined between uses, and a
  // header in the middle of the file.
  const std::string header = "#define FROM_HEADER(x) ((x) + 1)\nint header_function(int);\n";
  expectSameInStretches(
      "#define BEGIN {\n#define END }\n#define CALL(a, b) ((a) + (b))\n#define EMPTY\n#define FN(name) int name(void)\n" +
      repeated(
          "FN(m@) BEGIN\n  return CALL(1,\n    @);\nEND\n"
          "#if @ % 2\nint odd@(void) {\n  return 1;\n}\n#else\nint even@(void) {\n#ifdef BEGIN\n  return 2;\n#endif\n}\n#endif\n"
          "#ifndef UNDEFINED_@\nEMPTY int kept@;\n#endif\n"
          "#if 0\nint skipped@(void) { return 0; }\n#elif 1\nint elif@(void) { return 0; }\n#endif\n"
          "#define LATE@ @\nint late@ = LATE@;\n"
          "int joined@ = 1 + \\\n  2;\n"
          "int call@(void) { return CALL\n  (2, 3); }\n",
          20) +
      "#include \"lib.h\"\n" +
      repeated("int use@(void) { return FROM_HEADER(@); }\n", 20),
      header);
}

TEST(StretchedFile, CppCodeComesOutAsWhole) {
  expectSameInStretches(
      repeated("namespace n@ {\nclass C@ : public Base {\n public:\n  C@() : x_{@}, y_(1) {}\n  int get() const;\n"
               " private:\n  int x_;\n  int y_;\n};\n}\n"
               "int n@::C@::get() const { return [&]() { return x_; }(); }\n"
               "template <class T>\nT twice@(T v) {\n  return v + v;\n}\n"
               "extern \"C\" {\nint plain@(int);\n}\n"
               "struct P@ {\n  int a;\n} p@ = {\n  1\n};\n",
               25),
      "", "big.cpp");
}

TEST(StretchedFile, FilesWhoseStructureDoesNotPairComeOutAsWhole) {
  const std::string body = repeated("int f@(void) { return @; }\n", 20);
  const std::vector<std::string> cases = {
      // A group left open runs to the end of the file.
      body + "#if 0\n" + body,
      // An #endif and an #else without their #if.
      body + "#endif\n" + body,
      body + "#else\n" + body,
      // Brackets that macros pair with the code, or that do not pair.
      "#define OPEN (\n#define CLOSE )\n" + body + "int x = OPEN 1 CLOSE;\nint y = (1 CLOSE;\n" + body,
      body + "int z = 1);\n" + body + "}\n" + body,
      "#define G(x) x\n#define H G(\n" + body + "int h = H 1);\n" + body,
      // A macro whose call its definition opens, used after code closed the
      // definition's parenthesis as written: the call runs over the lines
      // after it.
      "#define G(x) x\n#define H G(\n" + body + "int h = H 1);\n" + body + "int b = H {}\n2\n);\n" + body,
      // A call that opens on the line of a directive the preprocessor does
      // not know, and runs over the lines after it.
      "#define A(x) x\n" + body + "#unknown A(1,\n" + body + "2)\n" + body,
      // A file that names #pragma once twice keeps nothing.
      "#pragma once\n" + body + "#pragma once\n" + body,
      // A namespace holds the whole file: no stretch ends inside it.
      "namespace n {\n" + body + "}\n" + body,
      // A message map the preprocessor takes out whole.
      body + "BEGIN_MESSAGE_MAP(a, b)\nint inside;\nEND_MESSAGE_MAP()\n" + body,
  };
  for (const std::string& code : cases) expectSameInStretches(code);
}

}  // namespace
