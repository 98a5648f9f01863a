#include "analysis/analysis_manager.h"

#include <algorithm>
#include <cstdint>

#include "analysis/class_relation_index.h"
#include "analysis/statement_analyzer.h"
#include "analysis/tree_builder.h"
#include "frontend/analysis_context.h"
#include "frontend/console_line.h"
#include "frontend/large_block.h"
#include "frontend/log_prefix.h"
#include "frontend/macro_expander.h"
#include "frontend/preprocessor.h"
#include "frontend/token_store.h"
#include "frontend/unit_kind.h"
#include "frontend/unit_splitter.h"
#include "parser/detail_records.h"
#include "platform/files.h"

namespace {

// Changed on disk since the file was loaded: its size, or its time to the
// nanosecond, so that a second save within the same second at the same size
// counts. A file that cannot be read now keeps its analysis.
bool changedOnDisk(const CSourceObject& file) {
  const std::optional<platform::FileStatus> status = platform::fileStatus(file.path);
  if (!status) return false;
  const auto size = static_cast<int32_t>(status->size);
  const auto time = static_cast<int32_t>(status->modified);
  return size != 0 && time != 0 &&
         (size != file.size || time != file.modifiedTime || status->modifiedNanoseconds != file.modifiedNanoseconds);
}

std::string namePart(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CAnalysisManager::CAnalysisManager(CAnalysisContext* context)
    : context(context), root(std::make_unique<CClassRecord>()) {
  root->children = std::make_unique<ClassRecordSet>();
}

// The model points into the files' units: it goes first.
CAnalysisManager::~CAnalysisManager() {
  functionIndex.clear();
  root.reset();
}

bool CAnalysisManager::console() const { return context->console.load(); }

void CAnalysisManager::setStatus(const std::string& text) { context->setStatus(text); }

// ------------------------------------------------------------ parseFiles

void CAnalysisManager::parseFiles() {
  ++analyses_;
  context->forgetIncludeLookups();  // the pass looks at the disk afresh
  setStatus("Eliminating duplicated analysis.");
  for (auto it = projectFiles.begin(); it != projectFiles.end();)
    it = context->files.count((*it)->path) == 0 ? projectFiles.erase(it) : std::next(it);

  if (!projectFiles.empty()) {
    const std::vector<bool> changed = changedIncludes();
    // A changed header and every header above it are forgotten wherever they
    // stand, not only where a project file includes them: an analysis under
    // an unchanged name is otherwise taken over again and still shows the old
    // contents of what it includes.
    for (size_t n = 0; n < changed.size(); ++n)
      if (changed[n]) includes.forget(static_cast<int32_t>(n));
    for (auto it = projectFiles.begin(); it != projectFiles.end();) {
      const bool self = changedOnDisk(**it);
      const bool through = dependsOnChanged(**it, changed);
      it = self || through ? projectFiles.erase(it) : std::next(it);
    }
  }

  // What a stopped walk left parked is not taken back.
  parked.clear();
  for (auto& file : projectFiles) {
    const std::string path = file->path;
    parked[path] = std::move(file);
  }
  projectFiles.clear();

  const size_t count = context->files.size();
  size_t handled = 0;
  for (const std::string& path : context->files) {
    if (context->stop.load()) {
      context->progress = 0;
      releasePassMemory();
      return;
    }
    if (context->isAnalyseSet(path)) {
      setStatus("Analyzing " + namePart(path));
      analyseFile(path);
    }
    context->progress = static_cast<int>(100 * handled / count);
    ++handled;
  }
  releasePassMemory();
  if (console()) writeConsoleLine(logPrefix(1) + ": " + logPrefix(8));
}

void CAnalysisManager::releasePassMemory() {
  // What the thread kept to load, expand and split the next file with is
  // of no use until the next pass, while the model build that follows
  // needs room of its own: it gets the pages these held.
  CTokenStore::releaseLoadBuffers();
  CMacroExpander::forgetRemembered();
  giveBackFreeHeap();
}

void CAnalysisManager::analyseFile(const std::string& path) {
  ++analyses_;
  if (auto found = parked.find(path); found != parked.end()) {
    projectFiles.push_back(std::move(found->second));
    parked.erase(found);
    return;
  }
  auto file = std::make_unique<CProjectFile>(path, context);
  if (console()) writeConsoleLine(logPrefix(10) + ": " + consolePath(path));
  const size_t registeredBefore = includes.fileCount();
  parseFile(*file);
  if (context->stop.load()) {
    // Stopped inside the file: its tokens and those of the headers it
    // registered may be cut short. None of it is kept or taken over later;
    // the next pass analyses the file afresh.
    for (size_t n = registeredBefore; n < includes.fileCount(); ++n) includes.forget(static_cast<int32_t>(n));
    return;
  }
  projectFiles.push_back(std::move(file));
}

void CAnalysisManager::parseFile(CProjectFile& file) {
  ++analyses_;
  file.load();  // a file that does not load is analysed with no tokens
  file.pragmaOnceFiles.clear();
  CPreprocessor(file, *context, includes).run();
  if (context->stop.load()) return;  // the caller drops the file
  // Its predefined words, its own macros and its index over the headers'
  // tables are a large share of a project's memory, and nothing reads them
  // after this point.
  if (!context->keepProjectMacros) file.macros = MacroTable();
  CUnitSplitter splitter;
  splitter.setSources(&includes);
  // Bodies are split as the analysis walks to them; a function's is not.
  splitter.deferBodies(true);
  splitter.splitFile(file);
  analyse(file);
  file.analysed = true;
  for (int number : file.includeList) {
    if (context->stop.load()) return;
    CSourceObject* included = includes.file(number);
    if (included == nullptr || included->analysed) continue;
    parseIncluded(*included);
    included->analysed = true;
  }
}

void CAnalysisManager::analyse(CSourceObject& file) {
  // Function bodies are made again when a view asks for one (function_body.h).
  CStatementAnalyzer analyser(file, context);
  analyser.keepFunctionBodies(false);
  analyser.analyseFile();
  // Its tokens are final: what the model build reads of them is noted now,
  // and until a view reads them they wait packed.
  CTreeBuilder::noteTokens(file);
  file.tokenStore.pack();
}

void CAnalysisManager::parseIncluded(CSourceObject& file) {
  // Depth first in #include order, without recursion.
  std::vector<CSourceObject*> pending{&file};
  while (!pending.empty()) {
    if (context->stop.load()) return;
    CSourceObject* next = pending.back();
    pending.pop_back();
    setStatus("Analyzing " + namePart(next->path));
    if (next->analysed) continue;
    next->analysed = true;
    analyse(*next);
    for (auto it = next->includeList.rbegin(); it != next->includeList.rend(); ++it)
      if (CSourceObject* included = includes.file(*it)) pending.push_back(included);
  }
}

bool CAnalysisManager::allFilesShown() const {
  for (const auto& file : projectFiles)
    if (!context->isAnalyseSet(file->path) || !context->isShowSet(file->path)) return false;
  return true;
}

void CAnalysisManager::removeFile(const std::string& path) {
  ++analyses_;
  for (auto it = projectFiles.begin(); it != projectFiles.end(); ++it) {
    if ((*it)->path == path) {
      projectFiles.erase(it);
      return;
    }
  }
}

std::vector<bool> CAnalysisManager::changedIncludes() const {
  const size_t count = includes.fileCount();
  std::vector<bool> changed(count, false);
  for (size_t n = 0; n < count; ++n) changed[n] = changedOnDisk(*includes.file(static_cast<int32_t>(n)));
  // Closed upwards: a header that reaches a changed one counts as changed.
  // Headers include only headers registered before them, so one pass in
  // number order settles it; the loop only guards against lists that do not.
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t n = 0; n < count; ++n) {
      if (changed[n]) continue;
      for (int included : includes.file(static_cast<int32_t>(n))->includeList) {
        if (included >= 0 && static_cast<size_t>(included) < count && changed[included]) {
          changed[n] = true;
          grew = true;
          break;
        }
      }
    }
  }
  return changed;
}

