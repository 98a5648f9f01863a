#include "host/view_engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <list>
#include <vector>

#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "analysis/model_dump.h"
#include "frontend/log_prefix.h"
#include "frontend/source_unit.h"
#include "frontend/unit_memory.h"
#include "host/cpp_source_file.h"
#include "host/engine_options.h"
#include "platform/engine_error.h"
#include "platform/paths.h"
#include "platform/window.h"

namespace {

constexpr int kPollMs = 50;
constexpr DWORD kAnalysisLockRetryMs = 30;
constexpr int kShutdownLockTries = 50;
constexpr DWORD kShutdownLockRetryMs = 20;
constexpr DWORD kWorkerWaitAfterPassMs = 5000;
constexpr DWORD kWorkerWaitIdleMs = 1000;

}  // namespace

CViewEngine::CViewEngine(EngineHostLinkPtr link, CEngineOptions& options)
    : link_(std::move(link)), options_(options), context_(false) {
  newAnalyser();
  context_.attachStatusBuffer(status_);
  progressPanel_.init();
}

CViewEngine::~CViewEngine() {
  // A derived engine shuts down first; this only covers one that never
  // started its worker.
  shutdown();
}

void CViewEngine::newAnalyser() {
  analyser_ = std::make_unique<CAnalyser>(&context_);
  analyser_->manager()->beforeModelReplaced = [this] { beforeModelReplaced(); };
}

void CViewEngine::keepStageTextsOut() {
  stageTexts_ = false;
  context_.attachStatusBuffer(nullptr);
}

void CViewEngine::setStatus(const std::string& text) {
  if (stageTexts_) {
    context_.setStatus(text);
    return;
  }
  std::lock_guard<std::mutex> lock(statusMutex_);
  std::memset(status_, 0, sizeof status_);
  std::memcpy(status_, text.data(), std::min(text.size(), sizeof status_ - 1));
}

std::string CViewEngine::statusText() const {
  if (stageTexts_) return context_.statusSnapshot();
  std::lock_guard<std::mutex> lock(statusMutex_);
  return std::string(status_, strnlen(status_, sizeof status_));
}

void CViewEngine::startWorker() {
  DWORD id = 0;
  worker_ = CreateThread(nullptr, 0, &CViewEngine::workerEntry, this, 0, &id);
  if (worker_ != nullptr) {
    SetThreadPriority(worker_, THREAD_PRIORITY_BELOW_NORMAL);
  }
}

DWORD CViewEngine::workerEntry(LPVOID engine) {
  static_cast<CViewEngine*>(engine)->workerLoop();
  return 0;
}

void CViewEngine::sleepUnlessStopped(int milliseconds) {
  // Woken by the stop, so that an engine being destroyed is not kept waiting.
  std::unique_lock<std::mutex> lock(queueMutex_);
  workerWake_.wait_for(lock, std::chrono::milliseconds(std::max(milliseconds, 0)), [this] { return stop_.load(); });
}

void CViewEngine::wakeWorker() {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    wakeRequested_ = true;
  }
  workerWake_.notify_all();
}

void CViewEngine::waitForWork(bool poll) {
  std::unique_lock<std::mutex> lock(queueMutex_);
  auto woken = [this] { return stop_.load() || wakeRequested_; };
  if (poll)
    workerWake_.wait_for(lock, std::chrono::milliseconds(kPollMs), woken);
  else
    workerWake_.wait(lock, woken);
  wakeRequested_ = false;
}

void CViewEngine::stopWorker() {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    stop_ = true;
  }
  workerWake_.notify_all();
}

void CViewEngine::workerLoop() {
  while (!stop_) {
    if (openDelay_) {
      sleepUnlessStopped(link_->openDelay());
      openDelay_ = false;
    }
    bool poll = false;
    if (!stop_ && link_->isRunning() && active_) {
      progressFirstPaint_ = true;
      try {
        poll = runPass();
      } catch (...) {
        // A hook that threw left the pass half done; the guard gave the
        // analysis lock back, and the model is not shown as ready.
        logCaught("analysis pass");
        analysing_ = false;
        fullPass_ = false;
        phaseProgress_ = 0;
        link_->setRefresh(true);
      }
      // The blocks the pass freed (temporaries, a saved file's old
      // analysis) wait for any thread in the shared store: kept in this
      // thread's lists they serve only this worker, while the other
      // engines' workers and the user-interface thread map fresh memory
      // for the same sizes, cycle after cycle.
      handUnitBlocksBack();
    }
    waitForWork(poll);
  }
}

