// Test support for the connectors as shipped: reading what their
// registration wrote, calling their exports, an install folder and options
// for the engine library they load, and the diagram that library paints
// for the sample's file until a click can find an element in it.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/com.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "plotra_test/temp_dir.h"

namespace deliverable_test {

// A value of a key as text, "<no key>" or "<no value>" when it is missing.
inline std::string readValue(HKEY root, const std::string& key, const char* value = nullptr) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return "<no key>";
  char buffer[1024] = {};
  DWORD size = sizeof buffer;
  DWORD type = 0;
  const LONG status = RegQueryValueEx(handle, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(handle);
  return status == ERROR_SUCCESS ? std::string(buffer) : "<no value>";
}

inline HRESULT callExport(HMODULE module, const char* name) {
  auto function = reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module, name));
  return function != nullptr ? function() : E_FAIL;
}

// An install folder of its own for the engine library (kept until the
// process ends, since the engine may write its files there until then), and
// an engine that waits no time after a solution or workspace opens.
inline void prepareEngine() {
  static plotra_test::TempDir install;
  ::setenv("PLOTRA_INSTALL_DIR", install.path().c_str(), 1);
  HKEY options = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvexa", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &options, nullptr),
            ERROR_SUCCESS);
  const DWORD noDelay = 0;
  RegSetValueEx(options, "OpenDelay", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&noDelay), sizeof noDelay);
  RegCloseKey(options);
}

// A function of the engine library the connector has loaded (a mangled
// name); null when it is not loaded or has no such function.
template <class F>
F engineFunction(const char* library, const char* name) {
  void* loaded = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
  if (loaded == nullptr) return nullptr;
  F function = reinterpret_cast<F>(dlsym(loaded, name));
  dlclose(loaded);
  return function;
}

// Runs the 100 ms ticks until the pass is done and the diagram is painted
// with content below its bars, then gives the first point of a 640 x 480
// window, below the bars, at which a click finds an element; none when
// nothing was drawn within a minute.
inline std::optional<POINT> drawnElement(const char* library) {
  auto isAnalysis = engineFunction<bool (*)()>(library, "_Z10isAnalysisv");
  auto findContent = engineFunction<bool (*)(int, int, bool)>(library, "_Z11findContentiib");
  auto getTotalSizeY = engineFunction<int (*)()>(library, "_Z13getTotalSizeYv");
  if (isAnalysis == nullptr || findContent == nullptr || getTotalSizeY == nullptr) {
    ADD_FAILURE() << "the engine library is not loaded";
    return std::nullopt;
  }
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < limit) {
    platform::pumpMessagesFor(50);
    if (isAnalysis() || getTotalSizeY() < 100) continue;
    for (int y = 60; y < 480; y += 6)
      for (int x = 4; x < 640; x += 6)
        if (findContent(x, y, false)) return POINT{x, y};
  }
  return std::nullopt;
}

// Saves the window's picture when PLOTRA_PICTURES names a folder.
inline void savePicture(HWND window, const std::string& name) {
  if (const char* folder = std::getenv("PLOTRA_PICTURES"))
    platform::writeWindowPng(window, platform::toWindowsPath(std::string(folder) + "/" + name));
}

inline void click(HWND window, POINT at) {
  SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  SendMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

// The text of a line of a file (lines count from 1); empty when it has no
// such line.
inline std::string lineOfFile(const std::string& path, int line) {
  std::ifstream file(*platform::resolveHostPath(path));
  std::string text;
  for (int i = 0; i < line; ++i)
    if (!std::getline(file, text)) return std::string();
  return text;
}

}  // namespace deliverable_test
