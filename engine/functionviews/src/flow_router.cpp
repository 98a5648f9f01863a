#include "flow_router.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

enum ArrowDirection { ARROW_UP = 0, ARROW_DOWN = 1, ARROW_LEFT = 2, ARROW_RIGHT = 3 };

bool isCase(int kind) { return kind == UNIT_CASE || kind == UNIT_DEFAULT; }

const char* labelOfJump(int jump) {
  switch (jump) {
    case JUMP_RETURN: return "R";
    case JUMP_CONTINUE: return "C";
    case JUMP_BREAK: return "B";
    case JUMP_GOTO: return "G";
    case JUMP_THROW: return "T";
    default: return "";
  }
}

int bottom(const SFlowCell& cell) { return cell.y + cell.height; }
int centre(const SFlowCell& cell) { return cell.x + cell.width / 2; }

using SLine = CFlowJoinIndex::SLine;

// Of the merged pieces of a line, the last that begins at or before a value
// and the first that begins after it.
using SPiece = std::pair<int, int>;

struct SAround {
  std::optional<SPiece> before;
  std::optional<SPiece> after;
};

SAround around(const SLine& line, int value) {
  SAround result;
  if (line.more == nullptr) {
    const SPiece& only = line.first;
    (only.first <= value ? result.before : result.after) = only;
    return result;
  }
  const std::map<int, int>& merged = line.more->merged;
  auto after = merged.upper_bound(value);
  if (after != merged.begin()) result.before = *std::prev(after);
  if (after != merged.end()) result.after = *after;
  return result;
}

bool covers(const SLine& line, int value) {
  const SAround near = around(line, value);
  return near.before && near.before->second >= value;
}

// A line made by the index's map holds no piece until its first is added.
void addPiece(SLine& line, bool fresh, int first, int last) {
  if (fresh) {
    line.first = {first, last};
    return;
  }
  if (line.more == nullptr) {
    line.more = std::make_unique<SLine::SMore>();
    line.more->merged.insert(line.first);
  }
  line.more->pieces.emplace_back(first, last);
  std::map<int, int>& covered = line.more->merged;
  auto it = covered.upper_bound(first);
  if (it != covered.begin() && int64_t{std::prev(it)->second} >= int64_t{first} - 1) {
    --it;
    first = it->first;
    last = std::max(last, it->second);
    it = covered.erase(it);
  }
  while (it != covered.end() && int64_t{it->first} <= int64_t{last} + 1) {
    last = std::max(last, it->second);
    it = covered.erase(it);
  }
  covered.emplace(first, last);
}

// The first value from `from` towards `to` (both included) that a piece of
// the line holds; with startExcluded, pieces that hold `from` are passed by.
std::optional<int64_t> firstOnLine(const SLine& line, int from, int to, bool startExcluded) {
  if (startExcluded && covers(line, from)) {
    std::optional<int64_t> best;
    auto consider = [&](int64_t first, int64_t last) {
      // A piece that holds no `from` lies wholly before or after it.
      if (from <= to ? first <= from || first > to : last >= from || last < to) return;
      const int64_t end = from <= to ? first : last;  // the piece's end towards `from`
      if (!best || std::abs(end - from) < std::abs(*best - from)) best = end;
    };
    consider(line.first.first, line.first.second);
    if (line.more != nullptr)
      for (const auto& [first, last] : line.more->pieces) consider(first, last);
    return best;
  }
  const SAround near = around(line, from);
  if (from <= to) {
    if (near.before && near.before->second >= from) return from;
    if (near.after && near.after->first <= to) return near.after->first;
    return std::nullopt;
  }
  if (!near.before) return std::nullopt;
  const int64_t last = near.before->second;
  if (last >= from) return from;
  if (last >= to) return last;
  return std::nullopt;
}

}  // namespace

CFlowRouter::CFlowRouter(CFlowChart& chart, CFlowColumns& columns, const SFlowRoom& room)
    : chart_(chart), columns_(columns), room_(room), metrics_(*chart.ratioStyle) {}

int CFlowRouter::labelWidth(const std::string& text) const {
  if (text.empty()) return 0;
  CFontSpec& font = chart_.ratioStyle->ExplainFont;
  font.select();
  const SIZE size = font.textExtent(text);
  font.unselect();
  return static_cast<int>(size.cx);
}

void CFlowRouter::add(const SFlowCell* source, const SFlowCell* target, int role, int jump) {
  SLink link;
  link.source = source;
  link.target = target;
  link.role = role;
  link.jump = jump;
  switch (role) {
    case ROLE_YES: link.line = jump == JUMP_THROW ? FLOW_LINE_THROW : FLOW_LINE_YES; break;
    case ROLE_NO: link.line = jump == JUMP_THROW ? FLOW_LINE_THROW : FLOW_LINE_NO; break;
    case ROLE_BACK: link.line = FLOW_LINE_LOOP; break;
    // A link that skipped a jump shows it: a statement's, a case's, a loop's
    // exit, the Start's.
    case ROLE_NEXT:
    case ROLE_CASE:
    case ROLE_EXIT:
    case ROLE_START:
      link.line = jump == JUMP_NONE ? FLOW_LINE_NORMAL : jump == JUMP_THROW ? FLOW_LINE_THROW : FLOW_LINE_JUMP;
      if (chart_.ratioStyle->ShowText) link.label = labelOfJump(jump);
      break;
    default: link.line = FLOW_LINE_NORMAL; break;
  }
  links_.push_back(std::move(link));
}

