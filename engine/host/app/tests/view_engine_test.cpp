// The view-engine family on its own, with a stand-in application: the worker
// loop and its pass, the locks, and shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "app_test_support.h"
#include "host/active_view_engine.h"
#include "host/engine_host.h"
#include "host/engine_options.h"
#include "functionviews/function_view_engine.h"
#include "host/view_engine.h"
#include "platform/files.h"

using app_test::Clock;
using app_test::FakeHost;
using app_test::msSince;
using app_test::waitUntil;

namespace {

class ViewEngineTest : public ::testing::Test {
 protected:
  // Opens new sources until a pass over them is seen running: a pass over
  // small sources can end between two looks of a busy machine. Looks without
  // sleeping; false when no pass was seen in twenty tries.
  bool startAPass(CActiveViewEngine& engine, int files) {
    for (int round = 0; round < 20; ++round) {
      host_.refresh = false;
      for (int i = 0; i < files; ++i) {
        std::string name = "f" + std::to_string(round) + "_" + std::to_string(i) + ".cpp";
        dir_.write(name, app_test::largeSource(8000));
        engine.fileOpen(dir_.win(name));
      }
      auto start = Clock::now();
      while (!host_.refresh && msSince(start) < 20000)
        if (engine.isAnalysing()) return true;
    }
    return false;
  }

  plotra_test::ScopedRegistry registry_;
  plotra_test::TempDir dir_;
  FakeHost host_{dir_.win()};
  EngineHostLinkPtr link_ = std::make_shared<CEngineHostLink>(&host_);
};

// An engine whose pass blocks until the test lets it go, ignoring the stop
// flag: the worker that does not end in time.
class CStuckEngine final : public CViewEngine {
 public:
  CStuckEngine(EngineHostLinkPtr link, CEngineOptions& options) : CViewEngine(std::move(link), options) {
    setActiveFlag(true);
    startWorker();
  }
  ~CStuckEngine() override { shutdown(); }

  std::atomic<bool> entered{false};
  std::atomic<bool> release{false};
  std::atomic<int> refreshesAfterRelease{0};

 private:
  bool passNeeded() override {
    entered = true;
    while (!release) Sleep(5);
    return false;
  }
  void fileActive(const std::string&) override {}
};

// An engine with nothing to analyse that notes the files its worker shows
// and how often the worker looked for work.
class CIdleEngine final : public CViewEngine {
 public:
  CIdleEngine(EngineHostLinkPtr link, CEngineOptions& options) : CViewEngine(std::move(link), options) {
    setActiveFlag(true);
    startWorker();
  }
  ~CIdleEngine() override { shutdown(); }
  bool lockHeld() const { return analysisLock_.isHeld(); }
  void makePending(const std::string& path) { setPendingFile(path); }
  std::atomic<int> shown{0};
  std::atomic<int> looks{0};

 private:
  bool passNeeded() override {
    ++looks;
    return CViewEngine::passNeeded();
  }
  void fileActive(const std::string&) override { ++shown; }
};

// An engine that shows an activated file alone, as the Active File and
// Function engines do, and notes the model its last pass built and the
// model and names its last shown file was shown from.
class CShowingEngine final : public CViewEngine {
 public:
  CShowingEngine(EngineHostLinkPtr link, CEngineOptions& options) : CViewEngine(std::move(link), options) {
    setActiveFlag(true);
    startWorker();
  }
  ~CShowingEngine() override { shutdown(); }
  void fileActive(const std::string& path) override { activateFile(path); }

  std::atomic<const CClassRecord*> passModel{nullptr};
  std::atomic<const CClassRecord*> shownModel{nullptr};
  std::atomic<int> shown{0};
  std::vector<std::string> shownNames;  // read once shown has moved
  std::thread::id shownOn;              // likewise

