// The connectors of a flow chart: one per link between cells, each a line of
// horizontal and vertical segments with an arrow head, and the labels beside
// them.
//
// A connector to the next block of its column, into the first cell of a
// branch, to the next condition of an if chain, or down out of a branch that
// ends (to what follows the chain, a loop's end, End) keeps the plain shapes
// of the grid: down from its source, across in the band above its target,
// down into it. Every other connector (a jump, a fall into the next case, a
// link the jumps led far away) leaves its source sideways and runs in the
// strips beside the columns and in the bands between blocks, one lane per
// target cell: out of each column it leaves, down to the band below the
// block that holds it, and along that band; then up or down the strips of
// the columns that hold its target and into the target from the band above
// it (into a case from its left side; a continue joins its while loop's way
// back). A connector that meets one drawn before it towards the same cell
// ends there, without an arrow head, so that lines join rather than run
// along each other.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "flow_layout.h"
#include "functionviews/flow_chart.h"

// The lines of the connectors drawn so far towards one cell, kept by the row
// or column each runs on, so that a new connector finds where it first meets
// them without looking at every one.
class CFlowJoinIndex {
 public:
  void add(std::span<const SFlowPoint> points);
  // The first point of the segment from a to b (horizontal or vertical),
  // counted from a, that lies on a line added before, or nothing. With
  // startExcluded a line through a itself is passed by: a connector's first
  // segment leaves its source's edge, which is no meeting.
  std::optional<SFlowPoint> firstMeeting(const SFlowPoint& a, const SFlowPoint& b, bool startExcluded) const;

  // The pieces of one row or column: as added, and merged where they touch
  // (first to last, disjoint). Most lines hold one piece, kept in place; the
  // others and the merged ones are made once there is a second.
  struct SLine {
    std::pair<int, int> first{0, 0};
    struct SMore {
      std::vector<std::pair<int, int>> pieces;  // after the first
      std::map<int, int> merged;
    };
    std::unique_ptr<SMore> more;
  };

 private:
  // The lines of one direction by their place (y or x). Those made near
  // either end of the ones before, as a long chart's lines mostly are, lie
  // one after the other in order; the others are kept in a map.
  class CLines {
   public:
    // The line at the place, made when there is none; true when made.
    std::pair<SLine*, bool> make(int at);
    const SLine* find(int at) const;
    // The lines from `from` towards `to` (both included), nearest first, in
    // each of the two stores, until `stop` answers true.
    template <class F>
    void visit(int from, int to, F stop) const;

   private:
    std::deque<std::pair<int, SLine>> ordered_;
    std::map<int, SLine> others_;
  };

  CLines rows_;     // horizontal pieces by their y
  CLines columns_;  // vertical pieces by their x
};

class CRouteBuilder;

class CFlowRouter {
 public:
  CFlowRouter(CFlowChart& chart, CFlowColumns& columns, const SFlowRoom& room);

  // Before the layout: decides each link's way and takes the lanes and the
  // room of the labels it needs.
  void plan();
  // After the layout: the chart's routes and labels.
  void build();

 private:
  enum Role { ROLE_START, ROLE_NEXT, ROLE_YES, ROLE_NO, ROLE_BODY, ROLE_EXIT, ROLE_BACK, ROLE_FAN, ROLE_CASE, ROLE_PAST };
  enum Form { FORM_DOWN, FORM_FIRST, FORM_CHAIN, FORM_ROW, FORM_BACK, FORM_STRIP, FORM_NONE };
  enum Entry { ENTRY_TOP, ENTRY_SIDE, ENTRY_JOIN, ENTRY_NONE };

  // One per connector: a large chart has one or two for every cell, so the
  // kinds are kept in single bytes.
  struct SLink {
    const SFlowCell* source = nullptr;
    const SFlowCell* target = nullptr;
    const char* label = "";  // "R", "B", "C", "G", "T" or none
    // Where a strip route enters its target.
    SFlowColumn* entryColumn = nullptr;
    int entryBand = -1;  // ENTRY_TOP: the band above the target
    int8_t role = ROLE_NEXT;
    int8_t line = FLOW_LINE_NORMAL;
    int8_t jump = JUMP_NONE;
    int8_t form = FORM_NONE;
    int8_t side = FLOW_RIGHT;
    int8_t entry = ENTRY_NONE;
    int8_t entrySide = FLOW_RIGHT;
  };

  void collect(SFlowCell& cell);
  void add(const SFlowCell* source, const SFlowCell* target, int role, int jump);
  void classify(SLink& link);
  void classifyYes(SLink& link) const;
  void classifyNo(SLink& link) const;
  void classifyCase(SLink& link) const;
  void classifyOnward(SLink& link) const;
  void findEntry(SLink& link);
  const SFlowCell* fallOut(const SFlowColumn& column) const;
  const SFlowCell* fallFrom(const SFlowColumn& column, int block) const;
  // A strip route, walked in three steps, each taking the lanes it passes
  // and adding its points: out of its source, out of the columns that do
  // not hold its target, into the target's column to its entry. Before the
  // layout only the lanes count (laneX and bandY give no places yet).
  struct SWalk {
    SLink& link;
    CRouteBuilder& route;
    SFlowColumn* column = nullptr;  // the column the route is in
    int sourceBlock = -1;
    int x = 0;
    int y = 0;
    bool dropStraight = false;  // a case's first step goes straight down its empty column
    bool inBand = false;        // the route runs in the band below bandBlock of bandColumn
    SFlowColumn* bandColumn = nullptr;
    int bandBlock = -1;
  };
  void walk(SLink& link, CRouteBuilder& route);
  bool leaveSource(SWalk& w);
  bool climbOut(SWalk& w);
  void enterTarget(SWalk& w);
  void arriveTop(SWalk& w) const;
  void arriveSide(SWalk& w) const;
  static int joinX(const SLink& link);
  void local(const SLink& link, CRouteBuilder& route) const;
  int laneX(SFlowColumn& column, int side, const SFlowCell* target);
  int bandY(SFlowColumn& column, int block, const SFlowCell* target);
  int labelWidth(const std::string& text) const;
  void keepLabelRoom(const SLink& link);
  void addLabels(const SFlowCell& cell);
  void addLabel(const std::string& text, int x, int y, int line);
  static void joinEarlier(SFlowRoute& route, std::vector<SFlowPoint>& points, const CFlowJoinIndex& earlier);

  CFlowChart& chart_;
  CFlowColumns& columns_;
  SFlowRoom room_;
  SFlowMetrics metrics_;
  std::vector<SLink> links_;
  std::vector<SFlowPoint> points_;  // of the route being made
  size_t cellLabels_ = 0;  // at most: those of the conditions and loops
  bool planning_ = true;
};

// A route under construction in a buffer of points, which it empties first:
// each point adds a segment from the last one.
class CRouteBuilder {
 public:
  CRouteBuilder(std::vector<SFlowPoint>& points, int line, const SFlowCell* source, const SFlowCell* target);
  CRouteBuilder& to(int x, int y);
  // Ends the route with an arrow head at the tip.
  CRouteBuilder& arrow(int x, int y, int direction);
  SFlowPoint last() const { return points_.empty() ? SFlowPoint{0, 0} : points_.back(); }
  // The route, its points those of the buffer.
  SFlowRoute take() const;

 private:
  std::vector<SFlowPoint>& points_;
  SFlowRoute route_;
};