void CFlowRouter::collect(SFlowCell& cell) {
  for (SFlowCell& k : cell.children) {
    switch (k.kind) {
      case UNIT_IF:
      case UNIT_ELSE_IF:
        cellLabels_ += 2;  // yes and no
        if (k.branch != nullptr) add(&k, k.branch, ROLE_YES, k.branchJump);
        if (k.next != nullptr) add(&k, k.next, ROLE_NO, k.nextJump);
        collect(k);
        break;
      case UNIT_ELSE:
        collect(k);
        break;
      case UNIT_FOR:
      case UNIT_WHILE:
      case UNIT_DO: {
        ++cellLabels_;  // the way back's
        const SFlowCell* loopEnd = k.loopEnd.empty() ? nullptr : &k.loopEnd.front();
        // A while whose body is a continue alone leads to itself: as an
        // empty loop, on to its end.
        const SFlowCell* body = k.next == &k ? loopEnd : k.next;
        if (body != nullptr)
          add(&k, body, ROLE_BODY, JUMP_NONE);
        else if (loopEnd != nullptr && k.children.empty())
          add(&k, loopEnd, ROLE_BODY, JUMP_NONE);
        if (loopEnd != nullptr) {
          if (k.branch != nullptr) add(loopEnd, k.branch, ROLE_EXIT, k.branchJump);
          add(loopEnd, &k, ROLE_BACK, JUMP_NONE);
        }
        collect(k);
        break;
      }
      case UNIT_SWITCH: {
        bool withDefault = false;
        if (k.next != nullptr)
          for (const SFlowCell& branch : k.children) {
            if (isCase(branch.kind)) add(&k, &branch, ROLE_FAN, JUMP_NONE);
            withDefault = withDefault || branch.kind == UNIT_DEFAULT;
          }
        // Without a default, a value no case takes goes past the switch.
        if (k.next != nullptr && !withDefault) add(&k, k.next, ROLE_PAST, JUMP_NONE);
        collect(k);
        break;
      }
      case UNIT_CASE:
      case UNIT_DEFAULT:
        if (k.next != nullptr) add(&k, k.next, ROLE_CASE, k.nextJump);
        collect(k);
        break;
      case UNIT_EXPRESSION_STATEMENT:
        if (k.next != nullptr) add(&k, k.next, ROLE_NEXT, k.nextJump);
        break;
      default:
        break;
    }
  }
}

const SFlowCell* CFlowRouter::fallOut(const SFlowColumn& column) const {
  const SFlowColumn* c = &column;
  // Out of each branch that ends its block, up to a column that goes on.
  for (;;) {
    if (c->parent == nullptr) return &chart_.end;
    if (c->loop != nullptr) return c->loop->loopEnd.empty() ? nullptr : &c->loop->loopEnd.front();
    if (!c->freeBelow) return nullptr;
    const SFlowColumn& holder = *c->parent;
    const int block = c->blockInParent;
    if (block + 1 < static_cast<int>(holder.blocks.size())) return holder.blocks[static_cast<size_t>(block) + 1];
    c = &holder;
  }
}

const SFlowCell* CFlowRouter::fallFrom(const SFlowColumn& column, int block) const {
  if (block + 1 < static_cast<int>(column.blocks.size())) return column.blocks[static_cast<size_t>(block) + 1];
  return fallOut(column);
}

void CFlowRouter::findEntry(SLink& link) {
  const SFlowCell* t = link.target;
  link.entry = ENTRY_NONE;
  if (t == &chart_.end) {
    link.entry = ENTRY_TOP;
    link.entryColumn = &columns_.root();
    link.entryBand = static_cast<int>(link.entryColumn->blocks.size()) - 1;
    return;
  }
  if (t->kind == FLOW_LOOP_END) {
    // The loop-end cell belongs to its loop's block; it is entered from the
    // band below the loop body's last block.
    const SFlowColumn* column = columns_.columnOf(t);
    if (column == nullptr) return;
    const SFlowCell* loop = column->blocks[static_cast<size_t>(columns_.blockOf(t))];
    link.entryColumn = columns_.held(loop);
    if (link.entryColumn == nullptr) return;
    link.entry = ENTRY_TOP;
    link.entryBand = static_cast<int>(link.entryColumn->blocks.size()) - 1;
    return;
  }
  if (isCase(t->kind)) {
    SFlowCell* owner = columns_.switchOf(t);
    if (owner == nullptr) return;
    // From the strip of the column left of the case, or its own left strip.
    SFlowColumn* previous = columns_.leftOfCase(t);
    link.entry = ENTRY_SIDE;
    if (previous != nullptr) {
      link.entryColumn = previous;
      link.entrySide = FLOW_RIGHT;
    } else {
      link.entryColumn = columns_.held(t);
      link.entrySide = FLOW_LEFT;
    }
    if (link.entryColumn == nullptr) link.entry = ENTRY_NONE;
    return;
  }
  if (link.jump == JUMP_CONTINUE && t->kind == UNIT_WHILE && !t->loopEnd.empty()) {
    link.entry = ENTRY_JOIN;
    link.entryColumn = columns_.held(t);
    if (link.entryColumn == nullptr) link.entry = ENTRY_NONE;
    return;
  }
  SFlowColumn* column = columns_.columnOf(t);
  if (column == nullptr || column->blocks[static_cast<size_t>(columns_.blockOf(t))] != t) return;
  link.entry = ENTRY_TOP;
  link.entryColumn = column;
  link.entryBand = columns_.blockOf(t) - 1;
}

