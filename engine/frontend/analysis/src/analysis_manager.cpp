#include "analysis/analysis_manager.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <set>
#include <functional>

#include "analysis/analysis_workers.h"
#include "analysis/class_relation_index.h"
#include "analysis/statement_analyzer.h"
#include "analysis/tree_builder.h"
#include "frontend/analysis_context.h"
#include "frontend/console_line.h"
#include "frontend/element_kinds.h"
#include "frontend/large_block.h"
#include "frontend/log_prefix.h"
#include "frontend/macro_expander.h"
#include "frontend/preprocessor.h"
#include "frontend/side_by_side.h"
#include "frontend/source_unit.h"
#include "frontend/token.h"
#include "frontend/token_store.h"
#include "frontend/token_type.h"
#include "frontend/unit_kind.h"
#include "frontend/unit_splitter.h"
#include "frontend/unit_text.h"
#include "parser/detail_records.h"
#include "platform/engine_error.h"
#include "platform/change_watch.h"
#include "platform/files.h"

namespace {

// A file's path and its stamp on the disk when it was read.
struct SFileStamp {
  std::string path;
  int32_t size = 0;
  int32_t modifiedTime = 0;
  int32_t modifiedNanoseconds = 0;
};

// Changed on disk since the file was loaded: its size, or its time to the
// nanosecond, so that a second save within the same second at the same size
// counts. A file that cannot be read now keeps its analysis.
bool changedOnDisk(const SFileStamp& file) {
  const std::optional<platform::FileStatus> status = platform::fileStatus(file.path);
  if (!status) return false;
  const auto size = static_cast<int32_t>(status->size);
  const auto time = static_cast<int32_t>(status->modified);
  return size != 0 && time != 0 &&
         (size != file.size || time != file.modifiedTime || status->modifiedNanoseconds != file.modifiedNanoseconds);
}

bool changedOnDisk(const CSourceObject& file) {
  return changedOnDisk(SFileStamp{file.path, file.size, file.modifiedTime, file.modifiedNanoseconds});
}

// The same, asked of the disk only when the pass's look at the watch says
// the file may have changed or the watch does not answer for it yet (it is
// watched from here on, before it is asked, so that no change falls between).
bool changedOnDisk(const CSourceObject& file, platform::CChangeWatch* watch,
                   const platform::CChangeWatch::SChanges* seen) {
  if (watch != nullptr && seen != nullptr) {
    if (!seen->mayHaveChanged(*watch, file.path)) return false;
    if (!watch->watching(file.path)) watch->watch(file.path);
  }
  return changedOnDisk(file);
}

std::string namePart(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a stretch of a file taken in stretches may end, read from its
// scanned tokens: before the first token of a line that follows a ";" or
// "}" at file scope, outside parentheses, braces and conditional groups,
// when that token neither goes on with the declaration (a ";") nor opens an
// argument list. Brackets count wherever the preprocessor may read them as
// code: everywhere but on the lines of #if, #elif and #pragma, which it
// takes whole. The preprocessor then reads nothing past the end, and the
// stretch's tokens preprocess as they would with the whole file after them.
// Once the file's directives or brackets do not pair (an #endif or #else
// without its #if, a ")" or "}" without its opening), a macro is defined
// with parentheses that do not pair (#define H G(: where it is used, its
// call may run on past any end found in the code as written), or a message
// map begins, no stretch ends again: the rest of the file is one stretch.
class CStretchEnds {
 public:
  // Reads the stretch's tokens up to before `to`.
  void read(const TokenVector& tokens, size_t to) {
    for (; read_ < to && !off_; ++read_) {
      const SToken& token = tokens[read_];
      const int type = token.type;
      if (previous_ == ENDLINE && line_ == kCode && parens_ == 0 && braces_ == 0 && groups_ == 0 &&
          (last_ == SEMI || last_ == RC) && type != ENDLINE && type != LEXERROR && type != SEMI && type != LP &&
          type != SLASH)
        end_ = read_;
      if (previous_ == SHARP) {
        // As the preprocessor pairs a skipped group's directives: wherever
        // a "#" stands before the word.
        switch (type) {
          case WORD_IF: case WORD_IFDEF: case WORD_IFNDEF: ++groups_; break;
          case WORD_ENDIF: off_ = --groups_ < 0; break;
          case WORD_ELSE: case WORD_ELIF: off_ = groups_ == 0; break;
          default: break;
        }
        // These directives take their whole line; what follows others on
        // theirs (an unknown word's, a #define the parser leaves early)
        // may be code.
        if (line_ == kDirective && (type == WORD_IF || type == WORD_ELIF || type == WORD_PRAGMA)) line_ = kTakenWhole;
        if (line_ == kDirective && type == WORD_DEFINE) definition_ = true;
      }
      if (definition_) {
        if (type == LP) ++definitionParens_;
        else if (type == RP) --definitionParens_;
        // The definition ends with its last line, one without a backslash
        // at its end.
        if (type == ENDLINE && previous_ != SLASH) {
          off_ = off_ || definitionParens_ != 0;
          definition_ = false;
          definitionParens_ = 0;
        }
      }
      if (type == ENDLINE) {
        line_ = kCode;
      } else if (type == SHARP && line_ == kCode) {
        line_ = kDirective;
      } else if (line_ != kTakenWhole && type != LEXERROR) {
        switch (type) {
          case LP: ++parens_; break;
          case RP: off_ = off_ || --parens_ < 0; break;
          case LC: ++braces_; break;
          case RC: off_ = off_ || --braces_ < 0; break;
          case IDENTIFIER: off_ = off_ || (token.text() != nullptr && std::string_view(token.text()) == "BEGIN_MESSAGE_MAP"); break;
          default: break;
        }
      }
      // No stretch ends right after a directive's line.
      if (type != ENDLINE && type != LEXERROR) last_ = line_ == kCode ? type : SHARP;
      previous_ = type;
    }
  }
  // The index of the last end read (0 for none).
  size_t end() const { return off_ ? 0 : end_; }
  // The stretch's first count tokens are gone.
  void shift(size_t count) {
    if (count > read_) off_ = true;  // the preprocessor read on past what was looked at
    read_ -= std::min(count, read_);
    end_ = end_ > count ? end_ - count : 0;
  }

 private:
  size_t read_ = 0;
  size_t end_ = 0;
  int previous_ = ENDLINE;
  int last_ = 0;
  int parens_ = 0;
  int braces_ = 0;
  int groups_ = 0;
  // The line read: code, a directive's, or one its directive takes whole.
  enum { kCode, kDirective, kTakenWhole } line_ = kCode;
  bool off_ = false;
  bool definition_ = false;    // a #define's lines are read
  int definitionParens_ = 0;  // parentheses its lines left open
};

// Splits, analyses, notes and packs the file's tokens from..end. A stretch
// that is not the file's last ends before its last unit that has a body
// and tokens of its own and does not follow a preprocessing line: the
// units before it come out as the whole file's split and analysis make
// them (a declaration joins no unit after such a one), and it starts the
// next stretch afresh. Answers where the next stretch starts (from when no
// unit ends this one).
size_t analyseStretch(CSourceObject& file, CStatementAnalyzer& analyser, size_t from, size_t end, bool last) {
  TokenVector& tokens = file.tokenStore.tokens;
  UnitList made;
  CUnitSplitter::splitTokens(tokens, made, static_cast<int>(from), true, static_cast<int>(end));
  size_t keep = made.size();
  if (!last) {
    keep = 0;
    for (size_t u = made.size() >= 2 ? made.size() - 2 : 0; u >= 1; --u) {
      if (made[u].hasBody && !made[u].tokens.empty() && made[u - 1].kind != UNIT_PREPROCESSING) {
        keep = u;
        break;
      }
    }
    if (keep == 0) return from;
  }
  const size_t cut = last ? end : static_cast<size_t>(made[keep].firstToken);
  // The unit after the stretch is split again with the next one; its tokens
  // are read for the note on the stretch's last unit.
  UnitList after;
  if (keep < made.size()) {
    after.push_back(std::move(made[keep]));
    made.erase(made.begin() + static_cast<std::ptrdiff_t>(keep), made.end());
  }
  analyser.analyseStretch(made, from, cut);
  UnitList& units = file.units;
  const size_t before = units.size();
  if (before + made.size() > units.capacity()) {
    const CSourceUnit* old = units.data();
    const size_t room = std::max<size_t>({16, 2 * units.capacity(), before + made.size()});
    if (!units.growMapped(room)) reserveLarge(units, room);
    if (units.data() != old && before != 0) file.tokenStore.notes.rebase(old, before * sizeof(CSourceUnit), units.data());
  }
  for (CSourceUnit& unit : made) units.push_back(std::move(unit));
  CTreeBuilder::noteUnits(file.tokenStore.notes, units, before, units.size(), after.empty() ? nullptr : &after.front());
  file.tokenStore.packStretch(from, cut);
  return cut;
}

}  // namespace

// A file of the pass that a worker analyses, until the pass takes it in.
struct CAnalysisManager::SApartFile {
  SApartFile(const std::string* path, size_t item) : path(path), item(item) {}
  const std::string* path = nullptr;
  size_t item = 0;
  std::unique_ptr<CProjectFile> file;
  std::unique_ptr<CIncludeRegistry> view;
  SHeldNotes notes;
  std::string failure;  // empty when the analysis went through
  bool stopped = false;  // the stop flag was up when it ended
  bool gaveUp = false;   // overtaken by an earlier file, it ended early
};

// The project files' part of a model built during the walk, each file
// walked into it as a build after the walk walks it.
struct CAnalysisManager::SModelAhead {
  int filter = 0;
  std::unique_ptr<CClassRecord> root;
  SModelBuildState shared;
  std::vector<SNamelessCounts> namelessAt;  // as namelessAt_
  std::vector<const CProjectFile*> built;  // in the order walked
};

struct CAnalysisManager::SApartWalk {
  std::vector<SApartFile> files;
  std::unordered_map<std::string_view, size_t> items;  // by path
  std::unique_ptr<CAnalysisWorkers> workers;
};

namespace {

// Versions of models, unique among all managers: a view that kept what it
// built from one model tells it from any other.
uint64_t nextModelVersion() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

CAnalysisManager::CAnalysisManager(CAnalysisContext* context)
    : context(context), root(std::make_unique<CClassRecord>()), version_(nextModelVersion()) {
  root->children = std::make_unique<ClassRecordSet>();
}

// The model points into the files' units: it goes first.
CAnalysisManager::~CAnalysisManager() {
  endWatching();
  functionIndex.clear();
  root.reset();
}

bool CAnalysisManager::console() const { return context->console.load(); }

void CAnalysisManager::setStatus(const std::string& text) { context->setStatus(text); }

// ------------------------------------------------------------ parseFiles

void CAnalysisManager::parseFiles() {
  // The model is built again only when the pass changes what it is built
  // from: a file analysed afresh, dropped or no longer listed, a header let
  // go. A pass over an unchanged project leaves the model standing.
  passBytes_ = 0;
  ahead_.reset();
  context->forgetIncludeLookups();  // the pass looks at the disk afresh
  setStatus("Eliminating duplicated analysis.");
  const size_t registeredAtStart = includes.fileCount();
  for (auto it = projectFiles.begin(); it != projectFiles.end();) {
    if (context->files.count((*it)->path) != 0) {
      ++it;
      continue;
    }
    ++analyses_;
    strand_ = true;
    it = projectFiles.erase(it);
  }

  replaced_.reset();
  if (!projectFiles.empty()) {
    // One look at the file system for the pass: only the files the watch
    // says may have changed, or does not answer for, are asked one by one.
    endWatching();
    if (watch_ == nullptr) watch_ = std::make_unique<platform::CChangeWatch>();
    platform::CChangeWatch::SChanges seen = watch_->look();
    seen.paths.merge(askAgain_);
    askAgain_.clear();
    const std::vector<bool> changed = changedIncludes(watch_.get(), &seen);
    const bool headerChanged = std::find(changed.begin(), changed.end(), true) != changed.end();
    // A changed header and every header above it are forgotten wherever they
    // stand, not only where a project file includes them: an analysis under
    // an unchanged name is otherwise taken over again and still shows the old
    // contents of what it includes.
    for (size_t n = 0; n < changed.size(); ++n)
      if (changed[n]) includes.forget(static_cast<int32_t>(n));
    if (headerChanged) strand_ = true;
    size_t dropped = 0;
    for (auto it = projectFiles.begin(); it != projectFiles.end();) {
      const bool self = changedOnDisk(**it, watch_.get(), &seen);
      const bool through = headerChanged && dependsOnChanged(**it, changed);
      if (!self && !through) {
        ++it;
        continue;
      }
      // The one file a save changed is kept until the model has been
      // brought up to its new analysis.
      if (++dropped == 1 && !headerChanged) replaced_ = std::move(*it);
      it = projectFiles.erase(it);
    }
    if (dropped > 1) replaced_.reset();
    if (dropped > 0) ++analyses_;
    if (dropped > 0 && replaced_ == nullptr) strand_ = true;
  }

  // What a stopped walk left parked is not taken back.
  if (!parked.empty()) {
    ++analyses_;
    strand_ = true;
  }
  parked.clear();
  for (auto& file : projectFiles) {
    const std::string path = file->path;
    parked[path] = std::move(file);
  }
  projectFiles.clear();

  const size_t count = context->files.size();
  size_t handled = 0;
  walked_ = false;
  startWorkers();
  startModelAhead();
  for (const std::string& path : context->files) {
    if (context->stop.load()) {
      context->progress = 0;
      endWorkers();
      releasePassMemory();
      strand_ = true;
      return;
    }
    if (context->isAnalyseSet(path)) {
      setStatus("Analyzing " + namePart(path));
      analyseFile(path);
      if (ahead_ != nullptr) buildAhead();
    }
    context->progress = static_cast<int>(100 * handled / count);
    ++handled;
  }
  endWorkers();
  // A pass that read a file or two (a save) left little for the heap to
  // give back, and a look over the whole heap costs more than the file's
  // own analysis. A pass that read much gives it back beside the model
  // build, on the thread that watches its files, when there is one.
  const bool giveBackHeap = passBytes_ >= kGiveBackAfterBytes;
  releasePassMemory(false);
  releaseTextIndex_ = giveBackHeap;
  walked_ = !context->stop.load();
  if (walked_)
    watchAnalysedFiles(giveBackHeap);
  else if (giveBackHeap)
    giveBackFreeHeap();
  // A save that left its file including what it included strands no header.
  if (!walked_ || includes.fileCount() != registeredAtStart) strand_ = true;
  if (replaced_ != nullptr && !strand_) {
    const auto now = std::find_if(projectFiles.begin(), projectFiles.end(),
                                  [this](const auto& file) { return file->path == replaced_->path; });
    if (now == projectFiles.end() || (*now)->includeList != replaced_->includeList) strand_ = true;
  }
  if (console()) writeConsoleLine(logPrefix(1) + ": " + logPrefix(8));
}

void CAnalysisManager::watchAnalysedFiles(bool giveBackHeap) {
  endWatching();
  if (watch_ == nullptr) watch_ = std::make_unique<platform::CChangeWatch>();
  // A file read in this pass is watched from its end on; what changed
  // between its reading and the watch is found by asking it once more,
  // and left to the next pass's check. The files not watched yet (every
  // file of a first pass: thousands of folders to watch and files to ask)
  // are taken on by a thread of their own while the pass builds the model.
  std::vector<SFileStamp> fresh;
  auto follow = [&](const CSourceObject& file) {
    // A header that was not found is looked for in its folders' listings.
    if (file.size == 0 && file.modifiedTime == 0) return;
    if (!watch_->watching(file.path)) fresh.push_back({file.path, file.size, file.modifiedTime, file.modifiedNanoseconds});
  };
  for (const auto& file : projectFiles) follow(*file);
  for (size_t n = 0; n < includes.fileCount(); ++n) follow(*includes.file(static_cast<int32_t>(n)));
  const bool apart = fresh.size() >= kWatchApartFiles;
  auto watchFresh = [this, fresh = std::move(fresh)] {
    for (const SFileStamp& file : fresh)
      if (!watch_->watching(file.path) && watch_->watch(file.path) && changedOnDisk(file)) askAgain_.insert(file.path);
  };
  if (!apart) {
    if (giveBackHeap) giveBackFreeHeap();
    watchFresh();
    return;
  }
  try {
    // The heap's free pages go back first: a look over the whole heap
    // takes a while after a large pass, which the model build need not
    // wait for.
    watching_ = std::thread([giveBackHeap, watchFresh = std::move(watchFresh)] {
      if (giveBackHeap) giveBackFreeHeap();
      watchFresh();
    });
  } catch (const std::system_error&) {
    // No thread: the next pass asks these files of the disk, as it asks
    // every file the watch does not answer for.
    if (giveBackHeap) giveBackFreeHeap();
  }
}

void CAnalysisManager::endWatching() {
  if (watching_.joinable()) watching_.join();
}

void CAnalysisManager::releasePassMemory(bool wholeHeap) {
  // What the thread kept to load, expand and split the next file with is
  // of no use until the next pass, while the model build that follows
  // needs room of its own: it gets the pages these held.
  CTokenStore::releaseLoadBuffers();
  CMacroExpander::forgetRemembered();
  if (wholeHeap) giveBackFreeHeap();
}

// ------------------------------------------------- files analysed apart

unsigned CAnalysisManager::defaultAnalysisWorkers() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

void CAnalysisManager::startWorkers() {
  // The files the walk analyses afresh, in its order; one alone is
  // analysed on this thread.
  auto walk = std::make_unique<SApartWalk>();
  for (const std::string& path : context->files) {
    if (!context->isAnalyseSet(path) || parked.count(path) != 0) continue;
    walk->items.emplace(path, walk->files.size());
    walk->files.emplace_back(&path, walk->files.size());
  }
  const size_t threads = std::min<size_t>(analysisWorkers, walk->files.size());
  if (threads < 2) return;
  walk_ = std::move(walk);
  includes.beginViews();
  walk_->workers = std::make_unique<CAnalysisWorkers>(walk_->files.size(), static_cast<unsigned>(threads),
                                                      [this](size_t item) { analyseApart(walk_->files[item], true); });
}

void CAnalysisManager::startModelAhead() {
  // Only with workers, whose analyses the pass's thread would wait for, and
  // only where the model is certain to be built afresh from every file:
  // there is none yet, and none that a view may be showing.
  if (walk_ == nullptr || modelFilterAhead < 0 || modelBuilt_ || root == nullptr ||
      (root->children != nullptr && !root->children->empty()))
    return;
  for (const std::string& path : context->files)
    if (context->isAnalyseSet(path) && !context->isShowSet(path)) return;
  ahead_ = std::make_unique<SModelAhead>();
  ahead_->filter = modelFilterAhead;
  ahead_->root = freshModelRoot();
}

std::unique_ptr<CClassRecord> CAnalysisManager::freshModelRoot() {
  auto fresh = std::make_unique<CClassRecord>();
  fresh->kind = UNIT_GLOBAL_SCOPE;
  fresh->children = std::make_unique<ClassRecordSet>();
  // What the build notes in the context starts with it.
  context->builtNames.clear();
  context->fileNumbers.clear();
  return fresh;
}

void CAnalysisManager::buildAhead() {
  // The walk takes a file in at the end of the list, one a file.
  if (projectFiles.size() == ahead_->built.size()) return;
  if (projectFiles.size() != ahead_->built.size() + 1) {
    ahead_.reset();
    return;
  }
  CProjectFile& file = *projectFiles.back();
  ahead_->namelessAt.push_back(ahead_->shared.nameless);
  try {
    CTreeBuilder(includes, file, ahead_->filter).buildFileOnly(*ahead_->root, ahead_->shared, true);
  } catch (...) {
    // Out of memory, say: the walk goes on, and the model is built after it.
    ahead_.reset();
    return;
  }
  ahead_->built.push_back(&file);
}

void CAnalysisManager::endWorkers() {
  if (walk_ == nullptr) return;
  // The workers end what they analyse (a stop ends it soon); what the
  // walk did not take in goes with them.
  includes.stopViews();
  walk_->workers.reset();
  walk_.reset();
  includes.endViews();
}

void CAnalysisManager::analyseApart(SApartFile& apart, bool besideOthers) {
  analyseOnce(apart, besideOthers);
  // A header the file read for itself that an earlier file reads too is
  // that file's to make: rather than wait for the walk to find it, the
  // file is analysed again at once, taking it over.
  for (int again = 0; besideOthers && again < kAnalysesAgain && apart.failure.empty() && !apart.stopped &&
                      (apart.gaveUp || includes.viewOvertaken(*apart.view));
       ++again) {
    includes.dropView(*apart.view);
    apart = SApartFile(apart.path, apart.item);
    analyseOnce(apart, true);
  }
}

void CAnalysisManager::analyseOnce(SApartFile& apart, bool besideOthers) {
  if (besideOthers) analysingApart(*apart.path);
  // Each file in its own containment, as on the pass's own thread; nothing
  // leaves the worker.
  try {
    CHeldNotes held(apart.notes);
    apart.view = std::make_unique<CIncludeRegistry>(includes, apart.item, besideOthers);
    apart.file = std::make_unique<CProjectFile>(*apart.path, context);
    if (console()) writeConsoleLine(logPrefix(10) + ": " + consolePath(*apart.path));
    parseWith(*apart.file, *apart.view);
    if (!context->stop.load()) finishView(*apart.view);
    noteNestingCut(*apart.file);
  } catch (const CViewOvertaken&) {
    apart.gaveUp = true;
  } catch (const std::bad_alloc&) {
    apart.failure = "out of memory";
  } catch (const CEngineError& error) {
    apart.failure = error.message();
  } catch (...) {
    apart.failure = caughtText();
  }
  apart.stopped = context->stop.load();
  if (apart.view != nullptr) includes.viewEnded(*apart.view);
}

void CAnalysisManager::finishView(CIncludeRegistry& view) {
  // The headers the file read for itself are split and analysed here, all
  // of them (also one no include of the file reaches, whose includer
  // failed), and only they: the others are their own files' to make.
  CUnitSplitter splitter;
  splitter.deferBodies(true);
  for (size_t n = 0; n < view.fileCount(); ++n) {
    CSourceObject& header = *view.ownFile(n);
    if (context->stop.load()) return;
    setStatus("Analyzing " + namePart(header.path));
    if (!header.split) splitter.splitFile(header);  // without sources: the header alone
    if (!header.analysed) {
      header.analysed = true;
      analyse(header);
    }
  }
}

void CAnalysisManager::takeApart(SApartFile& apart) {
  walk_->workers->waitFor(apart.item);
  // Every earlier file is taken in: a file that took over another analysis
  // of a header than that of the first of them to read it, or read for
  // itself one they read, is analysed again, on this thread.
  if (apart.failure.empty() && !apart.stopped && (apart.gaveUp || !includes.viewStands(*apart.view))) {
    includes.dropView(*apart.view);
    apart = SApartFile(apart.path, apart.item);
    analyseApart(apart, false);
  }
  context->tell(apart.notes);
  if (!apart.failure.empty() || apart.stopped) {
    // Stopped inside the file, its analysis may be cut short: the next
    // pass analyses it afresh.
    if (apart.view != nullptr) includes.dropView(*apart.view);
    if (!apart.failure.empty()) skipFile(*apart.path, apart.failure, includes.fileCount());
  } else {
    ++analyses_;
    includes.takeView(*apart.view, *apart.file);
    passBytes_ += static_cast<size_t>(std::max(apart.file->size, 0));
    projectFiles.push_back(std::move(apart.file));
  }
  includes.itemTaken(apart.item);
  // What the analysis held beside the file goes now rather than with the
  // walk: the view's include lists, read again for each header it took
  // over, and its notes, told.
  apart.view.reset();
  apart.notes = {};
  walk_->workers->taken(apart.item);
}

void CAnalysisManager::analyseFile(const std::string& path) {
  if (auto found = parked.find(path); found != parked.end()) {
    projectFiles.push_back(std::move(found->second));
    parked.erase(found);
    return;
  }
  if (walk_ != nullptr) {
    if (auto found = walk_->items.find(path); found != walk_->items.end()) {
      takeApart(walk_->files[found->second]);
      return;
    }
  }
  auto file = std::make_unique<CProjectFile>(path, context);
  if (console()) writeConsoleLine(logPrefix(10) + ": " + consolePath(path));
  const size_t registeredBefore = includes.fileCount();
  // Each file in its own containment: a file that cannot be held in memory
  // or read, or any other failure inside it, costs that file alone.
  std::string failure;
  try {
    parseFile(*file);
  } catch (const std::bad_alloc&) {
    failure = "out of memory";
  } catch (const CEngineError& error) {
    failure = error.message();
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (!failure.empty()) {
    skipFile(path, failure, registeredBefore);
    return;
  }
  if (context->stop.load()) {
    // Stopped inside the file: its tokens and those of the headers it
    // registered may be cut short. None of it is kept or taken over later;
    // the next pass analyses the file afresh.
    for (size_t n = registeredBefore; n < includes.fileCount(); ++n) includes.forget(static_cast<int32_t>(n));
    strand_ = true;
    return;
  }
  passBytes_ += static_cast<size_t>(std::max(file->size, 0));
  projectFiles.push_back(std::move(file));
}

void CAnalysisManager::skipFile(const std::string& path, const std::string& failure, size_t registeredBefore) {
  // Whatever the file and the headers it registered hold goes first: the
  // memory is needed back, and their analyses may be cut short.
  for (size_t n = registeredBefore; n < includes.fileCount(); ++n) includes.forget(static_cast<int32_t>(n));
  strand_ = true;
  releasePassMemory();
  writeConsoleLine(logPrefix(1) + ": skipped " + consolePath(path) + ": " + failure);
  // The file stands as analysed with nothing in it, its reason kept for the
  // views, and is tried again once it changes on disk.
  auto skipped = std::make_unique<CProjectFile>(path, context);
  if (const std::optional<platform::FileStatus> status = platform::fileStatus(path)) {
    skipped->size = static_cast<int32_t>(status->size);
    skipped->modifiedTime = static_cast<int32_t>(status->modified);
    skipped->modifiedNanoseconds = status->modifiedNanoseconds;
  }
  skipped->skipped = failure;
  skipped->analysed = true;
  context->noteSkippedFile(path, failure);
  projectFiles.push_back(std::move(skipped));
}

void CAnalysisManager::parseFile(CProjectFile& file) {
  ++analyses_;
  parseWith(file, includes);
}

void CAnalysisManager::parseWith(CProjectFile& file, CIncludeRegistry& registry) {
  const bool probed = file.probeFile();
  // Too large to read: said before anything is read.
  if (!file.skipped.empty()) throw CEngineError(file.skipped);
  const bool stretched = probed && static_cast<size_t>(std::max(file.size, 0)) >= stretchedFileBytes && parseStretches(file, registry);
  if (stretched) {
    if (context->stop.load()) return;
  } else {
    file.loadProbed(probed);  // a file that does not load is analysed with no tokens
    file.pragmaOnceFiles.clear();
    CPreprocessor(file, *context, registry).run();
    if (context->stop.load()) return;  // the caller drops the file
    // Its predefined words, its own macros and its index over the headers'
    // tables are a large share of a project's memory, and nothing reads them
    // after this point.
    if (!context->keepProjectMacros) file.macros = MacroTable();
    CUnitSplitter splitter;
    // A view's headers are split by finishView, each by the file that made it.
    splitter.setSources(registry.isView() ? nullptr : &registry);
    // Bodies are split as the analysis walks to them; a function's is not.
    splitter.deferBodies(true);
    splitter.splitFile(file);
    if (!registry.isView()) noteNestingCut(file);
    analyse(file);
  }
  file.analysed = true;
  if (registry.isView()) return;
  for (int number : file.includeList) {
    if (context->stop.load()) return;
    CSourceObject* included = registry.file(number);
    if (included == nullptr || included->analysed) continue;
    parseIncludedWith(*included, registry);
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

bool CAnalysisManager::parseStretches(CProjectFile& file, CIncludeRegistry& registry) {
  CTokenStore& store = file.tokenStore;
  store.console = console();
  if (!store.openStream(file.path)) return false;
  file.closeProbedFile();  // the stream read the file afresh
  file.pragmaOnceFiles.clear();
  TokenVector stretch;
  CPreprocessor preprocessor(file, *context, registry, stretch, store.streamTotal());
  CStatementAnalyzer analyser(file, context);
  analyser.keepFunctionBodies(false);
  CStretchEnds ends;
  // The file's tokens from `analysed` on wait for their analysis; when no
  // unit ends a stretch in them, the next try waits until they doubled.
  size_t analysed = 0;
  size_t waitFor = 0;
  for (;;) {
    if (context->stop.load()) return true;  // the caller drops the file
    store.scanStream(stretch, std::max<size_t>(stretchTokens, 1));
    const bool ended = store.streamEnded();
    // The last token may yet go with a backslash before a line end.
    ends.read(stretch, ended || stretch.empty() ? stretch.size() : stretch.size() - 1);
    const size_t limit = ended ? stretch.size() : ends.end();
    if (limit == 0 && !ended) continue;
    const size_t before = stretch.size();
    preprocessor.runStretch(limit, store.streamTotal() - store.streamScanned());
    ends.shift(before - stretch.size());
    if (preprocessor.droppedAll()) {
      store.dropStream();
      file.units = UnitList();
      store.notes.clear();
      break;
    }
    const size_t waiting = store.tokens.size() - analysed;
    if (ended) {
      analyseStretch(file, analyser, analysed, store.tokens.size(), true);
      break;
    }
    if (waiting >= waitFor) {
      const size_t cut = analyseStretch(file, analyser, analysed, store.tokens.size(), false);
      waitFor = cut == analysed ? 2 * waiting : 0;
      analysed = cut;
    }
  }
  preprocessor.endStretches();
  if (context->stop.load()) return true;
  if (!context->keepProjectMacros) file.macros = MacroTable();
  store.notes.seal();
  store.closeStream();
  file.split = true;
  CUnitSplitter splitter;
  splitter.setSources(registry.isView() ? nullptr : &registry);
  splitter.deferBodies(true);
  splitter.splitIncluded(file);
  if (!registry.isView()) noteNestingCut(file);
  return true;
}

void CAnalysisManager::noteNestingCut(const CSourceObject& file) const {
  // Said once a file, as a skipped file is, whether or not the engine's
  // console shows its steps: a nest of 100,000 namespaces would otherwise
  // stop the model at its depth without a word.
  if (const int line = CUnitSplitter::takeNestingCutLine(); line > 0)
    writeConsoleLine(logPrefix(1) + ": " + consolePath(file.path) + ": blocks nested deeper than " +
                     std::to_string(CUnitSplitter::kMaxNesting) + " (the first at line " + std::to_string(line) +
                     " of it or a header it includes); what they hold is not in the model");
}

void CAnalysisManager::parseIncluded(CSourceObject& file) { parseIncludedWith(file, includes); }

void CAnalysisManager::parseIncludedWith(CSourceObject& file, CIncludeRegistry& registry) {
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
      if (CSourceObject* included = registry.file(*it)) pending.push_back(included);
  }
}

bool CAnalysisManager::allFilesShown() const {
  for (const auto& file : projectFiles)
    if (!context->isAnalyseSet(file->path) || !context->isShowSet(file->path)) return false;
  return true;
}

void CAnalysisManager::removeFile(const std::string& path) {
  ++analyses_;
  strand_ = true;
  for (auto it = projectFiles.begin(); it != projectFiles.end(); ++it) {
    if ((*it)->path == path) {
      projectFiles.erase(it);
      return;
    }
  }
}

std::vector<bool> CAnalysisManager::changedIncludes() const { return changedIncludes(nullptr, nullptr); }

std::vector<bool> CAnalysisManager::changedIncludes(platform::CChangeWatch* watch,
                                                    const platform::CChangeWatch::SChanges* seen) const {
  const size_t count = includes.fileCount();
  std::vector<bool> changed(count, false);
  for (size_t n = 0; n < count; ++n) {
    const CSourceObject& header = *includes.file(static_cast<int32_t>(n));
    // A header that was not found is asked of its folder's listing, made
    // once a pass, not of the disk name by name: a project includes many.
    const bool neverRead = header.size == 0 && header.modifiedTime == 0;
    changed[n] = (!neverRead || context->includeFileExists(header.path)) && changedOnDisk(header, watch, seen);
  }
  // Closed upwards: a header that reaches a changed one counts as changed.
  // Headers include only headers registered before them, so one pass in
  // number order settles it; the loop only guards against lists that do not.
  for (bool grew = std::find(changed.begin(), changed.end(), true) != changed.end(); grew;) {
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
  const size_t count = includes.fileCount();
  // Every header stays reached when no project file let go of one since the
  // last clearing: the walk over the whole project is spared.
  if (count == 0 || !strand_) return;
  strand_ = false;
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
  if (static_cast<size_t>(kept) != count) ++analyses_;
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

bool CAnalysisManager::modelStands(int filter) const {
  return modelBuilt_ && walked_ && root != nullptr && replaced_ == nullptr && modelInputs(filter) == builtFrom_;
}

void CAnalysisManager::rebuildModel(int filter) {
  // A view shown after a pass asks again for the model the pass built.
  SModelInputs inputs = modelInputs(filter);
  if (modelBuilt_ && root != nullptr && inputs == builtFrom_) {
    replaced_.reset();
    lastChange_ = SModelChange{version_, version_, false, {}};
    return;
  }
  // What the last change took out goes with this one, after the views
  // have let go of the model it changes.
  std::vector<std::unique_ptr<CClassRecord>> droppedBefore = std::move(dropped_);
  std::vector<const CClassRecord*> scopes;
  const bool updated =
      modelBuilt_ && root != nullptr && replaced_ != nullptr && updateForSavedFile(inputs, scopes);
  // The file a save replaced: the model no longer points into it.
  replaced_.reset();
  if (updated) {
    builtFrom_ = std::move(inputs);
    finishModel();
    lastChange_ = SModelChange{version_, nextModelVersion(), false, std::move(scopes)};
    version_ = lastChange_.after;
    return;
  }
  if (beforeModelReplaced) beforeModelReplaced();
  // A reshape that gave up took elements out of the model being replaced.
  dropped_.clear();
  lastChange_ = SModelChange{version_, nextModelVersion(), true, {}};
  version_ = lastChange_.after;
  modelBuilt_ = false;
  functionIndex.clear();
  // The project files' part built during the walk stands when the model is
  // built from every file alike, with its filter, from the files it took.
  std::unique_ptr<SModelAhead> ahead = std::move(ahead_);
  builtWhole_ = allFilesShown();
  if (ahead != nullptr && (!builtWhole_ || ahead->filter != filter || ahead->built.size() != projectFiles.size() ||
                           !std::equal(projectFiles.begin(), projectFiles.end(), ahead->built.begin(),
                                       [](const auto& file, const CProjectFile* built) { return file.get() == built; })))
    ahead.reset();
  // Where each project file's nameless scopes are numbered from, for a save
  // that brings its file up to date in the model (updateForSavedFile).
  namelessAt_.clear();
  namelessAt_.reserve(projectFiles.size());
  headerNamelessAt_.clear();
  SModelBuildState shared;
  auto build = [&](CSourceObject& file, bool shown) {
    CTreeBuilder(includes, file, filter).buildFileOnly(*root, shared, shown);
  };
  if (ahead != nullptr) {
    root = std::move(ahead->root);
    shared = std::move(ahead->shared);
    namelessAt_ = std::move(ahead->namelessAt);
    ahead.reset();
  } else {
    root = freshModelRoot();
    if (builtWhole_) {
      for (auto& file : projectFiles) {
        namelessAt_.push_back(shared.nameless);
        build(*file, true);
      }
    }
  }
  if (builtWhole_) {
    headerNamelessAt_.reserve(includes.fileCount());
    for (size_t n = 0; n < includes.fileCount(); ++n) {
      headerNamelessAt_.push_back(shared.nameless);
      build(*includes.file(static_cast<int32_t>(n)), false);
    }
  } else {
    for (auto& file : projectFiles) {
      namelessAt_.push_back(shared.nameless);
      if (context->isAnalyseSet(file->path) && context->isShowSet(file->path))
        CTreeBuilder(includes, *file, filter).buildFromFile(*root, shared, true);
    }
  }
  builtHeaders_.clear();
  for (size_t n = 0; n < includes.fileCount(); ++n) builtHeaders_.push_back(includes.file(static_cast<int32_t>(n)));

  linkParents(*root);
  const bool linked = relinkClasses();
  functionIndex.reset(root.get());
  builtFrom_ = std::move(inputs);
  // A model whose linking was stopped is built again by the next rebuild.
  modelBuilt_ = linked;
  finishModel();
}

FileTokenNotes CAnalysisManager::tokenNotes(FileUnits* fileUnits) {
  FileTokenNotes notes;
  auto add = [&](CSourceObject& file) {
    notes.emplace(&file.tokenStore.tokens, &file.tokenStore.notes);
    if (fileUnits != nullptr) fileUnits->push_back(&file.units);
  };
  for (auto& file : projectFiles) add(*file);
  for (size_t n = 0; n < includes.fileCount(); ++n) add(*includes.file(static_cast<int32_t>(n)));
  return notes;
}

bool CAnalysisManager::relinkClasses() {
  // The relations read the files' token notes, not their tokens; a file
  // without notes is unpacked for them once and packed again.
  FileUnits fileUnits;
  const FileTokenNotes notes = tokenNotes(&fileUnits);
  // The linking is the longest step of a model over a template library:
  // it moves the progress on and gives way to the stop flag.
  return CClassRelationIndex(*root, &notes, &fileUnits).rebuild(&context->stop, &context->progress);
}

void CAnalysisManager::finishModel() {
  packAll();
  // After a pass that read much, nothing adds texts for a while and the
  // index that finds them is given back. After a save it stays: made again
  // over every text of the project, it cost more than the saved file's own
  // analysis.
  if (releaseTextIndex_) token_text_pool::releaseIndex();
  releaseTextIndex_ = false;
}

namespace {

// The line a unit is written on, its file's tokens unpacked for it when
// they are packed.
int writtenLine(const CSourceUnit& unit) {
  tokensOf(unit.tokenVector);
  return unitLine(unit);
}

void appendName(const SQualifiedName& written, std::string& out) {
  for (std::string_view scope : written.scopes) out.append(scope).append("::");
  out.append(written.name.view()).append(written.isRelative ? "\1" : "\2");
}

// The using-declarations and -directives among the units, appended to out.
void appendUsings(const UnitList& units, std::string& out) {
  for (const CSourceUnit& unit : units) {
    if (const auto* record = unit.detailAs<SUsingDeclaration>()) appendName(record->name, out);
    if (const auto* record = unit.detailAs<SUsingDirective>()) appendName(record->name, out);
  }
}

// What the class relations read of a unit besides the elements, appended
// to out: a variable's type names (STypeNames) and whether a pointer or
// qualifier follows them, a class head's bases, and the using-declarations
// and -directives among its children.
void appendRelationInputs(const CSourceObject& file, const CSourceUnit& unit, std::string& out) {
  if (const auto* declaration = unit.detailAs<SDeclaration>()) {
    for (const uint32_t topic : {CTreeBuilder::kTypeNameNote, CTreeBuilder::kWrappedTypeNote,
                                 CTreeBuilder::kAliasTargetNote, CTreeBuilder::kAliasPointerNote})
      out += std::to_string(file.tokenStore.notes.find(&unit, topic)) + ',';
    out += declaration->hasDeclaratorPrefix ? '*' : '.';
  }
  if (const auto* head = unit.detailAs<SClassHead>())
    for (const SBaseSpecifier& base : head->bases) appendName(base.name, out);
  appendUsings(unit.children, out);
  out += '\3';
}

}  // namespace

std::optional<std::vector<const CClassRecord*>> CAnalysisManager::elementsOfFile(const std::string& lowerPath) {
  if (!builtWhole_ || !modelStands(builtFrom_.filter) || namelessAt_.size() != projectFiles.size() ||
      headerNamelessAt_.size() != includes.fileCount())
    return std::nullopt;
  std::vector<const CClassRecord*> found;
  std::vector<SModelEntry> entries;
  auto walk = [&](CSourceObject& file, const SNamelessCounts& nameless) {
    if (file.path.size() != lowerPath.size() || toLowerCopy(file.path) != lowerPath) return true;
    entries.clear();
    if (!CTreeBuilder(includes, file, builtFrom_.filter).matchFileOnly(*root, nameless, entries)) return false;
    for (const SModelEntry& entry : entries) found.push_back(entry.element);
    return true;
  };
  size_t at = 0;
  for (auto& file : projectFiles)
    if (!walk(*file, namelessAt_[at++])) return std::nullopt;
  for (size_t n = 0; n < includes.fileCount(); ++n)
    if (!walk(*includes.file(static_cast<int32_t>(n)), headerNamelessAt_[n])) return std::nullopt;
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

bool CAnalysisManager::updateForSavedFile(const SModelInputs& inputs, std::vector<const CClassRecord*>& scopes) {
  // The model stands as built but for one project file, analysed afresh in
  // the same place among the others, with the same headers.
  if (inputs.filter != builtFrom_.filter || inputs.files.size() != builtFrom_.files.size() ||
      namelessAt_.size() != inputs.files.size())
    return false;
  size_t at = inputs.files.size();
  for (size_t n = 0; n < inputs.files.size(); ++n) {
    if (inputs.files[n] == builtFrom_.files[n]) continue;
    if (at != inputs.files.size() || builtFrom_.files[n].first != replaced_.get() ||
        inputs.files[n].second != builtFrom_.files[n].second)
      return false;
    at = n;
  }
  if (at == inputs.files.size() || builtHeaders_.size() != includes.fileCount()) return false;
  for (size_t n = 0; n < builtHeaders_.size(); ++n)
    if (builtHeaders_[n] != includes.file(static_cast<int32_t>(n))) return false;
  auto saved = projectFiles.begin();
  std::advance(saved, static_cast<std::ptrdiff_t>(at));
  CProjectFile& now = **saved;
  CProjectFile& before = *replaced_;
  if (now.path != before.path || now.reusesAnalysis || before.reusesAnalysis || now.includeList != before.includeList)
    return false;

  // Both analyses walked as the build walks them: the same units must go
  // into the same elements alike. A file the build did not walk has none.
  std::vector<SModelEntry> old;
  std::vector<SModelEntry> fresh;
  if (inputs.files[at].second == 3) {  // analysed and shown
    SNamelessCounts oldAfter;
    if (!CTreeBuilder(includes, before, inputs.filter).matchFileOnly(*root, namelessAt_[at], old, &oldAfter))
      return false;
    const bool alike =
        CTreeBuilder(includes, now, inputs.filter).matchFileOnly(*root, namelessAt_[at], fresh) &&
        old.size() == fresh.size() &&
        std::equal(old.begin(), old.end(), fresh.begin(), [](const SModelEntry& a, const SModelEntry& b) { return a.sameEntry(b); });
    if (!alike) return builtWhole_ && reshapeForSavedFile(at, before, now, old, oldAfter, scopes);
  }

  // Each element takes the new units in place of the old, which stand in
  // its lists in the order the walk met them.
  std::unordered_map<const CClassRecord*, std::pair<size_t, size_t>> next;  // in declarations, definitions
  // The relations read the file's own using-declarations and -directives
  // at its top as well.
  std::string relationsBefore;
  std::string relationsNow;
  appendUsings(before.units, relationsBefore);
  appendUsings(now.units, relationsNow);
  for (size_t n = 0; n < old.size(); ++n) {
    CClassRecord& element = *old[n].element;
    UnitPointerList& units = old[n].hasBody ? element.definitions : element.declarations;
    size_t& from = old[n].hasBody ? next[&element].second : next[&element].first;
    while (from < units.size() && units[from] != old[n].unit) ++from;
    if (from == units.size()) return false;  // the build put it there: cannot be
    const bool spoke = element.firstUnit() == old[n].unit;
    units.replace(from++, fresh[n].unit);
    // The boxes of a scope are ordered by what its members' first units say
    // (their line, their access); a unit that does not speak for its
    // element, or says the same, leaves the scope's lists as they stand.
    if (spoke && (writtenLine(*old[n].unit) != writtenLine(*fresh[n].unit) ||
                  memberAccess(*old[n].unit) != memberAccess(*fresh[n].unit)))
      scopes.push_back(element.parent);
    appendRelationInputs(before, *old[n].unit, relationsBefore);
    appendRelationInputs(now, *fresh[n].unit, relationsNow);
  }
  // Stopped while it linked: the next rebuild builds the model afresh.
  if (relationsBefore != relationsNow && !relinkClasses()) modelBuilt_ = false;
  std::sort(scopes.begin(), scopes.end());
  scopes.erase(std::unique(scopes.begin(), scopes.end()), scopes.end());
  return true;
}

namespace {

// The kind a full build gives an element that holds these units, whatever
// order the files' units come in: a variable's element becomes the type a
// later unit of its name declares, and a scope made for a qualified name
// becomes what its first scope unit declares. Null where that order
// decides (two kinds of units, a placeholder's members beside a leaf's).
std::optional<int> kindOfUnits(const CClassRecord& element, bool members) {
  int named = 0;
  bool variable = false;
  for (const UnitPointerList* units : {&element.declarations, &element.definitions}) {
    for (const CSourceUnit* unit : *units) {
      if (elementKind(unit->kind).model == EModelEntry::kVariables) {
        variable = true;
      } else if (named == 0 || named == unit->kind) {
        named = unit->kind;
      } else {
        return std::nullopt;
      }
    }
  }
  if (named == 0) return members ? std::nullopt : std::optional<int>(UNIT_VARIABLE);
  const SElementKind& row = elementKind(named);
  if (variable && !row.type) return std::nullopt;
  if (members && row.model != EModelEntry::kScope) return std::nullopt;
  return named;
}

bool hasScopeUnit(const CClassRecord& element) {
  for (const UnitPointerList* units : {&element.declarations, &element.definitions})
    for (const CSourceUnit* unit : *units)
      if (elementKind(unit->kind).model == EModelEntry::kScope) return true;
  return false;
}

// Takes the units of one token vector out of the list.
void dropUnitsOf(UnitPointerList& units, const TokenVector* tokens) {
  if (std::none_of(units.begin(), units.end(), [tokens](const CSourceUnit* unit) { return unit->tokenVector.held() == tokens; }))
    return;
  std::vector<const CSourceUnit*> kept;
  for (const CSourceUnit* unit : units)
    if (unit->tokenVector.held() != tokens) kept.push_back(unit);
  units.clear();
  for (const CSourceUnit* unit : kept) units.push_back(unit);
}

int depthOf(const CClassRecord* element) {
  int depth = 0;
  for (; element->parent != nullptr; element = element->parent) ++depth;
  return depth;
}

}  // namespace

bool CAnalysisManager::reshapeForSavedFile(size_t at, CProjectFile& before, CProjectFile& now,
                                           const std::vector<SModelEntry>& old, const SNamelessCounts& oldAfter,
                                           std::vector<const CClassRecord*>& scopes) {
  // Where each file's units stand in a full build: the project files in
  // their order, then the headers by number, each walked once.
  std::unordered_map<const TokenVector*, size_t> ranks;
  size_t rank = 0;
  for (const auto& file : projectFiles) ranks.emplace(&file->tokenStore.tokens, rank++);
  const size_t projectCount = rank;
  for (size_t n = 0; n < includes.fileCount(); ++n) ranks.emplace(&includes.file(static_cast<int32_t>(n))->tokenStore.tokens, rank++);
  const TokenVector* const oldTokens = &before.tokenStore.tokens;
  const TokenVector* const newTokens = &now.tokenStore.tokens;

  // The old units go; what each element they were in stood as is noted first.
  SModelPatch patch;
  for (const SModelEntry& entry : old) patch.before.try_emplace(entry.element, SModelPatch::stateOf(*entry.element));
  for (const auto& [element, state] : patch.before) {
    auto* standing = const_cast<CClassRecord*>(element);
    dropUnitsOf(standing->declarations, oldTokens);
    dropUnitsOf(standing->definitions, oldTokens);
  }
  CTreeBuilder(includes, now, builtFrom_.filter).buildFileInto(*root, namelessAt_[at], patch);
  // Nameless scopes numbered otherwise renumber those of the files after
  // it; a file that gained its first element or lost its last numbers the
  // files after it otherwise.
  if (patch.nameless.counts != oldAfter.counts || old.empty() != patch.entries.empty()) return false;

  // The template flag is the last unit's: the saved file's last of each
  // element, where the saved file comes last.
  std::unordered_map<const CClassRecord*, bool> lastTemplate;
  for (const SModelEntry& entry : patch.entries) lastTemplate[entry.element] = entry.isTemplate;
  std::unordered_set<const CClassRecord*> made(patch.made.begin(), patch.made.end());
  std::unordered_set<const CClassRecord*> oldElements;
  for (const SModelEntry& entry : old) oldElements.insert(entry.element);
  bool relink = false;
  bool membersChanged = !patch.made.empty();
  for (const CClassRecord* element : patch.made) {
    scopes.push_back(element->parent);
    relink = relink || element->kind != UNIT_FUNCTION;
  }

  // Every element the change touched, deepest first: an element left
  // without units and members goes, and its scope is looked at after it.
  std::set<std::pair<int, CClassRecord*>, std::greater<>> touched;
  auto touch = [&](CClassRecord* element) {
    if (element != nullptr && made.count(element) == 0) touched.emplace(depthOf(element), element);
  };
  for (const auto& [element, state] : patch.before) touch(const_cast<CClassRecord*>(element));
  for (CClassRecord* element : patch.passed) touch(element);
  std::unordered_map<CClassRecord*, size_t> goneFrom;  // by scope: how many of its members go
  std::vector<CClassRecord*> gone;
  auto rankOf = [&](const CSourceUnit* unit) -> std::optional<size_t> {
    const TokenVector* tokens = unit->tokenVector.held();
    if (tokens == newTokens) return at;
    const auto found = ranks.find(tokens);
    return found != ranks.end() ? std::optional<size_t>(found->second) : std::nullopt;
  };
  while (!touched.empty()) {
    CClassRecord& element = *touched.begin()->second;
    touched.erase(touched.begin());
    if (&element == root.get()) continue;
    const auto noted = patch.before.find(&element);
    const SModelPatch::SBefore was = noted != patch.before.end() ? noted->second : SModelPatch::stateOf(element);
    const size_t members = element.children != nullptr ? element.children->size() - goneFrom[&element] : 0;
    const CSourceUnit* first = element.firstUnit();
    if (first == nullptr) {
      if (members == 0) {
        gone.push_back(&element);
        ++goneFrom[element.parent];
        scopes.push_back(element.parent);
        relink = relink || element.kind != UNIT_FUNCTION;
        touch(element.parent);
        continue;
      }
      // Members of qualified names alone: a full build makes it a
      // placeholder; one that was something else goes to a full build.
      if (element.kind != UNIT_PLACEHOLDER_SCOPE) return false;
      element.isTemplate = false;
      element.shown = false;
      element.indexedParameters = -1;
      continue;
    }
    const std::optional<int> kind = kindOfUnits(element, members != 0);
    if (!kind) return false;
    element.kind = *kind;
    if (members == 0 && element.children != nullptr && !hasScopeUnit(element)) {
      // No member set in a full build; the members that go are kept.
      element.children->takeWhere([](const CClassRecord&) { return true; }, dropped_);
      element.children.reset();
    }
    // The units in the order of their files, the saved file's in its place.
    size_t lastOther = 0;
    bool others = false;
    bool shown = false;
    for (UnitPointerList* units : {&element.declarations, &element.definitions}) {
      std::vector<std::pair<size_t, const CSourceUnit*>> ordered;
      ordered.reserve(units->size());
      for (const CSourceUnit* unit : *units) {
        const std::optional<size_t> unitRank = rankOf(unit);
        if (!unitRank) return false;
        ordered.emplace_back(*unitRank, unit);
        shown = shown || *unitRank < projectCount;
        if (unit->tokenVector.held() == newTokens) continue;
        lastOther = others ? std::max(lastOther, *unitRank) : *unitRank;
        others = true;
      }
      if (std::is_sorted(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; }))
        continue;
      std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      units->clear();
      for (const auto& [unitRank, unit] : ordered) units->push_back(unit);
    }
    element.shown = shown;
    if (!others || lastOther < at) {
      const auto last = lastTemplate.find(&element);
      if (last != lastTemplate.end()) element.isTemplate = last->second;
      // The saved file's units were the last and are gone: the flag the
      // last file before it gave is lost.
      else if (oldElements.count(&element) != 0)
        return false;
    } else {
      element.isTemplate = was.isTemplate;
    }
    first = element.firstUnit();
    const auto* function = first->detailAs<SFunctionDeclaration>();
    const size_t count = function != nullptr ? function->parameters.size() : 0;
    element.indexedParameters = count <= CClassRecord::kMostIndexedParameters ? static_cast<int>(count) : -1;
    relink = relink || element.kind != was.kind;
    // The boxes of a scope are ordered by what its members' first units say
    // (their line, their access).
    bool spoke = first != was.firstUnit;
    if (spoke && was.firstUnit != nullptr && was.firstUnit->tokenVector.held() == oldTokens &&
        first->tokenVector.held() == newTokens)
      spoke = writtenLine(*was.firstUnit) != writtenLine(*first) || memberAccess(*was.firstUnit) != memberAccess(*first);
    if (spoke || element.kind != was.kind || element.isTemplate != was.isTemplate || element.shown != was.shown)
      scopes.push_back(element.parent);
  }

  // The relations read the variables and scopes the file put units into,
  // in order, with their type names, bases and using lists, and the file's
  // own using lists at its top.
  if (!relink) {
    std::string relationsBefore;
    std::string relationsNow;
    appendUsings(before.units, relationsBefore);
    appendUsings(now.units, relationsNow);
    auto append = [](const CSourceObject& file, const SModelEntry& entry, std::string& out) {
      if (entry.kind == UNIT_FUNCTION) return;
      out += std::to_string(reinterpret_cast<uintptr_t>(entry.element)) + ':' + std::to_string(entry.kind) + ':';
      appendRelationInputs(file, *entry.unit, out);
    };
    for (const SModelEntry& entry : old) append(before, entry, relationsBefore);
    for (const SModelEntry& entry : patch.entries) append(now, entry, relationsNow);
    relink = relationsBefore != relationsNow;
  }

  // The elements that go leave their scopes in one sweep each; they are
  // kept, without the units of the file that goes, until the next change.
  membersChanged = membersChanged || !gone.empty();
  std::unordered_set<const CClassRecord*> goneSet(gone.begin(), gone.end());
  for (const auto& [scope, count] : goneFrom) {
    if (count == 0 || scope->children == nullptr) continue;
    scope->children->takeWhere([&goneSet](const CClassRecord& member) { return goneSet.count(&member) != 0; }, dropped_);
  }
  std::unordered_set<const CClassRecord*> dropped;
  for (const auto& element : dropped_) {
    element->declarations.clear();
    element->definitions.clear();
    dropped.insert(element.get());
  }
  // The views are told of the scopes the model holds now.
  std::erase_if(scopes, [&dropped](const CClassRecord* scope) { return dropped.count(scope) != 0; });
  if (membersChanged) functionIndex.reset(root.get());
  // Stopped while it linked: the next rebuild builds the model afresh.
  if (relink && !relinkClasses()) modelBuilt_ = false;
  std::sort(scopes.begin(), scopes.end());
  scopes.erase(std::unique(scopes.begin(), scopes.end()), scopes.end());
  return true;
}

void CAnalysisManager::packAll() {
  for (auto& file : projectFiles) file->tokenStore.pack();
  for (size_t n = 0; n < includes.fileCount(); ++n) includes.file(static_cast<int32_t>(n))->tokenStore.pack();
}

namespace {

void linkParentsHere(CClassRecord& element) {
  if (element.children == nullptr) return;
  for (const auto& child : *element.children) {
    child->parent = &element;
    linkParentsHere(*child);
  }
}

}  // namespace

void CAnalysisManager::linkParents(CClassRecord& element) {
  // A project's model holds hundreds of thousands of elements, one subtree
  // apart from the next: those under the two top levels are linked side by
  // side.
  if (element.children == nullptr) return;
  std::vector<CClassRecord*> below;
  for (const auto& child : *element.children) {
    child->parent = &element;
    if (child->children == nullptr) continue;
    for (const auto& member : *child->children) {
      member->parent = child.get();
      below.push_back(member.get());
    }
  }
  forEachSideBySide(below.size(), [&below](size_t n) { linkParentsHere(*below[n]); });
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
