// The machinery that the three analysing view engines (Active File, Macro,
// Function) share: a worker thread that runs analysis passes in the
// background, the analysis lock that the user-interface thread takes only by
// trying, the file queue, the pending and shown files, the analysis context
// with its analyser, the status text and the progress.
//
// Threads. The user-interface thread calls every public operation; the
// worker sleeps until an operation gives it work (a file queued, pending or
// saved, a close, the engine made active, the run state turned to running:
// wakeWorker) or the engine stops, and, while the library runs and its
// engine is active, runs a pass: it holds the analysis lock for the whole
// pass, moves the queue into the context, runs the analyser and asks for a
// repaint through the application's refresh flag. Only while a pending file,
// a close or a repaint waits for a lock someone else holds does it look
// again every 50 ms. No
// operation of the user-interface thread waits for the analysis lock: each
// tries it once and, when a pass holds it, leaves its work to the lock's next
// holder (the next paint, or the worker at the end of its pass).
//
// Locks. Every hold is a guard object whose scope ends it, so that a hook
// that throws (preparePass, passFinished, clearModelState under finishClose)
// never leaves a lock held.
//   analysisLock_  a one-slot lock (platform::CSlotLock), held through
//                  platform::CTryLock: the context, the analyser, the model
//                  and all that a derived engine builds from it (its trees,
//                  lists and diagrams). The worker holds it for a pass and a
//                  Function engine's layout thread for a layout, both waiting
//                  for it in slices that give way to the stop flag; the
//                  user-interface thread only tries it; shutdown keeps it
//                  (shutdownHold_) until the engine's state is freed.
//   queueMutex_    std::mutex: the file queue and the worker's wake-up
//                  (wakeRequested_; workerWake_ waits on it).
//   pendingMutex_  std::mutex: the pending file.
//   shownMutex_    std::mutex: the shown file and the found content.
//   statusMutex_   std::mutex: the status text once the stage texts are kept
//                  out (before that, the context's own lock guards it).
//   settingsMutex_ std::mutex: the build settings as given last
//                  (setAnalysisSettings), which the worker takes at a pass's
//                  start.
// Order: the analysis lock before any mutex; a mutex is held for a few steps,
// never while another one is taken, and never across a virtual hook. Flags,
// counts and progress are atomics, read without a lock.
//
// Lifetime. A derived engine starts the worker as the last step of its
// constructor (startWorker) and the owner stops it with shutdown before it
// deletes the engine. A worker that does not end in time is left running,
// detached: shutdown then says so, and the owner must not free the engine.
#pragma once

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "frontend/analysis_context.h"
#include "frontend/unit_kind.h"
#include "host/analyser.h"
#include "host/engine_host.h"
#include "host/progress_panel.h"
#include "platform/threads.h"
#include "platform/win32.h"

class CClassRecord;
class CEngineOptions;

class CViewEngine {
 public:
  CViewEngine(EngineHostLinkPtr link, CEngineOptions& options);
  virtual ~CViewEngine();
  CViewEngine(const CViewEngine&) = delete;
  CViewEngine& operator=(const CViewEngine&) = delete;

  // Ends the worker: stop flags, normal priority, up to 50 tries 20 ms apart
  // for the analysis lock, then a wait for the worker of 5 s when a pass was
  // running and 1 s otherwise. Only when the worker has ended is the
  // engine's analysis state freed. True when the worker has ended; false
  // when it still runs (the engine must then not be freed). A later call
  // waits as long once more.
  bool shutdown();

  void raiseOpenDelay() { openDelay_ = true; }
  bool isActive() const { return active_.load(); }
  void setActiveFlag(bool value) {
    active_ = value;
    wakeWorker();
  }
  // The settings the engine's passes analyse with, as the application made
  // them last (user-interface thread). The next pass takes them; when they
  // are others than those the engine analysed with (another version), it
  // analyses every file it holds again and shows the shown file anew.
  void setAnalysisSettings(std::shared_ptr<const CBuildSettings> settings);

