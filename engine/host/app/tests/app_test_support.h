// Test helpers for the engine host: waiting on a condition that another
// thread brings about, and C++ sources to analyse.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/threads.h"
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

}  // namespace app_test
