// The soak run over the headless IDE host and the engine library, as an IDE
// drives them for a long session. Each cycle opens the solution, shows files
// in each of the seven views and clicks into each, saves a source it changed
// (so that the engine analyses it again), switches to another view, pauses,
// starts and closes the solution. The process's resident memory is printed
// at cycles 20, 100, 200 and 300 (and the last), and the run fails when the last
// figure is more than 10% off the first, or when a view is left stale: the
// window's picture of a view, of a file, in a run state, must be the one it
// was the first time (or become it within a second of the window's ticks,
// which the run reports as late), and a view of one file must not show what
// it showed of another. A click that changed the view (it rolled a box or a
// section of one) is made once more at the same point, which must put the
// view back. The program plotra-soak reads the command line.
//
// The sources are changed and put back: give copies.
#include <chrono>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "headless/headless_ide.h"
#include "host/plotra_api.h"
#include "host/plotra_library.h"
#include "platform/paths.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "soak_options.h"

namespace {

constexpr const char* kTypeNames[] = {"active-file", "macro-file",    "macro-project", "function-flow",
                                      "function-nsd", "class-builder", "macro-relation"};
constexpr int kTypeCount = 7;
constexpr const char kTouchLine[] = "// touched by the soak run\n";
constexpr double kRssTolerance = 0.10;
constexpr size_t kMaxReported = 40;
// How long a view that differs is watched before it counts as stale.
constexpr int kLateTicks = 100;
constexpr DWORD kTickMs = 10;

long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The line after the head of the first function defined at the left margin
// ("int f(...) {", the brace on the head's line or the next) outside every
// conditional block, which a configuration may leave out: a line of its
// body, where the function views find the function. 0 when there is none.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// "name(...)" up to its last parenthesis, with nothing but "const",
// "override" and an opening brace after it, and no statement keyword first.
bool isFunctionHead(const std::string& line) {
  if (line.empty() || !(std::isalpha(static_cast<unsigned char>(line[0])) != 0 || line[0] == '_')) return false;
  const size_t close = line.rfind(')');
  if (close == std::string::npos || line.find_first_of(";=") < close) return false;
  size_t at = close + 1;
  auto blanks = [&] {
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])) != 0) ++at;
  };
  auto word = [&](const char* text) {
    if (line.compare(at, std::strlen(text), text) == 0) at += std::strlen(text);
  };
  blanks();
  word("const");
  blanks();
  word("override");
  blanks();
  if (at < line.size() && line[at] == '{') ++at;
  blanks();
  if (at != line.size()) return false;
  for (const char* keyword : {"if", "for", "while", "switch", "namespace", "class", "struct", "enum", "union", "else",
                              "do", "return"}) {
    const size_t length = std::strlen(keyword);
    if (line.compare(0, length, keyword) == 0 && (line.size() == length || !isWordChar(line[length]))) return false;
  }
  return true;
}

int lineInFirstFunction(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  int number = 0;
  bool open = false;  // the previous line was a head without its brace
  int depth = 0;  // of #if blocks
  while (std::getline(in, line)) {
    ++number;
    if (open && line.rfind("{", 0) == 0) return number + 1;
    open = false;
    if (line.rfind("#if", 0) == 0) ++depth;
    if (line.rfind("#endif", 0) == 0) --depth;
    if (depth == 0 && isFunctionHead(line)) {
      if (line.find('{') != std::string::npos) return number + 1;
      open = true;
    }
  }
  return 0;
}

// The window's picture, as one number.
std::uint64_t pictureHash(HWND window) {
  const platform::CSurface* surface = platform::windowSurface(window);
  std::uint64_t hash = 1469598103934665603ull;
  if (surface == nullptr) return 0;
  auto mix = [&](std::uint64_t value) { hash = (hash ^ value) * 1099511628211ull; };
  mix(static_cast<std::uint64_t>(surface->width()));
  mix(static_cast<std::uint64_t>(surface->height()));
  for (int y = 0; y < surface->height(); ++y)
    for (int x = 0; x < surface->width(); ++x) mix(surface->pixel(x, y));
  return hash;
}

class CSoak {
 public:
  CSoak(const SSoakOptions& options, headless::CHeadlessIde& ide) : options_(options), ide_(ide) {
    for (const std::string& file : options_.files) {
      caretLines_[file] = lineInFirstFunction(file);
      originals_[file] = readAll(file);
    }
  }
  ~CSoak() {
    for (const auto& [file, text] : originals_) writeAll(file, text);
  }

