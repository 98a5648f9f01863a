#include "analysis/function_body.h"

#include "analysis/statement_analyzer.h"
#include "frontend/unit_kind.h"
#include "frontend/unit_splitter.h"

int CFunctionBody::opening(const CSourceUnit& function) {
  return function.kind == UNIT_FUNCTION && function.children.empty() ? CUnitSplitter::bodyOpening(function) : -1;
}

CFunctionBody::CFunctionBody(const CSourceUnit& function) {
  const int brace = opening(function);
  if (brace < 0) {
    kept_ = &function.children;
    return;
  }
  // Split as the block's own level and classified as the body of a function
  // at file scope: the analysis left unsplit only bodies that no depth limit
  // touched, so where the function stands makes no difference.
  CUnitSplitter::splitTokens(*function.tokenVector, made_, brace + 1);
  CStatementAnalyzer::classifyStatements(made_, 1);
}
