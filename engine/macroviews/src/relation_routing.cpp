// The relation graph's placement: the nodes in rows that wrap at the
// window's width, and the lines of the links routed between them. A line
// leaves the bottom of the node it starts at, runs across in the gap below
// that node's row and drops into its end when the end stands in the next
// row; any other end it reaches by a lane to the right of every row the lane
// passes, then across the gap above the end's row and down into the end. The
// links of one node in one style form a bundle: they leave at one point and
// part in the gap below it, each row of ends with a lane of its own. Every
// stretch across a gap has a track of its own, and the gaps grow to hold
// their tracks, so no line runs behind a node or along another line.
#include "macroviews/relation_routing.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <queue>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace relation_routing {

namespace {

// The largest lane x over a range of gaps, as a segment tree: a node keeps
// the largest x that meets its range (top) and the largest that covers all
// of it (all).
class CLaneSkyline {
 public:
  explicit CLaneSkyline(size_t gaps)
      : last_(static_cast<int>(std::max<size_t>(gaps, 1)) - 1), top_(4 * (static_cast<size_t>(last_) + 1), kNone),
        all_(top_.size(), kNone) {}
  int highest(int low, int high) const { return query(1, 0, last_, low, high); }
  void raise(int low, int high, int x) { update(1, 0, last_, low, high, x); }

 private:
  static constexpr int kNone = -1000000;
  int query(size_t node, int l, int r, int low, int high) const {
    if (high < l || r < low) return kNone;
    if (low <= l && r <= high) return top_[node];
    const int m = (l + r) / 2;
    return std::max({all_[node], query(2 * node, l, m, low, high), query(2 * node + 1, m + 1, r, low, high)});
  }
  void update(size_t node, int l, int r, int low, int high, int x) {
    if (high < l || r < low) return;
    top_[node] = std::max(top_[node], x);
    if (low <= l && r <= high) {
      all_[node] = std::max(all_[node], x);
      return;
    }
    const int m = (l + r) / 2;
    update(2 * node, l, m, low, high, x);
    update(2 * node + 1, m + 1, r, low, high, x);
  }

  int last_;
  std::vector<int> top_;
  std::vector<int> all_;
};

// The points of a line without repeats and without points in the middle of
// a straight stretch.
// In place: the points kept are never more than those read.
void simplify(std::vector<POINT>& points) {
  size_t kept = 0;
  for (const POINT& p : points) {
    if (kept > 0 && points[kept - 1].x == p.x && points[kept - 1].y == p.y) continue;
    if (kept >= 2) {
      const POINT& a = points[kept - 2];
      const POINT& b = points[kept - 1];
      if ((a.x == b.x && b.x == p.x) || (a.y == b.y && b.y == p.y)) --kept;
    }
    points[kept++] = p;
  }
  points.resize(kept);
}

}  // namespace

int SPlan::rowOfNode(const SRelationNode* node) const {
  const size_t i = static_cast<size_t>(node->index);
  return i < rowOf.size() && &(*nodes)[i] == node ? rowOf[i] : -1;
}

