// The front end's driver: it owns the analysed project files, the include
// registry with the analysed headers, and the code model, and runs the three
// steps of an analysis pass:
//   parseFiles        bring the analysed files in line with the context: drop
//                     files no longer listed or changed on disk (also through
//                     a header at any depth), keep the unchanged analyses,
//                     and load, preprocess, split and analyse the rest;
//   clearNullObjects  delete the headers no project file reaches any more;
//   rebuildModel      build a fresh code model from the analysed files.
// The view engines run them on their worker thread under their analysis
// lock, and call rebuildModel on the user-interface thread under the same
// lock to show a file that is already analysed.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/class_record.h"
#include "analysis/class_relation_index.h"
#include "analysis/tree_builder.h"
#include "frontend/include_registry.h"
#include "frontend/source_object.h"
#include "platform/change_watch.h"

class CAnalysisContext;

// Every function element of a model by name and parameter count, sorted by
// the two, those of one name and count in the model's order. One array made
// to size, a pointer an entry: a file may hold hundreds of thousands of
// functions, and an entry's key is the element's own name and count. The
// array is made when the index is first read, not with every model: the
// views that show a large file read none of it. Read it as the model is
// read, with the analysis lock held.
class CFunctionIndex {
 public:
  using Key = std::pair<std::string_view, int>;
  struct Entry {
    Key key;
    CClassRecord* function;
  };
  // Walks the entries, each with its key.
  class const_iterator {
   public:
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    const_iterator() = default;
    explicit const_iterator(CClassRecord* const* at) : at_(at) {}
    Entry operator*() const { return {keyOf(**at_), *at_}; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const const_iterator&) const = default;

   private:
    CClassRecord* const* at_ = nullptr;
  };

  const_iterator begin() const { return const_iterator(entries().data()); }
  const_iterator end() const { return const_iterator(entries().data() + entries().size()); }
  size_t size() const { return entries().size(); }
  bool empty() const { return entries().empty(); }
  // How many functions the index holds under the name and count.
  size_t count(const Key& key) const;
  // Empties the index and gives its memory back.
  void clear() {
    root_ = nullptr;
    made_ = false;
    std::vector<CClassRecord*>().swap(entries_);
  }
  // The index of the model under the root, made when first read.
  void reset(CClassRecord* root) {
    clear();
    root_ = root;
  }
  // The name and count a function is filed under: the parameter count the
  // tree builder noted, else that of its first declaration, else of its
  // first definition.
  static Key keyOf(const CClassRecord& function);

 private:
  const std::vector<CClassRecord*>& entries() const {
    if (!made_) make();
    return entries_;
  }
  void make() const;
  friend class CAnalysisManager;

  CClassRecord* root_ = nullptr;  // null: no model
  mutable bool made_ = false;
  mutable std::vector<CClassRecord*> entries_;
};

// What the last model build did to the model, for a view that keeps what it
// built from the model.
struct SModelChange {
  uint64_t before = 0;  // the model's version before the build
  uint64_t after = 0;   // and after it
  // A new model: nothing built from the one before stands (its elements
  // are gone).
  bool replaced = true;
  // The scopes (the root for the global scope) whose members a view must
  // look at again: members added or gone, or changed in their kind or in
  // the units that speak for them (their order among their siblings may
  // follow those).
  std::vector<const CClassRecord*> scopes;
};

class CAnalysisManager {
 public:
  explicit CAnalysisManager(CAnalysisContext* context);
  virtual ~CAnalysisManager();
  CAnalysisManager(const CAnalysisManager&) = delete;
  CAnalysisManager& operator=(const CAnalysisManager&) = delete;

  // "Parsing files.": see above. Ends at the next file once the context's
  // stop flag is set (progress 0, the files not reached stay parked).
  void parseFiles();
  // "Clearing null objects.": only the headers that some project file
  // reaches stay registered, renumbered without gaps.
  void clearNullObjects();
  // "Recomposition objects.": a new model; filter is a UnitKind (UNIT_ALL:
  // every element). The model stands as it is when nothing it is built from
  // changed since it was built: the same filter, no pass or file dropped
  // since, and the same project files analysed and shown.
  void rebuildModel(int filter);
  // The model stands as rebuildModel(filter) would leave it now: nothing
  // it is built from changed since, and its build was not stopped.
  bool modelStands(int filter) const;
  // Moves with every change of the model; unique among all managers.
  uint64_t modelVersion() const { return version_; }
  const SModelChange& lastModelChange() const { return lastChange_; }
  // Called by rebuildModel before it drops the model it replaces (not when
  // it brings the model up to date in place), while the old model still
  // stands: a view lets go of what it built from it.
  std::function<void()> beforeModelReplaced;
  // The elements a file of the path (lower-cased) put units into, each
  // once, when the model stands as built from every project file and header
  // alike; nullopt otherwise (a model of the shown files alone).
  std::optional<std::vector<const CClassRecord*>> elementsOfFile(const std::string& lowerPath);

