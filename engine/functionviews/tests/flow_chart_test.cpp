// The flow chart's cells: how the linker joins them and where the layout
// puts them (ratio 1 of the default style: shapes 41 x 21 on a 50 x 40 grid,
// margins 10, 10, 20, 10; no texts, so no font metrics play a part).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow_check.h"
#include "flow_fixture.h"

namespace {

using flow_test::CChartFixture;

// "name -> next [jump]; branch [jump]" for a cell, the parts it has.
std::string links(const CChartFixture& f, const SFlowCell& cell) {
  std::string out = f.name(&cell);
  if (cell.next != nullptr || cell.nextJump != 0) {
    out += " -> " + f.name(cell.next);
    if (cell.nextJump != 0) out += " [" + std::to_string(cell.nextJump) + "]";
  }
  if (cell.branch != nullptr || cell.branchJump != 0) {
    out += "; " + f.name(cell.branch);
    if (cell.branchJump != 0) out += " [" + std::to_string(cell.branchJump) + "]";
  }
  return out;
}

void collectLinks(const CChartFixture& f, const SFlowCell& cell, std::string& out) {
  for (const SFlowCell& child : cell.children) {
    out += links(f, child) + "\n";
    collectLinks(f, child, out);
  }
}

std::string allLinks(const CChartFixture& f) {
  std::string out = links(f, f.chart->start) + "\n";
  collectLinks(f, f.chart->body, out);
  return out;
}

TEST(FlowLinker, RoutesControlAndJumps) {
  struct Case {
    const char* body;
    std::vector<const char*> lines;  // each a line of allLinks
  } cases[] = {
      // A continue goes where its loop tests again: the head of a while,
      // the loop end (step, condition) of a for or a do.
      {"while (c) { call(); continue; }", {"call ( ) ; -> while ( c ) [2]", "while ( c ) -> call ( ) ;; End"}},
      {"for (;;) { call(); continue; }", {"call ( ) ; -> end of for ( ; ; ) [2]"}},
      {"do { if (a) continue; b(); } while (c);", {"if ( a ) -> b ( ) ;; end of do | while ( c ) [2]"}},
      {"for (;;) { while (x) { if (a) continue; } }", {"if ( a ) -> end of while ( x ); while ( x ) [2]"}},
      {"for (;;) { if (b) break; call(); } after();", {"if ( b ) -> call ( ) ;; after ( ) ; [3]"}},
      // A break leaves its innermost switch or loop.
      {"switch (v) { case 1: a(); break; } b();", {"a ( ) ; -> b ( ) ; [3]", "switch ( v ) -> b ( ) ;"}},
      {"while (c) { switch (v) { case 1: a(); break; } } b();", {"a ( ) ; -> end of while ( c ) [3]"}},
      {"if (c) { while (x) break; } y();", {"while ( x ) -> y ( ) ; [3]; y ( ) ;"}},
      {"do { if (a) break; b(); } while (c); d();", {"if ( a ) -> b ( ) ;; d ( ) ; [3]"}},
      // Returns lead to End; the Start cell skips one leading jump.
      {"call(); return;", {"Start -> call ( ) ;", "call ( ) ; -> End [1]"}},
      {"return; x();", {"Start -> End [1]"}},
      // A throw ends its path at End as a return does, with or without
      // parentheses; what follows it starts a box of its own.
      {"a(); throw x; b();", {"a ( ) ; -> End [5]", "b ( ) ; -> End"}},
      {"if (c) throw (e); d();", {"if ( c ) -> d ( ) ;; End [5]"}},
      // A link through a chain of jumps ends where the last one goes, and
      // keeps the jump written after its cell.
      {"for (;;) { if (a) break; } return;", {"if ( a ) -> end of for ( ; ; ); End [3]"}},
      {"while (c) { a(); break; } return;", {"a ( ) ; -> End [3]"}},
      // A goto leads to the first label of its name, depth first; a missing
      // label leads nowhere.
      {"if (a) { l: x(); } if (b) { l: y(); } z(); goto l;", {"z ( ) ; -> l : | x ( ) ; [4]"}},
      {"z(); goto m;", {"z ( ) ; -> none [4]"}},
      {"a(); l: b(); if (c) goto l;", {"a ( ) ; -> l : | b ( ) ;", "if ( c ) -> End; l : | b ( ) ; [4]"}},
      // Broken code: an else if after no if stands as an if, an else after
      // none gives its statements its place ...
      {"x(); else if (b) y();", {"x ( ) ; -> else if ( b )", "else if ( b ) -> End; y ( ) ;"}},
      {"x(); else y();", {"x ( ) ; -> y ( ) ;"}},
      // ... and a case outside a switch is a statement before its own.
      {"x(); case 1: y();", {"x ( ) ; -> case 1 :", "case 1 : -> y ( ) ;"}},
      // An if chain: the no branch enters the next condition or the else
      // branch directly, and every branch ends after the chain.
      {"if (a) x(); else if (b) y(); else z(); w();",
       {"if ( a ) -> else if ( b ); x ( ) ;", "else if ( b ) -> z ( ) ;; y ( ) ;", "x ( ) ; -> w ( ) ;",
        "y ( ) ; -> w ( ) ;", "z ( ) ; -> w ( ) ;"}},
      {"if (c) { } else if (d) x(); y();", {"if ( c ) -> else if ( d ); y ( ) ;"}},
      // An empty loop has no body link; its exit is what follows.
      {"while (c) { } a();", {"while ( c ); a ( ) ;"}},
      {"while (c) { }", {"while ( c ); End"}},
      {"switch (v) { case 1: case 2: a(); default: b(); } c();",
       {"case 1 : -> case 2 :", "case 2 : -> a ( ) ;", "a ( ) ; -> default :", "b ( ) ; -> c ( ) ;"}},
  };
  for (const Case& c : cases) {
    CChartFixture f(c.body);
    const std::string all = allLinks(f);
    for (const char* line : c.lines) EXPECT_NE(all.find(std::string(line) + "\n"), std::string::npos) << c.body << "\n" << all;
  }
}

TEST(FlowLinker, AnEndlessLoopLeavesOnlyByItsJumps) {
  // A loop without a condition, or whose condition is always true, has no
  // exit of its own; its breaks still lead to what follows it.
  struct Case {
    const char* body;
    bool endless;
    std::vector<const char*> lines;  // each a line of allLinks
  } cases[] = {
      {"for (;;) { a(); } b();", true, {"for ( ; ; ) -> a ( ) ;", "b ( ) ; -> End"}},
      {"for (int i = 0; ; ++i) a();", true, {}},
      {"for (; true;) a();", true, {}},
      {"while (true) a();", true, {}},
      {"while (1) a();", true, {}},
      {"while ((1)) a();", true, {}},
      {"while (0x10) a();", true, {}},
      {"while (1u) a();", true, {}},
      {"do { a(); } while (1);", true, {}},
      {"for (; c;) a();", false, {}},
      {"for (int x : v) a();", false, {}},
      {"while (c) a();", false, {}},
      {"while (0) a();", false, {}},
      {"while (0x0) a();", false, {}},
      {"while (1 && c) a();", false, {}},
      {"while ((1) && (c)) a();", false, {}},
      {"do { a(); } while (0);", false, {}},
      {"for (;;) { if (x) break; a(); } b();", true, {"if ( x ) -> a ( ) ;; b ( ) ; [3]"}},
      {"while (c) { for (;;) { break; } d(); }", true, {"for ( ; ; ) -> d ( ) ; [3]"}},
      // A break of a switch in the loop leaves the switch only.
      {"for (;;) { switch (v) { case 1: break; } } b();", true, {"case 1 : -> end of for ( ; ; ) [3]"}},
      {"while (1) { if (x) return; } b();", true, {"if ( x ) -> end of while ( 1 ); End [1]"}},
  };
  for (const Case& c : cases) {
    for (int ratio : {1, 16}) {
      CChartFixture f(c.body, ratio, true);
      const std::string all = allLinks(f);
      SCOPED_TRACE(std::string(c.body) + "\n" + all);
      const char* loopWords[] = {"for", "while", "do"};
      const SFlowCell* loop = nullptr;
      for (const char* word : loopWords)
        if (loop == nullptr) loop = f.find(word);
      ASSERT_NE(loop, nullptr);
      ASSERT_EQ(loop->loopEnd.size(), 1u);
      EXPECT_EQ(loop->branch == nullptr, c.endless);
      for (const char* line : c.lines) EXPECT_NE(all.find(std::string(line) + "\n"), std::string::npos) << line;
      // No line leaves an endless loop's end but the way back; what follows
      // is drawn all the same, and the drawing holds together.
      size_t exits = 0;
      for (const SFlowRoute& route : f.chart->routes)
        exits += route.source == &loop->loopEnd.front() && route.target != loop;
      EXPECT_EQ(exits, c.endless ? 0u : 1u);
      EXPECT_EQ(findFlowFaults(*f.chart), std::vector<std::string>());
    }
  }
}

TEST(FlowLinker, MarksEveryLinkIntoAReturn) {
  CChartFixture f("if (a) { x(); return; } y(); return;");
  ASSERT_EQ(f.chart->returnMarkers.size(), 2u);
  EXPECT_EQ(f.name(f.chart->returnMarkers.front().source), "x ( ) ;");
  EXPECT_EQ(f.name(f.chart->returnMarkers.back().source), "y ( ) ;");
  EXPECT_EQ(f.chart->returnMarkers.front().returnCell->kind, UNIT_RETURN);
}

// "kind@x,y" of every drawn cell, depth first (loop ends after their loop's
// body), then the terminals and the content size.
void collectPlaces(const SFlowCell& cell, std::string& out) {
  for (const SFlowCell& child : cell.children) {
    const bool drawn = child.kind != UNIT_ELSE && !(child.kind >= UNIT_BREAK && child.kind <= UNIT_GOTO);
    if (drawn) out += std::to_string(child.kind) + "@" + std::to_string(child.x) + "," + std::to_string(child.y) + " ";
    collectPlaces(child, out);
    for (const SFlowCell& end : child.loopEnd)
      out += "56@" + std::to_string(end.x) + "," + std::to_string(end.y) + " ";
  }
}

std::string places(const CFlowChart& chart) {
  std::string out;
  collectPlaces(chart.body, out);
  out += "S@" + std::to_string(chart.start.x) + "," + std::to_string(chart.start.y) + " E@" +
         std::to_string(chart.end.x) + "," + std::to_string(chart.end.y) + " " + std::to_string(chart.contentWidth) +
         "x" + std::to_string(chart.contentHeight);
  return out;
}

// A cell keeps one unit in place and more in a block of their own; copies
// and moves keep them all, in order, and a moved-from list is empty.
TEST(FlowCell, KeepsItsUnitsThroughCopiesAndMoves) {
  const CSourceUnit a(nullptr), b(nullptr), c(nullptr);
  for (const std::vector<const CSourceUnit*>& units : std::vector<std::vector<const CSourceUnit*>>{
           {}, {&a}, {&a, &b, &c}}) {
    SCOPED_TRACE(units.size());
    auto expectUnits = [&units](const CFlowCellUnits& list) {
      EXPECT_EQ(std::vector<const CSourceUnit*>(list.begin(), list.end()), units);
      EXPECT_EQ(list.size(), units.size());
      if (!units.empty()) {
        EXPECT_EQ(list.front(), units.front());
      }
    };
    CFlowCellUnits list;
    list = units;
    expectUnits(list);
    CFlowCellUnits copy(list);
    expectUnits(copy);
    CFlowCellUnits moved(std::move(copy));
    expectUnits(moved);
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move)
    CFlowCellUnits assigned;
    assigned = std::vector<const CSourceUnit*>{&c, &c};
    assigned = list;
    expectUnits(assigned);
    assigned = std::move(moved);
    expectUnits(assigned);
    expectUnits(list);
  }
}

