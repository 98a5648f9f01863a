// The jump linker of the flow chart: where control goes after every cell.
//
// The passes run once per chart, in a fixed order: gotos to their label,
// returns and throws to End, then the sequence (which also adds every loop's
// loop-end cell), then continues and breaks, else cells skipped, return
// markers collected, the Start cell linked, and last the jump cells taken
// out of the paths (a link remembers in nextJump or branchJump which jump it
// stands for). Continues and breaks are linked after the sequence because
// their targets are cells it makes or decides: a continue goes where the
// loop tests again (the loop-end cell of a for, which holds the step, and of
// a do, which holds the condition; the head of a while), and a break goes
// where control goes after its innermost loop or switch (the statement after
// it, the loop-end cell of an enclosing loop, or what follows an enclosing
// if chain). An endless loop (no condition, or one that is always true) has
// no exit of its own: only its breaks lead on from it.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frontend/unit_text.h"
#include "functionviews/flow_chart.h"
#include "parser/detail_records.h"

namespace {

// The jump a cell of the kind is; JUMP_NONE for the chart's own cells.
JumpType jumpTypeOf(int kind) {
  const SStatementKind* row = findStatementKind(kind);
  return row != nullptr ? row->jump : JUMP_NONE;
}

// Whether an integer literal's value is other than 0: a digit other than 0
// after its base's prefix, before its suffix.
bool nonZeroInteger(const std::string& text) {
  size_t i = 0;
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X' || text[1] == 'b' || text[1] == 'B'))
    i = 2;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') continue;  // a digit separator
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) break;
    if (c != '0') return true;
  }
  return false;
}

// Whether a loop's condition, as the compiler reads it (macros replaced),
// is always true: none written, `true` or an integer literal other than 0,
// in any number of parentheses. The ; that ends a for header's condition is
// not part of it.
bool alwaysTrue(const TokenVector& tokens, const UnitTokenList& condition) {
  std::vector<int> kept;
  for (int index : condition) {
    if (index < 0 || static_cast<size_t>(index) >= tokens.size()) return false;
    const int type = tokens[static_cast<size_t>(index)].type;
    if (type != ENDLINE && type != SEMI) kept.push_back(index);
  }
  size_t first = 0, last = kept.size();  // the tokens first..last - 1
  auto typeAt = [&](size_t i) { return static_cast<int>(tokens[static_cast<size_t>(kept[i])].type); };
  while (last - first >= 2 && typeAt(first) == LP && typeAt(last - 1) == RP) {
    // Only a pair that encloses the whole: "(a) && (b)" is no such pair.
    int depth = 0;
    bool encloses = true;
    for (size_t i = first; i + 1 < last && encloses; ++i) {
      depth += typeAt(i) == LP ? 1 : typeAt(i) == RP ? -1 : 0;
      encloses = depth > 0;
    }
    if (!encloses) break;
    ++first;
    --last;
  }
  if (first == last) return true;
  if (last - first != 1) return false;
  switch (typeAt(first)) {
    case WORD_TRUE: return true;
    case INTEGERNUMBER:
    case HEXNUMBER:
    case OCTALNUMBER: return nonZeroInteger(tokenText(tokens, kept[first]));
    default: return false;
  }
}

// A loop that only a jump leaves: a for without a condition, a while or a
// do-while whose condition is always true.
bool isEndless(const SFlowCell& loop) {
  if (loop.units.empty()) return false;
  const CSourceUnit& unit = *loop.units.front();
  if (unit.tokenVector == nullptr) return false;
  switch (loop.kind) {
    case UNIT_FOR: {
      const SForHeader* header = unit.detailAs<SForHeader>();
      return header != nullptr && alwaysTrue(*unit.tokenVector, header->conditionTokens);
    }
    case UNIT_WHILE: {
      const UnitTokenList* condition = unit.detailTokens();
      return condition != nullptr && !condition->empty() && alwaysTrue(*unit.tokenVector, *condition);
    }
    case UNIT_DO: {
      if (loop.units.size() < 2 || loop.units[1]->kind != UNIT_WHILE || loop.units[1]->tokenVector == nullptr)
        return false;
      const UnitTokenList* condition = loop.units[1]->detailTokens();
      return condition != nullptr && !condition->empty() && alwaysTrue(*loop.units[1]->tokenVector, *condition);
    }
    default:
      return false;
  }
}

