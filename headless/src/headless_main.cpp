// plotra-headless: the headless IDE host. It reads its command line, gives
// the engine a registry of the run's own and a folder for its setting files
// beside it (the engine library reads its settings as it loads), then loads its host part, which links the engine
// library, and renders the views. See --help.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/wait.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "headless/headless_options.h"
#include "headless/run_settings.h"
#include "platform/program_options.h"
#include "platform/registry.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = "plotra-headless";
// How long past the timeout a run that has not come back is given.
constexpr std::chrono::seconds kWatchdogGrace{5};

std::string programFolder() {
  std::error_code failure;
  const fs::path self = fs::read_symlink("/proc/self/exe", failure);
  return failure ? std::string(".") : self.parent_path().string();
}

// The signals that end a run from outside (Ctrl+C, kill, a closed
// terminal), but for those the run was started to ignore (as nohup and a
// shell's background jobs do).
sigset_t stopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) sigaddset(&signals, signal);
  }
  return signals;
}

// The run goes on in a child process while this one waits for it, so that
// the run's temporary folder is removed only once nothing can write into it
// any more: after the run ended, or after a stop signal made this process
// kill it and wait for its end. A run whose supervisor dies ends too and
// removes the folder itself (endWithTheSupervisor). Returns the run's exit
// code.
int superviseRun(pid_t run, const sigset_t& stops, const std::string& scratch) {
  sigset_t awaited = stops;
  sigaddset(&awaited, SIGCHLD);
  int status = 0;
  int stoppedBy = 0;
  for (;;) {
    int signal = 0;
    if (sigwait(&awaited, &signal) != 0) continue;
    if (signal == SIGCHLD) {
      const pid_t ended = ::waitpid(run, &status, WNOHANG);
      if (ended == run || (ended < 0 && errno != EINTR)) break;
      continue;
    }
    stoppedBy = signal;
    ::kill(run, SIGKILL);
    while (::waitpid(run, &status, 0) < 0 && errno == EINTR) {
    }
    break;
  }
  if (!scratch.empty()) {
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
  }
  // A stop signal sent to the run itself (a terminal's Ctrl+C reaches the
  // whole process group) ends it as one sent here does.
  if (stoppedBy == 0 && WIFSIGNALED(status) && sigismember(&stops, WTERMSIG(status)) == 1) stoppedBy = WTERMSIG(status);
  if (stoppedBy != 0) {
    std::cerr << kProgram << ": stopped by signal " << stoppedBy << "\n" << std::flush;
    return 128 + stoppedBy;
  }
  if (WIFSIGNALED(status)) {
    std::cerr << kProgram << ": the run was killed by signal " << WTERMSIG(status) << "\n" << std::flush;
    return 128 + WTERMSIG(status);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

constexpr char kScratchPrefix[] = "plotra-headless-";
constexpr char kScratchLock[] = ".lock";

// Removes the temporary folders that runs ended all at once left behind (the
// run and its supervisor killed together): each run's folder holds a lock
// that its two processes keep while either lives.
void removeAbandonedFolders(const fs::path& temporary) {
  std::error_code failure;
  for (const fs::directory_entry& entry : fs::directory_iterator(temporary, failure)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kScratchPrefix, 0) != 0 || !entry.is_directory(failure) || entry.is_symlink(failure)) continue;
    const int lock = ::open((entry.path() / kScratchLock).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (lock < 0) continue;  // not made by a run, or a run that is just starting
    if (::flock(lock, LOCK_EX | LOCK_NB) == 0) fs::remove_all(entry.path(), failure);
    ::close(lock);
  }
}

// The files a run makes in its temporary folder, and the folder, for a
// signal handler to remove: unlink and rmdir alone are safe there.
std::vector<std::string> scratchEntries;

// A run whose output's reader has gone (its supervisor killed, and the
// pipes it wrote into closed with it) is ended by SIGPIPE, possibly before it
// could remove its folder: the handler removes it, and the signal then ends
// the run as it would have.
extern "C" void removeScratchAndEnd(int signal) {
  for (const std::string& entry : scratchEntries)
    if (::unlink(entry.c_str()) != 0) ::rmdir(entry.c_str());
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// In the run: ends it, and removes its temporary folder, when its supervisor
// has died (the pipe's other end, which only the supervisor holds, closed),
// so that a killed supervisor leaves neither a run going on nor its folder.
void endWithTheSupervisor(int supervisorPipe, const std::string& scratch) {
  if (!scratch.empty()) {
    for (const char* name : {"registry.db", "registry.db-wal", "registry.db-shm", "registry.db-journal",
                             "predefined.ini", "Include.ini", kScratchLock})
      scratchEntries.push_back(scratch + "/" + name);
    scratchEntries.push_back(scratch);
    struct sigaction pipe {};
    if (sigaction(SIGPIPE, nullptr, &pipe) == 0 && pipe.sa_handler == SIG_DFL) ::signal(SIGPIPE, removeScratchAndEnd);
  }
  std::thread([supervisorPipe, scratch] {
    char byte = 0;
    while (::read(supervisorPipe, &byte, 1) < 0 && errno == EINTR) {
    }
    // The run's other threads go on meanwhile and may make a file there
    // (the store's log) while it is being emptied: once the folder itself is
    // gone, nothing can be made in it.
    std::error_code ignored;
    for (int tries = 0; !scratch.empty() && tries < 50 && fs::exists(scratch, ignored); ++tries) {
      fs::remove_all(scratch, ignored);
      std::this_thread::sleep_for(std::chrono::milliseconds(tries == 0 ? 0 : 5));
    }
    static const char said[] = "plotra-headless: the supervising process ended; the run ends with it\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, said, sizeof said - 1);
    ::_exit(1);
  }).detach();
}

// The run's timeout while the host's thread cannot look at the clock (a
// paint that takes long): the host's waits report a timeout themselves and
// end the run, which may take a few seconds more while the engine stops; a
// run that has not come back by then ends here.
class CWatchdog {
 public:
  // Counts from the program's start, as the run's own limit does.
  CWatchdog(std::chrono::steady_clock::time_point started, int seconds)
      : thread_([this, started, seconds] {
          std::unique_lock<std::mutex> lock(mutex_);
          const auto limit = started + std::chrono::seconds(seconds) + kWatchdogGrace;
          if (finishedChanged_.wait_until(lock, limit, [this] { return finished_; })) return;
          std::cerr << kProgram << ": timed out after " << seconds << " s, the window still busy" << std::endl;
          std::_Exit(1);
        }) {}
  ~CWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    finishedChanged_.notify_all();
    thread_.join();
  }
  CWatchdog(const CWatchdog&) = delete;
  CWatchdog& operator=(const CWatchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable finishedChanged_;
  bool finished_ = false;
  std::thread thread_;
};

// The run's plan from the command line; the exit code when the program ends
// here (a wrong command line, --help, --version, a file or registry it
// cannot use).
std::optional<int> readPlan(int argc, char** argv, headless::SHeadlessPlan& plan) {
  const auto started = std::chrono::steady_clock::now();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  headless::SHeadlessOptions options;
  std::string error;
  if (!headless::parseArguments(arguments, options, error)) {
    std::cerr << kProgram << ": " << error << "\n";
    return 2;
  }
  if (options.help || options.version) {
    std::cout << (options.help ? headless::usageText(kProgram) : platform::versionLine(kProgram) + "\n");
    return platform::finishOutput(kProgram, 0);
  }
  if (!headless::makePlan(options, PLOTRA_SAMPLE_SOLUTION, fs::current_path().string(), plan, error)) {
    std::cerr << kProgram << ": " << error << "\n";
    return 2;
  }
  plan.started = started;
  if (!headless::checkReadable(plan, error)) {
    std::cerr << kProgram << ": " << error << "\n";
    return 1;
  }
  // A registry named for the run must be one before anything is written
  // beside it.
  if (!plan.registry.empty() && !plan.ownSettings() && !headless::usableRegistry(plan.registry, error)) {
    std::cerr << kProgram << ": " << plan.registry << " is not a settings store the engine can use (" << error << ")\n";
    return 1;
  }
  return std::nullopt;
}

// A registry of the run's own unless one is named, so that the run neither
// reads nor changes the user's settings; a ratio, words and folders are the
// run's alone and go into a copy of the named registry. The registry then
// lies in a temporary folder, scratch, locked for as long as the run or its
// supervisor lives. False when the folder cannot be made or locked.
bool makeScratchFolder(headless::SHeadlessPlan& plan, std::string& scratch) {
  if (!plan.registry.empty() && !plan.ownSettings()) return true;
  std::error_code ignored;
  const fs::path temporary = fs::temp_directory_path(ignored);
  removeAbandonedFolders(temporary);
  std::string pattern = (temporary / (std::string(kScratchPrefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::cerr << kProgram << ": cannot make a temporary folder in " << temporary.string() << "\n";
    return false;
  }
  scratch = pattern;
  plan.registry = scratch + "/registry.db";
  // Held by the supervisor and the run alike (one open file, shared by the
  // fork), and so free once both have ended, however they ended.
  const int lock = ::open((scratch + "/" + kScratchLock).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
    std::cerr << kProgram << ": cannot lock the temporary folder " << scratch << "\n";
    fs::remove_all(scratch, ignored);
    return false;
  }
  return true;
}

// In the run: the engine's registry and setting files, and what the run
// sets for itself (ratio, words, folders). named is the registry the run
// copies, scratch its temporary folder ("" for none). False when the
// settings cannot be read or written.
bool prepareRunSettings(const headless::SHeadlessPlan& plan, const std::string& named, const std::string& scratch) {
  std::string error;
  std::error_code ignored;
  if (!named.empty() && fs::exists(named, ignored) && !platform::copyRegistryFile(named, plan.registry, error)) {
    std::cerr << kProgram << ": cannot read the settings in " << named << " (" << error << ")\n";
    return false;
  }
  ::setenv("PLOTRA_REGISTRY", plan.registry.c_str(), 1);
  // The engine's setting files go with its registry, never into the install
  // folder: into the temporary folder, or the folder beside the named
  // registry. A run on a copy of the named registry starts from copies of
  // its files.
  const std::string settings = scratch.empty() ? headless::settingFilesFolderOf(plan.registry) : scratch;
  if (!fs::is_directory(settings, ignored) && !fs::create_directories(settings, ignored))
    std::cerr << kProgram << ": warning: cannot make " << settings << "; the run keeps no predefined words\n";
  if (!named.empty()) headless::copySettingFiles(headless::settingFilesFolderOf(named), settings);
  ::setenv("PLOTRA_SETTINGS_DIR", settings.c_str(), 1);
  if (plan.ratio != 0 && !headless::writeFunctionViewRatio(plan.ratio, error)) {
    std::cerr << kProgram << ": " << error << "\n";
    return false;
  }
  if ((!plan.defines.empty() || !plan.includes.empty()) &&
      !headless::writeRunWordsAndFolders(settings, plan.defines, plan.includes, error)) {
    std::cerr << kProgram << ": " << error << "\n";
    return false;
  }
  return true;
}

// Loads the host part, which links the engine library, renders the views
// and sees its output out, under the watchdog; the run's exit code.
int runEngine(const headless::SHeadlessPlan& plan) {
  int result = 1;
  CWatchdog watchdog(plan.started, plan.timeoutSeconds);
  const std::string module = programFolder() + "/" + PLOTRA_HEADLESS_MODULE;
  if (void* library = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL); library == nullptr) {
    std::cerr << kProgram << ": cannot load the engine: " << ::dlerror() << "\n";
  } else if (auto run = reinterpret_cast<int (*)(const headless::SHeadlessPlan*)>(::dlsym(library, "plotraHeadlessRun"));
             run == nullptr) {
    std::cerr << kProgram << ": " << module << " has no entry point\n";
  } else {
    result = run(&plan);
  }
  // What the run printed (the pictures written) must have reached its
  // reader.
  return platform::finishOutput(kProgram, result);
}

}  // namespace

int main(int argc, char** argv) {
  headless::SHeadlessPlan plan;
  if (const std::optional<int> end = readPlan(argc, argv, plan)) return *end;
  // The stop signals and the run's end are taken by the supervisor alone;
  // the run itself takes them as it was started to.
  const sigset_t stops = stopSignals();
  sigset_t held = stops;
  sigaddset(&held, SIGCHLD);
  ::signal(SIGCHLD, SIG_DFL);
  sigset_t original;
  pthread_sigmask(SIG_BLOCK, &held, &original);

  const std::string named = plan.ownSettings() ? plan.registry : "";
  std::string scratch;
  if (!makeScratchFolder(plan, scratch)) return 1;
  int supervisorPipe[2];
  if (::pipe2(supervisorPipe, O_CLOEXEC) != 0) {
    std::cerr << kProgram << ": cannot start the run (" << std::strerror(errno) << ")\n";
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return 1;
  }
  std::cout << std::flush;
  std::cerr << std::flush;
  const pid_t child = ::fork();
  if (child < 0) {
    std::cerr << kProgram << ": cannot start the run (" << std::strerror(errno) << ")\n";
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return 1;
  }
  if (child > 0) {
    ::close(supervisorPipe[0]);
    return superviseRun(child, stops, scratch);
  }
  ::close(supervisorPipe[1]);
  pthread_sigmask(SIG_SETMASK, &original, nullptr);
  endWithTheSupervisor(supervisorPipe[0], scratch);

  // The run. Its supervisor removes the temporary folder once it has ended.
  if (!prepareRunSettings(plan, named, scratch)) return 1;
  return runEngine(plan);
}
