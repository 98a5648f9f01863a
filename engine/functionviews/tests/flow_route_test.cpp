// Where the flow chart's connectors run: into the cell control goes to, round
// the shapes, joining the lines that lead to the same cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "flow_check.h"
#include "flow_fixture.h"

namespace {

using flow_test::CChartFixture;

// The route of the link from the cell to the target cell.
const SFlowRoute* routeOf(const CFlowChart& chart, const SFlowCell* source, const SFlowCell* target) {
  for (const SFlowRoute& route : chart.routes)
    if (route.source == source && route.target == target) return &route;
  return nullptr;
}

std::string faults(const CFlowChart& chart) {
  std::string out;
  for (const std::string& fault : findFlowFaults(chart)) out += fault + "\n";
  return out;
}

TEST(FlowRoute, AContinueGoesWhereItsLoopTestsAgain) {
  for (int ratio : {1, 4, 16}) {
    SCOPED_TRACE(ratio);
    // A for and a do test at their loop end: the line enters its top.
    for (const char* body : {"for (;;) { if (a) continue; b(); }", "do { if (a) continue; b(); } while (c);"}) {
      CChartFixture f(body, ratio, true);
      const SFlowCell* loop = f.chart->body.children.data();
      const SFlowCell& loopEnd = loop->loopEnd.front();
      const SFlowRoute* route = routeOf(*f.chart, f.find("if"), &loopEnd);
      ASSERT_NE(route, nullptr) << body;
      const SFlowPoint last = f.chart->points(*route).back();
      EXPECT_EQ(last.x, loopEnd.x + loopEnd.width / 2) << body;  // at the top, or joining the line there
      EXPECT_LE(last.y, loopEnd.y);
      EXPECT_EQ(faults(*f.chart), "");
    }
    // A while tests at its head: the line joins the way back to it.
    CChartFixture f("while (c) { a(); continue; }", ratio, true);
    const SFlowCell* loop = f.find("while");
    const SFlowRoute* route = routeOf(*f.chart, f.find("a"), loop);
    ASSERT_NE(route, nullptr);
    EXPECT_FALSE(route->arrow);
    EXPECT_EQ(f.chart->points(*route).back().x, loop->x - loop->loopLineOffset);
    EXPECT_EQ(route->line, FLOW_LINE_JUMP);
    EXPECT_EQ(faults(*f.chart), "");
  }
}

TEST(FlowRoute, AThrowEndsItsPathAtEndInItsOwnColour) {
  for (int ratio : {1, 4, 16})
    for (const char* body : {"a(); throw x;", "a(); throw (x);", "if (c) throw x; d();", "if (c) throw (x); d();"}) {
      SCOPED_TRACE(std::string(body) + " at " + std::to_string(ratio));
      CChartFixture f(body, ratio, true);
      const SFlowCell* source = f.chart->body.children.data();
      const SFlowRoute* route = routeOf(*f.chart, source, &f.chart->end);
      ASSERT_NE(route, nullptr);
      EXPECT_EQ(route->line, FLOW_LINE_THROW);
      EXPECT_EQ(faults(*f.chart), "");
    }
}

TEST(FlowRoute, ACaseALoopsExitAndStartShowTheJumpTheyLeadThrough) {
  // Each source's link skips a return or a throw on its way to End.
  struct Case {
    const char* body;
    const char* source;  // "Start", "end" (the first loop's end) or a statement
    int line;
    const char* label;
  } cases[] = {
      {"while (c) { switch (v) { case 1: return 1; default: a(); } } b();", "case 1", FLOW_LINE_JUMP, "R"},
      {"switch (v) { case 1: throw x; case 2: a(); } b();", "case 1", FLOW_LINE_THROW, "T"},
      {"while (c) { a(); } return 0;", "end", FLOW_LINE_JUMP, "R"},
      {"return 0;", "Start", FLOW_LINE_JUMP, "R"},
  };
  for (int ratio : {1, 4, 16})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.body) + " at " + std::to_string(ratio));
      CChartFixture f(c.body, ratio, true);
      const std::string name = c.source;
      const SFlowCell* source = name == "Start" ? &f.chart->start
                                : name == "end" ? &f.chart->body.children.front().loopEnd.front()
                                                : f.find(name);
      ASSERT_NE(source, nullptr);
      const SFlowRoute* route = routeOf(*f.chart, source, &f.chart->end);
      ASSERT_NE(route, nullptr);
      EXPECT_EQ(route->line, c.line);
      // Beside the source, right of its centre, when the ratio shows texts.
      const auto label = std::find_if(f.chart->labels.begin(), f.chart->labels.end(), [&](const SFlowLabel& l) {
        return f.chart->text(l) == c.label && l.box.left > source->x + source->width / 2 && l.box.top >= source->y - source->height &&
               l.box.top <= source->y + source->height + 1;
      });
      EXPECT_EQ(label != f.chart->labels.end(), ratio != 1);
      EXPECT_EQ(faults(*f.chart), "");
    }
}