// Where control goes after each loop, for its breaks: its exit, also for an
// endless loop, which draws none.
using LoopExits = std::unordered_map<const SFlowCell*, SFlowCell*>;

const std::string* detailText(const SFlowCell& cell) {
  return cell.units.empty() ? nullptr : cell.units.front()->detailText();
}

// A continue goes to where its loop tests again: the head of a while, the
// loop-end cell (step or condition) of a for or a do.
void linkContinues(SFlowCell& cell, SFlowCell* target) {
  for (SFlowCell& child : cell.children) {
    if (isLoop(child.kind))
      linkContinues(child, child.kind == UNIT_WHILE || child.loopEnd.empty() ? &child : &child.loopEnd.front());
    else if (child.kind == UNIT_CONTINUE)
      child.next = target;
    else
      linkContinues(child, target);
  }
}

// Every label's cell: the first statements cell, depth first, that holds a
// label of the name. What a statements cell holds below it is not drawn, so
// it is not searched. Made once for all the gotos of a chart: a function
// may hold thousands of each.
using LabelCells = std::unordered_map<std::string_view, SFlowCell*>;
void collectLabelCells(SFlowCell& cell, LabelCells& cells) {
  for (SFlowCell& child : cell.children) {
    if (child.kind == UNIT_EXPRESSION_STATEMENT) {
      for (const CSourceUnit* unit : child.units)
        if (unit->kind == UNIT_LABEL)
          if (const std::string* label = unit->detailText(); label != nullptr) cells.emplace(*label, &child);
      continue;
    }
    collectLabelCells(child, cells);
  }
}

void linkGotos(SFlowCell& cell, const LabelCells& labels) {
  for (SFlowCell& child : cell.children) {
    if (child.kind == UNIT_GOTO) {
      const std::string* name = detailText(child);
      const auto found = name != nullptr ? labels.find(*name) : labels.end();
      child.next = found != labels.end() ? found->second : nullptr;
    }
    linkGotos(child, labels);
  }
}

// Returns and throws end the function's path.
void linkReturns(SFlowCell& cell, SFlowCell& end) {
  for (SFlowCell& child : cell.children) {
    if (child.kind == UNIT_RETURN || child.kind == UNIT_THROW) child.next = &end;
    linkReturns(child, end);
  }
}

void linkSequence(SFlowCell& cell, SFlowCell* target, LoopExits& exits) {
  std::vector<SFlowCell>& children = cell.children;
  // For each child, the first sibling after it that is neither an else if
  // nor an else: what follows an if chain, or the target when the chain
  // ends its level.
  std::vector<SFlowCell*> afterChain(children.size());
  SFlowCell* following = target;
  for (size_t j = children.size(); j-- > 0;) {
    afterChain[j] = following;
    if (children[j].kind != UNIT_ELSE_IF && children[j].kind != UNIT_ELSE) following = &children[j];
  }
  for (size_t i = 0; i < children.size(); ++i) {
    SFlowCell& k = children[i];
    SFlowCell* p = i + 1 < children.size() ? &children[i + 1] : target;
    SFlowCell* firstChild = k.children.empty() ? nullptr : &k.children.front();
    switch (k.kind) {
      case UNIT_IF:
      case UNIT_ELSE_IF: {
        SFlowCell* after = afterChain[i];
        k.branch = firstChild != nullptr ? firstChild : after;
        if (k.next == nullptr) k.next = p;
        linkSequence(k, after, exits);
        break;
      }
      case UNIT_ELSE: {
        SFlowCell* after = afterChain[i];
        if (k.next == nullptr) k.next = firstChild != nullptr ? firstChild : after;
        linkSequence(k, after, exits);
        break;
      }
      case UNIT_FOR:
      case UNIT_WHILE:
      case UNIT_DO: {
        if (k.next == nullptr) k.next = firstChild;
        exits[&k] = p;
        if (k.branch == nullptr && !isEndless(k)) k.branch = p;
        SFlowCell loopEnd;
        loopEnd.width = k.width;
        loopEnd.height = k.height;
        loopEnd.kind = FLOW_LOOP_END;
        k.loopEnd.push_back(loopEnd);
        linkSequence(k, &k.loopEnd.back(), exits);
        break;
      }
      case UNIT_SWITCH:
        if (k.next == nullptr) k.next = p;
        linkSequence(k, p, exits);
        break;
      case UNIT_CASE:
      case UNIT_DEFAULT:
        if (k.next == nullptr) k.next = firstChild != nullptr ? firstChild : p;
        linkSequence(k, p, exits);
        break;
      case UNIT_EXPRESSION_STATEMENT:
        if (k.next == nullptr) k.next = p;
        break;
      default:
        break;
    }
  }
}

