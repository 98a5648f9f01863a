// The statement kinds of a function body, one row each: what the analysis
// does with a statement's children, whether it carries a body of nested
// statements, where it sends control, and how the function views draw it
// (the flow chart's cell, shape, colours and fonts and details caption, the
// Nassi-Shneiderman diagram's block, colours and caption, and the shape's
// name in the drawn-shape dump). The statement analysis, the statement
// tree, the flow chart with its linker and painter, the NSD and the shape
// dump all read this table: a new statement kind is a row here, the
// classifier's rule that decides it, and, when it draws as no kind before
// it, its layout and painting in the views.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "frontend/token_type.h"
#include "frontend/unit_kind.h"

// The jump a statement is, and the jump a flow-chart link stands for.
enum JumpType : int8_t { JUMP_NONE, JUMP_RETURN, JUMP_CONTINUE, JUMP_BREAK, JUMP_GOTO, JUMP_THROW };

// The shapes the flow chart draws.
enum FlowShapeKind : int8_t {
  FLOW_SHAPE_NONE = -1,  // not drawn: an else (its branch is), a jump (a line is)
  FLOW_SHAPE_TERMINAL,   // Start, End: an ellipse
  FLOW_SHAPE_HEXAGON,    // if, else if, switch
  FLOW_SHAPE_LOOP,       // a loop's head or end: a round box
  FLOW_SHAPE_BOX,        // case, default, statements
};

// The colour set and the font of a flow-chart shape, as the flow style
// names them (ProcessingColor and ProcessingFont, ...).
enum FlowLook : int8_t { FLOW_LOOK_PROCESSING, FLOW_LOOK_CONDITION, FLOW_LOOK_LOOP };

// The colour set and the font of a Nassi-Shneiderman block, as the NSD
// style names them (ProcessColor and ProcessFont, ...).
enum NSDLook : int8_t { NSD_LOOK_PROCESS, NSD_LOOK_IF, NSD_LOOK_LOOP, NSD_LOOK_SWITCH, NSD_LOOK_CASE, NSD_LOOK_TRY_CATCH };

// How the flow chart draws a statement. It is drawn as the cell of `cell`:
// its own kind, or a statements cell (49) for a label, try, catch and any
// other statement; the other fields are read for the cell's kind.
struct SFlowDrawing {
  int cell;
  FlowShapeKind shape;
  // Whether the chart lays out and draws the cell's children: a statements
  // cell's, a jump's or a throw's (in broken code) are never placed.
  bool showsChildren;
  FlowLook look;  // its shape's colours and the font its text is written in
  // The font its text is measured in when the cells grow to their texts:
  // a case's and a default's as the statements' boxes are measured.
  FlowLook measuredAs;
  const char* caption;  // the details box's first line; nullptr: no box
};

// How the Nassi-Shneiderman diagram draws a statement. It is drawn as the
// block of `block`: its own kind, or a statements block (49) for a jump, a
// throw, a label and any other statement; the other fields are read for
// the block's kind.
struct SNSDDrawing {
  int block;
  NSDLook look;
  const char* caption;  // the details box's first line
};

struct SStatementKind {
  int kind;  // the UnitKind
  // How the analysis walks the statement's children: STATEMENT (classify
  // them), EXPRESSION or NOPARSING (leave them as the splitter made them).
  int childContext;
  // Whether the statement carries a body of nested statements (a brace
  // block or the one statement it governs): if, else if, else, the loops,
  // switch, try and catch. A label, case or default only stands before the
  // statement it labels.
  bool compound;
  JumpType jump;
  SFlowDrawing flow;
  SNSDDrawing nsd;
  // Its shape in the drawn-shape dump: decision, loop, switch, case, jump,
  // label or process; nullptr for none of its own (an else is its if's no
  // column, a try and a catch frame what they hold).
  const char* shapeName;
};

