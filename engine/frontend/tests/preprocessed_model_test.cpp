// From a project's text on disk to its model, through the scanner and the
// preprocessor: what stray characters, variadic macros, the language's own
// macros and conditions that do not evaluate leave in the model, and the
// lines that the elements and statements made by macros carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis_manager.h"
#include "frontend/analysis_context.h"
#include "frontend/unit_kind.h"
#include "model_fixture.h"
#include "plotra_test/temp_dir.h"

namespace {

using model_test::describeModel;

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

}  // namespace
