// The Developer Studio add-in end to end in the headless Developer Studio,
// over a recording engine: the IDE loads it through the add-in key the
// control panel switches, it registers its commands and places its window,
// the IDE's events reach the engine, the commands do what they name, the
// diagram's codes drive the editor, and disconnection keeps the window's
// place for the next run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "connectors/testing/recording_engine.h"
#include "ide/headless_devstudio.h"
#include "platform/dialog.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "plotra_test/temp_dir.h"
#include "plotra_test/dialog_check.h"
#include "vc6/addin_tool_window.h"
#include "vc6/commands.h"
#include "vc6/ds_addin.h"
#include "vc6/vc6_ids.h"

namespace {

using Calls = std::vector<std::string>;

// The key name the control panel switches.
constexpr char kAddInKeyName[] = "CorvexaVC6.DSAddin.1";

// Makes the add-in creatable and enabled but does not load it, so a test can first set the
// engine's state or a failure. The engine is declared before the IDE and therefore outlives it,
// even when members are destroyed without TearDown having reset the IDE.
class Vc6Test : public ::testing::Test {
 protected:
  void SetUp() override {
    CComPtr<IClassFactory> factory;
    // The factory hands the fixture's own engine to the add-in it creates, which is how the tests
    // can read the calls made by an add-in that the IDE loads.
    factory.Attach(CComFunctionClassFactory::createObject([this] { return CDSAddIn::createObject(&engine)->unknown(); }));
    ASSERT_EQ(CoRegisterClassObject(kClsidDSAddIn, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &classCookie_), S_OK);
    ASSERT_EQ(updateCorvexaVC6Registry(true, "Z:\\bin\\libCorvexaVC6.so"), S_OK);
    // With the first run over, commands are registered during the connection. A test of the first
    // run sets this back to 1.
    engine.firstRun = 0;
    ide = std::make_unique<CHeadlessDevStudio>();
    ide->enableAddIn(kAddInKeyName);
  }
  // The IDE goes first, while the class object and the engine still exist. Messages left in the
  // queue are then handled before the class is revoked and the recorded state is cleared.
  void TearDown() override {
    ide.reset();
    platform::pumpMessages();
    CoRevokeClassObject(classCookie_);
    platform::clearDialogHooks();
    platform::clearRecordedCalls();
  }

  // Clears what loading recorded, so that later comparisons hold only what the test itself causes.
  // A failed ASSERT here returns from this helper only; the calling test goes on.
  void connect(bool firstTime = false) {
    ASSERT_EQ(ide->loadAddIns(firstTime), 1);
    engine.calls.clear();
    ide->clearApplicationCalls();
    ide->clearEditorCalls();
  }
  // Gives null when there is no tool window, so a test can ask before loading and after unloading.
  static HWND window() {
    CAddInToolWindow* tool = CAddInToolWindow::current();
    return tool != nullptr ? tool->handle() : nullptr;
  }
  static std::string caption() {
    char text[256] = {};
    GetWindowText(window(), text, sizeof text);
    return text;
  }
  static RECT placeOf(HWND handle) {
    RECT r{};
    GetWindowRect(handle, &r);
    return r;
  }
  // The point rarely matters, because the recording engine answers with the code the test has set,
  // not by position. For a release, pass 0 as keys, since the button is no longer down.
  static void click(UINT message, int x = 5, int y = 40, WPARAM keys = MK_LBUTTON) {
    SendMessage(window(), message, keys, MAKELPARAM(x, y));
  }
  std::vector<std::string> commandNames() const {
    std::vector<std::string> names;
    for (const auto& command : ide->commands()) names.push_back(command.name);
    return names;
  }

  plotra_test::ScopedRegistry registry;
  CRecordingEngine engine;
  std::unique_ptr<CHeadlessDevStudio> ide;

