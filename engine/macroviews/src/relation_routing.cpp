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
#include <algorithm>
#include <map>
#include <queue>
#include <tuple>
#include <utility>

#include "macroviews/relation_graph.h"

namespace {

constexpr int kMargin = 20;
constexpr int kGapX = 30;
constexpr int kGapY = 30;
// Tracks in a gap: the first below room for the arrow heads under the row
// above, the last above room for the diamonds over the row below.
constexpr int kTrackTop = 12;
constexpr int kTrackBottom = 16;
constexpr int kTrackPitch = 6;
constexpr int kLanePitch = 6;
constexpr int kLaneGap = 14;  // from a row's last node to its first lane
// Where the lines meet a node: apart by the pitch where the node is wide
// enough, clear of its rounded corners.
constexpr int kPortPitch = 14;
constexpr int kPortInset = 10;
// Two lines closer than this would read as one.
constexpr int kApart = 5;
// Two stretches on one track keep this far apart, so that they never read
// as one line.
constexpr int kTrackApart = 10;

struct SEdge {
  SRelationNode* from = nullptr;
  SRelationNode* to = nullptr;
  int type = 0;
  bool dotted = false;
  bool diamond = false;
  int bundle = 0;
  int port = 0;  // x on the end's top
  bool direct = false;
  int lane = -1;  // an end beyond the next row: the lane to it
};

// A lane from the gap below a bundle's node to the gap above a row of its
// ends, passing the rows between (or, up, the rows from the ends' row to
// the node's): gaps low and high and the rows low..high-1.
struct SLane {
  int low = 0;
  int high = 0;
  int x = 0;
};

struct SBundle {
  SRelationNode* from = nullptr;
  int row = 0;
  int port = 0;  // x on the bottom of the node it leaves
  std::vector<int> edges;
  std::vector<int> lanes;
  std::vector<std::pair<int, int>> pieces;  // gap, index of the stretch there
};

// One bundle's stretch across one gap, with the lines that leave it up
// (-1) or down (+1).
struct SPiece {
  int bundle = 0;
  int low = 0;
  int high = 0;
  std::vector<std::pair<int, int>> verticals;
  int track = -1;  // none: a straight line down through the gap
  bool straight() const { return low == high; }
};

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

// Spreads count points over a node's side, in the middle for one.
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

// Gives each stretch of a gap a track: a stretch whose line leaves up near
// where another's leaves down runs above it, and stretches on one track keep
// apart. Returns the number of tracks.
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
  std::vector<std::vector<std::pair<int, int>>> tracks;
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
    for (; t < tracks.size(); ++t) {
      const auto& taken = tracks[t];
      if (std::none_of(taken.begin(), taken.end(),
                       [&](const std::pair<int, int>& s) { return s.first <= to && from <= s.second; }))
        break;
    }
    if (t == tracks.size()) tracks.emplace_back();
    tracks[t].emplace_back(piece.low, piece.high);
    piece.track = static_cast<int>(t);
    for (int next : below[i]) {
      const size_t n = static_cast<size_t>(next);
      lowest[n] = std::max(lowest[n], piece.track + 1);
      if (--waiting[n] == 0 && !done[n]) ready.emplace(pieces[n].low, next);
    }
  }
  return static_cast<int>(tracks.size());
}

// The points of a line without repeats and without points in the middle of
// a straight stretch.
void simplify(std::vector<POINT>& points) {
  std::vector<POINT> kept;
  for (const POINT& p : points) {
    if (!kept.empty() && kept.back().x == p.x && kept.back().y == p.y) continue;
    if (kept.size() >= 2) {
      const POINT& a = kept[kept.size() - 2];
      const POINT& b = kept.back();
      if ((a.x == b.x && b.x == p.x) || (a.y == b.y && b.y == p.y)) kept.pop_back();
    }
    kept.push_back(p);
  }
  points = std::move(kept);
}

}  // namespace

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
}