// Which links keep the plain shapes of the grid, by the cell they lead to;
// every other runs in the strips and bands (FORM_STRIP) and must find where
// it enters its target.
void CFlowRouter::classify(SLink& link) {
  link.form = FORM_STRIP;
  switch (link.role) {
    case ROLE_BACK:
      link.form = FORM_BACK;
      return;
    case ROLE_FAN:
      link.form = FORM_DOWN;
      return;
    case ROLE_YES:
      classifyYes(link);
      break;
    case ROLE_NO:
      classifyNo(link);
      break;
    case ROLE_CASE:
      classifyCase(link);
      break;
    default:
      classifyOnward(link);
      break;
  }
  if (link.form == FORM_STRIP) {
    findEntry(link);
    if (link.entry == ENTRY_NONE) link.form = FORM_NONE;
  }
}

// A yes branch leaves left: into the first cell of its branch, or down out
// of an empty one.
void CFlowRouter::classifyYes(SLink& link) const {
  const SFlowCell& s = *link.source;
  const SFlowCell* t = link.target;
  const SFlowColumn* branch = columns_.held(&s);
  link.side = FLOW_LEFT;
  if (branch != nullptr && !branch->blocks.empty() && t == branch->blocks.front()) {
    link.form = FORM_FIRST;
  } else if (branch != nullptr && branch->blocks.empty() && t == fallOut(*branch)) {
    link.form = FORM_DOWN;
  } else if (branch == nullptr) {
    // Out of an empty branch: where its column would fall out of the
    // chain's block.
    const SFlowColumn* column = columns_.columnOf(&s);
    if (column != nullptr && t == fallFrom(*column, columns_.blockOf(&s))) link.form = FORM_DOWN;
  }
}

// A no branch leaves right: to the next element of its chain, into the
// first cell of its else, or down past the chain.
void CFlowRouter::classifyNo(SLink& link) const {
  const SFlowCell& s = *link.source;
  const SFlowCell* t = link.target;
  link.side = FLOW_RIGHT;
  const SFlowColumn* column = columns_.columnOf(&s);
  if (column == nullptr) return;
  const std::vector<SFlowCell>& siblings = column->owner->children;
  const size_t i = static_cast<size_t>(&s - siblings.data());
  const SFlowCell* following = i + 1 < siblings.size() ? &siblings[i + 1] : nullptr;
  if (following != nullptr && following->kind == UNIT_ELSE_IF && t == following) {
    link.form = FORM_CHAIN;
  } else if (following != nullptr && following->kind == UNIT_ELSE) {
    // Down past an else only when it has nothing to draw.
    const SFlowColumn* branch = columns_.held(following);
    const bool empty = branch == nullptr || branch->blocks.empty();
    if (!empty && t == branch->blocks.front()) link.form = FORM_CHAIN;
    else if (empty && t == fallFrom(*column, columns_.blockOf(&s))) link.form = FORM_DOWN;
  } else if ((following == nullptr || following->kind != UNIT_ELSE_IF) &&
             t == fallFrom(*column, columns_.blockOf(&s))) {
    link.form = FORM_DOWN;
  }
}

// A case goes down into its statements; an empty one down through its
// column, out of the switch or along the row to the next case.
void CFlowRouter::classifyCase(SLink& link) const {
  const SFlowCell& s = *link.source;
  const SFlowCell* t = link.target;
  const SFlowColumn* branch = columns_.held(&s);
  const bool empty = branch == nullptr || branch->blocks.empty();
  link.side = FLOW_RIGHT;
  if (!empty && t == branch->blocks.front()) {
    link.form = FORM_DOWN;
  } else if (empty) {
    const SFlowCell* owner = columns_.switchOf(&s);
    const SFlowColumn* column = owner != nullptr ? columns_.columnOf(owner) : nullptr;
    bool nextCase = false;
    if (owner != nullptr)
      for (size_t i = 0; i + 1 < owner->children.size(); ++i)
        if (&owner->children[i] == &s) nextCase = &owner->children[i + 1] == t;
    if (nextCase)
      link.form = FORM_ROW;
    else if (column != nullptr && t == fallFrom(*column, columns_.blockOf(owner)))
      link.form = FORM_DOWN;
  }
}

// The links that go on down their column when their target is what comes
// next there: past a switch, from Start, into a loop's body, out of a
// loop's end, from a statement (a jump leaves sideways, labelled).
void CFlowRouter::classifyOnward(SLink& link) const {
  const SFlowCell& s = *link.source;
  const SFlowCell* t = link.target;
  // Whether the target is what follows the source in its column.
  auto fallsThere = [&] {
    const SFlowColumn* column = columns_.columnOf(&s);
    return column != nullptr && t == fallFrom(*column, columns_.blockOf(&s));
  };
  link.side = FLOW_RIGHT;
  switch (link.role) {
    case ROLE_PAST: {
      // Down from a switch without cases; else from its right corner,
      // beside its cases.
      const bool empty = columns_.held(&s) == nullptr &&
                         std::none_of(s.children.begin(), s.children.end(),
                                      [](const SFlowCell& branch) { return isCase(branch.kind); });
      if (empty && fallsThere()) link.form = FORM_DOWN;
      break;
    }
    case ROLE_START: {
      const SFlowColumn& root = columns_.root();
      if (t == (root.blocks.empty() ? &chart_.end : root.blocks.front())) link.form = FORM_DOWN;
      break;
    }
    case ROLE_BODY: {
      const SFlowColumn* body = columns_.held(&s);
      const SFlowCell* loopEnd = s.loopEnd.empty() ? nullptr : &s.loopEnd.front();
      if ((body != nullptr && !body->blocks.empty() && t == body->blocks.front()) ||
          (t == loopEnd && (body == nullptr || body->blocks.empty())))
        link.form = FORM_DOWN;
      break;
    }
    case ROLE_EXIT:
      if (fallsThere()) link.form = FORM_DOWN;
      break;
    default:  // ROLE_NEXT
      if (link.jump == JUMP_CONTINUE || link.jump == JUMP_GOTO) link.side = FLOW_LEFT;
      if (link.jump == JUMP_NONE && fallsThere() && !isCase(t->kind)) link.form = FORM_DOWN;
      break;
  }
}