SPlan collectLinks(const std::vector<SRelationNode>& nodes, const SRows& rows, bool inheritance, bool reference) {
  SPlan plan;
  plan.nodes = &nodes;
  plan.rowOf.assign(nodes.size(), -1);
  plan.rowRight.assign(rows.size(), kMargin);
  for (size_t r = 0; r < rows.size(); ++r)
    for (const SRelationNode* node : rows[r]) {
      plan.rowOf[static_cast<size_t>(node->index)] = static_cast<int>(r);
      plan.rowRight[r] = std::max(plan.rowRight[r], node->model.x + node->model.width);
    }
  // A bundle by its node and style: node index, access type, dotted, diamond.
  std::unordered_map<uint64_t, int> bundleOf;
  size_t links = 0;
  for (const SRelationNode& node : nodes) links += node.inheritance.size() + node.references.size();
  plan.edges.reserve(links);
  auto addEdge = [&](const SRelationNode* from, const SRelationNode* to, int type, bool dotted, bool diamond) {
    if (plan.rowOfNode(from) < 0 || plan.rowOfNode(to) < 0) return;
    const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(from->index)) << 32 |
                         static_cast<uint64_t>(static_cast<uint32_t>(type) & 0xFFFFFFFu) << 2 |
                         (dotted ? 2u : 0u) | (diamond ? 1u : 0u);
    auto [found, added] = bundleOf.emplace(key, static_cast<int>(plan.bundles.size()));
    if (added) {
      plan.bundles.emplace_back();
      plan.bundles.back().from = from;
      plan.bundles.back().row = plan.rowOfNode(from);
    }
    SEdge edge{from, to, type, dotted, diamond, found->second};
    edge.direct = plan.rowOfNode(to) == plan.rowOfNode(from) + 1;
    plan.bundles[static_cast<size_t>(edge.bundle)].edges.push_back(static_cast<int>(plan.edges.size()));
    plan.edges.push_back(edge);
  };
  if (inheritance)
    for (const SRelationNode& node : nodes)
      for (const SRelationLink& link : node.inheritance) addEdge(link.base, &node, link.type, link.isVirtual, false);
  if (reference)
    for (const SRelationNode& node : nodes)
      for (const SReferenceLink& link : node.references) addEdge(&node, link.user, 0, link.secondSet != 0, true);
  return plan;
}

void placeLanes(SPlan& plan, size_t gapCount) {
  // The rightmost end of the rows from r on, over runs of 2^k rows.
  const size_t rowCount = plan.rowRight.size();
  std::vector<std::vector<int>> rightmost{plan.rowRight};
  for (size_t run = 1; 2 * run <= rowCount; run *= 2) {
    const std::vector<int>& half = rightmost.back();
    std::vector<int> whole(rowCount - 2 * run + 1);
    for (size_t r = 0; r < whole.size(); ++r) whole[r] = std::max(half[r], half[r + run]);
    rightmost.push_back(std::move(whole));
  }
  auto rowsRight = [&](int low, int high) {  // rows low..high-1, high > low
    size_t k = 0;
    while ((size_t{2} << k) <= static_cast<size_t>(high - low)) ++k;
    return std::max(rightmost[k][static_cast<size_t>(low)], rightmost[k][static_cast<size_t>(high) - (size_t{1} << k)]);
  };
  std::vector<SLane>& lanes = plan.lanes;
  // The lane of each row of ends of the bundle at hand, by row (-1: none
  // yet): a much used class has a lane to each of hundreds of rows.
  std::vector<int> laneOfRow(rowCount, -1);
  for (SBundle& bundle : plan.bundles) {
    const int below = bundle.row + 1;
    for (int e : bundle.edges) {
      SEdge& edge = plan.edges[static_cast<size_t>(e)];
      if (edge.direct) continue;
      const int end = plan.rowOfNode(edge.to);
      int& found = laneOfRow[static_cast<size_t>(end)];
      const bool added = found < 0;
      if (added) found = static_cast<int>(lanes.size());
      edge.lane = found;
      if (!added) continue;
      SLane lane{std::min(below, end), std::max(below, end), 0};
      lane.x = std::max(kMargin, rowsRight(lane.low, lane.high)) + kLaneGap;
      bundle.lanes.push_back(edge.lane);
      lanes.push_back(lane);
    }
    for (int l : bundle.lanes) {
      const SLane& lane = lanes[static_cast<size_t>(l)];
      laneOfRow[static_cast<size_t>(lane.low == below ? lane.high : lane.low)] = -1;
    }
  }
  std::vector<int> byLength(lanes.size());
  for (size_t i = 0; i < lanes.size(); ++i) byLength[i] = static_cast<int>(i);
  std::stable_sort(byLength.begin(), byLength.end(), [&](int a, int b) {
    const SLane& p = lanes[static_cast<size_t>(a)];
    const SLane& q = lanes[static_cast<size_t>(b)];
    return p.high - p.low < q.high - q.low;
  });
  // Each lane stands right of every lane already placed over the gaps it
  // joins or passes; the shortest come first, nearest the rows.
  CLaneSkyline skyline(gapCount);
  plan.laneRight = 0;
  for (int l : byLength) {
    SLane& lane = lanes[static_cast<size_t>(l)];
    lane.x = std::max(lane.x, skyline.highest(lane.low, lane.high) + kLanePitch);
    skyline.raise(lane.low, lane.high, lane.x);
    plan.laneRight = std::max(plan.laneRight, lane.x);
  }
}

