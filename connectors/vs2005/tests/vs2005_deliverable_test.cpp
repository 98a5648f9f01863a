// Corvexa2005 as shipped: its exports register it under an IDE's root, the
// headless Visual Studio 2008 loads it through the registry (which loads
// the engine library with it) and its satellite, and the engine analyses the
// sample solution's file; a click on one of the diagram's elements opens the
// element's line in the IDE's editor.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ide/headless_vs2005.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "plotra_test/temp_dir.h"
#include "vs2005/corvexa_ids.h"

namespace {

template <class F>
F engineFunction(const char* name) {
  void* library = dlopen(PLOTRA_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return nullptr;
  F function = reinterpret_cast<F>(dlsym(library, name));
  dlclose(library);
  return function;
}

std::string machineValue(const std::string& key, const char* name) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return "<no key>";
  char buffer[1024] = {};
  DWORD size = sizeof buffer;
  const LONG status = RegQueryValueEx(handle, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(handle);
  return status == ERROR_SUCCESS ? std::string(buffer) : "<no value>";
}

TEST(Vs2005DeliverableTest, TheRegisteredPackageRunsTheEngineOnTheSampleAndAClickOpensAnElementsLine) {
  plotra_test::ScopedRegistry registry;
  static plotra_test::TempDir install;  // the engine may write its files there until the process ends
  ::setenv("PLOTRA_INSTALL_DIR", install.path().c_str(), 1);
  HKEY options = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvexa", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &options, nullptr),
            ERROR_SUCCESS);
  const DWORD noDelay = 0;
  RegSetValueEx(options, "OpenDelay", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&noDelay), sizeof noDelay);
  RegCloseKey(options);

  // The registration tool gives the Visual Studio 2005 root; the default
  // root is Visual Studio 2008's.
  const std::string packagePath = platform::toWindowsPath(PLOTRA_PACKAGE_LIBRARY);
  HMODULE module = LoadLibrary(packagePath.c_str());
  ASSERT_NE(module, nullptr);
  auto vsRegister = reinterpret_cast<HRESULT (*)(LPCOLESTR)>(GetProcAddress(module, "VSDllRegisterServer"));
  auto vsUnregister = reinterpret_cast<HRESULT (*)(LPCOLESTR)>(GetProcAddress(module, "VSDllUnregisterServer"));
  auto dllRegister = reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module, "DllRegisterServer"));
  ASSERT_NE(vsRegister, nullptr);
  ASSERT_NE(vsUnregister, nullptr);
  ASSERT_NE(dllRegister, nullptr);
  const std::string package = platform::guidToString(CLSID_CorvexaPackage);
  ASSERT_EQ(vsRegister(u"Software\\Microsoft\\VisualStudio\\8.0"), S_OK);
  EXPECT_EQ(machineValue("Software\\Microsoft\\VisualStudio\\8.0\\Packages\\" + package, "InprocServer32"), packagePath);
  ASSERT_EQ(vsUnregister(u"Software\\Microsoft\\VisualStudio\\8.0"), S_OK);
  EXPECT_EQ(machineValue("Software\\Microsoft\\VisualStudio\\8.0\\Packages\\" + package, "InprocServer32"), "<no key>");
  ASSERT_EQ(dllRegister(), S_OK);
  EXPECT_EQ(machineValue("Software\\Microsoft\\VisualStudio\\9.0\\Packages\\" + package + "\\SatelliteDll", "DllName"),
            "libCorvexa2005UI.so");
  FreeLibrary(module);

  const std::string samples = platform::toWindowsPath(std::string(PLOTRA_SOURCE_DIR) + "/samples/Warehouse");
  const std::string source = samples + "\\src\\inventory.cpp";
  {
    CHeadlessVs2005 ide;
    ASSERT_EQ(ide.loadPackage(CLSID_CorvexaPackage), S_OK);
    ide.automation().openSolution(samples + "\\Warehouse.sln", {samples + "\\Warehouse.vcproj"});
    ide.automation().openDocument(source);
    // The IDE's layout has the tool window: it is made now, over the engine
    // that has had the events all along.
    ASSERT_EQ(ide.restoreToolWindow(guidCorvexaTool), S_OK);
    ASSERT_EQ(ide.toolWindows().size(), 1u);
    ide.resizeToolWindows(640, 480);
    ide.automation().activateDocument(source);
    EXPECT_EQ(ide.toolWindows()[0].caption, "Corvexa - inventory.cpp");

    auto isAnalysis = engineFunction<bool (*)()>("_Z10isAnalysisv");
    auto findContent = engineFunction<bool (*)(int, int, bool)>("_Z11findContentiib");
    auto getTotalSizeY = engineFunction<int (*)()>("_Z13getTotalSizeYv");
    ASSERT_NE(isAnalysis, nullptr);
    ASSERT_NE(findContent, nullptr);
    ASSERT_NE(getTotalSizeY, nullptr);
    // The 100 ms ticks run until the pass is done and the diagram is painted
    // with content below its bars.
    const HWND diagram = ide.toolWindows()[0].pane;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int foundX = -1;
    int foundY = -1;
    while (foundX < 0 && std::chrono::steady_clock::now() < limit) {
      platform::pumpMessagesFor(50);
      if (isAnalysis() || getTotalSizeY() < 100) continue;
      for (int y = 60; y < 480 && foundX < 0; y += 6)
        for (int x = 4; x < 640 && foundX < 0; x += 6)
          if (findContent(x, y, false)) foundX = x, foundY = y;
    }
    ASSERT_GE(foundX, 0) << "no element was drawn";
    if (const char* folder = std::getenv("PLOTRA_SAVE_PICTURES"))
      platform::writeWindowPng(diagram, platform::toWindowsPath(std::string(folder) + "/vs2005-active-file.png"));

    ide.automation().clearEditorCalls();
    SendMessage(diagram, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(foundX, foundY));
    SendMessage(diagram, WM_LBUTTONUP, 0, MAKELPARAM(foundX, foundY));
    const std::vector<std::string> calls = ide.automation().editorCalls();
    ASSERT_GE(calls.size(), 3u);
    ASSERT_EQ(calls[0].rfind("Open ", 0), 0u);
    const std::string opened = calls[0].substr(5);
    EXPECT_EQ(platform::toLowerAscii(opened).rfind(platform::toLowerAscii(samples + "\\src\\"), 0), 0u) << opened;
    // The Active File view answers 2: the jump, then the line, selected.
    EXPECT_EQ(calls[1], "MoveTo -1,0");
    ASSERT_EQ(calls[2].rfind("MoveTo ", 0), 0u);
    const int line = std::stoi(calls[2].substr(7));
    EXPECT_GT(line, 0);
    EXPECT_EQ(calls.back(), "SelectLine");
    EXPECT_EQ(ide.automation().activeDocument(), opened);
    std::ifstream file(*platform::resolveHostPath(opened));
    std::string text;
    for (int i = 0; i < line && std::getline(file, text); ++i) {
    }
    EXPECT_FALSE(text.empty()) << opened << ":" << line;
    EXPECT_EQ(ide.closePackage(), S_OK);
  }
}

}  // namespace