bool CAnalysisManager::dependsOnChanged(CProjectFile& file, const std::vector<bool>& changed) {
  bool depends = false;
  for (int included : file.includeList)
    if (included >= 0 && static_cast<size_t>(included) < changed.size() && changed[included]) depends = true;
  if (!depends) return false;
  for (int included : file.includeList) includes.forget(included);
  return true;
}

// ------------------------------------------------------ clearNullObjects

void CAnalysisManager::clearNullObjects() {
  ++analyses_;
  const size_t count = includes.fileCount();
  if (count == 0) return;
  std::vector<bool> reached(count, false);
  std::vector<const CSourceObject*> pending;
  for (const auto& file : projectFiles) {
    pending.push_back(file.get());
    while (!pending.empty()) {
      const CSourceObject* next = pending.back();
      pending.pop_back();
      for (int included : next->includeList) {
        if (included < 0 || static_cast<size_t>(included) >= count || reached[included]) continue;
        reached[included] = true;
        pending.push_back(includes.file(included));
      }
    }
  }
  std::vector<int> renumbered(count, -1);
  int kept = 0;
  for (size_t n = 0; n < count; ++n)
    if (reached[n]) renumbered[n] = kept++;
  includes.compact(reached);

  // A number that no longer stands for a file (only parked files of a
  // stopped walk can hold one) is dropped from the list.
  auto renumber = [&](CSourceObject& file) {
    for (auto it = file.includeList.begin(); it != file.includeList.end();) {
      const int number = *it >= 0 && static_cast<size_t>(*it) < count ? renumbered[*it] : -1;
      if (number < 0) {
        it = file.includeList.erase(it);
      } else {
        *it = number;
        ++it;
      }
    }
    if (file.reusesAnalysis && file.reusedFile >= 0 && static_cast<size_t>(file.reusedFile) < count)
      file.reusedFile = renumbered[file.reusedFile];
  };
  for (auto& file : projectFiles) renumber(*file);
  for (auto& [path, file] : parked) renumber(*file);
  for (size_t n = 0; n < includes.fileCount(); ++n) renumber(*includes.file(static_cast<int32_t>(n)));
}

