// Test helpers for the engine host: waiting on a condition that another
// thread brings about, C++ sources to analyse, and the frame of a test of
// the whole engine library.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "host/engine_host.h"
#include "host/engine_options.h"
#include "host/plotra_api.h"
#include "host/plotra_library.h"
#include "platform/files.h"
#include "platform/threads.h"
#include "plotra_test/canvas.h"
#include "plotra_test/temp_dir.h"

namespace app_test {

using Clock = std::chrono::steady_clock;

inline long msSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Polls until the condition holds; false when it still does not after the
// timeout (generous: the sanitizer builds run slowly).
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000) {
  const auto start = Clock::now();
  while (!condition()) {
    if (msSince(start) > timeoutMs) return false;
    Sleep(5);
  }
  return true;
}

// A small source with a class, a function and a global.
inline std::string sampleSource(const std::string& name) {
  return "// " + name + "\n#include \"" + name + ".h\"\nclass C" + name + " {\npublic:\n  int value;\n  void run();\n};\n" +
         "void C" + name + "::run() { value = 1; }\nint g" + name + " = 2;\n";
}

// A source of about the given size, for passes that take a while.
inline std::string largeSource(size_t bytes) {
  std::string text;
  int n = 0;
  while (text.size() < bytes) {
    std::string id = std::to_string(n++);
    text += "struct S" + id + " { int a" + id + "; double b" + id + "[4]; };\n";
    text += "static int f" + id + "(int x) { return x * " + id + " + 1; }\n";
  }
  return text;
}

// A stand-in for the application that view engines report to, over an
// options object of the install folder that opens files without delay.
class FakeHost : public IEngineHost {
 public:
  explicit FakeHost(const std::string& installFolder, int type = 0)
      : activeType(type), options_(installFolder + "\\Plotra.dll") {
    options_.openDelay = 0;
  }
  bool isRunning() const override { return running; }
  bool isAnalysis() const override { return analysis; }
  int getActiveType() const override { return activeType; }
  void setRefresh(bool value) override { refresh = value; }
  void setResetScrollbar(bool value) override { resetScrollbar = value; }
  CEngineOptions& options() override { return options_; }

  std::atomic<bool> running{true};
  std::atomic<bool> analysis{false};
  std::atomic<int> activeType;
  std::atomic<bool> refresh{false};
  std::atomic<bool> resetScrollbar{false};

 private:
  CEngineOptions options_;
};

// A test of the engine library as a connector meets it: a registry and an
// install folder of its own (named before the library loads, forgotten after
// it unloads), a window handle to give it, and a canvas its tool window
// paints into.
class CEngineLibraryTest : public ::testing::Test {
 protected:
  explicit CEngineLibraryTest(int width = 400, int height = 300) : canvas_(width, height) {}
  void SetUp() override { platform::setInstallFolder(install_.win()); }
  void TearDown() override {
    unloadEngineLibrary();
    platform::setInstallFolder("");
  }
  // Loads the library and gives it the window.
  void load() {
    loadEngineLibrary();
    setHWnd(&window_);
  }
  // The tool window painted as wide as the canvas, or as given.
  void paint(int width = -1) {
    PlotraDrawByHDC(canvas_.dc(), 0, 0, width < 0 ? canvas_.width() : width, canvas_.height());
  }
  // The first 40 paints run the welcome animation.
  void runOutWelcome() {
    for (int i = 0; i < 40; ++i) paint();
  }

  plotra_test::ScopedRegistry registry_;
  plotra_test::TempDir install_;
  plotra_test::Canvas canvas_;
  HWND window_ = nullptr;
};

}  // namespace app_test
