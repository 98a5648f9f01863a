// The package's dialogs, opened by its commands and played by scripts: the
// options dialog acts on the engine at once and puts values back on Cancel,
// the predefined-word dialog checks what is added and writes the list on
// OK, and the About box's links open through the shell.
#include <cstdlib>

#include "platform/afx/wnd.h"
#include "plotra_test/dialog_check.h"
#include "vs2005/dialog_about.h"
#include "vs2005/dialog_define2008.h"
#include "vs2005/dialog_option.h"
#include "vs2005_test_support.h"

namespace {

using platform::CDialogUser;
using vs2005_test::Calls;
using vs2005_test::PackageTest;
using O = CDialogOption;
using D = CDialogDefine2008;

// Checks the dialog's layout and writes it as PNG into $PLOTRA_PICTURES,
// when set.
void savePicture(HWND dialog, const char* name) { plotra_test::expectSoundDialog(dialog, name); }

// Sites the package over the recording engine before each test and then empties the engine's
// record. Siting makes engine calls of its own, so without the clear they would stand in front of
// the dialog's calls in the exact comparisons below.
class DialogTest : public PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    site();
    engine.calls.clear();
  }
};

// Each case puts the engine and the drag step into a state, opens the dialog through its command
// and reads the controls back. The checks run inside the queued script, while the dialog is open.
TEST_F(DialogTest, TheOptionsDialogShowsTheEnginesOptions) {
  // The first two lines of fields are the state set up, the rest what the dialog must show. The
  // delay is in milliseconds and the list in half seconds, so 1500 is entry 3 ("1.5") and 4500
  // entry 9 ("4.5"); 1200 is no multiple of 500 and falls back to entry 0.
  struct SCase {
    bool fixedSize, pauseOnBuild;
    int openDelay, sortType, dragStep;
    int delayIndex, sortIndex;
    const char* step;
  };
  const SCase cases[] = {
      {true, false, 1500, 0, 24, 3, 0, "24"},
      // A delay off the list shows "0"; a sort type other than 0 shows "Name".
      {false, true, 1200, 2, -5, 0, 1, "-5"},
      {false, true, 4500, 1, 0, 9, 1, "0"},
  };
  for (const SCase& c : cases) {
    engine.fixedSize = c.fixedSize;
    engine.pauseOnBuild = c.pauseOnBuild;
    engine.openDelay = c.openDelay;
    engine.sortType = c.sortType;
    CCorvexaPackage::dragStep() = c.dragStep;
    // The script has to be queued before the command runs, because the dialog is modal and run()
    // comes back after it has closed. That also makes the captures by reference good: c and the
    // fixture outlive the script.
    platform::queueModalScript([&](HWND dialog) {
      CDialogUser user(dialog);
      EXPECT_EQ(user.checked(O::IDC_FIXED_SIZE), c.fixedSize);
      EXPECT_EQ(user.checked(O::IDC_PAUSE_ON_BUILD), c.pauseOnBuild);
      EXPECT_EQ(user.items(O::IDC_OPEN_DELAY),
                (Calls{"0", "0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5"}));
      EXPECT_EQ(user.selection(O::IDC_OPEN_DELAY), c.delayIndex);
      EXPECT_EQ(user.items(O::IDC_SORT), (Calls{"Size", "Name"}));
      EXPECT_EQ(user.selection(O::IDC_SORT), c.sortIndex);
      EXPECT_EQ(user.text(O::IDC_DRAG_STEP), c.step);
      // The first case alone has entry 3, so the picture is written once.
      if (c.delayIndex == 3) savePicture(dialog, "vs2005-options.png");
      user.pressEscape();
    });
    ASSERT_EQ(run(cmdidOptions), S_OK);
  }
  // One modal run for each case proves that the scripts were played. Had a dialog not opened, the
  // expectations inside its script would have been skipped without a failure.
  EXPECT_EQ(platform::modalRuns().size(), 3u);
}

// The controls act on the engine while the dialog is open, so Cancel has to send the former values
// back. The open delay is left at its new value, and the typed drag step is dropped because it is
// taken on OK.
TEST_F(DialogTest, OptionsActAtOnceAndCancelPutsBackAllButTheDelay) {
  platform::queueModalScript([](HWND dialog) {
    CDialogUser user(dialog);
    user.click(O::IDC_FIXED_SIZE);
    user.click(O::IDC_PAUSE_ON_BUILD);
    user.select(O::IDC_SORT, 0);
    user.select(O::IDC_OPEN_DELAY, 4);
    user.type(O::IDC_DRAG_STEP, "99");
    user.click(IDCANCEL);
  });
  ASSERT_EQ(run(cmdidOptions), S_OK);
  // The first four calls follow the clicks, with list entry 4 sent as 2000 ms. The last three come
  // from Cancel, in its own order: pause on build, fixed size, sort type. No second setOpenDelay
  // may appear.
  EXPECT_EQ(engine.calls, (Calls{"setOptionFixedSize true", "setPauseOnBuild false", "setOptionSortType 0",
                                 "setOpenDelay 2000", "setPauseOnBuild true", "setOptionFixedSize false",
                                 "setOptionSortType 1"}));
  EXPECT_EQ(engine.openDelay, 2000);
  EXPECT_EQ(CCorvexaPackage::dragStep(), 24);
}

