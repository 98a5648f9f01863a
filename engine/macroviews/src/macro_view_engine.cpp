#include "macroviews/macro_view_engine.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <vector>

#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "frontend/source_unit.h"
#include "frontend/token_store.h"
#include "frontend/unit_text.h"
#include "host/cpp_source_file.h"
#include "host/engine_options.h"
#include "host/font_set.h"
#include "host/painter.h"
#include "host/view_types.h"
#include "macroviews/element_tree_builder.h"
#include "macroviews/macro_arranger.h"
#include "macroviews/macro_theme.h"

namespace {

// The relation graph's spacing inside a node.
constexpr int kGraphSpacing = 2;

}  // namespace

CMacroViewEngine::CMacroViewEngine(EngineHostLinkPtr link, IViewCommands* app, CMacroTheme* theme, CFontSet* fonts,
                                   CEngineOptions& options)
    : CViewEngine(std::move(link), options),
      app_(app),
      theme_(theme),
      fonts_(fonts),
      graph_(&options) {
  activeBar_.shown = options.showTotalMacroControl;
  relationBar_.shown = options.showMacroRelationControl;
  // The first paint lays out the (still empty) views, so that they report
  // the same size before and after their first layout.
  modelReady_ = true;
  remeasure_ = true;
  startWorker();
}

CMacroViewEngine::~CMacroViewEngine() {
  shutdown();
  options_.showTotalMacroControl = activeBar_.shown;
  options_.showMacroRelationControl = relationBar_.shown;
}

void CMacroViewEngine::setHWnd(HWND window) {
  window_ = window;
  activeBar_.create(window, app_, options_.showTotalMacroControl);
  relationBar_.setup(window, app_, options_.showMacroRelationControl, options_.relationGrouping,
                     options_.relationShowInheritance, options_.relationShowReference);
}

int CMacroViewEngine::layoutWidth() const { return arrangeWidth(paint_.width); }

const CClassRecord* CMacroViewEngine::modelRoot() const {
  CAnalysisManager* manager = analyser_ ? analyser_->manager() : nullptr;
  return manager != nullptr ? manager->root.get() : nullptr;
}

// --- Analysis ----------------------------------------------------------------

void CMacroViewEngine::setProjectFiles(const std::vector<std::string>& paths) {
  queuePaths(paths);
  invalidateLayout();
}

void CMacroViewEngine::setActive(bool value) {
  setActiveFlag(value);
  if (!value && isAnalysing()) requestStop();
}

void CMacroViewEngine::fileSave(const std::string& path) {
  noteSaved();
  if (!isAnalysing()) invalidateLayout();
}

void CMacroViewEngine::showType(const std::string& activeFile) {
  bool stands = false;
  {
    platform::CTryLock lock(analysisLock_);
    if (lock.held()) {
      finishClose();
      stands = analyser_->modelStands(UNIT_ALL);
    }
  }
  if (savedSince_.load() || !stands || CViewEngine::passNeeded()) {
    invalidateLayout();
  } else {
    // Nothing changed: the boxes are built, measured and sorted anew for
    // the type from the model, with no pass.
    modelReady_ = true;
    requestRefresh();
  }
  fileActive(activeFile);
}

void CMacroViewEngine::forgetModelViews() {
  if (treesBuilt_) memo_.save(panels_.tree(0), panels_.tree(1));
  split_.forget();
  panels_.clear();
  treesBuilt_ = false;
  treesChanged_ = false;
  graph_.reset();
  graph_.setModelRoot(nullptr);
}

int CMacroViewEngine::preparePass() {
  // Under the analysis lock, before the run changes the model. The pass
  // answers what was asked until now; a request made while it runs (a new
  // project file list, a view shown anew) stays and asks for one more. The
  // trees stay: a new model has them dropped first (beforeModelReplaced),
  // a change in place brings them up to date (passFinished).
  analysisNeeded_ = false;
  savedSince_ = false;
  context_.console = false;
  return CViewEngine::preparePass();
}

uint64_t CMacroViewEngine::modelVersion() const {
  CAnalysisManager* manager = analyser_ ? analyser_->manager() : nullptr;
  return manager != nullptr ? manager->modelVersion() : 0;
}

