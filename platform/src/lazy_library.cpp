/*
 * Opens shared libraries and looks up their functions, ending the process with a message on stderr
 * when either fails, so that callers need no null check.
 */
#include "lazy_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace platform::lazy {

void* openLibrary(const char* soname) {
  // RTLD_NOW binds the library's functions here, so an unresolved one fails now and not in a later
  // call.
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "plotra: cannot load %s: %s\n", soname, dlerror());
    std::abort();
  }
  return library;
}

void* findFunction(void* library, const char* soname, const char* name) {
  void* function = dlsym(library, name);
  if (function == nullptr) {
    std::fprintf(stderr, "plotra: %s has no function %s\n", soname, name);
    std::abort();
  }
  return function;
}

}  // namespace platform::lazy
