// The routing stages of the relation graph, each run alone on nodes placed
// by hand: which links bundle, where lanes and ports go, which stretch of a
// gap runs above which, how the rows stack and what points a line takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "macroviews/relation_routing.h"

using namespace relation_routing;

namespace {

// Nodes placed by hand in rows, with the links between them.
class CRows {
 public:
  CRows() { nodes.reserve(16); }

  // A node in the row (the next new one when row is the count of rows).
  int add(size_t row, int x, int width = 60, int height = 40) {
    SRelationNode& node = nodes.emplace_back();
    node.index = static_cast<int>(nodes.size()) - 1;
    node.model.x = x;
    node.model.width = width;
    node.model.height = height;
    if (row == rows.size()) rows.emplace_back();
    rows[row].push_back(&node);
    return node.index;
  }
  // A node in no row.
  int unplaced() {
    SRelationNode& node = nodes.emplace_back();
    node.index = static_cast<int>(nodes.size()) - 1;
    return node.index;
  }
  void derive(int base, int derived, int type = 1, bool isVirtual = false) {
    nodes[static_cast<size_t>(derived)].inheritance.push_back({&nodes[static_cast<size_t>(base)], type, isVirtual});
  }
  void use(int used, int user, int secondSet = 0) {
    nodes[static_cast<size_t>(used)].references.push_back({&nodes[static_cast<size_t>(user)], secondSet});
  }
  SPlan plan(bool inheritance = true, bool reference = true) const {
    return collectLinks(nodes, rows, inheritance, reference);
  }
  std::vector<int> gaps() const { return std::vector<int>(rows.size() + 1, kGapY); }

