// Any text, analysed as the analysis manager does, its function bodies left
// to be made when asked for: for every function, what the block of its body
// reaches, told without making the body, holds the line the caret finds the
// function's end at once the body is made. A line beyond it stops the run,
// as a crash would.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "analysis/statement_analyzer.h"
#include "frontend/analysis_context.h"
#include "frontend/include_registry.h"
#include "frontend/preprocessor.h"
#include "frontend/source_object.h"
#include "frontend/token_store.h"
#include "frontend/unit_kind.h"
#include "frontend/unit_splitter.h"
#include "functionviews/function_view_engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.setstate(std::ios::failbit);
  std::cerr.setstate(std::ios::failbit);
  return 0;
}

namespace {

// The function units of a tree, without recursion, as trees may be deep.
std::vector<const CSourceUnit*> functionsOf(const UnitList& top) {
  std::vector<const CSourceUnit*> functions;
  std::vector<const CSourceUnit*> pending;
  for (const CSourceUnit& unit : top) pending.push_back(&unit);
  while (!pending.empty()) {
    const CSourceUnit* unit = pending.back();
    pending.pop_back();
    if (unit->kind == UNIT_FUNCTION) functions.push_back(unit);
    for (const CSourceUnit& child : unit->children) pending.push_back(&child);
  }
  return functions;
}

void check(const std::string& text, bool c) {
  CAnalysisContext context(false);
  context.console = false;
  CIncludeRegistry registry;
  CProjectFile file(c ? "Z:\\plotra-fuzz-none\\main.c" : "Z:\\plotra-fuzz-none\\main.cpp", &context);
  scanText(text, file.tokenStore.tokens, false);
  CPreprocessor(file, context, registry).run();
  CUnitSplitter splitter;
  splitter.setSources(&registry);
  splitter.deferBodies(true);
  splitter.splitFile(file);
  CStatementAnalyzer analyser(file, &context);
  analyser.keepFunctionBodies(false);
  analyser.analyseFile();
  for (const CSourceUnit* function : functionsOf(file.units)) {
    if (function->tokens.empty()) continue;
    const SBodyReach reach = functionBodyReach(*function);
    if (reach.tokens < 0 || functionLineRange(*function).second > reach.latestLine) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  check(text, false);
  check(text, true);
  return 0;
}