bool CViewEngine::isPassDue() const {
  return active_ && !openDelay_ && !stop_ && settingsChanged_ && knownFiles_ > 0;
}

bool CViewEngine::passNeeded() { return queuedCount_ > 0 || fullPass_ || (settingsChanged_ && knownFiles_ > 0); }

void CViewEngine::setAnalysisSettings(std::shared_ptr<const CBuildSettings> settings) {
  {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    settings_ = std::move(settings);
  }
  settingsChanged_ = true;
  wakeWorker();
}

bool CViewEngine::writeModelText(const std::string& path) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  platform::CTryLock lock(analysisLock_, [&] { return std::chrono::steady_clock::now() >= until; }, kPollMs);
  if (!lock.held()) return false;
  finishClose();
  const std::optional<std::string> host = platform::toHostPath(path);
  std::ofstream out(host.value_or(path), std::ios::binary);
  CAnalysisManager* manager = analyser_ ? analyser_->manager() : nullptr;
  if (manager != nullptr && manager->root) ::writeModelText(*manager->root, out);
  out.close();
  return static_cast<bool>(out);
}

void CViewEngine::takeSettings() {
  std::shared_ptr<const CBuildSettings> given;
  {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    given = settings_;
    settingsChanged_ = false;
  }
  if (given == nullptr || given == taken_) return;
  // The application makes new settings only when the options changed; the
  // first ones, when they hold nothing, change nothing either.
  const bool changed = taken_ != nullptr || !(given->words().empty() && given->quotedFolders().empty() &&
                                              given->angleFolders().empty());
  taken_ = given;
  if (!changed) return;
  context_.applySettings(given);
  if (context_.files.empty()) return;
  // Every analysis was made with the old words and folders: the headers
  // too, which the include registry would take over as they stand.
  clearModelState();
  newAnalyser();
  handUnitBlocksBack();
  // The file shown is shown again from the new model.
  const std::string shown = shownFile();
  if (!shown.empty() && pendingFile().empty()) setPendingFile(shown);
  setShownFile("");
}

int CViewEngine::preparePass() {
  // The queue is taken whole under the lock and copied after it, so that a
  // file opened meanwhile waits for no copy.
  std::list<std::string> taken;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    taken.swap(queue_);
    queuedCount_ = 0;
  }
  std::vector<std::string> paths(std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
  context_.addFiles(paths);
  return static_cast<int>(paths.size());
}

std::string CViewEngine::analyzingStatus(int fileCount) const {
  char text[CAnalysisContext::kStatusSize];
  std::snprintf(text, sizeof text, "Core engine analyzing %d file(s)", fileCount);
  return text;
}

void CViewEngine::requestStop() {
  ++stopRequests_;
  context_.stop = true;
}

void CViewEngine::resetStopSwitch(unsigned firstRequest) {
  // The request counter moves before the switch is set, so a request made
  // while the switch is being cleared is seen here and not lost.
  context_.stop = false;
  if (stopRequests_.load() != firstRequest || stop_) context_.stop = true;
}

bool CViewEngine::runPass() {
  const unsigned firstRequest = stopRequests_.load();
  bool lockBusy = false;
  if (!passNeeded()) {
    // Only a pending file is worth the analysis lock: an idle worker that
    // took it whenever it woke would now and then make a click or a paint,
    // which try the lock once, find it busy.
    if (pendingSet_ || closeRequest_.load() != 0) {
      std::string pending;
      {
        platform::CTryLock lock(analysisLock_);
        lockBusy = !lock.held();
        if (lock.held()) {
          finishClose();
          pending = takePendingFile();
        }
      }
      if (!pending.empty() && !stop_) fileActive(pending);
    }
  } else if (openDelay_) {
    // A file opened after the loop looked for a delay: the delay is raised
    // before the file is queued, so it is seen here, and the loop sleeps it
    // before the pass.
    return true;
  } else {
    setStatus("Analysis started.");
    // An engine being destroyed holds the lock while it waits for this
    // thread, so the wait gives way to the stop flag.
    std::string pending;
    {
      platform::CTryLock lock(analysisLock_, [this] { return stop_.load(); }, kAnalysisLockRetryMs);
      if (!lock.held()) return false;
      pending = analysePass(firstRequest);
    }
    if (!pending.empty() && !stop_) fileActive(pending);
    phaseProgress_ = 0;
  }
  // A repaint asked while someone held the analysis lock is given once the
  // lock is free, so that the paint it brings can hold it.
  if (refreshRequest_) {
    if (analysisLock_.isHeld())
      lockBusy = true;
    else if (refreshRequest_.exchange(false))
      link_->setRefresh(true);
  }
  return lockBusy;
}

