#include "macroviews/macro_view_engine.h"

#include <algorithm>

#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "frontend/source_unit.h"
#include "frontend/unit_text.h"
#include "host/cpp_source_file.h"
#include "host/engine_options.h"
#include "host/font_set.h"
#include "host/painter.h"
#include "host/view_types.h"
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
  panels_.clear();
  treesBuilt_ = false;
  graph_.reset();
  graph_.setModelRoot(nullptr);
}

int CMacroViewEngine::preparePass() {
  // Under the analysis lock, before the run replaces the model. The pass
  // answers what was asked until now; a request made while it runs (a new
  // project file list, a view shown anew) stays and asks for one more.
  analysisNeeded_ = false;
  savedSince_ = false;
  forgetModelViews();
  context_.console = false;
  return CViewEngine::preparePass();
}

void CMacroViewEngine::clearModelState() {
  memo_.clear();
  panels_.clear();
  treesBuilt_ = false;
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
  forgetModelViews();
  // The boxes are sorted anew from the model the worker built; a model
  // whose build a stop cut short is built again by the worker, not here.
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
    if (treesBuilt_) memo_.save(panels_.tree(0), panels_.tree(1));
    modelReady_ = true;
  }
  paint_ = {x, y, width, height};
  fillBackground(dc);
  if (link_->activeType() == MACRO_RELATION) {
    drawRelationGraph(dc);
  } else {
    const bool rebuilt = modelReady_.exchange(false);
    if (rebuilt) buildElementTrees(dc);
    // Rolls asked while the lock was busy apply to the boxes shown now.
    applyRolls();
    if (rebuilt) {
      placeElementTrees();
      remeasure_ = replace_ = false;
    } else if (remeasure_.exchange(false)) {
      measureElementTrees(dc);
      placeElementTrees();
      replace_ = false;
    } else if (replace_.exchange(false)) {
      placeElementTrees();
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

void CMacroViewEngine::buildElementTrees(HDC dc) {
  const CClassRecord* root = modelRoot();
  const int filter = options_.drawingContents;
  const bool defaultRoll = options_.defaultDrawingRoll;
  // The boxes being replaced (those of the other Macro type, say) leave
  // their roll states to the new ones.
  if (treesBuilt_) memo_.save(panels_.tree(0), panels_.tree(1));
  if (link_->activeType() == MACRO_FILE) {
    panels_.setTitles("( Contents of Active C++ file )", "( Contents of The Rest )");
    panels_.setNote(skippedNote());
    panels_.buildByFile(root, filter, defaultRoll, toLowerCopy(shownFile()));
  } else {
    panels_.setTitles("( Contents of The Project )", "");
    panels_.setNote("");
    panels_.buildWhole(root, filter, defaultRoll);
  }
  panels_.measure(dc, *fonts_, *theme_);
  memo_.restore(panels_.tree(0));
  memo_.restore(panels_.tree(1));
  treesBuilt_ = true;
}

void CMacroViewEngine::measureElementTrees(HDC dc) { panels_.measure(dc, *fonts_, *theme_); }

void CMacroViewEngine::placeElementTrees() {
  panels_.place(arrangeSettings(options_, *theme_), paint_.width, activeBar_.height());
}

void CMacroViewEngine::paintElementTrees(HDC dc) {
  const RECT visible{paint_.x, paint_.y, paint_.x + paint_.width, paint_.y + paint_.height};
  panels_.paint(dc, *fonts_, *theme_, visible, activeBar_.shown);
}

void CMacroViewEngine::drawRelationGraph(HDC dc) {
  const CClassRecord* root = modelRoot();
  if (graph_.modelRoot() != root) graph_.reset();
  graph_.setModelRoot(root);
  if (graph_.build()) {
    relationRebuild_ = true;
    remeasure_ = true;
  }
  applyRolls();
  graph_.setStyle(kGraphSpacing, theme_, fonts_);
  if (relationRebuild_.exchange(false)) {
    remeasure_ = true;
    graph_.arrangeGroups();
  }
  graph_.setTop(relationBar_.height());
  if (remeasure_.exchange(false)) {
    graph_.measureAll(dc);
    graph_.placeNodes(layoutWidth());
    replace_ = false;
  } else if (replace_.exchange(false)) {
    graph_.placeNodes(layoutWidth());
  }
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
    replace_ = true;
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
    if (treesBuilt_) memo_.save(panels_.tree(0), panels_.tree(1));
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
      replace_ = true;
    }
  }
  pendingRolls_.clear();
}

bool CMacroViewEngine::relationSettingsChanged() {
  relationRebuild_ = true;
  requestRefresh();
  return true;
}