// The engine starts with the opposite of each default, so every control has to change and a
// default that was not applied would show. The typed 40 is there to prove that Default leaves the
// drag step alone.
TEST_F(DialogTest, DefaultSetsTheDefaultsAndKeepsTheDialogOpen) {
  engine.fixedSize = true;
  engine.pauseOnBuild = false;
  engine.sortType = 0;
  engine.openDelay = 0;
  platform::queueModalScript([&](HWND dialog) {
    CDialogUser user(dialog);
    user.type(O::IDC_DRAG_STEP, "40");
    user.click(O::IDC_DEFAULT);
    EXPECT_FALSE(user.checked(O::IDC_FIXED_SIZE));
    EXPECT_TRUE(user.checked(O::IDC_PAUSE_ON_BUILD));
    EXPECT_EQ(user.selection(O::IDC_SORT), 1);
    EXPECT_EQ(user.selection(O::IDC_OPEN_DELAY), 2);
    EXPECT_EQ(user.text(O::IDC_DRAG_STEP), "40");
    // The window still exists after the click, so Default did not end the dialog and Cancel can
    // follow.
    EXPECT_TRUE(IsWindow(dialog));
    user.click(IDCANCEL);
  });
  ASSERT_EQ(run(cmdidOptions), S_OK);
  // Cancel goes back to the values from before the dialog opened, not to the defaults: fixed size
  // true, pause false, sort type 0. The delay stays at the default of 1000 ms, entry 2 in the
  // list.
  EXPECT_EQ(engine.calls, (Calls{"setOptionFixedSize false", "setPauseOnBuild true", "setOptionSortType 1",
                                 "setOpenDelay 1000", "setPauseOnBuild false", "setOptionFixedSize true",
                                 "setOptionSortType 0"}));
  EXPECT_EQ(engine.openDelay, 1000);
}

// The box takes free text, and OK reads the number it starts with: "30px" gives 30, "abc" gives 0,
// and the blank before 12 is skipped. A number too large for an int is held at 2147483647 instead
// of wrapping round.
TEST_F(DialogTest, OkTakesTheDragStepsLeadingNumberAndResizesTheView) {
  struct SCase {
    const char* typed;
    int step;
  };
  for (const SCase& c : {SCase{"30px", 30}, SCase{"abc", 0}, SCase{" 12", 12}, SCase{"99999999999999", 2147483647}}) {
    platform::queueModalScript([&](HWND dialog) {
      CDialogUser user(dialog);
      user.type(O::IDC_DRAG_STEP, c.typed);
      user.click(IDOK);
    });
    engine.calls.clear();
    ASSERT_EQ(run(cmdidOptions), S_OK);
    EXPECT_EQ(CCorvexaPackage::dragStep(), c.step) << c.typed;
    // With no option touched, OK sends no option setter at all. The one call lets the view take up
    // the new step.
    EXPECT_EQ(engine.calls, (Calls{"resizeWindows"})) << c.typed;
  }
}

