// Corvexa2005 as shipped: its exports register it under an IDE's root, the
// headless Visual Studio 2008 loads it through the registry (which loads
// the engine library with it) and its satellite, and the engine analyses the
// sample solution's file; a click on one of the diagram's elements opens the
// element's line in the IDE's editor.
#include <gtest/gtest.h>

#include <string>

#include "connectors/testing/deliverable_run.h"
#include "ide/headless_vs2005.h"
#include "vs2005/corvexa_ids.h"

namespace {

using namespace deliverable_test;

std::string machineValue(const std::string& key, const char* name) {
  return readValue(HKEY_LOCAL_MACHINE, key, name);
}

TEST(Vs2005DeliverableTest, TheRegisteredPackageRunsTheEngineOnTheSampleAndAClickOpensAnElementsLine) {
  plotra_test::ScopedRegistry registry;
  ASSERT_NO_FATAL_FAILURE(prepareEngine());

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

    const HWND diagram = ide.toolWindows()[0].pane;
    const std::optional<POINT> element = drawnElement(PLOTRA_LIBRARY);
    ASSERT_TRUE(element) << "no element was drawn";
    savePicture(diagram, "vs2005-active-file.png");

    ide.automation().clearEditorCalls();
    click(diagram, *element);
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
    EXPECT_FALSE(lineOfFile(opened, line).empty()) << opened << ":" << line;
    EXPECT_EQ(ide.closePackage(), S_OK);
  }
}

}  // namespace