void CMacroViewEngine::passFinished() {
  CAnalysisManager* manager = analyser_ ? analyser_->manager() : nullptr;
  if (manager == nullptr) return;
  // A graph of another model is made again from this one: here, on the
  // worker, while the Macro Relation view shows, else at its next paint.
  if (manager->modelVersion() != graphVersion_) {
    graph_.reset();
    graph_.setModelRoot(nullptr);
    if (link_->activeType() == MACRO_RELATION) buildGraph();
  }
  if (manager->modelVersion() == treesVersion_ || !treesBuilt_) return;
  const SModelChange& change = manager->lastModelChange();
  if (change.replaced || change.before != treesVersion_) {
    // Not a change of the model the trees show: they go as they are.
    split_.forget();
    panels_.clear();
    treesBuilt_ = false;
    treesChanged_ = false;
    return;
  }
  treesVersion_ = manager->modelVersion();
  // Units changed that no list of boxes is ordered by (a body, a comment):
  // the boxes stand as they are, split or not.
  if (change.scopes.empty()) return;
  if (treesShow_ == ETrees::Apart) {
    forgetModelViews();
    return;
  }
  // The whole tree follows the change, shown whole; the paint splits it
  // again for the Macro File view.
  split_.showAll(panels_.tree(treesShow_ == ETrees::Split ? 1 : 0));
  if (treesShow_ == ETrees::Split) {
    panels_.tree(0) = std::move(panels_.tree(1));
    treesShow_ = ETrees::Whole;
    treesFile_.clear();
  }
  // Lists that come out as they stood need no new layout; a split undone
  // is made again at the next paint (syncTrees).
  if (CElementTreePatcher(treesFilter_, treesDefaultRoll_, treesSorted_).patch(panels_.tree(0), change.scopes))
    treesChanged_ = true;
  panels_.clearHits();
  packReadTokens();
}

void CMacroViewEngine::clearModelState() {
  memo_.clear();
  split_.forget();
  panels_.clear();
  treesBuilt_ = false;
  treesChanged_ = false;
  graph_.reset();
  graph_.setModelRoot(nullptr);
  paint_.x = paint_.y = 0;
}

void CMacroViewEngine::fileActive(const std::string& path) {
  if (!isCppSourceFile(path)) return;
  if (link_->activeType() != MACRO_FILE) {
    setShownFile(path);
    return;
  }
  if (path == shownFile()) return;
  // The user-interface thread does not wait here for a pass that may have
  // just begun: the pass shows the file when it ends.
  platform::CTryLock lock(analysisLock_);
  if (!lock.held()) {
    setPendingFile(path);
    return;
  }
  finishClose();
  setShownFile(path);
  // The tree of the whole model is split anew for the file at the next
  // paint; a model whose build a stop cut short is built again by the
  // worker, not here.
  if (!analyser_->modelStands(UNIT_ALL)) invalidateLayout();
  modelReady_ = true;
  requestRefresh();
  link_->setResetScrollbar(true);
}

void CMacroViewEngine::showTypeFromModel(const std::string& activeFile) {
  if (link_->activeType() == MACRO_FILE && isCppSourceFile(activeFile)) setShownFile(activeFile);
  modelReady_ = true;
  requestRefresh();
}

void CMacroViewEngine::solutionClose(bool clearProject) { closeSolution(clearProject); }

void CMacroViewEngine::stop() {
  setShownFile("");
  solutionClose(false);
}

// --- Painting -------------------------------------------------------------------

void CMacroViewEngine::draw(HDC dc, int x, int y, int width, int height) {
  platform::CTryLock lock(analysisLock_);
  if (!lock.held()) {
    paintBusy(dc, width);
    return;
  }
  finishClose();
  if (selectionRedraw_) {
    selectionRedraw_ = false;
    forgetModelViews();
    modelReady_ = true;
  }
  paint_ = {x, y, width, height};
  fillBackground(dc);
  if (link_->activeType() == MACRO_RELATION) {
    drawRelationGraph(dc);
  } else {
    const bool sync = modelReady_.exchange(false);
    const ETreesNeed need = sync || treesChanged_ ? syncTrees(dc) : ETreesNeed::Nothing;
    if (need == ETreesNeed::Changed) panels_.measureChanged(dc, *fonts_, *theme_);
    // Rolls asked while the lock was busy apply to the boxes shown now.
    applyRolls();
    if (need == ETreesNeed::Built) {
      placeElementTrees();
      remeasure_ = replace_ = false;
    } else if (remeasure_.exchange(false)) {
      measureElementTrees(dc);
      placeElementTrees();
      replace_ = false;
    } else if (replace_.exchange(false) || need == ETreesNeed::Changed) {
      // Placed again where boxes changed; all of it for another width or
      // other settings. Placing again what did not change (a switch
      // between the Macro views resizes) changes nothing.
      const SArrangeSettings settings = arrangeSettings(options_, *theme_);
      panels_.placeChanged(settings, paint_.width, activeBar_.height());
      treesSorted_ = settings;
    }
    paintElementTrees(dc);
    activeBar_.paint(dc, width, x, y);
    contentWidth_ = panels_.contentWidth();
    contentHeight_ = panels_.contentHeight();
  }
}

