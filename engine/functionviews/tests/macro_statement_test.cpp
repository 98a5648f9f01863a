// Statements written as macro calls: one shape each, reading the call as
// written, whose kind and links say what the expansion does to the
// function's control flow, in the flow chart and in the NSD alike.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "analysis/function_body.h"
#include "flow_check.h"
#include "functionviews/drawn_shapes.h"
#include "functionviews/flow_chart.h"
#include "functionviews/nsd_holder.h"
#include "functionviews/statement_node.h"
#include "plotra_test/canvas.h"
#include "plotra_test/temp_dir.h"
#include "view_check.h"

namespace {

using Lines = std::vector<std::string>;

// One definition per line, each ended by a newline, because the row test splits the same string to
// number the source lines. BREAK_IF and SKIP_IF are bare ifs on purpose: inside a do-while(0)
// their break or continue would bind to the wrapper and not to the caller's loop, which is the
// case LOCAL_BREAK covers.
const char* const kMacros =
    "#define ASSERT(x) if (!(x)) abort()\n"
    "#define LOG(level, msg) do { if (enabled(level)) { Log::channel->Send(level, msg); } } while (0)\n"
    "#define THROW_IF(c, e) do { if (c) throw e; } while (0)\n"
    "#define THROW_ERROR(e) throw e\n"
    "#define RETURN_IF_ERROR(s) do { int _s = (s); if (_s != 0) return _s; } while (0)\n"
    "#define RETURN_EITHER(c) do { if (c) return 1; else return 2; } while (0)\n"
    "#define BREAK_IF(c) if (c) break\n"
    "#define SKIP_IF(c) if (c) continue\n"
    "#define LOCAL_BREAK(c) do { if (c) break; } while (0)\n"
    "#define GOTO_FAIL goto fail\n"
    "#define FALLTHROUGH do {} while (0)\n"
    "#define FOR_EACH(x, list) for (auto x : list)\n"
    "#define IF_DEBUG if (debugging())\n"
    "#define LOCALS int a = 0, b = 0; int c = 1\n"
    "#define FLAG_SET(v, f) (((v) & (f)) != 0)\n"
    "#define NOTHING\n";

// The function f of the source (after the macros) as both views draw it:
// each shape "kind text", a flow decision followed by " yes> " and the
// shape its yes branch leads to.
class MacroStatementTest : public ::testing::Test {
 protected:
  // Writes the macros and f to a file, analyses it, and builds one statement tree per view from
  // the same body units, since the flow chart and the NSD normalise in different modes. Both are
  // laid out at ratio 16, where captions are written whole; the smaller NSD ratios cut or blank
  // them and the expected texts would not match. A later call replaces the results of the one
  // before. The other helpers read what this leaves, so it comes first in a test.
  void draw(const std::string& body, const std::string& macros = kMacros, const SCheckSettings& settings = {}) {
    path_ = dir_.write("t.cpp", macros + "int f(int n, int status) {\n" + body + "\n}\n");
    analysed_ = std::make_unique<SAnalysedFile>(path_, settings);
    // On failure this returns from draw, so front() below is reached only with at least one
    // function. Such assertions also need draw to return void.
    ASSERT_FALSE(analysed_->functions.empty());
    const CSourceUnit& function = *analysed_->functions.front();
    body_ = std::make_unique<CFunctionBody>(function);
    flowTree_ = std::make_unique<CStatementTree>(body_->units());
    flowTree_->normaliseFunctionBody(&function, STATEMENT_TREE_FLOW);
    chart_ = std::make_unique<CFlowChart>(canvas_.dc(), flowTree_->root, &flowStyle_, 16);
    chart_->setDC(canvas_.dc());
    // Cells take their size from their text, so this needs the DC set above and has to come before
    // the layout that places them.
    chart_->fitCellsToText();
    chart_->layout();
    nsdTree_ = std::make_unique<CStatementTree>(body_->units());
    nsdTree_->normaliseFunctionBody(&function, STATEMENT_TREE_NSD);
    nsd_.create(nsdTree_->root, nsdStyle_, "f", 16, 0, 0);
    nsd_.setDC(canvas_.dc());
    nsd_.layout();
  }

  // The expected lists depend on this exact form: kind, one blank, text, as in "decision n". A
  // call written over two lines is expected as one string, as in "decision THROW_IF(n > 2,
  // Error("bad"))".
  static std::string describe(const SDrawnShape& shape) { return shape.kind + " " + shape.text(); }

