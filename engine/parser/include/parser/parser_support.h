// What the generated parser's actions use besides the unit itself: the
// records, the way a unit is decided, and the guard that bounds how deep and
// how long one unit's parse may run.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <antlr/ANTLRException.hpp>

#include "frontend/detail_record.h"
#include "frontend/source_unit.h"
#include "frontend/unit_kind.h"
#include "parser/detail_records.h"

// The first file index of a template-id and the unit position after its >.
using TokenSpan = std::pair<int, int>;

namespace plotra::parser {

// Sets the unit's kind and its kind-decided flag and attaches the record the
// kind calls for (a text, a token list, or a structured record); a kind
// without a record leaves the unit without one.
void decideUnit(CSourceUnit& unit, int kind);
void decideUnit(CSourceUnit& unit, int kind, std::string text);
void decideUnit(CSourceUnit& unit, int kind, UnitTokenList tokens);
template <class Record>
void decideUnit(CSourceUnit& unit, int kind, Record record) {
  unit.kind = kind;
  unit.kindDecided = true;
  unit.makeDetail<Record>(std::move(record));
}

// The source text of the listed tokens, without blanks between them.
std::string joinWithoutBlanks(const CSourceUnit& unit, const UnitTokenList& indices);
// The same with one blank between two words (unsigned long, const T&), as
// a type is written.
std::string joinAsWritten(const CSourceUnit& unit, const UnitTokenList& indices);

// Thrown when a unit's parse runs past the guard's bounds. It is not a
// recognition error, so no rule and no guess catches it: the entry rule
// reports it and the parse ends there.
class ParseLimitExceeded : public antlr::ANTLRException {
 public:
  ParseLimitExceeded() : antlr::ANTLRException("the unit nests too deep or costs too much to parse") {}
};

// Counts the rules a parse is inside, the stack they take and the work it
// has done. Every rule recurses, so a unit of outside input with thousands of
// nested parentheses or template brackets would run the worker out of stack;
// and every level of parentheses in an expression is guessed once and then
// parsed again, so the work grows twofold with each level. All of it is
// bounded here.
class CRuleGuard {
 public:
  // About forty levels of parentheses in an expression, far beyond written
  // code; the plain build's rules take under half a megabyte for it.
  static constexpr int kDefaultMaxDepth = 800;
  // Builds with sanitizers have much larger frames: the stack a parse takes
  // is bounded as well, so that a worker with a few megabytes never runs out.
  static constexpr long kMaxStackBytes = 1024 * 1024;
  // The work of a parse: one for every rule entered, and far more for every
  // rule left by an error, since each rule catches and throws the error on
  // while a guess runs: a rule left that way costs about as long as sixty
  // entered. The bound is enough for units of tens of thousands of tokens
  // and about fifteen levels of parentheses; a unit past it takes a quarter
  // of a second or less to give up, however its guesses fail.
  static constexpr long kDefaultMaxWork = 4'000'000;
  static constexpr long kWorkPerUnwoundRule = 64;

  // False once the parse is past a bound; the rule must not run. frame is
  // the entering rule's frame address.
  bool enter(const void* frame) {
    ++entries_;
    ++work_;
    if (depth_ == 0) base_ = reinterpret_cast<uintptr_t>(frame);
    const uintptr_t used = stackAt(frame);
    lastEnterWork_ = work_;
    if (used > mostStack_) mostStack_ = used;
    if (depth_ >= maxDepth_ || work_ > maxWork_ || used > static_cast<uintptr_t>(kMaxStackBytes)) return false;
    ++depth_;
    if (depth_ > deepest_) deepest_ = depth_;
    return true;
  }
  // unwinding: the rule is left by an error passing through it.
  void leave(bool unwinding) {
    --depth_;
    if (unwinding) work_ += kWorkPerUnwoundRule;
  }

  void setLimits(int maxDepth, long maxWork) {
    maxDepth_ = maxDepth;
    maxWork_ = maxWork;
  }
  // What a stretch of a parse took, measured from where it began (a frame
  // inside a rule): the work and the entries it added, the most work at any
  // rule it entered, and how much deeper its rules went, in rules and in
  // stack. The same stretch over the same tokens takes the same again, so
  // that it can be taken as measured instead of parsed.
  struct SStretch {
    long work = 0;
    long entries = 0;
    long peakWork = 0;
    int depth = 0;
    uintptr_t stack = 0;
  };
  struct SStretchStart {
    long work, entries, lastEnterWork;
    int depth, deepest;
    uintptr_t stack, mostStack;
  };
  SStretchStart beginStretch(const void* frame) {
    const SStretchStart start{work_, entries_, lastEnterWork_, depth_, deepest_, stackAt(frame), mostStack_};
    deepest_ = depth_;
    mostStack_ = start.stack;
    return start;
  }
  SStretch endStretch(const SStretchStart& start) {
    SStretch stretch;
    stretch.work = work_ - start.work;
    stretch.entries = entries_ - start.entries;
    stretch.peakWork = lastEnterWork_ > start.work ? lastEnterWork_ - start.work : 0;
    stretch.depth = deepest_ - start.depth;
    stretch.stack = mostStack_ - start.stack;
    if (start.deepest > deepest_) deepest_ = start.deepest;
    if (start.mostStack > mostStack_) mostStack_ = start.mostStack;
    return stretch;
  }
  // Whether the stretch, begun at this frame, would stay within the bounds
  // at every rule it enters; if so, take counts it as though it had run.
  bool fits(const SStretch& stretch, const void* frame) const {
    return depth_ + stretch.depth <= maxDepth_ && work_ + stretch.peakWork <= maxWork_ &&
           stackAt(frame) + stretch.stack <= static_cast<uintptr_t>(kMaxStackBytes);
  }
  void take(const SStretch& stretch, const void* frame) {
    if (stretch.peakWork > 0) lastEnterWork_ = work_ + stretch.peakWork;
    if (stackAt(frame) + stretch.stack > mostStack_) mostStack_ = stackAt(frame) + stretch.stack;
    if (depth_ + stretch.depth > deepest_) deepest_ = depth_ + stretch.depth;
    work_ += stretch.work;
    entries_ += stretch.entries;
  }

  int depth() const { return depth_; }
  int deepest() const { return deepest_; }
  long entries() const { return entries_; }
  long work() const { return work_; }

 private:
  int maxDepth_ = kDefaultMaxDepth;
  long maxWork_ = kDefaultMaxWork;
  int depth_ = 0;
  int deepest_ = 0;
  long entries_ = 0;
  long work_ = 0;
  uintptr_t base_ = 0;  // the frame of the outermost rule
  long lastEnterWork_ = 0;  // the work counted when a rule was last entered
  uintptr_t mostStack_ = 0;  // the most stack a rule was entered with

  uintptr_t stackAt(const void* frame) const {
    const auto here = reinterpret_cast<uintptr_t>(frame);
    return base_ > here ? base_ - here : here - base_;
  }
};

}  // namespace plotra::parser
