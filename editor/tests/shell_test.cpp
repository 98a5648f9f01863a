// The editor's shell: the message texts of language.ini, the program's
// folder, and the main dialog switching between its pages.
#include <filesystem>
#include <map>

#include "editor/about_page.h"
#include "editor/dialog_macro_visual.h"
#include "editor/editor_dialogs.h"
#include "editor/style_files.h"
#include "editor/stylvane_app.h"
#include "editor_fixture.h"

namespace {

using editor_test::CDialogUser;
using editor_test::EditorTest;

TEST(LanguageTable, ReadsTheNumberFromTheFirstFourCharactersAndTheTextFromTheSixth) {
  // The table is loaded from a folder of its own, so the lines below are its whole content.
  plotra_test::TempDir folder;
  folder.write("language.ini",
               "0205 Remove?\n"
               "0205 a later line of the same number\n"
               "0206 x\n"         // six characters: a one-character text
               "0207 \n"          // five: nothing
               "abcd letters\n"   // no number: text 0
               "03021abc\n"       // the fifth character is only the separator
               "-001 minus one\r\n"
               "  12 blanks first\r\n"
               "0009     IncludeFile : \n");
  loadLanguageTable(folder.win());
  const std::map<int, std::string> expected = {
      {205, "Remove?"}, {206, "x"}, {0, "letters"}, {302, "abc"}, {-1, "minus one"}, {12, "blanks first"},
      {9, "    IncludeFile : "}};
  // The number is read from four characters, the fifth is skipped whatever it is, and the text
  // runs from the sixth to the line end. So "03021abc" gives 302 and "abc". The first line of a
  // number wins, which keeps "Remove?" for 205, and a carriage return is not part of the text.
  for (const auto& [number, text] : expected) EXPECT_STREQ(getLanguageText(number), text.c_str()) << number;
  // 207 has a line, but it ends at the separator; 211 has no line at all. Both give the same empty
  // text.
  EXPECT_STREQ(getLanguageText(207), "");
  EXPECT_STREQ(getLanguageText(211), "");

  // Without the file every text is empty, never null.
  loadLanguageTable(folder.win("missing"));
  ASSERT_NE(getLanguageText(205), nullptr);
  EXPECT_STREQ(getLanguageText(205), "");
  // The table is shared by the whole program, so it is released rather than left to the next test.
  releaseLanguageTable();
}

TEST(ExeFolder, IsTheProgramsFolderUnlessATestNamesOne) {
  // Remembered before the folder is replaced, so the last check can tell that the program's own
  // folder is back.
  std::string own = getExeFolder();
  ASSERT_FALSE(own.empty());
  // Callers add the separator themselves, so the folder must not end in one. The folder named
  // below has one at its end, and it is taken off.
  EXPECT_NE(own.back(), '\\');
  EXPECT_TRUE(platform::folderExists(own));
  setExeFolder("Z:\\somewhere\\else\\");
  EXPECT_EQ(getExeFolder(), "Z:\\somewhere\\else");
  setExeFolder("");
  EXPECT_EQ(getExeFolder(), own);
}

class ShellTest : public EditorTest {
 protected:
  // The frame rule: the button frame and the page frame around the page, the
  // dialog's outer size from both.
  static void expectFrameAround(CStylvaneDlg& dialog, int page) {
    RECT buttonFrame, pageFrame, pageRect, outer;
    // A client rectangle starts at 0,0, so its right edge is the width of the button frame.
    GetClientRect(GetDlgItem(dialog.m_hWnd, CStylvaneDlg::IDC_BUTTON_FRAME), &buttonFrame);
    const int w = buttonFrame.right;
    GetWindowRect(dialog.page(page)->m_hWnd, &pageRect);
    const int pw = pageRect.right - pageRect.left, ph = pageRect.bottom - pageRect.top;
    GetWindowRect(GetDlgItem(dialog.m_hWnd, CStylvaneDlg::IDC_PAGE_FRAME), &pageFrame);
    POINT corner{pageFrame.left, pageFrame.top};
    // GetWindowRect gives screen coordinates; the rule is stated relative to the dialog's client
    // area, so the corner is converted first.
    ScreenToClient(dialog.m_hWnd, &corner);
    EXPECT_EQ(corner.x, w + 20);
    EXPECT_EQ(corner.y, 11);
    // The frame is 20 larger than the page both ways. The page starts 10 from its left edge (w +
    // 30 against w + 20) and 14 below its top (25 against 11), which leaves 10 on the right and 6
    // at the bottom.
    EXPECT_EQ(pageFrame.right - pageFrame.left, pw + 20);
    EXPECT_EQ(pageFrame.bottom - pageFrame.top, ph + 20);
    POINT pageCorner{pageRect.left, pageRect.top};
    ScreenToClient(dialog.m_hWnd, &pageCorner);
    EXPECT_EQ(pageCorner.x, w + 30);
    EXPECT_EQ(pageCorner.y, 25);
    GetWindowRect(dialog.m_hWnd, &outer);
    // The page frame ends at w + pw + 40, so 20 remain up to the outer edge. Downwards it ends at
    // ph + 31, and the other 47 cover the caption, the borders and the gap below.
    EXPECT_EQ(outer.right - outer.left, w + pw + 60);
    EXPECT_EQ(outer.bottom - outer.top, ph + 78);
    // That outer size holds the frame and caption too: the room right of
    // and below the page frame is about what it has left of and above it.
    RECT client;
    GetClientRect(dialog.m_hWnd, &client);
    POINT frameEnd{pageFrame.right, pageFrame.bottom};
    ScreenToClient(dialog.m_hWnd, &frameEnd);
    EXPECT_GE(client.right - frameEnd.x, 10);
    EXPECT_LE(client.right - frameEnd.x, 2 * 10);
    EXPECT_GE(client.bottom - frameEnd.y, 11);
    EXPECT_LE(client.bottom - frameEnd.y, 2 * 11);
  }
  static void expectOnlyShown(CStylvaneDlg& dialog, CDialogUser& main, int page) {
    EXPECT_EQ(dialog.selectedPage(), page);
    for (int other = 0; other < CStylvaneDlg::kPageCount; ++other) {
      EXPECT_EQ(main.checked(CStylvaneDlg::kPageButtons[other]), other == page) << other;
      // A page that has not been visited yet does not exist, so only those already made can be
      // asked whether they are visible.
      if (dialog.page(other) != nullptr) {
        EXPECT_EQ(dialog.page(other)->IsWindowVisible() != FALSE, other == page) << other;
      }
    }
  }
};

TEST_F(ShellTest, TheApplicationRunsTheDialogOnTheAboutPageAndEndsWhenItCloses) {
  // Queued first, because InitInstance runs the dialog modally and would not return without
  // something to close it.
  platform::queueModalScript([](HWND window) {
    char caption[64];
    GetWindowText(window, caption, sizeof caption);
    EXPECT_STREQ(caption, "Corvexa Style Editor");
    CDialogUser(window).close();
  });
  CStylvaneApp app;
  // FALSE tells MFC not to start the message loop: the dialog has already come and gone, so the
  // program can end.
  EXPECT_FALSE(app.InitInstance());
  // The main window was the dialog, which no longer exists, so the pointer must not be left
  // behind.
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  ASSERT_EQ(platform::modalRuns().size(), 1u);
  EXPECT_FALSE(platform::modalRuns()[0].leftOpen);
}

TEST_F(ShellTest, PagesAreMadeOnceAndShownAloneInAFrameThatFollowsThem) {
  run([&](CStylvaneDlg& dialog, CDialogUser& main) {
    expectOnlyShown(dialog, main, CStylvaneDlg::kAboutPage);
    // A page is made on the first visit to it, so the macro page does not exist yet.
    EXPECT_EQ(dialog.page(CStylvaneDlg::kMacroPage), nullptr);
    expectFrameAround(dialog, CStylvaneDlg::kAboutPage);
    editor_test::keepPicture(dialog.m_hWnd, "stylvane_about.png");

    CDialogUser macro = openPage(dialog, main, CStylvaneDlg::kMacroPage);
    expectOnlyShown(dialog, main, CStylvaneDlg::kMacroPage);
    expectFrameAround(dialog, CStylvaneDlg::kMacroPage);
    // Kept to show that the later visit brings back the same object and not a new page.
    CDialog* made = dialog.page(CStylvaneDlg::kMacroPage);

    // An edit on the page survives a visit to another page.
    ASSERT_TRUE(macro.select(CDialogMacroSetting::IDC_UNIT_SPACE, 9));
    main.click(CStylvaneDlg::IDC_ABOUT);
    expectOnlyShown(dialog, main, CStylvaneDlg::kAboutPage);
    expectFrameAround(dialog, CStylvaneDlg::kAboutPage);
    main.click(CStylvaneDlg::IDC_MACRO_VIEW);
    EXPECT_EQ(dialog.page(CStylvaneDlg::kMacroPage), made);
    // The user object made at the first visit still works, because the page's window was hidden
    // and not destroyed.
    EXPECT_EQ(macro.text(CDialogMacroSetting::IDC_UNIT_SPACE), "9");

    // The button of the page shown leaves it checked and shown.
    main.click(CStylvaneDlg::IDC_MACRO_VIEW);
    expectOnlyShown(dialog, main, CStylvaneDlg::kMacroPage);
    expectFrameAround(dialog, CStylvaneDlg::kMacroPage);
  });
}

TEST_F(ShellTest, TheProgressDialogShowsItsBarAndCancelButtonInside) {
  stylvane::CDialogProgress progress;
  progress.showCancel = true;
  ASSERT_TRUE(progress.Create(nullptr));
  // IsWindowVisible is true only if the parent is visible too, so the dialog has to be shown
  // before its button is checked.
  progress.ShowWindow(SW_SHOW);
  EXPECT_TRUE(progress.m_cancel.IsWindowVisible());
  editor_test::keepPicture(progress.m_hWnd, "stylvane_processing.png");
  // The dialog object lives on the stack, so its window is destroyed before the object goes out of
  // scope.
  progress.DestroyWindow();
}

TEST_F(ShellTest, SaveChangesOnEveryStylePageWithoutAColorFolderReportsTheWriteFailure) {
  // With the folder gone, the styles cannot be written, and every page must take the same path of
  // failure.
  std::filesystem::remove_all(install_.host("Color"));
  for (const CStylvaneDlg::Page page : {CStylvaneDlg::kMacroPage, CStylvaneDlg::kFlowPage, CStylvaneDlg::kNSDPage}) {
    // Names the page in a failure message, since the same checks run three times.
    SCOPED_TRACE(page);
    run([&](CStylvaneDlg& dialog, CDialogUser& main) {
      CDialogUser shown = openPage(dialog, main, page);
      // Drops what opening the page raised, so only the two messages of the failed save are
      // compared: the write failure first, then the editor's own text.
      messages();
      shown.click(IDOK);
      EXPECT_EQ(messages(), (std::vector<std::string>{writeFailure(), kSavingErrorText}));
    });
  }
}

}  // namespace
