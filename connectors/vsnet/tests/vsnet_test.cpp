// The Visual Studio .NET connector end to end in the headless IDE: the
// add-in connects and builds its menu and toolbar, the IDE's events reach a
// recording engine through PlotraMain's control, the diagram's codes drive
// the IDE's editor and command bars, and the commands do what they name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "connectors/testing/recording_engine.h"
#include "ide/headless_vsnet.h"
#include "platform/com_dispatch.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "plotra_test/temp_dir.h"
#include "plotra_test/dialog_check.h"
#include "platform/dialog.h"
#include "vsnet/connect.h"
#include "vsnet/options_dialog.h"
#include "vsnet/plotra_window.h"

namespace {

using SControl = CHeadlessVsNet::SControlState;
using Calls = std::vector<std::string>;

// Runs the real add-in and the real control inside the test process, with only the IDE and the
// engine replaced. Tests set the engine's public fields to decide what it answers, act through the
// IDE or through window messages, and then compare the engine's recorded calls and the IDE's
// state.
class VsNetTest : public ::testing::Test {
 protected:
  // The order matters: the class objects and the registry entries have to exist before an IDE can
  // load the add-in by its ProgID. The add-in itself is not loaded here, so a test can still
  // change the engine or the IDE first.
  void SetUp() override {
    // Both classes live in the test: the control over the recording engine.
    CComPtr<IClassFactory> windows;
    // Attach takes over the reference that createObject returns without adding another. The lambda
    // hands each new control a pointer to the fixture's engine, so the engine has to outlive every
    // control.
    windows.Attach(CComFunctionClassFactory::createObject(
        [this] { return CPlotraWindow::createObject(&engine)->unknown(); }));
    CComPtr<IClassFactory> addIns;
    addIns.Attach(createComClassFactory<Connect>());
    // REGCLS_MULTIPLEUSE lets one registration serve any number of creations, which the tests that
    // load the add-in several times depend on. The cookies are kept for revoking the registrations
    // in TearDown.
    ASSERT_EQ(CoRegisterClassObject(kClsidCPlotraWindow, windows, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &windowCookie_), S_OK);
    ASSERT_EQ(CoRegisterClassObject(kClsidConnect, addIns, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &addInCookie_), S_OK);
    // These entries let a ProgID be resolved to its class id. The objects themselves come from the
    // factories registered above.
    ASSERT_EQ(updatePlotraMainRegistry(true, "Z:\\bin\\libPlotraMain.so"), S_OK);
    ASSERT_EQ(updateAddInRegistry(true, "Z:\\bin\\libAddIn.so"), S_OK);
    ide = std::make_unique<CHeadlessVsNet>();
  }
  // The IDE goes first, while the factories and the engine still exist for whatever its shutdown
  // calls. Pumping then delivers messages that are still queued, and only after that are the class
  // objects revoked.
  void TearDown() override {
    ide.reset();
    platform::pumpMessages();
    CoRevokeClassObject(windowCookie_);
    CoRevokeClassObject(addInCookie_);
  }

  // Forgets the calls made while connecting, so that a test sees only what it causes itself. Tests
  // that examine the connection, or expect it to fail, call loadAddIn directly instead.
  void connect() {
    ASSERT_EQ(ide->loadAddIn(kConnectProgId), S_OK);
    engine.calls.clear();
  }
  // at() throws when there is no tool window, so a test that failed to connect stops here and does
  // not read past the end.
  HWND control() const { return ide->toolWindows().at(0).control; }
  std::string caption() const { return ide->toolWindows().at(0).caption; }
  // Follows the captions down from the menu bar, one level for each element of the path, and
  // returns a copy of the last control's state. Every caption on the path has to exist. The copy
  // does not follow later changes, so callers fetch it again after each action. If siblings share
  // a caption, the last one is taken.
  SControl menuEntry(const std::vector<std::string>& path) const {
    std::vector<SControl> level = ide->commandBar("MenuBar")->controls;
    SControl found;
    for (const std::string& caption : path) {
      for (const SControl& control : level)
        if (control.caption == caption) found = control;
      level = found.children;
    }
    return found;
  }
  // Needs the toolbar to exist, as the optional is dereferenced unchecked. The first control with
  // the caption is returned, or a default state when none has it.
  SControl toolbarControl(const std::string& caption) const {
    const std::optional<CHeadlessVsNet::SBarState> bar = ide->commandBar("Corvexa Tool");
    for (const SControl& control : bar->controls)
      if (control.caption == caption) return control;
    return SControl{};
  }
  // The marked entries (FaceId 990) of a menu group.
  std::vector<std::string> marked(const std::string& popup) const {
    std::vector<std::string> captions;
    for (const SControl& entry : menuEntry({"&Zentrik", popup}).children)
      if (entry.faceId == 990) captions.push_back(entry.caption);
    return captions;
  }
  // Every entry of the add-in's menu, its popups' too, with its enabled flag
  // and face.
  std::vector<std::string> menuState() const {
    std::vector<std::string> shown;
    // A lambda cannot name itself, so it receives itself as its first argument to recurse. A
    // parent is listed before its children, and a child carries the parent's caption and a slash
    // in front. A disabled Start entry with face 186 becomes "&Start Corvexa off 186".
    auto add = [&shown](const auto& self, const std::vector<SControl>& level, const std::string& path) -> void {
      for (const SControl& entry : level) {
        shown.push_back(path + entry.caption + (entry.enabled ? " on " : " off ") + std::to_string(entry.faceId));
        self(self, entry.children, path + entry.caption + "/");
      }
    };
    add(add, menuEntry({"&Zentrik"}).children, "");
    return shown;
  }
  // Six flags in a fixed order: Start, Pause and Stop in the menu, then the same three on the
  // toolbar. The two halves have to agree, so the running state reads false, true, true, false,
  // true, true.
  std::vector<bool> startPauseStopEnabled() const {
    std::vector<bool> enabled;
    for (const char* entry : {"&Start Corvexa", "&Pause Corvexa", "S&top Corvexa"})
      enabled.push_back(menuEntry({"&Zentrik", entry}).enabled);
    for (const char* button : {"Start Corvexa", "Pause Corvexa", "Stop Corvexa"}) enabled.push_back(toolbarControl(button).enabled);
    return enabled;
  }
  // SendMessage returns only after the control has handled the message, so results can be checked
  // right away without pumping.
  void mouse(UINT message, int x, int y, WPARAM keys = MK_LBUTTON) { SendMessage(control(), message, keys, MAKELPARAM(x, y)); }