  // Has the worker look for work at once. Every operation that gives it
  // work calls it; the owner calls it when the run state turns to running,
  // which the worker reads through the link.
  void wakeWorker();
  bool isAnalysing() const { return analysing_.load(); }
  // New settings for the files the engine holds, which its worker analyses
  // again as soon as it looks (active, past the open delay, and the run
  // state running, which the caller knows).
  // Between the change and that pass's start, which a loaded machine can
  // draw out, the engine counts as analysing for its host, so that no one
  // takes the old model for the new.
  bool isPassDue() const;
  // Files queued for a pass the worker has not yet begun: the pass sets
  // the analysing flag before it takes the queue, so a caller that sees
  // neither has no pass of its files still to come.
  bool hasQueuedFiles() const { return queuedCount_.load() > 0; }
  bool isModelReady() const { return modelReady_.load(); }
  // 0 to 100: (context progress + phase progress) / 2.
  virtual int getPercent() const;
  // True once each time getPercent differs from the value reported last.
  bool checkAnalysisRefresh();
  std::string statusText() const;
  std::string shownFile() const;
  std::string pendingFile() const;
  // "NAME was not analysed: REASON" for a shown file the analysis skipped
  // (too large, unreadable), which the file's views write in place of a
  // diagram; "" otherwise. With the analysis lock held.
  std::string skippedNote() const;
  // The lock a pass holds for its whole run (tests hold it to stand for a
  // pass).
  platform::CSlotLock& analysisLock() { return analysisLock_; }
  // Writes the model of the engine's last pass as text (analysis/model_dump.h)
  // into a file (Windows path), waiting up to 10 s for a pass to end. False
  // when the pass did not end or the file cannot be written.
  bool writeModelText(const std::string& path);
  // The element found by the last click or selection: its file and line.
  // Both threads may change it (a file shown at the end of a pass forgets
  // it), so it is read as a copy.
  std::string getContentPathName() const;
  int getContentLine() const;

 protected:
  // Starts the worker at below-normal priority; the last step of a derived
  // engine's constructor, so that the worker never meets a half-made engine.
  void startWorker();

  // What a pass of this engine does beyond the family's steps.
  // Whether the worker has something to analyse: the queue or the full-pass
  // flag (the Macro engine: its analysis-needed flag).
  virtual bool passNeeded();
  // Hands the work of the pass to the context and gives the count of files
  // for the status text; the family moves the queue.
  virtual int preparePass();
  virtual std::string analyzingStatus(int fileCount) const;
  // The element filter of a pass's model (a UnitKind). The model keeps
  // every element: the views apply "Drawing Contents" to what they draw, so
  // that a filter widened after the pass shows what it had left out.
  virtual int modelFilter() const { return UNIT_ALL; }
  // After "Finished the analysis.", still under the analysis lock.
  virtual void passFinished() {}
  // A pass is about to build a new model in place of the one the engine
  // holds (which still stands); not called when the pass brings the model
  // up to date in place. Under the analysis lock.
  virtual void beforeModelReplaced() {}
  // Shows a file; the worker calls it with the pending file after a pass.
  virtual void fileActive(const std::string& path) = 0;
  // Frees what the engine built from the model; under the analysis lock.
  virtual void clearModelState() {}
  // Ends the threads of the engine's own beside the worker, which may hold
  // the analysis lock; shutdown calls it once, with the stop flag set,
  // before it takes the lock and frees the model.
  virtual void endOwnThreads() {}

  // The pipeline's stage texts ("Parsing files." and the rest) no longer
  // reach the status text, which then shows only the pass's own texts. A
  // derived constructor calls it before startWorker.
  void keepStageTextsOut();

  // Family steps that the engines' own operations share.
  void setStatus(const std::string& text);
  // A C/C++ source joins the queue (under the queue lock); anything else
  // is ignored.
  void queueSourceFile(const std::string& path);
  // A C/C++ source the context does not know is queued; any other file asks
  // for a full pass. While a pass holds the analysis lock the context is not
  // read: a source is then queued, and the pass that follows keeps the
  // analysis of a file that did not change.
  void saveFile(const std::string& path);
  // Paths join the queue as they are (the Macro engine's project files).
  void queuePaths(const std::vector<std::string>& paths);
  // The next pass analyses every file again; the worker is woken for it.
  void requestFullPass();
  // The common road of a file activation; the engine's onFileShown runs when
  // an analysed file is shown from the model.
  void activateFile(const std::string& path);
  virtual void onFileShown() {}
  // Whether the model stands as that of the file shown alone; with the
  // analysis lock held. The user-interface thread builds no model: one
  // that does not stand is left to the worker.
  bool modelShows(const std::string& path);
  // Whether fileActive is activateFile, which builds the model of the shown
  // file alone: a pass then builds its model as the file waiting for it will
  // be shown, and showing that file once the pass ends builds none.
  virtual bool showsActivatedFileAlone() const { return false; }
  // The common end of a solution: the running stage is stopped, the shown
  // and pending files are forgotten at once (with clearProject the queue and
  // the project's predefined words too), and under the analysis lock the
  // model goes, the analyser is replaced (with clearProject the context's
  // files go) and a repaint is asked. While a pass holds the lock that part
  // is left to the lock's next holder, before anything reads the model.
  void closeSolution(bool clearProject);
  // The model's part of a close left by closeSolution, if any; under the
  // analysis lock, by whichever thread holds it first.
  void finishClose();

