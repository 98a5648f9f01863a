#include "functionviews/statement_node.h"

#include <iostream>
#include <stdexcept>
#include <string>

#include "frontend/token_type.h"
#include "frontend/unit_text.h"

namespace {

using Nodes = std::vector<SStatementNode>;

// Replaces nodes[i] by copies of the given nodes, in order.
void replaceByNodes(Nodes& nodes, size_t i, const Nodes& replacement) {
  Nodes inserted = replacement;  // the replacement may live inside nodes[i]
  nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
  nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(i), inserted.begin(), inserted.end());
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

void buildStatementTree(const UnitList& units, std::vector<SStatementNode>& out) {
  for (const CSourceUnit& unit : units) {
    if (unit.isPreprocessing()) continue;
    SStatementNode node;
    node.kind = isThrowStatement(unit) ? UNIT_THROW : unit.kind;
    node.hasBody = unit.hasBody;
    node.units.push_back(&unit);
    buildStatementTree(unit.children, node.children);
    out.push_back(std::move(node));
  }
}

void spliceBraceBlocks(Nodes& nodes) {
  for (size_t i = 0; i < nodes.size();) {
    spliceBraceBlocks(nodes[i].children);
    if (nodes[i].unitKind() == UNIT_JUST_BRACE) {
      // The block's statements take its place and are looked at in turn
      // (they are already spliced).
      replaceByNodes(nodes, i, nodes[i].children);
      continue;
    }
    ++i;
  }
}

void inlineTryBlocks(Nodes& nodes) {
  for (size_t i = 0; i < nodes.size();) {
    inlineTryBlocks(nodes[i].children);
    const int kind = nodes[i].unitKind();
    if (kind == UNIT_TRY) {
      replaceByNodes(nodes, i, nodes[i].children);
      continue;
    }
    if (kind == UNIT_CATCH) {
      nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
}

int attachElse(SStatementNode& n, const SStatementNode& e) {
  const CSourceUnit* u = n.units.at(0);
  if (u->hasBody) return isConditionKind(u->kind) ? 1 : 2;
  if (n.children.empty()) return 3;
  const int r = attachElse(n.children.back(), e);
  if (r == 0) return 0;
  if (r == 1) {
    n.children.push_back(e);
    return 0;
  }
  return isConditionKind(u->kind) ? 1 : r;
}

void attachElseBranches(Nodes& nodes) {
  if (nodes.empty()) return;
  attachElseBranches(nodes[0].children);
  for (size_t i = 1; i < nodes.size();) {
    attachElseBranches(nodes[i].children);
    const int kind = nodes[i].unitKind();
    if ((kind == UNIT_ELSE_IF || kind == UNIT_ELSE) && attachElse(nodes[i - 1], nodes[i]) == 0) {
      // A copy went deeper, after the innermost brace-less if.
      nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
}

void splitLabels(Nodes& nodes) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].unitKind() == UNIT_LABEL) {
      SStatementNode label = nodes[i];
      label.kind = UNIT_EXPRESSION_STATEMENT;
      if (!label.children.empty()) {
        // The labelled statement takes the label's place, and the label
        // becomes a box of its own just before it; the statement is looked
        // at next, so a label on a label is split in turn.
        SStatementNode statement = label.children.front();
        label.children.clear();
        nodes[i] = std::move(statement);
        nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(i), std::move(label));
      } else {
        // A label that ends its block has no statement: it is a box alone.
        nodes[i] = std::move(label);
      }
    }
    splitLabels(nodes[i].children);
  }
}

void groupSwitchCases(Nodes& statements) {
  // Stacked labels (case 1: case 2: x;) arrive nested, the inner label as
  // the outer one's first child: each level is lifted out, one at a time.
  for (size_t i = 0; i < statements.size(); ++i) {
    SStatementNode& node = statements[i];
    if (isCaseLabel(node.unitKind()) && !node.children.empty() &&
        isCaseLabel(node.children.front().unitKind())) {
      SStatementNode outer = node;
      SStatementNode inner = outer.children.front();
      outer.children.clear();
      statements[i] = std::move(inner);
      statements.insert(statements.begin() + static_cast<std::ptrdiff_t>(i), std::move(outer));
    }
  }
  // Every statement after a label joins that label's children.
  SStatementNode* current = nullptr;
  for (size_t i = 0; i < statements.size();) {
    if (isCaseLabel(statements[i].unitKind())) {
      current = &statements[i];
      ++i;
    } else if (current == nullptr) {
      ++i;
    } else {
      current->children.push_back(std::move(statements[i]));
      statements.erase(statements.begin() + static_cast<std::ptrdiff_t>(i));
      // Erasing behind the current case does not move it.
    }
  }
}

void groupCaseBodies(Nodes& nodes) {
  for (SStatementNode& node : nodes) {
    groupCaseBodies(node.children);
    if (node.unitKind() == UNIT_SWITCH) groupSwitchCases(node.children);
  }
}

void mergeDoWhile(Nodes& nodes) {
  for (size_t i = 0; i < nodes.size();) {
    mergeDoWhile(nodes[i].children);
    if (i > 0 && nodes[i].unitKind() == UNIT_WHILE && nodes[i - 1].unitKind() == UNIT_DO &&
        nodes[i - 1].units.size() == 1) {
      nodes[i - 1].units.push_back(nodes[i].units.at(0));
      nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
}

void mergeStatementRuns(Nodes& nodes) {
  // The run start is kept by index: erasing after it does not move it. A
  // label begins a run of its own: a goto leads to the top of its box.
  size_t start = 0;
  bool inRun = false;
  for (size_t i = 0; i < nodes.size();) {
    SStatementNode& node = nodes[i];
    if (node.kind != UNIT_EXPRESSION_STATEMENT) {
      mergeStatementRuns(node.children);
      inRun = false;
      ++i;
    } else if (!inRun || node.unitKind() == UNIT_LABEL) {
      start = i;
      inRun = true;
      ++i;
    } else {
      nodes[start].units.push_back(node.units.at(0));
      nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void mergeStatementRunsNsd(Nodes& nodes) {
  auto mergeable = [](int kind) {
    return kind == UNIT_BREAK || kind == UNIT_CONTINUE || kind == UNIT_RETURN || kind == UNIT_GOTO ||
           kind == UNIT_EXPRESSION_STATEMENT || kind == UNIT_THROW;
  };
  size_t start = 0;
  bool inRun = false;
  for (size_t i = 0; i < nodes.size();) {
    SStatementNode& node = nodes[i];
    const int kind = node.kind;
    if (!mergeable(kind)) {
      mergeStatementRunsNsd(node.children);
      inRun = false;
      ++i;
    } else if (inRun) {
      nodes[start].units.push_back(node.units.at(0));
      nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
      // A jump ends the run it joined.
      if (kind != UNIT_EXPRESSION_STATEMENT) inRun = false;
    } else {
      // A jump that follows no statement keeps a box of its own.
      if (kind == UNIT_EXPRESSION_STATEMENT) {
        start = i;
        inRun = true;
      }
      ++i;
    }
  }
}

void CStatementTree::normaliseFunctionBody(const CSourceUnit* functionUnit, int mode) {
  if (functionUnit == nullptr || functionUnit->kind != UNIT_FUNCTION || &functionUnit->children != &bodyUnits) return;
  Nodes& top = root.children;
  top.clear();
  try {
    buildStatementTree(bodyUnits, top);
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
  } catch (const std::string& text) {
    std::cout << text << std::endl;
  } catch (const char* text) {
    std::cout << text << std::endl;
  } catch (...) {
    // Left as the passes got it; the diagram draws that.
  }
}
