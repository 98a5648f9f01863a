/*
 * Drives the macro view on top of CViewEngine, sharing its worker and analysis lock. Project files
 * are queued for analysis, while activating a file rebuilds the model for that file under the
 * lock. Painting never waits: if the lock is taken, the busy picture is drawn.
 */
#include "host/macro_view_engine.h"

#include "host/cpp_source_file.h"

CMacroViewEngine::CMacroViewEngine(EngineHostLinkPtr link, CMacroTheme* theme, CFontSet* fonts,
                                   CEngineOptions& options, int engineParameter)
    : CViewEngine(std::move(link), options), theme_(theme), fonts_(fonts), engineParameter_(engineParameter) {
  startWorker();
}

CMacroViewEngine::~CMacroViewEngine() { shutdown(); }

void CMacroViewEngine::setHWnd(HWND window) { window_ = window; }

void CMacroViewEngine::setActive(bool value) {
  active_ = value;
  // A view that is no longer active has no use for a running analysis, so it is asked to stop.
  if (!value && isAnalysing()) requestStop();
}

void CMacroViewEngine::setProjectFiles(const std::vector<std::string>& paths) {
  queuePaths(paths);
  analysisNeeded_ = true;
}

void CMacroViewEngine::fileActive(const std::string& path) {
  if (!isCppSourceFile(path)) return;
  if (link_->activeType() != 1) {
    setShownFile(path);
    return;
  }
  if (path == shownFile()) return;
  // While the lock is held the file is only noted as pending, so the caller does not wait for the
  // analysis.
  if (analysisLock_.isHeld()) {
    setPendingFile(path);
    return;
  }
  takeAnalysisLock();
  // The shown file is set before the rebuild, and both happen under the lock.
  setShownFile(path);
  analyser_->rebuildModel(3);
  requestRefresh();
  link_->setResetScrollbar(true);
  analysisLock_.release();
}

void CMacroViewEngine::solutionClose(bool clearProject) { closeSolution(clearProject); }

void CMacroViewEngine::stop() {
  setShownFile("");
  solutionClose(false);
}

void CMacroViewEngine::draw(HDC dc, int x, int y, int width, int height) {
  if (analysisLock_.isHeld() || !analysisLock_.tryLock()) {
    paintBusy(dc, width);
    return;
  }
  analysisLock_.release();
}

int CMacroViewEngine::mouseLButtonDown(int x, int y) {
  if (link_->isAnalysis()) return 0;
  if (link_->activeType() == 6) return 3;
  return findContent(x, y, false) ? 2 : 3;
}

int CMacroViewEngine::mouseLButtonDblClk(int x, int y) {
  if (link_->isAnalysis()) return 0;
  if (link_->activeType() == 6) return 3;
  return findContent(x, y, true) ? 2 : 3;
}

int CMacroViewEngine::mouseLButtonUp(int x, int y) { return 0; }

void CMacroViewEngine::roll() {
  if (isAnalysing()) return;
  refreshWhenLockFree();
}