 private:
  const CClassRecord* model() const { return analyser_->manager()->root.get(); }
  void passFinished() override { passModel = model(); }
  void onFileShown() override {
    shownOn = std::this_thread::get_id();
    shownNames.clear();
    for (const auto& element : *model()->children) shownNames.push_back(element->name.str());
    shownModel = model();
    ++shown;
  }
  bool showsActivatedFileAlone() const override { return true; }
};

TEST_F(ViewEngineTest, AFileShownAfterItsPassIsShownFromTheModelThePassBuilt) {
  dir_.write("a.cpp", app_test::sampleSource("a"));
  dir_.write("b.cpp", app_test::sampleSource("b"));
  CShowingEngine engine(link_, host_.options());
  // The second "a" is analysed already, while the model stands for "b":
  // the worker builds its model too, not the thread that activated it.
  for (const char* name : {"a", "b", "a"}) {
    SCOPED_TRACE(name);
    const int before = engine.shown;
    engine.fileActive(dir_.win(std::string(name) + ".cpp"));
    ASSERT_TRUE(waitUntil([&] { return engine.shown > before; }));
    // The pass built the model of the file alone, the one showing it needs,
    // and showing it built no other.
    EXPECT_EQ(engine.shownModel.load(), engine.passModel.load());
    EXPECT_NE(engine.shownOn, std::this_thread::get_id());
    const std::string own = std::string("C") + name;
    const std::string other = name[0] == 'a' ? "Cb" : "Ca";
    EXPECT_NE(std::find(engine.shownNames.begin(), engine.shownNames.end(), own), engine.shownNames.end());
    EXPECT_EQ(std::find(engine.shownNames.begin(), engine.shownNames.end(), other), engine.shownNames.end());
  }
}

TEST_F(ViewEngineTest, AnIdleWorkerSleepsAndLeavesTheAnalysisLockAloneUntilAFileIsPending) {
  CIdleEngine engine(link_, host_.options());
  ASSERT_TRUE(waitUntil([&] { return engine.looks > 0; }));
  const int looksAtStart = engine.looks;
  // Clicks and paints try the lock once: an idle worker must never hold it.
  auto start = Clock::now();
  bool everHeld = false;
  while (msSince(start) < 300 && !everHeld) everHeld = engine.lockHeld();
  EXPECT_FALSE(everHeld);
  // Nothing to do wakes it: at most the look that the start asked for.
  EXPECT_LE(engine.looks, looksAtStart + 1);

  engine.makePending("Z:\\a.cpp");
  EXPECT_TRUE(waitUntil([&] { return engine.shown == 1; }));
  Sleep(120);
  EXPECT_EQ(engine.shown, 1);  // taken once

  // A pending file that finds the lock held is looked at again until it is
  // taken, though nothing wakes the worker.
  ASSERT_TRUE(engine.analysisLock().tryLock());
  engine.makePending("Z:\\b.cpp");
  Sleep(120);
  EXPECT_EQ(engine.shown, 1);
  engine.analysisLock().release();
  EXPECT_TRUE(waitUntil([&] { return engine.shown == 2; }));
}

TEST_F(ViewEngineTest, ThePassSumsUpTheIncludesItCouldNotFind) {
  // Each name once, the first five named, however often it is included.
  std::string source;
  for (int i = 0; i < 7; ++i) source += "#include \"h" + std::to_string(i) + ".h\"\n";
  dir_.write("a.cpp", source + "#include \"h0.h\"\nint a;\n");
  CActiveViewEngine engine(link_, nullptr, nullptr, nullptr, host_.options(), 1);
  engine.setActiveFlag(true);
  testing::internal::CaptureStdout();
  engine.fileActive(dir_.win("a.cpp"));
  const bool shown = waitUntil([&] { return engine.shownFile() == dir_.win("a.cpp") && !engine.isAnalysing(); });
  const std::string console = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(shown);
  const std::string summary = "7 includes not found: h0.h, h1.h, h2.h, h3.h, h4.h, ...";
  EXPECT_EQ(engine.statusText(), "Finished the analysis; " + summary);
  EXPECT_NE(console.find("Analysis: " + summary + "\n"), std::string::npos) << console;
  EXPECT_EQ(console.find("cannot be opened"), std::string::npos) << console;
}

TEST_F(ViewEngineTest, FileActivatedWhileRunningIsAnalysedOnTheWorkerAndShown) {
  std::string path = dir_.win("a.cpp");
  dir_.write("a.cpp", app_test::sampleSource("a"));
  dir_.write("a.h", "int fromHeader;\n");
  CActiveViewEngine engine(link_, nullptr, nullptr, nullptr, host_.options(), 1);
  engine.setActiveFlag(true);

  engine.fileActive(path);
  // Unknown: queued, and shown once its pass has ended.
  EXPECT_TRUE(engine.pendingFile() == path || engine.shownFile() == path);
  // The worker shows the file first and asks for the repaint just after.
  ASSERT_TRUE(waitUntil([&] { return engine.shownFile() == path && host_.resetScrollbar; }));
  EXPECT_TRUE(host_.refresh);
  EXPECT_TRUE(engine.isModelReady());
  EXPECT_FALSE(engine.isAnalysing());
  EXPECT_EQ(engine.statusText(), "Finished the analysis.");

  // Shown again after a pause without a pass: the analysis is kept.
  engine.pause();
  host_.refresh = false;
  engine.fileActive(path);
  // The worker may still hold the analysis lock for a moment after its pass:
  // the file is then pending and shown by the worker's next look.
  EXPECT_TRUE(waitUntil([&] { return engine.shownFile() == path && host_.refresh; }));
}

TEST_F(ViewEngineTest, APassAskedForIsDueUntilItHasRunAndNeverWhilePaused) {
  const std::string path = dir_.win("a.cpp");
  dir_.write("a.cpp", app_test::sampleSource("a"));
  CActiveViewEngine engine(link_, nullptr, nullptr, nullptr, host_.options(), 1);
  engine.setActiveFlag(true);
  engine.fileActive(path);
  ASSERT_TRUE(waitUntil([&] { return engine.shownFile() == path && !engine.isAnalysing() && !engine.isPassDue(); }));

  // New settings while the worker waits for the analysis lock: the pass has
  // not begun, and is due all that time.
  ASSERT_TRUE(engine.analysisLock().tryLock());
  engine.setAnalysisSettings(host_.options().buildSettings());
  Sleep(150);
  EXPECT_FALSE(engine.isAnalysing());
  EXPECT_TRUE(engine.isPassDue());
  engine.analysisLock().release();
  EXPECT_TRUE(waitUntil([&] { return !engine.isPassDue() && !engine.isAnalysing(); }));

  // Inactive, nothing runs the pass: it is not due, and no one waits for it.
  engine.setActiveFlag(false);
  engine.setAnalysisSettings(host_.options().buildSettings());
  Sleep(100);
  EXPECT_FALSE(engine.isPassDue());
  engine.setActiveFlag(true);
  EXPECT_TRUE(waitUntil([&] { return !engine.isPassDue() && !engine.isAnalysing(); }));
}

TEST_F(ViewEngineTest, NothingIsAnalysedWhileStoppedOrInactive) {
  dir_.write("a.cpp", app_test::sampleSource("a"));
  CFunctionViewEngine engine(link_, host_.options(), 1);
  host_.running = false;
  engine.setActiveFlag(true);
  engine.fileOpen(dir_.win("a.cpp"));
  Sleep(200);
  EXPECT_FALSE(host_.refresh);

  host_.running = true;
  engine.setActiveFlag(false);
  Sleep(200);
  EXPECT_FALSE(host_.refresh);

  engine.setActiveFlag(true);
  EXPECT_TRUE(waitUntil([&] { return host_.refresh.load(); }));
}

TEST_F(ViewEngineTest, OpenDelayIsSleptOnceBeforeTheNextPassAndANegativeDelayIsNone) {
  dir_.write("a.cpp", app_test::sampleSource("a"));
  dir_.write("b.cpp", app_test::sampleSource("b"));
  CActiveViewEngine engine(link_, nullptr, nullptr, nullptr, host_.options(), 1);
  engine.setActiveFlag(true);

  host_.options().openDelay = 400;
  auto start = Clock::now();
  engine.raiseOpenDelay();
  engine.fileOpen(dir_.win("a.cpp"));
  ASSERT_TRUE(waitUntil([&] { return host_.refresh.load(); }));
  EXPECT_GE(msSince(start), 400);

  // Stored as set, but a delay below 0 waits not at all (it would otherwise
  // read as days).
  host_.options().openDelay = -5;
  host_.refresh = false;
  engine.raiseOpenDelay();
  engine.fileOpen(dir_.win("b.cpp"));
  EXPECT_TRUE(waitUntil([&] { return host_.refresh.load(); }, 5000));
}

TEST_F(ViewEngineTest, AFailedTryLeavesTheHolderAndAPaintDuringAPassAsksForOneMoreRepaint) {
  CActiveViewEngine engine(link_, nullptr, nullptr, nullptr, host_.options(), 1);
  engine.setActiveFlag(true);
  ASSERT_TRUE(startAPass(engine, 20));
  // The paint finds the lock busy, draws the progress panel and does not
  // wait; the pass still ends normally and asks for the repaint.
  auto start = Clock::now();
  engine.draw(nullptr, 0, 0, 300, 200);
  EXPECT_LT(msSince(start), 1000);
  ASSERT_TRUE(waitUntil([&] { return !engine.isAnalysing(); }, 180000));
  EXPECT_TRUE(waitUntil([&] { return host_.refresh.load(); }));
}

TEST_F(ViewEngineTest, SolutionCloseDuringAPassEndsItAndTheEngineGoesOn) {
  CActiveViewEngine engine(link_, nullptr, nullptr, nullptr, host_.options(), 1);
  engine.setActiveFlag(true);
  ASSERT_TRUE(startAPass(engine, 30));
  // The close does not wait for the pass, which ends at its next file.
  engine.solutionClose();
  EXPECT_TRUE(engine.shownFile().empty());
  EXPECT_TRUE(engine.pendingFile().empty());
  EXPECT_TRUE(waitUntil([&] { return !engine.isAnalysing(); }));

  // The worker goes on: the next file is analysed and shown.
  dir_.write("a.cpp", app_test::sampleSource("a"));
  engine.fileActive(dir_.win("a.cpp"));
  EXPECT_TRUE(waitUntil([&] { return engine.shownFile() == dir_.win("a.cpp"); }));
}

TEST_F(ViewEngineTest, AWorkerThatDoesNotStopInTimeIsLeftRunningAndNeverReachesTheHostAgain) {
  auto engine = std::make_unique<CStuckEngine>(link_, host_.options());
  ASSERT_TRUE(waitUntil([&] { return engine->entered.load(); }));
  auto start = Clock::now();
  EXPECT_FALSE(engine->shutdown());  // idle wait: about one second
  EXPECT_LT(msSince(start), 4000);

  // The owner cuts the link before it goes; the worker, let go, finishes its
  // cycle without reaching the host and ends.
  link_->cut();
  host_.refresh = false;
  engine->release = true;
  EXPECT_TRUE(engine->shutdown());  // a second wait sees it end
  EXPECT_FALSE(host_.refresh);
  EXPECT_FALSE(link_->isRunning());
}

TEST_F(ViewEngineTest, ShutdownOfAnIdleEngineEndsItsWorkerAtOnce) {
  auto engine = std::make_unique<CActiveViewEngine>(link_, nullptr, nullptr, nullptr, host_.options(), 1);
  host_.options().projectPredefinedWords.insert({"P", "1", true});
  auto start = Clock::now();
  EXPECT_TRUE(engine->shutdown());
  EXPECT_LT(msSince(start), 1000);
  EXPECT_TRUE(host_.options().projectPredefinedWords.empty());
}

}  // namespace
