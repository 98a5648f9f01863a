#include "functionviews/statement_node.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <string>

#include "frontend/token_type.h"
#include "frontend/unit_text.h"
#include "platform/engine_error.h"

namespace {

using Nodes = std::vector<SStatementNode>;

// The passes rebuild a list in one sweep: a node that goes, or gives way
// to its children, costs no moving of every node after it.
//
// Replaces each node the test picks by its children, in order.
template <class Picks>
void replaceByChildren(Nodes& nodes, Picks picks) {
  size_t picked = 0;
  for (const SStatementNode& node : nodes) picked += picks(node) ? 1 : 0;
  if (picked == 0) return;
  Nodes out;
  out.reserve(nodes.size());
  for (SStatementNode& node : nodes) {
    if (!picks(node)) {
      out.push_back(std::move(node));
      continue;
    }
    for (SStatementNode& child : node.children) out.push_back(std::move(child));
  }
  nodes = std::move(out);
}

// Keeps the nodes the test answers true for, in order; the test sees each
// node once, with the nodes kept before it in place.
template <class Keeps>
void keepNodes(Nodes& nodes, Keeps keeps) {
  size_t kept = 0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (!keeps(i, kept)) continue;
    if (kept != i) nodes[kept] = std::move(nodes[i]);
    ++kept;
  }
  nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(kept), nodes.end());
}

bool isCaseLabel(int kind) { return kind == UNIT_CASE || kind == UNIT_DEFAULT; }
bool isConditionKind(int kind) { return kind == UNIT_IF || kind == UNIT_ELSE_IF; }

}  // namespace

std::string unitText(const CSourceUnit& unit) {
  if (unit.tokenVector == nullptr) return {};
  try {
    return joinTokenText(*unit.tokenVector, unit.tokens, true);
  } catch (const std::out_of_range&) {
    return {};
  }
}

bool isThrowStatement(const CSourceUnit& unit) {
  if (unit.kind == UNIT_THROW) return true;
  if (unit.kind != UNIT_EXPRESSION_STATEMENT || unit.tokens.empty() || unit.tokenVector == nullptr) return false;
  const int first = unit.tokens.front();
  return first >= 0 && static_cast<size_t>(first) < unit.tokenVector->size() &&
         (*unit.tokenVector)[static_cast<size_t>(first)].type == WORD_THROW;
}

bool isJumpStatement(const CSourceUnit& unit) {
  return statementKind(unit.kind).jump != JUMP_NONE || isThrowStatement(unit);
}

void buildStatementTree(const UnitList& units, std::vector<SStatementNode>& out) {
  for (const CSourceUnit& unit : units) {
    if (unit.isPreprocessing()) continue;
    SStatementNode node;
    node.kind = isThrowStatement(unit) ? int{UNIT_THROW} : int{unit.kind};
    node.hasBody = unit.hasBody;
    node.units.push_back(&unit);
    buildStatementTree(unit.children, node.children);
    out.push_back(std::move(node));
  }
}

void spliceBraceBlocks(Nodes& nodes) {
  // A block's statements (already spliced) take its place.
  for (SStatementNode& node : nodes) spliceBraceBlocks(node.children);
  replaceByChildren(nodes, [](const SStatementNode& node) { return node.unitKind() == UNIT_JUST_BRACE; });
}

void inlineTryBlocks(Nodes& nodes) {
  for (SStatementNode& node : nodes) inlineTryBlocks(node.children);
  keepNodes(nodes, [&nodes](size_t i, size_t) { return nodes[i].unitKind() != UNIT_CATCH; });
  replaceByChildren(nodes, [](const SStatementNode& node) { return node.unitKind() == UNIT_TRY; });
}

// 0 when the else went deeper (it is moved there), else why not.
int attachElse(SStatementNode& n, SStatementNode& e) {
  const CSourceUnit* u = n.units.at(0);
  if (u->hasBody) return isConditionKind(u->kind) ? 1 : 2;
  if (n.children.empty()) return 3;
  const int r = attachElse(n.children.back(), e);
  if (r == 0) return 0;
  if (r == 1) {
    n.children.push_back(std::move(e));
    return 0;
  }
  return isConditionKind(u->kind) ? 1 : r;
}

void attachElseBranches(Nodes& nodes) {
  keepNodes(nodes, [&nodes](size_t i, size_t kept) {
    attachElseBranches(nodes[i].children);
    const int kind = nodes[i].unitKind();
    // An else that went deeper, after the innermost brace-less if, leaves
    // its place.
    return !(kept > 0 && (kind == UNIT_ELSE_IF || kind == UNIT_ELSE) && attachElse(nodes[kept - 1], nodes[i]) == 0);
  });
}

void splitLabels(Nodes& nodes) {
  bool any = false;
  for (const SStatementNode& node : nodes) any = any || node.unitKind() == UNIT_LABEL;
  if (!any) {
    for (SStatementNode& node : nodes) splitLabels(node.children);
    return;
  }
  Nodes out;
  out.reserve(nodes.size());
  for (SStatementNode& each : nodes) {
    SStatementNode node = std::move(each);
    // The labelled statement follows the label, which becomes a box of its
    // own (a label that ends its block has no statement: it is a box
    // alone); a label on a label is split in turn.
    while (node.unitKind() == UNIT_LABEL && !node.children.empty()) {
      SStatementNode statement = std::move(node.children.front());
      node.children.clear();
      node.kind = UNIT_EXPRESSION_STATEMENT;
      out.push_back(std::move(node));
      node = std::move(statement);
    }
    if (node.unitKind() == UNIT_LABEL) node.kind = UNIT_EXPRESSION_STATEMENT;
    splitLabels(node.children);
    out.push_back(std::move(node));
  }
  nodes = std::move(out);
}