void placePorts(SPlan& plan) {
  const std::vector<SRelationNode>& nodes = *plan.nodes;
  std::vector<SEdge>& edges = plan.edges;
  std::vector<SBundle>& bundles = plan.bundles;
  auto centre = [](const SRelationNode* node) { return node->model.x + node->model.width / 2; };
  const CIndexLists leaving(nodes.size(), [&](auto add) {
    for (size_t b = 0; b < bundles.size(); ++b) add(static_cast<size_t>(bundles[b].from->index), static_cast<int>(b));
  });
  CIndexLists arriving(nodes.size(), [&](auto add) {
    for (size_t e = 0; e < edges.size(); ++e) add(static_cast<size_t>(edges[e].to->index), static_cast<int>(e));
  });
  std::vector<std::pair<double, int>> keyed;
  for (const SRelationNode& node : nodes) {
    const std::span<const int> list = leaving[static_cast<size_t>(node.index)];
    if (list.empty()) continue;
    keyed.clear();
    for (int b : list) {
      const SBundle& bundle = bundles[static_cast<size_t>(b)];
      double sum = 0;
      for (int e : bundle.edges) {
        const SEdge& edge = edges[static_cast<size_t>(e)];
        sum += edge.direct ? centre(edge.to) : plan.laneX(edge);
      }
      keyed.emplace_back(sum / static_cast<double>(bundle.edges.size()), b);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::vector<int> ports = spreadPorts(static_cast<int>(keyed.size()), node.model.x, node.model.width);
    for (size_t i = 0; i < keyed.size(); ++i) bundles[static_cast<size_t>(keyed[i].second)].port = ports[i];
  }
  for (const SRelationNode& node : nodes) {
    const std::span<int> list = arriving[static_cast<size_t>(node.index)];
    if (list.empty()) continue;
    auto comesFrom = [&](int e) {
      const SEdge& edge = edges[static_cast<size_t>(e)];
      const SBundle& bundle = bundles[static_cast<size_t>(edge.bundle)];
      return edge.direct ? bundle.port : plan.laneX(edge);
    };
    std::stable_sort(list.begin(), list.end(), [&](int a, int b) { return comesFrom(a) < comesFrom(b); });
    const std::vector<int> ports = spreadPorts(static_cast<int>(list.size()), node.model.x, node.model.width);
    for (size_t i = 0; i < list.size(); ++i) edges[static_cast<size_t>(list[i])].port = ports[i];
    SEdge& only = edges[static_cast<size_t>(list[0])];
    const int from = comesFrom(list[0]);
    if (list.size() == 1 && only.direct && from >= node.model.x + kPortInset &&
        from <= node.model.x + node.model.width - kPortInset)
      only.port = from;
  }
}

void trackGaps(SPlan& plan, std::vector<int>& gaps) {
  std::vector<std::vector<SPiece>>& pieces = plan.pieces;
  pieces.assign(gaps.size(), {});
  auto addPiece = [&](int b, int gap, std::vector<std::pair<int, int>> verticals) {
    SPiece piece;
    piece.bundle = b;
    piece.low = piece.high = verticals.front().first;
    for (const auto& v : verticals) {
      piece.low = std::min(piece.low, v.first);
      piece.high = std::max(piece.high, v.first);
    }
    piece.verticals = std::move(verticals);
    auto& list = pieces[static_cast<size_t>(gap)];
    plan.bundles[static_cast<size_t>(b)].pieces.emplace_back(gap, static_cast<int>(list.size()));
    list.push_back(std::move(piece));
  };
  struct SEnd {
    int gap;
    std::pair<int, int> vertical;
  };
  std::vector<SEnd> ends;
  for (size_t b = 0; b < plan.bundles.size(); ++b) {
    const SBundle& bundle = plan.bundles[b];
    const int below = bundle.row + 1;
    // Below the node: the line down from it, the drops into the next row
    // and the lanes; at each lane's other end, the lane and its drops.
    std::vector<std::pair<int, int>> leave{{bundle.port, -1}};
    ends.clear();
    for (int l : bundle.lanes) {
      const SLane& lane = plan.lanes[static_cast<size_t>(l)];
      const bool down = lane.high > below;
      leave.emplace_back(lane.x, down ? 1 : -1);
      ends.push_back({down ? lane.high : lane.low, {lane.x, down ? -1 : 1}});
    }
    for (int e : bundle.edges) {
      const SEdge& edge = plan.edges[static_cast<size_t>(e)];
      if (edge.direct)
        leave.emplace_back(edge.port, 1);
      else
        ends.push_back({plan.rowOfNode(edge.to), {edge.port, 1}});
    }
    addPiece(static_cast<int>(b), below, std::move(leave));
    // The other gaps in order, each with its verticals in the order met.
    std::stable_sort(ends.begin(), ends.end(), [](const SEnd& p, const SEnd& q) { return p.gap < q.gap; });
    for (size_t first = 0; first < ends.size();) {
      size_t last = first;
      std::vector<std::pair<int, int>> verticals;
      for (; last < ends.size() && ends[last].gap == ends[first].gap; ++last) verticals.push_back(ends[last].vertical);
      addPiece(static_cast<int>(b), ends[first].gap, std::move(verticals));
      first = last;
    }
  }
  for (size_t g = 0; g < gaps.size(); ++g) {
    const int tracks = assignTracks(pieces[g]);
    if (tracks > 0) gaps[g] = std::max(gaps[g], kTrackTop + (tracks - 1) * kTrackPitch + kTrackBottom);
  }
}

int assignTracks(std::vector<SPiece>& pieces) {
  const size_t count = pieces.size();
  std::vector<std::tuple<int, int, int>> verticals;  // x, direction, stretch
  for (size_t i = 0; i < count; ++i)
    if (!pieces[i].straight())
      for (const auto& [x, direction] : pieces[i].verticals) verticals.emplace_back(x, direction, static_cast<int>(i));
  std::sort(verticals.begin(), verticals.end());
  std::vector<std::vector<int>> below(count);
  std::vector<int> waiting(count, 0);
  for (size_t a = 0; a < verticals.size(); ++a) {
    for (size_t b = a + 1; b < verticals.size() && std::get<0>(verticals[b]) - std::get<0>(verticals[a]) < kApart;
         ++b) {
      const auto& [xa, da, pa] = verticals[a];
      const auto& [xb, db, pb] = verticals[b];
      if (pa == pb || da == db) continue;
      const int upper = da < 0 ? pa : pb;
      const int lower = da < 0 ? pb : pa;
      below[static_cast<size_t>(upper)].push_back(lower);
      ++waiting[static_cast<size_t>(lower)];
    }
  }
  using SEntry = std::pair<int, int>;  // left end, stretch
  std::priority_queue<SEntry, std::vector<SEntry>, std::greater<>> ready;
  std::vector<char> done(count, 0);
  size_t left = 0;
  for (size_t i = 0; i < count; ++i) {
    if (pieces[i].straight()) {
      done[i] = 1;
      continue;
    }
    ++left;
    if (waiting[i] == 0) ready.emplace(pieces[i].low, static_cast<int>(i));
  }
  std::vector<int> lowest(count, 0);
  // Each track's stretches by left end: they are apart, so only the last
  // one starting left of a new stretch's right end can meet it. Stretches
  // come mostly left to right, so they are mostly added at the end.
  using STrack = std::vector<std::pair<int, int>>;
  std::vector<STrack> tracks;
  auto after = [](const STrack& taken, int x) {
    return std::upper_bound(taken.begin(), taken.end(), x, [](int v, const std::pair<int, int>& s) { return v < s.first; });
  };
  auto meets = [&](const STrack& taken, int from, int to) {
    const auto next = after(taken, to);
    return next != taken.begin() && std::prev(next)->second >= from;
  };
  while (left > 0) {
    if (ready.empty()) {
      // Lines that would each need to run above the other: the leftmost
      // waiting one goes first.
      int pick = -1;
      for (size_t i = 0; i < count; ++i)
        if (!done[i] && (pick < 0 || pieces[i].low < pieces[static_cast<size_t>(pick)].low)) pick = static_cast<int>(i);
      ready.emplace(pieces[static_cast<size_t>(pick)].low, pick);
    }
    const size_t i = static_cast<size_t>(ready.top().second);
    ready.pop();
    if (done[i]) continue;
    done[i] = 1;
    --left;
    SPiece& piece = pieces[i];
    const int from = piece.low - kTrackApart, to = piece.high + kTrackApart;
    size_t t = static_cast<size_t>(lowest[i]);
    while (t < tracks.size() && meets(tracks[t], from, to)) ++t;
    if (t == tracks.size()) tracks.emplace_back();
    tracks[t].insert(after(tracks[t], piece.low), {piece.low, piece.high});
    piece.track = static_cast<int>(t);
    for (int next : below[i]) {
      const size_t n = static_cast<size_t>(next);
      lowest[n] = std::max(lowest[n], piece.track + 1);
      if (--waiting[n] == 0 && !done[n]) ready.emplace(pieces[n].low, next);
    }
  }
  return static_cast<int>(tracks.size());
}

std::vector<int> spreadPorts(int count, int x, int width) {
  std::vector<int> ports(static_cast<size_t>(count));
  const int centre = x + width / 2;
  if (count == 1) {
    ports[0] = centre;
    return ports;
  }
  int usable = width - 2 * kPortInset;
  if (usable < (count - 1) * kApart) usable = std::max(0, width - 4);
  const int pitch = std::min(kPortPitch, usable / (count - 1));
  const int start = centre - pitch * (count - 1) / 2;
  for (int i = 0; i < count; ++i) ports[static_cast<size_t>(i)] = start + i * pitch;
  return ports;
}

SRowStack stackRows(const std::vector<int>& rowHeights, const std::vector<int>& gaps, int top) {
  SRowStack stack;
  stack.rowTop.resize(rowHeights.size());
  stack.gapTop.assign(gaps.size(), top);
  int y = top;
  for (size_t r = 0; r < rowHeights.size(); ++r) {
    stack.gapTop[r] = y;
    y += gaps[r];
    stack.rowTop[r] = y;
    y += rowHeights[r];
  }
  stack.gapTop[rowHeights.size()] = y;
  stack.height = y + gaps[rowHeights.size()];
  return stack;
}

std::vector<SRelationRoute> drawLines(const SPlan& plan, const std::vector<int>& gapTop) {
  // A bundle of a much used class has a stretch in the gap above each row
  // of its ends: the stretch of a gap is searched, not walked to.
  auto trackY = [&](const SBundle& bundle, int gap) {
    auto piece = bundle.pieces.begin();
    if (piece != bundle.pieces.end() && piece->first != gap)
      piece = std::lower_bound(piece + 1, bundle.pieces.end(), gap,
                               [](const std::pair<int, int>& p, int g) { return p.first < g; });
    if (piece == bundle.pieces.end() || piece->first != gap) return gapTop[static_cast<size_t>(gap)] + kTrackTop;
    const SPiece& stretch = plan.pieces[static_cast<size_t>(gap)][static_cast<size_t>(piece->second)];
    return gapTop[static_cast<size_t>(gap)] + kTrackTop + std::max(0, stretch.track) * kTrackPitch;
  };
  std::vector<SRelationRoute> routes;
  routes.reserve(plan.edges.size());
  std::vector<POINT> points;
  points.reserve(6);
  for (const SEdge& edge : plan.edges) {
    const SBundle& bundle = plan.bundles[static_cast<size_t>(edge.bundle)];
    const SRelationNodeModel& from = edge.from->model;
    const SRelationNodeModel& to = edge.to->model;
    const int across = trackY(bundle, bundle.row + 1);
    points = {{bundle.port, from.y + from.height}, {bundle.port, across}};
    if (!edge.direct) {
      const int end = trackY(bundle, plan.rowOfNode(edge.to));
      points.push_back({plan.laneX(edge), across});
      points.push_back({plan.laneX(edge), end});
      points.push_back({edge.port, end});
    } else {
      points.push_back({edge.port, across});
    }
    points.push_back({edge.port, to.y});
    simplify(points);
    // Tens of thousands of lines stay as long as the graph: each holds
    // just its points.
    routes.push_back({edge.from, edge.to, edge.type, edge.dotted, edge.diamond, edge.bundle,
                      std::vector<POINT>(points.begin(), points.end())});
  }
  return routes;
}

}  // namespace relation_routing