TEST(FlowRoute, StatementsBeforeTheFirstCaseStandInAColumnOfTheirOwn) {
  for (int ratio : {1, 4, 16}) {
    SCOPED_TRACE(ratio);
    CChartFixture f("switch (v) { int t; t = 0; case 1: a(); b(); c(); break; default: d(); } e();", ratio, true, 800,
                    800);
    const CFlowChart& chart = *f.chart;
    const SFlowCell* before = f.find("int t");
    const SFlowCell* first = f.find("case 1");
    const SFlowCell* after = f.find("e");
    // Left of the cases, a row below their heads, leading into the first.
    EXPECT_LT(before->x + before->width, first->x);
    EXPECT_GT(before->y, first->y);
    const SFlowRoute* into = routeOf(chart, before, first);
    ASSERT_NE(into, nullptr);
    EXPECT_EQ(into->arrowDirection, 3);  // into its left side
    // What follows the switch, and End, lie below all of it.
    for (const SFlowShape& shape : chart.shapes) {
      if (shape.cell != after && shape.cell != &chart.end && shape.cell != &chart.start) {
        EXPECT_LT(shape.box.bottom, after->y);
      }
    }
    EXPECT_EQ(faults(chart), "");
  }
}

TEST(FlowRoute, JumpsRunBesideTheBlocksTheyPass) {
  // A break out of a for, a break of one case of a switch in a loop, the
  // yes line of an early return: each passes shapes on its way.
  struct Case {
    const char* body;
    const char* source;
    const char* target;  // "End", "end of ..." or a statement
  } cases[] = {
      {"for (i = 0; i < n; ++i) { if (i == 3) break; work(i); } after();", "if", "after"},
      {"while (more()) { switch (k) { case 1: one(); break; default: other(); } } tail();", "one", "end"},
      {"if (x < 0) return -1; next(); return x;", "if", "End"},
  };
  for (int ratio : {1, 4, 16})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.body) + " at " + std::to_string(ratio));
      CChartFixture f(c.body, ratio, true, 800, 800);
      const SFlowCell* source = f.find(c.source);
      const SFlowCell* target = std::string(c.target) == "End" ? &f.chart->end
                                : std::string(c.target) == "end"
                                    ? &f.chart->body.children.front().loopEnd.front()
                                    : f.find(c.target);
      ASSERT_NE(source, nullptr);
      const SFlowRoute* route = routeOf(*f.chart, source, target);
      ASSERT_NE(route, nullptr);
      EXPECT_EQ(faults(*f.chart), "");
    }
}

TEST(FlowRoute, LabelsKeepClearOfLinesAndOfEachOther) {
  // An if first in a loop's body puts its "Y" beside the way back and level
  // with the loop's label; a continue of a while ends where the way back
  // enters its head.
  for (const char* body : {"while (c) { if (a) x(); y(); }", "while (c) { if (a) continue; b(); }",
                           "for (;;) { while (d) { if (a) { x(); } else if (b) continue; } }",
                           "do { if (a) return 1; else y(); } while (c);"})
    for (int ratio : {1, 4, 16}) {
      CChartFixture f(body, ratio, true);
      EXPECT_EQ(faults(*f.chart), "") << body << " at " << ratio;
    }
}

TEST(FlowRoute, AValueNoCaseTakesGoesPastASwitchWithoutADefault) {
  for (const char* body : {"switch (v) { case 1: a(); break; } b();", "switch (v) { } b();"}) {
    CChartFixture f(body, 4, true);
    const SFlowRoute* past = routeOf(*f.chart, f.find("switch"), f.find("b ("));
    ASSERT_NE(past, nullptr) << body;
    EXPECT_EQ(faults(*f.chart), "") << body;
  }
  CChartFixture f("switch (v) { case 1: a(); break; default: c(); } b();", 4, true);
  EXPECT_EQ(routeOf(*f.chart, f.find("switch"), f.find("b (")), nullptr);
}

TEST(FlowRoute, LinesToTheSameCellJoinInsteadOfRunningAlongEachOther) {
  CChartFixture f("if (a) return 1; if (b) return 2; c(); return 3;", 4, true);
  const CFlowChart& chart = *f.chart;
  int heads = 0;
  for (const SFlowRoute& route : chart.routes)
    if (route.target == &chart.end) heads += route.arrow;
  // One arrow head enters End; the other lines end on the first.
  EXPECT_EQ(heads, 1);
  EXPECT_EQ(faults(chart), "");
}

}  // namespace