void groupSwitchCases(Nodes& statements) {
  // Stacked labels (case 1: case 2: x;) arrive nested, the inner label as
  // the outer one's first child: each level is lifted out, one at a time.
  auto stacked = [](const SStatementNode& node) {
    return isCaseLabel(node.unitKind()) && !node.children.empty() && isCaseLabel(node.children.front().unitKind());
  };
  if (std::any_of(statements.begin(), statements.end(), stacked)) {
    Nodes lifted;
    lifted.reserve(statements.size());
    for (SStatementNode& each : statements) {
      SStatementNode node = std::move(each);
      while (stacked(node)) {
        SStatementNode inner = std::move(node.children.front());
        node.children.clear();
        lifted.push_back(std::move(node));
        node = std::move(inner);
      }
      lifted.push_back(std::move(node));
    }
    statements = std::move(lifted);
  }
  // Every statement after a label joins that label's children.
  size_t current = 0;
  bool inCase = false;
  keepNodes(statements, [&](size_t i, size_t kept) {
    if (isCaseLabel(statements[i].unitKind())) {
      current = kept;
      inCase = true;
      return true;
    }
    if (!inCase) return true;
    statements[current].children.push_back(std::move(statements[i]));
    return false;
  });
}

void groupCaseBodies(Nodes& nodes) {
  for (SStatementNode& node : nodes) {
    groupCaseBodies(node.children);
    if (node.unitKind() == UNIT_SWITCH) groupSwitchCases(node.children);
  }
}

void mergeDoWhile(Nodes& nodes) {
  keepNodes(nodes, [&nodes](size_t i, size_t kept) {
    mergeDoWhile(nodes[i].children);
    if (kept > 0 && nodes[i].unitKind() == UNIT_WHILE && nodes[kept - 1].unitKind() == UNIT_DO &&
        nodes[kept - 1].units.size() == 1) {
      nodes[kept - 1].units.push_back(nodes[i].units.at(0));
      return false;
    }
    return true;
  });
}

void mergeStatementRuns(Nodes& nodes) {
  // A label begins a run of its own: a goto leads to the top of its box.
  size_t start = 0;
  bool inRun = false;
  keepNodes(nodes, [&](size_t i, size_t kept) {
    SStatementNode& node = nodes[i];
    if (node.kind != UNIT_EXPRESSION_STATEMENT) {
      mergeStatementRuns(node.children);
      inRun = false;
      return true;
    }
    if (!inRun || node.unitKind() == UNIT_LABEL) {
      start = kept;
      inRun = true;
      return true;
    }
    nodes[start].units.push_back(node.units.at(0));
    return false;
  });
}

void mergeStatementRunsNsd(Nodes& nodes) {
  auto mergeable = [](int kind) {
    return kind == UNIT_BREAK || kind == UNIT_CONTINUE || kind == UNIT_RETURN || kind == UNIT_GOTO ||
           kind == UNIT_EXPRESSION_STATEMENT || kind == UNIT_THROW;
  };
  size_t start = 0;
  bool inRun = false;
  keepNodes(nodes, [&](size_t i, size_t kept) {
    SStatementNode& node = nodes[i];
    const int kind = node.kind;
    if (!mergeable(kind)) {
      mergeStatementRunsNsd(node.children);
      inRun = false;
      return true;
    }
    if (inRun) {
      nodes[start].units.push_back(node.units.at(0));
      // A jump ends the run it joined.
      if (kind != UNIT_EXPRESSION_STATEMENT) inRun = false;
      return false;
    }
    // A jump that follows no statement keeps a box of its own.
    if (kind == UNIT_EXPRESSION_STATEMENT) {
      start = kept;
      inRun = true;
    }
    return true;
  });
}

void CStatementTree::normaliseFunctionBody(const CSourceUnit* functionUnit, int mode) {
  // A function whose body the analysis kept must be drawn from it; any other
  // brings the body made for it (function_body.h).
  if (functionUnit == nullptr || functionUnit->kind != UNIT_FUNCTION ||
      (!functionUnit->children.empty() && &functionUnit->children != &bodyUnits))
    return;
  Nodes& top = root.children;
  top.clear();
  try {
    buildStatementTree(bodyUnits, top);
    if (const std::vector<SMacroUse>* uses = macroUsesOf(functionUnit->tokenVector.held()))
      macroStatements.fold(top, *uses, functionUnit->tokens.empty() ? 0 : functionUnit->tokens.back() + 1);
    spliceBraceBlocks(top);
    if (mode == STATEMENT_TREE_FLOW) inlineTryBlocks(top);
    attachElseBranches(top);
    splitLabels(top);
    groupCaseBodies(top);
    mergeDoWhile(top);
    if (mode == STATEMENT_TREE_FLOW)
      mergeStatementRuns(top);
    else
      mergeStatementRunsNsd(top);
  } catch (...) {
    // Left as the passes got it; the diagram draws that.
    logCaught("Statement tree");
  }
}