int CFlowRouter::laneX(SFlowColumn& column, int side, const SFlowCell* target) {
  const int lane = column.strips[side].take(target);
  if (planning_) return 0;
  const int step = room_.laneGap * (lane + 1);
  return side == FLOW_RIGHT ? column.stripBase[FLOW_RIGHT] + column.labelRoom[FLOW_RIGHT] + step
                            : column.stripBase[FLOW_LEFT] - column.labelRoom[FLOW_LEFT] - step;
}

int CFlowRouter::bandY(SFlowColumn& column, int block, const SFlowCell* target) {
  const int n = static_cast<int>(column.blocks.size());
  if (block < 0 || block >= n) return 0;
  const int lane = column.bands[static_cast<size_t>(block)].take(target);
  if (planning_) return 0;
  if (block + 1 == n && column.freeBelow) {
    const SFlowCell& last = *column.blocks.back();
    return last.y + last.blockHeight + room_.laneGap * (lane + 1);
  }
  const SFlowCell* below = block + 1 < n ? column.blocks[static_cast<size_t>(block) + 1] : fallOut(column);
  if (below == nullptr) return 0;
  return below->y - room_.bandLift - room_.laneGap * (lane + 1);
}

// The entry line of a target entered from the band above it.
void CFlowRouter::arriveTop(SWalk& w) const {
  const SFlowCell& t = *w.link.target;
  const int entryY = t.y - room_.bandLift;
  w.route.to(w.x, entryY);
  w.route.to(centre(t), entryY);
  w.route.to(centre(t), t.y);
  w.route.arrow(centre(t), t.y - 1, ARROW_DOWN);
}

// A case is entered from its left, from the strip beside it.
void CFlowRouter::arriveSide(SWalk& w) const {
  const SFlowCell& t = *w.link.target;
  w.route.to(w.x, t.mid());
  w.route.to(t.x, t.mid());
  w.route.arrow(t.x - 1, t.mid(), ARROW_RIGHT);
}

// The join point of a continue: its while loop's way back.
int CFlowRouter::joinX(const SLink& link) {
  return link.entry == ENTRY_JOIN ? link.target->x - link.target->loopLineOffset : 0;
}

void CFlowRouter::walk(SLink& link, CRouteBuilder& route) {
  SWalk w{link, route};
  if (leaveSource(w) && climbOut(w)) enterTarget(w);
}

// Where the route leaves its source: the column it starts in and the first
// points. False when the source lies in no column.
bool CFlowRouter::leaveSource(SWalk& w) {
  const SLink& link = w.link;
  const SFlowCell& s = *link.source;
  CRouteBuilder& route = w.route;
  w.dropStraight = link.role == ROLE_CASE;
  switch (link.role) {
    case ROLE_YES:
      w.column = columns_.branchOf(&s);
      w.x = s.x - 2;
      w.y = s.mid();
      route.to(s.x, w.y);
      route.to(w.x, w.y);
      break;
    case ROLE_NO:
      w.column = columns_.columnOf(&s);
      w.sourceBlock = columns_.blockOf(&s);
      w.x = s.x + s.width + 2;
      w.y = s.mid();
      route.to(s.x + s.width, w.y);
      route.to(w.x, w.y);
      break;
    case ROLE_START:
      w.column = &columns_.root();
      w.x = s.x + s.width;
      w.y = s.mid();
      route.to(w.x, w.y);
      break;
    case ROLE_CASE: {
      // Down through its empty column to the band below the switch; past
      // statements of its own (after a jump, never reached), through its
      // column's strip.
      const SFlowCell* owner = columns_.switchOf(&s);
      w.column = owner != nullptr ? columns_.held(&s) : nullptr;
      w.x = centre(s);
      w.y = bottom(s);
      route.to(w.x, w.y);
      if (w.column != nullptr && !w.column->blocks.empty()) {
        w.dropStraight = false;
        w.y = w.column->blocks.front()->y - room_.bandLift - room_.laneGap;
        route.to(w.x, w.y);
      }
      break;
    }
    default:
      w.column = columns_.columnOf(&s);
      w.sourceBlock = columns_.blockOf(&s);
      if (w.column == nullptr) return false;
      w.x = link.side == FLOW_RIGHT ? s.x + s.width : s.x;
      w.y = s.mid();
      route.to(w.x, w.y);
      break;
  }
  return w.column != nullptr;
}

