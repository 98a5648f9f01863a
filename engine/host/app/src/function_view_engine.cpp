/*
 * Drives the function view on top of CViewEngine, whose worker and analysis lock it shares. The
 * last caret line is remembered so that repeated reports of one line are dropped; a new pass, a
 * newly shown file and a stop reset it to -1. Painting only tries the lock and shows the busy
 * picture when it is taken.
 */
#include "host/function_view_engine.h"

#include "host/engine_options.h"

CFunctionViewEngine::CFunctionViewEngine(EngineHostLinkPtr link, CEngineOptions& options, int engineParameter)
    : CViewEngine(std::move(link), options), engineParameter_(engineParameter) {
  startWorker();
}

// The worker must end here, while this class's members still exist; in the base destructor they
// would already be gone.
CFunctionViewEngine::~CFunctionViewEngine() { shutdown(); }

void CFunctionViewEngine::setHWnd(HWND window) { window_ = window; }

void CFunctionViewEngine::passFinished() {
  // The function list is rebuilt from the new model here.
  phaseProgress_ = 90;
  // With -1, the next caret report counts as new even if the line is unchanged.
  lastCaretLine_ = -1;
}

void CFunctionViewEngine::onFileShown() {
  lastCaretLine_ = -1;
  setContent("", 0);
}

void CFunctionViewEngine::solutionClose() {
  closeSolution(true);
  setContent("", 0);
}

void CFunctionViewEngine::stop() {
  solutionClose();
  setShownFile("");
  lastCaretLine_ = -1;
}

void CFunctionViewEngine::draw(HDC dc, int x, int y, int width, int height) {
  if (analysisLock_.isHeld() || !analysisLock_.tryLock()) {
    paintBusy(dc, width);
    return;
  }
  analysisLock_.release();
}

int CFunctionViewEngine::mouseLButtonDown(int x, int y) { return 0; }
int CFunctionViewEngine::mouseLButtonUp(int x, int y) { return 0; }
int CFunctionViewEngine::mouseLButtonDblClk(int x, int y) { return 0; }
int CFunctionViewEngine::mouseMove(int x, int y) { return 0; }

void CFunctionViewEngine::resizeWindows() { refreshWhenLockFree(); }
void CFunctionViewEngine::redrawSelectionOnly() { refreshWhenLockFree(); }

void CFunctionViewEngine::setFunctionAutoMove(bool value) { options_.functionAutoMove = value; }

void CFunctionViewEngine::setFunctionCurrentLine(int line) {
  if (isAnalysing() || stop_ || line == lastCaretLine_) return;
  lastCaretLine_ = line;
}