  plotra_test::ScopedRegistry registry;
  // Declared before the IDE and therefore destroyed after it, because the controls keep a pointer
  // to this engine.
  CRecordingEngine engine;
  std::unique_ptr<CHeadlessVsNet> ide;

 private:
  DWORD windowCookie_ = 0;
  DWORD addInCookie_ = 0;
};

TEST_F(VsNetTest, ConnectingHostsTheControlInAToolWindowAndBuildsTheMenuAndToolbar) {
  // Set before loading, because the toolbar takes its position from the engine while it is being
  // built.
  engine.toolbarPosition = msoBarLeft;
  ASSERT_EQ(ide->loadAddIn(kConnectProgId), S_OK);

  ASSERT_EQ(ide->toolWindows().size(), 1u);
  const CHeadlessVsNet::SToolWindowState tool = ide->toolWindows()[0];
  EXPECT_EQ(tool.progId, "PlotraMain.CPlotraWindow");
  EXPECT_EQ(tool.caption, "Corvexa");
  EXPECT_EQ(tool.guid, kToolWindowGuid);
  EXPECT_TRUE(tool.visible);
  ASSERT_NE(tool.control, nullptr);
  EXPECT_EQ(GetParent(tool.control), tool.frame);
  // The control gave the engine the address of its handle once, and polls.
  ASSERT_NE(engine.windowAddress, nullptr);
  // The engine holds the address of the control's handle, not a copy of the handle, hence the
  // dereference before comparing.
  EXPECT_EQ(*engine.windowAddress, tool.control);
  EXPECT_EQ(engine.callsStartingWith("setHWnd").size(), 1u);
  // Exactly one timer may run: id 1, every 100 milliseconds.
  EXPECT_EQ(platform::windowTimers(tool.control), (std::vector<std::pair<UINT_PTR, UINT>>{{1, 100}}));

  const SControl popup = menuEntry({"&Zentrik"});
  EXPECT_TRUE(popup.visible);
  EXPECT_FALSE(popup.temporary);
  std::vector<std::string> captions;
  for (const SControl& entry : popup.children) captions.push_back(entry.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"&Start Corvexa", "&Pause Corvexa", "S&top Corvexa", "MenuSep1",
                                                "&Roll All", "&Unroll All", "MenuSep2", "&View Type", "&Default Drawing",
                                                "Drawing &Elements", "MenuSep3", "Show/Hide Corvexa &Window", "MenuSep4",
                                                "Corvexa &Options..."}));
  // Index 3 is "MenuSep1". A separator is an invisible control that only begins a group, which is
  // why it still counts among the children.
  const SControl separator = popup.children[3];
  EXPECT_TRUE(separator.beginGroup);
  EXPECT_FALSE(separator.visible);
  // The entries are temporary while the popup above is not, so the popup is the part meant to stay
  // behind when the add-in goes.
  const SControl start = popup.children[0];
  EXPECT_EQ(start.faceId, 186);
  EXPECT_EQ(start.description, "Start Corvexa");
  EXPECT_EQ(start.tag, "Start Corvexa");
  EXPECT_TRUE(start.temporary);
  EXPECT_EQ(menuEntry({"&Zentrik", "&View Type"}).children.size(), 7u);
  EXPECT_EQ(menuEntry({"&Zentrik", "&View Type", "Magic &Builder"}).description, "Dodir Ivarezu");
  EXPECT_EQ(marked("&View Type"), (std::vector<std::string>{"&Active File"}));
  EXPECT_EQ(marked("&Default Drawing"), (std::vector<std::string>{"&Unroll"}));  // the engine does not roll by default
  EXPECT_EQ(marked("Drawing &Elements"), (std::vector<std::string>{"&All"}));
  // The element filter's items in its order, each with its command text.
  std::vector<std::string> elements;
  for (const SControl& entry : menuEntry({"&Zentrik", "Drawing &Elements"}).children)
    elements.push_back(entry.caption + " | " + entry.description);
  EXPECT_EQ(elements, (std::vector<std::string>{
                          "&All | All Elements", "&Namespace Only | Namespace Only",
                          "C&lass, Struct, Union Only | Class, Struct, Union Only", "&Class Only | Class Only",
                          "&Struct Only | Struct Only", "&Union Only | Union Only",
                          "Global &Variable Only | Global Variable Only",
                          "Global &Function Only | Global Function Only"}));

  const CHeadlessVsNet::SBarState toolbar = *ide->commandBar("Corvexa Tool");
  EXPECT_EQ(toolbar.controls.size(), 15u);
  EXPECT_EQ(toolbar.protection, msoBarNoCustomize);
  EXPECT_EQ(toolbar.position, msoBarLeft);  // where the engine's options keep it
  EXPECT_TRUE(toolbar.visible);
  const SControl viewType = toolbarControl("View Type");
  EXPECT_EQ(viewType.items, (std::vector<std::string>{"Active File", "Macro File", "Macro Project", "Function Flow",
                                                      "Function NSD", "Dodir Ivarezu", "Macro Relation"}));
  // Drop-down positions count from 1, while the engine's view types and filters count from 0.
  // "Active File" is type 0 for the engine and entry 1 here.
  EXPECT_EQ(viewType.listIndex, 1);
  EXPECT_EQ(viewType.width, 85);
  EXPECT_EQ(viewType.tooltip, "VT");
  // Entry 2 is "Unroll", which agrees with the mark on the menu's "&Unroll".
  EXPECT_EQ(toolbarControl("Default Drawing").listIndex, 2);
  EXPECT_EQ(toolbarControl("Drawing Elements").items,
            (std::vector<std::string>{"All", "Namespace", "Class, Struct, Union", "Class", "Struct", "Union",
                                      "Global Variable", "Global Function"}));
  // Running: Start off, Pause and Stop on.
  EXPECT_EQ(startPauseStopEnabled(), (std::vector<bool>{false, true, true, false, true, true}));
  // Six IDE event sources and one Click subscription per command.
  EXPECT_EQ(ide->subscribedSinkCount(), 6u + 7u + 7u + 2u + 8u + 10u);
}

