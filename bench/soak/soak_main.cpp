// plotra-soak: gives the engine a registry of the run's own (the engine
// library reads its settings as it loads), then loads the soak's part that
// links the engine library and runs the cycles. See soak_run.cpp.
#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::string scratch = (fs::temp_directory_path() / "plotra-soak-XXXXXX").string();
  if (::mkdtemp(scratch.data()) == nullptr) {
    std::cerr << "plotra-soak: cannot make a temporary folder\n";
    return 1;
  }
  ::setenv("PLOTRA_REGISTRY", (scratch + "/registry.db").c_str(), 1);
  std::error_code failure;
  const fs::path self = fs::read_symlink("/proc/self/exe", failure);
  const std::string module = (failure ? fs::path(".") : self.parent_path()).string() + "/" + PLOTRA_SOAK_MODULE;
  int result = 1;
  if (void* library = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL); library == nullptr) {
    std::cerr << "plotra-soak: cannot load the engine: " << ::dlerror() << "\n";
  } else if (auto run = reinterpret_cast<int (*)(int, char**)>(::dlsym(library, "plotraSoakRun")); run == nullptr) {
    std::cerr << "plotra-soak: " << module << " has no entry point\n";
  } else {
    result = run(argc, argv);
  }
  fs::remove_all(scratch, failure);
  return result;
}