// Out of the columns that do not hold the target: down each one's strip
// (or, for a case, down its empty column) to the band below the block that
// holds it, past the ends of branches that end there. False when the route
// ended on the way (at its target, at the way back it joins, or nowhere).
bool CFlowRouter::climbOut(SWalk& w) {
  const SLink& link = w.link;
  const SFlowCell& t = *link.target;
  // The columns the target's entry lies in, from its own up to the body's.
  std::vector<SFlowColumn*> targetColumns;
  for (SFlowColumn* c = link.entryColumn; c != nullptr; c = c->parent) targetColumns.push_back(c);
  auto onTargetSide = [&targetColumns](const SFlowColumn* c) {
    return std::find(targetColumns.begin(), targetColumns.end(), c) != targetColumns.end();
  };
  bool firstStep = true;
  while (!onTargetSide(w.column)) {
    if (!(firstStep && w.dropStraight)) {
      w.x = laneX(*w.column, link.side, &t);
      w.route.to(w.x, w.y);
    }
    firstStep = false;
    SFlowColumn* holder = w.column->parent;
    int block = w.column->blockInParent;
    if (holder == nullptr) return false;
    while (block + 1 == static_cast<int>(holder->blocks.size()) && holder->freeBelow && holder->parent != nullptr &&
           !onTargetSide(holder)) {
      block = holder->blockInParent;
      holder = holder->parent;
    }
    if (link.entry == ENTRY_TOP && link.entryColumn == holder && link.entryBand == block) {
      arriveTop(w);
      return false;
    }
    w.y = bandY(*holder, block, &t);
    w.route.to(w.x, w.y);
    if (link.entry == ENTRY_JOIN && link.entryColumn == holder) {
      w.route.to(joinX(link), w.y);
      return false;
    }
    w.column = holder;
    w.inBand = true;
    w.bandColumn = holder;
    w.bandBlock = block;
  }
  return true;
}

// Into the target's column and on to its entry.
void CFlowRouter::enterTarget(SWalk& w) {
  const SLink& link = w.link;
  const SFlowCell& s = *link.source;
  const SFlowCell& t = *link.target;
  const int side = link.side;
  CRouteBuilder& route = w.route;
  SFlowColumn* column = w.column;
  std::vector<SFlowColumn*> down;  // the columns below this one that hold the target, outermost first
  for (SFlowColumn* c = link.entryColumn; c != column && c != nullptr; c = c->parent) down.push_back(c);
  std::reverse(down.begin(), down.end());
  if (down.empty()) {
    switch (link.entry) {
      case ENTRY_TOP:
        w.x = laneX(*column, side, &t);
        // A statement whose target lies right below its block goes down
        // close beside it, when its column's strip lies further out.
        if (!w.inBand && link.role == ROLE_NEXT && link.entryBand == w.sourceBlock) {
          const int near = side == FLOW_RIGHT ? s.x + s.width + column->labelRoom[side] + room_.laneGap
                                              : s.x - column->labelRoom[side] - room_.laneGap;
          if (side == FLOW_RIGHT ? s.x + s.width < column->stripBase[side] : s.x > column->stripBase[side])
            w.x = near;
        }
        route.to(w.x, w.y);
        arriveTop(w);
        return;
      case ENTRY_JOIN:
        if (!w.inBand && side != FLOW_LEFT) {
          w.x = laneX(*column, side, &t);
          route.to(w.x, w.y);
          w.y = bandY(*column, w.sourceBlock, &t);
          route.to(w.x, w.y);
        }
        route.to(joinX(link), w.y);
        return;
      case ENTRY_SIDE:
        if (!w.inBand && link.entrySide != side) {
          if (w.sourceBlock < 0) return;
          w.x = laneX(*column, side, &t);
          route.to(w.x, w.y);
          w.y = bandY(*column, w.sourceBlock, &t);
          route.to(w.x, w.y);
        }
        w.x = laneX(*column, link.entrySide, &t);
        route.to(w.x, w.y);
        arriveSide(w);
        return;
      default:
        return;
    }
  }
  for (size_t l = 0; l < down.size(); ++l) {
    SFlowColumn* holder = l == 0 ? column : down[l - 1];
    SFlowColumn* inner = down[l];
    const int block = inner->blockInParent;
    if (!(w.inBand && w.bandColumn == holder && w.bandBlock == block)) {
      w.x = laneX(*holder, side, &t);
      route.to(w.x, w.y);
      w.y = bandY(*holder, block, &t);
      route.to(w.x, w.y);
    }
    const bool last = l + 1 == down.size();
    w.x = laneX(*inner, last && link.entry == ENTRY_SIDE ? link.entrySide : side, &t);
    route.to(w.x, w.y);
    w.inBand = false;
  }
  if (link.entry == ENTRY_SIDE)
    arriveSide(w);
  else if (link.entry == ENTRY_TOP)
    arriveTop(w);
}