using namespace relation_routing;

void CMacroRelationGraph::placeNodes(int width) {
  // Rows, and the height each gap needs before it holds any line: gap c
  // lies above row c, the last one below the last row.
  std::vector<std::vector<SRelationNode*>> rows;
  std::vector<int> gaps;
  int gap = kMargin;
  int x = kMargin;
  int right = kMargin;
  bool open = false;
  for (SRelationNode* node : placement_) {
    if (node == nullptr) {
      gap = open ? kGapY : gap + kGapY;
      open = false;
      continue;
    }
    SRelationNodeModel& model = node->model;
    // A node too wide for what is left of the row starts the next one; one
    // wider than the window takes a row of its own.
    if (open && x + model.width > width && x > kMargin) {
      open = false;
      gap = kGapY;
    }
    if (!open) {
      gaps.push_back(gap);
      rows.emplace_back();
      x = kMargin;
      open = true;
    }
    model.x = x;
    rows.back().push_back(node);
    x += spacing_ + model.width + kGapX;
    right = std::max(right, x);
  }
  gaps.push_back((open ? 0 : gap) + kMargin);
  routeLinks(rows, gaps, right);
  placed_ = true;
  placedFor_ = {width, top_, spacing_, shownOptions()};
}

void CMacroRelationGraph::routeLinks(const std::vector<std::vector<SRelationNode*>>& rows, std::vector<int>& gaps,
                                     int right) {
  SPlan plan = collectLinks(nodes_, rows, showInheritance(), showReference());
  placeLanes(plan, gaps.size());
  placePorts(plan);
  trackGaps(plan, gaps);
  std::vector<int> heights;
  heights.reserve(rows.size());
  for (const auto& row : rows) {
    int height = 0;
    for (const SRelationNode* node : row) height = std::max(height, node->model.height);
    heights.push_back(height);
  }
  const SRowStack stack = stackRows(heights, gaps, top_);
  for (size_t r = 0; r < rows.size(); ++r)
    for (SRelationNode* node : rows[r]) positionNode(node->model, node->model.x, stack.rowTop[r]);
  contentHeight_ = stack.height;
  contentWidth_ = std::max(right, plan.laneRight + kLaneGap) + kMargin;
  routes_ = drawLines(plan, stack.gapTop);
}