  // The flow chart's statement shapes (not its terminals).
  Lines flow() {
    // With the terminals dropped, a body that does nothing but leave gives an empty list, as the
    // row ReturnsEitherWay expects.
    Lines out;
    for (const SDrawnShape& shape : flowShapes(*chart_))
      if (shape.kind != "start" && shape.kind != "end") out.push_back(describe(shape));
    return out;
  }
  // Nothing is filtered here: an exit under a condition shows as a shape of its own, such as "jump
  // return", where the flow chart has only a link.
  Lines nsd() {
    Lines out;
    for (const SDrawnShape& shape : nsd_.diagram->drawnShapes()) out.push_back(describe(shape));
    return out;
  }
  // Where the yes branch of the first decision reading the text leads.
  std::string yesOf(const std::string& text) { return yesOf(chart_->body, text); }

  // The checks run from the special to the general: a missing link is "none", the chart's end cell
  // is recognised by its address, a loop end by its kind. Other cells go by their first line only,
  // so a cell of several statements is named by the first of them.
  std::string nameOf(const SFlowCell* cell) {
    if (cell == nullptr) return "none";
    if (cell == &chart_->end) return "End";
    if (cell->kind == FLOW_LOOP_END) return "loop end";
    const Lines lines = chart_->cellLines(*cell);
    return lines.empty() ? "?" : lines.front();
  }

  // Members are destroyed in reverse order, so keep this sequence: the chart goes before the tree,
  // style and canvas it was built from, and the trees go before the body and the analysed file.
  plotra_test::TempDir dir_;
  std::string path_;
  std::unique_ptr<SAnalysedFile> analysed_;
  std::unique_ptr<CFunctionBody> body_;
  plotra_test::Canvas canvas_{400, 400};
  SFlowStyle flowStyle_;
  SNSDStyle nsdStyle_;
  std::unique_ptr<CStatementTree> flowTree_;
  std::unique_ptr<CFlowChart> chart_;
  std::unique_ptr<CStatementTree> nsdTree_;
  SNSDHolder nsd_;

