// Any text runs through the whole analysis of one C or C++ file to a model:
// it is preprocessed and split, its units are parsed or classified, and its
// elements are merged into a model whose class relations are linked. Every
// step ends with a defined outcome, whatever the text. The text is also
// analysed as the analysis manager does, its function bodies left to be
// made when asked for: made, they must be the bodies the full split made.
// The file's tokens are noted and packed after its analysis, as the
// manager does: the model build reads the notes without unpacking them, and
// they must come back as they were. Written to disk, the text is analysed
// by the manager whole and in stretches of a few tokens, with the same
// units, notes and tokens.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_manager.h"
#include "analysis/function_body.h"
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
#include "platform/paths.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.setstate(std::ios::failbit);
  std::cerr.setstate(std::ios::failbit);
  return 0;
}

namespace {

// Everything of a unit tree the analysis decides, function bodies through
// CFunctionBody; without recursion, as trees may be deep.
std::string describe(const UnitList& top) {
  std::string out;
  std::vector<std::unique_ptr<CFunctionBody>> bodies;  // each lives as long as the walk of its units
  std::vector<std::pair<const CSourceUnit*, size_t>> pending;
  for (auto it = top.end(); it != top.begin();) pending.push_back({&*--it, 0});
  while (!pending.empty()) {
    auto [unit, depth] = pending.back();
    pending.pop_back();
    out += std::to_string(depth) + ':' + std::to_string(unit->kind) + (unit->kindDecided ? "d" : "") +
           (unit->hasBody ? "b" : "") + std::to_string(unit->firstToken) + '-' + std::to_string(unit->lastToken) + '[';
    for (int index : unit->tokens) out += std::to_string(index) + ' ';
    out += ']';
    if (const std::string* text = unit->detailText()) out += *text;
    if (const UnitTokenList* tokens = unit->detailTokens())
      for (int index : *tokens) out += std::to_string(index) + ',';
    out += '\n';
    const UnitList& children = bodies.emplace_back(std::make_unique<CFunctionBody>(*unit))->units();
    for (auto it = children.end(); it != children.begin();) pending.push_back({&*--it, depth + 1});
  }
  return out;
}

// The file's units with their function bodies split and classified with
// the file, or left to be made when asked for.
std::string analysed(const std::string& text, bool c, bool keepBodies) {
  CAnalysisContext context(false);
  context.console = false;
  CIncludeRegistry registry;
  CProjectFile file(c ? "Z:\\plotra-fuzz-none\\main.c" : "Z:\\plotra-fuzz-none\\main.cpp", &context);
  scanText(text, file.tokenStore.tokens, false);
  CPreprocessor(file, context, registry).run();
  CUnitSplitter splitter;
  splitter.setSources(&registry);
  splitter.deferBodies(!keepBodies);
  splitter.splitFile(file);
  CStatementAnalyzer analyser(file, &context);
  analyser.keepFunctionBodies(keepBodies);
  analyser.analyseFile();
  return describe(file.units);
}

// The notes of every unit, depth first.
void describeNotes(const CTokenNotes& notes, const UnitList& top, std::string& out) {
  std::vector<const UnitList*> pending{&top};
  while (!pending.empty()) {
    const UnitList& units = *pending.back();
    pending.pop_back();
    for (const CSourceUnit& unit : units) {
      for (uint32_t topic : {CTreeBuilder::kSignatureNote, CTreeBuilder::kTypeNameNote, CTreeBuilder::kTypedefNameNote,
                            CTreeBuilder::kWrappedTypeNote, CTreeBuilder::kAliasTargetNote,
                            CTreeBuilder::kAliasPointerNote})
        out += std::to_string(notes.find(&unit, topic)) + ',';
      if (!unit.children.empty()) pending.push_back(&unit.children);
    }
  }
}

// Every unit of every element is of the one file analysed, and says its
// path.
void checkUnitPaths(const CClassRecord& element, const std::string& path) {
  for (const auto* units : {&element.declarations, &element.definitions})
    for (const CSourceUnit* unit : *units)
      if (unit->filePath() != path) __builtin_trap();
  if (element.children != nullptr)
    for (const auto& child : *element.children) checkUnitPaths(*child, path);
}

// The project file at path as the manager analyses it, whole (stretch 0)
// or in stretches of at least that many tokens.
std::string managed(const std::string& path, size_t stretch) {
  CAnalysisContext context(false);
  context.console = false;
  context.addFile(path, true, true);
  CAnalysisManager manager(&context);
  if (stretch != 0) {
    manager.stretchedFileBytes = 1;
    manager.stretchTokens = stretch;
  }
  manager.parseFiles();
  if (manager.projectFiles.empty()) return "none";
  CProjectFile& file = *manager.projectFiles.front();
  std::string out = describe(file.units);
  describeNotes(file.tokenStore.notes, file.units, out);
  file.tokenStore.unpack();
  for (const SToken& token : file.tokenStore.tokens)
    out += std::to_string(token.line) + ':' + std::to_string(token.type) + ':' + std::to_string(token.textKey()) + ' ';
  return out;
}

}  // namespace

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
  // The manager notes what the model build reads of the tokens and packs
  // them after the analysis; the build and the class relations read the
  // notes and unpack nothing.
  const TokenVector analysedTokens = file.tokenStore.tokens;
  CTreeBuilder::noteTokens(file);
  file.tokenStore.pack();

  CClassRecord root("", UNIT_GLOBAL_SCOPE);
  root.children = std::make_unique<ClassRecordSet>();
  SModelBuildState shared;
  CTreeBuilder(registry, file, UNIT_ALL).buildFileOnly(root, shared, true);
  CAnalysisManager::linkParents(root);
  const FileTokenNotes notes{{&file.tokenStore.tokens, &file.tokenStore.notes}};
  CClassRelationIndex(root, &notes).rebuild();
  checkUnitPaths(root, file.path);
  if (file.tokenStore.unpacks() != 0) __builtin_trap();
  file.tokenStore.unpack();
  const TokenVector& unpacked = file.tokenStore.tokens;
  if (unpacked.size() != analysedTokens.size()) __builtin_trap();
  for (size_t i = 0; i < unpacked.size(); ++i)
    if (unpacked[i].line != analysedTokens[i].line || unpacked[i].type != analysedTokens[i].type ||
        !unpacked[i].sameText(analysedTokens[i]))
      __builtin_trap();

  const std::string text(reinterpret_cast<const char*>(data), size);
  if (analysed(text, c, true) != analysed(text, c, false)) __builtin_trap();

  static const std::string folder = [] {
    const std::filesystem::path made =
        std::filesystem::temp_directory_path() / ("plotra-fuzz-stretch-" + std::to_string(getpid()));
    std::filesystem::create_directories(made);
    return made.string();
  }();
  const std::string host = folder + (c ? "/main.c" : "/main.cpp");
  std::ofstream(host, std::ios::binary | std::ios::trunc) << text;
  const std::string path = platform::toWindowsPath(host);
  const size_t stretch = size > 0 ? 1 + data[0] % 32 : 1;
  if (managed(path, 0) != managed(path, stretch)) __builtin_trap();
  return 0;
}
