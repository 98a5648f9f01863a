// The stages that route the relation graph's links once its nodes stand in
// rows (relation_routing.cpp), each on the plan the stages before it left:
//
//   collectLinks  the shown links, and their bundles (one node's links in one
//                 style);
//   placeLanes    the lanes to ends beyond the next row, right of the rows
//                 they pass;
//   placePorts    where the lines leave and meet the nodes;
//   trackGaps     every stretch across a gap on a track of its own, the gaps
//                 grown to hold their tracks;
//   stackRows     the rows' tops below each other and their gaps;
//   drawLines     the points of every line.
//
// The graph runs them in this order (CMacroRelationGraph::placeNodes); a
// test can run any of them alone on a plan it makes.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "macroviews/relation_graph.h"

namespace relation_routing {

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

using SRows = std::vector<std::vector<SRelationNode*>>;

// Lists of indices, one per node (or bundle), in one block: a project's
// graph would make tens of thousands of small vectors. fill(add) calls
// add(list, item) for every item; it is called twice, to count and to
// place, and each list keeps the items in the order they were added.
class CIndexLists {
 public:
  template <class Fill>
  CIndexLists(size_t count, Fill fill) : start_(count + 1, 0) {
    fill([this](size_t list, int) { ++start_[list + 1]; });
    for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    items_.resize(start_.back());
    std::vector<size_t> next(start_.begin(), start_.end() - 1);
    fill([&](size_t list, int item) { items_[next[list]++] = item; });
  }
  std::span<int> operator[](size_t list) { return {items_.data() + start_[list], start_[list + 1] - start_[list]}; }
  std::span<const int> operator[](size_t list) const {
    return {items_.data() + start_[list], start_[list + 1] - start_[list]};
  }
  // Where the list's items stand among all items.
  size_t offset(size_t list) const { return start_[list]; }
  size_t items() const { return items_.size(); }

 private:
  std::vector<size_t> start_;
  std::vector<int> items_;
};

struct SEdge {
  const SRelationNode* from = nullptr;
  const SRelationNode* to = nullptr;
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
  const SRelationNode* from = nullptr;
  int row = 0;
  int port = 0;  // x on the bottom of the node it leaves
  std::vector<int> edges;
  std::vector<int> lanes;
  // Gap, index of the stretch there: the gap below the node first, the
  // others after it in gap order.
  std::vector<std::pair<int, int>> pieces;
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

// What the stages know of the links so far.
struct SPlan {
  const std::vector<SRelationNode>* nodes = nullptr;
  std::vector<int> rowOf;     // by node index; -1 for a node in no row
  std::vector<int> rowRight;  // the right end of each row's last node
  std::vector<SEdge> edges;
  std::vector<SBundle> bundles;
  std::vector<SLane> lanes;
  int laneRight = 0;                        // the rightmost lane's x
  std::vector<std::vector<SPiece>> pieces;  // by gap

  // The row of a node of the graph's, -1 for one in no row or not its own.
  int rowOfNode(const SRelationNode* node) const;
  int laneX(const SEdge& edge) const { return lanes[static_cast<size_t>(edge.lane)].x; }
};

// The rows' tops and their gaps' (gap c lies above row c, the last one below
// the last row) and the height of the whole.
struct SRowStack {
  std::vector<int> rowTop;
  std::vector<int> gapTop;
  int height = 0;
};

// The links between nodes that stand in rows, inheritance and references as
// shown, each in the bundle of its start's links in its style; a link
// between rows next to each other runs direct.
SPlan collectLinks(const std::vector<SRelationNode>& nodes, const SRows& rows, bool inheritance, bool reference);
// Each row of a bundle's ends beyond the next row gets a lane, right of the
// rows it passes and apart from every lane it meets; the shortest lanes lie
// nearest the rows. gapCount: the rows' count plus one.
void placeLanes(SPlan& plan, size_t gapCount);
// A node's bundles leave it in the order of where they go, and the lines
// into a node come in the order of where they come from; a single line from
// straight above stays straight.
void placePorts(SPlan& plan);
// Every bundle's stretches across the gaps, each on a track; a gap grows to
// hold its tracks.
void trackGaps(SPlan& plan, std::vector<int>& gaps);
// Gives each stretch of a gap a track: a stretch whose line leaves up near
// where another's leaves down runs above it, and stretches on one track keep
// apart. Returns the number of tracks.
int assignTracks(std::vector<SPiece>& pieces);
// The rows of these heights stacked from top down with the gaps between.
SRowStack stackRows(const std::vector<int>& rowHeights, const std::vector<int>& gaps, int top);
// The line of every link, once its nodes stand where the rows put them.
std::vector<SRelationRoute> drawLines(const SPlan& plan, const std::vector<int>& gapTop);
// Spreads count points over a node's side, in the middle for one.
std::vector<int> spreadPorts(int count, int x, int width);

}  // namespace relation_routing