std::string CViewEngine::analysePass(unsigned firstRequest) {
  // A solution closed before this pass took the lock: its model goes
  // first, and the pass analyses what was queued since.
  finishClose();
  analysing_ = true;
  modelReady_ = false;
  link_->setRefresh(false);
  // The next paint shows the progress panel.
  if (HWND window = window_.load(); window != nullptr) InvalidateRect(window, nullptr, FALSE);
  lastReportedProgress_ = -1;
  phaseProgress_ = 40;
  takeSettings();
  int fileCount = preparePass();
  knownFiles_ = context_.files.size();
  setStatus("Push files to queue.");
  resetStopSwitch(firstRequest);
  context_.reanalyseIncludes = link_->preprocessingSameNameFile();
  context_.progress = 0;
  phaseProgress_ = 80;
  setStatus(analyzingStatus(fileCount));
  analyser_->run(modelFilter(), [this] { showPendingFileInModel(); });
  setStatus(finishedStatus());
  // What the pass looked up on the disk is of no use to the next, which
  // looks afresh: it goes while this pass's time runs, so that a save after
  // the opening of a large project does not wait for the opening's lookups
  // to go.
  context_.forgetIncludeLookups();
  passFinished();
  phaseProgress_ = 100;
  fullPass_ = false;
  modelReady_ = true;
  link_->setRefresh(true);
  analysing_ = false;
  // A solution closed during the pass: the stopped pass's model goes.
  finishClose();
  return takePendingFile();
}

std::string CViewEngine::finishedStatus() const {
  // What the pass says besides: the files skipped (each named on the
  // console as it failed), the user's words that replace the project's.
  std::string notes;
  if (const auto& files = context_.skippedFiles(); !files.empty()) {
    const std::string& path = files.front().first;
    notes = "skipped " + path.substr(path.find_last_of("\\/") + 1) + " (" + files.front().second + ")";
    if (files.size() > 1) notes += " and " + std::to_string(files.size() - 1) + " more";
  }
  std::string overridden;
  if (const auto& overrides = context_.settings().overrides(); overrides.size() == 1) {
    const CBuildSettings::SOverride& word = overrides.front();
    overridden = "your word " + word.name + "=" + word.userValue + " stands above the project's " +
                 (word.projectValue.empty() ? "empty one" : word.projectValue);
  } else if (!overrides.empty()) {
    constexpr size_t kNamed = 3;
    for (size_t i = 0; i < overrides.size() && i < kNamed; ++i) {
      const CBuildSettings::SOverride& word = overrides[i];
      overridden += (i == 0 ? "" : ", ") + word.name + "=" + word.userValue + " (its " +
                    (word.projectValue.empty() ? "empty" : word.projectValue) + ")";
    }
    if (overrides.size() > kNamed) overridden += ", ...";
    overridden = "your words stand above the project's: " + overridden;
  }
  if (!overridden.empty()) {
    std::cout << ("Analysis: " + overridden + "\n") << std::flush;
    notes += (notes.empty() ? "" : "; ") + overridden;
  }
  const size_t missing = context_.missingIncludeCount();
  if (missing == 0) return notes.empty() ? "Finished the analysis." : "Finished the analysis; " + notes;
  // Said once a pass, in place of a line for each include of each file.
  std::string names;
  for (const std::string& name : context_.firstMissingIncludes()) names += (names.empty() ? "" : ", ") + name;
  if (missing > context_.firstMissingIncludes().size()) names += ", ...";
  const std::string found = std::to_string(missing) + (missing == 1 ? " include" : " includes") + " not found: " + names;
  std::cout << ("Analysis: " + found + "\n") << std::flush;
  return "Finished the analysis; " + (notes.empty() ? "" : notes + "; ") + found;
}