// ---------------------------------------------------------- rebuildModel

CAnalysisManager::SModelInputs CAnalysisManager::modelInputs(int filter) const {
  SModelInputs inputs{filter, analyses_, {}};
  inputs.files.reserve(projectFiles.size());
  for (const auto& file : projectFiles)
    inputs.files.emplace_back(file.get(), (context->isAnalyseSet(file->path) ? 1 : 0) | (context->isShowSet(file->path) ? 2 : 0));
  return inputs;
}

void CAnalysisManager::rebuildModel(int filter) {
  // A view shown after a pass asks again for the model the pass built.
  SModelInputs inputs = modelInputs(filter);
  if (modelBuilt_ && root != nullptr && inputs == builtFrom_) return;
  modelBuilt_ = false;
  functionIndex.clear();
  root = std::make_unique<CClassRecord>();
  root->kind = UNIT_GLOBAL_SCOPE;
  root->children = std::make_unique<ClassRecordSet>();
  SModelBuildState shared;
  context->builtNames.clear();
  context->fileNumbers.clear();

  // The build reads the files' token notes, not their tokens; a file
  // without notes is unpacked for them once and packed again.
  FileTokenNotes notes;
  auto build = [&](CSourceObject& file, bool shown) {
    CTreeBuilder(includes, file, filter).buildFileOnly(*root, shared, shown);
  };
  if (allFilesShown()) {
    for (auto& file : projectFiles) build(*file, true);
    for (size_t n = 0; n < includes.fileCount(); ++n) build(*includes.file(static_cast<int32_t>(n)), false);
  } else {
    for (auto& file : projectFiles)
      if (context->isAnalyseSet(file->path) && context->isShowSet(file->path))
        CTreeBuilder(includes, *file, filter).buildFromFile(*root, shared, true);
  }
  for (auto& file : projectFiles) notes.emplace(&file->tokenStore.tokens, &file->tokenStore.notes);
  for (size_t n = 0; n < includes.fileCount(); ++n) {
    CTokenStore& store = includes.file(static_cast<int32_t>(n))->tokenStore;
    notes.emplace(&store.tokens, &store.notes);
  }

  linkParents(*root);
  CClassRelationIndex(*root, &notes).rebuild();
  functionIndex.reset(root.get());
  packAll();
  builtFrom_ = std::move(inputs);
  modelBuilt_ = true;
}

void CAnalysisManager::packAll() {
  for (auto& file : projectFiles) file->tokenStore.pack();
  for (size_t n = 0; n < includes.fileCount(); ++n) includes.file(static_cast<int32_t>(n))->tokenStore.pack();
}

void CAnalysisManager::linkParents(CClassRecord& element) {
  if (element.children == nullptr) return;
  for (const auto& child : *element.children) {
    child->parent = &element;
    linkParents(*child);
  }
}

namespace {

// Calls visit for every function element under the element, in the model's
// order.
template <class Visit>
void forEachFunction(CClassRecord& element, const Visit& visit) {
  if (element.kind == UNIT_FUNCTION) visit(element);
  if (element.children == nullptr) return;
  for (const auto& child : *element.children) forEachFunction(*child, visit);
}

bool entryBefore(const CClassRecord* a, const CClassRecord* b) {
  return CFunctionIndex::keyOf(*a) < CFunctionIndex::keyOf(*b);
}

}  // namespace

CFunctionIndex::Key CFunctionIndex::keyOf(const CClassRecord& function) {
  if (function.indexedParameters >= 0) return {function.name, function.indexedParameters};
  const CSourceUnit* unit = function.firstUnit();
  const auto* declaration = unit != nullptr ? unit->detailAs<SFunctionDeclaration>() : nullptr;
  return {function.name, declaration != nullptr ? static_cast<int>(declaration->parameters.size()) : 0};
}

size_t CFunctionIndex::count(const Key& key) const {
  const std::vector<CClassRecord*>& all = entries();
  const auto from = std::partition_point(all.begin(), all.end(),
                                         [&key](const CClassRecord* entry) { return keyOf(*entry) < key; });
  const auto to = std::partition_point(from, all.end(),
                                       [&key](const CClassRecord* entry) { return !(key < keyOf(*entry)); });
  return static_cast<size_t>(to - from);
}

void CFunctionIndex::make() const {
  made_ = true;
  if (root_ == nullptr) return;
  size_t functions = 0;
  forEachFunction(*root_, [&functions](const CClassRecord&) { ++functions; });
  entries_.reserve(functions);
  forEachFunction(*root_, [this](CClassRecord& function) { entries_.push_back(&function); });
  // Stable: the functions of one name and count keep the model's order.
  std::stable_sort(entries_.begin(), entries_.end(), entryBefore);
}

void CAnalysisManager::indexFunctions() {
  functionIndex.reset(root.get());
  functionIndex.make();
}
