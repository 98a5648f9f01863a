#include "host/active_view_engine.h"

#include <iostream>

#include "frontend/log_prefix.h"
#include "host/engine_options.h"

CActiveViewEngine::CActiveViewEngine(EngineHostLinkPtr link, CEngineOptions& options, int engineParameter)
    : CViewEngine(std::move(link), options), engineParameter_(engineParameter) {
  startWorker();
}

CActiveViewEngine::~CActiveViewEngine() { shutdown(); }

void CActiveViewEngine::setHWnd(HWND window) { window_ = window; }

void CActiveViewEngine::solutionClose() {
  std::cout << (logPrefix(12) + "\n") << std::flush;
  closeSolution(true);
}

void CActiveViewEngine::stop() {
  solutionClose();
  setShownFile("");
}

void CActiveViewEngine::draw(HDC dc, int x, int y, int width, int height) {
  if (analysisLock_.isHeld() || !analysisLock_.tryLock()) {
    paintBusy(dc, width);
    return;
  }
  modelReady_ = false;
  rearrange_ = false;
  analysisLock_.release();
}

int CActiveViewEngine::mouseLButtonDown(int x, int y) {
  if (link_->isAnalysis()) return 0;
  return findContent(x, y, false) ? 2 : 3;
}

int CActiveViewEngine::mouseLButtonDblClk(int x, int y) {
  if (link_->isAnalysis()) return 0;
  return findContent(x, y, true) ? 2 : 3;
}

int CActiveViewEngine::mouseLButtonUp(int x, int y) { return 0; }

int CActiveViewEngine::mouseMove(int x, int y) { return 0; }

bool CActiveViewEngine::findContent(int x, int y, bool doubleClick) { return false; }

void CActiveViewEngine::roll() {
  if (isAnalysing() || !waitAndTryAnalysisLock()) return;
  rearrange_ = true;
  requestRefresh();
  analysisLock_.release();
}

void CActiveViewEngine::resizeWindows() {
  if (!waitAndTryAnalysisLock()) return;
  rearrange_ = true;
  requestRefresh();
  analysisLock_.release();
}

void CActiveViewEngine::redrawSelectionOnly() {
  if (!waitAndTryAnalysisLock()) return;
  modelReady_ = true;
  requestRefresh();
  analysisLock_.release();
}
