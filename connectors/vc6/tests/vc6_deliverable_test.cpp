// CorvexaVC6 as shipped: it registers and unregisters its keys, and the
// headless Developer Studio loads it through the add-in key the control
// panel switches, which loads the engine library. The engine then analyses
// the sample workspace's file, the window paints its diagram, and a click on
// an element opens the element's line in the IDE's editor.
#include <gtest/gtest.h>

#include <string>

#include "connectors/testing/deliverable_run.h"
#include "ide/headless_devstudio.h"
#include "vc6/vc6_ids.h"

namespace {

using namespace deliverable_test;

void writeValue(HKEY root, const std::string& key, const char* value, const std::string& text) {
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyEx(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr), ERROR_SUCCESS);
  RegSetValueEx(handle, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
  RegCloseKey(handle);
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
  ASSERT_NO_FATAL_FAILURE(prepareEngine());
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

    const std::optional<POINT> element = drawnElement(PLOTRA_LIBRARY);
    ASSERT_TRUE(element) << "no element was drawn";
    savePicture(tool, "vc6-active-file.png");

    ide.clearEditorCalls();
    click(tool, *element);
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
    EXPECT_FALSE(lineOfFile(opened, line).empty()) << opened << ":" << line;

    ide.shutDown();
    EXPECT_FALSE(IsWindow(tool));
  }
}

}  // namespace