// The drawings most kinds share.
constexpr SFlowDrawing flowCondition(int kind, const char* caption) {
  return {kind, FLOW_SHAPE_HEXAGON, true, FLOW_LOOK_CONDITION, FLOW_LOOK_CONDITION, caption};
}
constexpr SFlowDrawing flowLoop(int kind, const char* caption) {
  return {kind, FLOW_SHAPE_LOOP, true, FLOW_LOOK_LOOP, FLOW_LOOK_LOOP, caption};
}
constexpr SFlowDrawing flowCase(int kind, const char* caption) {
  return {kind, FLOW_SHAPE_BOX, true, FLOW_LOOK_CONDITION, FLOW_LOOK_PROCESSING, caption};
}
// A jump is a line to where it leads, not a shape.
constexpr SFlowDrawing flowJump(int kind) {
  return {kind, FLOW_SHAPE_NONE, false, FLOW_LOOK_PROCESSING, FLOW_LOOK_PROCESSING, nullptr};
}
inline constexpr SFlowDrawing kFlowStatements{UNIT_EXPRESSION_STATEMENT, FLOW_SHAPE_BOX,       false,
                                              FLOW_LOOK_PROCESSING,      FLOW_LOOK_PROCESSING, "Statement(s)"};
inline constexpr SNSDDrawing kNSDStatements{UNIT_EXPRESSION_STATEMENT, NSD_LOOK_PROCESS, "Statement(s)"};

// Every statement kind, in UnitKind order.
inline constexpr SStatementKind kStatementKinds[] = {
    {UNIT_IF, STATEMENT, true, JUMP_NONE, flowCondition(UNIT_IF, "If Statement"),
     {UNIT_IF, NSD_LOOK_IF, "If Statement"}, "decision"},
    {UNIT_ELSE_IF, STATEMENT, true, JUMP_NONE, flowCondition(UNIT_ELSE_IF, "Else if Statement"),
     {UNIT_ELSE_IF, NSD_LOOK_IF, "Else If Statement"}, "decision"},
    // An else is drawn as its branch, after its if.
    {UNIT_ELSE, STATEMENT, true, JUMP_NONE,
     {UNIT_ELSE, FLOW_SHAPE_NONE, true, FLOW_LOOK_CONDITION, FLOW_LOOK_CONDITION, nullptr},
     {UNIT_ELSE, NSD_LOOK_IF, "Else Statement"}, nullptr},
    {UNIT_FOR, STATEMENT, true, JUMP_NONE, flowLoop(UNIT_FOR, "For Statement"),
     {UNIT_FOR, NSD_LOOK_LOOP, "For Statement"}, "loop"},
    {UNIT_WHILE, STATEMENT, true, JUMP_NONE, flowLoop(UNIT_WHILE, "While Statement"),
     {UNIT_WHILE, NSD_LOOK_LOOP, "While Statement"}, "loop"},
    {UNIT_DO, STATEMENT, true, JUMP_NONE, flowLoop(UNIT_DO, "Do-While Statement"),
     {UNIT_DO, NSD_LOOK_LOOP, "Do-While Statement"}, "loop"},
    {UNIT_BREAK, NOPARSING, false, JUMP_BREAK, flowJump(UNIT_BREAK), kNSDStatements, "jump"},
    {UNIT_CONTINUE, NOPARSING, false, JUMP_CONTINUE, flowJump(UNIT_CONTINUE), kNSDStatements, "jump"},
    {UNIT_RETURN, NOPARSING, false, JUMP_RETURN, flowJump(UNIT_RETURN), kNSDStatements, "jump"},
    {UNIT_GOTO, NOPARSING, false, JUMP_GOTO, flowJump(UNIT_GOTO), kNSDStatements, "jump"},
    {UNIT_SWITCH, STATEMENT, true, JUMP_NONE, flowCondition(UNIT_SWITCH, "Switch Statement"),
     {UNIT_SWITCH, NSD_LOOK_SWITCH, "Switch Statement"}, "switch"},
    // A label, case or default is split from the statement it labels.
    {UNIT_LABEL, STATEMENT, false, JUMP_NONE, kFlowStatements, kNSDStatements, "label"},
    {UNIT_CASE, STATEMENT, false, JUMP_NONE, flowCase(UNIT_CASE, "Case Expression"),
     {UNIT_CASE, NSD_LOOK_CASE, "Case Statement"}, "case"},
    {UNIT_DEFAULT, STATEMENT, false, JUMP_NONE, flowCase(UNIT_DEFAULT, "default"),
     {UNIT_DEFAULT, NSD_LOOK_CASE, "Default Statement"}, "case"},
    // The flow chart draws what a try holds in its place and no handler.
    {UNIT_TRY, STATEMENT, true, JUMP_NONE, kFlowStatements, {UNIT_TRY, NSD_LOOK_TRY_CATCH, "Try Statement"}, nullptr},
    {UNIT_CATCH, STATEMENT, true, JUMP_NONE, kFlowStatements,
     {UNIT_CATCH, NSD_LOOK_TRY_CATCH, "Catch Statement"}, nullptr},
    {UNIT_EXPRESSION_STATEMENT, EXPRESSION, false, JUMP_NONE, kFlowStatements, kNSDStatements, "process"},
    {UNIT_THROW, STATEMENT, false, JUMP_THROW, flowJump(UNIT_THROW), kNSDStatements, "jump"},
};