  int run() {
    const auto start = std::chrono::steady_clock::now();
    std::map<int, long> rss;
    for (int cycle = 1; cycle <= options_.cycles; ++cycle) {
      cycle_ = cycle;
      runCycle();
      const bool marked = cycle == 20 || cycle == 100 || cycle == 200 || cycle == 300 || cycle == options_.cycles;
      if (marked) {
        rss[cycle] = residentKiB();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("cycle %d: VmRSS %ld KiB (%.1f MiB), %.0f s, %zu fault(s)\n", cycle, rss[cycle],
                    static_cast<double>(rss[cycle]) / 1024.0, seconds, faults_.size());
        std::fflush(stdout);
      }
    }
    if (rss.size() >= 2) {
      const long first = rss.begin()->second;
      const long last = rss.rbegin()->second;
      const double change = static_cast<double>(last - first) / static_cast<double>(first);
      std::printf("VmRSS at cycle %d against cycle %d: %+.1f%%\n", rss.rbegin()->first, rss.begin()->first,
                  change * 100.0);
      if (change > kRssTolerance || change < -kRssTolerance)
        fault("resident memory at cycle " + std::to_string(rss.rbegin()->first) + " is " +
              std::to_string(last) + " KiB, more than 10% off the " + std::to_string(first) + " KiB of cycle " +
              std::to_string(rss.begin()->first));
    }
    std::printf("%zu picture(s) of views kept and compared, %ld comparison(s), %zu view(s) right only at a later "
                "tick\n",
                references_.size(), comparisons_, late_.size());
    for (size_t i = 0; i < late_.size() && i < kMaxReported; ++i) std::printf("late: %s\n", late_[i].c_str());
    for (size_t i = 0; i < faults_.size() && i < kMaxReported; ++i) std::printf("FAULT: %s\n", faults_[i].c_str());
    if (faults_.size() > kMaxReported) std::printf("... and %zu more\n", faults_.size() - kMaxReported);
    std::printf("%s\n", faults_.empty() ? "soak passed" : "soak FAILED");
    return faults_.empty() ? 0 : 1;
  }

 private:
  const std::string& fileFor(int index) const {
    return options_.files[static_cast<size_t>(index) % options_.files.size()];
  }
  int filesPerView() const {
    return std::min(options_.filesPerView, static_cast<int>(options_.files.size()));
  }

  void runCycle() {
    std::string error;
    if (!ide_.openSolution(options_.solution, error)) return fault("open: " + error);
    // Each cycle saves in another view, and pauses in another.
    const int savingType = (cycle_ - 1) % kTypeCount == 5 ? 0 : (cycle_ - 1) % kTypeCount;
    const int pausingType = (cycle_ + 2) % kTypeCount;
    const int firstFile = (cycle_ - 1) * filesPerView();
    for (int type = 0; type < kTypeCount; ++type) {
      for (int n = 0; n < filesPerView(); ++n) {
        const std::string& file = fileFor(firstFile + n);
        if (!show(type, file)) continue;
        check("running", type, file);
        if (n == 0) click(type, file);
        if (n == 0 && type == savingType) save(type, file);
      }
    }
    // Back to a view, then paused and started there.
    const std::string& file = fileFor(firstFile);
    if (show(pausingType, file)) {
      check("running", pausingType, file);
      ide_.pause();
      if (!ide_.waitUntilQuiet(error)) fault("pause: " + error);
      check("paused", pausingType, file);
      ide_.start();
      if (show(pausingType, file)) check("running", pausingType, file);
    }
    if (!ide_.closeSolution(error)) fault("close: " + error);
    check("closed", pausingType, "");
  }

  bool show(int type, const std::string& file) {
    std::string error;
    const int line = type == FUNCTION_FLOW || type == FUNCTION_NSD ? caretLines_[file] : 0;
    if (ide_.showView(type, file, line, error)) return true;
    fault(std::string(kTypeNames[type]) + " of " + file + ": " + error);
    return false;
  }

  // A click at one point of the view, the same in every view. What lies
  // there depends on the file: on a member the tool window asks the IDE to
  // open its line (the host only records it), on empty space nothing
  // happens, but on a box's roll marker or a class's section row outside its
  // members the box or section rolls up or opens, and the view keeps that
  // through a save and a pause, as it should. The click is then made once
  // more, which must roll it back, so that every later picture of the view
  // is still compared with its first one. The pointer comes to the point
  // first: what the function views show of the block under it belongs to
  // the pointer, not to the click.
  void click(int type, const std::string& file) {
    RECT client{};
    GetClientRect(ide_.window(), &client);
    const int x = client.right / 3;
    const int y = client.bottom / 2;
    std::string error;
    platform::postMouseMessage(ide_.window(), WM_MOUSEMOVE, x, y, 0);
    platform::pumpMessages();
    if (!ide_.waitUntilQuiet(error)) return fault("click: " + error);
    const std::uint64_t before = pictureHash(ide_.window());
    ide_.click(x, y);
    if (!ide_.waitUntilQuiet(error)) return fault("click: " + error);
    if (pictureHash(ide_.window()) == before) return;
    ide_.click(x, y);
    if (!ide_.waitUntilQuiet(error)) return fault("click: " + error);
    if (comesTo(before) >= 0) return;
    keepPicture(std::string("clicked/") + kTypeNames[type] + "/" + platform::fileNamePart(file),
                "-cycle" + std::to_string(cycle_));
    fault(describe("running", type, file) + ": the click at " + std::to_string(x) + "," + std::to_string(y) +
          " changed the view, and a second click there does not put it back");
  }