// The plain shapes of the grid: down from the source, across in the band
// above the target, down into it.
void CFlowRouter::local(const SLink& link, CRouteBuilder& route) const {
  const SFlowCell& s = *link.source;
  const SFlowCell& t = *link.target;
  const int tc = centre(t);
  const int v = t.y - room_.bandLift;
  auto downInto = [&](int x, int y) {
    route.to(x, y);
    if (x != tc) {
      route.to(x, v);
      route.to(tc, v);
    }
    route.to(tc, t.y);
    route.arrow(tc, t.y - 1, ARROW_DOWN);
  };
  switch (link.form) {
    case FORM_BACK: {
      const SFlowCell& k = t;
      const int line = k.x - k.loopLineOffset;
      route.to(k.x, s.mid()).to(line, s.mid()).to(line, k.mid()).to(k.x, k.mid());
      route.arrow(k.x - 1, k.mid(), ARROW_RIGHT);
      return;
    }
    case FORM_ROW:
      route.to(s.x + s.width, s.mid()).to(t.x, s.mid());
      route.arrow(t.x - 1, s.mid(), ARROW_RIGHT);
      return;
    case FORM_FIRST:
    case FORM_CHAIN:
    case FORM_DOWN:
      break;
    default:
      return;
  }
  if (link.role == ROLE_YES || link.role == ROLE_NO) {
    // Out of the condition's left (yes) or right (no) corner to the stub;
    // straight across to a target beyond the stub, else down from it.
    const bool yes = link.role == ROLE_YES;
    const int stub = yes ? s.x - 2 : s.x + s.width + 2;
    route.to(yes ? s.x : s.x + s.width, s.mid());
    if (yes ? stub >= tc && link.form == FORM_FIRST : stub < tc && link.form == FORM_CHAIN) {
      route.to(tc, s.mid());
      route.to(tc, t.y);
      route.arrow(tc, t.y - 1, ARROW_DOWN);
      return;
    }
    route.to(stub, s.mid());
    downInto(stub, s.mid());
    return;
  }
  downInto(centre(s), bottom(s));
}

void CFlowRouter::plan() {
  planning_ = true;
  links_.clear();
  cellLabels_ = 0;
  const SFlowCell* first =
      !chart_.body.children.empty() && chart_.start.next != nullptr ? chart_.start.next : &chart_.end;
  add(&chart_.start, first, ROLE_START, first == chart_.start.next ? int{chart_.start.nextJump} : int{JUMP_NONE});
  collect(chart_.body);
  links_.shrink_to_fit();
  for (SLink& link : links_) {
    classify(link);
    if (link.form != FORM_STRIP) continue;
    // Only the lanes the walk takes count here: the points, made before
    // the layout, are dropped.
    CRouteBuilder scratch(points_, link.line, link.source, link.target);
    walk(link, scratch);
  }
  for (const SLink& link : links_)
    if (*link.label != '\0' && link.form != FORM_NONE) keepLabelRoom(link);
}

// The label of a jump stands beside its source, in its column's strip; a
// case's below it, right of the line that leaves its bottom; a loop exit's
// right of the loop's end, in its body's strip.
void CFlowRouter::keepLabelRoom(const SLink& link) {
  CFontSpec& font = chart_.ratioStyle->ExplainFont;
  font.select();
  const SIZE size = font.textExtent(link.label);
  font.unselect();
  const int width = static_cast<int>(size.cx) + 2;
  const SFlowCell& s = *link.source;
  auto keep = [](SFlowColumn* column, int side, int room) {
    if (column != nullptr) column->labelRoom[side] = std::max(column->labelRoom[side], room);
  };
  switch (link.role) {
    case ROLE_CASE:
      if (SFlowColumn* column = columns_.held(&s)) {
        column->labelBelow = std::max(column->labelBelow, static_cast<int>(size.cy) + 2);
        keep(column, FLOW_RIGHT, width + 1 - s.width / 2);
      }
      break;
    case ROLE_EXIT:
      if (const SFlowColumn* column = columns_.columnOf(&s)) {
        const SFlowCell* loop = column->blocks[static_cast<size_t>(columns_.blockOf(&s))];
        keep(columns_.held(loop), FLOW_RIGHT, width);
      }
      keep(columns_.columnOf(&s), link.side, width);
      break;
    case ROLE_START:
      break;
    default:
      keep(columns_.columnOf(&s), link.side, width);
      break;
  }
}

void CFlowRouter::addLabel(const std::string& text, int x, int y, int line) {
  if (text.empty()) return;
  CFontSpec& font = chart_.ratioStyle->ExplainFont;
  font.select();
  const SIZE size = font.textExtent(text);
  font.unselect();
  chart_.addLabel(text, SFlowBox{x, y, x + static_cast<int>(size.cx), y + static_cast<int>(size.cy)}, line);
}

void CFlowRouter::addLabels(const SFlowCell& cell) {
  const SFlowRatioStyle& ratio = *chart_.ratioStyle;
  for (const SFlowCell& k : cell.children) {
    switch (k.kind) {
      case UNIT_IF:
      case UNIT_ELSE_IF: {
        // Above the yes line at the left corner, above the no line at the right.
        const int yes = labelWidth(ratio.YesLabel);
        if (yes > 0) {
          CFontSpec& font = chart_.ratioStyle->ExplainFont;
          font.select();
          const int height = static_cast<int>(font.textExtent(ratio.YesLabel).cy);
          const int noHeight = static_cast<int>(font.textExtent(ratio.NoLabel).cy);
          font.unselect();
          addLabel(ratio.YesLabel, k.x - yes - 1, k.mid() - height, FLOW_LINE_YES);
          addLabel(ratio.NoLabel, k.x + k.width + 1, k.mid() - noHeight, FLOW_LINE_NO);
        }
        break;
      }
      case UNIT_FOR:
      case UNIT_WHILE:
      case UNIT_DO:
        if (!k.loopEnd.empty() && !ratio.LoopLabel.empty()) {
          // Left of the way back, halfway between the head and the end.
          const SFlowCell& e = k.loopEnd.front();
          CFontSpec& font = chart_.ratioStyle->ExplainFont;
          font.select();
          const SIZE size = font.textExtent(ratio.LoopLabel);
          font.unselect();
          const int line = k.x - k.loopLineOffset;
          addLabel(ratio.LoopLabel, line - static_cast<int>(size.cx) - 1,
                   (k.y + k.height + e.y) / 2 - static_cast<int>(size.cy), FLOW_LINE_LOOP);
        }
        break;
      default:
        break;
    }
    if (flowCellShowsChildren(k.kind)) addLabels(k);
  }
}

