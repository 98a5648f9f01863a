// The function the Function views' benchmarks draw: source text analysed
// without the disk into its units and the statement tree of one view kind.
#pragma once

#include <memory>
#include <string>

#include "analysis/statement_analyzer.h"
#include "frontend/source_object.h"
#include "frontend/token_store.h"
#include "frontend/unit_splitter.h"
#include "functionviews/statement_node.h"

namespace bench_functionviews {

// A function of `groups` groups that mix every statement kind a few levels
// deep, as long generated code does; with jumps, each group also continues
// a loop and leaves for a label at the end.
inline std::string largeFunction(int groups, bool jumps) {
  std::string body;
  for (int g = 0; g < groups; ++g) {
    const std::string n = std::to_string(g);
    body += "  total += values[" + n + "] * scale;\n  count++;\n";
    body += "  if (values[" + n + "] > limit) {\n    total -= limit;\n    if (strict) return -1;\n  }";
    body += " else if (values[" + n + "] < 0) {\n    errors++;\n  } else {\n    ok = true;\n  }\n";
    body += "  for (int i = 0; i < " + n + "; ++i) {\n" + (jumps ? "    if (skip(i)) continue;\n" : "") +
            "    while (queue.size() > i) queue.pop();\n  }\n";
    body += "  switch (mode) {\n    case 1: a(" + n + "); break;\n    case 2: b(" + n + ");\n    default: c();\n  }\n";
    body += "  do { step(" + n + "); } while (pending());\n";
    if (jumps) body += "  if (failed()) goto cleanup;\n";
  }
  return "int run(int* values, int scale, int limit, bool strict) {\n  int total = 0;\n" + body + "  return total;\n" +
         (jumps ? "cleanup:\n  release();\n  return -2;\n" : "") + "}\n";
}

// The last function of the code, analysed, and its statement tree in the
// mode (STATEMENT_TREE_FLOW or STATEMENT_TREE_NSD).
struct SAnalysedFunction {
  SAnalysedFunction(const std::string& code, int mode) : file("Z:\\large.cpp", nullptr) {
    scanText(code, file.tokenStore.tokens);
    CUnitSplitter::splitTokens(file.tokenStore.tokens, file.units, 0);
    file.split = true;
    CStatementAnalyzer(file, nullptr).analyseFile();
    for (const CSourceUnit& unit : file.units)
      if (unit.kind == UNIT_FUNCTION) function = &unit;
    tree = std::make_unique<CStatementTree>(function->children);
    tree->normaliseFunctionBody(function, mode);
  }
  CProjectFile file;
  const CSourceUnit* function = nullptr;
  std::unique_ptr<CStatementTree> tree;
};

}  // namespace bench_functionviews
