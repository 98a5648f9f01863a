// A host process that ends the engine library in the middle of an analysis
// pass. It opens every .cpp file of the folder it is given, waits until the
// pass runs, writes "mid-pass <steady clock in ns>" on standard output and
// then, by its first argument:
//   return   returns from main, as an IDE that never unloads the engine;
//   unload   calls the library's unload hook, then returns;
//   close    (the build that loads the library itself) closes it, which
//            leaves it loaded while the application lives, then returns.
// The install folder and the registry come from the environment. Exit code
// 0; 2 for a wrong command line, 3 when the library could not be reached or
// no running pass was seen within 20 s.
#include <time.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths.h"

#ifdef PLOTRA_PROBE_LIBRARY
#include <dlfcn.h>
#else
#include "host/plotra_api.h"
#include "host/plotra_library.h"
#endif

namespace {

struct SEngine {
  void (*setOpenDelay)(int) = nullptr;
  void (*fileOpen)(char*) = nullptr;
  bool (*isAnalysis)() = nullptr;
};

long long steadyNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Queues the folder's sources and waits, at most 20 s, for the pass to run.
int startPass(const SEngine& engine, const std::string& folder) {
  engine.setOpenDelay(0);
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".cpp") paths.push_back(platform::toWindowsPath(entry.path().string()));
  for (std::string& path : paths) engine.fileOpen(path.data());
  for (int i = 0; i < 4000 && !engine.isAnalysis(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (!engine.isAnalysis()) return 3;
  std::printf("mid-pass %lld\n", steadyNs());
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string mode = argv[1];
#ifdef PLOTRA_PROBE_LIBRARY
  if (mode != "close") return 2;
  void* library = ::dlopen(PLOTRA_PROBE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return 3;
  SEngine engine;
  engine.setOpenDelay = reinterpret_cast<void (*)(int)>(::dlsym(library, "_Z12setOpenDelayi"));
  engine.fileOpen = reinterpret_cast<void (*)(char*)>(::dlsym(library, "_Z14PlotraFileOpenPc"));
  engine.isAnalysis = reinterpret_cast<bool (*)()>(::dlsym(library, "_Z10isAnalysisv"));
  if (engine.setOpenDelay == nullptr || engine.fileOpen == nullptr || engine.isAnalysis == nullptr) return 3;
  if (const int failed = startPass(engine, argv[2]); failed != 0) return failed;
  if (::dlclose(library) != 0) return 3;
#else
  if (mode != "return" && mode != "unload") return 2;
  const SEngine engine{&setOpenDelay, &PlotraFileOpen, &isAnalysis};
  if (const int failed = startPass(engine, argv[2]); failed != 0) return failed;
  if (mode == "unload") unloadEngineLibrary();
#endif
  return 0;
}