namespace {

bool placedBefore(const std::pair<int, SLine>& line, int at) { return line.first < at; }

// The first of the lines in order at or after the place; most places asked
// for lie at or beyond either end.
template <class Lines>
auto firstFrom(Lines& lines, int at) {
  if (lines.empty() || at <= lines.front().first) return lines.begin();
  if (at > lines.back().first) return lines.end();
  if (at == lines.back().first) return std::prev(lines.end());
  return std::lower_bound(lines.begin(), lines.end(), at, placedBefore);
}

}  // namespace

std::pair<SLine*, bool> CFlowJoinIndex::CLines::make(int at) {
  const auto found = firstFrom(ordered_, at);
  if (found != ordered_.end() && found->first == at) return {&found->second, false};
  if (!others_.empty())
    if (auto other = others_.find(at); other != others_.end()) return {&other->second, false};
  // A new line near either end of the ordered ones joins them for a few
  // moves: a chart's lines come mostly in order, some beside a far one.
  constexpr std::ptrdiff_t kNearEnd = 8;
  if (std::min(found - ordered_.begin(), ordered_.end() - found) <= kNearEnd)
    return {&ordered_.emplace(found, at, SLine())->second, true};
  return {&others_.emplace(at, SLine()).first->second, true};
}

const SLine* CFlowJoinIndex::CLines::find(int at) const {
  if (auto found = firstFrom(ordered_, at); found != ordered_.end() && found->first == at) return &found->second;
  if (others_.empty()) return nullptr;
  auto other = others_.find(at);
  return other == others_.end() ? nullptr : &other->second;
}

template <class F>
void CFlowJoinIndex::CLines::visit(int from, int to, F stop) const {
  auto walk = [&](const auto& lines, auto lowerBound, auto upperBound) {
    if (from <= to) {
      for (auto it = lowerBound(lines, from); it != lines.end() && it->first <= to; ++it)
        if (stop(it->first, it->second)) return;
    } else {
      for (auto it = upperBound(lines, from); it != lines.begin();) {
        --it;
        if (it->first < to || stop(it->first, it->second)) return;
      }
    }
  };
  walk(
      ordered_, [](const auto& lines, int at) { return firstFrom(lines, at); },
      [](const auto& lines, int at) {
        // The first after the place.
        auto it = firstFrom(lines, at);
        return it != lines.end() && it->first == at ? std::next(it) : it;
      });
  walk(
      others_, [](const auto& lines, int at) { return lines.lower_bound(at); },
      [](const auto& lines, int at) { return lines.upper_bound(at); });
}

void CFlowJoinIndex::add(std::span<const SFlowPoint> points) {
  for (size_t i = 1; i < points.size(); ++i) {
    const SFlowPoint& a = points[i - 1];
    const SFlowPoint& b = points[i];
    const bool horizontal = a.y == b.y;
    const auto [line, fresh] = (horizontal ? rows_ : columns_).make(horizontal ? a.y : a.x);
    if (horizontal)
      addPiece(*line, fresh, std::min(a.x, b.x), std::max(a.x, b.x));
    else
      addPiece(*line, fresh, std::min(a.y, b.y), std::max(a.y, b.y));
  }
}

std::optional<SFlowPoint> CFlowJoinIndex::firstMeeting(const SFlowPoint& a, const SFlowPoint& b,
                                                       bool startExcluded) const {
  // Along the segment's own line, then across the lines that cross it, the
  // nearest first.
  const bool horizontal = a.y == b.y;
  const CLines& same = horizontal ? rows_ : columns_;
  const CLines& crossing = horizontal ? columns_ : rows_;
  const int level = horizontal ? a.y : a.x;
  const int from = horizontal ? a.x : a.y;
  const int to = horizontal ? b.x : b.y;
  std::optional<int64_t> best;
  if (const SLine* line = same.find(level)) best = firstOnLine(*line, from, to, startExcluded);
  // Each store is walked nearest first until a line that meets the segment,
  // or one no nearer than the best so far.
  crossing.visit(from, to, [&](int at, const SLine& line) {
    if (startExcluded && at == from) return false;
    if (best && std::abs(int64_t{at} - from) >= std::abs(*best - from)) return true;
    if (!covers(line, level)) return false;
    best = at;
    return true;
  });
  if (!best) return std::nullopt;
  const int at = static_cast<int>(*best);
  return horizontal ? SFlowPoint{at, a.y} : SFlowPoint{a.x, at};
}

// A route that meets one drawn before it towards the same cell ends where
// it first meets it, and has no arrow head of its own.
void CFlowRouter::joinEarlier(SFlowRoute& route, std::vector<SFlowPoint>& points,
                              const CFlowJoinIndex& earlier) {
  if (points.size() < 2) return;
  std::optional<SFlowPoint> meeting;
  size_t segment = 0;
  for (size_t i = 1; i < points.size() && !meeting; ++i) {
    meeting = earlier.firstMeeting(points[i - 1], points[i], i == 1);
    segment = i;
  }
  if (!meeting) return;
  points.resize(segment + 1);
  points.back() = *meeting;
  if (points.size() >= 2 && points[points.size() - 2].x == meeting->x && points[points.size() - 2].y == meeting->y)
    points.pop_back();
  route.pointCount = static_cast<uint32_t>(points.size());
  route.arrow = false;
}

