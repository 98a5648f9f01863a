// The statement texts as the source writes them: line breaks kept, macros
// as called, bodies inside a statement folded, conditions without the words
// that are not theirs.
#include "functionviews/statement_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow_check.h"
#include "analysis/function_body.h"
#include "frontend/source_unit.h"
#include "functionviews/statement_node.h"
#include "plotra_test/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

class StatementTextTest : public ::testing::Test {
 protected:
  // The top-level statements of the function f of the source, analysed
  // from a file.
  void analyse(const std::string& source) {
    path_ = dir_.write("t.cpp", source);
    analysed_ = std::make_unique<SAnalysedFile>(path_);
    ASSERT_FALSE(analysed_->functions.empty());
    body_ = std::make_unique<CFunctionBody>(*analysed_->functions.front());
  }
  const CSourceUnit& statement(size_t i) const {
    auto it = body_->units().begin();
    std::advance(it, static_cast<std::ptrdiff_t>(i));
    return *it;
  }

  plotra_test::TempDir dir_;
  std::string path_;
  std::unique_ptr<SAnalysedFile> analysed_;
  std::unique_ptr<CFunctionBody> body_;
  CStatementTexts texts_;
};

TEST_F(StatementTextTest, KeepsTheSourceLinesAndFoldsBodies) {
  analyse(
      "#define CHECK(c) ((c) ? (void)0 : fail(#c))\n"
      "void fail(const char*);\n"
      "int call(int, int, int);\n"
      "void f(int a) {\n"
      "  int x = call(a,\n"
      "               a + 1,   // the second\n"
      "               a + 2);\n"
      "  auto g = [&](int v) {\n"
      "    int w = v * 2;\n"
      "    return w + a;\n"
      "  };\n"
      "  struct Local { int n; };\n"
      "  int list[] = {1, 2, 3};\n"
      "  const auto h = [&]() -> int\n"
      "  {\n"
      "    return a;\n"
      "  }();\n"
      "  CHECK(x > 0); CHECK(a);\n"
      "}\n");
  EXPECT_EQ(texts_.statement(statement(0)), (Lines{"int x = call(a,", "    a + 1,", "    a + 2);"}));
  EXPECT_EQ(texts_.statement(statement(1)), (Lines{"auto g = [&](int v) { ... };"}));
  EXPECT_EQ(texts_.statement(statement(2)), (Lines{"struct Local { ... };"}));
  EXPECT_EQ(texts_.statement(statement(3)), (Lines{"int list[] = {1, 2, 3};"}));
  // The analysis ends the statement whose body opens on a line of its own
  // at the body's first ";": the statements that follow one another fold
  // it together.
  const CSourceUnit* const lambda[] = {&statement(4), &statement(5)};
  EXPECT_EQ(texts_.statements(lambda), (Lines{"const auto h = [&]() -> int", "{ ... }();"}));
  EXPECT_EQ(texts_.statement(statement(6)), (Lines{"CHECK(x > 0);"}));
  EXPECT_EQ(texts_.statement(statement(7)), (Lines{"CHECK(a);"}));
}

TEST_F(StatementTextTest, ConditionsReadAsWritten) {
  analyse(
      "#define UNLIKELY(x) __builtin_expect(!!(x), 0)\n"
      "template <class T> void f(int n, bool ok) {\n"
      "  if constexpr (sizeof(T) > 4) n = 1;\n"
      "  if (UNLIKELY(!ok)) n = 2;\n"
      "  for (;;) { break; }\n"
      "  for (int i = 0; i < n; ++i) n--;\n"
      "  while (n > 0 &&\n"
      "         ok) n--;\n"
      "}\n");
  EXPECT_EQ(texts_.condition(statement(0)), "sizeof(T) > 4");
  EXPECT_EQ(texts_.condition(statement(1)), "UNLIKELY(!ok)");
  for (int part : {0, 1, 2}) EXPECT_EQ(texts_.forPart(statement(2), part), "") << part;
  EXPECT_EQ(texts_.forPart(statement(3), 0), "int i = 0");
  EXPECT_EQ(texts_.forPart(statement(3), 1), "i < n");
  EXPECT_EQ(texts_.forPart(statement(3), 2), "++i");
  EXPECT_EQ(texts_.condition(statement(4)), "n > 0 && ok");
}

TEST_F(StatementTextTest, AFileThatChangedGivesTheTokens) {
  analyse("void f(int a) {\n  call(a,\n       a);\n}\n");
  dir_.write("t.cpp", "\n");
  CStatementTexts fresh;
  EXPECT_EQ(fresh.statement(statement(0)), (Lines{"call(a,", "    a);"}));
}

TEST(CutToWidth, EndsACutLineWithDots) {
  const auto measure = [](const std::string& text) { return static_cast<int>(text.size()) * 10; };
  EXPECT_EQ(cutToWidth("short", 100, measure), "short");
  EXPECT_EQ(cutToWidth("a long line of text", 100, measure), "a long l..");
  EXPECT_EQ(cutToWidth("anything", 0, measure), "anything");
  // A character of several bytes is never split.
  EXPECT_EQ(cutToWidth("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 60, measure), "\xC3\xA9\xC3\xA9..");
}

}  // namespace