TEST(FlowLayout, PlacesShapesOnTheColumnsCentreLine) {
  struct Case {
    const char* body;
    const char* places;
  } cases[] = {
      // The terminals alone; the content still holds them.
      {"", "S@10,10 E@10,50 71x100"},
      {"return;", "S@10,10 E@10,50 71x100"},
      {"a;", "49@10,50 S@10,10 E@10,90 71x121"},
      {"a; b;", "49@10,50 S@10,10 E@10,90 71x121"},
      {"if (c) a; b;", "33@40,50 49@10,90 49@40,130 S@40,10 E@40,170 100x201"},
      {"while (c) a;", "37@19,50 49@19,90 56@19,130 S@19,10 E@19,170 80x201"},
      {"switch (x) { case 1: default: }", "43@35,50 45@10,90 46@60,90 S@35,10 E@35,130 121x161"},
      // A case whose statements leave it keeps a strip for their line at
      // its right: the next case stands further right.
      {"switch (x) { case 1: a; break; default: b; }",
       "43@39,50 45@10,90 49@10,130 46@68,90 49@68,130 S@39,10 E@39,170 129x201"},
      // Without a default, the line past the switch runs in the body's strip.
      {"switch (x) { case 1: case 2: }", "43@35,50 45@10,90 45@60,90 S@35,10 E@35,130 129x161"},
      // An if chain climbs down to the right.
      {"if (a) x; else if (b) y; else z; w;",
       "33@40,50 49@10,90 34@99,90 49@69,130 49@128,130 49@40,170 S@40,10 E@40,210 189x241"},
      // An if with an empty then branch and no else is its shape alone.
      {"if (a) { } b;", "33@10,50 49@10,90 S@10,10 E@10,130 71x161"},
  };
  for (const Case& c : cases) {
    CChartFixture f(c.body);
    EXPECT_EQ(places(*f.chart), c.places) << c.body;
  }
}