void CViewEngine::showPendingFileInModel() {
  if (!showsActivatedFileAlone()) return;
  // As activateFile will find it when the pass gives it the file.
  const std::string pending = pendingFile();
  if (!isCppSourceFile(pending) || pending == shownFile()) return;
  if (analyser_->projectFileState(pending) != CAnalyser::FileState::Analysed) return;
  context_.setAllShown(false);
  context_.setShown(pending);
}

void CViewEngine::paintBusy(HDC dc, int width) {
  if (progressFirstPaint_.exchange(false)) progressPanel_.markFirstPaint();
  // The panel draws at fixed points of the DC; with the window origin at
  // the scroll position it would land outside a scrolled window, so it is
  // drawn with the origin at the window's visible corner.
  POINT origin{0, 0};
  SetWindowOrgEx(dc, 0, 0, &origin);
  progressPanel_.paint(dc, width, getPercent(), statusText());
  SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
  refreshRequest_ = true;
  wakeWorker();
}

int CViewEngine::getPercent() const { return (context_.progress.load() + phaseProgress_.load()) / 2; }

bool CViewEngine::checkAnalysisRefresh() {
  int percent = getPercent();
  if (percent == lastReportedProgress_.load()) return false;
  lastReportedProgress_ = percent;
  return true;
}

void CViewEngine::setPendingFile(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    pendingFile_ = path;
    pendingSet_ = !path.empty();
  }
  wakeWorker();
}

std::string CViewEngine::takePendingFile() {
  std::lock_guard<std::mutex> lock(pendingMutex_);
  std::string path;
  path.swap(pendingFile_);
  pendingSet_ = false;
  return path;
}

std::string CViewEngine::pendingFile() const {
  std::lock_guard<std::mutex> lock(pendingMutex_);
  return pendingFile_;
}

std::string CViewEngine::shownFile() const {
  std::lock_guard<std::mutex> lock(shownMutex_);
  return shownFile_;
}

std::string CViewEngine::skippedNote() const {
  const std::string shown = shownFile();
  if (shown.empty() || analyser_ == nullptr) return {};
  const std::string reason = analyser_->skippedReason(shown);
  if (reason.empty()) return {};
  return shown.substr(shown.find_last_of("\\/") + 1) + " was not analysed: " + reason;
}

void CViewEngine::setShownFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(shownMutex_);
  shownFile_ = path;
}

std::string CViewEngine::getContentPathName() const {
  std::lock_guard<std::mutex> lock(shownMutex_);
  return contentPath_;
}

int CViewEngine::getContentLine() const {
  std::lock_guard<std::mutex> lock(shownMutex_);
  return contentLine_;
}

void CViewEngine::setContent(const std::string& path, int line) {
  std::lock_guard<std::mutex> lock(shownMutex_);
  contentPath_ = path;
  contentLine_ = line;
}

bool CViewEngine::showElementSource(const CClassRecord& element, bool doubleClick) {
  const bool useDefinition = doubleClick ? element.declarations.empty() : !element.definitions.empty();
  const auto& units = useDefinition ? element.definitions : element.declarations;
  if (units.empty()) return false;
  setContent(units.front()->filePath(), unitLine(*units.front()));
  return true;
}

void CViewEngine::queueSourceFile(const std::string& path) {
  if (!isCppSourceFile(path)) return;
  queuePaths({path});
}

void CViewEngine::queuePaths(const std::vector<std::string>& paths) {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.insert(queue_.end(), paths.begin(), paths.end());
    queuedCount_ = static_cast<int>(queue_.size());
  }
  wakeWorker();
}

void CViewEngine::requestFullPass() {
  fullPass_ = true;
  wakeWorker();
}

void CViewEngine::saveFile(const std::string& path) {
  if (!isCppSourceFile(path)) {
    requestFullPass();
    return;
  }
  bool known = false;
  {
    platform::CTryLock lock(analysisLock_);
    if (!lock.held()) {
      queueSourceFile(path);
      return;
    }
    finishClose();
    known = context_.knowsFile(path);
  }
  if (known)
    requestFullPass();
  else
    queueSourceFile(path);
}

