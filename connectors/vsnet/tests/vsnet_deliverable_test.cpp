// PlotraMain and AddIn as shipped: they register and unregister their keys,
// and the headless IDE loads the add-in through the registry, which has it
// create PlotraMain's control, which loads the engine library. The engine
// then analyses the sample solution's file and a click on one of its
// elements opens the element's line in the IDE's editor.
#include <gtest/gtest.h>

#include <string>

#include "connectors/testing/deliverable_run.h"
#include "ide/headless_vsnet.h"
#include "vsnet/addin_ids.h"
#include "vsnet/plotra_window_interface.h"

namespace {

using namespace deliverable_test;

// A value of a class-root key.
std::string readValue(const std::string& key, const char* value = nullptr) {
  // The root is fixed to HKEY_CLASSES_ROOT, and a null value name asks for the key's default
  // value. The helper answers with text in every case the tests use: "<no key>" for an absent key
  // and "<no value>" for a key that exists without that value, so one string comparison covers
  // both outcomes.
  return deliverable_test::readValue(HKEY_CLASSES_ROOT, key, value);
}

TEST(VsNetDeliverableTest, PlotraMainAndAddInRegisterWhatTheyServeAndRemoveIt) {
  // Declared first, so it is destroyed last, after all the registry work of the test is done.
  plotra_test::ScopedRegistry registry;
  const std::string mainPath = platform::toWindowsPath(PLOTRA_MAIN_LIBRARY);
  const std::string addInPath = platform::toWindowsPath(PLOTRA_ADDIN_LIBRARY);
  // Both libraries are loaded directly, without COM, because nothing is registered yet that could
  // lead to them. The same two path strings serve below as the expected server paths.
  HMODULE plotraMain = LoadLibrary(mainPath.c_str());
  HMODULE addIn = LoadLibrary(addInPath.c_str());
  ASSERT_NE(plotraMain, nullptr);
  ASSERT_NE(addIn, nullptr);
  ASSERT_EQ(callExport(plotraMain, "DllRegisterServer"), S_OK);
  ASSERT_EQ(callExport(addIn, "DllRegisterServer"), S_OK);

  const std::string clsid = platform::guidToString(kClsidCPlotraWindow);
  const std::string appId = platform::guidToString(kAppidPlotraMain);
  const std::string libId = platform::guidToString(kLibidPlotraMain);
  const std::string classKey = "CLSID\\" + clsid;
  // One expected registry entry. A null value stands for the key's default value, and a name such
  // as "AppID" for a named one.
  struct SValue {
    std::string key;
    const char* value;
    std::string expected;
  };
  // The entries link to each other: the version-independent ProgID leads through CurVer to the
  // versioned one, that leads to the class id, and the class key leads back to both ProgIDs, the
  // AppID and the type library. The "<no value>" rows demand that the key exists with no default
  // value, which differs from a missing key.
  const SValue values[] = {
      {"PlotraMain.CPlotraWindow.1", nullptr, "CPlotraWindow Class"},
      {"PlotraMain.CPlotraWindow.1\\CLSID", nullptr, clsid},
      {"PlotraMain.CPlotraWindow", nullptr, "CPlotraWindow Class"},
      {"PlotraMain.CPlotraWindow\\CLSID", nullptr, clsid},
      {"PlotraMain.CPlotraWindow\\CurVer", nullptr, "PlotraMain.CPlotraWindow.1"},
      {classKey, nullptr, "CPlotraWindow Class"},
      {classKey, "AppID", appId},
      {classKey + "\\ProgID", nullptr, "PlotraMain.CPlotraWindow.1"},
      {classKey + "\\VersionIndependentProgID", nullptr, "PlotraMain.CPlotraWindow"},
      {classKey + "\\Programmable", nullptr, "<no value>"},
      {classKey + "\\Control", nullptr, "<no value>"},
      {classKey + "\\InprocServer32", nullptr, mainPath},
      {classKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {classKey + "\\ToolboxBitmap32", nullptr, mainPath + ", 104"},
      {classKey + "\\MiscStatus", nullptr, "0"},
      {classKey + "\\MiscStatus\\1", nullptr, "131473"},
      {classKey + "\\TypeLib", nullptr, libId},
      {classKey + "\\Version", nullptr, "1.0"},
      {"AppID\\" + appId, nullptr, "PlotraMain"},
      {"AppID\\PlotraMain.DLL", "AppID", appId},
      {"TypeLib\\" + libId + "\\1.0", nullptr, "PlotraMain 1.0 Type Library"},
      {"TypeLib\\" + libId + "\\1.0\\0\\win32", nullptr, mainPath},
      {"Corvexa.Connect\\CurVer", nullptr, "Corvexa.Connect.1"},
      {"Corvexa.Connect.1\\CLSID", nullptr, platform::guidToString(kClsidConnect)},
      {"CLSID\\" + platform::guidToString(kClsidConnect) + "\\InprocServer32", nullptr, addInPath},
      {"CLSID\\" + platform::guidToString(kClsidConnect) + "\\TypeLib", nullptr, platform::guidToString(kLibidVCEvents)},
      {"TypeLib\\" + platform::guidToString(kLibidVCEvents) + "\\1.0", nullptr, "AddIn 1.0 Type Library"},
  };
  // The message replaces a null value name with an empty string, since a null char pointer must
  // not be streamed.
  for (const SValue& v : values) EXPECT_EQ(readValue(v.key, v.value), v.expected) << v.key << " " << (v.value ? v.value : "");

  ASSERT_EQ(callExport(plotraMain, "DllUnregisterServer"), S_OK);
  ASSERT_EQ(callExport(addIn, "DllUnregisterServer"), S_OK);
  // Checking for "<no key>" and not just for an empty value proves that the keys themselves went,
  // not only their contents.
  for (const char* gone : {"PlotraMain.CPlotraWindow", "PlotraMain.CPlotraWindow.1", "Corvexa.Connect", "Corvexa.Connect.1",
                           "AppID\\PlotraMain.DLL"})
    EXPECT_EQ(readValue(gone), "<no key>") << gone;
  EXPECT_EQ(readValue(classKey), "<no key>");
  EXPECT_EQ(readValue("AppID\\" + appId), "<no key>");
  EXPECT_EQ(readValue("TypeLib\\" + libId), "<no key>");
  // The shared roots stay.
  EXPECT_EQ(readValue("CLSID"), "<no value>");
  EXPECT_EQ(readValue("AppID"), "<no value>");
  // The libraries stay loaded until here because the unregister exports called above live in them.
  FreeLibrary(addIn);
  FreeLibrary(plotraMain);
}

TEST(VsNetDeliverableTest, TheAddInRunsTheEngineOnTheSampleSolutionAndAClickOpensAnElementsLine) {
  plotra_test::ScopedRegistry registry;
  // A fatal assertion inside a helper function only leaves that helper. The macro ends this test
  // as well, so nothing below runs with an engine that was not prepared.
  ASSERT_NO_FATAL_FAILURE(prepareEngine());

  // Each library is released right after registering. What carries over to the IDE is the registry
  // entries alone, so loading the add-in by its ProgID has to find the library again through them.
  for (const char* path : {PLOTRA_MAIN_LIBRARY, PLOTRA_ADDIN_LIBRARY}) {
    HMODULE module = LoadLibrary(platform::toWindowsPath(path).c_str());
    ASSERT_NE(module, nullptr) << path;
    ASSERT_EQ(callExport(module, "DllRegisterServer"), S_OK) << path;
    FreeLibrary(module);
  }

  const std::string samples = platform::toWindowsPath(std::string(PLOTRA_SOURCE_DIR) + "/samples/Warehouse");
  const std::string source = samples + "\\src\\inventory.cpp";
  {
    // The inner block destroys the IDE, and with it the tool window and the add-in, before the
    // scoped registry goes.
    CHeadlessVsNet ide;
    ASSERT_EQ(ide.loadAddIn(kConnectProgId), S_OK);
    ASSERT_EQ(ide.toolWindows().size(), 1u);
    // The control gets its size before a document opens, so that the diagram is drawn into a
    // window with a known area.
    ide.resizeToolWindows(640, 480);
    ide.openSolution(samples + "\\Warehouse.sln", {samples + "\\Warehouse.vcproj"});
    ide.openDocument(source);
    EXPECT_EQ(ide.toolWindows()[0].caption, "Corvexa - inventory.cpp");

    const HWND control = ide.toolWindows()[0].control;
    // The click position comes from what the engine really drew, not from fixed coordinates. The
    // result is empty when nothing was drawn, so it must be tested before it is dereferenced for
    // the click.
    const std::optional<POINT> element = drawnElement(PLOTRA_LIBRARY);
    ASSERT_TRUE(element) << "no element was drawn";
    savePicture(control, "vsnet-active-file.png");

    // Opening the solution and the document may have left editor calls behind. Once they are
    // cleared, calls[0] is the first call the click caused.
    ide.clearEditorCalls();
    click(control, *element);
    const std::vector<std::string> calls = ide.editorCalls();
    // The indexes rely on the order open, preliminary jump, jump to the line. calls[1] is the
    // preliminary jump and is not examined, and the line number is taken from calls[2].
    ASSERT_GE(calls.size(), 3u);
    ASSERT_EQ(calls[0].rfind("Open ", 0), 0u);
    // "Open " has five characters, so the rest of the entry is the path.
    const std::string opened = calls[0].substr(5);
    // rfind with position 0 can only match at the start, which makes this a prefix test. Both
    // sides are lowered because Windows paths do not depend on case.
    EXPECT_EQ(platform::toLowerAscii(opened).rfind(platform::toLowerAscii(samples + "\\src\\"), 0), 0u) << opened;
    ASSERT_EQ(calls[2].rfind("MoveToLineAndOffset ", 0), 0u);
    // The prefix with its space is 20 characters long, and stoi stops at the comma:
    // "MoveToLineAndOffset 3,0" gives 3.
    const int line = std::stoi(calls[2].substr(20));
    EXPECT_GT(line, 0);
    EXPECT_EQ(ide.activeDocument(), opened);
    // What the IDE opened is what the engine found under the click.
    auto getContentPathName = engineFunction<const char* (*)()>(PLOTRA_LIBRARY, "_Z18getContentPathNamev");
    // The engine exports these as C++ functions, so they are looked up by their mangled names: the
    // number is the length of the name, and the final v means that there are no parameters.
    auto getContentLine = engineFunction<int (*)()>(PLOTRA_LIBRARY, "_Z14getContentLinev");
    ASSERT_NE(getContentPathName, nullptr);
    ASSERT_NE(getContentLine, nullptr);
    EXPECT_EQ(opened, getContentPathName());
    EXPECT_EQ(line, getContentLine());
    // The line is in the file, and the editor selected it.
    EXPECT_FALSE(lineOfFile(opened, line).empty()) << opened << ":" << line;
  }
}

}  // namespace
