#include "host/plotra_library.h"

#include <dlfcn.h>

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
// The engine's own hold on the module that holds it, while the application
// lives; none when the engine is linked into the program.
void* moduleHold = nullptr;

// At exit, or when the module goes (only once its hold is given back, so
// with no application left). The hold stays: giving it back here could
// unmap the code that runs.
void endApplication(void*) {
  delete app;
  app = nullptr;
}

}  // namespace

void loadEngineLibrary() {
  if (app != nullptr) return;
  made = true;
  // A host that closes the library while the workers run leaves it loaded
  // to the process's end, or until it unloads the engine: the workers are
  // never stopped from inside the loader, where a worker that needs the
  // loader's lock would keep them from ending.
  Dl_info self{};
  if (moduleHold == nullptr && ::dladdr(reinterpret_cast<void*>(&loadEngineLibrary), &self) != 0 &&
      self.dli_fname != nullptr)
    moduleHold = ::dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  app = new CPlotraApp();
  app->InitInstance();
  // Every static object of the library was made before this point, the
  // parser's and the platform's first-use ones that start-up reached
  // included, so their destructors were registered earlier and run later:
  // the application and its workers end while everything they use still
  // stands.
  __cxa_atexit(&endApplication, nullptr, &__dso_handle);
}

void unloadEngineLibrary() {
  delete app;
  app = nullptr;
  if (void* hold = moduleHold; hold != nullptr) {
    moduleHold = nullptr;
    ::dlclose(hold);
  }
}

CPlotraApp* liveApp() {
  // The first call of the flat API makes the application, so that it comes
  // after every static object of the library. After unloading there is no
  // object to act on until the host loads the library again.
  if (app == nullptr && !made) loadEngineLibrary();
  return app;
}

CPlotraApp& theApp() {
  CPlotraApp* live = liveApp();
  if (live == nullptr) std::abort();
  return *live;
}
