// The flow chart's layout: its cells seen as columns of blocks, the room the
// connectors need beside and between the blocks, and the places of the
// cells.
//
// A column is a list of blocks one under the other: the body's top-level
// statements, the then branch of each if and else if, an else branch, a
// loop's body, a case's statements, and a switch's statements before its
// first case. A block is a visible child of a column: a statements cell, an
// if chain (held by its if), a loop (its head and end cells and its body
// column), or a switch (its head, its cases side by side, each over its own
// column). Between two blocks lies a band, the free gap of the grid; beside
// each column, left and right, lies a strip. Connectors that go further than
// the next block (jumps, a fall into the next case) run only in strips and
// bands: each takes one lane of every strip and band it passes, shared with
// the connectors that lead to the same cell, so that no two connectors
// towards different cells run along each other, and none crosses a shape.
// The layout keeps room for those lanes and for the labels beside the
// shapes; without them a chart keeps the grid and places of the plain
// column layout.
#pragma once

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "functionviews/flow_chart.h"

enum FlowSide { FLOW_LEFT = 0, FLOW_RIGHT = 1 };

// The lanes of one strip or band: one per target cell, in order of first
// use. Most strips and bands of a large chart take none, so an empty one is
// a single null pointer.
class CFlowLanes {
 public:
  int count() const { return taken_ == nullptr ? 0 : static_cast<int>(taken_->targets.size()); }
  // The lane of the target, taken when it has none yet.
  int take(const SFlowCell* target);

 private:
  struct STaken {
    std::vector<const SFlowCell*> targets;
    // The lanes by target, made once there are many; most strips and bands
    // have a few, looked through one by one.
    std::unique_ptr<std::unordered_map<const SFlowCell*, int>> index;
  };
  std::unique_ptr<STaken> taken_;
};

struct SFlowColumn {
  SFlowCell* owner = nullptr;  // whose children it holds; null for the body's
  SFlowColumn* parent = nullptr;
  // The loop whose body it is, or null.
  SFlowCell* loop = nullptr;
  int blockInParent = -1;  // the index of the block of the parent that holds it
  // A then, else or case branch, or statements before the first case: what
  // lies below its last block is free down to the bottom of the block that
  // holds it (a loop's body ends above the loop end, the body above End).
  bool freeBelow = false;
  std::vector<SFlowCell*> blocks;  // the visible children, in order
  // Room, planned before the layout.
  CFlowLanes strips[2];             // by FlowSide
  std::vector<CFlowLanes> bands;    // the band below each block
  int labelRoom[2] = {0, 0};        // for the labels of jumps leaving its blocks
  int labelBelow = 0;               // a case's: below its head, for its jump's label
  // Places, after the layout.
  int left = 0, right = 0;          // the blocks' extent
  int stripBase[2] = {0, 0};        // where each strip begins (its lanes lie outside)
};

// The columns of a chart and where each cell stands in them.
class CFlowColumns {
 public:
  explicit CFlowColumns(SFlowCell& body);

  SFlowColumn& root() { return columns_.front(); }
  // The column whose blocks a cell heads, or null (the cell heads no block:
  // an else if, a case, a loop end, a jump, Start, End).
  SFlowColumn* columnOf(const SFlowCell* cell) const;
  int blockOf(const SFlowCell* cell) const;
  // The column a cell holds: the then branch of an if or else if, the else
  // branch, the body of a loop, the statements of a case; for a switch, its
  // statements before the first case (null when it has none).
  // An if, else if or else without statements holds no column until a
  // connector that leaves it sideways needs the strips of one: held answers
  // null for it before, and branchOf makes it.
  SFlowColumn* held(const SFlowCell* cell) const;
  SFlowColumn* branchOf(const SFlowCell* element);
  // The switch block whose case row holds a case cell, and the case's index
  // among the switch's cases.
  SFlowCell* switchOf(const SFlowCell* caseCell) const;
  // The column left of a case in its switch's row: the previous case's, or
  // the statements' before the first case; null for a first case without
  // them.
  SFlowColumn* leftOfCase(const SFlowCell* caseCell) const;

 private:
  SFlowColumn* add(SFlowCell* owner, SFlowColumn* parent, int block);
  void fill(SFlowColumn& column);

  // A deque: the columns stay where they are made, one allocation for many.
  std::deque<SFlowColumn> columns_;
  std::unordered_map<const SFlowCell*, std::pair<SFlowColumn*, int>> blocks_;
  std::unordered_map<const SFlowCell*, SFlowColumn*> held_;
  std::unordered_map<const SFlowCell*, SFlowCell*> switches_;
  std::unordered_map<const SFlowCell*, SFlowColumn*> leftOfCase_;
};

// The sizes the layout keeps for the connectors.
struct SFlowRoom {
  int laneGap = 4;      // between two lanes of a strip or band
  int yesLabel = 0;     // left of an if's left corner: its yes label
  int noLabel = 0;      // right of its right corner: its no label
  int loopReserve = 0;  // left of a loop's body: its way back and its label
  int bandLift = 0;     // from a cell's top up to the line that enters it
};

// Where the layout put the body's column.
struct SFlowPlaced {
  int contentLeft = 0;  // the left edge of its blocks
  int contentWidth = 0;
  int width = 0;        // with its strips
  int height = 0;       // with the band above End
  int centre = 0;       // its centre line, from contentLeft
};

// Measures and places every column from the body's down; the body's blocks
// begin at (left plus its left strip, top).
SFlowPlaced placeFlowCells(CFlowColumns& columns, const SFlowMetrics& metrics, const SFlowRoom& room, int left,
                           int top);