// Follows the step from the dialog's box to the diagram: OK stores it, and the next timer tick of
// a drag-scroll moves both scroll bars by it.
TEST_F(DialogTest, ADragStepTakenOnOkMovesTheOpenDiagramByThatMuch) {
  showToolWindow();
  ide.resizeToolWindows(200, 100);
  engine.totalX = 1000;
  engine.totalY = 1000;
  // The totals were changed after the window was made, so it is sized again to work with them. A
  // 1000 by 1000 picture in a 200 by 100 view leaves room for a step of 50 both ways; with a
  // shorter range the position would be cut back.
  SendMessage(diagram(), WM_SIZE, 0, MAKELPARAM(200, 100));
  platform::queueModalScript([](HWND dialog) {
    CDialogUser user(dialog);
    user.type(O::IDC_DRAG_STEP, "50");
    user.click(IDOK);
  });
  ASSERT_EQ(run(cmdidOptions), S_OK);
  // The engine starts a drag-scroll towards the south-east.
  engine.clickCode = 101;
  engine.scrollDirection = 4;
  SendMessage(diagram(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  // The tick is sent by hand, so the test waits for no clock and exactly one step is made.
  SendMessage(diagram(), WM_TIMER, 1, 0);
  EXPECT_EQ(GetScrollPos(diagram(), SB_HORZ), 50);
  EXPECT_EQ(GetScrollPos(diagram(), SB_VERT), 50);
}

// Two dialogs are open at once here: the first script clicks a button of the options dialog, and
// the word dialog that this opens plays the second script. The scripts must be queued in the order
// the dialogs open.
TEST_F(DialogTest, ThePredefinedWordDialogChecksEachWordAndWritesTheListOnOk) {
  // One word of each kind: without a value, with a number, with text. The flag says whether there
  // is a value; WIN32 has none, so its row shows an empty value and it goes back without an equals
  // sign.
  engine.commonDefines = {{"WIN32", false, ""}, {"LEVEL", true, "-3"}, {"NAME", true, "mylib"}};
  platform::queueModalScript([](HWND dialog) { CDialogUser(dialog).click(O::IDC_COMMON_WORDS); });
  platform::queueModalScript([&](HWND dialog) {
    CDialogUser user(dialog);
    char caption[64] = "";
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Predefined Word - Common");
    EXPECT_EQ(user.row(D::IDC_WORDS, 0), (Calls{"WIN32", ""}));
    EXPECT_EQ(user.row(D::IDC_WORDS, 1), (Calls{"LEVEL", "-3"}));
    EXPECT_EQ(user.row(D::IDC_WORDS, 2), (Calls{"NAME", "mylib"}));
    struct SAdd {
      const char* word;
      const char* value;
      const char* message;  // null: added
    };
    const SAdd adds[] = {
        {"", "1", "Defined Word must have at least one charater."},
        {"9lives", "", "Defined Word must string."},
        {"_under", "", nullptr},
        {"B c", "-", nullptr},
        // Put in by code (a paste): no setting line holds a line break.
        {"A\nB", "1", "the predefined word \"A\\nB\": its name holds a line break."},
        {"WORD", "1\r\n2", "the predefined word \"WORD\": its value holds a line break."},
        {"ZERO", "007", nullptr},
    };
    for (const SAdd& add : adds) {
      // Message boxes are recorded across the whole test, so the record is emptied before each
      // Add. The count of one below then belongs to this entry.
      platform::clearRecordedCalls();
      SetWindowText(user.item(D::IDC_WORD), add.word);
      SetWindowText(user.item(D::IDC_VALUE), add.value);
      user.click(D::IDC_ADD);
      const auto boxes = platform::messageBoxCalls();
      if (add.message == nullptr) {
        EXPECT_TRUE(boxes.empty()) << add.word;
        EXPECT_EQ(user.text(D::IDC_WORD), "") << add.word;
        EXPECT_EQ(user.text(D::IDC_VALUE), "0") << add.word;
        continue;
      }
      ASSERT_EQ(boxes.size(), 1u) << add.word;
      EXPECT_EQ(boxes[0].text, add.message);
      EXPECT_EQ(boxes[0].caption, "Corvexa");
      EXPECT_EQ(boxes[0].owner, dialog);
      EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
      EXPECT_EQ(user.text(D::IDC_WORD), add.word) << "a refused entry stays as typed";
      EXPECT_EQ(user.text(D::IDC_VALUE), add.value) << "a refused entry stays as typed";
    }
    // The value box shows 0 after an Add: the next word gets 0.
    user.type(D::IDC_WORD, "NEXT");
    user.click(D::IDC_ADD);
    // Three words from the engine and four accepted ones: _under, "B c", ZERO and NEXT. The
    // refused entries left no row.
    EXPECT_EQ(user.items(D::IDC_WORDS).size(), 7u);
    savePicture(dialog, "vs2005-predefined-words.png");
    // Deleting the selected rows removes just those.
    user.select(D::IDC_WORDS, 1);
    // Row 1 is LEVEL and row 3 is _under; toggling adds the second to the selection without losing
    // the first. The rows left move up, so "B c" goes from row 4 to row 2.
    user.toggleSelection(D::IDC_WORDS, 3);
    user.click(D::IDC_DELETE);
    EXPECT_EQ(user.row(D::IDC_WORDS, 0), (Calls{"WIN32", ""}));
    EXPECT_EQ(user.row(D::IDC_WORDS, 1), (Calls{"NAME", "mylib"}));
    EXPECT_EQ(user.row(D::IDC_WORDS, 2), (Calls{"B c", "-"}));
    EXPECT_EQ(user.row(D::IDC_WORDS, 3), (Calls{"ZERO", "007"}));
    user.click(IDOK);
  });
  ASSERT_EQ(run(cmdidOptions), S_OK);
  // Every value goes back as the text it is, a text value too.
  Calls words;
  for (const std::string& call : engine.calls)
    if (call.find("Defined") != std::string::npos) words.push_back(call);
  // OK clears the common list first and then adds the rows from top to bottom, so the engine's
  // list is replaced and not added to. "007" keeps its zeros because values travel as text.
  EXPECT_EQ(words, (Calls{"clearDefined true", "addDefinedText common WIN32", "addDefinedText common NAME=mylib",
                          "addDefinedText common B c=-", "addDefinedText common ZERO=007",
                          "addDefinedText common NEXT=0"}));
}

// One options dialog opens the word dialog twice, first to clear and cancel, then to clear and
// accept. The three scripts are used up in that order.
TEST_F(DialogTest, TheProjectWordsChangeOnlyOnOkAndAnEmptyListEmptiesThem) {
  engine.projectDefines = {{"DEBUG", false, ""}};
  platform::queueModalScript([](HWND dialog) {
    CDialogUser user(dialog);
    user.click(O::IDC_PROJECT_WORDS);
    user.click(O::IDC_PROJECT_WORDS);
    user.click(IDCANCEL);
  });
  platform::queueModalScript([](HWND dialog) {
    char caption[64] = "";
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Predefined Word - Project");
    CDialogUser user(dialog);
    user.click(D::IDC_CLEAR);
    user.click(IDCANCEL);
  });
  platform::queueModalScript([](HWND dialog) {
    CDialogUser user(dialog);
    user.click(D::IDC_CLEAR);
    user.click(IDOK);
  });
  ASSERT_EQ(run(cmdidOptions), S_OK);
  // A single clear, although the list was emptied in both dialogs: the first one's Cancel kept its
  // change from the engine.
  EXPECT_EQ(engine.callsStartingWith("clearDefined"), (Calls{"clearDefined false"}));
  // The options dialog itself was cancelled afterwards, and that does not bring the words back.
  EXPECT_TRUE(engine.projectDefines.empty());
  EXPECT_TRUE(engine.callsStartingWith("addDefined").empty());
}

TEST_F(DialogTest, TheAboutBoxShowsTheEnginesTextsAndItsLinksOpenThroughTheShell) {
  // ShellExecute reports success with a value above 32. The hook answers 2 for mail addresses and
  // 42 for the rest, so one link fails and the other works.
  platform::setShellExecuteHook([](const platform::ShellExecuteCall& call) { return call.file.rfind("mailto:", 0) == 0 ? 2 : 42; });
  platform::queueModalScript([](HWND dialog) {
    CDialogUser user(dialog);
    EXPECT_EQ(user.text(CDialogAbout::IDC_VERSION), "1.0.0.0");
    EXPECT_EQ(user.text(CDialogAbout::IDC_ABOUT_TEXT), "Corvexa");
    // FromHandlePermanent finds just the objects already attached to a window and makes no
    // temporary one. A null here would mean that the control is not run by a CStaticLink.
    auto* home = dynamic_cast<CStaticLink*>(CWnd::FromHandlePermanent(user.item(CDialogAbout::IDC_HOME_PAGE)));
    auto* support = dynamic_cast<CStaticLink*>(CWnd::FromHandlePermanent(user.item(CDialogAbout::IDC_SUPPORT)));
    ASSERT_NE(home, nullptr);
    ASSERT_NE(support, nullptr);
    EXPECT_TRUE(user.click(CDialogAbout::IDC_HOME_PAGE));
    EXPECT_TRUE(home->isVisited());
    // No mail program: a beep, and the link keeps its colour.
    EXPECT_TRUE(user.click(CDialogAbout::IDC_SUPPORT));
    EXPECT_FALSE(support->isVisited());
    EXPECT_EQ(platform::messageBeeps(), (std::vector<UINT>{0}));
    platform::updateWindowTree(dialog);
    savePicture(dialog, "vs2005-about.png");
    user.click(IDOK);
  });
  ASSERT_EQ(run(cmdidAbout), S_OK);
  const auto calls = platform::shellExecuteCalls();
  // The failed link counts as well: it was passed to the shell and refused there.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].operation, "open");
  EXPECT_EQ(calls[0].file, CDialogAbout::kHomePage);
  EXPECT_EQ(calls[0].show, SW_SHOWNORMAL);
  EXPECT_EQ(calls[1].file, std::string("mailto:") + CDialogAbout::kSupportAddress);
}

}  // namespace