 private:
  DWORD classCookie_ = 0;
};

// The order counts: an entry's index is also the button number the command must carry, and some
// checks below pick commands by index. The names are compared letter by letter with what the
// add-in registers, so they must be changed together.
const Calls kAllCommands = {"CorvexaStart",         "CorvexaPause",         "CorvexaStop",       "CorvexaRollAll",
                            "CorvexaUnrollAll",     "CorvexaShowAll",       "CorvexaShowNamespace",
                            "CorvexaShowClassStruct", "CorvexaShowClass",   "CorvexaShowStruct", "CorvexaShowUnion",
                            "CorvexaShowVariable",  "CorvexaShowFunction",  "CorvexaShoePlotra", "CorvexaOptions",
                            "CorvexaAlwaysTop"};

// Loads directly and not through connect(), which would wipe the very calls this test compares.
TEST_F(Vc6Test, ConnectingGivesTheIdeTheCommandsAndPlacesTheWindowWhereItWasLeft) {
  engine.windowLeft = 30, engine.windowTop = 40, engine.windowRight = 530, engine.windowBottom = 440;
  ASSERT_EQ(ide->loadAddIns(), 1);  // found through the control panel's key name

  const std::optional<CHeadlessDevStudio::SAddInInfo> info = ide->addInInfo(kAddInKeyName);
  ASSERT_TRUE(info);
  EXPECT_NE(info->instance, 0);
  EXPECT_TRUE(info->commandObject);
  EXPECT_EQ(info->smallBitmap, 128);
  EXPECT_EQ(info->largeBitmap, 129);
  EXPECT_EQ(info->cookie, ide->cookieOf(kAddInKeyName));
  // Bitmap 128 holds the sixteen buttons of the small toolbar.
  HBITMAP strip = LoadBitmap(reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(info->instance)), MAKEINTRESOURCE(128));
  ASSERT_NE(strip, nullptr);
  BITMAP size{};
  GetObject(strip, sizeof size, &size);
  // Sixteen buttons of 16 pixels give a strip 256 pixels wide.
  EXPECT_EQ(size.bmWidth, 16 * 16);
  DeleteObject(strip);