void CMacroViewEngine::fillBackground(HDC dc) {
  // The theme's background behind the diagram, so that texts drawn in its
  // inverse (the section titles) stay readable in a dark theme.
  if (theme_->BackGroundColor == RGB(255, 255, 255)) return;
  CPainter painter(dc, kShadingNone, RGB(255, 255, 255));
  painter.fillGradient(paint_.x, paint_.y, paint_.width, paint_.height, theme_->BackGroundColor);
}

std::string CMacroViewEngine::treesFileNow() const {
  return link_->activeType() == MACRO_FILE ? toLowerCopy(shownFile()) : std::string();
}

CMacroViewEngine::ETreesNeed CMacroViewEngine::syncTrees(HDC dc) {
  if (!treesBuilt_) {
    buildElementTrees(dc);
    return ETreesNeed::Built;
  }
  const bool fileView = link_->activeType() == MACRO_FILE;
  const bool shown = fileView ? treesShow_ != ETrees::Whole && treesFile_ == treesFileNow()
                              : treesShow_ == ETrees::Whole;
  if (!shown) {
    // Sorted by size, a box's place counts what its panel holds of it:
    // the Macro File view's trees are built apart.
    if (treesShow_ == ETrees::Apart || (fileView && options_.macroViewSort == 0)) {
      buildElementTrees(dc);
      return ETreesNeed::Built;
    }
    ElementTree whole = std::move(panels_.tree(treesShow_ == ETrees::Split ? 1 : 0));
    split_.showAll(whole);
    panels_.tree(0).clear();
    panels_.tree(1).clear();
    showWholeTree(std::move(whole));
    treesChanged_ = true;
  }
  if (!treesChanged_) return ETreesNeed::Nothing;
  treesChanged_ = false;
  return ETreesNeed::Changed;
}

void CMacroViewEngine::showWholeTree(ElementTree whole) {
  panels_.clearHits();
  if (link_->activeType() != MACRO_FILE) {
    panels_.setTitles("( Contents of The Project )", "");
    panels_.setNote("");
    panels_.setSections(1);
    panels_.tree(0) = std::move(whole);
    treesShow_ = ETrees::Whole;
    treesFile_.clear();
    return;
  }
  panels_.setTitles("( Contents of Active C++ file )", "( Contents of The Rest )");
  panels_.setNote(skippedNote());
  panels_.setSections(2);
  treesFile_ = treesFileNow();
  ElementTree& rest = panels_.tree(1);
  rest = std::move(whole);
  ElementTree& contents = panels_.tree(0);
  // The file's elements, as the model tells them, bound the split to the
  // lists that hold them; else every element is asked whether a unit of
  // it comes from the file.
  CAnalysisManager* manager = analyser_ ? analyser_->manager() : nullptr;
  std::optional<std::vector<const CClassRecord*>> elements;
  if (manager != nullptr) elements = manager->elementsOfFile(treesFile_);
  if (elements) {
    const std::unordered_set<const CClassRecord*> reach = splitReach(*elements);
    split_.split(
        rest, contents, modelRoot(),
        [&elements](const CClassRecord& element) {
          return std::binary_search(elements->begin(), elements->end(), &element);
        },
        &reach);
  } else {
    const std::vector<const TokenVector*> vectors = storeVectorsOfPath(treesFile_);
    split_.split(
        rest, contents, modelRoot(), [&vectors](const CClassRecord& element) { return element.hasUnitIn(vectors); },
        nullptr);
  }
  CMacroArranger(contents, treesSorted_, 0).sortTree(contents);
  treesShow_ = ETrees::Split;
}