  std::vector<SRelationNode> nodes;
  SRows rows;
};

TEST(RelationRouting, LinksOfOneNodeInOneStyleShareABundleAndOnlyShownPlacedLinksCount) {
  CRows g;
  const int base = g.add(0, 20);
  const int a = g.add(1, 20), b = g.add(1, 110), c = g.add(2, 20);
  const int lost = g.unplaced();
  g.derive(base, a);
  g.derive(base, b);
  g.derive(base, c);
  g.derive(base, c, 1, true);  // virtual: dotted, a bundle of its own
  g.derive(base, a, 2);        // protected: another bundle
  g.derive(base, lost);
  g.use(base, c);

  SPlan plan = g.plan();
  ASSERT_EQ(plan.edges.size(), 6u);
  ASSERT_EQ(plan.bundles.size(), 4u);
  // In node order: a's two, b's, c's two, then the reference.
  EXPECT_EQ(plan.bundles[0].edges, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(plan.rowRight, (std::vector<int>{80, 170, 80}));
  EXPECT_TRUE(plan.edges[2].direct);
  EXPECT_FALSE(plan.edges[3].direct);  // two rows down
  EXPECT_TRUE(plan.edges[5].diamond);
  EXPECT_EQ(plan.rowOfNode(&g.nodes[static_cast<size_t>(lost)]), -1);

  EXPECT_EQ(g.plan(false, true).edges.size(), 1u);
  EXPECT_EQ(g.plan(true, false).edges.size(), 5u);
}

TEST(RelationRouting, LanesStandRightOfTheRowsTheyPassTheShortestNearest) {
  CRows g;
  const int top = g.add(0, 20);
  const int wide = g.add(1, 20, 300);
  const int two = g.add(2, 20);
  const int three = g.add(3, 20);
  g.derive(top, two);
  g.derive(top, three);
  g.derive(wide, top);  // up: from row 1 to row 0
  g.use(top, three);    // a bundle of its own, to the same row

  SPlan plan = g.plan();
  placeLanes(plan, g.rows.size() + 1);
  ASSERT_EQ(plan.lanes.size(), 4u);
  // In node order: wide to top, top to two and three, the reference.
  const SLane& upward = plan.lanes[static_cast<size_t>(plan.edges[0].lane)];
  const SLane& toTwo = plan.lanes[static_cast<size_t>(plan.edges[1].lane)];
  const SLane& toThree = plan.lanes[static_cast<size_t>(plan.edges[2].lane)];
  const SLane& reference = plan.lanes[static_cast<size_t>(plan.edges[3].lane)];
  // The shortest, to row 2, passes row 1 (right end 320) nearest to it.
  EXPECT_EQ(toTwo.low, 1);
  EXPECT_EQ(toTwo.high, 2);
  EXPECT_EQ(toTwo.x, 320 + kLaneGap);
  // Up from row 1's gap below (2) to row 0's gap above (0): it meets that
  // lane over gaps 1 and 2 and stands right of it.
  EXPECT_EQ(upward.low, 0);
  EXPECT_EQ(upward.high, 2);
  EXPECT_EQ(upward.x, toTwo.x + kLanePitch);
  // To row 3, and the reference's lane to the same row, each right of all
  // before them.
  EXPECT_EQ(toThree.x, upward.x + kLanePitch);
  EXPECT_EQ(reference.x, toThree.x + kLanePitch);
  EXPECT_EQ(plan.laneRight, reference.x);
}

TEST(RelationRouting, PortsFollowWhereLinesGoAndALoneLineFromAboveStaysStraight) {
  CRows g;
  const int base = g.add(0, 100, 200);
  const int left = g.add(1, 20), right = g.add(1, 400);
  const int under = g.add(2, 150, 100);
  g.use(base, right);   // reference bundle, goes right
  g.derive(base, left);  // inheritance bundle, goes left
  g.derive(right, under);

  SPlan plan = g.plan();
  placeLanes(plan, g.rows.size() + 1);
  placePorts(plan);
  const std::vector<int> two = spreadPorts(2, 100, 200);
  EXPECT_EQ(two, (std::vector<int>{193, 207}));
  // The bundle to the left leaves left of the one to the right.
  // In node order: base to left, right to under, then the reference.
  EXPECT_EQ(plan.bundles[static_cast<size_t>(plan.edges[0].bundle)].port, two[0]);
  EXPECT_EQ(plan.bundles[static_cast<size_t>(plan.edges[2].bundle)].port, two[1]);
  // right's bundle leaves its centre (430); under spans 150..250, so the
  // line comes in at its centre rather than straight.
  EXPECT_EQ(plan.bundles[static_cast<size_t>(plan.edges[1].bundle)].port, 430);
  EXPECT_EQ(plan.edges[1].port, 200);

  // A line from straight above, inside the end's corners, stays straight.
  CRows h;
  const int from = h.add(0, 100, 100);
  const int to = h.add(1, 60, 200);
  h.derive(from, to);
  SPlan straight = h.plan();
  placeLanes(straight, 3);
  placePorts(straight);
  EXPECT_EQ(straight.edges[0].port, 150);
}

TEST(RelationRouting, SpreadPortsKeepsClearOfCornersAndNarrowsToFit) {
  struct SCase {
    int count, x, width;
    std::vector<int> ports;
  } cases[] = {
      {1, 0, 61, {30}},
      {3, 0, 100, {36, 50, 64}},       // the full pitch
      {3, 0, 30, {10, 15, 20}},        // inside the corners, kApart apart
      {4, 0, 18, {3, 7, 11, 15}},      // too narrow for the corners: all but 2 each end
  };
  for (const SCase& c : cases) EXPECT_EQ(spreadPorts(c.count, c.x, c.width), c.ports) << c.count << " " << c.width;
}

// A line's points as pairs, to compare.
std::vector<std::pair<int, int>> points(const SRelationRoute& route) {
  std::vector<std::pair<int, int>> list;
  for (const POINT& p : route.points) list.emplace_back(p.x, p.y);
  return list;
}

SPiece piece(std::vector<std::pair<int, int>> verticals) {
  SPiece p;
  p.low = p.high = verticals.front().first;
  for (const auto& [x, direction] : verticals) {
    p.low = std::min(p.low, x);
    p.high = std::max(p.high, x);
  }
  p.verticals = std::move(verticals);
  return p;
}

TEST(RelationRouting, AStretchLeavingUpBesideOneLeavingDownRunsAboveIt) {
  // The second stretch leaves up at 298, beside the first's drop at 300: it
  // runs above, though the first starts further left.
  std::vector<SPiece> pieces{piece({{100, -1}, {300, 1}}), piece({{298, -1}, {400, 1}})};
  EXPECT_EQ(assignTracks(pieces), 2);
  EXPECT_EQ(pieces[1].track, 0);
  EXPECT_EQ(pieces[0].track, 1);

  // Apart by more than the track gap they share a track; closer they do not;
  // a straight drop takes none.
  std::vector<SPiece> row{piece({{100, -1}, {200, 1}}), piece({{211, -1}, {300, 1}}), piece({{305, -1}, {350, 1}}),
                          piece({{500, -1}, {500, 1}})};
  EXPECT_EQ(assignTracks(row), 2);
  EXPECT_EQ(row[0].track, 0);
  EXPECT_EQ(row[1].track, 0);
  EXPECT_EQ(row[2].track, 1);
  EXPECT_EQ(row[3].track, -1);

  // Two stretches that would each run above the other: both get a track.
  std::vector<SPiece> crossed{piece({{100, -1}, {300, 1}}), piece({{102, 1}, {298, -1}})};
  EXPECT_EQ(assignTracks(crossed), 2);
  EXPECT_NE(crossed[0].track, crossed[1].track);
}

TEST(RelationRouting, GapsGrowToHoldTheirTracksAndRowsStackBelowThem) {
  CRows g;
  const int base = g.add(0, 20, 200);
  int first = -1;
  for (int i = 0; i < 6; ++i) {
    const int derived = g.add(1, 20 + 70 * i);
    if (first < 0) first = derived;
    g.derive(base, derived, 1 + i % 3, i >= 3);  // six bundles of one line each
  }
  SPlan plan = g.plan();
  placeLanes(plan, 3);
  placePorts(plan);
  std::vector<int> gaps = g.gaps();
  trackGaps(plan, gaps);
  int tracks = 0;
  for (const SPiece& p : plan.pieces[1]) tracks = std::max(tracks, p.track + 1);
  EXPECT_GE(tracks, 2);
  EXPECT_EQ(gaps[1], std::max(kGapY, kTrackTop + (tracks - 1) * kTrackPitch + kTrackBottom));
  EXPECT_EQ(gaps[0], kGapY);

  const SRowStack stack = stackRows({40, 25}, {10, 30, 20}, 5);
  EXPECT_EQ(stack.gapTop, (std::vector<int>{5, 55, 110}));
  EXPECT_EQ(stack.rowTop, (std::vector<int>{15, 85}));
  EXPECT_EQ(stack.height, 130);
  EXPECT_EQ(stackRows({}, {20}, 0).height, 20);
}

TEST(RelationRouting, LinesRunDownAcrossAndDownOrByTheirLane) {
  CRows g;
  const int base = g.add(0, 20, 100);
  const int next = g.add(1, 200, 100);
  g.add(2, 20);
  const int far = g.add(3, 20);
  g.derive(base, next);
  g.derive(base, far);
  SPlan plan = g.plan();
  placeLanes(plan, 5);
  placePorts(plan);
  std::vector<int> gaps = g.gaps();
  trackGaps(plan, gaps);
  const SRowStack stack = stackRows({40, 40, 40, 40}, gaps, 0);
  for (size_t r = 0; r < g.rows.size(); ++r)
    for (SRelationNode* node : g.rows[r]) node->model.y = stack.rowTop[r];

  const std::vector<SRelationRoute> routes = drawLines(plan, stack.gapTop);
  ASSERT_EQ(routes.size(), 2u);
  const int port = plan.bundles[0].port;
  const int across = stack.gapTop[1] + kTrackTop + plan.pieces[1][0].track * kTrackPitch;
  const int end = stack.gapTop[3] + kTrackTop;
  EXPECT_EQ(points(routes[0]), (std::vector<std::pair<int, int>>{{port, stack.rowTop[0] + 40},
                                                  {port, across},
                                                  {plan.edges[0].port, across},
                                                  {plan.edges[0].port, stack.rowTop[1]}}));
  const int lane = plan.laneX(plan.edges[1]);
  EXPECT_EQ(points(routes[1]), (std::vector<std::pair<int, int>>{{port, stack.rowTop[0] + 40},
                                                  {port, across},
                                                  {lane, across},
                                                  {lane, end},
                                                  {plan.edges[1].port, end},
                                                  {plan.edges[1].port, stack.rowTop[3]}}));
}

}  // namespace
