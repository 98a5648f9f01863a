#include "host/plotra_library.h"

#include <cstdlib>

#include "host/plotra_app.h"

namespace {
// A plain pointer: it has no destructor of its own to run at exit, so the
// library's own static object decides when the application goes.
CPlotraApp* app = nullptr;
}  // namespace

void loadEngineLibrary() {
  if (app != nullptr) return;
  app = new CPlotraApp();
  app->InitInstance();
}

void unloadEngineLibrary() {
  delete app;
  app = nullptr;
}

CPlotraApp& theApp() {
  // Every export runs between loading and unloading; a call outside that
  // has no object to act on.
  if (app == nullptr) std::abort();
  return *app;
}