  // One listed file: its parked analysis taken back, or a new one made.
  // Virtual so that a test can watch the walk between files.
  virtual void analyseFile(const std::string& path);
  // Called on the worker that is about to analyse the file, when workers
  // analyse the pass's files side by side. Virtual so that a test can
  // change the order in which they finish.
  virtual void analysingApart(const std::string& path) { (void)path; }
  // Loads, preprocesses, splits and analyses a project file and the headers
  // it reaches that are not analysed yet. Throws what a file too large to
  // read, an allocation or a step inside threw; analyseFile contains it.
  void parseFile(CProjectFile& file);
  // Analyses a header and, depth first, the headers it reaches.
  void parseIncluded(CSourceObject& file);

  // A project file of this many bytes or more is taken in stretches, so
  // that its tokens are never held whole (see parseStretches); smaller files
  // are loaded whole.
  static constexpr size_t kStretchedFileBytes = size_t{16} << 20;
  size_t stretchedFileBytes = kStretchedFileBytes;
  // The tokens a stretch is scanned in at least (more when the stretch
  // can end only later).
  size_t stretchTokens = size_t{1} << 18;

  // The filter the pass's rebuildModel will be given, when the caller knows
  // it before parseFiles (-1: not known). A first pass, one with no model
  // to keep, that builds the model from every file alike then builds the
  // project files' part of it on its own thread while the workers analyse
  // the files, rather than wait for them and build it after them;
  // rebuildModel takes that part when the filter, the files and their flags
  // are still those it was built with, and builds the model afresh when not.
  int modelFilterAhead = -1;

  // How many threads analyse a pass's files side by side at most (one a
  // file): one per core unless set. With fewer than two files to analyse,
  // or one thread, the pass's own thread analyses them.
  unsigned analysisWorkers = defaultAnalysisWorkers();
  static unsigned defaultAnalysisWorkers();

  // Packs the tokens of every analysed file (see CTokenStore::pack): a view
  // that read the tokens of some (the lines of overloads it sorts) gives
  // their room back; the pass does at its end.
  void packAll();
  // The token notes of every analysed file, by its token vector, where a
  // type's names are read without unpacking the tokens; with fileUnits,
  // each file's top-level units too, in the same order.
  FileTokenNotes tokenNotes(FileUnits* fileUnits = nullptr);
  // Every project file has its analyse and show flags set.
  bool allFilesShown() const;
  // Deletes the first project file of exactly that path.
  void removeFile(const std::string& path);
  // One bit per registered header: changed on disk, or reaching a changed
  // header through the include lists.
  std::vector<bool> changedIncludes() const;
  // The project file includes a header whose bit is set; its direct includes
  // are then forgotten by the registry.
  bool dependsOnChanged(CProjectFile& file, const std::vector<bool>& changed);
  // Every element's parent is the owner of the set that holds it.
  static void linkParents(CClassRecord& element);

  std::list<std::unique_ptr<CProjectFile>> projectFiles;  // in the order analysed
  CIncludeRegistry includes;
  // During parseFiles: the unchanged analyses waiting to be taken back.
  std::map<std::string, std::unique_ptr<CProjectFile>> parked;
  // Every function element by name and parameter count; the names are the
  // elements' own, so the index is emptied before the model it points into.
  CFunctionIndex functionIndex;
  CAnalysisContext* context;  // not owned
  std::unique_ptr<CClassRecord> root;

 private:
  // What a model is built from, besides the files' analyses: the filter and
  // each project file with its analyse and show flags.
  struct SModelInputs {
    int filter = 0;
    uint64_t analyses = 0;  // the analyses' generation
    std::vector<std::pair<const CProjectFile*, int>> files;
    bool operator==(const SModelInputs&) const = default;
  };
  SModelInputs modelInputs(int filter) const;
  // After a pass that analysed one project file afresh (a save) and nothing
  // else: the model built before takes the file's new units in place of the
  // old when both analyses put their units into the same elements alike;
  // false, with nothing changed, when they do not.
  bool updateForSavedFile(const SModelInputs& inputs, std::vector<const CClassRecord*>& scopes);
  // The same when the new analysis puts its units elsewhere (elements
  // added, gone or changed in their members) in a model built from every
  // file alike: the old units taken out, the new walked in, and every
  // element they touched set as a full build sets it, in the order and
  // with the flags it gives. False where the order the files' units come in
  // decides what a full build makes (nameless scopes numbered otherwise, a
  // kind or template flag the units alone do not tell, the file's number):
  // the model is then built afresh. old: the old analysis's entries.
  bool reshapeForSavedFile(size_t at, CProjectFile& before, CProjectFile& now, const std::vector<SModelEntry>& old,
                           const SNamelessCounts& oldAfter, std::vector<const CClassRecord*>& scopes);
  // The class relations linked afresh over the model; false when the stop
  // flag ended the linking.
  bool relinkClasses();
  // What every model build ends with: the tokens packed, and after a large
  // pass the token text pool's index given back.
  void finishModel();
  // The analysis of the file a save replaced, kept from the pass to the
  // model build after it while the model still points into it.
  std::unique_ptr<CProjectFile> replaced_;
  // Elements a save took out of the model, kept (without units) until the
  // next change: the views tell the boxes that stood for them by address.
  std::vector<std::unique_ptr<CClassRecord>> dropped_;
  // Of the model built: the nameless-scope counts each project file's walk
  // began with, in the order of the project files, and the headers.
  std::vector<SNamelessCounts> namelessAt_;
  std::vector<const CSourceObject*> builtHeaders_;
  // Of a model built from every file alike: the nameless-scope counts each
  // header's walk began with, by number.
  std::vector<SNamelessCounts> headerNamelessAt_;
  bool builtWhole_ = false;
  uint64_t version_;
  SModelChange lastChange_;

