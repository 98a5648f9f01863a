// The flow chart's geometric self-check: it finds each kind of fault in
// what a chart draws, and runs over every function of a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "flow_check.h"
#include "flow_fixture.h"

namespace {

using flow_test::CChartFixture;

bool mentions(const std::vector<std::string>& faults, const std::string& text) {
  for (const std::string& fault : faults)
    if (fault.find(text) != std::string::npos) return true;
  return false;
}

std::string joined(const std::vector<std::string>& faults) {
  std::string out;
  for (const std::string& fault : faults) out += fault + "\n";
  return out;
}

TEST(FlowCheck, FindsEachKindOfFault) {
  // Start, one statements cell, End, straight down the middle.
  struct Case {
    const char* what;
    void (*spoil)(CFlowChart&);
  } cases[] = {
      {"crosses the shape of \"a ( ) ;\"",
       [](CFlowChart& c) {
         SFlowRoute& r = c.routes.front();  // Start to a: on to End through a
         r.target = &c.end;
         c.points(r).back().y = c.end.y;
       }},
      {"runs along",
       [](CFlowChart& c) {
         SFlowRoute other = c.routes.back();  // a to End, once more from elsewhere to elsewhere
         other.source = &c.start;
         other.target = &c.start;
         other.arrow = false;
         const std::vector<SFlowPoint> points(c.points(other).begin(), c.points(other).end());
         c.addRoute(other, points);
       }},
      {"runs through the arrow head",
       [](CFlowChart& c) {
         const SFlowPoint tip = c.routes.back().arrowTip;
         SFlowRoute across;
         across.source = &c.start;
         across.target = &c.start;
         c.addRoute(across, std::vector<SFlowPoint>{{tip.x - 30, tip.y - 1}, {tip.x + 30, tip.y - 1}});
       }},
      {"the label \"Q\" lies on the shape",
       [](CFlowChart& c) { c.addLabel("Q", {c.end.x + 2, c.end.y + 2, c.end.x + 9, c.end.y + 12}, 0); }},
      {"the label \"Q\" and the label \"P\" overlap",
       [](CFlowChart& c) {
         c.addLabel("Q", {0, 0, 8, 8}, 0);
         c.addLabel("P", {4, 4, 12, 12}, 0);
       }},
      {"is crossed by the line",
       [](CFlowChart& c) {
         const SFlowPoint p = c.points(c.routes.front()).front();
         c.addLabel("Q", {p.x - 3, p.y + 2, p.x + 3, p.y + 6}, 0);
       }},
      {"the shapes of Start and End overlap", [](CFlowChart& c) { c.shapes[1].box = c.shapes[0].box; }},
      {"has a slanted segment", [](CFlowChart& c) { c.points(c.routes.front()).front().x += 5; }},
  };
  for (const Case& c : cases) {
    CChartFixture f("a(); b();", 4, true);
    ASSERT_EQ(findFlowFaults(*f.chart), std::vector<std::string>()) << "before: " << c.what;
    c.spoil(*f.chart);
    const std::vector<std::string> faults = findFlowFaults(*f.chart);
    EXPECT_TRUE(mentions(faults, c.what)) << c.what << "\n" << joined(faults);
  }
}

TEST(FlowCheck, TrickyFunctionsDrawWithoutAFault) {
  // Nested loops with break and continue, a switch in a loop, early
  // returns, gotos and labels, try and catch with throws, else-if chains,
  // empty branches (also falling into the next case), a do with a continue,
  // statements before the first case, jumps out of deep nesting.
  std::vector<std::string> lines;
  int functions = 0;
  const int faults = checkFlowFile(FLOW_TEST_DATA_DIR "/tricky_flow.cpp",
                                   [&lines](const std::string& line) { lines.push_back(line); }, &functions);
  EXPECT_EQ(functions, 11);
  EXPECT_EQ(faults, 0) << joined(lines);
}

TEST(FlowCheck, LaysOutEveryFunctionOfAFileAtEveryRatioAndSetting) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "plotra_flow_check_two.cpp";
  {
    std::ofstream out(file);
    out << "int f(int a) {\n  if (a) return 1;\n  return 2;\n}\n\nstruct S {\n  void g() { h(); }\n};\n";
  }
  std::vector<std::string> lines;
  int functions = 0;
  const int faults = checkFlowFile(file.string(), [&lines](const std::string& line) { lines.push_back(line); },
                                   &functions);
  EXPECT_EQ(functions, 2);
  EXPECT_EQ(faults, static_cast<int>(lines.size()));
  // Each fault names the file, the function's line and name, the ratio and
  // the setting.
  for (const std::string& line : lines) EXPECT_EQ(line.rfind(file.string() + ":", 0), 0u) << line;
  std::filesystem::remove(file);

  lines.clear();
  EXPECT_EQ(checkFlowFile(file.string(), [&lines](const std::string& line) { lines.push_back(line); }), 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines.front().find("not a file"), std::string::npos);
}

}  // namespace
