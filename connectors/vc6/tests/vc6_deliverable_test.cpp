// CorvexaVC6 as shipped: it registers and unregisters its keys, and the
// headless Developer Studio loads it through the add-in key the control
// panel switches, which loads the engine library. The engine then analyses
// the sample workspace's file, the window paints its diagram, and a click on
// an element opens the element's line in the IDE's editor.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ide/headless_devstudio.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "plotra_test/temp_dir.h"
#include "vc6/vc6_ids.h"

namespace {

std::string readValue(HKEY root, const std::string& key, const char* value = nullptr) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return "<no key>";
  char buffer[1024] = {};
  DWORD size = sizeof buffer;
  DWORD type = 0;
  const LONG status = RegQueryValueEx(handle, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(handle);
  return status == ERROR_SUCCESS ? std::string(buffer) : "<no value>";
}

void writeValue(HKEY root, const std::string& key, const char* value, const std::string& text) {
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyEx(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr), ERROR_SUCCESS);
  RegSetValueEx(handle, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
  RegCloseKey(handle);
}

HRESULT callExport(HMODULE module, const char* name) {
  auto function = reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module, name));
  return function != nullptr ? function() : E_FAIL;
}

// The control panel's switch of the add-in for Developer Studio 6.
const std::string kSwitch = "Software\\Microsoft\\DevStudio\\6.0\\Addins\\CorvexaVC6.DSAddin.1";

TEST(Vc6DeliverableTest, RegistrationWritesTheClassItsProgIdsAndDescriptionAndRemovesThem) {
  plotra_test::ScopedRegistry registry;
  const std::string path = platform::toWindowsPath(PLOTRA_VC6_LIBRARY);
  HMODULE module = LoadLibrary(path.c_str());
  ASSERT_NE(module, nullptr);
  ASSERT_EQ(callExport(module, "DllRegisterServer"), S_OK);

  const std::string clsid = platform::guidToString(kClsidDSAddIn);
  const std::string libid = platform::guidToString(kLibidCorvexaVC6);
  const std::string classKey = "CLSID\\" + clsid;
  const std::string description = "Corvexa for VC5 and VC6 Developer Studio Add-in";
  struct SValue {
    std::string key;
    const char* value;
    std::string expected;
  };
  const SValue values[] = {
      {"CorvexaVC6.DSAddIn.1", nullptr, description},
      {"CorvexaVC6.DSAddIn.1\\CLSID", nullptr, clsid},
      {"CORVEXAVC6 Developer Studio Add-in", nullptr, description},
      {"CORVEXAVC6 Developer Studio Add-in\\CLSID", nullptr, clsid},
      {"CORVEXAVC6 Developer Studio Add-in\\CurVer", nullptr, "CorvexaVC6.DSAddIn.1"},
      {classKey, nullptr, description},
      {classKey + "\\ProgID", nullptr, "CorvexaVC6.DSAddIn.1"},
      {classKey + "\\VersionIndependentProgID", nullptr, "CORVEXAVC6 Developer Studio Add-in"},
      {classKey + "\\InprocServer32", nullptr, path},
      {classKey + "\\InprocServer32", "ThreadingModel", "both"},
      {classKey + "\\Description", nullptr, "Corvexa for VC5 and VC6."},
      {"TypeLib\\" + libid + "\\1.0", nullptr, "Corvexa for Visual C++ 5 and 6 add-in"},
      {"TypeLib\\" + libid + "\\1.0\\0\\win32", nullptr, path},
      // The control panel's key name finds the class too.
      {"CorvexaVC6.DSAddin.1\\CLSID", nullptr, clsid},
  };
  for (const SValue& v : values)
    EXPECT_EQ(readValue(HKEY_CLASSES_ROOT, v.key, v.value), v.expected) << v.key << " " << (v.value ? v.value : "");
  // The add-in's switch is the IDE's and the control panel's to make.
  EXPECT_EQ(readValue(HKEY_CURRENT_USER, kSwitch), "<no key>");

  ASSERT_EQ(callExport(module, "DllUnregisterServer"), S_OK);
  for (const std::string& gone : {std::string("CorvexaVC6.DSAddIn.1"), std::string("CORVEXAVC6 Developer Studio Add-in"), classKey,
                                  "TypeLib\\" + libid})
    EXPECT_EQ(readValue(HKEY_CLASSES_ROOT, gone), "<no key>") << gone;
  EXPECT_EQ(readValue(HKEY_CLASSES_ROOT, "CLSID"), "<no value>");  // the shared root stays
  FreeLibrary(module);
}

