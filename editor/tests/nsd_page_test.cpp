// The NSD View page driven as the user drives it: what it shows of
// "Color\defaultNSD", what its controls change in the style and in the file
// "Save changes" writes, the metric boxes' check, and the theme commands.
#include <filesystem>

#include "editor/dialog_nsd_visual.h"
#include "editor/nsd_preview_view.h"
#include "editor/style_files.h"
#include "editor_fixture.h"
#include "functionviews/nsd_holder.h"
#include "host/dialog_get_string.h"
#include "platform/surface.h"
#include "platform/window.h"

namespace {

using N = CDialogNSDVisual;
using editor_test::CDialogUser;

// The rows are picked by position, so a change in the order of kRows makes these names point at
// other shapes.
const N::SRow& titleRow = N::kRows[0];
const N::SRow& ifRow = N::kRows[2];
const N::SRow& tryCatchRow = N::kRows[8];

class NSDPageTest : public editor_test::EditorTest {
 protected:
  // Gives the bytes a saved style should have, using the same writer as the page, in a file beside
  // the Color folder. Equality shows that the right style was saved, not that the format is right.
  std::string styleFile(const SNSDStyle& style) {
    EXPECT_TRUE(writeNSDStyle(install_.win("expected"), style));
    return install_.read("expected");
  }
  // Only valid once openPage has made the NSD page: the cast is unchecked and the result is
  // dereferenced straight away.
  N& nsdPage(CStylvaneDlg& dialog) { return *static_cast<N*>(dialog.page(CStylvaneDlg::kNSDPage)); }
};

TEST_F(NSDPageTest, ShowsDefaultNSDAndWritesBackWhatHasNoControl) {
  SNSDStyle stored;
  stored.MarkSimpleIf = false;
  stored.ShowTitle = true;
  // 0 would be refused if it were typed, since typed metrics must lie between 1 and 1000. Values
  // from a file are not held to that.
  stored.StartX = 0;  // taken as it is, without a message
  // The title margins have no control on the page, so they can reach the saved file only from the
  // style that was loaded. Two different values would reveal a mix-up of width and height.
  stored.TitleMarginWidth = 9;
  stored.TitleMarginHeight = 7;
  stored.IfColor.Background = 0x00FFFF;  // yellow
  stored.TryCatchFont.create("Arial", 40, false);
  writeNSDStyle(install_.win("Color\\defaultNSD"), stored);
  run([&](CStylvaneDlg& dialog, CDialogUser& main) {
    CDialogUser page = openPage(dialog, main, CStylvaneDlg::kNSDPage);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(page.checked(N::IDC_MARK_SIMPLE_IF));
    EXPECT_TRUE(page.checked(N::IDC_SHOW_TITLE));
    EXPECT_EQ(page.text(N::IDC_START_X), "0");
    // Not set in the stored style, so this is the default that went through the file.
    EXPECT_EQ(page.text(N::IDC_LOOP_WIDTH), "30");
    EXPECT_EQ(page.text(ifRow.background), "yellow");
    EXPECT_EQ(page.text(titleRow.name), "Verdana");
    EXPECT_TRUE(page.checked(titleRow.bold));
    EXPECT_EQ(page.text(titleRow.size), "12");
    // 40 points is not in the size list, so nothing is selected. Saving must still write 40, as
    // the last check of this test shows.
    EXPECT_EQ(page.selection(tryCatchRow.size), -1);
    EXPECT_EQ(page.text(N::IDC_SHADING), "Down Brighten");
    ASSERT_NE(nsdPage(dialog).preview(), nullptr);
    nsdPage(dialog).preview()->UpdateWindow();
    editor_test::keepPicture(dialog.m_hWnd, "stylvane_nsd.png");
    page.click(IDOK);
    // The confirmation is the only message: saving does not check ranges either, although StartX
    // is 0.
    EXPECT_EQ(messages(), std::vector<std::string>{kSavedText});
  });
  SNSDStyle read;
  // Stops the test if the file cannot be read; the checks below would otherwise be comparing a
  // style that was never filled.
  ASSERT_TRUE(readNSDStyle(install_.win("Color\\defaultNSD"), read, true));
  EXPECT_EQ(read.TitleMarginWidth, 9);
  EXPECT_EQ(read.TitleMarginHeight, 7);
  EXPECT_FALSE(read.MarkSimpleIf);
  EXPECT_EQ(read.StartX, 0);
  EXPECT_EQ(read.TryCatchFont.pointSize(), 40);
}

TEST_F(NSDPageTest, WithoutDefaultNSDTheDefaultsAreShownAndSaveChangesWritesThem) {
  run([&](CStylvaneDlg& dialog, CDialogUser& main) {
    CDialogUser page = openPage(dialog, main, CStylvaneDlg::kNSDPage);
    EXPECT_EQ(messages(), std::vector<std::string>{text(210)});
    EXPECT_TRUE(page.checked(N::IDC_MARK_SIMPLE_IF));
    page.click(IDOK);
    EXPECT_EQ(messages(), std::vector<std::string>{kSavedText});
  });
  // The file is looked at after the dialog has ended and must equal a default-constructed style.
  EXPECT_EQ(install_.read("Color/defaultNSD"), styleFile(SNSDStyle()));
}

TEST_F(NSDPageTest, EditsReachThePreviewAtOnceAndTheSavedFile) {
  run([&](CStylvaneDlg& dialog, CDialogUser& main) {
    CDialogUser page = openPage(dialog, main, CStylvaneDlg::kNSDPage);
    messages();
    CNSDPreviewView* preview = nsdPage(dialog).preview();
    ASSERT_NE(preview, nullptr);
    // The first paint clears the pending layout, so the flag checked after the click says
    // something about the click.
    preview->UpdateWindow();
    // The preview is drawn anew before the click returns.
    page.click(N::IDC_SHOW_TITLE);
    // The test has not called UpdateWindow since the click, so a cleared flag means that the page
    // itself had the preview painted.
    EXPECT_FALSE(preview->relayout);
    EXPECT_EQ(preview->holder()->diagram->title(), "Nassi-Shneiderman Diagrams - readRecords");
    // The plain if form draws the sample's ifs and cases otherwise.
    const std::string marked = platform::encodePng(*platform::windowSurface(preview->m_hWnd));
    page.click(N::IDC_MARK_SIMPLE_IF);
    EXPECT_FALSE(nsdPage(dialog).style.MarkSimpleIf);
    EXPECT_FALSE(preview->relayout);
    // Written with EXPECT_TRUE because EXPECT_NE would print both images as text on failure.
    EXPECT_TRUE(platform::encodePng(*platform::windowSurface(preview->m_hWnd)) != marked) << "the preview kept its look";

    EXPECT_TRUE(page.selectText(N::IDC_EXCEPTION, "orange"));
    EXPECT_TRUE(page.selectText(N::IDC_BACKGROUND, "ivory"));
    EXPECT_TRUE(page.selectText(tryCatchRow.border, "teal"));
    EXPECT_TRUE(page.select(N::IDC_SHADING, 1));
    EXPECT_TRUE(page.selectText(ifRow.name, "Arial"));
    // The if font is bold by default, so one click clears the box and the file must hold a font
    // that is not bold.
    EXPECT_TRUE(page.click(ifRow.bold));
    // Sizes start at 6 points, so entry 5 is 11 points.
    EXPECT_TRUE(page.select(ifRow.size, 11 - 6));
    // The width list starts at 1, so entry 49 is 50.
    EXPECT_TRUE(page.select(N::IDC_LOOP_WIDTH, 49));  // "50", taken without a check
    editor_test::keepPicture(dialog.m_hWnd, "stylvane_nsd_edited.png");
    // The upper end of the range is accepted. A message here would turn up in the first comparison
    // of the loop below.
    EXPECT_TRUE(page.type(N::IDC_START_Y, "1000"));
    for (const char* typed : {"0", "1001", ""}) {
      page.type(N::IDC_TRY_CATCH_WIDTH, typed);
      EXPECT_EQ(messages(), std::vector<std::string>{text(302)}) << typed;
      // 20 is the default width. It returns after every refusal, and it is also what the saved
      // file must hold.
      EXPECT_EQ(page.text(N::IDC_TRY_CATCH_WIDTH), "20") << typed;
    }
    page.click(IDOK);
  });
  SNSDStyle read;
  ASSERT_TRUE(readNSDStyle(install_.win("Color\\defaultNSD"), read, true));
  EXPECT_TRUE(read.ShowTitle);
  EXPECT_FALSE(read.MarkSimpleIf);
  EXPECT_EQ(read.ExceptionColor, 0x00A5FFu);
  // Ivory is red FF, green FF, blue F0, so with blue in the high byte it reads F0FFFF. Teal, 00 80
  // 80, becomes 808000.
  EXPECT_EQ(read.BackGroundColor, 0xF0FFFFu);
  EXPECT_EQ(read.TryCatchColor.Border, 0x808000u);
  EXPECT_EQ(read.HighColorShading, 1);
  EXPECT_EQ(read.IfFont.faceName(), "Arial");
  EXPECT_FALSE(read.IfFont.bold());
  EXPECT_EQ(read.IfFont.pointSize(), 11);
  EXPECT_EQ(read.LoopWidth, 50);
  EXPECT_EQ(read.StartY, 1000);
  EXPECT_EQ(read.TryCatchWidth, 20);
}

TEST_F(NSDPageTest, ThemesAreListedChosenSavedAndRemoved) {
  SNSDStyle wide;
  wide.LoopWidth = 44;
  writeNSDStyle(install_.win("Color\\wide.ncx"), wide);
  // Only "broken.ncx" may appear in the list: the others have an upper-case extension, no name, or
  // the extension of flow themes. Its content is still not a readable theme.
  for (const char* other : {"UPPER.NCX", ".ncx", "flow.fcx", "broken.ncx"}) install_.write(std::string("Color/") + other, "<");
  run([&](CStylvaneDlg& dialog, CDialogUser& main) {
    CDialogUser page = openPage(dialog, main, CStylvaneDlg::kNSDPage);
    messages();
    ASSERT_EQ(page.items(N::IDC_THEME), (std::vector<std::string>{"Current", "wide", "broken"}));
    page.type(N::IDC_START_X, "12");
    page.selectText(N::IDC_THEME, "wide");
    EXPECT_EQ(page.text(N::IDC_LOOP_WIDTH), "44");
    // Choosing "wide" replaces every setting, so the typed 12 gives way to the theme's own 5.
    EXPECT_EQ(page.text(N::IDC_START_X), "5");
    page.selectText(N::IDC_THEME, "broken");
    // An unreadable theme is reported with text 210 twice on this page, where the flow page gives
    // 210 and then 208. The style stays that of "wide".
    EXPECT_EQ(messages(), (std::vector<std::string>{text(210), text(210)}));
    EXPECT_EQ(page.text(N::IDC_LOOP_WIDTH), "44");
    page.select(N::IDC_THEME, 0);
    // "Current" brings back the style the page opened with, here the defaults: loop width 30 and
    // start 5.
    EXPECT_EQ(page.text(N::IDC_LOOP_WIDTH), "30");
    EXPECT_EQ(page.text(N::IDC_START_X), "5");

    platform::queueModalScript([](HWND name) {
      CDialogUser user(name);
      user.type(CDialogGetString::IDC_NAME, "wide");
      user.click(IDOK);
    });
    page.click(N::IDC_SAVE_AS);
    EXPECT_EQ(messages(), std::vector<std::string>{text(207)});
    platform::queueModalScript([](HWND name) {
      CDialogUser user(name);
      // This name would lead out of the Color folder into the one above. It must be refused with
      // one message, and no file may appear there.
      user.type(CDialogGetString::IDC_NAME, "..\\outside");
      user.click(IDOK);
    });
    page.click(N::IDC_SAVE_AS);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_FALSE(platform::fileExists(install_.win("outside.ncx")));
    platform::queueModalScript([](HWND name) {
      CDialogUser user(name);
      user.type(CDialogGetString::IDC_NAME, "mine");
      user.click(IDOK);
    });
    page.click(N::IDC_SAVE_AS);
    // A saved theme is inserted under "Current" and becomes the selection.
    EXPECT_EQ(page.items(N::IDC_THEME)[1], "mine");
    EXPECT_EQ(page.selection(N::IDC_THEME), 1);

    page.select(N::IDC_THEME, 0);
    page.click(N::IDC_REMOVE);
    EXPECT_TRUE(messages().empty());
    page.selectText(N::IDC_THEME, "wide");
    // Prepares an answer for the next question only. The first Remove is cancelled and keeps the
    // file; the second has no prepared answer and goes through.
    answer({IDCANCEL});
    page.click(N::IDC_REMOVE);
    EXPECT_TRUE(platform::fileExists(install_.win("Color\\wide.ncx")));
    page.click(N::IDC_REMOVE);
    EXPECT_FALSE(platform::fileExists(install_.win("Color\\wide.ncx")));
    EXPECT_EQ(page.items(N::IDC_THEME), (std::vector<std::string>{"Current", "mine", "broken"}));
    // "wide" stood at index 2, below "mine". After its removal the entry above it, index 1, is
    // selected.
    EXPECT_EQ(page.selection(N::IDC_THEME), 1);
    // One question for each of the two attempts, and no other message.
    EXPECT_EQ(messages(), (std::vector<std::string>{text(205), text(205)}));
  });
}

}  // namespace
