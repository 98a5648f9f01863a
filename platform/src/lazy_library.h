// System libraries the platform needs only for part of its work: drawing
// text (fontconfig, FreeType), writing PNG files (libpng) and the registry
// (SQLite). They are opened the first time that work calls into them, not
// when the process starts, so that a process that never draws and never
// touches the registry (an analysis run from the command line, most tests)
// does not map them, relocate them or run their initialisers: close to a
// megabyte of resident memory with the libraries they pull in.
//
// A library is declared once, with its shared object name, and each of its
// functions by its own name:
//   PLOTRA_LAZY_LIBRARY(sqlite_api, "libsqlite3.so.0")
//   PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_open_v2)
// and called as sqlite_api::sqlite3_open_v2(...), with the signature the
// library's header declares.
#pragma once

#include <utility>

namespace platform::lazy {

// The library of the shared object name, opened now. A library that cannot
// be opened, or a function it lacks, ends the process with a message, as
// the loader would have at the start of the process.
void* openLibrary(const char* soname);
void* findFunction(void* library, const char* soname, const char* name);

}  // namespace platform::lazy

#define PLOTRA_LAZY_LIBRARY(space, soname)                                     \
  namespace space {                                                            \
  inline constexpr const char* kSoname = soname;                               \
  inline void* library() {                                                     \
    static void* const handle = ::platform::lazy::openLibrary(kSoname);        \
    return handle;                                                             \
  }                                                                            \
  }

#define PLOTRA_LAZY_FUNCTION(space, name)                                      \
  namespace space {                                                            \
  template <class... Args>                                                     \
  inline decltype(auto) name(Args&&... args) {                                 \
    static const auto function = reinterpret_cast<decltype(&::name)>(         \
        ::platform::lazy::findFunction(library(), kSoname, #name));            \
    return function(std::forward<Args>(args)...);                              \
  }                                                                            \
  }