  void setPendingFile(const std::string& path);
  std::string takePendingFile();
  void setShownFile(const std::string& path);
  // A repaint: at once when the analysis lock is free, else asked by the
  // worker at the end of the pass that holds it (or once another holder
  // has let it go).
  void refreshWhenLockFree();
  void requestRefresh() { link_->setRefresh(true); }
  // Ends the running "Parsing files." stage at the next file, and also a
  // pass that has begun but not yet reached the stage (which would
  // otherwise clear the request when it sets up the context).
  void requestStop();
  void setContent(const std::string& path, int line);
  // A click on an element of the model takes the content to its source: a
  // single click prefers the first definition, a double click the first
  // declaration. False when the element has neither.
  bool showElementSource(const CClassRecord& element, bool doubleClick);
  // What a paint shows while a pass holds the analysis lock: the progress
  // panel at the window's visible corner, and a repaint asked for when the
  // pass ends.
  void paintBusy(HDC dc, int width);

  EngineHostLinkPtr link_;
  CEngineOptions& options_;  // user-interface thread only
  CAnalysisContext context_;
  std::unique_ptr<CAnalyser> analyser_;
  platform::CSlotLock analysisLock_;

  std::atomic<bool> stop_{false};
  std::atomic<bool> openDelay_{false};
  std::atomic<bool> active_{false};
  std::atomic<bool> analysing_{false};
  std::atomic<bool> modelReady_{false};
  std::atomic<bool> fullPass_{false};
  std::atomic<bool> refreshRequest_{false};
  std::atomic<bool> progressFirstPaint_{false};
  std::atomic<int> phaseProgress_{0};
  std::atomic<int> lastReportedProgress_{-1};
  std::atomic<HWND> window_{nullptr};
  std::atomic<unsigned> stopRequests_{0};
  // A close whose model part is still to do: kCloseModel, with
  // kCloseProject when the context's files go too.
  static constexpr int kCloseModel = 1;
  static constexpr int kCloseProject = 2;
  std::atomic<int> closeRequest_{0};
  // Settings given since the context took its own: a pass is due once the
  // engine holds files.
  std::atomic<bool> settingsChanged_{false};
  // How many files the context knows, as the worker saw it last.
  std::atomic<size_t> knownFiles_{0};

 private:
  static DWORD workerEntry(LPVOID engine);
  // A new analyser, whose manager tells the engine before it replaces its
  // model.
  void newAnalyser();
  void workerLoop();
  // One look for work; true when work is left that waits for a lock
  // someone else holds, so that the worker must look again soon.
  bool runPass();
  // The steps of a pass under the analysis lock; gives the pending file.
  std::string analysePass(unsigned firstRequest);
  // Before a pass builds its model: the show flags that activateFile will
  // give the file waiting for the pass, once it is analysed.
  void showPendingFileInModel();
  // The status a pass ends with: "Finished the analysis.", or with the
  // includes the pass could not find (their number and the first names),
  // which it also writes to the console.
  std::string finishedStatus() const;
  // Sets the stop flag and wakes the worker.
  void stopWorker();
  // Clears the context's stop switch for a pass that began when the
  // requests counted firstRequest, unless a request came since.
  void resetStopSwitch(unsigned firstRequest);
  void sleepUnlessStopped(int milliseconds);
  // Sleeps until wakeWorker or the stop, or (poll) for one poll interval at
  // the most.
  void waitForWork(bool poll);
  void freeAnalysisState();
  // Under the analysis lock, at a pass's start: gives the context the
  // settings given last; when they are others than its own and it holds files,
  // their analyses and the model go, and the shown file is shown anew once
  // the pass ends.
  void takeSettings();

  CProgressPanel progressPanel_;
  char status_[CAnalysisContext::kStatusSize] = {};
  // With the stage texts kept out, the context no longer writes status_:
  // the engine does, under this lock.
  bool stageTexts_ = true;
  mutable std::mutex statusMutex_;
  std::mutex queueMutex_;
  std::condition_variable workerWake_;  // the worker's sleeps; the stop and wakeWorker wake it
  bool wakeRequested_ = false;          // under queueMutex_: work was given since the worker looked
  std::list<std::string> queue_;        // under queueMutex_
  std::atomic<int> queuedCount_{0};  // the queue's size, read without the lock
  mutable std::mutex pendingMutex_;
  std::string pendingFile_;       // under pendingMutex_
  std::atomic<bool> pendingSet_{false};  // pendingFile_ is not empty
  mutable std::mutex shownMutex_;  // the shown file and the found content
  std::string shownFile_;
  std::string contentPath_;
  int contentLine_ = 0;
  HANDLE worker_ = nullptr;
  // The analysis lock as shutdown took it, kept until the state is freed.
  std::optional<platform::CTryLock> shutdownHold_;
  std::mutex settingsMutex_;
  std::shared_ptr<const CBuildSettings> settings_;  // under settingsMutex_: as given last
  std::shared_ptr<const CBuildSettings> taken_;     // under the analysis lock: the context's
  bool shutDown_ = false;
  bool freed_ = false;
  DWORD workerWaitMs_ = 0;
};
