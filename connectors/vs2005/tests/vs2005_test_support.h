// Test support: the package sited in the headless Visual Studio 2005/2008
// over a recording engine, with its registration (and so its satellite
// library, built beside the package) in a registry of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connectors/testing/recording_engine.h"
#include "ide/headless_vs2005.h"
#include "platform/dialog.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "plotra_test/temp_dir.h"
#include "vs2005/corvexa_ids.h"
#include "vs2005/corvexa_package.h"
#include "vs2005/package_registration.h"

namespace vs2005_test {

using Calls = std::vector<std::string>;

// Where the package would lie: its satellite library is built there.
inline std::string packagePath() { return platform::toWindowsPath(std::string(PLOTRA_BIN_DIR) + "/libCorvexa2005.so"); }

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CCorvexaPackage::dragStep() = 24;
    platform::clearRecordedCalls();
    platform::clearDialogHooks();
    ASSERT_EQ(updateCorvexaRegistry(true, nullptr, packagePath()), S_OK);
  }
  void TearDown() override {
    ide.closePackage();
    platform::pumpMessages();
    platform::clearDialogHooks();
    platform::clearRecordedCalls();
  }

  // Sites a new package; the IDE holds the only reference.
  void site() {
    CComPtr<CCorvexaPackage> made;
    made.Attach(CCorvexaPackage::createObject(&engine));
    package = made;
    ASSERT_EQ(ide.sitePackage(CLSID_CorvexaPackage, made), S_OK);
  }
  CHeadlessVsNet& dte() { return ide.automation(); }
  DWORD flags(ULONG id) { return ide.queryCommand(guidCorvexaCmdSet, id).flags; }
  std::string text(ULONG id) { return ide.queryCommand(guidCorvexaCmdSet, id).text; }
  bool enabled(ULONG id) { return (flags(id) & OLECMDF_ENABLED) != 0; }
  bool checked(ULONG id) { return (flags(id) & OLECMDF_LATCHED) != 0; }
  HRESULT run(ULONG id) { return ide.executeCommand(guidCorvexaCmdSet, id); }
  // The tool window's frame caption, and its diagram window.
  std::string caption() { return ide.toolWindows().at(0).caption; }
  HWND diagram() { return ide.toolWindows().at(0).pane; }
  // The tool window, shown through the show command.
  void showToolWindow() {
    ASSERT_EQ(run(cmdidShowToolWindow), S_OK);
    ASSERT_EQ(ide.toolWindows().size(), 1u);
    ASSERT_NE(diagram(), nullptr);
  }

  plotra_test::ScopedRegistry registry;
  CRecordingEngine engine;
  CHeadlessVs2005 ide;
  CCorvexaPackage* package = nullptr;
};

}  // namespace vs2005_test
