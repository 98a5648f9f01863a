// Any text preprocesses and splits: conditions that do not evaluate, groups
// that never end, directives cut off at the end, macros that nest or recur
// all end the pass with a defined outcome, and the splitter's tree stays
// within its nesting bound.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>

#include "frontend/analysis_context.h"
#include "frontend/include_registry.h"
#include "frontend/preprocessor.h"
#include "frontend/source_object.h"
#include "frontend/token_store.h"
#include "frontend/unit_splitter.h"

namespace {

size_t depthOf(const UnitList& units) {
  size_t deepest = 0;
  for (const CSourceUnit& unit : units) deepest = std::max(deepest, 1 + depthOf(unit.children));
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.setstate(std::ios::failbit);
  std::cerr.setstate(std::ios::failbit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CAnalysisContext context(false);
  context.console = false;
  CIncludeRegistry registry;
  // Quoted includes resolve next to a folder that does not exist: they load
  // as empty headers.
  CProjectFile file("Z:\\plotra-fuzz-none\\main.cpp", &context);
  scanText(std::string(reinterpret_cast<const char*>(data), size), file.tokenStore.tokens);
  CPreprocessor(file, context, registry).run();
  CUnitSplitter splitter;
  splitter.setSources(&registry);
  splitter.splitFile(file);
  if (depthOf(file.units) > CUnitSplitter::kMaxNesting + 1) __builtin_trap();
  return 0;
}