void CMacroViewEngine::buildElementTrees(HDC dc) {
  const CClassRecord* root = modelRoot();
  treesFilter_ = options_.drawingContents;
  treesDefaultRoll_ = options_.defaultDrawingRoll;
  treesSorted_ = arrangeSettings(options_, *theme_);
  // The boxes being replaced (those of the other Macro type, say) leave
  // their roll states to the new ones.
  if (treesBuilt_) memo_.save(panels_.tree(0), panels_.tree(1));
  split_.forget();
  panels_.clear();
  if (link_->activeType() == MACRO_FILE && treesSorted_.sortType == 0) {
    panels_.setTitles("( Contents of Active C++ file )", "( Contents of The Rest )");
    panels_.setNote(skippedNote());
    treesFile_ = treesFileNow();
    panels_.buildByFile(root, treesFilter_, treesDefaultRoll_, treesFile_);
    treesShow_ = ETrees::Apart;
  } else {
    ElementTree whole;
    CElementTreeBuilder(treesFilter_, treesDefaultRoll_).buildTree(root, whole, true);
    showWholeTree(std::move(whole));
  }
  panels_.measure(dc, *fonts_, *theme_);
  memo_.restore(panels_.tree(0));
  memo_.restore(panels_.tree(1));
  CAnalysisManager* manager = analyser_ ? analyser_->manager() : nullptr;
  treesVersion_ = manager != nullptr ? manager->modelVersion() : 0;
  treesBuilt_ = true;
  treesChanged_ = false;
}

void CMacroViewEngine::measureElementTrees(HDC dc) { panels_.measure(dc, *fonts_, *theme_); }

void CMacroViewEngine::placeElementTrees() {
  treesSorted_ = arrangeSettings(options_, *theme_);
  panels_.place(treesSorted_, paint_.width, activeBar_.height());
  packReadTokens();
}

void CMacroViewEngine::packReadTokens() {
  // The sorts read the lines of overloads, unpacking the tokens of their
  // files: packed now, they do not wait in memory for the next pass, which
  // would pay for giving them back (the first save after an opening).
  if (CAnalysisManager* manager = analyser_ ? analyser_->manager() : nullptr) manager->packAll();
}

void CMacroViewEngine::paintElementTrees(HDC dc) {
  const RECT visible{paint_.x, paint_.y, paint_.x + paint_.width, paint_.y + paint_.height};
  panels_.paint(dc, *fonts_, *theme_, visible, activeBar_.shown);
}

void CMacroViewEngine::buildGraph() {
  const CClassRecord* root = modelRoot();
  if (graph_.modelRoot() != root) graph_.reset();
  graph_.setModelRoot(root);
  if (root == nullptr || graph_.isBuilt()) return;
  // The bases are named from the files' notes, their tokens left packed.
  const FileTokenNotes notes = analyser_->manager()->tokenNotes();
  if (graph_.build(&notes)) graphVersion_ = modelVersion();
}

void CMacroViewEngine::drawRelationGraph(HDC dc) {
  const CClassRecord* root = modelRoot();
  buildGraph();
  applyRolls();
  graph_.setStyle(kGraphSpacing, theme_, fonts_);
  // The graph kept from an earlier paint (a switch to another view and
  // back) is grouped, measured and placed again only where what it was
  // made from changed; the flags, shared with the element views, may have
  // been taken by them meanwhile.
  if (relationRebuild_.exchange(false) || !graph_.arrangementStands()) graph_.arrangeGroups();
  graph_.setTop(relationBar_.height());
  if (remeasure_.exchange(false) || !graph_.measurementStands()) graph_.measureAll(dc);
  replace_ = false;
  if (!graph_.placementStands(layoutWidth())) graph_.placeNodes(layoutWidth());
  if (root != nullptr) graph_.paint(dc, paint_.x, paint_.y, paint_.width, paint_.height);
  relationBar_.paint(dc, paint_.width, paint_.height, paint_.x, paint_.y);
  contentWidth_ = graph_.contentWidth();
  contentHeight_ = std::max(graph_.contentHeight(), relationBar_.height());
}

// --- Mouse ----------------------------------------------------------------------