template <class F>
F engineFunction(const char* name) {
  void* library = dlopen(PLOTRA_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return nullptr;
  F function = reinterpret_cast<F>(dlsym(library, name));
  dlclose(library);
  return function;
}

HWND findToolWindow() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND window, LPARAM data) {
        char text[64] = {};
        GetWindowText(window, text, sizeof text);
        if (std::string(text).rfind("Corvexa", 0) != 0) return TRUE;
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

TEST(Vc6DeliverableTest, TheAddInRunsTheEngineOnTheSampleWorkspaceAndAClickOpensAnElementsLine) {
  plotra_test::ScopedRegistry registry;
  static plotra_test::TempDir install;  // the engine may write its files there until the process ends
  ::setenv("PLOTRA_INSTALL_DIR", install.path().c_str(), 1);
  HKEY options = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvexa", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &options, nullptr),
            ERROR_SUCCESS);
  const DWORD noDelay = 0;  // the engine waits no time after a workspace opens
  RegSetValueEx(options, "OpenDelay", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&noDelay), sizeof noDelay);
  RegCloseKey(options);
  HMODULE module = LoadLibrary(platform::toWindowsPath(PLOTRA_VC6_LIBRARY).c_str());
  ASSERT_NE(module, nullptr);
  ASSERT_EQ(callExport(module, "DllRegisterServer"), S_OK);
  FreeLibrary(module);
  writeValue(HKEY_CURRENT_USER, kSwitch, nullptr, "1");  // switched on in the control panel

  const std::string samples = platform::toWindowsPath(std::string(PLOTRA_SOURCE_DIR) + "/samples/Warehouse");
  const std::string source = samples + "\\src\\inventory.cpp";
  {
    CHeadlessDevStudio ide;
    ASSERT_EQ(ide.loadAddIns(), 1);
    platform::pumpMessages();  // the first run registers from the message loop
    ASSERT_EQ(ide.commands().size(), 16u);
    ASSERT_EQ(ide.toolbars().size(), 1u);
    EXPECT_EQ(ide.toolbars()[0].name, "Corvexa");
    const HWND tool = findToolWindow();
    ASSERT_NE(tool, nullptr);
    MoveWindow(tool, 0, 0, 640, 480, TRUE);
    ide.openWorkspace(samples + "\\Warehouse.dsw", {samples + "\\Warehouse.dsp"});
    ide.openDocument(source);
    char caption[64] = {};
    GetWindowText(tool, caption, sizeof caption);
    EXPECT_STREQ(caption, "Corvexa - inventory.cpp");

    auto isAnalysis = engineFunction<bool (*)()>("_Z10isAnalysisv");
    auto findContent = engineFunction<bool (*)(int, int, bool)>("_Z11findContentiib");
    auto getTotalSizeY = engineFunction<int (*)()>("_Z13getTotalSizeYv");
    ASSERT_NE(isAnalysis, nullptr);
    ASSERT_NE(findContent, nullptr);
    // The 100 ms ticks run until the pass is done and the diagram is painted
    // with content below its bars.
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
      platform::writeWindowPng(tool, platform::toWindowsPath(std::string(folder) + "/vc6-active-file.png"));

    ide.clearEditorCalls();
    SendMessage(tool, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(foundX, foundY));
    SendMessage(tool, WM_LBUTTONUP, 0, MAKELPARAM(foundX, foundY));
    const std::vector<std::string> calls = ide.editorCalls();
    ASSERT_GE(calls.size(), 4u);
    ASSERT_EQ(calls[0].rfind("Open ", 0), 0u);
    const std::string opened = calls[0].substr(5);
    EXPECT_EQ(platform::toLowerAscii(opened).rfind(platform::toLowerAscii(samples + "\\src\\"), 0), 0u) << opened;
    EXPECT_EQ(calls[1], "GoToLine -1,0");  // the jump to the end first
    ASSERT_EQ(calls[2].rfind("GoToLine ", 0), 0u);
    const int line = std::stoi(calls[2].substr(9));
    EXPECT_EQ(calls[3], "SelectLine");
    EXPECT_EQ(ide.activeDocument(), opened);
    std::ifstream file(*platform::resolveHostPath(opened));
    std::string text;
    for (int i = 0; i < line && std::getline(file, text); ++i) {
    }
    EXPECT_FALSE(text.empty()) << opened << ":" << line;

    ide.shutDown();
    EXPECT_FALSE(IsWindow(tool));
  }
}

}  // namespace