// The index of a statement kind's row; -1 for any other kind (a
// declaration, a preprocessing line, the flow chart's own cells).
namespace statement_kinds_detail {
constexpr int searchStatementKind(int kind) {
  for (size_t i = 0; i < std::size(kStatementKinds); ++i)
    if (kStatementKinds[i].kind == kind) return static_cast<int>(i);
  return -1;
}
// The rows by kind number: the analysis asks for every unit it walks.
inline constexpr int kKindLimit = 64;
inline constexpr std::array<int8_t, kKindLimit> kRowOfKind = [] {
  std::array<int8_t, kKindLimit> rows{};
  for (int kind = 0; kind < kKindLimit; ++kind) rows[static_cast<size_t>(kind)] = static_cast<int8_t>(searchStatementKind(kind));
  return rows;
}();
static_assert(std::size(kStatementKinds) < 128, "a row's index fits the table");
}  // namespace statement_kinds_detail

constexpr int statementKindIndex(int kind) {
  if (kind >= 0 && kind < statement_kinds_detail::kKindLimit)
    return statement_kinds_detail::kRowOfKind[static_cast<size_t>(kind)];
  return statement_kinds_detail::searchStatementKind(kind);
}

// The row of a statement kind; nullptr for any other kind.
inline const SStatementKind* findStatementKind(int kind) {
  const int index = statementKindIndex(kind);
  return index < 0 ? nullptr : &kStatementKinds[index];
}

// The row of a statement kind, or of a statements cell or block (49) for
// any other kind: what the views draw a kind they know nothing of as.
inline const SStatementKind& statementKind(int kind) {
  const int index = statementKindIndex(kind);
  return kStatementKinds[index < 0 ? statementKindIndex(UNIT_EXPRESSION_STATEMENT) : index];
}

// Whether a statement of the kind is a loop: a for, a while or a do.
constexpr bool isLoop(int kind) { return kind == UNIT_FOR || kind == UNIT_WHILE || kind == UNIT_DO; }

namespace statement_kinds_detail {
// Whether the kind is a row that draws as itself in the flow chart (or, with
// nsd, in the NSD).
constexpr bool drawsAsItself(int kind, bool nsd) {
  const int index = statementKindIndex(kind);
  return index >= 0 && (nsd ? kStatementKinds[index].nsd.block : kStatementKinds[index].flow.cell) == kind;
}
constexpr bool drawnKindsAreRows() {
  for (const SStatementKind& row : kStatementKinds)
    if (!drawsAsItself(row.flow.cell, false) || !drawsAsItself(row.nsd.block, true)) return false;
  return true;
}
}  // namespace statement_kinds_detail

// A kind is drawn as a kind that draws as itself.
static_assert(statement_kinds_detail::drawnKindsAreRows());