bool CMacroViewEngine::findContent(int x, int y, bool doubleClick) {
  if (link_->activeType() == MACRO_RELATION) return false;
  // The boxes belong to the model: only with the lock, and only while they
  // are the ones the last paint placed (a new model waits for the next).
  platform::CTryLock lock(analysisLock_);
  if (!lock.held()) return false;
  bool found = false;
  SElementBox* box = modelReady_ ? nullptr : panels_.findAt(x, y);
  if (box != nullptr && toggleRollAt(*box, x, y)) {
    markRolled();
    requestRefresh();
  } else if (box != nullptr) {
    found = showElementSource(*box->element, doubleClick);
  }
  return found;
}

void CMacroViewEngine::hitGraph(int x, int y, bool doubleClick) {
  platform::CTryLock lock(analysisLock_);
  if (!lock.held()) return;
  graph_.setDoubleClick(doubleClick);
  if (graph_.hitTest(x, y)) {
    remeasure_ = true;
    requestRefresh();
  }
}

int CMacroViewEngine::mouseLButtonDown(int x, int y) {
  if (link_->isAnalysis()) return 0;
  if (link_->activeType() == MACRO_RELATION) {
    if (int code = relationBar_.mouseDown(x, y); code > 0) return code;
    // A hit changes only the graph.
    hitGraph(x, y, false);
    return 3;
  }
  if (int code = activeBar_.mouseDown(x, y); code > 0) return code;
  return findContent(x, y, false) ? 2 : 3;
}

int CMacroViewEngine::mouseLButtonDblClk(int x, int y) {
  if (link_->isAnalysis()) return 0;
  if (link_->activeType() == MACRO_RELATION) {
    hitGraph(x, y, true);
    return 3;
  }
  if (int code = activeBar_.mouseDoubleClick(x, y); code > 0) return code;
  return findContent(x, y, true) ? 2 : 3;
}

int CMacroViewEngine::mouseLButtonUp(int x, int y) {
  if (link_->isAnalysis()) return 0;
  const int code = link_->activeType() == MACRO_RELATION ? relationBar_.mouseUp(x, y) : activeBar_.mouseUp(x, y);
  return code > 0 ? code : 0;
}

int CMacroViewEngine::mouseMove(int x, int y) {
  if (link_->activeType() != MACRO_RELATION) activeBar_.mouseMove(x, y);
  return 0;
}

// --- Roll and resize ---------------------------------------------------------------

// The flags are atomics and the model stays as it is: no lock, and the next
// paint that holds it places the trees again.
void CMacroViewEngine::resizeWindows() {
  replace_ = true;
  requestRefresh();
}

void CMacroViewEngine::redrawSelectionOnly() {
  // The roll states are kept from the trees, which only the lock's holder
  // may read: now when it is free, else at the next paint.
  selectionRedraw_ = true;
  platform::CTryLock lock(analysisLock_);
  if (lock.held()) {
    selectionRedraw_ = false;
    forgetModelViews();
    modelReady_ = true;
  }
  requestRefresh();
}

void CMacroViewEngine::roll(int which, int code) {
  if (isAnalysing()) return;
  pendingRolls_.push_back({which, code, link_->activeType() == MACRO_RELATION});
  platform::CTryLock lock(analysisLock_);
  if (lock.held()) applyRolls();
  requestRefresh();
}

void CMacroViewEngine::markRolled() {
  // A box rolled or unrolled takes other room: its trees are laid out
  // again (they keep their order).
  markTreeDirty(panels_.tree(0));
  markTreeDirty(panels_.tree(1));
  replace_ = true;
}

void CMacroViewEngine::applyRolls() {
  for (const SRoll& roll : pendingRolls_) {
    if (roll.relation) {
      // Rolling whole nodes closes their sections too.
      graph_.setRollStates(roll.which == 0 ? roll.code : 0, roll.which != 2 ? roll.code : 0,
                           roll.which != 1 ? roll.code : 0);
      remeasure_ = true;
    } else {
      void (*setFlag)(ElementTree&, bool) = roll.which == 0   ? &setUnrolledTree
                                            : roll.which == 1 ? &setAttributesUnrolledTree
                                                              : &setMethodsUnrolledTree;
      setFlag(panels_.tree(0), roll.code == 2);
      setFlag(panels_.tree(1), roll.code == 2);
      markRolled();
    }
  }
  pendingRolls_.clear();
}

bool CMacroViewEngine::relationSettingsChanged() {
  relationRebuild_ = true;
  requestRefresh();
  return true;
}