void CMacroRelationGraph::routeLinks(const std::vector<std::vector<SRelationNode*>>& rows, std::vector<int>& gaps,
                                     int right) {
  routes_.clear();
  const size_t rowCount = rows.size();
  std::vector<int> rowOf(nodes_.size(), -1);
  std::vector<int> rowRight(rowCount, kMargin);
  for (size_t r = 0; r < rowCount; ++r)
    for (const SRelationNode* node : rows[r]) {
      rowOf[static_cast<size_t>(node->index)] = static_cast<int>(r);
      rowRight[r] = std::max(rowRight[r], node->model.x + node->model.width);
    }
  auto rowOfNode = [&](const SRelationNode* node) {
    const size_t i = static_cast<size_t>(node->index);
    return i < rowOf.size() && &nodes_[i] == node ? rowOf[i] : -1;
  };

  // The shown links and their bundles.
  std::vector<SEdge> edges;
  std::vector<SBundle> bundles;
  std::map<std::tuple<int, int, bool, bool>, int> bundleOf;
  auto addEdge = [&](SRelationNode* from, SRelationNode* to, int type, bool dotted, bool diamond) {
    if (rowOfNode(from) < 0 || rowOfNode(to) < 0) return;
    auto [found, added] =
        bundleOf.emplace(std::make_tuple(from->index, type, dotted, diamond), static_cast<int>(bundles.size()));
    if (added) {
      bundles.emplace_back();
      bundles.back().from = from;
      bundles.back().row = rowOfNode(from);
    }
    SEdge edge{from, to, type, dotted, diamond, found->second};
    edge.direct = rowOfNode(to) == rowOfNode(from) + 1;
    bundles[static_cast<size_t>(edge.bundle)].edges.push_back(static_cast<int>(edges.size()));
    edges.push_back(edge);
  };
  if (showInheritance())
    for (SRelationNode& node : nodes_)
      for (const SRelationLink& link : node.inheritance) addEdge(link.base, &node, link.type, link.isVirtual, false);
  if (showReference())
    for (SRelationNode& node : nodes_)
      for (const SReferenceLink& link : node.references) addEdge(&node, link.user, 0, link.secondSet != 0, true);

  // Lanes: each row of a bundle's ends beyond the next row gets one, right
  // of the rows it passes and apart from every lane it meets; the shortest
  // lanes lie nearest the rows.
  // The rightmost end of the rows from r on, over runs of 2^k rows.
  std::vector<std::vector<int>> rightmost{rowRight};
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
  std::vector<SLane> lanes;
  for (SBundle& bundle : bundles) {
    const int below = bundle.row + 1;
    std::map<int, int> laneOfRow;
    for (int e : bundle.edges) {
      SEdge& edge = edges[static_cast<size_t>(e)];
      if (edge.direct) continue;
      const int end = rowOfNode(edge.to);
      auto [found, added] = laneOfRow.emplace(end, static_cast<int>(lanes.size()));
      edge.lane = found->second;
      if (!added) continue;
      SLane lane{std::min(below, end), std::max(below, end), 0};
      lane.x = std::max(kMargin, rowsRight(lane.low, lane.high)) + kLaneGap;
      bundle.lanes.push_back(edge.lane);
      lanes.push_back(lane);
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
  CLaneSkyline skyline(gaps.size());
  int laneRight = 0;
  for (int l : byLength) {
    SLane& lane = lanes[static_cast<size_t>(l)];
    lane.x = std::max(lane.x, skyline.highest(lane.low, lane.high) + kLanePitch);
    skyline.raise(lane.low, lane.high, lane.x);
    laneRight = std::max(laneRight, lane.x);
  }
  auto laneX = [&](const SEdge& edge) { return lanes[static_cast<size_t>(edge.lane)].x; };

  // Where the lines meet the nodes: a node's bundles leave it in the order
  // of where they go, and the lines into a node come in the order of where
  // they come from; a single line from straight above stays straight.
  auto centre = [](const SRelationNode* node) { return node->model.x + node->model.width / 2; };
  std::vector<std::vector<int>> leaving(nodes_.size()), arriving(nodes_.size());
  for (size_t b = 0; b < bundles.size(); ++b)
    leaving[static_cast<size_t>(bundles[b].from->index)].push_back(static_cast<int>(b));
  for (size_t e = 0; e < edges.size(); ++e)
    arriving[static_cast<size_t>(edges[e].to->index)].push_back(static_cast<int>(e));
  for (SRelationNode& node : nodes_) {
    auto& list = leaving[static_cast<size_t>(node.index)];
    if (list.empty()) continue;
    std::vector<std::pair<double, int>> keyed;
    for (int b : list) {
      const SBundle& bundle = bundles[static_cast<size_t>(b)];
      double sum = 0;
      for (int e : bundle.edges) {
        const SEdge& edge = edges[static_cast<size_t>(e)];
        sum += edge.direct ? centre(edge.to) : laneX(edge);
      }
      keyed.emplace_back(sum / static_cast<double>(bundle.edges.size()), b);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::vector<int> ports = spreadPorts(static_cast<int>(keyed.size()), node.model.x, node.model.width);
    for (size_t i = 0; i < keyed.size(); ++i) bundles[static_cast<size_t>(keyed[i].second)].port = ports[i];
  }
  for (SRelationNode& node : nodes_) {
    auto& list = arriving[static_cast<size_t>(node.index)];
    if (list.empty()) continue;
    auto comesFrom = [&](int e) {
      const SEdge& edge = edges[static_cast<size_t>(e)];
      const SBundle& bundle = bundles[static_cast<size_t>(edge.bundle)];
      return edge.direct ? bundle.port : laneX(edge);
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

  // The stretches across the gaps, and their tracks.
  std::vector<std::vector<SPiece>> pieces(gaps.size());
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
    bundles[static_cast<size_t>(b)].pieces.emplace_back(gap, static_cast<int>(list.size()));
    list.push_back(std::move(piece));
  };
  for (size_t b = 0; b < bundles.size(); ++b) {
    SBundle& bundle = bundles[b];
    const int below = bundle.row + 1;
    // Below the node: the line down from it, the drops into the next row
    // and the lanes; at each lane's other end, the lane and its drops.
    std::vector<std::pair<int, int>> leave{{bundle.port, -1}};
    std::map<int, std::vector<std::pair<int, int>>> ends;
    for (int l : bundle.lanes) {
      const SLane& lane = lanes[static_cast<size_t>(l)];
      const bool down = lane.high > below;
      leave.emplace_back(lane.x, down ? 1 : -1);
      ends[down ? lane.high : lane.low].emplace_back(lane.x, down ? -1 : 1);
    }
    for (int e : bundle.edges) {
      const SEdge& edge = edges[static_cast<size_t>(e)];
      if (edge.direct)
        leave.emplace_back(edge.port, 1);
      else
        ends[rowOfNode(edge.to)].emplace_back(edge.port, 1);
    }
    addPiece(static_cast<int>(b), below, std::move(leave));
    for (auto& [gap, verticals] : ends) addPiece(static_cast<int>(b), gap, std::move(verticals));
  }
  for (size_t g = 0; g < gaps.size(); ++g) {
    const int tracks = assignTracks(pieces[g]);
    if (tracks > 0) gaps[g] = std::max(gaps[g], kTrackTop + (tracks - 1) * kTrackPitch + kTrackBottom);
  }

  // The rows' heights and positions.
  std::vector<int> gapTop(gaps.size(), top_);
  int y = top_;
  for (size_t r = 0; r < rowCount; ++r) {
    gapTop[r] = y;
    y += gaps[r];
    int height = 0;
    for (SRelationNode* node : rows[r]) {
      positionNode(node->model, node->model.x, y);
      height = std::max(height, node->model.height);
    }
    y += height;
  }
  gapTop[rowCount] = y;
  contentHeight_ = y + gaps[rowCount];
  contentWidth_ = std::max(right, laneRight + kLaneGap) + kMargin;

  // The lines.
  auto trackY = [&](const SBundle& bundle, int gap) {
    for (const auto& [g, index] : bundle.pieces)
      if (g == gap)
        return gapTop[static_cast<size_t>(g)] + kTrackTop +
               std::max(0, pieces[static_cast<size_t>(g)][static_cast<size_t>(index)].track) * kTrackPitch;
    return gapTop[static_cast<size_t>(gap)] + kTrackTop;
  };
  routes_.reserve(edges.size());
  for (const SEdge& edge : edges) {
    const SBundle& bundle = bundles[static_cast<size_t>(edge.bundle)];
    const SRelationNodeModel& from = edge.from->model;
    const SRelationNodeModel& to = edge.to->model;
    SRelationRoute route{edge.from, edge.to, edge.type, edge.dotted, edge.diamond, edge.bundle, {}};
    const int across = trackY(bundle, bundle.row + 1);
    route.points = {{bundle.port, from.y + from.height}, {bundle.port, across}};
    if (!edge.direct) {
      const int end = trackY(bundle, rowOfNode(edge.to));
      route.points.push_back({laneX(edge), across});
      route.points.push_back({laneX(edge), end});
      route.points.push_back({edge.port, end});
    } else {
      route.points.push_back({edge.port, across});
    }
    route.points.push_back({edge.port, to.y});
    simplify(route.points);
    routes_.push_back(std::move(route));
  }
}
