// Loading the library makes and starts the application object; unloading
// destroys it, which ends the engines' workers and saves the options.
#include "host/plotra_library.h"

namespace {

struct CLibraryLifetime {
  CLibraryLifetime() { loadEngineLibrary(); }
  ~CLibraryLifetime() { unloadEngineLibrary(); }
};

CLibraryLifetime lifetime;

}  // namespace