TEST(FlowLayout, SizesBlocksAndPlacesMarkersAndReturns) {
  {
    CChartFixture f("if (c) a; b;");
    const SFlowCell* condition = f.find("if");
    EXPECT_EQ(condition->blockWidth, 70);
    EXPECT_EQ(condition->blockHeight, 61);
  }
  {
    CChartFixture f("while (c) a;");
    const SFlowCell* loop = f.find("while");
    EXPECT_EQ(loop->loopLineOffset, 4);
    EXPECT_EQ(loop->blockWidth, 50);
    EXPECT_EQ(loop->blockHeight, 101);
  }
  {
    CChartFixture f("switch (x) { case 1: a; case 2: b; }");
    EXPECT_EQ(f.find("switch")->blockWidth, 99);  // two cases, dX, the strip of the fall into case 2
    EXPECT_EQ(f.find("switch")->blockHeight, 101);
  }
  {
    // The marker sits just right of the top of the statement before the
    // return; the return cell carries the End terminal's box.
    CChartFixture f("a; return;");
    ASSERT_EQ(f.chart->returnMarkers.size(), 1u);
    const SReturnMarker& marker = f.chart->returnMarkers.front();
    EXPECT_EQ(std::vector<int>({marker.x, marker.y, marker.width, marker.height}), std::vector<int>({51, 50, 10, 10}));
    const SFlowCell* ret = marker.returnCell;
    EXPECT_EQ(std::vector<int>({ret->x, ret->y, ret->width, ret->height}), std::vector<int>({10, 90, 41, 21}));
  }
}