TEST_F(VsNetTest, IdeEventsReachTheEngineInOrderAndKeepTheCaption) {
  connect();
  // One step: the action, the exact engine calls it must cause, and the caption that must stand
  // afterwards. An empty call list demands silence from the engine.
  struct SStep {
    const char* what;
    std::function<void()> action;
    Calls calls;
    const char* caption;
  };
  // The steps share one IDE and build on each other, so their order is part of the test. The
  // header steps, for example, expect "a.cpp" in the caption only because the source was opened
  // before. The lambdas capture by reference and run later, in the loop.
  const std::vector<SStep> steps = {
      {"solution opened", [&] { ide->openSolution("Z:\\w\\s.sln", {"Z:\\w\\p.vcproj"}); },
       {"solutionOpen", "vcprojToListAndDefine Z:\\w\\p.vcproj"}, "Corvexa"},
      {"source opened", [&] { ide->openDocument("Z:\\w\\a.cpp"); },
       {"fileOpen Z:\\w\\a.cpp", "fileCreate Z:\\w\\a.cpp", "fileActive Z:\\w\\a.cpp"}, "Corvexa - a.cpp"},
      {"header opened", [&] { ide->openDocument("Z:\\w\\a.h"); },
       {"fileOpen Z:\\w\\a.h", "fileCreate Z:\\w\\a.h", "fileActive Z:\\w\\a.h"}, "Corvexa - a.cpp"},
      {"tool window activated", [&] { ide->activateToolWindow(); }, {}, "Corvexa - a.cpp"},
      // Running, a save recomputes the caption for the active document, a
      // header: it stays.
      {"source saved", [&] { ide->saveDocument("Z:\\w\\a.cpp"); }, {"fileSave Z:\\w\\a.cpp"}, "Corvexa - a.cpp"},
      {"build", [&] { ide->build(); }, {"buildStart", "buildEnd"}, "Corvexa - a.cpp"},
      {"project added", [&] { ide->addProject("Z:\\w\\q.vcproj"); },
       {"solutionOpen", "vcprojToListAndDefine Z:\\w\\q.vcproj"}, "Corvexa - a.cpp"},
      {"startup and shutdown", [&] { ide->startupComplete(), ide->beginShutdown(); }, {"studioStart", "studioClose"},
       "Corvexa - a.cpp"},
      {"header closed", [&] { ide->closeDocument("Z:\\w\\a.h"); }, {"fileClose"}, "Corvexa - a.cpp"},
      {"solution closed", [&] { ide->closeSolution(); }, {"solutionClose"}, "Corvexa"},
  };
  for (const SStep& step : steps) {
    // Cleared for each step, so that a call belongs to the step that made it and a late or doubled
    // call shows up.
    engine.calls.clear();
    step.action();
    EXPECT_EQ(engine.calls, step.calls) << step.what;
    EXPECT_EQ(caption(), step.caption) << step.what;
  }
  // Checked once at the end, since it covers every path handed over during all the steps.
  EXPECT_TRUE(engine.pathsTerminated);
}

TEST_F(VsNetTest, SavingWhilePausedLeavesTheCaptionAndTwoSelectedProjectsGiveNoProjectPath) {
  connect();
  ide->openDocument("Z:\\w\\a.cpp");
  ide->openDocument("Z:\\w\\b.cpp");
  ide->activateToolWindow();
  // Run state 1 is paused and 2 is running. Saving a.cpp while b.cpp is the active document shows
  // that the caption does not simply take the saved file's name in either state.
  engine.runState = 1;
  ide->saveDocument("Z:\\w\\a.cpp");
  EXPECT_EQ(caption(), "Corvexa - b.cpp");
  engine.runState = 2;
  ide->saveDocument("Z:\\w\\a.cpp");  // the caption follows the IDE's active document
  EXPECT_EQ(caption(), "Corvexa - b.cpp");

  ide->openSolution("Z:\\w\\s.sln", {"Z:\\w\\p.vcproj", "Z:\\w\\q.vcproj"});
  engine.calls.clear();
  ide->selectProjects({0, 1});
  ide->addProject("Z:\\w\\r.vcproj");
  // The selection is made again after the project was added, so that exactly two projects are
  // selected when the new-project command asks for one.
  ide->selectProjects({0, 1});
  ide->executeCommand("File.NewProject");
  // An added project comes with its own path, so r.vcproj is reported although two projects are
  // selected. The new-project command has to take the path from the selection, and with two
  // selected projects that gives an empty path.
  EXPECT_EQ(engine.calls, (Calls{"solutionOpen", "vcprojToListAndDefine Z:\\w\\r.vcproj", "solutionClose", "solutionOpen",
                                 "vcprojToListAndDefine "}));
  EXPECT_EQ(caption(), "Corvexa");
  // Registers a second command whose name differs from "File.NewProject" in one letter's case, to
  // show that the name comparison is exact.
  ide->addCommand("File.Newproject", "{5EFC7975-14BC-11CF-9B2B-00AA00573819}", 999);
  engine.calls.clear();
  ide->executeCommand("File.Newproject");  // differs only in case: not the new-project command
  EXPECT_TRUE(engine.calls.empty());
}

TEST_F(VsNetTest, AClickOnAnElementOpensItsFileAtItsLine) {
  plotra_test::TempDir dir;
  dir.write("src/inventory.cpp", "// one\n// two\nint stock;\n// four\n");
  connect();
  engine.contentPath = dir.win("src\\inventory.cpp");
  engine.contentLine = 3;
  // opens says whether the editor must be touched at all, and jumpFirst whether a move to line -1
  // must come before the move to the element's line.
  struct SCase {
    UINT message;
    int code;
    bool opens;
    bool jumpFirst;
  };
  // Code 2 opens on a press and on a double click, each time with the preliminary jump. Code 202
  // opens on a press only and goes straight to the line. Code 3 never opens anything.
  const SCase cases[] = {
      {WM_LBUTTONDOWN, 2, true, true},      {WM_LBUTTONDOWN, 202, true, false}, {WM_LBUTTONDBLCLK, 2, true, true},
      {WM_LBUTTONDBLCLK, 202, false, false}, {WM_LBUTTONDOWN, 3, false, false},
  };
  for (const SCase& c : cases) {
    ide->clearEditorCalls();
    // Both answers get the same code, so the outcome depends on the message sent and not on which
    // of the two the control asks for.
    engine.clickCode = engine.doubleClickCode = c.code;
    mouse(c.message, 10, 20);
    Calls expected;
    // For code 2 this gives four calls: open, move to -1, move to 3, select the line. For a press
    // with code 202 it gives three, without the move to -1. When nothing opens, the expected list
    // stays empty.
    if (c.opens) {
      expected = {"Open " + engine.contentPath};
      if (c.jumpFirst) expected.push_back("MoveToLineAndOffset -1,0");
      expected.push_back("MoveToLineAndOffset 3,0");
      expected.push_back("SelectLine");
    }
    EXPECT_EQ(ide->editorCalls(), expected) << c.code;
  }
  EXPECT_EQ(ide->activeDocument(), engine.contentPath);
  EXPECT_EQ(ide->caretLine(engine.contentPath), 4);  // the line is selected: the caret ends after it
  // Shift held: nothing reaches the engine.
  engine.calls.clear();
  mouse(WM_LBUTTONDOWN, 10, 20, MK_LBUTTON | MK_SHIFT);
  EXPECT_TRUE(engine.callsStartingWith("mouseLButtonDown").empty());
}

