// A function's statement tree: one node per statement of its body, built
// from the function unit's children and normalised by a fixed sequence of
// passes into the shape the flow chart and the Nassi-Shneiderman diagram
// draw.
//
// The units follow the shape of the source text; the passes splice bare
// brace blocks, place an else right after the if it belongs to, give labels
// boxes of their own, move the statements of a case under that case, join a
// do with its while and, for the flow chart, merge runs of plain statements
// into one box. Mode 1 (flow chart) also inlines try blocks and drops catch
// handlers; mode 0 (NSD) keeps them and lets a run of statements end with
// one jump. A throw is a jump in both: a node of kind 61 however it is
// written (with or without parentheses), and in the flow chart a label
// begins a box of its own, so that a goto leads to the label's first line.
//
// Nodes hold plain pointers to units of the analysed file, which must
// outlive the tree. Everything here runs on the user-interface thread under
// the engine's analysis lock.
#pragma once

#include <string>
#include <vector>

#include "frontend/source_unit.h"
#include "frontend/statement_kinds.h"
#include "frontend/unit_kind.h"
#include "functionviews/macro_statements.h"

// One statement of the tree.
struct SStatementNode {
  // The kind the node is drawn as (a UnitKind): its unit's kind when built
  // (61 for every throw statement); a label becomes 49 (a box of its own)
  // when it is split from its statement.
  int kind = 0;
  // The node's unit had a brace body.
  bool hasBody = false;
  // The units the node stands for; the first is its own. A do joined with
  // its while holds both; the first node of a merged run holds one unit per
  // statement, in source order. Not owned.
  std::vector<const CSourceUnit*> units;
  // The nested statements (the body of an if, loop, switch, case, try, ...).
  std::vector<SStatementNode> children;

  // The kind of the node's own unit; std::out_of_range for a node without
  // units (the builder never makes one).
  int unitKind() const { return units.at(0)->kind; }
};

// The two forms a tree is normalised into.
enum StatementTreeMode {
  STATEMENT_TREE_NSD = 0,
  STATEMENT_TREE_FLOW = 1,
};

// The statement tree of one function.
class CStatementTree {
 public:
  // An empty tree over the units of a function's body (CFunctionBody).
  explicit CStatementTree(const UnitList& bodyUnits) : bodyUnits(bodyUnits) {}

  // Builds the root's children from the function unit's children, folds
  // the statements written as macro calls (when the analysis recorded its
  // file's macro uses) and runs the passes of the mode. Nothing happens for a missing unit, one that is
  // not a function (18), or one that kept children other than the tree's
  // body units. A failure inside ends the work: the remaining passes are skipped
  // and the tree stays as far as they got (a failure with a text writes the
  // text to the standard output as one line).
  void normaliseFunctionBody(const CSourceUnit* functionUnit, int mode);

  const UnitList& bodyUnits;  // not owned
  // No units and no body; its children are the top-level statements.
  SStatementNode root;
  // The statements written as macro calls, folded before the passes; the
  // units it made for them, which the tree's nodes point at.
  CMacroStatements macroStatements;
};

// The unit's whole token text with blanks; empty when its tokens cannot be
// read.
std::string unitText(const CSourceUnit& unit);

// Whether the unit is a throw statement: "throw (x);" (kind 61) or a
// statement that begins with the keyword ("throw x;", "throw;").
bool isThrowStatement(const CSourceUnit& unit);
// Whether the unit is a jump: a break, continue, return, goto or throw.
bool isJumpStatement(const CSourceUnit& unit);

// Appends one node per unit (preprocessing lines are skipped), with the
// units' children as the nodes' children.
void buildStatementTree(const UnitList& units, std::vector<SStatementNode>& out);

// The passes, in the order they run. Each takes the vector of the root's
// children and works down through every nested children vector.
void spliceBraceBlocks(std::vector<SStatementNode>& nodes);
void inlineTryBlocks(std::vector<SStatementNode>& nodes);  // mode 1 only
void attachElseBranches(std::vector<SStatementNode>& nodes);
void splitLabels(std::vector<SStatementNode>& nodes);
void groupCaseBodies(std::vector<SStatementNode>& nodes);
void mergeDoWhile(std::vector<SStatementNode>& nodes);
void mergeStatementRuns(std::vector<SStatementNode>& nodes);     // mode 1
void mergeStatementRunsNsd(std::vector<SStatementNode>& nodes);  // mode 0

// The steps of two passes, open for tests.
// Where an else or else if e that follows n belongs: 0 when a copy of e was
// placed inside n (e must then go), 1 when e stays after n as its branch,
// 2 or 3 when it stays after n for want of an if to take it.
int attachElse(SStatementNode& n, const SStatementNode& e);
// The statements of one switch body, grouped under their case labels.
void groupSwitchCases(std::vector<SStatementNode>& statements);