  // Moves whenever the analyses, the project files or the headers change.
  uint64_t analyses_ = 0;
  bool modelBuilt_ = false;
  // The last parseFiles went through every listed file; a stopped one left
  // files unanalysed (see modelStands).
  bool walked_ = true;
  // Some header may no longer be reached since the last clearing: a project
  // file dropped or let go of one, a header forgotten, a walk stopped.
  bool strand_ = true;
  // What the pass asks the file system which files changed since the last.
  std::unique_ptr<platform::CChangeWatch> watch_;
  // Files that changed between their reading and their watch: the next
  // check asks them.
  std::unordered_set<std::string> askAgain_;
  // Watches the folders of the files the pass read, which the next pass's
  // check then asks only of the watch; many files not watched yet are
  // watched on a thread of their own (watching_), which whatever uses the
  // watch next waits for (endWatching). With giveBackHeap the heap's free
  // pages are given back, on that thread when there is one.
  void watchAnalysedFiles(bool giveBackHeap);
  std::thread watching_;
  static constexpr size_t kWatchApartFiles = 64;  // fewer are watched at once
  void endWatching();
  SModelInputs builtFrom_;

  // changedIncludes, asking the disk only of the headers the watch's look
  // says may have changed (all of them without a watch).
  std::vector<bool> changedIncludes(platform::CChangeWatch* watch, const platform::CChangeWatch::SChanges* seen) const;

  bool console() const;
  void setStatus(const std::string& text);
  // Frees, at the end of a pass, what the pass's thread kept for the files
  // that were to follow, and with wholeHeap the general heap's free pages.
  static void releasePassMemory(bool wholeHeap = true);
  // The bytes of the project files the pass analysed afresh; from
  // kGiveBackAfterBytes on, the pass gives the heap's free pages back.
  size_t passBytes_ = 0;
  static constexpr size_t kGiveBackAfterBytes = size_t{4} << 20;
  // The last pass read that much: the model built after it gives the token
  // text pool's index back.
  bool releaseTextIndex_ = false;
  // The statement analysis of one file, which keeps no function body that
  // can be made again.
  void analyse(CSourceObject& file);
  // A listed file whose analysis failed: the headers it registered from
  // the given number on are forgotten, a line names it and the reason, and
  // it stands as an analysed file with nothing in it (see
  // CSourceObject::skipped) until it changes on disk.
  void skipFile(const std::string& path, const std::string& failure, size_t registeredBefore);
  // Writes the console line for the file when its split left a block
  // unsplit for its depth (the first such block's line; the units of
  // headers it reached are said with it).
  void noteNestingCut(const CSourceObject& file) const;
  // parseFile with the headers registered in the registry given (the
  // manager's own, or a view of it).
  void parseWith(CProjectFile& file, CIncludeRegistry& registry);
  void parseIncludedWith(CSourceObject& file, CIncludeRegistry& registry);
  // parseFile's load, preprocessing, split and analysis of a large file, one
  // stretch at a time; false, with nothing done, when the file is not plain
  // bytes (it is then loaded whole).
  bool parseStretches(CProjectFile& file, CIncludeRegistry& registry);

  // The files a pass analyses afresh, when there are several, are analysed
  // by workers (CAnalysisWorkers), each on a view of the registry, and
  // taken in by the walk in its order (takeApart), so that the registry
  // and the model come out as a walk on one thread makes them.
  struct SApartFile;
  struct SApartWalk;
  std::unique_ptr<SApartWalk> walk_;
  void startWorkers();
  void endWorkers();
  // A worker's analysis of one file; besideOthers: it may wait for an
  // earlier file that reads a header it reads.
  void analyseApart(SApartFile& apart, bool besideOthers);
  void analyseOnce(SApartFile& apart, bool besideOthers);
  // How often a worker analyses a file again when an earlier file turns
  // out to read a header it read for itself.
  static constexpr int kAnalysesAgain = 2;
  // The model begun during the walk (see modelFilterAhead): started with
  // the workers, taking each project file in as the walk takes it in.
  struct SModelAhead;
  std::unique_ptr<SModelAhead> ahead_;
  void startModelAhead();
  // An empty global scope for a model built afresh; what the build notes in
  // the context starts again with it.
  std::unique_ptr<CClassRecord> freshModelRoot();
  void buildAhead();
  // The view's own headers split, analysed and ready to be read by others.
  void finishView(CIncludeRegistry& view);
  void takeApart(SApartFile& apart);
};
