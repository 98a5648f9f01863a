// plotra-soak: reads its command line, gives the engine a registry of the
// run's own (the engine library reads its settings as it loads), then loads
// the soak's part that links the engine library and runs the cycles. See
// soak_run.cpp and --help.
#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/program_options.h"
#include "soak_options.h"

namespace fs = std::filesystem;

namespace {

// The usage name also stands before the error messages below. The defaults in this text are plain
// words: the values used come from SSoakOptions and the value_or calls in readOptions, so change
// them together.
const platform::SProgramUsage kUsage{
    "plotra-soak",
    "--solution FILE --file SOURCE... [options]",
    "Drives the headless IDE host over the engine library through many cycles\n"
    "of a session: opens the solution, shows the SOURCEs in each of the seven\n"
    "views and clicks into each, saves a source it changed, switches views,\n"
    "pauses, starts and closes the solution. It prints the process's resident\n"
    "memory at cycles 20, 100 and 200 (and the last), and fails when the last\n"
    "figure is more than 10% off the first or when a view is left stale. The\n"
    "sources are changed and put back: give copies (bench/soak.sh does).",
    {{"--solution", "FILE", "the .sln, .vcproj, .dsw or .dsp to open"},
     {"--file", "SOURCE", "a source the views show; again for more"},
     {"--cycles", "N", "how many cycles (default 200)"},
     {"--files-per-view", "K", "the sources each view shows in a cycle (default 2)"},
     {"--pictures", "FOLDER", "keeps a picture of each view in FOLDER"},
     {"--timeout", "SECONDS", "how long a view may take to show (default 300)"},
     {"--open-delay", "MS", "the engine's delay after opening a solution (default 0)"}},
    "The exit code is 0, 1 when a fault was found and 2 for a wrong command line."};

// The options of the command line; nullopt with the exit code set when the
// program ends at once.
std::optional<SSoakOptions> readOptions(int argc, char** argv, int& exitCode) {
  platform::CProgramArguments arguments;
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) {
    exitCode = *end;
    return std::nullopt;
  }
  // Each return without options from here on is a wrong command line, so the code is set once. It
  // stays set on success too, which is why main sets its result again before loading.
  exitCode = platform::kExitUsage;
  SSoakOptions options;
  std::string error;
  // The four numbers share one error text, tested once after the last of them. A fallback taken
  // because of a bad number is therefore never used.
  options.cycles = static_cast<int>(arguments.number("--cycles", 1, 1000000, error).value_or(options.cycles));
  options.filesPerView = static_cast<int>(arguments.number("--files-per-view", 1, 1000, error).value_or(2));
  // The run turns this into milliseconds in an int: the upper limit of 86400 gives 86,400,000,
  // which still fits.
  options.timeoutSeconds = static_cast<int>(arguments.number("--timeout", 1, 86400, error).value_or(300));
  options.openDelay = static_cast<int>(arguments.number("--open-delay", 0, 60000, error).value_or(0));
  if (!error.empty()) {
    platform::usageError(kUsage.name, error);
    return std::nullopt;
  }
  if (!arguments.operands().empty()) {
    platform::usageError(kUsage.name, "takes options only, not \"" + arguments.operands().front() + "\"");
    return std::nullopt;
  }
  const std::optional<std::string> solution = arguments.value("--solution");
  const std::vector<std::string> files = arguments.values("--file");
  if (!solution || files.empty()) {
    platform::usageError(kUsage.name, "needs --solution and at least one --file");
    return std::nullopt;
  }
  std::vector<std::string> named = files;
  named.push_back(*solution);
  if (platform::refuseMissingPaths(kUsage.name, named)) return std::nullopt;
  // Paths are made absolute against the working folder and their dots folded by text alone: from
  // /work/a, ../b/x.sln becomes /work/b/x.sln. Symbolic links are not followed.
  options.solution = fs::absolute(*solution).lexically_normal().string();
  for (const std::string& file : files) options.files.push_back(fs::absolute(file).lexically_normal().string());
  options.pictures = arguments.value("--pictures").value_or("");
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  int result = 1;
  const std::optional<SSoakOptions> options = readOptions(argc, argv, result);
  if (!options) return result;
  // mkdtemp writes the name it chose over the six X's, so this string must be writable and names
  // the real folder afterwards.
  std::string scratch = (fs::temp_directory_path() / "plotra-soak-XXXXXX").string();
  if (::mkdtemp(scratch.data()) == nullptr)
    return platform::programError(kUsage.name, "cannot make a temporary folder");
  ::setenv("PLOTRA_REGISTRY", (scratch + "/registry.db").c_str(), 1);
  std::error_code failure;
  // The module is looked for beside the executable, wherever the program is started from; only
  // when the link cannot be read is the working folder used.
  const fs::path self = fs::read_symlink("/proc/self/exe", failure);
  const std::string module = (failure ? fs::path(".") : self.parent_path()).string() + "/" + PLOTRA_SOAK_MODULE;
  // Still the usage code from readOptions; a module that fails to load or lacks its entry point
  // must end with 1.
  result = 1;
  // RTLD_NOW makes an unresolved function fail here with a message, not in the middle of a run.
  if (void* library = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL); library == nullptr) {
    platform::programError(kUsage.name, std::string("cannot load the engine: ") + ::dlerror());
  } else if (auto run = reinterpret_cast<int (*)(const SSoakOptions*)>(::dlsym(library, "plotraSoakRun"));
             run == nullptr) {
    platform::programError(kUsage.name, module + " has no entry point");
  } else {
    // dlsym gives an untyped address, so the cast above must match plotraSoakRun's signature by
    // hand. The run keeps a reference to the options, which live here until it returns.
    result = run(&*options);
  }
  // Reached after a failed load as well. The error_code form does not throw on a file system
  // error, so the result survives a failed removal.
  fs::remove_all(scratch, failure);
  return platform::finishOutput(kUsage.name, result);
}