TEST_F(VsNetTest, BuilderResultsGoIntoTheEditorAndTheOneSelectedProject) {
  plotra_test::TempDir dir;
  dir.write("a.cpp", "int a;\n\nint b;\n");
  connect();
  ide->openDocument(dir.win("a.cpp"));
  ide->moveCaret(dir.win("a.cpp"), 2);
  engine.clickCode = 1401;
  engine.builderCode = "class A\r\n{\r\n};";
  mouse(WM_LBUTTONDOWN, 5, 5);
  EXPECT_EQ(ide->documentText(dir.win("a.cpp")), "int a;\r\n\r\nclass A\r\n{\r\n};\r\nint b;\r\n");

  ide->openSolution("Z:\\w\\s.sln", {"Z:\\w\\p.vcproj", "Z:\\w\\q.vcproj"});
  engine.clickCode = 1402;
  // With two selected projects or none there is no single target, so the files must go to neither
  // project.
  for (const std::vector<int>& selection : {std::vector<int>{0, 1}, std::vector<int>{}}) {
    ide->selectProjects(selection);
    mouse(WM_LBUTTONDOWN, 5, 5);
    EXPECT_TRUE(ide->projectItems(0).empty());
    EXPECT_TRUE(ide->projectItems(1).empty());
  }
  ide->selectProjects({1});
  ide->clearEditorCalls();
  mouse(WM_LBUTTONDOWN, 5, 5);
  EXPECT_EQ(ide->projectItems(1), (std::vector<std::string>{engine.builderHeader, engine.builderSource}));
  // Both files are added to the project before either is opened, and the header comes before the
  // source each time. Only q.vcproj, the project at index 1, receives them.
  EXPECT_EQ(ide->editorCalls(), (Calls{"AddFromFile q.vcproj " + engine.builderHeader, "AddFromFile q.vcproj " + engine.builderSource,
                                       "Open " + engine.builderHeader, "Open " + engine.builderSource}));
}

