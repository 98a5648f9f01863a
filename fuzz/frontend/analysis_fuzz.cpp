// Any text runs through the whole analysis of one C or C++ file to a model:
// it is preprocessed and split, its units are parsed or classified, and its
// elements are merged into a model whose class relations are linked. Every
// step ends with a defined outcome, whatever the text.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "analysis/class_relation_index.h"
#include "analysis/statement_analyzer.h"
#include "analysis/tree_builder.h"
#include "frontend/analysis_context.h"
#include "frontend/include_registry.h"
#include "frontend/preprocessor.h"
#include "frontend/source_object.h"
#include "frontend/token_store.h"
#include "frontend/unit_kind.h"
#include "frontend/unit_splitter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.setstate(std::ios::failbit);
  std::cerr.setstate(std::ios::failbit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CAnalysisContext context(false);
  context.console = false;
  CIncludeRegistry registry;
  // A text whose last byte is odd is analysed as a C file, others as C++.
  const bool c = size > 0 && (data[size - 1] & 1) != 0;
  CProjectFile file(c ? "Z:\\plotra-fuzz-none\\main.c" : "Z:\\plotra-fuzz-none\\main.cpp", &context);
  scanText(std::string(reinterpret_cast<const char*>(data), size), file.tokenStore.tokens, false);
  CPreprocessor(file, context, registry).run();
  CUnitSplitter splitter;
  splitter.setSources(&registry);
  splitter.splitFile(file);
  CStatementAnalyzer(file, &context).analyseFile();

  CClassRecord root("", UNIT_GLOBAL_SCOPE);
  root.children = std::make_unique<ClassRecordSet>();
  SModelBuildState shared;
  CTreeBuilder(registry, file, UNIT_ALL).buildFileOnly(root, shared, true);
  CAnalysisManager::linkParents(root);
  CClassRelationIndex(root).rebuild();
  return 0;
}
