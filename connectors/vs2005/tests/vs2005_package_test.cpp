// The Visual Studio 2005/2008 package end to end in the headless IDE over a
// recording engine: siting, the IDE's events, the commands and their menu
// states, the tool window, and what a click on the diagram does in the
// editor.
#include <fstream>
#include <functional>

#include "vs2005_test_support.h"

namespace {

using vs2005_test::Calls;
using vs2005_test::PackageTest;

// The two names differ in their extension alone. Tests use the source as the file that enters the
// caption, and the header as the one that does not and as the source's partner.
constexpr char kSource[] = "Z:\\w\\a.cpp";
constexpr char kHeader[] = "Z:\\w\\a.h";
constexpr char kSolution[] = "Z:\\w\\s.sln";

// The engine's state is set and a document opened before siting, because the package has to read
// both while it is sited: no later event would tell it of them. Type 2 must mark Macro Project,
// contents 3 Class, and run state 2 must leave Start disabled.
TEST_F(PackageTest, SitingLoadsTheSatelliteTellsTheEngineAndSubscribesBeforeAnyToolWindow) {
  engine.runState = 2;
  engine.activeType = 2;
  engine.drawingContents = 3;
  engine.defaultRoll = true;
  dte().openDocument(kSource);
  site();

  // The satellite is loaded before the automation object is asked for. A package that cannot load
  // it therefore stops before it has subscribed to anything, which the next test relies on.
  EXPECT_EQ(ide.shellCalls(), (Calls{"QueryService SVsShell", "LoadUILibrary", "QueryService SDTE", "QueryService SDTE"}));
  // Running: the active source is announced (the Macro Project view shows no
  // file name, so no caption).
  EXPECT_EQ(engine.calls, (Calls{"set20052008addin", "fileActive Z:\\w\\a.cpp"}));
  EXPECT_TRUE(checked(cmdidViewMacroProject));
  EXPECT_FALSE(checked(cmdidViewActiveFile));
  EXPECT_EQ(text(cmdidViewTypeMenu), "Macro Project");
  EXPECT_TRUE(checked(cmdidDefaultRoll));
  EXPECT_FALSE(checked(cmdidDefaultUnroll));
  EXPECT_EQ(text(cmdidDefaultDrawingMenu), "Roll");
  EXPECT_TRUE(checked(cmdidElementClass));
  EXPECT_EQ(text(cmdidDrawingElementsMenu), "Class");
  EXPECT_FALSE(enabled(cmdidStartCorvexa));
  EXPECT_TRUE(enabled(cmdidPauseCorvexa));
  EXPECT_TRUE(enabled(cmdidStopCorvexa));
  // One sink for each of the six event sources. The count drops to five in the test where one
  // source fails.
  EXPECT_EQ(dte().subscribedSinkCount(), 6u);
  EXPECT_TRUE(ide.toolWindows().empty());
  EXPECT_EQ(CCorvexaPackage::instance(), package);
}

// A refused site must leave nothing behind. The shell's error code comes back unchanged, the
// engine has had no call, not even the announcement of the add-in, and no sink is subscribed.
TEST_F(PackageTest, APackageWhoseSatelliteCannotLoadRefusesItsSiteAndTellsTheEngineNothing) {
  ide.setFailure("LoadUILibrary", E_ACCESSDENIED);
  CComPtr<CCorvexaPackage> made;
  // Attach adds no reference: the pointer takes over the one createObject returns and releases it
  // at the end.
  made.Attach(CCorvexaPackage::createObject(&engine));
  EXPECT_EQ(ide.sitePackage(CLSID_CorvexaPackage, made), E_ACCESSDENIED);
  EXPECT_EQ(ide.siteError(), "The product is not installed properly.  Please reinstall.");
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_EQ(dte().subscribedSinkCount(), 0u);

  // A satellite that is not where the registration says fails the same way.
  ide.clearFailures();
  ASSERT_EQ(updateCorvexaRegistry(true, nullptr, "Z:\\nowhere\\libCorvexa2005.so"), S_OK);
  CComPtr<CCorvexaPackage> again;
  again.Attach(CCorvexaPackage::createObject(&engine));
  // Any failure will do here, since the code comes from the attempt to load and is not set by the
  // test.
  EXPECT_TRUE(FAILED(ide.sitePackage(CLSID_CorvexaPackage, again)));
  EXPECT_TRUE(engine.calls.empty());
}

// Plays one IDE session from start-up to shutdown and compares the engine's calls and the caption
// after each step. The steps build on each other: the solution that the new project closes is the
// one opened near the top, so they can't be reordered alone.
TEST_F(PackageTest, IdeEventsReachTheEngineInOrderAndKeepTheCaption) {
  site();
  showToolWindow();
  engine.calls.clear();
  // One event of the session, with the exact calls it must cause and the caption that must stand
  // afterwards. An empty list means that the engine must hear nothing.
  struct SStep {
    const char* what;
    std::function<void()> act;
    Calls calls;
    const char* caption;
  };
  // Opening a document gives three calls, in the order open, create, active. The caption gains a
  // name when a source becomes active, and loses it when the solution closes, which a new project
  // does too.
  const SStep steps[] = {
      {"start-up", [&] { dte().startupComplete(); }, {"studioStart"}, "Corvexa"},
      {"solution", [&] { dte().openSolution(kSolution, {"Z:\\w\\p.vcproj"}); },
       {"solutionOpen", "solutionToListAndDefine Z:\\w\\s.sln"}, "Corvexa"},
      {"source", [&] { dte().openDocument(kSource); },
       {"fileOpen Z:\\w\\a.cpp", "fileCreate Z:\\w\\a.cpp", "fileActive Z:\\w\\a.cpp"}, "Corvexa - a.cpp"},
      // A header is announced (the engine passes over it) and leaves the caption.
      {"header", [&] { dte().openDocument(kHeader); },
       {"fileOpen Z:\\w\\a.h", "fileCreate Z:\\w\\a.h", "fileActive Z:\\w\\a.h"}, "Corvexa - a.cpp"},
      {"tool window", [&] { dte().openToolWindow("Solution Explorer"); }, {}, "Corvexa - a.cpp"},
      {"save", [&] { dte().saveDocument(kSource); }, {"fileSave Z:\\w\\a.cpp"}, "Corvexa - a.cpp"},
      {"build", [&] { dte().build(); }, {"buildStart", "buildEnd"}, "Corvexa - a.cpp"},
      // Any window that closes is reported, whatever it shows.
      {"close", [&] { dte().closeDocument(kHeader); }, {"fileClose"}, "Corvexa - a.cpp"},
      {"other command", [&] { dte().executeCommand("File.OpenFile"); }, {}, "Corvexa - a.cpp"},
      // A new project closes the solution and reads the one left open.
      {"new project", [&] { dte().executeCommand("File.NewProject"); },
       {"solutionClose", "solutionOpen", "solutionToListAndDefine Z:\\w\\s.sln"}, "Corvexa"},
      {"close solution", [&] { dte().closeSolution(); }, {"solutionClose"}, "Corvexa"},
      {"shutdown", [&] { dte().beginShutdown(); }, {"studioClose"}, "Corvexa"},
  };
  for (const SStep& step : steps) {
    // Emptied for each step, so a call that belongs to an earlier step can't hide a missing one.
    engine.calls.clear();
    step.act();
    EXPECT_EQ(engine.calls, step.calls) << step.what;
    EXPECT_EQ(caption(), step.caption) << step.what;
  }
}

// The path has 3 + 300 + 4 = 307 characters. It must be dropped whole: a shortened one would name
// another file, and would still be recorded as a call that starts with "file".
TEST_F(PackageTest, APathTooLongForTheEnginesBufferNeverReachesIt) {
  site();
  engine.calls.clear();
  const std::string path = "Z:\\" + std::string(300, 'd') + ".cpp";
  dte().openDocument(path);
  dte().saveDocument(path);
  EXPECT_TRUE(engine.callsStartingWith("file").empty());
  EXPECT_TRUE(engine.pathsTerminated);
}

// Two conditions at once: the engine is paused, and the build events can't be had. The failure is
// set before siting because the package subscribes there, and it must go on with the other five
// sources.
TEST_F(PackageTest, WhilePausedASaveLeavesTheCaptionAndASourceThatFailsLeavesTheOtherSinks) {
  dte().setFailure("Events.BuildEvents", E_FAIL);
  engine.runState = 1;
  site();
  EXPECT_EQ(dte().subscribedSinkCount(), 5u);
  showToolWindow();
  dte().openDocument(kSource);
  const std::string before = caption();
  EXPECT_EQ(before, "Corvexa - a.cpp");
  dte().activateDocument(kSource);
  engine.calls.clear();
  dte().saveDocument(kSource);
  dte().build();
  // The save is still passed on while paused. The build leaves no call, since its sink was not
  // subscribed.
  EXPECT_EQ(engine.calls, (Calls{"fileSave Z:\\w\\a.cpp"}));
  EXPECT_EQ(caption(), before);
}

// Walks from stopped (0) to running (2), paused (1) and stopped again. Start is enabled unless the
// engine runs, Pause only while it runs, and Stop in both other states than stopped.
TEST_F(PackageTest, RunStateCommandsDriveTheEngineTheirMenuStatesAndTheCaption) {
  engine.runState = 0;
  site();
  showToolWindow();
  EXPECT_TRUE(enabled(cmdidStartCorvexa));
  EXPECT_FALSE(enabled(cmdidPauseCorvexa));
  EXPECT_FALSE(enabled(cmdidStopCorvexa));
  dte().openDocument(kSource);
  engine.calls.clear();

  ASSERT_EQ(run(cmdidStartCorvexa), S_OK);
  // Start announces the document, and so does the running state's menu.
  EXPECT_EQ(engine.calls, (Calls{"startCorvexa", "fileActive Z:\\w\\a.cpp", "fileActive Z:\\w\\a.cpp"}));
  EXPECT_EQ(caption(), "Corvexa - a.cpp");
  EXPECT_FALSE(enabled(cmdidStartCorvexa));
  // The menu state guards the command as well: while Start is disabled, running it is refused with
  // an error.
  EXPECT_EQ(run(cmdidStartCorvexa), OLECMDERR_E_DISABLED);

  engine.calls.clear();
  ASSERT_EQ(run(cmdidPauseCorvexa), S_OK);
  EXPECT_EQ(engine.calls, (Calls{"pauseCorvexa"}));
  EXPECT_TRUE(enabled(cmdidStartCorvexa));
  EXPECT_FALSE(enabled(cmdidPauseCorvexa));
  EXPECT_TRUE(enabled(cmdidStopCorvexa));

  ASSERT_EQ(run(cmdidStopCorvexa), S_OK);
  EXPECT_FALSE(enabled(cmdidPauseCorvexa));
  EXPECT_FALSE(enabled(cmdidStopCorvexa));
  // Stopping takes the file name out of the caption, although the document is still open and
  // active.
  EXPECT_EQ(caption(), "Corvexa");

  // With a header active, Start tells the engine nothing and the caption
  // stays.
  dte().openDocument(kHeader);
  engine.calls.clear();
  ASSERT_EQ(run(cmdidStartCorvexa), S_OK);
  EXPECT_EQ(engine.calls, (Calls{"startCorvexa"}));
  EXPECT_EQ(caption(), "Corvexa");
}

// Each command must do two things: pass its value to the engine, and move the mark and the menu's
// text to its own entry. Roll All and Unroll All act once and have no mark to move.
TEST_F(PackageTest, ViewElementAndRollCommandsMarkTheirEntriesAndTellTheEngine) {
  site();
  engine.calls.clear();
  // A checkedEntry of 0 means that the command marks nothing, and the menu fields are then not
  // looked at.
  struct SCase {
    ULONG id;
    Calls calls;
    ULONG checkedEntry;
    ULONG menu;
    const char* menuText;
  };
  // Each group has two cases in a row, so the second must take the mark from the first. The checks
  // after the loop look at the first of each pair. A change of elements is followed by a redraw
  // call, a change of view type is not.
  const SCase cases[] = {
      {cmdidViewMacroProject, {"setActiveType 2"}, cmdidViewMacroProject, cmdidViewTypeMenu, "Macro Project"},
      {cmdidViewMagicBuilder, {"setActiveType 5"}, cmdidViewMagicBuilder, cmdidViewTypeMenu, "Dodir Ivarezu"},
      {cmdidElementClassStructUnion, {"setDrawingContents 2", "redrawSelectionOnly"}, cmdidElementClassStructUnion,
       cmdidDrawingElementsMenu, "Class, Struct, Union"},
      {cmdidElementGlobalFunction, {"setDrawingContents 7", "redrawSelectionOnly"}, cmdidElementGlobalFunction,
       cmdidDrawingElementsMenu, "Global Function"},
      {cmdidDefaultUnroll, {"setDefaultRoll false"}, cmdidDefaultUnroll, cmdidDefaultDrawingMenu, "Unroll"},
      {cmdidDefaultRoll, {"setDefaultRoll true"}, cmdidDefaultRoll, cmdidDefaultDrawingMenu, "Roll"},
      {cmdidRollAll, {"rollAll"}, 0, 0, nullptr},
      {cmdidUnrollAll, {"unrollAll"}, 0, 0, nullptr},
      // The three menus only carry their texts.
      {cmdidViewTypeMenu, {}, 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    engine.calls.clear();
    ASSERT_EQ(run(c.id), S_OK) << c.id;
    EXPECT_EQ(engine.calls, c.calls) << c.id;
    if (c.checkedEntry == 0) continue;
    EXPECT_TRUE(checked(c.checkedEntry)) << c.id;
    EXPECT_EQ(text(c.menu), c.menuText) << c.id;
  }
  // Each group has one mark.
  EXPECT_FALSE(checked(cmdidViewMacroProject));
  EXPECT_FALSE(checked(cmdidElementClassStructUnion));
  EXPECT_FALSE(checked(cmdidDefaultUnroll));
  // A command of another set, or unknown in this one, is not the package's.
  EXPECT_EQ(ide.executeCommand(guidCorvexaTool, cmdidRollAll), OLECMDERR_E_UNKNOWNGROUP);
  EXPECT_EQ(run(0x2099), OLECMDERR_E_NOTSUPPORTED);
  // No flags at all: an unknown command is not even reported as supported.
  EXPECT_EQ(ide.queryCommand(guidCorvexaCmdSet, 0x2099).flags, 0u);
}

// Both values lie outside the entries, one above and one below. The package must cope with them
// while it is sited, when it reads the engine's state.
TEST_F(PackageTest, AViewTypeTheEngineDoesNotKnowLeavesNoEntryMarked) {
  engine.activeType = 9;
  engine.drawingContents = -1;
  site();
  // The loops rely on the ids of each group being consecutive from the first entry to the last.
  for (ULONG id = cmdidViewActiveFile; id <= cmdidViewMacroRelation; ++id) EXPECT_FALSE(checked(id)) << id;
  for (ULONG id = cmdidElementAll; id <= cmdidElementGlobalFunction; ++id) EXPECT_FALSE(checked(id)) << id;
}

// The first run of the command makes the window and gives it the focus; after that the command
// hides and shows the same frame. Siting alone makes none.
TEST_F(PackageTest, TheToolWindowIsMadeWhenShownOrRestoredAndTheShowCommandTogglesIt) {
  site();
  EXPECT_TRUE(ide.toolWindows().empty());
  // A caption set before the tool window exists is lost.
  dte().openDocument(kSource);
  ASSERT_EQ(run(cmdidShowToolWindow), S_OK);
  auto frames = ide.toolWindows();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].flags, 0x90000u);
  EXPECT_EQ(frames[0].persistenceSlot, guidCorvexaTool);
  EXPECT_EQ(frames[0].createCaption, "Corvexa");
  EXPECT_EQ(frames[0].caption, "Corvexa");
  EXPECT_EQ(frames[0].bitmapResource, 403);
  EXPECT_TRUE(frames[0].onScreen);
  ASSERT_NE(frames[0].pane, nullptr);
  EXPECT_EQ(GetFocus(), frames[0].pane);
  // The window gave the engine the address of its handle once.
  EXPECT_EQ(engine.callsStartingWith("setHWnd").size(), 1u);
  ASSERT_NE(engine.windowAddress, nullptr);
  // The engine is given the address of the handle and not the handle itself. It reads through it
  // whichever window is there now, so a later window needs no second call.
  EXPECT_EQ(*engine.windowAddress, frames[0].pane);

