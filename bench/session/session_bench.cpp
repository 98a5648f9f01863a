// The steps of an IDE session on a project, each timed in the process's CPU
// seconds (every thread's) and wall seconds: the project opened and the Macro
// Project view drawn, a source changed and saved there and saved again with
// a function added, a switch to the Macro File view and one back with
// nothing changed, the Active File view showing a first file, then another
// file of the project activated, and that file changed and saved. Each
// step's peak memory and what it left resident follow its times, and the
// process's peak memory the table. A plain program: it prints figures and
// checks nothing. See --help.
//
// A step's wall time runs from its first call into the engine to the end of
// the last paint it brought: the host steps its message loop every
// millisecond and waits for a few quiet steps after that paint before it
// calls the step done, which is the host's waiting, not the engine's work.
//
// Each round is a session of its own; each step's figure is its best round.
// The sources are changed and put back as they were.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "headless/headless_ide.h"
#include "host/plotra_api.h"
#include "host/plotra_library.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/program_options.h"

namespace {

namespace fs = std::filesystem;

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// A figure of /proc/self/status in megabytes ("VmHWM", "VmRSS"); 0 when
// not there.
double statusMegabytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, field.size() + 1, field + ":") == 0) return std::atof(line.c_str() + field.size() + 1) / 1024.0;
  return 0;
}

// Starts the resident peak again from what is resident now, so that the
// next look at it tells one step's peak. Where the system keeps no such
// mark, the peak stays the process's so far.
void restartPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct SStep {
  const char* name;
  double cpu = 1e30;
  double wall = 1e30;
  double peak = 0;  // MB resident at most during the step, the largest of the rounds
  double held = 0;  // MB resident at its end, the largest of the rounds
};

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

const platform::SProgramUsage kUsage{
    "session_bench",
    "--solution PROJECT --file A --file B [options]",
    "Times the steps of an IDE session on a project in the process's CPU\n"
    "seconds and wall seconds: the project opened and the Macro Project view\n"
    "drawn, A changed and saved there, A saved there with a function added,\n"
    "a switch to Macro File, one back, one to Macro Relation, one to Macro\n"
    "Project and one back to Macro Relation with nothing changed, the Active\n"
    "File view showing A, then B activated, and B changed and saved; with\n"
    "each step its peak resident memory and what it left resident; then the\n"
    "process's peak memory. A step's wall time ends with the last paint it\n"
    "brought. Each round is a session of its own; each step's times are its\n"
    "best round, its memory its largest. The sources are changed and put back\n"
    "as they were.",
    {{"--solution", "PROJECT", "the .sln, .vcproj, .dsw or .dsp to open"},
     {"--file", "SOURCE", "a source of the project; given twice, A and B"},
     {"--rounds", "N", "how many sessions (default 3)"},
     {"--saves", "N", "how many times A is saved in the Macro Project view in each session, and\n"
                      "as many times with a function added, the best kept (default 1)"},
     {"--switches", "N", "how many times each session switches to Macro File and back, the best kept\n"
                         "(default 1)"},
     {"--stops", "N",
      "after the rounds, N sessions more for each of the Macro Project and the\n"
      "Active File view (showing A): each stops the engine during the view's\n"
      "first pass, the k-th at k/(N+1) of the pass's wall time as the rounds\n"
      "measured it, and the longest stop is printed (default 0)"}},
    "The exit code is 0, 1 when a step failed and 2 for a wrong command line."};

