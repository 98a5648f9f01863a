// Functions far longer or deeper than hand-written code: both views build,
// lay out and paint them in a small stack, and the flow chart's connectors
// join through an index rather than by looking at every earlier one.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "flow_router.h"
#include "function_source.h"
#include "functionviews/flow_chart.h"
#include "functionviews/nsd_holder.h"
#include "functionviews/statement_node.h"
#include "plotra_test/canvas.h"

namespace {

using flow_test::CFunctionSource;
using flow_test::inFunction;

std::string repeat(const std::string& text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Runs the work on a thread with a stack of 1 MiB, an eighth of the
// user-interface thread's: a walk that recursed once per statement or link
// overflows it at these sizes, also without the sanitizers.
void onSmallStack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 1 << 20);
  pthread_t thread;
  auto run = [](void* job) -> void* {
    (*static_cast<const std::function<void()>*>(job))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

struct SLargeCase {
  const char* name;
  std::string body;
  int shapes;  // the flow chart's, Start and End included
};

TEST(LargeFunction, BothViewsDrawLongChainsAndDeepNestsInASmallStack) {
  const int n = 10000;
  const std::vector<SLargeCase> cases = {
      // The if and its else ifs, each with an empty branch: every yes line
      // leads to End.
      {"an else-if chain", repeat("if (1) {} else ", n) + "{}", n + 2},
      {"an else-if chain without braces", repeat("if (x) a(); else ", n) + "b();", 2 * n + 3},
      {"returns beside the column", repeat("if (c) return;\nw();\n", n / 2), n + 2},
      {"a switch of many cases", "switch (v) {\n" + repeat("case 1: a(); break;\n", n / 2) + "}", n + 3},
      {"ifs nested past the deepest level kept", repeat("if (a) {", 3000) + repeat("}", 3000), -1},
      {"loops that continue", repeat("while (a) { if (b) continue; c(); }\n", n / 8), -1},
  };
  for (const SLargeCase& each : cases) {
    SCOPED_TRACE(each.name);
    const CFunctionSource source(inFunction(each.body));
    const CSourceUnit* function = source.function("f");
    ASSERT_NE(function, nullptr);
    onSmallStack([&] {
      plotra_test::Canvas canvas(600, 400);
      SFlowStyle flowStyle;
      CStatementTree flowTree(function->children);
      flowTree.normaliseFunctionBody(function, STATEMENT_TREE_FLOW);
      SNSDStyle nsdStyle;
      CStatementTree nsdTree(function->children);
      nsdTree.normaliseFunctionBody(function, STATEMENT_TREE_NSD);
      for (int ratio : {1, 4, 16}) {
        CFlowChart chart(canvas.dc(), flowTree.root, &flowStyle, ratio);
        chart.setDC(canvas.dc());
        chart.fitCellsToText();
        chart.layout();
        chart.paint(1, 29);
        if (each.shapes >= 0) {
          EXPECT_EQ(static_cast<int>(chart.shapes.size()), each.shapes) << "ratio " << ratio;
        }
        for (const SFlowShape& shape : chart.shapes)
          if (shape.cell != &chart.end) {
            EXPECT_LT(shape.box.bottom, chart.end.y) << "ratio " << ratio;
          }
        // Every line towards End but one joins another before it gets there.
        int arrowsIntoEnd = 0;
        for (const SFlowRoute& route : chart.routes) arrowsIntoEnd += route.target == &chart.end && route.arrow;
        EXPECT_EQ(arrowsIntoEnd, 1) << "ratio " << ratio;

        SNSDHolder holder;
        holder.create(nsdTree.root, nsdStyle, "f", ratio, 1, 29);
        holder.setDC(canvas.dc());
        holder.layout();
        holder.paint();
        EXPECT_GT(holder.contentSize().cy, 0) << "ratio " << ratio;
      }
    });
  }
}

// The index that joins a connector to those drawn before it towards the
// same cell answers as a walk along the segment, point by point, would:
// with a few lines, and with so many that new ones fall far from both ends
// of those kept in order.
TEST(FlowJoinIndex, FindsTheFirstMeetingAsAWalkAlongTheSegmentDoes) {
  std::mt19937 random(7);
  int range = 24;
  auto coordinate = [&] { return static_cast<int>(random() % static_cast<unsigned>(range)); };
  for (int round = 0; round < 400; ++round) {
    const int routes = round < 300 ? 6 : 40;
    range = round < 300 ? 24 : 96;
    CFlowJoinIndex index;
    std::vector<std::pair<SFlowPoint, SFlowPoint>> drawn;
    for (int r = 0; r < routes; ++r) {
      std::vector<SFlowPoint> route;
      SFlowPoint p{coordinate(), coordinate()};
      route.push_back(p);
      for (int s = 0; s < 3; ++s) {
        SFlowPoint q = p;
        while (q.x == p.x && q.y == p.y) (random() % 2 ? q.x : q.y) = coordinate();
        if (q.x != p.x && q.y != p.y) q.y = p.y;
        route.push_back(q);
        drawn.emplace_back(p, q);
        p = q;
      }
      index.add(route);
    }
    for (int query = 0; query < 20; ++query) {
      const SFlowPoint a{coordinate(), coordinate()};
      SFlowPoint b = a;
      while (b.x == a.x && b.y == a.y) (random() % 2 ? b.x : b.y) = coordinate();
      if (b.x != a.x && b.y != a.y) b.x = a.x;
      for (bool startExcluded : {false, true}) {
        auto on = [](const std::pair<SFlowPoint, SFlowPoint>& piece, const SFlowPoint& p) {
          return std::min(piece.first.x, piece.second.x) <= p.x && p.x <= std::max(piece.first.x, piece.second.x) &&
                 std::min(piece.first.y, piece.second.y) <= p.y && p.y <= std::max(piece.first.y, piece.second.y);
        };
        std::optional<SFlowPoint> expected;
        const int steps = std::abs(b.x - a.x) + std::abs(b.y - a.y);
        for (int t = 0; t <= steps && !expected; ++t) {
          const SFlowPoint p{a.x + (b.x > a.x ? t : b.x < a.x ? -t : 0), a.y + (b.y > a.y ? t : b.y < a.y ? -t : 0)};
          for (const auto& piece : drawn)
            if (on(piece, p) && !(startExcluded && on(piece, a))) expected = p;
        }
        const std::optional<SFlowPoint> found = index.firstMeeting(a, b, startExcluded);
        ASSERT_EQ(found.has_value(), expected.has_value()) << "round " << round << " query " << query;
        if (found) {
          EXPECT_EQ(found->x, expected->x);
          EXPECT_EQ(found->y, expected->y);
        }
      }
    }
  }
}

}  // namespace