TEST(FlowLayout, UsesTheBlockOfItsRatio) {
  // Any ratio but 1 and 4 is drawn with the 16 block: 180 x 80 on 220 x 160.
  CChartFixture f("a;", 2);
  EXPECT_EQ(f.chart->ratioStyle, &f.style.Ratio16x);
  const SFlowCell* statement = f.find("a");
  EXPECT_EQ(std::vector<int>({statement->x, statement->y, statement->width, statement->height}),
            std::vector<int>({10, 10 + 80 + 80, 180, 80}));
}

TEST(FlowLayout, FitsCellsToTheirTextsWhenAsked) {
  const std::string longCall = "a_rather_long_function_name(first_argument, second_argument);";
  CChartFixture plain(longCall + " while (c) x();", 16, false);
  CChartFixture fitted(longCall + " while (c) x();", 16, true);
  const SFlowCell* statement = fitted.find("a_rather");
  EXPECT_EQ(plain.find("a_rather")->width, 180);
  EXPECT_GT(statement->width, 180);
  EXPECT_EQ(statement->width, statement->textWidth + 2);
  // The column re-centres on the widest shape: the loop under it is centred
  // on the statement's centre line.
  const SFlowCell* loop = fitted.find("while");
  EXPECT_EQ(loop->x + loop->width / 2, statement->x + statement->width / 2);
  // A loop's end grows with its loop.
  EXPECT_EQ(loop->loopEnd.front().width, loop->width);
}

TEST(FlowLayout, SurvivesStyleNumbersOfAnyKind) {
  for (int size : {0, -5, 1 << 30}) {
    CChartFixture f("if (a) { while (b) c; } else d; switch (e) { case 1: f; }");
    SFlowStyle& style = f.style;
    style.Ratio1x.XSize = style.Ratio1x.YSize = style.Ratio1x.XSpace = style.Ratio1x.YSpace = size;
    style.Ratio1x.ArrowSize = size;
    CFlowChart chart(f.canvas.dc(), f.tree->root, &style, 1);
    chart.layout();
    chart.paint(1, 29);
    EXPECT_GT(chart.contentWidth, 0) << size;
  }
}

}  // namespace
