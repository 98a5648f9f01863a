// Deciding the units of a function body by their leading tokens.
//
// Statements are not parsed: the first token chooses a rule, the rule checks
// the counts it needs, records the condition, expression or label, and splits
// the statement that follows a condition or label off as the unit's only
// child (if (c) stmt, case x: stmt, do stmt). A unit no rule decides is an
// expression statement.
#pragma once

class CSourceUnit;

// The base of the analysers that decide one unit.
class CUnitAnalyzer {
 public:
  explicit CUnitAnalyzer(CSourceUnit* unit) : unit(unit) {}
  virtual ~CUnitAnalyzer() = default;
  CUnitAnalyzer(const CUnitAnalyzer&) = delete;
  CUnitAnalyzer& operator=(const CUnitAnalyzer&) = delete;

  virtual void analyse() = 0;

 protected:
  CSourceUnit* unit;  // not owned
};

class CStatementClassifier : public CUnitAnalyzer {
 public:
  // mayNest false: the unit already stands as deep in its tree as any walk
  // may go, so no rule may split a child off it; a statement that would need
  // one becomes an expression statement instead.
  explicit CStatementClassifier(CSourceUnit* unit, bool mayNest = true) : CUnitAnalyzer(unit), mayNest_(mayNest) {}

  // Decides the unit. A unit decided before (a preprocessing line the
  // splitter cut, even one that began as a statement) keeps its kind.
  void analyse() override;

 private:
  // The rule of the unit's first token; false when none applies.
  bool applyRule();
  // Splits the positions from p on off as the only child when there are any;
  // false when a child would be needed but may not be made.
  bool splitAt(int p);
  int typeAt(int position) const;
  // The word (a name the scanner does not keep as a keyword) at a position.
  bool wordAt(int position, const char* word) const;
  // if or else if whose if stands at position p - 1: the condition, with
  // constexpr or consteval kept in it, and the branch split off.
  bool decideIf(int p, int kind);
  // return or co_return: the value after the word, braces and all.
  bool decideReturn();
  // for (init; condition; step) and for (declaration : range): the header
  // up to its own parenthesis, the statement after it split off.
  bool decideFor();
  // The colon of a range-based for header between from and end (excluded),
  // outside any inner bracket; 0 when there is none.
  int rangeColon(int from, int end) const;

  bool mayNest_;
};