// A break leads where control goes after its innermost loop (the loop's
// exit) or switch (the switch's next); outside both, to End.
void linkBreaks(SFlowCell& cell, SFlowCell* target, const LoopExits& exits) {
  for (SFlowCell& child : cell.children) {
    if (isLoop(child.kind)) {
      const auto exit = exits.find(&child);
      linkBreaks(child, exit != exits.end() ? exit->second : child.branch, exits);
    } else if (child.kind == UNIT_SWITCH) {
      linkBreaks(child, child.next, exits);
    } else if (child.kind == UNIT_BREAK) {
      child.next = target;
    } else if (child.kind != UNIT_EXPRESSION_STATEMENT) {
      linkBreaks(child, target, exits);
    }
  }
}

void skipElseCells(SFlowCell& cell) {
  for (SFlowCell& child : cell.children) {
    skipElseCells(child);
    if (child.next != nullptr && child.next->kind == UNIT_ELSE) child.next = child.next->next;
  }
}

void collectReturnMarkers(SFlowCell& cell, std::list<SReturnMarker>& markers) {
  for (SFlowCell& child : cell.children) {
    if (child.next != nullptr && child.next->kind == UNIT_RETURN) {
      SReturnMarker marker;
      marker.source = &child;
      marker.returnCell = child.next;
      markers.push_back(marker);
    }
    collectReturnMarkers(child, markers);
  }
}

// A link into a jump cell is led on to where the jump goes, through a chain
// of jumps to its end (a break whose loop is followed by a return leads to
// End); the link remembers the jump it took first, the one written after
// its cell. Jumps only ever lead outward or to a cell that is no jump, so
// the chain ends; the bound is a safeguard. A link never ends on a jump
// cell, which is not drawn.
void followJumps(SFlowCell*& link, int8_t& jump) {
  for (int steps = 0; link != nullptr && jumpTypeOf(link->kind) != JUMP_NONE && steps < 1 << 20; ++steps) {
    if (steps == 0) jump = jumpTypeOf(link->kind);
    link = link->next;
  }
}

void linkStart(SFlowCell& body, SFlowCell& start) {
  if (body.children.empty()) return;
  start.next = &body.children.front();
  followJumps(start.next, start.nextJump);
}

void collapseJumps(SFlowCell& cell) {
  for (SFlowCell& child : cell.children) {
    collapseJumps(child);
    followJumps(child.next, child.nextJump);
    followJumps(child.branch, child.branchJump);
  }
}

}  // namespace

std::list<SReturnMarker> linkFlowCells(SFlowCell& body, SFlowCell& start, SFlowCell& end) {
  std::list<SReturnMarker> markers;
  LabelCells labels;
  collectLabelCells(body, labels);
  linkGotos(body, labels);
  linkReturns(body, end);
  LoopExits exits;
  linkSequence(body, &end, exits);
  linkContinues(body, nullptr);
  linkBreaks(body, &end, exits);
  skipElseCells(body);
  collectReturnMarkers(body, markers);
  linkStart(body, start);
  collapseJumps(body);
  return markers;
}
