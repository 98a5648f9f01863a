#include "host/plotra_library.h"

#include <cstdlib>

#include "host/plotra_app.h"

// The C++ runtime's list of what runs at exit and when a module is closed:
// each entry belongs to the module of the handle it was registered with, and
// the entries run in the reverse order of their registration.
extern "C" int __cxa_atexit(void (*function)(void*), void* argument, void* module);
extern "C" void* __dso_handle;

namespace {

// A plain pointer: it has no destructor of its own to run at exit; the end
// registered when the application is made decides when it goes.
CPlotraApp* app = nullptr;
// Whether an application was ever made: only the first one comes by itself.
bool made = false;

void endApplication(void*) { unloadEngineLibrary(); }

}  // namespace

void loadEngineLibrary() {
  if (app != nullptr) return;
  made = true;
  app = new CPlotraApp();
  app->InitInstance();
  // Every static object of the library was made before this point, the
  // parser's and the platform's first-use ones that start-up reached
  // included, so their destructors were registered earlier and run later:
  // whether the process ends or the library is closed, the application and
  // its workers end while everything they use still stands.
  __cxa_atexit(&endApplication, nullptr, &__dso_handle);
}

void unloadEngineLibrary() {
  delete app;
  app = nullptr;
}

CPlotraApp& theApp() {
  // The first call of the flat API makes the application, so that it comes
  // after every static object of the library. A call after unloading has no
  // object to act on.
  if (app == nullptr) {
    if (made) std::abort();
    loadEngineLibrary();
  }
  return *app;
}