  ASSERT_EQ(run(cmdidShowToolWindow), S_OK);
  EXPECT_FALSE(ide.toolWindows()[0].onScreen);
  // The focus is moved away first. Otherwise the check below could not tell whether showing the
  // window had taken it.
  SetFocus(ide.mainWindow());
  ASSERT_EQ(run(cmdidShowToolWindow), S_OK);
  EXPECT_TRUE(ide.toolWindows()[0].onScreen);
  EXPECT_EQ(GetFocus(), ide.mainWindow());  // shown without the focus
  // Hiding and showing again made no second frame.
  EXPECT_EQ(ide.toolWindows().size(), 1u);
  // The frame's own close hides it and keeps the diagram window.
  SendMessage(diagram(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(diagram()));
}

// However the tool window went, the show command brings a window back that
// is on screen and paints: a frame the user closed shows again with its own
// diagram window, one the IDE closed for good gives way to a new frame.
TEST_F(PackageTest, AfterTheToolWindowIsClosedTheShowCommandBringsItBack) {
  site();
  showToolWindow();
  const HWND first = diagram();
  // The frame that is shown last, on screen, its window painting.
  auto expectShownAndPainting = [&](size_t frameCount) {
    const auto frames = ide.toolWindows();
    ASSERT_EQ(frames.size(), frameCount);
    const CHeadlessVs2005::SFrameState& shown = frames.back();
    EXPECT_TRUE(shown.onScreen);
    ASSERT_NE(shown.pane, nullptr);
    EXPECT_TRUE(IsWindowVisible(shown.pane));
    // Read through the address handed over at the start, this shows that the engine follows to the
    // new window.
    EXPECT_EQ(*engine.windowAddress, shown.pane);
    engine.recordPolling = true;
    engine.calls.clear();
    RedrawWindow(shown.pane, nullptr, nullptr, RDW_INVALIDATE);
    // UpdateWindow delivers the paint message at once, so the drawing call is on record before the
    // next line without a message loop.
    UpdateWindow(shown.pane);
    EXPECT_FALSE(engine.callsStartingWith("drawByHDC").empty());
    engine.recordPolling = false;
  };

  ide.closeToolWindow(0);
  EXPECT_FALSE(ide.toolWindows()[0].onScreen);
  EXPECT_TRUE(IsWindow(first));
  ASSERT_EQ(run(cmdidShowToolWindow), S_OK);
  expectShownAndPainting(1);
  // The frame the user closed still holds its window, so the same handle comes back.
  EXPECT_EQ(diagram(), first);

  ide.destroyToolWindow(0);
  EXPECT_FALSE(IsWindow(first));
  ASSERT_EQ(run(cmdidShowToolWindow), S_OK);
  // Two frames now, because the destroyed one stays in the list. The new one is therefore at index
  // 1 from here on.
  expectShownAndPainting(2);
  EXPECT_EQ(GetFocus(), ide.toolWindows()[1].pane);  // a new frame is shown activated
  EXPECT_EQ(ide.toolWindows()[1].bitmapResource, 403);

  // The new frame toggles as the first did.
  ASSERT_EQ(run(cmdidShowToolWindow), S_OK);
  EXPECT_FALSE(ide.toolWindows()[1].onScreen);
  ASSERT_EQ(run(cmdidShowToolWindow), S_OK);
  EXPECT_TRUE(ide.toolWindows()[1].onScreen);
}

// The IDE can ask for the window itself when its layout holds one, without the show command. The
// package must then make it the same way, and a second request must find the frame that exists.
TEST_F(PackageTest, TheIdeRestoringTheToolWindowMakesAndShowsIt) {
  site();
  ASSERT_EQ(ide.restoreToolWindow(guidCorvexaTool), S_OK);
  ASSERT_EQ(ide.toolWindows().size(), 1u);
  EXPECT_TRUE(ide.toolWindows()[0].onScreen);
  EXPECT_EQ(ide.toolWindows()[0].bitmapResource, 403);
  // Restored again: the same frame.
  ASSERT_EQ(ide.restoreToolWindow(guidCorvexaTool), S_OK);
  EXPECT_EQ(ide.toolWindows().size(), 1u);
}

// The engine answers a mouse message with a code, and the package turns that into editor actions:
// 2 opens a line after a jump, 202 without it, 1 opens the partner file, 1401 inserts code and
// 1402 adds class files to a project.
TEST_F(PackageTest, ClicksOnTheDiagramOpenLinesPartnersAndBuilderResultsInTheEditor) {
  site();
  showToolWindow();
  dte().openSolution(kSolution, {"Z:\\w\\p.vcproj", "Z:\\w\\q.vcproj"});
  dte().selectProjects({0, 1});
  dte().openDocument(kSource);
  engine.contentPath = kHeader;
  engine.contentLine = 7;
  engine.partners[kSource] = kHeader;
  engine.builderCode = "class A {};";
  engine.builderHeader = "Z:\\w\\Widget.h";
  engine.builderSource = "Z:\\w\\Widget.cpp";
  // The message decides which of the engine's three codes is set to the case's code, and editor
  // lists the exact calls expected.
  struct SCase {
    const char* what;
    UINT message;
    int code;
    Calls editor;
  };
  const SCase cases[] = {
      {"open with the jump", WM_LBUTTONDOWN, 2, {"Open Z:\\w\\a.h", "MoveTo -1,0", "MoveTo 7,0", "SelectLine"}},
      {"open without", WM_LBUTTONDOWN, 202, {"Open Z:\\w\\a.h", "MoveTo 7,0", "SelectLine"}},
      {"double click opens with the jump", WM_LBUTTONDBLCLK, 2,
       {"Open Z:\\w\\a.h", "MoveTo -1,0", "MoveTo 7,0", "SelectLine"}},
      {"partner", WM_LBUTTONUP, 1, {"Open Z:\\w\\a.h"}},
      {"code at the caret", WM_LBUTTONDOWN, 1401, {"Text ", "NewLine 1", "Text class A {};"}},
      // Two projects are selected: the class files go nowhere.
      {"class files", WM_LBUTTONDOWN, 1402, {}},
  };
  for (const SCase& c : cases) {
    // The cases before have opened the header, and the partner and the insertion depend on the
    // active document. The source is activated again first, and the record emptied after that.
    dte().activateDocument(kSource);
    dte().clearEditorCalls();
    // All three codes are reset, so a code from the case before can't answer this message.
    engine.clickCode = engine.doubleClickCode = engine.releaseCode = 0;
    (c.message == WM_LBUTTONUP ? engine.releaseCode : c.message == WM_LBUTTONDBLCLK ? engine.doubleClickCode : engine.clickCode) = c.code;
    SendMessage(diagram(), c.message, c.message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(10, 20));
    EXPECT_EQ(dte().editorCalls(), c.editor) << c.what;
  }
  // One project selected: both files are added to it and opened.
  dte().selectProjects({1});
  dte().activateDocument(kSource);
  dte().clearEditorCalls();
  engine.clickCode = 1402;
  SendMessage(diagram(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
  EXPECT_EQ(dte().projectItems(1), (Calls{"Z:\\w\\Widget.h", "Z:\\w\\Widget.cpp"}));
  // Both files are added to the project before either is opened, the header first. The project is
  // q.vcproj, index 1, the single one selected.
  EXPECT_EQ(dte().editorCalls(), (Calls{"AddFromFile q.vcproj Z:\\w\\Widget.h", "AddFromFile q.vcproj Z:\\w\\Widget.cpp",
                                        "Open Z:\\w\\Widget.h", "Open Z:\\w\\Widget.cpp"}));
  // No partner: nothing opens.
  engine.partners.clear();
  dte().clearEditorCalls();
  engine.releaseCode = 1;
  // The click code is still 1402 but belongs to the button going down. The release reads its own
  // code, finds no partner for the source and must open nothing.
  SendMessage(diagram(), WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
  EXPECT_TRUE(dte().editorCalls().empty());
}

// The engine can change its own state on a click. The code it answers with tells the package which
// part to read again: 4 the drawing elements, 5 the view type, 1001 the run state.
TEST_F(PackageTest, CodesFromTheDiagramKeepTheMenusAndCaptionAndTheFunctionViewsFollowTheCaret) {
  site();
  showToolWindow();
  dte().openDocument(kSource);
  // The new state is set before the click, as the package reads it while it handles the message.
  engine.drawingContents = 4;
  engine.clickCode = 4;
  SendMessage(diagram(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(checked(cmdidElementStruct));
  EXPECT_EQ(text(cmdidDrawingElementsMenu), "Struct");

  engine.activeType = 6;
  engine.clickCode = 5;
  SendMessage(diagram(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(checked(cmdidViewMacroRelation));
  // The Macro Relation view shows no file name, so the caption loses it although the source is
  // still active.
  EXPECT_EQ(caption(), "Corvexa");

  engine.runState = 1;
  engine.releaseCode = 1001;
  SendMessage(diagram(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(enabled(cmdidStartCorvexa));
  EXPECT_FALSE(enabled(cmdidPauseCorvexa));

  // Running the flow chart: the tick reports the active editor's caret line.
  plotra_test::TempDir folder;
  std::ofstream(folder.host("f.cpp")) << "int f()\n{\n  return 1;\n}\n";
  dte().openDocument(folder.win("f.cpp"));
  dte().moveCaret(folder.win("f.cpp"), 3);
  engine.runState = 2;
  engine.activeType = 3;
  engine.calls.clear();
  // One tick by hand gives one call. It needs both the running state and view type 3 set above.
  SendMessage(diagram(), WM_TIMER, 1, 0);
  EXPECT_EQ(engine.calls, (Calls{"setFunctionCurrentLine 3"}));
}

TEST_F(PackageTest, TheAboutBoxAnswersComeFromTheSatellite) {
  site();
  // The package has more than one COM interface as a base, so the cast picks one of them to start
  // the query from.
  CComQIPtr<IVsInstalledProduct> product(static_cast<IVsPackage*>(package));
  ASSERT_TRUE(product);
  UINT id = 0;
  EXPECT_EQ(product->IdBmpSplash(&id), S_OK);
  EXPECT_EQ(id, 406u);
  EXPECT_EQ(product->IdIcoLogoForAboutbox(&id), S_OK);
  EXPECT_EQ(id, 400u);
  // Each string is handed over by the callee, and CComBSTR frees it when the test ends.
  CComBSTR name;
  CComBSTR pid;
  CComBSTR details;
  EXPECT_EQ(product->OfficialName(&name), S_OK);
  EXPECT_EQ(product->ProductID(&pid), S_OK);
  EXPECT_EQ(product->ProductDetails(&details), S_OK);
  EXPECT_EQ(name.narrow(), "Corvexa");
  // The same number that the registration script writes as ProductVersion; the two have to be
  // changed together.
  EXPECT_EQ(pid.narrow(), "1.5");
  EXPECT_FALSE(details.narrow().empty());
  EXPECT_EQ(product->OfficialName(nullptr), E_POINTER);
  EXPECT_EQ(product->IdBmpSplash(nullptr), E_POINTER);
  // Starts as FALSE, so the TRUE checked below must have been written by QueryClose.
  BOOL canClose = FALSE;
  EXPECT_EQ(package->QueryClose(&canClose), S_OK);
  EXPECT_TRUE(canClose);
  EXPECT_EQ(package->QueryClose(nullptr), E_POINTER);
}

// Closing must cut both ways in: the IDE's events, through the sinks, and the diagram window,
// through instance(). Either one left would reach a package that is gone.
TEST_F(PackageTest, AfterThePackageGoesNoSinkListensAndTheWindowReachesNoPackage) {
  site();
  showToolWindow();
  ASSERT_EQ(ide.closePackage(), S_OK);
  EXPECT_EQ(dte().subscribedSinkCount(), 0u);
  EXPECT_EQ(CCorvexaPackage::instance(), nullptr);
  // Closing may have made engine calls of its own. They are dropped, so what is recorded from here
  // can come from a leftover sink alone.
  engine.calls.clear();
  dte().openSolution(kSolution, {});
  dte().executeCommand("File.NewProject");
  EXPECT_TRUE(engine.calls.empty());
}

}  // namespace
