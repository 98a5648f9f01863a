#include "host/active_view_engine.h"

#include <iostream>

#include "frontend/log_prefix.h"
#include "host/engine_options.h"
#include "host/plotra_app.h"

CActiveViewEngine::CActiveViewEngine(EngineHostLinkPtr link, CPlotraApp* app, CMacroTheme* theme, CFontSet* fonts,
                                     CEngineOptions& options, int engineParameter)
    : CViewEngine(std::move(link), options), engineParameter_(engineParameter), app_(app), theme_(theme), fonts_(fonts) {
  bar_.shown = options.showActiveFileControl;
  // The first paint lays out the (still empty) panels, so that the view
  // reports the same size before and after its first layout.
  modelReady_ = true;
  startWorker();
}

CActiveViewEngine::~CActiveViewEngine() {
  shutdown();
  options_.showActiveFileControl = bar_.shown;
}

void CActiveViewEngine::setHWnd(HWND window) {
  window_ = window;
  bar_.create(window, app_, options_.showActiveFileControl);
}

void CActiveViewEngine::solutionClose() {
  std::cout << (logPrefix(12) + "\n") << std::flush;
  closeSolution(true);
}

void CActiveViewEngine::stop() {
  solutionClose();
  setShownFile("");
}
