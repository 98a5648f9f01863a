// Statements written as macro calls, drawn as they are written.
//
// The preprocessor puts a macro's expansion in place of its call, and the
// unit splitter splits that expansion as any other code: an assert becomes
// an if, a logging macro a do-while loop around an if, a block of
// declarations one statement each. Drawn so, the views would invent control
// flow the source does not write and read texts the source does not hold.
// So a statement that begins with a macro call is folded into one node
// before the tree's passes run:
//   - a call whose expansion always leaves the statement (a return, throw or
//     goto, or a break or continue that reaches the function's own loop or
//     switch) becomes that jump;
//   - a call whose expansion may leave it (the jump stands under a
//     condition of the expansion) becomes an if whose one branch is that
//     jump, drawn with its keyword alone, and whose other goes on;
//   - any other call becomes one plain statement;
//   - a call that writes a loop's or an if's head, whose body follows in the
//     source (FOR_EACH(x, list) { ... }), becomes that head.
// Each reads the call as the source writes it (CStatementTexts widens a
// text that touches an expansion to the whole call); a do-while(0) wrapper,
// an if or a loop wholly inside the expansion draws nothing of its own.
//
// The folded nodes point at units made here, which live as long as this
// object (the statement tree's).
#pragma once

#include <deque>
#include <vector>

#include "frontend/source_unit.h"
#include "frontend/token_store.h"

struct SStatementNode;

class CMacroStatements {
 public:
  CMacroStatements() = default;
  CMacroStatements(const CMacroStatements&) = delete;
  CMacroStatements& operator=(const CMacroStatements&) = delete;

  // Folds the statements that begin with a call of the uses (the file's, in
  // file order) at every level of the nodes, which are as built from their
  // units, one node per unit. bodyStart: the file index after the
  // function's head. A function whose body a macro writes whole (its head
  // too) is one statement, the call.
  void fold(std::vector<SStatementNode>& nodes, const std::vector<SMacroUse>& uses, int bodyStart);

  // How a run of units leaves the statement they make: the first jump found
  // that leaves it (0 for none), whether every way through takes a jump that
  // leaves it, and the jump's unit. Open for tests.
  struct SExit {
    int kind = 0;  // UNIT_RETURN, UNIT_THROW, UNIT_GOTO, UNIT_BREAK or UNIT_CONTINUE
    bool always = false;
    const CSourceUnit* unit = nullptr;
  };
  static SExit exitOf(const std::vector<const CSourceUnit*>& units, bool inLoop = false, bool inSwitch = false);

 private:
  void foldLevel(std::vector<SStatementNode>& nodes);
  // Folds the statements from i on that the call of the use writes into
  // out, keeping the last file index folded; the index after them.
  size_t foldCall(std::vector<SStatementNode>& nodes, size_t i, const SMacroUse& use,
                  std::vector<SStatementNode>& out, int& previousEnd);
  // The one node of a run of statements a call writes, whose text is the
  // call's tokens first..last: the jump it always takes, a decision with the
  // jump it may take, or a statement.
  SStatementNode callNode(const std::vector<const CSourceUnit*>& group, const TokenVector* tokens, int first,
                          int last);
  // The use whose call the statement beginning at the file index begins
  // with; null when none.
  const SMacroUse* useAt(int index) const;
  // A unit of the given kind made for the call's tokens first..last, whose
  // condition (for an if, while, switch or for) is first..conditionLast.
  const CSourceUnit* makeCallUnit(const TokenVector* tokens, int kind, int first, int last, int conditionLast);
  // The jump an expansion takes, as its keyword (and a goto's label) alone,
  // at the call's line.
  const CSourceUnit* makeKeywordUnit(const SExit& exit, int line);

  const std::vector<SMacroUse>* uses_ = nullptr;
  std::deque<CSourceUnit> units_;
  std::deque<TokenVector> keywords_;
};