  // All sixteen commands at once, in table order, without toolbar buttons.
  EXPECT_EQ(commandNames(), kAllCommands);
  // The whole list is compared, so SetAddInInfo must come before the first AddCommand, and an
  // extra or missing call fails too.
  Calls expectedCalls = {"SetAddInInfo"};
  for (const std::string& name : kAllCommands) expectedCalls.push_back("AddCommand " + name);
  EXPECT_EQ(ide->applicationCalls(), expectedCalls);
  const auto commands = ide->commands();
  for (size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(commands[i].button, static_cast<long>(i)) << commands[i].name;
  EXPECT_EQ(commands[0].method, "QVCommandStart");
  // The resource text starts with a line feed that separates it from the command's name. What the
  // IDE keeps as the description begins just after that line feed.
  EXPECT_EQ(commands[0].description, "Corvexa Start Command\nCorvexa Start\nStart Corvexa");
  EXPECT_EQ(commands[13].method, "QVCommandShowPlotra");
  // The blank at the end belongs to the resource text and has to arrive unchanged.
  EXPECT_EQ(commands[12].description, "Corvexa Function Namespace Command\nShow Global Function Only\nCorvexa Show Function ");
  EXPECT_EQ(commands[14].description, "Corvexa Options Command\nOptions...\nCorvexa Options... ");
  EXPECT_TRUE(ide->toolbars().empty());

  // The window: a shown popup of no owner at the stored rectangle, polling
  // the engine, which has the address of its handle.
  const HWND tool = window();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(GetParent(tool), nullptr);
  const RECT place = placeOf(tool);
  EXPECT_EQ((std::vector<LONG>{place.left, place.top, place.right, place.bottom}), (std::vector<LONG>{30, 40, 530, 440}));
  EXPECT_TRUE(IsWindowVisible(tool));
  EXPECT_EQ(GetWindowLong(tool, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(caption(), "Corvexa");
  // One timer with id 1, firing every 100 milliseconds; the tick test sends its messages with the
  // same id.
  EXPECT_EQ(platform::windowTimers(tool), (std::vector<std::pair<UINT_PTR, UINT>>{{1, 100}}));
  ASSERT_NE(engine.windowAddress, nullptr);
  // The engine was given the address of the handle and not its value, so it follows the window
  // when the handle changes or becomes null.
  EXPECT_EQ(*engine.windowAddress, tool);
  EXPECT_EQ(engine.callsStartingWith("setHWnd").size(), 1u);
  EXPECT_EQ(engine.calls.back(), "studioStart");
  EXPECT_EQ(ide->subscribedSinkCount(), 2u);  // the application's events and the debugger's
}

// On the first run the registration waits in the message queue, so the commands appear only after
// pumpMessages(). The flag is already cleared when loadAddIns returns.
TEST_F(Vc6Test, TheFirstRunRegistersFromTheMessageLoopWithButtonsOnAToolbarNamedCorvexa) {
  engine.firstRun = 1;
  engine.topWindow = true;
  ASSERT_EQ(ide->loadAddIns(), 1);
  EXPECT_TRUE(ide->commands().empty());  // not before OnConnection has returned
  EXPECT_EQ(engine.firstRun, 0);
  EXPECT_EQ(engine.callsStartingWith("setisFirstRunVisualC"), Calls{"setisFirstRunVisualC false"});
  // The stored top setting is applied while connecting, before any command has run.
  EXPECT_NE(GetWindowLong(window(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);

  platform::pumpMessages();
  EXPECT_EQ(commandNames(), kAllCommands);
  const std::vector<CHeadlessDevStudio::SToolbar> toolbars = ide->toolbars();
  ASSERT_EQ(toolbars.size(), 1u);
  EXPECT_EQ(toolbars[0].name, "Corvexa");
  EXPECT_EQ(toolbars[0].buttons, kAllCommands);
  // Toolbar 0, button 1 is the second command, so the click must end in a pause.
  EXPECT_EQ(ide->clickToolbarButton(0, 1), S_OK);
  EXPECT_EQ(engine.calls.back(), "pauseCorvexa");
  // The rename watched that registration only.
  HWND later = CreateWindowEx(0, "STATIC", "Toolbar2", WS_CHILD, 0, 0, 5, 5, ide->mainWindow(), nullptr, nullptr, nullptr);
  char text[32] = {};
  GetWindowText(later, text, sizeof text);
  EXPECT_STREQ(text, "Toolbar2");

  // The next connection registers at once, and adds buttons only when the
  // IDE says it is the add-in's first time.
  ASSERT_EQ(ide->unloadAddIn(kAddInKeyName), S_OK);
  ASSERT_EQ(ide->loadAddIns(false), 1);
  EXPECT_EQ(commandNames(), kAllCommands);
  EXPECT_TRUE(ide->toolbars().empty());
  ASSERT_EQ(ide->unloadAddIn(kAddInKeyName), S_OK);
  // The engine's first-run flag is 0 by now, so only the IDE's own first-time argument asks for
  // buttons, and the toolbar keeps the name the IDE gave it.
  ASSERT_EQ(ide->loadAddIns(true), 1);
  ASSERT_EQ(ide->toolbars().size(), 1u);
  EXPECT_EQ(ide->toolbars()[0].name, "Toolbar1");  // only the first run names it
}

// A command is added first and its button second, and either failure ends the loop. When adding
// the fourth command fails, three commands with three buttons remain. When the second command's
// button fails, that command is already there, which leaves two commands and one button.
TEST_F(Vc6Test, AFailedRegistrationStopsTheCommandsAfterIt) {
  struct SCase {
    const char* member;
    Calls commands;
    Calls buttons;
  };
  const SCase cases[] = {
      {"AddCommand:CorvexaRollAll", {"CorvexaStart", "CorvexaPause", "CorvexaStop"}, {"CorvexaStart", "CorvexaPause", "CorvexaStop"}},
      {"AddCommandBarButton:CorvexaPause", {"CorvexaStart", "CorvexaPause"}, {"CorvexaStart"}},
  };
  for (const SCase& c : cases) {
    // A fresh IDE per case, since commands and toolbars of the previous case would otherwise mix
    // in.
    ide = std::make_unique<CHeadlessDevStudio>();
    ide->setFailure(c.member, E_FAIL);
    ASSERT_EQ(ide->loadAddIns(true), 1) << c.member;  // the connection stands
    EXPECT_EQ(commandNames(), c.commands) << c.member;
    ASSERT_EQ(ide->toolbars().size(), 1u);
    EXPECT_EQ(ide->toolbars()[0].buttons, c.buttons) << c.member;
  }
}

TEST_F(Vc6Test, SwitchedOffInTheControlPanelTheAddInIsNotLoaded) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, (ide->addInKey() + "\\" + kAddInKeyName).c_str(), 0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  // A null name addresses the key's default value. The size of 2 counts the character and its
  // terminating zero.
  RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("0"), 2);
  RegCloseKey(key);
  EXPECT_EQ(ide->loadAddIns(), 0);
  EXPECT_EQ(CAddInToolWindow::current(), nullptr);
  // An empty list shows that the engine was not touched at all, not merely that no window
  // appeared.
  EXPECT_TRUE(engine.calls.empty());
}

// Without the interface the connection must end before anything is built: no window, no engine
// call, no command and no event subscription.
TEST_F(Vc6Test, AnApplicationWithoutItsInterfaceIsDeclinedAndNothingIsMade) {
  ide->setFailure("Application.IApplication", S_OK);
  EXPECT_EQ(ide->loadAddIns(), 0);
  EXPECT_EQ(CAddInToolWindow::current(), nullptr);
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_TRUE(ide->commands().empty());
  EXPECT_EQ(ide->subscribedSinkCount(), 0u);
}

TEST_F(Vc6Test, DisconnectingStoresThePlaceAndVisibilityAndTheNextConnectionRestoresThem) {
  connect();
  const HWND first = window();
  // MoveWindow takes a width and a height, so the window ends at 10 + 300 = 310 on the right and
  // 20 + 200 = 220 at the bottom.
  MoveWindow(first, 10, 20, 300, 200, TRUE);
  SendMessage(first, WM_CLOSE, 0, 0);  // the close box hides it
  ASSERT_TRUE(IsWindow(first));
  EXPECT_FALSE(IsWindowVisible(first));

  engine.calls.clear();
  ASSERT_EQ(ide->unloadAddIn(kAddInKeyName), S_OK);
  // The engine is told of the close before the place and the visibility are stored. The position
  // is recorded as top, bottom, left, right, hence 20,220,10,310 for the rectangle 10,20,310,220.
  EXPECT_EQ(engine.calls, (Calls{"studioClose", "setCorvexaWindowPosition 20,220,10,310", "setShowCorvexaWindow false"}));
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(CAddInToolWindow::current(), nullptr);
  EXPECT_EQ(ide->subscribedSinkCount(), 0u);
  // The engine keeps the address it was given; it names no window now.
  ASSERT_NE(engine.windowAddress, nullptr);
  // The handle is set to null when the window goes, so an engine that still reads through the
  // address does not find a dead handle.
  EXPECT_EQ(*engine.windowAddress, nullptr);

  connect();
  const RECT place = placeOf(window());
  EXPECT_EQ((std::vector<LONG>{place.left, place.top, place.right, place.bottom}), (std::vector<LONG>{10, 20, 310, 220}));
  // The window was hidden at disconnection, and that state comes back with its place.
  EXPECT_FALSE(IsWindowVisible(window()));
  EXPECT_EQ(*engine.windowAddress, window());
}

TEST_F(Vc6Test, TheIdesEventsReachTheEngineInOrder) {
  connect();
  const std::string a = "Z:\\w\\a.cpp";
  // The configuration the IDE builds goes to the engine before the project.
  ide->setActiveConfiguration("w - Win32 Release");
  // Index 0 makes the first project the active one, so w.dsp is read and other.dsp is not.
  ide->openWorkspace("Z:\\w\\w.dsw", {"Z:\\w\\w.dsp", "Z:\\w\\other.dsp"}, 0);
  ide->openDocument(a);
  EXPECT_EQ(caption(), "Corvexa - a.cpp");
  ide->openDocument("Z:\\w\\a.h");
  EXPECT_EQ(caption(), "Corvexa - a.cpp");  // a header leaves it
  ide->saveDocument(a);
  ide->newDocument("Z:\\w\\b.cpp");
  ide->openResource("Z:\\w\\w.rc");
  // A close reaches the engine without a path, unlike opening or saving.
  ide->closeDocument("Z:\\w\\a.h");
  ide->build(0, 3);
  ide->hitBreakpoint();
  ide->closeWorkspace();
  EXPECT_EQ(caption(), "Corvexa");
  ide->newWorkspace("Z:\\w\\n.dsw");
  ide->openWorkspace("Z:\\w\\x.dsw", {"Z:\\w\\x.dsp"}, -1);  // no active project: nothing is read
  // The steps above are checked as one sequence, so an added or dropped call shifts the entries
  // after it. Opening and creating a document both lead to a fileActive as well. The last
  // workspace has no active project and adds neither a configuration nor a project entry.
  EXPECT_EQ(engine.calls, (Calls{"solutionOpen", "setProjectConfiguration w - Win32 Release",
                                 "workspaceToListAndDefine Z:\\w\\w.dsp",
                                 "fileOpen " + a, "fileActive " + a,
                                 "fileOpen Z:\\w\\a.h", "fileActive Z:\\w\\a.h",
                                 "fileSave " + a,
                                 "fileCreate Z:\\w\\b.cpp", "fileActive Z:\\w\\b.cpp",
                                 "fileOpen Z:\\w\\w.rc", "fileActive Z:\\w\\w.rc",
                                 "fileClose",
                                 "buildStart", "buildEnd",
                                 "solutionClose",
                                 "solutionClose",
                                 "solutionClose", "solutionOpen"}));  // the new workspace closes first

  // A paused engine hears nothing of activations, and the caption stays.
  engine.calls.clear();
  ide->activateDocument(a);
  EXPECT_EQ(caption(), "Corvexa - a.cpp");
  engine.runState = 1;
  ide->activateDocument("Z:\\w\\b.cpp");
  // Only the activation made before the pause is recorded; b.cpp does not appear.
  EXPECT_TRUE(engine.calls == Calls{"fileActive " + a});
  EXPECT_EQ(caption(), "Corvexa - a.cpp");

  engine.calls.clear();
  ide->shutDown();
  EXPECT_EQ(engine.calls.front(), "studioClose");
  EXPECT_EQ(engine.callsStartingWith("studioClose").size(), 2u);  // the shutdown, then the disconnection
  EXPECT_EQ(ide->subscribedSinkCount(), 0u);
}

// The debugger's subscription is optional: the connection must succeed with one sink, and the
// disconnection must cope with the second one never having been made.
TEST_F(Vc6Test, WithoutADebuggerOnlyTheApplicationsEventsAreHeard) {
  ide->setDebugger(false);
  connect();
  EXPECT_EQ(ide->subscribedSinkCount(), 1u);
  ASSERT_EQ(ide->unloadAddIn(kAddInKeyName), S_OK);
  EXPECT_EQ(ide->subscribedSinkCount(), 0u);
}

TEST_F(Vc6Test, CommandsCallTheEngineWithTheIdesModelessWindowsHeldOff) {
  connect();
  // The order matters for the last two entries. The same command toggles the setting, so it gives
  // true first and false second, starting from an engine whose window is not on top.
  const std::pair<const char*, Calls> cases[] = {
      {"CorvexaPause", {"pauseCorvexa"}},
      {"CorvexaRollAll", {"rollAll"}},
      {"CorvexaUnrollAll", {"unrollAll"}},
      {"CorvexaShowAll", {"setDrawingContents 0", "redrawSelectionOnly"}},
      {"CorvexaShowNamespace", {"setDrawingContents 1", "redrawSelectionOnly"}},
      {"CorvexaShowClassStruct", {"setDrawingContents 2", "redrawSelectionOnly"}},
      {"CorvexaShowClass", {"setDrawingContents 3", "redrawSelectionOnly"}},
      {"CorvexaShowStruct", {"setDrawingContents 4", "redrawSelectionOnly"}},
      {"CorvexaShowUnion", {"setDrawingContents 5", "redrawSelectionOnly"}},
      {"CorvexaShowVariable", {"setDrawingContents 6", "redrawSelectionOnly"}},
      {"CorvexaShowFunction", {"setDrawingContents 7", "redrawSelectionOnly"}},
      {"CorvexaAlwaysTop", {"setTopWindow true"}},
      {"CorvexaAlwaysTop", {"setTopWindow false"}},
  };
  for (const auto& [command, expected] : cases) {
    engine.calls.clear();
    ide->clearApplicationCalls();
    ASSERT_EQ(ide->runCommand(command), S_OK) << command;
    EXPECT_EQ(engine.calls, expected) << command;
    // The IDE's modeless windows are disabled before the command's work and enabled after it. A
    // missing second call would leave them disabled.
    EXPECT_EQ(ide->applicationCalls(), (Calls{"EnableModeless false", "EnableModeless true"})) << command;
    if (std::string(command) == "CorvexaAlwaysTop") {
      // The window's style has to agree with the engine's setting after both toggles.
      EXPECT_EQ((GetWindowLong(window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, engine.topWindow);
    }
  }

  // Start announces the active document only when it is a text document.
  ide->openResource("Z:\\w\\w.rc");
  engine.calls.clear();
  ASSERT_EQ(ide->runCommand("CorvexaStart"), S_OK);
  // The active document is a resource here, so the start is recorded alone.
  EXPECT_EQ(engine.calls, Calls{"startCorvexa"});
  ide->openDocument("Z:\\w\\a.cpp");
  ASSERT_EQ(ide->runCommand("CorvexaStop"), S_OK);
  EXPECT_EQ(caption(), "Corvexa");
  // Cleared after Stop, so the list compared below holds only what Start does.
  engine.calls.clear();
  ASSERT_EQ(ide->runCommand("CorvexaStart"), S_OK);
  EXPECT_EQ(engine.calls, (Calls{"startCorvexa", "fileActive Z:\\w\\a.cpp"}));
  EXPECT_EQ(caption(), "Corvexa - a.cpp");

  // Show/Hide works without holding the IDE off.
  ide->clearApplicationCalls();
  // The first call hides the window and the second shows it, so the test depends on its being
  // visible now.
  ASSERT_EQ(ide->runCommand("CorvexaShoePlotra"), S_OK);
  EXPECT_FALSE(IsWindowVisible(window()));
  ASSERT_EQ(ide->runCommand("CorvexaShoePlotra"), S_OK);
  EXPECT_TRUE(IsWindowVisible(window()));
  EXPECT_TRUE(ide->applicationCalls().empty());

  // The sample method, which no command names, says it was invoked.
  CComPtr<CCommands> sample;
  // Attach takes over the reference that createObject returns without adding another, so the smart
  // pointer's release is the only one needed.
  sample.Attach(CCommands::createObject(engine));
  EXPECT_EQ(sample->CorvexaVC6CommandMethod(), S_OK);
  ASSERT_EQ(platform::messageBoxCalls().size(), 1u);
  EXPECT_EQ(platform::messageBoxCalls()[0].text, "CorvexaVC6 Command invoked.");
  EXPECT_EQ(platform::messageBoxCalls()[0].caption, "CorvexaVC6");
  EXPECT_EQ(platform::messageBoxCalls()[0].type & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
}

TEST_F(Vc6Test, TheDiagramsCodesOpenLinesPartnersAndTheClassBuildersResultsInTheEditor) {
  connect();
  ide->openDocument("Z:\\w\\main.cpp");
  engine.contentPath = "Z:\\w\\b.cpp";
  engine.contentLine = 7;
  // The exact order is required: open the file, go to -1, go to the line asked for, then select
  // it.
  const Calls openLine = {"Open Z:\\w\\b.cpp", "GoToLine -1,0", "GoToLine 7,0", "SelectLine"};
  struct SCase {
    UINT message;
    int code;
    Calls expected;
  };
  // Code 202 tells the two messages apart: a press opens the line, but a double click does
  // nothing. Code 1402 opens the header first and the source second, which leaves A.cpp active for
  // the steps that follow.
  const SCase cases[] = {
      {WM_LBUTTONDOWN, 2, openLine},
      {WM_LBUTTONDOWN, 202, openLine},  // with the jump too
      {WM_LBUTTONDBLCLK, 2, openLine},
      {WM_LBUTTONDBLCLK, 202, {}},
      {WM_LBUTTONDOWN, 1402, {"Open Z:\\w\\A.h", "Open Z:\\w\\A.cpp"}},
  };
  for (const SCase& c : cases) {
    ide->clearEditorCalls();
    // Both codes are set alike, so the case's message alone decides which of them is used.
    engine.clickCode = engine.doubleClickCode = c.code;
    click(c.message);
    EXPECT_EQ(ide->editorCalls(), c.expected) << c.code;
  }
  EXPECT_EQ(ide->activeDocument(), "Z:\\w\\A.cpp");

  // Release code 1 opens the partner of the active document, if it has one.
  engine.releaseCode = 1;
  // Only A.cpp has an entry. The first release opens A.h and makes it active, so the second one
  // looks for a partner of A.h and finds none.
  engine.partners["Z:\\w\\A.cpp"] = "Z:\\w\\A.h";
  ide->clearEditorCalls();
  click(WM_LBUTTONUP, 5, 40, 0);
  EXPECT_EQ(ide->editorCalls(), Calls{"Open Z:\\w\\A.h"});
  ide->clearEditorCalls();
  click(WM_LBUTTONUP, 5, 40, 0);  // A.h has no partner
  EXPECT_TRUE(ide->editorCalls().empty());

  // Release code 1001: the run state changed on the diagram's own bar.
  engine.releaseCode = 1001;
  ide->activateDocument("Z:\\w\\main.cpp");
  // A foreign caption makes sure that the text checked below was written by the release and is not
  // left from before.
  SetWindowText(window(), "x");
  engine.calls.clear();
  click(WM_LBUTTONUP, 5, 40, 0);
  EXPECT_EQ(engine.callsStartingWith("fileActive"), Calls{"fileActive Z:\\w\\main.cpp"});
  EXPECT_EQ(caption(), "Corvexa - main.cpp");
  // With run state 0 the same release code must announce no document and take the file name off
  // the caption.
  engine.runState = 0;
  engine.calls.clear();
  click(WM_LBUTTONUP, 5, 40, 0);
  EXPECT_TRUE(engine.callsStartingWith("fileActive").empty());
  EXPECT_EQ(caption(), "Corvexa");
}

TEST_F(Vc6Test, GeneratedCodeGoesInLineByLineWithoutEmptyLinesKeepingItsOwnIndentation) {
  plotra_test::TempDir folder;
  folder.write("a.cpp", "int x;\r\n");
  const std::string path = folder.win("a.cpp");
  connect();
  ide->openDocument(path);
  ide->moveCaret(path, 2);
  engine.builderCode = "class A\r\n\r\n{\r\npublic:\r\n\tA();\r\n};";
  engine.clickCode = 1401;
  ide->clearEditorCalls();
  click(WM_LBUTTONDOWN);
  EXPECT_EQ(ide->documentText(path), "int x;\r\n\r\nclass A\r\n{\r\npublic:\r\n\tA();\r\n};");
  // From the second line of code on, a NewLine is followed by Unindent 1 before the text goes in.
  // Without it, indentation added by the editor would come on top of the code's own, and the tab
  // before A() would no longer stand alone.
  EXPECT_EQ(ide->editorCalls(), (Calls{"Text ", "NewLine", "Text class A", "NewLine", "Unindent 1", "Text {", "NewLine",
                                       "Unindent 1", "Text public:", "NewLine", "Unindent 1", "Text \tA();", "NewLine",
                                       "Unindent 1", "Text };"}));
}

TEST_F(Vc6Test, TheTickReportsTheCaretLineOfATextDocumentToTheFunctionViews) {
  connect();
  // Type 3 counts as a function view here; the last step sets 0 to show that other types get no
  // line.
  engine.activeType = 3;
  plotra_test::TempDir folder;
  folder.write("f.cpp", "a\r\nb\r\nc\r\nd\r\n");
  const std::string path = folder.win("f.cpp");
  ide->openDocument(path);
  ide->moveCaret(path, 3);
  engine.calls.clear();
  // The tick is sent directly, so the test neither waits for the timer nor depends on its period.
  SendMessage(window(), WM_TIMER, 1, 0);
  ide->setFailure("Selection.CurrentLine", E_FAIL);
  SendMessage(window(), WM_TIMER, 1, 0);  // a line that cannot be read is 0
  EXPECT_EQ(engine.callsStartingWith("setFunctionCurrentLine"), (Calls{"setFunctionCurrentLine 3", "setFunctionCurrentLine 0"}));
  // The injected failure is still in force here. A tick that wrongly tried to read a line would
  // report 0 and be caught.
  ide->openResource("Z:\\w\\w.rc");
  engine.calls.clear();
  SendMessage(window(), WM_TIMER, 1, 0);  // no text: nothing
  engine.activeType = 0;
  // With the failure gone and a text document active again, the view type is the only reason left
  // for silence. The calls are not cleared in between, so the final check covers both ticks.
  ide->clearFailures();
  ide->activateDocument(path);
  SendMessage(window(), WM_TIMER, 1, 0);  // not a function view: nothing
  EXPECT_TRUE(engine.callsStartingWith("setFunctionCurrentLine").empty());
}

TEST_F(Vc6Test, CloseEnterAndEscHideTheWindowAndShowHideBringsItBackIntact) {
  connect();
  const HWND tool = window();
  for (const std::pair<UINT, WPARAM>& message :
       {std::pair<UINT, WPARAM>{WM_CLOSE, 0}, {WM_COMMAND, IDOK}, {WM_COMMAND, IDCANCEL}}) {
    // Shown again in each round, or the second and third message would be tested on a window that
    // is already hidden.
    ShowWindow(tool, SW_SHOW);
    SendMessage(tool, message.first, message.second, 0);
    EXPECT_FALSE(IsWindowVisible(tool)) << message.first << " " << message.second;
    EXPECT_TRUE(IsWindow(tool));
  }
  // Code 2 would open a line on a left press. The right press must not even ask the engine, so no
  // call starting with "mouse" may appear.
  engine.clickCode = 2;
  SendMessage(tool, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(engine.callsStartingWith("mouse").empty());
  ASSERT_EQ(ide->runCommand("CorvexaShoePlotra"), S_OK);
  EXPECT_TRUE(IsWindowVisible(tool));
  EXPECT_EQ(window(), tool);
  // Hiding and showing must not start a second timer.
  EXPECT_EQ(platform::windowTimers(tool).size(), 1u);
  // connect() cleared the call made while connecting, so an entry here could only come from a
  // second window or a repeated hand-over.
  EXPECT_TRUE(engine.callsStartingWith("setHWnd").empty());  // the same window, given once
}

TEST_F(Vc6Test, TheOptionsDialogActsAtOnceAndCancelPutsBackAllButTheOpenDelay) {
  connect();
  // These values are the opposite of the defaults in SSeen, so a control that was never read
  // cannot pass by chance. Sort type 2 has no entry of its own and must show as entry 1.
  engine.fixedSize = true;
  engine.pauseOnBuild = false;
  engine.defaultRoll = true;
  engine.openDelay = 1500;
  engine.sortType = 2;
  const HWND tool = window();
  MoveWindow(tool, -900, -900, 300, 250, TRUE);  // off screen
  struct SSeen {
    bool fixed = false, pause = true, roll = false;
    int delay = -1, sort = -1;
    std::vector<std::string> delays;
  } seen;
  // The script is queued before the command because runCommand returns only when the dialog has
  // closed. It runs inside that call, so capturing the locals by reference is sound.
  platform::queueModalScript([&](HWND dialog) {
    platform::CDialogUser user(dialog);
    // The control ids are plain numbers because the dialog keeps its enum in an unnamed namespace,
    // out of reach of this file.
    seen.fixed = user.checked(206), seen.pause = user.checked(1002), seen.roll = user.checked(1001);
    seen.delay = user.selection(1006), seen.sort = user.selection(207);
    seen.delays = user.items(1006);
    plotra_test::expectSoundDialog(dialog, "vc6-options.png");
    user.click(206);
    // The delay list steps by half a second, so entry 4 is 2 seconds and reaches the engine as
    // 2000. The initial 1500 showed as entry 3.
    user.select(1006, 4);
    user.select(207, 0);
    user.click(208);
    user.click(210);
    user.click(1007);
    user.click(3);  // Default
    EXPECT_FALSE(user.checked(206));
    EXPECT_TRUE(user.checked(1002));
    EXPECT_EQ(user.selection(207), 1);
    user.click(IDCANCEL);
  });
  engine.calls.clear();
  ASSERT_EQ(ide->runCommand("CorvexaOptions"), S_OK);
  EXPECT_TRUE(seen.fixed);
  EXPECT_FALSE(seen.pause);
  EXPECT_TRUE(seen.roll);
  EXPECT_EQ(seen.delay, 3);
  EXPECT_EQ(seen.sort, 1);
  EXPECT_EQ(seen.delays, (std::vector<std::string>{"0", "0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5"}));
  // The first four-call group after resizeWindows is Default and the second is Cancel. Cancel puts
  // back fixed size, pause and roll as they were, while the sort type returns as 1 and not 2,
  // having been narrowed when the dialog opened. The single resizeWindows stands where the window
  // was reset; Cancel adds none.
  EXPECT_EQ(engine.calls, (Calls{"setOptionFixedSize false", "setOpenDelay 2000", "setOptionSortType 0",
                                 "runGlobalDefineDialog", "runProjectDefineDialog", "resizeWindows",
                                 "setOptionFixedSize false", "setPauseOnBuild true", "setOptionSortType 1",
                                 "setDefaultRoll false",
                                 "setPauseOnBuild false", "setOptionFixedSize true", "setOptionSortType 1",
                                 "setDefaultRoll true"}));
  // The delay chosen in the dialog stays, as neither Default nor Cancel sets it.
  EXPECT_EQ(engine.openDelay, 2000);
  const RECT place = placeOf(tool);
  // The reset gives both the corner and a size of 200 by 200, and Cancel leaves the window there.
  EXPECT_EQ((std::vector<LONG>{place.left, place.top, place.right, place.bottom}), (std::vector<LONG>{0, 0, 200, 200}));

  // OK only closes the dialog; the diagram is then arranged anew.
  platform::queueModalScript([](HWND dialog) { platform::CDialogUser(dialog).click(IDOK); });
  engine.calls.clear();
  ASSERT_EQ(ide->runCommand("CorvexaOptions"), S_OK);
  EXPECT_EQ(engine.calls, Calls{"resizeWindows"});
  // Both runs of this test are counted; index 1 is the one closed with OK.
  ASSERT_EQ(platform::modalRuns().size(), 2u);
  EXPECT_EQ(platform::modalRuns()[1].caption, "Corvexa Options");
  EXPECT_EQ(platform::modalRuns()[1].result, IDOK);
}

}  // namespace