  // The source changed as a user's edit would change it, saved, and the view
  // shown again after the pass: the change is a comment at the end, so the
  // view must look as it did.
  void save(int type, const std::string& file) {
    std::string text = readAll(file);
    const std::string touch = kTouchLine;
    if (text.size() >= touch.size() && text.compare(text.size() - touch.size(), touch.size(), touch) == 0)
      text.resize(text.size() - touch.size());
    else
      text += touch;
    writeAll(file, text);
    std::string error;
    if (!ide_.saveFile(file, error)) return fault("save of " + file + ": " + error);
    check("running", type, file);
  }

  // The view shown is the one of the active type, of the file, as it was
  // the first time it was shown; a view of one file differs from the same
  // view of any other file.
  void check(const std::string& state, int type, const std::string& file) {
    const std::string where = describe(state, type, file);
    if (getActiveType() != type)
      fault(where + ": the active type is " + std::to_string(getActiveType()));
    const bool showsFile = type == ACTIVE_FILE || type == MACRO_FILE || type == FUNCTION_FLOW || type == FUNCTION_NSD;
    const std::string key = state + "/" + kTypeNames[type] + "/" + (showsFile ? file : "");
    const std::uint64_t hash = pictureHash(ide_.window());
    ++comparisons_;
    auto found = references_.find(key);
    if (found == references_.end()) {
      references_[key] = hash;
      if (showsFile && state == "running")
        for (const auto& [other, otherHash] : references_)
          if (other != key && otherHash == hash && other.rfind(state + "/" + kTypeNames[type] + "/", 0) == 0)
            fault(where + ": shows the same picture as " + other);
      keepPicture(key, "");
      return;
    }
    if (found->second == hash) return;
    keepPicture(key, "-cycle" + std::to_string(cycle_));
    // A view that comes right at a later tick of the window was only late:
    // the wait ended before the window's own follow-up (the caret handed to
    // the function views again). One that does not is left stale.
    if (const int tick = comesTo(found->second); tick >= 0) {
      late_.push_back(where + ": right after " + std::to_string(tick) + " more tick(s) of the window");
      std::fprintf(stderr, "plotra-soak: late: %s\n", late_.back().c_str());
      return;
    }
    fault(where + ": the picture differs from the first one of " + key + ", and stays so for " +
          std::to_string(kLateTicks) + " ticks");
  }

  std::string describe(const std::string& state, int type, const std::string& file) const {
    return "cycle " + std::to_string(cycle_) + ", " + state + " " + kTypeNames[type] +
           (file.empty() ? "" : " of " + platform::fileNamePart(file));
  }

  // The number of the window's ticks after which its picture is the one
  // given: 0 when it is already, -1 when it is not within kLateTicks.
  int comesTo(std::uint64_t hash) {
    for (int tick = 0; tick <= kLateTicks; ++tick) {
      if (tick > 0) {
        platform::pumpMessagesFor(kTickMs);
        SendMessage(ide_.window(), WM_TIMER, ide_.toolWindow().timerId(), 0);
        platform::pumpMessages();
      }
      if (pictureHash(ide_.window()) == hash) return tick;
    }
    return -1;
  }

  void keepPicture(const std::string& key, const std::string& suffix) {
    if (options_.pictures.empty()) return;
    std::string name = key;
    for (char& c : name)
      if (c == '/' || c == '\\' || c == ':' || c == ' ') c = '_';
    std::string error;
    ide_.savePicture(options_.pictures + "/" + name + suffix + ".png", error);
  }

  void fault(const std::string& text) {
    faults_.push_back(text);
    if (faults_.size() <= kMaxReported) std::fprintf(stderr, "plotra-soak: %s\n", text.c_str());
  }

  const SSoakOptions& options_;
  headless::CHeadlessIde& ide_;
  std::map<std::string, int> caretLines_;
  std::map<std::string, std::string> originals_;
  std::map<std::string, std::uint64_t> references_;
  std::vector<std::string> faults_;
  std::vector<std::string> late_;
  long comparisons_ = 0;
  int cycle_ = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int plotraSoakRun(const SSoakOptions* given) {
  const SSoakOptions& options = *given;
  // Standard output carries the soak's figures alone; the engine's console
  // diagnostics go to standard error.
  std::fflush(stdout);
  std::streambuf* results = std::cout.rdbuf(std::cerr.rdbuf());
  int result = 1;
  {
    headless::CHeadlessIde::SSettings settings;
    settings.timeoutMs = options.timeoutSeconds * 1000;
    headless::CHeadlessIde ide(settings);
    setOpenDelay(options.openDelay);
    {
      CSoak soak(options, ide);
      result = soak.run();
    }
    // The engine goes first: it keeps the address of the window's handle.
    unloadEngineLibrary();
  }
  std::cout.rdbuf(results);
  return result;
}