void CViewEngine::activateFile(const std::string& path) {
  if (!isCppSourceFile(path) || path == shownFile()) return;
  platform::CTryLock lock(analysisLock_);
  if (!lock.held()) {
    setPendingFile(path);
    return;
  }
  finishClose();
  if (!context_.knowsFile(path)) {
    queueSourceFile(path);
    setPendingFile(path);
  } else {
    CAnalyser::FileState state = analyser_->projectFileState(path);
    if (state == CAnalyser::FileState::Analysed && !modelShows(path)) {
      // The model of another file stands: the worker builds this one's (a
      // large one takes long) and shows it when its pass ends; the view
      // keeps what it shows until then.
      setPendingFile(path);
      requestFullPass();
      return;
    }
    setShownFile(path);
    if (state != CAnalyser::FileState::None) {
      context_.setAllShown(false);
      context_.setShown(path);
      if (state == CAnalyser::FileState::Analysed) {
        onFileShown();
        modelReady_ = true;
        link_->setRefresh(true);
        link_->setResetScrollbar(true);
      } else {
        setPendingFile(path);
        requestFullPass();
      }
    }
  }
}

bool CViewEngine::modelShows(const std::string& path) {
  // Shown alone, as activateFile shows it: the flags are put back when the
  // model was built for others.
  std::vector<std::pair<std::string, bool>> before;
  for (const auto& [known, flags] : context_.fileFlags) before.emplace_back(known, flags.show);
  context_.setAllShown(false);
  context_.setShown(path);
  const bool stands = analyser_->modelStands(UNIT_ALL);
  if (!stands)
    for (const auto& [known, shown] : before) context_.setShown(known, shown);
  return stands;
}

void CViewEngine::refreshWhenLockFree() {
  platform::CTryLock lock(analysisLock_);
  if (lock.held()) {
    requestRefresh();
  } else {
    refreshRequest_ = true;
    wakeWorker();
  }
}

void CViewEngine::closeSolution(bool clearProject) {
  requestStop();
  // What the user-interface thread owns goes now, so that a solution opened
  // next keeps the files, words and file it brings.
  if (clearProject) {
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      queue_.clear();
      queuedCount_ = 0;
    }
    options_.clearProjectSettings();
  }
  setShownFile("");
  takePendingFile();
  // Asked only once the try is made, so that an idle worker does not take
  // the lock for it in between; a holder that has passed its own look
  // leaves it to the worker, woken for it.
  platform::CTryLock lock(analysisLock_);
  closeRequest_ |= clearProject ? kCloseModel | kCloseProject : kCloseModel;
  if (lock.held())
    finishClose();
  else
    wakeWorker();
}

void CViewEngine::finishClose() {
  const int request = closeRequest_.exchange(0);
  if (request == 0) return;
  if ((request & kCloseProject) != 0) context_.clearFiles();
  knownFiles_ = context_.files.size();
  clearModelState();
  newAnalyser();
  // Mostly the user-interface thread frees the worker's analysis here: its
  // blocks go where the worker's next pass takes them from.
  handUnitBlocksBack();
  modelReady_ = true;
  link_->setRefresh(true);
}

bool CViewEngine::shutdown() {
  if (!shutDown_) {
    shutDown_ = true;
    stopWorker();
    requestStop();
    endOwnThreads();
    std::cout << (logPrefix(12) + "\n") << std::flush;
    if (worker_ != nullptr) {
      SetThreadPriority(worker_, THREAD_PRIORITY_NORMAL);
      int tries = 0;
      shutdownHold_.emplace(analysisLock_, [&tries] { return ++tries >= kShutdownLockTries; }, kShutdownLockRetryMs);
      workerWaitMs_ = analysing_ ? kWorkerWaitAfterPassMs : kWorkerWaitIdleMs;
    }
  }
  if (worker_ != nullptr) {
    // A worker still running after the wait goes on, detached, and keeps
    // everything it uses, this engine included.
    if (WaitForSingleObject(worker_, workerWaitMs_) != WAIT_OBJECT_0) return false;
    CloseHandle(worker_);
    worker_ = nullptr;
  }
  if (!freed_) {
    freed_ = true;
    freeAnalysisState();
    shutdownHold_.reset();
  }
  return true;
}

void CViewEngine::freeAnalysisState() {
  context_.clearFiles();
  options_.clearProjectSettings();
  clearModelState();
  context_.applySettings(nullptr);
  taken_.reset();
  analyser_.reset();
  handUnitBlocksBack();
}