 private:
  // Searches depth first, testing a child before its own children, so the first match in that
  // order wins. Only if and else-if cells count; a process cell with the same text is passed over.
  // An empty result means no such decision and sends the loop on to the next sibling, unlike
  // "none", which means a decision without a branch.
  std::string yesOf(const SFlowCell& cell, const std::string& text) {
    for (const SFlowCell& child : cell.children) {
      if ((child.kind == UNIT_IF || child.kind == UNIT_ELSE_IF) && nameOf(&child) == text) return nameOf(child.branch);
      if (std::string found = yesOf(child, text); !found.empty()) return found;
    }
    return "";
  }
};

struct SMacroRow {
  // Becomes the suffix of the test's name, so it must be unique among the rows and made of letters
  // and digits.
  const char* name;
  const char* body;
  Lines flow;
  Lines nsd;
};

class MacroStatementRows : public MacroStatementTest, public ::testing::WithParamInterface<SMacroRow> {};

TEST_P(MacroStatementRows, DrawsTheCallAsWritten) {
  const SMacroRow& row = GetParam();
  draw(row.body);
  EXPECT_EQ(flow(), row.flow);
  EXPECT_EQ(nsd(), row.nsd);
  // Whatever each view writes is the source's.
  const std::vector<std::string> source = [&] {
    // Must rebuild exactly the text draw writes, since shapes carry line numbers that are looked
    // up in this list.
    std::vector<std::string> lines;
    std::string all = std::string(kMacros) + "int f(int n, int status) {\n" + row.body + "\n}\n";
    // The text ends in a newline, so find succeeds each time; without it, end + 1 would wrap to 0
    // and the loop would start over. For "a\nbc\n", at goes 0, 2, 5 and the lines are "a" and
    // "bc".
    for (size_t at = 0; at < all.size();) {
      const size_t end = all.find('\n', at);
      lines.push_back(all.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }();
  std::set<int> calls;
  // Lines count from 1. Listing them all as macro calls lets a decision or loop stand on a line
  // without its keyword; stray and unwritten texts are still reported.
  for (int line = 1; line <= static_cast<int>(source.size()); ++line) calls.insert(line);
  EXPECT_EQ(findShapeFaults(flowShapes(*chart_), source, calls), Lines{});
  EXPECT_EQ(findShapeFaults(nsd_.diagram->drawnShapes(), source, calls), Lines{});
}

// A row's two lists differ mostly in the exits. For RETURN_IF_ERROR both views have the decision,
// but only the NSD adds "jump return". Neighbouring plain statements share one process shape, so
// ASSERT and work() are expected as a single entry.
INSTANTIATE_TEST_SUITE_P(
    Macros, MacroStatementRows,
    ::testing::Values(
        // if (!(x)) abort(): no exit, one statement.
        SMacroRow{"Assert", "ASSERT(status <= 0);\nwork();", {"process ASSERT(status <= 0); work();"},
                  {"process ASSERT(status <= 0); work();"}},
        // The do-while(0) wrapper and the if inside draw nothing.
        SMacroRow{"Logging", "LOG(info, \"starting\");", {"process LOG(info, \"starting\");"},
                  {"process LOG(info, \"starting\");"}},
        SMacroRow{"ReturnsUnderACondition", "RETURN_IF_ERROR(prepare(n));\nwork();",
                  {"decision RETURN_IF_ERROR(prepare(n))", "process work();"},
                  {"decision RETURN_IF_ERROR(prepare(n))", "jump return", "process work();"}},
        SMacroRow{"ThrowsAlways", "work();\nTHROW_ERROR(Error(\"x\"));", {"process work();"},
                  {"process work(); THROW_ERROR(Error(\"x\"));"}},
        // Both branches return: the call always leaves.
        SMacroRow{"ReturnsEitherWay", "RETURN_EITHER(n > 0);", {}, {"jump RETURN_EITHER(n > 0);"}},
        SMacroRow{"ThrowsOverTwoLines", "THROW_IF(n > 2,\n         Error(\"bad\"));",
                  {"decision THROW_IF(n > 2, Error(\"bad\"))"},
                  {"decision THROW_IF(n > 2, Error(\"bad\"))", "jump throw"}},
        SMacroRow{"BreaksOutOfTheLoop", "for (;;) {\n  BREAK_IF(done());\n  work();\n}",
                  {"loop Endless loop", "decision BREAK_IF(done())", "process work();"},
                  {"loop Endless loop", "decision BREAK_IF(done())", "jump break", "process work();"}},
        // A break that the expansion's own do-while takes leaves nothing.
        SMacroRow{"BreaksItsOwnWrapper", "while (n) {\n  LOCAL_BREAK(n > 3);\n}",
                  {"loop n", "process LOCAL_BREAK(n > 3);"}, {"loop While: n", "process LOCAL_BREAK(n > 3);"}},
        SMacroRow{"Continues", "while (n) {\n  SKIP_IF(n == 2);\n  --n;\n}",
                  {"loop n", "decision SKIP_IF(n == 2)", "process --n;"},
                  {"loop While: n", "decision SKIP_IF(n == 2)", "jump continue", "process --n;"}},
        SMacroRow{"GoesToALabel", "GOTO_FAIL;\nfail:\n  return 1;", {"label fail:"},
                  {"jump GOTO_FAIL;", "label fail: return 1;"}},
        SMacroRow{"FallsThrough", "switch (n) {\ncase 1:\n  step();\n  FALLTHROUGH;\ncase 2:\n  break;\n}",
                  {"switch n", "case 1", "process step(); FALLTHROUGH;", "case 2"},
                  {"switch n", "case 1", "process step(); FALLTHROUGH;", "case 2", "jump break;"}},
        // The do of a do-while(0) is a case's or a brace-less if's
        // statement; its while stands a level up.
        SMacroRow{"AfterACaseLabel", "switch (n) {\ncase 2:\n  THROW_IF(n > 2,\n           Error(\"bad\"));\n  break;\n}",
                  {"switch n", "case 2", "decision THROW_IF(n > 2, Error(\"bad\"))"},
                  {"switch n", "case 2", "decision THROW_IF(n > 2, Error(\"bad\"))", "jump throw", "jump break;"}},
        SMacroRow{"InABracelessIf", "if (n)\n  LOG(info, \"n\");\nelse\n  work();",
                  {"decision n", "process LOG(info, \"n\");", "process work();"},
                  {"decision n", "process LOG(info, \"n\");", "process work();"}},
        SMacroRow{"WritesALoopHead", "FOR_EACH(item, items) {\n  use(item);\n}",
                  {"loop FOR_EACH(item, items)", "process use(item);"},
                  {"loop For: FOR_EACH(item, items)", "process use(item);"}},
        SMacroRow{"WritesAHeadUnderABracelessIf", "if (n)\n  FOR_EACH(item, items) {\n    use(item);\n  }",
                  {"decision n", "loop FOR_EACH(item, items)", "process use(item);"},
                  {"decision n", "loop For: FOR_EACH(item, items)", "process use(item);"}},
        SMacroRow{"WritesAnIfHead", "IF_DEBUG {\n  trace();\n} else {\n  quiet();\n}",
                  {"decision IF_DEBUG", "process trace();", "process quiet();"},
                  {"decision IF_DEBUG", "process trace();", "process quiet();"}},
        SMacroRow{"DeclaresMany", "LOCALS;\nuse(a);", {"process LOCALS; use(a);"}, {"process LOCALS; use(a);"}},
        SMacroRow{"AConditionHoldsAMacro", "if (FLAG_SET(n, 4))\n  work();",
                  {"decision FLAG_SET(n, 4)", "process work();"}, {"decision FLAG_SET(n, 4)", "process work();"}},
        SMacroRow{"ExpandsToNothing", "NOTHING;\nwork();", {"process NOTHING; work();"},
                  {"process NOTHING; work();"}}),
    [](const ::testing::TestParamInfo<SMacroRow>& info) { return std::string(info.param.name); });

TEST_F(MacroStatementTest, ExitsLeadWhereTheJumpGoes) {
  // Shape lists do not show links, so this test follows them. The three calls share one loop, and
  // after() gives the break a target distinct from the loop end and from the function's end.
  draw("for (;;) {\n  BREAK_IF(done());\n  SKIP_IF(busy());\n  RETURN_IF_ERROR(step());\n}\nafter();");
  EXPECT_EQ(yesOf("BREAK_IF(done())"), "after();");
  EXPECT_EQ(yesOf("SKIP_IF(busy())"), "loop end");
  EXPECT_EQ(yesOf("RETURN_IF_ERROR(step())"), "End");
}

// Markers a compiler gives a meaning of its own take that compiler's branch
// where the settings name it, and read as written either way.
TEST_F(MacroStatementTest, CompilerMarkersReadAsWrittenOnEveryBranch) {
  // Passed in place of kMacros, so only FALLTHROUGH and LIKELY are defined here.
  const std::string markers =
      "#if defined(_MSC_VER)\n#define FALLTHROUGH __fallthrough\n#define LIKELY(x) (x)\n"
      "#elif defined(__GNUC__)\n#define FALLTHROUGH __attribute__((fallthrough))\n"
      "#define LIKELY(x) __builtin_expect(!!(x), 1)\n"
      "#else\n#define FALLTHROUGH do { } while (0)\n#define LIKELY(x) (x)\n#endif\n";
  const char* body = "switch (n) {\ncase 1:\n  FALLTHROUGH;\ncase 2:\n  if (LIKELY(status))\n    n = 0;\n}";
  // One list serves all the settings: the expansions differ, for instance (x) against
  // __builtin_expect(!!(x), 1), but the shapes must not.
  const Lines expected = {"switch n", "case 1", "process FALLTHROUGH;", "case 2", "decision LIKELY(status)",
                          "process n = 0;"};
  for (const SCheckSettings& settings :
       {SCheckSettings{}, SCheckSettings{{}, {"_MSC_VER=1500"}}, SCheckSettings{{}, {"__GNUC__=12"}}}) {
    draw(body, markers, settings);
    // Prints the defines, so that a failure tells which round it came from.
    EXPECT_EQ(flow(), expected) << ::testing::PrintToString(settings.defines);
  }
}

TEST(ShapeFaults, FindsTextsTheSourceDoesNotWrite) {
  const std::vector<std::string> source = {"void f() {", "  ASSERT(status <= 0);", "  x = 1, y = 2; // set",
                                           "  g([] { return 1; });", "  h(a,", "#ifdef B", "    b", "#endif",
                                           "  );", "}"};
  auto shape = [](const char* kind, Lines lines, int line) {
    SDrawnShape s;
    s.kind = kind;
    s.lines = std::move(lines);
    // Shapes cover one line by default; the call to h widens its lastLine to 9 by hand.
    s.firstLine = s.lastLine = line;
    return s;
  };
  const std::set<int> calls = {2};
  // As written, blanks and comments aside, a folded body in its place.
  EXPECT_EQ(findShapeFaults({shape("process", {"ASSERT(status <= 0);"}, 2), shape("process", {"x = 1, y = 2;"}, 3),
                             shape("process", {"g([] { ... });"}, 4), shape("decision", {"ASSERT(status <= 0"}, 2),
                             // A call's last line alone, and a line the preprocessor keeps out.
                             [&] {
                               SDrawnShape call = shape("process", {"h(a,", "    b", "  );"}, 5);
                               call.lastLine = 9;
                               return call;
                             }()},
                            source, calls),
            Lines{});
  const Lines faults = findShapeFaults({shape("process", {");"}, 2), shape("process", {", y = 2;"}, 3),
                                        shape("decision", {"status < 0"}, 2), shape("decision", {"x = 1"}, 3),
                                        shape("loop", {"x"}, 3)},
                                       source, calls);
  // Stops the test before the indexes below could run past the end. They also rely on one fault
  // per shape, in the order the shapes were given.
  ASSERT_EQ(faults.size(), 5u) << ::testing::PrintToString(faults);
  EXPECT_NE(faults[0].find("stray"), std::string::npos);
  EXPECT_NE(faults[1].find("stray"), std::string::npos);
  EXPECT_NE(faults[2].find("do not write"), std::string::npos);
  EXPECT_NE(faults[3].find("neither its keyword nor a macro call"), std::string::npos);
  EXPECT_NE(faults[4].find("neither its keyword nor a macro call"), std::string::npos);
}

}  // namespace