void CFlowRouter::build() {
  planning_ = false;
  chart_.routes.clear();
  chart_.routePoints.clear();
  chart_.labels.clear();
  chart_.labelTexts.clear();
  // How many routes lead to each cell, so that only a cell that more than
  // one reaches keeps an index of those drawn, and only until its last one.
  std::vector<std::pair<const SFlowCell*, size_t>> routesLeft;
  for (const SLink& link : links_)
    if (link.form != FORM_NONE) routesLeft.emplace_back(link.target, 1);
  chart_.routes.reserve(routesLeft.size());
  std::sort(routesLeft.begin(), routesLeft.end());
  size_t targets = 0;
  for (size_t i = 0; i < routesLeft.size(); ++i) {
    if (targets > 0 && routesLeft[targets - 1].first == routesLeft[i].first)
      ++routesLeft[targets - 1].second;
    else
      routesLeft[targets++] = routesLeft[i];
  }
  routesLeft.resize(targets);
  routesLeft.shrink_to_fit();
  std::unordered_map<const SFlowCell*, CFlowJoinIndex> byTarget;
  // The plain connectors first: the sideways ones join them.
  for (int pass = 0; pass < 2; ++pass)
    for (SLink& link : links_) {
      const bool strip = link.form == FORM_STRIP;
      if (link.form == FORM_NONE || strip != (pass == 1)) continue;
      CRouteBuilder route(points_, link.line, link.source, link.target);
      if (strip)
        walk(link, route);
      else
        local(link, route);
      const auto left = std::lower_bound(routesLeft.begin(), routesLeft.end(),
                                         std::pair<const SFlowCell*, size_t>(link.target, 0));
      const size_t after = --left->second;
      SFlowRoute built = route.take();
      auto sameTarget = byTarget.find(link.target);
      if (points_.size() >= 2) {
        if (sameTarget != byTarget.end()) joinEarlier(built, points_, sameTarget->second);
        chart_.addRoute(built, points_);
        if (after > 0) {
          if (sameTarget == byTarget.end()) sameTarget = byTarget.try_emplace(link.target).first;
          sameTarget->second.add(points_);
        }
      }
      if (after == 0 && sameTarget != byTarget.end()) byTarget.erase(sameTarget);
    }
  // The labels of the jumps beside their sources: "R", "B", "T" above the
  // line that leaves to the right, "C", "G" below the one that leaves left.
  chart_.labels.reserve(cellLabels_ + static_cast<size_t>(std::count_if(links_.begin(), links_.end(), [](const SLink& link) {
                                        return *link.label != '\0' && link.form != FORM_NONE;
                                      })));
  for (const SLink& link : links_) {
    if (*link.label == '\0' || link.form == FORM_NONE) continue;
    const SFlowCell& s = *link.source;
    const int line = link.jump == JUMP_THROW ? FLOW_LINE_THROW : FLOW_LINE_JUMP;
    CFontSpec& font = chart_.ratioStyle->ExplainFont;
    font.select();
    const SIZE size = font.textExtent(link.label);
    font.unselect();
    if (link.role == ROLE_CASE)
      addLabel(link.label, centre(s) + 2, bottom(s) + 1, line);
    else if (link.side == FLOW_RIGHT)
      addLabel(link.label, s.x + s.width + 1, s.mid() - static_cast<int>(size.cy), line);
    else
      addLabel(link.label, s.x - static_cast<int>(size.cx) - 1, s.mid() + 1, line);
  }
  addLabels(chart_.body);
}

CRouteBuilder::CRouteBuilder(std::vector<SFlowPoint>& points, int line, const SFlowCell* source,
                             const SFlowCell* target)
    : points_(points) {
  points_.clear();
  route_.line = static_cast<int8_t>(line);
  route_.source = source;
  route_.target = target;
}

CRouteBuilder& CRouteBuilder::to(int x, int y) {
  std::vector<SFlowPoint>& points = points_;
  if (!points.empty() && points.back().x == x && points.back().y == y) return *this;
  // A point in line with the last two makes their segment longer.
  if (points.size() >= 2) {
    const SFlowPoint& a = points[points.size() - 2];
    const SFlowPoint& b = points.back();
    auto onward = [](int from, int via, int to) { return (from < via && via < to) || (from > via && via > to); };
    if ((a.x == b.x && b.x == x && onward(a.y, b.y, y)) || (a.y == b.y && b.y == y && onward(a.x, b.x, x))) {
      points.back() = {x, y};
      return *this;
    }
  }
  // A point off both lines through the last one is reached at a right angle.
  if (!points.empty() && points.back().x != x && points.back().y != y) to(x, points.back().y);
  points.push_back({x, y});
  return *this;
}

CRouteBuilder& CRouteBuilder::arrow(int x, int y, int direction) {
  route_.arrow = true;
  route_.arrowTip = {x, y};
  route_.arrowDirection = static_cast<int8_t>(direction);
  return *this;
}

SFlowRoute CRouteBuilder::take() const {
  SFlowRoute route = route_;
  route.pointCount = static_cast<uint32_t>(points_.size());
  return route;
}