// One session that stops the engine during the first pass of a view: the
// project opened, the view made active (showing the file, when one is
// given), and once the pass has run the given seconds, a stop, timed until
// no pass runs. The stop's seconds, or a negative figure when the pass
// ended before the stop was due or never began.
double stopDuringPass(const std::string& solution, int type, const std::string& file, double after,
                      std::string& error) {
  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); };
  double stopped = -1;
  loadEngineLibrary();
  {
    headless::CHeadlessIde::SSettings settings;
    settings.timeoutMs = 3600 * 1000;
    settings.stepMs = 1;
    headless::CHeadlessIde ide(settings);
    if (ide.openSolution(solution, error)) {
      setActiveType(type);
      if (!file.empty()) {
        std::string path = platform::toWindowsPath(file);
        PlotraFileOpen(path.data());
        PlotraFileActive(path.data());
      }
      // The message loop keeps running while the worker waits out the
      // open delay and analyses, as an IDE's does. A pass that ends between
      // two looks is not seen begin: the wait gives up after a while.
      const Clock::time_point opened = Clock::now();
      while (!isAnalysis() && since(opened) < getOpenDelay() / 1000.0 + 10) platform::pumpMessagesFor(1);
      const Clock::time_point began = Clock::now();
      while (isAnalysis() && since(began) < after) platform::pumpMessagesFor(1);
      if (isAnalysis()) {
        const Clock::time_point asked = Clock::now();
        stopCorvexa();
        while (isAnalysis()) platform::pumpMessagesFor(1);
        stopped = since(asked);
      }
    }
  }
  unloadEngineLibrary();
  return stopped;
}

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  std::string error;
  const int rounds = static_cast<int>(arguments.number("--rounds", 1, 1000, error).value_or(3));
  if (!error.empty()) return platform::usageError(kUsage.name, error);
  const int saves = static_cast<int>(arguments.number("--saves", 1, 100000, error).value_or(1));
  if (!error.empty()) return platform::usageError(kUsage.name, error);
  const int switches = static_cast<int>(arguments.number("--switches", 1, 100000, error).value_or(1));
  if (!error.empty()) return platform::usageError(kUsage.name, error);
  const int stops = static_cast<int>(arguments.number("--stops", 0, 100, error).value_or(0));
  if (!error.empty()) return platform::usageError(kUsage.name, error);
  if (!arguments.operands().empty())
    return platform::usageError(kUsage.name, "takes options only, not \"" + arguments.operands().front() + "\"");
  const std::optional<std::string> project = arguments.value("--solution");
  std::vector<std::string> named = arguments.values("--file");
  if (!project || named.size() != 2) return platform::usageError(kUsage.name, "needs --solution and two --file");
  named.push_back(*project);
  if (const std::optional<int> end = platform::refuseMissingPaths(kUsage.name, named)) return *end;
  const std::string solution = fs::absolute(*project).string();
  std::vector<std::string> files;
  for (const std::string& file : arguments.values("--file")) files.push_back(fs::absolute(file).string());
  // A registry and setting files of the run's own; the styles of the build.
  const fs::path scratch = fs::temp_directory_path() / ("session-bench-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  ::setenv("PLOTRA_REGISTRY", (scratch / "registry.db").c_str(), 1);
  ::setenv("PLOTRA_SETTINGS_DIR", scratch.c_str(), 1);
  std::error_code failure;
  platform::setInstallFolder(platform::toWindowsPath(fs::read_symlink("/proc/self/exe", failure).parent_path().string()));

  SStep steps[] = {{"open, Macro Project drawn"},
                   {"save in Macro Project"},
                   {"save in Macro Project, a function added"},
                   {"switch to Macro File, nothing changed"},
                   {"switch back to Macro Project, nothing changed"},
                   {"switch to Macro Relation, nothing changed"},
                   {"switch from Macro Relation to Macro Project, nothing changed"},
                   {"switch back to Macro Relation, nothing changed"},
                   {"Active File, first file"},
                   {"Active File, another file"},
                   {"save in Active File"}};
  const std::string kept[2] = {readAll(files[0]), readAll(files[1])};
  bool failed = false;
  double openDelay = 0;  // seconds
  for (int round = 0; round < rounds && !failed; ++round) {
    loadEngineLibrary();
    openDelay = getOpenDelay() / 1000.0;
    {
      headless::CHeadlessIde::SSettings settings;
      settings.timeoutMs = 3600 * 1000;
      settings.stepMs = 1;
      headless::CHeadlessIde ide(settings);
      int step = 0;
      auto timed = [&](auto&& action, int times = 1) {
        bool done = true;
        for (int time = 0; time < times && done; ++time) {
          restartPeak();
          const double cpu = cpuSeconds();
          const auto wall = std::chrono::steady_clock::now();
          done = action();
          // Up to the last paint the step brought (none: the whole step).
          const auto painted = ide.lastPaintEnded();
          const auto end = painted > wall ? painted : std::chrono::steady_clock::now();
          steps[step].cpu = std::min(steps[step].cpu, cpuSeconds() - cpu);
          steps[step].wall = std::min(steps[step].wall, std::chrono::duration<double>(end - wall).count());
          steps[step].peak = std::max(steps[step].peak, statusMegabytes("VmHWM"));
          steps[step].held = std::max(steps[step].held, statusMegabytes("VmRSS"));
        }
        ++step;
        if (!done) {
          platform::programError(kUsage.name, error);
          failed = true;
        }
        return done;
      };
      // A save writes the file first, as the editor does.
      auto save = [&](int file) {
        writeAll(files[file], kept[file] + "\n// saved\n");
        const bool saved = ide.saveFile(files[file], error);
        writeAll(files[file], kept[file]);
        return saved;
      };
      // A save that adds a function (each time another, so that each save
      // adds one), as a user who writes a new function does.
      int added = 0;
      auto saveAdded = [&] {
        writeAll(files[0], kept[0] + "\nvoid sessionBenchAdded" + std::to_string(++added) + "() {}\n");
        const bool saved = ide.saveFile(files[0], error);
        writeAll(files[0], kept[0]);
        return saved;
      };
      timed([&] { return ide.openSolution(solution, error) && ide.showView(MACRO_PROJECT, "", 0, error); }) &&
          timed([&] { return save(0); }, saves) && timed(saveAdded, saves) &&
          timed([&] { return ide.showView(MACRO_FILE, files[0], 0, error); }) &&
          timed([&] { return ide.showView(MACRO_PROJECT, "", 0, error); }) &&
          [&] {
            // Further switches each way, each timed as the first was.
            for (int time = 1; time < switches; ++time) {
              step -= 2;
              if (!timed([&] { return ide.showView(MACRO_FILE, files[0], 0, error); }) ||
                  !timed([&] { return ide.showView(MACRO_PROJECT, "", 0, error); }))
                return false;
            }
            return true;
          }() &&
          timed([&] { return ide.showView(MACRO_RELATION, "", 0, error); }) &&
          timed([&] { return ide.showView(MACRO_PROJECT, "", 0, error); }) &&
          timed([&] { return ide.showView(MACRO_RELATION, "", 0, error); }) &&
          timed([&] { return ide.showView(ACTIVE_FILE, files[0], 0, error); }) &&
          timed([&] { return ide.showView(ACTIVE_FILE, files[1], 0, error); }) && timed([&] { return save(1); });
      unloadEngineLibrary();
    }
  }
  if (failed) {
    fs::remove_all(scratch, failure);
    return 1;
  }
  std::printf("| step | CPU s | wall s | peak MB | held after MB |\n|---|---|---|---|---|\n");
  double peak = peakMegabytes();
  for (const SStep& step : steps) {
    std::printf("| %s | %.4f | %.4f | %.1f | %.1f |\n", step.name, step.cpu, step.wall, step.peak, step.held);
    peak = std::max(peak, step.peak);
  }
  // Each step's peak was counted from its start: the process's is the
  // largest of them (or of what it reached outside the steps).
  std::printf("peak memory: %.1f MB\n", peak);
  // The first step's wall time holds it: the worker waits that long after
  // a project is opened before its first pass.
  std::printf("open delay: %.3f s\n", openDelay);
  // The Macro pass's wall time less the open delay it waited first.
  const struct {
    const char* name;
    int type;
    std::string file;
    double pass;
  } stopped[] = {{"Macro Project", MACRO_PROJECT, "", steps[0].wall - openDelay},
                 {"Active File", ACTIVE_FILE, files[0], steps[7].wall}};
  for (const auto& view : stopped) {
    double longest = -1;
    int inPass = 0;
    for (int stop = 1; stop <= stops; ++stop) {
      const double seconds =
          stopDuringPass(solution, view.type, view.file, std::max(view.pass, 0.0) * stop / (stops + 1), error);
      if (seconds >= 0) ++inPass;
      longest = std::max(longest, seconds);
    }
    if (stops > 0)
      std::printf("longest stop during the %s pass: %.4f s (%d of %d stops came during the pass)\n", view.name,
                  longest, inPass, stops);
  }
  fs::remove_all(scratch, failure);
  return platform::finishOutput(kUsage.name, 0);
}