TEST_F(VsNetTest, AReleaseOpensThePartnerOrChangesTheRunStateShownByTheCommandBars) {
  connect();
  ide->openDocument("Z:\\w\\a.cpp");
  engine.releaseCode = 1;
  mouse(WM_LBUTTONUP, 5, 5);  // no partner: nothing opens
  EXPECT_EQ(ide->openDocuments(), (std::vector<std::string>{"Z:\\w\\a.cpp"}));
  // The engine now knows a partner for the active document, so the same release that did nothing
  // before must open the header.
  engine.partners["Z:\\w\\a.cpp"] = "Z:\\w\\a.h";
  mouse(WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(ide->activeDocument(), "Z:\\w\\a.h");

  // The partner is active now. Going back to the source matters for the running row below, which
  // expects a.cpp in the caption and in the announced file.
  ide->activateDocument("Z:\\w\\a.cpp");
  engine.releaseCode = 1001;
  struct SCase {
    int state;
    std::vector<bool> enabled;
    const char* caption;
    Calls calls;
  };
  // The rows depend on their order: the paused row expects the bare caption because the stopped
  // row before it left that. Stopped allows only Start, paused allows Start and Stop, running
  // allows Pause and Stop. Only the change to running announces the active file again.
  const SCase cases[] = {
      {0, {true, false, false, true, false, false}, "Corvexa", {}},
      {1, {true, false, true, true, false, true}, "Corvexa", {}},  // paused: the caption stays
      {2, {false, true, true, false, true, true}, "Corvexa - a.cpp", {"fileActive Z:\\w\\a.cpp"}},
  };
  for (const SCase& c : cases) {
    engine.runState = c.state;
    engine.calls.clear();
    mouse(WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(startPauseStopEnabled(), c.enabled) << c.state;
    EXPECT_EQ(caption(), c.caption) << c.state;
    EXPECT_EQ(engine.callsStartingWith("fileActive"), c.calls) << c.state;
  }
}

TEST_F(VsNetTest, AViewTypeOrFilterChosenOnTheDiagramMovesTheIdesMarksAndDropDowns) {
  connect();
  ide->openDocument("Z:\\w\\a.cpp");
  engine.clickCode = 5;
  // Type 2 is the third view type, so the mark moves to "Macro &Project" and the drop-down to
  // entry 3.
  engine.activeType = 2;
  mouse(WM_LBUTTONDOWN, 5, 5);
  EXPECT_EQ(marked("&View Type"), (std::vector<std::string>{"Macro &Project"}));
  EXPECT_EQ(toolbarControl("View Type").listIndex, 3);
  EXPECT_EQ(caption(), "Corvexa");  // the project views show no file

  engine.clickCode = 4;
  // Filter 6 is the seventh item, "Global &Variable Only", hence list index 7.
  engine.drawingContents = 6;
  mouse(WM_LBUTTONDOWN, 5, 5);
  EXPECT_EQ(marked("Drawing &Elements"), (std::vector<std::string>{"Global &Variable Only"}));
  EXPECT_EQ(toolbarControl("Drawing Elements").listIndex, 7);

  // Running again with the relation view, the file is announced with its
  // name; the next caption rule puts back the bare caption.
  engine.activeType = 6;
  engine.releaseCode = 1001;
  mouse(WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(caption(), "Corvexa - a.cpp");
  ide->saveDocument("Z:\\w\\a.cpp");
  EXPECT_EQ(caption(), "Corvexa");
}

TEST_F(VsNetTest, MenuAndToolbarCommandsDriveTheEngineAndKeepTheirMarks) {
  connect();
  ide->openDocument("Z:\\w\\a.cpp");
  // Starts from the stopped state, so that the Start command has something to change.
  engine.runState = 0;
  engine.calls.clear();
  ASSERT_TRUE(ide->click("MenuBar", {"&Zentrik", "&Start Corvexa"}));
  // Started, then the window's document reported by the control and by the add-in.
  EXPECT_EQ(engine.calls, (Calls{"startCorvexa", "fileActive Z:\\w\\a.cpp", "fileActive Z:\\w\\a.cpp"}));
  EXPECT_EQ(startPauseStopEnabled(), (std::vector<bool>{false, true, true, false, true, true}));
  EXPECT_EQ(caption(), "Corvexa - a.cpp");

  // choose selects between the two ways of giving a command: 0 clicks the control at the path, and
  // any other number picks that entry of a drop-down, counted from 1.
  struct SCase {
    std::string bar;
    std::vector<std::string> path;
    int choose;  // a drop-down entry, or 0 for a click
    Calls calls;
  };
  // Menu and toolbar rows alternate to show that both lead to the same engine calls. A chosen
  // entry reaches the engine one lower: entry 4 of "View Type" becomes type 3. A new filter is
  // followed by a redraw, a new view type is not. The checks after the loop depend on which row
  // for each setting comes last.
  const std::vector<SCase> cases = {
      {"MenuBar", {"&Zentrik", "&Pause Corvexa"}, 0, {"pauseCorvexa"}},
      {"Corvexa Tool", {"Stop Corvexa"}, 0, {"stopCorvexa"}},
      {"MenuBar", {"&Zentrik", "&Roll All"}, 0, {"rollAll"}},
      {"Corvexa Tool", {"Unroll"}, 0, {"unrollAll"}},
      {"MenuBar", {"&Zentrik", "&View Type", "Macro &Project"}, 0, {"setActiveType 2"}},
      {"Corvexa Tool", {"View Type"}, 4, {"setActiveType 3"}},
      {"MenuBar", {"&Zentrik", "&Default Drawing", "&Roll"}, 0, {"setDefaultRoll true"}},
      {"Corvexa Tool", {"Default Drawing"}, 2, {"setDefaultRoll false"}},
      {"MenuBar", {"&Zentrik", "Drawing &Elements", "&Class Only"}, 0, {"setDrawingContents 3", "redrawSelectionOnly"}},
      {"Corvexa Tool", {"Drawing Elements"}, 8, {"setDrawingContents 7", "redrawSelectionOnly"}},
      // No one answers the dialog: it is cancelled, which puts back what it found.
      {"Corvexa Tool", {"Corvexa Options..."}, 0, {"setPauseOnBuild true", "setOptionFixedSize false", "setOptionSortType 1"}},
  };
  for (const SCase& c : cases) {
    engine.calls.clear();
    ASSERT_TRUE(c.choose == 0 ? ide->click(c.bar, c.path) : ide->choose(c.bar, c.path, c.choose)) << c.path.back();
    EXPECT_EQ(engine.calls, c.calls) << c.path.back();
    // A choice in the menu has to move the mark there and the toolbar's drop-down too: type 2
    // shows as entry 3.
    if (c.path.back() == "Macro &Project") {
      EXPECT_EQ(marked("&View Type"), (std::vector<std::string>{"Macro &Project"}));
      EXPECT_EQ(toolbarControl("View Type").listIndex, 3);
    }
    if (c.path.back() == "Default Drawing") {
      // The mark follows; the drop-down keeps the user's choice.
      EXPECT_EQ(marked("&Default Drawing"), (std::vector<std::string>{"&Unroll"}));
      EXPECT_EQ(toolbarControl("Default Drawing").listIndex, 2);
    }
  }
  // The last run command was Stop, so only the two Start controls are enabled. The last view type
  // was entry 4, "Function Flow", and the last filter entry 8, "Global Function", both chosen on
  // the toolbar but marked in the menu.
  EXPECT_EQ(startPauseStopEnabled(), (std::vector<bool>{true, false, false, true, false, false}));
  EXPECT_EQ(marked("&View Type"), (std::vector<std::string>{"Function Flo&w"}));
  EXPECT_EQ(marked("Drawing &Elements"), (std::vector<std::string>{"Global &Function Only"}));

  // The command toggles the tool window: the first click, from the menu, hides it, and the second,
  // from the toolbar, shows it again.
  ASSERT_TRUE(ide->click("MenuBar", {"&Zentrik", "Show/Hide Corvexa &Window"}));
  EXPECT_FALSE(ide->toolWindows()[0].visible);
  ASSERT_TRUE(ide->click("Corvexa Tool", {"Show/Hide Corvexa &Window"}));
  EXPECT_TRUE(ide->toolWindows()[0].visible);
}

TEST_F(VsNetTest, ToolbarContentFlagsHideTheirControls) {
  // Flag 5 belongs to "View Type" and is switched off. Shrinking to nine flags leaves indexes 0 to
  // 8, so "Corvexa Options...", which asks for index 9, has none. A missing flag has to count as
  // off.
  engine.toolbarContents = std::vector<bool>(20, true);
  engine.toolbarContents[5] = false;
  engine.toolbarContents.resize(9);  // index 9 is past the stored flags: hidden
  ASSERT_EQ(ide->loadAddIn(kConnectProgId), S_OK);
  std::vector<std::string> hidden;
  const std::optional<CHeadlessVsNet::SBarState> bar = ide->commandBar("Corvexa Tool");
  // Separators are invisible in any case, so controls that begin a group are left out of the list.
  for (const SControl& control : bar->controls)
    if (!control.visible && !control.beginGroup) hidden.push_back(control.caption);
  EXPECT_EQ(hidden, (std::vector<std::string>{"View Type", "Corvexa Options..."}));
}

TEST_F(VsNetTest, DisconnectingSavesTheToolbarAndLeavesNoSubscriptionAndReconnectingReusesTheMenu) {
  connect();
  // The test holds the toolbar, so that its controls outlive its removal: a
  // control that still pointed at them would change them and the menu's
  // entries with them, not read freed objects.
  CComPtr<IDispatch> bars;
  // The property returns a plain IDispatch, which is then queried for the CommandBars interface to
  // get at the toolbar.
  ASSERT_EQ(ide->dte()->get_CommandBars(&bars), S_OK);
  CComPtr<CommandBar> toolbar;
  ASSERT_EQ(CComQIPtr<CommandBars>(bars)->get_Item(CComVariant("Corvexa Tool"), &toolbar), S_OK);
  ide->setBarPosition("Corvexa Tool", msoBarRight);  // the user moves the toolbar
  ASSERT_EQ(ide->unloadAddIn(), S_OK);
  // msoBarRight has the value 2. The position the user chose is read from the bar before the bar
  // is removed, otherwise there would be nothing left to save.
  EXPECT_EQ(engine.calls, (Calls{"setToolbarPosition 2", "setToolbarShow true"}));
  EXPECT_FALSE(ide->commandBar("Corvexa Tool"));
  EXPECT_EQ(ide->subscribedSinkCount(), 0u);
  // The popup survives the add-in with its entries, but no command stands behind them any more, so
  // each one must be disabled.
  const SControl popup = menuEntry({"&Zentrik"});
  EXPECT_TRUE(popup.visible);
  for (const SControl& entry : popup.children) EXPECT_FALSE(entry.enabled) << entry.caption;

  // The control lives on with its tool window; the diagram's codes touch
  // no command-bar control the add-in has let go: the menu that stays keeps
  // its entries disabled and its marks where they were.
  const std::vector<std::string> menuBefore = menuState();
  // These values differ from the state the menu was left in. A code that still reached the menu
  // would therefore change a mark or an enabled flag and show up in the comparison.
  engine.runState = 2;
  engine.activeType = 4;
  engine.drawingContents = 6;
  engine.clickCode = 5;  // a new view type
  mouse(WM_LBUTTONDOWN, 5, 5);
  engine.clickCode = 4;  // a new filter
  mouse(WM_LBUTTONDOWN, 5, 5);
  engine.releaseCode = 1001;  // a new run state
  mouse(WM_LBUTTONUP, 5, 5);
  EXPECT_EQ(menuState(), menuBefore);

  // Reconnecting must find the old popup and tool window and use them again: 14 entries and not
  // 28, and still one tool window. The toolbar is built anew at the position that was saved in the
  // engine.
  ASSERT_EQ(ide->loadAddIn(kConnectProgId), S_OK);
  EXPECT_EQ(menuEntry({"&Zentrik"}).children.size(), 14u);
  EXPECT_TRUE(menuEntry({"&Zentrik", "&Pause Corvexa"}).enabled);
  EXPECT_EQ(ide->toolWindows().size(), 1u);
  EXPECT_EQ(ide->commandBar("Corvexa Tool")->position, msoBarRight);
  // Forty again, as after the first connection: 6 event sources, 7 commands directly in the menu,
  // 7 view types, 2 default drawings, 8 filters and 10 toolbar controls. A larger number would
  // mean that old subscriptions were left behind.
  EXPECT_EQ(ide->subscribedSinkCount(), 6u + 7u + 7u + 2u + 8u + 10u);
  ASSERT_TRUE(ide->click("MenuBar", {"&Zentrik", "&Roll All"}));
  EXPECT_EQ(engine.callsStartingWith("rollAll").size(), 1u);  // one subscription per control
}

// Distinguishes two kinds of failure: those that end loadAddIn with an error, and a missing event
// source, which only costs that source's events.
TEST_F(VsNetTest, AFailingIdeMemberEndsTheConnectionWithItsError) {
  struct SCase {
    const char* member;
    HRESULT failure;
    HRESULT expected;
  };
  // An error from the IDE is passed on unchanged. A call that succeeds but delivers no object has
  // no error code of its own, so the add-in has to report E_FAIL for it.
  const SCase cases[] = {
      {"DTE.Commands", E_ACCESSDENIED, E_ACCESSDENIED},
      {"DTE.Events", S_OK, E_FAIL},  // no object
      {"Controls.Add", E_OUTOFMEMORY, E_OUTOFMEMORY},
      {"Windows.CreateToolWindow", E_FAIL, E_FAIL},
  };
  for (const SCase& c : cases) {
    // A fresh IDE for each case, so that neither the failure set before nor a half-built menu
    // carries over.
    ide = std::make_unique<CHeadlessVsNet>();
    ide->setFailure(c.member, c.failure);
    EXPECT_EQ(ide->loadAddIn(kConnectProgId), c.expected) << c.member;
    // Unloading must also cope with a connection that ended halfway. Its result is not examined.
    ide->unloadAddIn();
  }
  // A source that cannot be had leaves the others subscribed.
  ide = std::make_unique<CHeadlessVsNet>();
  ide->setFailure("Events.BuildEvents", E_FAIL);
  ASSERT_EQ(ide->loadAddIn(kConnectProgId), S_OK);
  engine.calls.clear();
  // The build has no subscriber and must leave no trace in the engine's calls, while the document
  // events that follow arrive as usual.
  ide->build();
  ide->openDocument("Z:\\w\\a.cpp");
  EXPECT_EQ(engine.calls, (Calls{"fileOpen Z:\\w\\a.cpp", "fileCreate Z:\\w\\a.cpp", "fileActive Z:\\w\\a.cpp"}));
}

TEST_F(VsNetTest, TheControlOutlivesACloseAndItsHiddenButtonDoesNothing) {
  connect();
  HWND button = GetDlgItem(control(), 201);
  ASSERT_NE(button, nullptr);
  char text[32] = "";
  GetWindowText(button, text, sizeof text);
  EXPECT_STREQ(text, "Button1");
  EXPECT_FALSE(IsWindowVisible(button));
  // Sends the notification a real click on the button would produce, since a hidden button cannot
  // be clicked by hand.
  SendMessage(control(), WM_COMMAND, MAKEWPARAM(201, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  // Only the IDE's tool window closes the control.
  SendMessage(control(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(control()));
  // connect() emptied the calls, so an empty list here means that neither the button nor the close
  // message reached the engine.
  EXPECT_TRUE(engine.calls.empty());
}

TEST_F(VsNetTest, AClickOnEmptySpaceKeepsTheScrollPositionsThroughTheNextNewSize) {
  connect();
  ide->resizeToolWindows(400, 300);
  // The diagram is made larger than the window in both directions, as there would be nothing to
  // scroll otherwise. The repaint that follows lets the control take over the new totals before
  // the scroll messages arrive.
  engine.totalX = 1000;
  engine.totalY = 2000;
  InvalidateRect(control(), nullptr, FALSE);
  platform::pumpMessages();
  SendMessage(control(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500), 0);
  SendMessage(control(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100), 0);

  // Code 3 is the click on empty space. It exempts one following size change from the usual jump
  // back to the origin.
  engine.clickCode = 3;
  mouse(WM_LBUTTONDOWN, 5, 5);
  engine.resetFlag = true;
  engine.totalY = 2100;
  platform::pumpMessages();
  // The height went from 2000 to 2100, yet both positions stay and the reset flag is still set:
  // this size change used up the exemption without resetting anything.
  EXPECT_EQ(GetScrollPos(control(), SB_VERT), 500);
  EXPECT_EQ(GetScrollPos(control(), SB_HORZ), 100);
  EXPECT_TRUE(engine.resetFlag);

  engine.totalY = 2200;  // the next new size resets as usual
  InvalidateRect(control(), nullptr, FALSE);
  platform::pumpMessages();
  // With the exemption gone, the change to 2200 scrolls back to 0 and clears the flag.
  EXPECT_EQ(GetScrollPos(control(), SB_VERT), 0);
  EXPECT_FALSE(engine.resetFlag);
}

// ---------------------------------------------------------------- the interface

TEST_F(VsNetTest, TheControlsInterfaceConvertsPathsAndAnswersThroughItsResult) {
  connect();
  // A second control over the same engine, called directly and without the IDE, so its calls land
  // in the same record.
  CComPtr<CPlotraWindow> window;
  window.Attach(CPlotraWindow::createObject(&engine));
  // S_OK means yes and S_FALSE means no. Both count as success in COM, so callers have to compare
  // the value itself. The extension is matched without regard to case, and "cxx" is not among the
  // accepted ones.
  for (const char* name : {"a.cpp", "B.CC", "c.C"}) {
    CComBSTR text(name);
    EXPECT_EQ(window->isCPPFile(&text.m_str), S_OK) << name;
  }
  for (const char* name : {"a.h", "b.hpp", "c.cxx"}) {
    CComBSTR text(name);
    EXPECT_EQ(window->isCPPFile(&text.m_str), S_FALSE) << name;
  }
  // A null text is the empty path; a path too long for the engine's buffer
  // is dropped, not cut.
  BSTR none = nullptr;
  window->fileActive(&none);
  // The path has 3 + 300 + 4 = 307 characters and must not reach the engine at all. The next one
  // has 3 + 251 + 4 = 258, or 259 with its terminator, and passes whole.
  CComBSTR tooLong(std::string("Z:\\") + std::string(300, 'x') + ".cpp");
  window->fileOpen(&tooLong.m_str);
  CComBSTR fits(std::string("Z:\\") + std::string(251, 'x') + ".cpp");  // 259 bytes
  window->fileSave(&fits.m_str);
  // Three calls were made but two are recorded: the missing fileOpen is the dropped path.
  EXPECT_EQ(engine.calls, (Calls{"fileActive ", "fileSave " + fits.narrow()}));
  EXPECT_TRUE(engine.pathsTerminated);

  window->setToolbarShow(1);  // only VARIANT_TRUE is true
  EXPECT_FALSE(engine.toolbarShow);
  engine.toolbarContents = {true, true};
  // The index counts from 0, so 1 is the second stored flag, and 2 lies past the end and answers
  // S_FALSE.
  EXPECT_EQ(window->getToolbarState(1), S_OK);
  EXPECT_EQ(window->getToolbarState(2), S_FALSE);
  // Starts as false, so the true checked below can only have been written by the call.
  VARIANT_BOOL shown = VARIANT_FALSE;
  window->getToolbarContent(2, &shown);
  EXPECT_EQ(shown, VARIANT_TRUE);
  // Nobody answers the dialog, so it counts as cancelled: S_FALSE, and the engine is not told to
  // resize its windows.
  EXPECT_EQ(window->runOptions(), S_FALSE);
  EXPECT_TRUE(engine.callsStartingWith("resizeWindows").empty());

  // The same members through IDispatch, by their dispatch ids.
  IDispatch* dispatch = static_cast<ICPlotraWindow*>(window.p);
  EXPECT_EQ(platform::dispatchIdOf(dispatch, u"setViewTypeControl"), 44);
  // Id 43 stores the view type and id 42 reads it back through the result argument, so the 4 has
  // to survive both directions.
  EXPECT_EQ(platform::invokeDispatch(dispatch, 43, {CComVariant(4L)}), S_OK);
  CComVariant type;
  EXPECT_EQ(platform::invokeDispatch(dispatch, 42, {}, &type), S_OK);
  EXPECT_EQ(type.lVal, 4);
  CComVariant name;
  EXPECT_EQ(platform::invokeDispatch(dispatch, 11, {}, &name), S_OK);
  EXPECT_EQ(platform::narrow(name.bstrVal), "i:\\a.cpp");
  // The member's own S_FALSE comes through invokeDispatch unchanged, so a script client can tell
  // yes from no as a direct caller does.
  EXPECT_EQ(platform::invokeDispatch(dispatch, 36, {CComVariant("x.hpp")}), S_FALSE);
}

// ---------------------------------------------------------------- the options dialog

class VsNetOptionsTest : public VsNetTest {
 protected:
  // The hooks go first, so that a script left over from a dialog that never opened cannot run in a
  // later test.
  void TearDown() override {
    platform::clearDialogHooks();
    VsNetTest::TearDown();
  }
  // Runs the options dialog through the control with a script as the user.
  HRESULT runOptions(std::function<void(platform::CDialogUser&)> user) {
    // The script has to be queued before the dialog opens, because runOptions does not return
    // until the dialog has closed. For the same reason the captured references are still valid
    // when the script runs.
    platform::queueModalScript([&](HWND dialog) {
      platform::CDialogUser person(dialog);
      user(person);
    });
    CComPtr<CPlotraWindow> window;
    window.Attach(CPlotraWindow::createObject(&engine));
    return window->runOptions();
  }
};

// Ids of the dialog's controls, for the script to address. The buttons are clicked by number: 201
// moves the selected entries to the disabled list, 204 moves them back, and 3 restores the
// defaults.
enum { kEnabledList = 203, kDisabledList = 205, kFixedSize = 206, kSortBy = 207, kPauseOnBuild = 209, kOpenDelay = 214 };

TEST_F(VsNetOptionsTest, TheDialogOpensWithTheEnginesOptionsAndCancelPutsBackAllButTheDelay) {
  engine.openDelay = 1200;  // not an entry: "0" shows, and the engine keeps 1200
  engine.sortType = 2;      // "Name" shows
  engine.fixedSize = true;
  engine.pauseOnBuild = false;
  engine.toolbarContents = {true, false, true, true};
  const HRESULT result = runOptions([&](platform::CDialogUser& user) {
    EXPECT_TRUE(engine.calls.empty());  // what the dialog set up itself notified nothing
    EXPECT_EQ(user.items(kOpenDelay), (std::vector<std::string>{"0", "0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5"}));
    EXPECT_EQ(user.text(kOpenDelay), "0");
    EXPECT_EQ(user.text(kSortBy), "Name");
    EXPECT_TRUE(user.checked(kFixedSize));
    EXPECT_FALSE(user.checked(kPauseOnBuild));
    EXPECT_EQ(user.items(kEnabledList), (std::vector<std::string>{"Start Corvexa", "Stop Corvexa", "Roll All"}));
    EXPECT_EQ(user.items(kDisabledList), (std::vector<std::string>{"Pause Corvexa"}));
    plotra_test::expectSoundDialog(user.dialog(), "vsnet-options.png");
    EXPECT_EQ(engine.openDelay, 1200);

    user.selectText(kOpenDelay, "2.5");
    user.click(kFixedSize);
    user.click(kPauseOnBuild);
    user.selectText(kSortBy, "Size");
    // Each change reaches the engine at once, without waiting for OK. The delay is shown in
    // seconds and passed on in milliseconds, so "2.5" becomes 2500.
    EXPECT_EQ(engine.calls, (Calls{"setOpenDelay 2500", "setOptionFixedSize false", "setPauseOnBuild true",
                                   "setOptionSortType 0"}));
    engine.calls.clear();
    user.click(IDCANCEL);
  });
  EXPECT_EQ(result, S_FALSE);
  // Cancel writes back what the dialog showed when it opened, not the raw values. Sort type 2 was
  // shown as "Name", so it returns as 1. The delay is not written back and stays at 2500.
  EXPECT_EQ(engine.calls, (Calls{"setPauseOnBuild false", "setOptionFixedSize true", "setOptionSortType 1"}));
  EXPECT_EQ(engine.openDelay, 2500);
  EXPECT_EQ(engine.toolbarContents, (std::vector<bool>{true, false, true, true}));  // only OK writes them
}

TEST_F(VsNetOptionsTest, EntriesMoveBetweenTheListsAndOkWritesTheToolbarContents) {
  engine.toolbarContents = {true, true, true, true};  // four stored flags: four names
  const HRESULT result = runOptions([&](platform::CDialogUser& user) {
    user.click(201);  // nothing selected: nothing moves
    EXPECT_EQ(user.items(kDisabledList).size(), 0u);
    // Positions 3 and 1 are "Roll All" and "Pause Corvexa". They are selected in reverse, but
    // arrive in the other list in list order.
    user.toggleSelection(kEnabledList, 3);
    user.toggleSelection(kEnabledList, 1);
    user.click(201);
    EXPECT_EQ(user.items(kEnabledList), (std::vector<std::string>{"Start Corvexa", "Stop Corvexa"}));
    EXPECT_EQ(user.items(kDisabledList), (std::vector<std::string>{"Pause Corvexa", "Roll All"}));
    // Position 1 of the disabled list is now "Roll All". Moving it back leaves "Pause Corvexa" as
    // the only entry switched off.
    user.toggleSelection(kDisabledList, 1);
    user.click(204);
    EXPECT_EQ(user.items(kEnabledList), (std::vector<std::string>{"Start Corvexa", "Stop Corvexa", "Roll All"}));
    user.click(208);
    user.click(210);
    engine.calls.clear();
    user.click(IDOK);
  });
  EXPECT_EQ(result, S_OK);
  // Names in neither list (past the stored flags) are written as hidden.
  EXPECT_EQ(engine.toolbarContents, (std::vector<bool>{true, false, true, true, false, false, false, false, false, false}));
  // Only the last call is checked: the windows are resized once everything else has been written.
  EXPECT_EQ(engine.calls.back(), "resizeWindows");
}

TEST_F(VsNetOptionsTest, DefaultSetsFourOptionsAndRefillsTheListsAndCancelKeepsOnlyItsDelay) {
  engine.fixedSize = true;
  engine.pauseOnBuild = false;
  engine.sortType = 0;
  engine.openDelay = 3000;
  engine.toolbarContents = std::vector<bool>(10, false);
  runOptions([&](platform::CDialogUser& user) {
    EXPECT_EQ(user.items(kEnabledList).size(), 0u);
    user.click(3);
    // Default takes effect in the engine immediately, just like single changes do. One second is
    // passed as 1000.
    EXPECT_EQ(engine.calls, (Calls{"setOptionFixedSize false", "setPauseOnBuild true", "setOptionSortType 1", "setOpenDelay 1000"}));
    EXPECT_EQ(user.items(kEnabledList).size(), 10u);
    EXPECT_EQ(user.items(kDisabledList).size(), 0u);
    EXPECT_EQ(user.text(kOpenDelay), "1");
    EXPECT_FALSE(user.checked(kFixedSize));
    // Three of the four options return to the values set at the start. The delay keeps the 1000
    // that Default gave it, not the earlier 3000.
    user.click(IDCANCEL);
  });
  EXPECT_TRUE(engine.fixedSize);
  EXPECT_FALSE(engine.pauseOnBuild);
  EXPECT_EQ(engine.sortType, 0);
  EXPECT_EQ(engine.openDelay, 1000);
}

TEST_F(VsNetOptionsTest, OkFromTheToolbarHidesTheControlsTakenOffTheList) {
  connect();
  // Queued before the click, because the click returns only after the dialog has closed.
  platform::queueModalScript([&](HWND dialog) {
    platform::CDialogUser user(dialog);
    // Selects all ten entries. Toggling only marks them, and the single click on 201 then moves
    // them together.
    for (int i = 9; i >= 0; --i) user.toggleSelection(kEnabledList, i);
    user.click(201);
    user.click(IDOK);
  });
  ASSERT_TRUE(ide->click("Corvexa Tool", {"Corvexa Options..."}));
  const std::optional<CHeadlessVsNet::SBarState> bar = ide->commandBar("Corvexa Tool");
  // No filter for separators is needed here: they are invisible too, so every control on the bar
  // has to be.
  for (const SControl& control : bar->controls) EXPECT_FALSE(control.visible) << control.caption;
  // The toolbar must have the same protection after the change as it got when it was built.
  EXPECT_EQ(bar->protection, msoBarNoCustomize);
}

}  // namespace
