// The Flow View page driven as the user drives it: what it shows of
// "Color\defaultFlow", what each kind of control changes in the style and
// in the file "Save changes" writes, the number fields' range check, the
// ratio groups, "Show Text", and the theme commands.
#include <filesystem>

#include "editor/dialog_flow_visual.h"
#include "editor/flow_preview_view.h"
#include "editor/style_files.h"
#include "editor_fixture.h"
#include "functionviews/flow_chart.h"
#include "host/dialog_get_string.h"

namespace {

using F = CDialogFlowVisual;
using editor_test::CDialogUser;

// The tests reach the groups through these references, so they depend on kRatioGroups holding 1x,
// 4x and 16x in that order.
const F::SRatioGroup& group1x = F::kRatioGroups[0];
const F::SRatioGroup& group4x = F::kRatioGroups[1];
const F::SRatioGroup& group16x = F::kRatioGroups[2];

class FlowPageTest : public editor_test::EditorTest {
 protected:
  // Builds the expected file by sending the style through writeFlowStyle itself. A comparison with
  // it shows that the page saved this style; it does not check the file format. The file goes
  // beside the Color folder, so the saved defaultFlow is not touched.
  std::string styleFile(const SFlowStyle& style) {
    EXPECT_TRUE(writeFlowStyle(install_.win("expected"), style));
    return install_.read("expected");
  }
  // The cast is unchecked and the pointer is dereferenced at once, so openPage must have made the
  // Flow page before this is called.
  F& flowPage(CStylvaneDlg& dialog) { return *static_cast<F*>(dialog.page(CStylvaneDlg::kFlowPage)); }
};

TEST_F(FlowPageTest, ShowsTheStyleOfDefaultFlow) {
  SFlowStyle stored;
  stored.BackGroundColor = 0x000000;
  // A COLORREF keeps blue in the high byte and red in the low one, so 0x0000FF is red, not blue.
  stored.ProcessingColor.Background = 0x0000FF;  // red
  stored.HighColorShading = 2;
  stored.Ratio1x.ShowText = true;
  stored.Ratio1x.ArrowSize = 5;
  stored.Ratio4x.XSize = 77;
  stored.Ratio4x.ExplainType = 2;
  stored.Ratio16x.StartEndFont.create("verdana", 12, true);  // matched without regard to case
  stored.Ratio16x.LoopFont.create("No Such Face", 40, false);
  // Written before run(), so that the page finds the file when it opens. Without it the page would
  // raise text 210, which the first check inside rules out.
  writeFlowStyle(install_.win("Color\\defaultFlow"), stored);
  run([&](CStylvaneDlg& dialog, CDialogUser& main) {
    CDialogUser page = openPage(dialog, main, CStylvaneDlg::kFlowPage);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(page.text(F::IDC_BACKGROUND), "black");
    // Rows of kColorRows follow the shape kinds (1 processing, 2 condition, 3 loop), and the
    // columns are text, border and background. So [1][2] is the processing background.
    EXPECT_EQ(page.text(F::kColorRows[1][2]), "red");
    EXPECT_EQ(page.text(F::IDC_SHADING), "Right Darken");
    EXPECT_TRUE(page.checked(group1x.showText));
    EXPECT_EQ(page.text(group1x.arrowSize), "5");
    EXPECT_EQ(page.text(group4x.xSize), "77");
    EXPECT_EQ(page.text(group4x.explain), "Full");
    EXPECT_EQ(page.text(group16x.fonts[0].name), "Verdana");
    EXPECT_TRUE(page.checked(group16x.fonts[0].bold));
    EXPECT_EQ(page.text(group16x.fonts[0].size), "12");
    // A face that is not installed and a size off the list select nothing;
    // the style keeps both.
    EXPECT_EQ(page.selection(group16x.fonts[3].name), -1);
    EXPECT_EQ(page.selection(group16x.fonts[3].size), -1);
    // The controls show nothing for this font, so the style itself has to be asked whether the 40
    // points survived loading.
    EXPECT_EQ(flowPage(dialog).style.Ratio16x.LoopFont.pointSize(), 40);
    // The preview starts at "1x Ratio", which its group's title marks.
    EXPECT_EQ(page.text(F::IDC_RATIO), "1x Ratio");
    // Each group has two boxes, plain and marked, and exactly one of them is meant to be visible
    // at a time.
    EXPECT_FALSE(page.visible(group1x.plainBox));
    EXPECT_TRUE(page.visible(group1x.markedBox));
    editor_test::keepPicture(dialog.m_hWnd, "stylvane_flow.png");
  });
}

TEST_F(FlowPageTest, WithoutDefaultFlowTheDefaultsAreShownAndSaveChangesWritesThem) {
  run([&](CStylvaneDlg& dialog, CDialogUser& main) {
    CDialogUser page = openPage(dialog, main, CStylvaneDlg::kFlowPage);
    // messages() hands over what has been collected and empties the collection. The check after
    // the click therefore sees only what saving raised, not this text again.
    EXPECT_EQ(messages(), std::vector<std::string>{text(210)});
    EXPECT_EQ(page.text(group16x.xSize), "180");
    page.click(IDOK);
    EXPECT_EQ(messages(), std::vector<std::string>{kSavedText});
  });
  // Compared after run() has returned, against a default-constructed style written by the same
  // writer.
  EXPECT_EQ(install_.read("Color/defaultFlow"), styleFile(SFlowStyle()));
}

TEST_F(FlowPageTest, EveryKindOfControlEditsTheStyleThatIsSaved) {
  run([&](CStylvaneDlg& dialog, CDialogUser& main) {
    CDialogUser page = openPage(dialog, main, CStylvaneDlg::kFlowPage);
    // Drops the text 210 raised because there is no defaultFlow here, so that the later check for
    // no messages covers the edits alone.
    messages();
    F& flow = flowPage(dialog);
    CFlowPreviewView* preview = flow.preview();
    ASSERT_NE(preview, nullptr);
    // Paints once before any edit, so there is already a layout that the edits have to replace.
    preview->UpdateWindow();

    EXPECT_TRUE(page.selectText(F::IDC_BACKGROUND, "beige"));
    EXPECT_TRUE(page.selectText(F::kColorRows[2][1], "orange"));  // condition border
    EXPECT_TRUE(page.selectText(F::IDC_RETURN_LINE, "purple"));
    // A colour of the chooser that no name has becomes the custom colour.
    platform::setColorChooserHook([](const platform::ColorChooserCall&) { return COLORREF{0x123456}; });
    EXPECT_TRUE(page.rightClick(F::kColorRows[3][0]));  // loop text
    // The list can only say "custom"; the colour itself is checked in the saved file, as
    // LoopColor.Text.
    EXPECT_EQ(page.text(F::kColorRows[3][0]), "custom");
    EXPECT_TRUE(page.select(F::IDC_SHADING, 0));
    // The arrow list starts at 0, so index and value agree: entry 12 is stored as ArrowSize 12.
    EXPECT_TRUE(page.select(group4x.arrowSize, 12));
    EXPECT_TRUE(page.select(group4x.explain, 0));
    EXPECT_TRUE(page.selectText(group4x.fonts[1].name, "Verdana"));
    // A click toggles the box. The font is not bold by default, so one click must leave it bold in
    // the file.
    EXPECT_TRUE(page.click(group4x.fonts[1].bold));
    // The size list starts at 6 points, so a size's index is the size minus 6: entry 4 is 10
    // points.
    EXPECT_TRUE(page.select(group4x.fonts[1].size, 10 - 6));
    EXPECT_TRUE(page.click(F::kDetailsFont.bold));
    EXPECT_TRUE(page.type(group4x.xSize, "95"));
    // 1000 and, on the next line, 1 are the two ends of the permitted range. Both must be accepted
    // without a message.
    EXPECT_TRUE(page.type(group4x.ySpace, "1000"));
    EXPECT_TRUE(page.type(group1x.xSize, "1"));
    // The preview is laid out again in the edited style (it shows 1x).
    EXPECT_FALSE(preview->busy);
    preview->UpdateWindow();
    ASSERT_NE(preview->chart(), nullptr);
    // The first shape takes its width from Ratio1x.XSize, which was just set to 1. An old layout
    // would still have the default width of 41.
    EXPECT_EQ(preview->chart()->body.children.front().width, 1);
    EXPECT_TRUE(messages().empty());
    page.click(IDOK);
    editor_test::keepPicture(dialog.m_hWnd, "stylvane_flow_edited.png");
  });
  // Read back from the file after the dialog is gone, so these checks cover the way from control
  // to style to disk, not just the style in memory.
  SFlowStyle read;
  readFlowStyle(install_.win("Color\\defaultFlow"), read);
  // Beige is red F5, green F5, blue DC, which reads DCF5F5 with blue first. In the same way
  // orange, FF A5 00, becomes 00A5FF.
  EXPECT_EQ(read.BackGroundColor, 0xDCF5F5u);
  EXPECT_EQ(read.ConditionColor.Border, 0x00A5FFu);
  EXPECT_EQ(read.ReturnLineColor, 0x800080u);
  EXPECT_EQ(read.LoopColor.Text, 0x123456u);
  EXPECT_EQ(read.HighColorShading, 0);
  EXPECT_EQ(read.Ratio4x.ArrowSize, 12);
  EXPECT_EQ(read.Ratio4x.ExplainType, 0);
  EXPECT_EQ(read.Ratio4x.ProcessingFont.faceName(), "Verdana");
  EXPECT_TRUE(read.Ratio4x.ProcessingFont.bold());
  EXPECT_EQ(read.Ratio4x.ProcessingFont.pointSize(), 10);
  EXPECT_TRUE(read.AutoDetailsFont.bold());
  EXPECT_EQ(read.Ratio4x.XSize, 95);
  EXPECT_EQ(read.Ratio4x.YSpace, 1000);
  EXPECT_EQ(read.Ratio1x.XSize, 1);
}

TEST_F(FlowPageTest, ANumberOutsideOneToAThousandIsRefusedAndPutBack) {
  run([&](CStylvaneDlg& dialog, CDialogUser& main) {
    CDialogUser page = openPage(dialog, main, CStylvaneDlg::kFlowPage);
    messages();
    // One below the range, one above it, and no number at all. Each is refused with one message.
    for (const char* typed : {"0", "1001", ""}) {
      page.type(group4x.xSpace, typed);
      EXPECT_EQ(messages(), std::vector<std::string>{text(302)}) << typed;
      // 100 is the default XSpace. It must be back after each refusal, so every round starts from
      // the same valid value.
      EXPECT_EQ(page.text(group4x.xSpace), "100") << typed;
    }
    EXPECT_EQ(flowPage(dialog).style.Ratio4x.XSpace, 100);
  });
}

TEST_F(FlowPageTest, TheRatioListMarksItsGroupAndShowTextRulesTheGroupsFonts) {
  run([&](CStylvaneDlg& dialog, CDialogUser& main) {
    CDialogUser page = openPage(dialog, main, CStylvaneDlg::kFlowPage);
    F& flow = flowPage(dialog);
    page.select(F::IDC_RATIO, 2);
    for (const F::SRatioGroup* group : {&group1x, &group4x, &group16x}) {
      // The references are bound to the elements of kRatioGroups, so comparing addresses is enough
      // to tell which group was chosen.
      bool chosen = group == &group16x;
      EXPECT_EQ(page.visible(group->plainBox), !chosen) << group->title;
      EXPECT_EQ(page.visible(group->markedBox), chosen) << group->title;
    }
    // Forces the pending paint now; the chart is laid out while painting, and the checks below
    // need the one for 16x.
    flow.preview()->UpdateWindow();
    ASSERT_NE(flow.preview()->chart(), nullptr);
    // An address comparison: the chart points into the page's own style and holds no copy of the
    // ratio's settings.
    EXPECT_EQ(flow.preview()->chart()->ratioStyle, &flow.style.Ratio16x);

    // 1x shows no texts by default: its fonts and explanation are off.
    EXPECT_FALSE(page.enabled(group1x.fonts[0].name));
    EXPECT_FALSE(page.enabled(group1x.explain));
    // 4x shows its texts by default, so this single click switches them off.
    page.click(group4x.showText);
    EXPECT_FALSE(flow.style.Ratio4x.ShowText);
    for (const F::SFontIds& font : group4x.fonts) {
      EXPECT_FALSE(page.enabled(font.name));
      EXPECT_FALSE(page.enabled(font.bold));
      EXPECT_FALSE(page.enabled(font.size));
    }
    EXPECT_FALSE(page.enabled(group4x.explain));
    // Sizes, spaces and arrows shape the chart even without texts, so these fields must stay
    // usable.
    for (int id : {group4x.xSize, group4x.ySize, group4x.xSpace, group4x.ySpace, group4x.arrowSize})
      EXPECT_TRUE(page.enabled(id)) << id;
    editor_test::keepPicture(dialog.m_hWnd, "stylvane_flow_16x.png");
  });
}

TEST_F(FlowPageTest, ThemesAreListedChosenSavedAndRemoved) {
  SFlowStyle zero;
  zero.Ratio1x.XSize = 0;  // a hand-edited theme
  writeFlowStyle(install_.win("Color\\zero.fcx"), zero);
  SFlowStyle kept;
  kept.Ratio4x.YSize = 55;
  writeFlowStyle(install_.win("Color\\kept.fcx"), kept);
  // The first three must not be listed: an upper-case extension, an extension with no name before
  // it, and a theme of another page. "broken.fcx" has a proper name and is listed, though its
  // content cannot be read.
  for (const char* other : {"UPPER.FCX", ".fcx", "nsd.ncx", "broken.fcx"}) install_.write(std::string("Color/") + other, "<");
  run([&](CStylvaneDlg& dialog, CDialogUser& main) {
    CDialogUser page = openPage(dialog, main, CStylvaneDlg::kFlowPage);
    F& flow = flowPage(dialog);
    messages();
    // "Current" comes first, and the themes found in the folder follow in descending order of
    // name.
    ASSERT_EQ(page.items(F::IDC_THEME), (std::vector<std::string>{"Current", "zero", "kept", "broken"}));

    page.type(group16x.xSize, "300");
    // Choosing a theme replaces the whole style. The unsaved 300 is lost, and the width returns to
    // the 180 that "kept" holds.
    page.selectText(F::IDC_THEME, "kept");
    EXPECT_EQ(page.text(group4x.ySize), "55");
    EXPECT_EQ(page.text(group16x.xSize), "180");
    page.selectText(F::IDC_THEME, "broken");
    // A theme that cannot be read gives two messages, in this order, and leaves the style as it
    // was: the 55 of "kept" is still shown.
    EXPECT_EQ(messages(), (std::vector<std::string>{text(210), text(208)}));
    EXPECT_EQ(page.text(group4x.ySize), "55");
    // A theme holding 0 is taken as it is, after one message.
    page.selectText(F::IDC_THEME, "zero");
    EXPECT_EQ(messages(), std::vector<std::string>{text(302)});
    EXPECT_EQ(page.text(group1x.xSize), "0");
    EXPECT_EQ(flow.style.Ratio1x.XSize, 0);
    // "Current" is the style the page opened with, not the last edit.
    page.select(F::IDC_THEME, 0);
    EXPECT_EQ(page.text(group16x.xSize), "180");
    EXPECT_EQ(page.text(group1x.xSize), "41");

    // Save As: an existing name is refused, a new one listed under Current.
    platform::queueModalScript([](HWND name) {
      // Queued before the click, because Save As runs the name dialog modally and the click
      // returns only once the script has closed it.
      CDialogUser user(name);
      user.type(CDialogGetString::IDC_NAME, "kept");
      user.click(IDOK);
    });
    page.click(F::IDC_SAVE_AS);
    EXPECT_EQ(messages(), std::vector<std::string>{text(207)});
    platform::queueModalScript([](HWND name) {
      CDialogUser user(name);
      user.type(CDialogGetString::IDC_NAME, "mine");
      user.click(IDOK);
    });
    page.click(F::IDC_SAVE_AS);
    EXPECT_TRUE(messages().empty());
    // The new entry goes in directly under "Current", ahead of "zero"; the list is not sorted
    // again.
    EXPECT_EQ(page.items(F::IDC_THEME)[1], "mine");
    EXPECT_EQ(page.selection(F::IDC_THEME), 1);
    EXPECT_TRUE(platform::fileExists(install_.win("Color\\mine.fcx")));

    // Remove: nothing on Current; the entry above is selected afterwards,
    // and the style stays.
    page.select(F::IDC_THEME, 0);
    page.click(F::IDC_REMOVE);
    EXPECT_TRUE(messages().empty());
    page.selectText(F::IDC_THEME, "mine");
    // With no answer prepared, the question of text 205 counts as confirmed, so the file is
    // deleted.
    page.click(F::IDC_REMOVE);
    EXPECT_EQ(messages(), std::vector<std::string>{text(205)});
    EXPECT_FALSE(platform::fileExists(install_.win("Color\\mine.fcx")));
    EXPECT_EQ(page.selection(F::IDC_THEME), 0);
    EXPECT_EQ(page.items(F::IDC_THEME).size(), 4u);
    // A theme whose file went meanwhile cannot be removed.
    platform::removeFile(install_.win("Color\\kept.fcx"));
    page.selectText(F::IDC_THEME, "kept");
    // Drops whatever choosing the vanished theme raised, so that only the messages of Remove are
    // compared.
    messages();
    page.click(F::IDC_REMOVE);
    // The question comes first and the failure after it. The entry stays in the list, which still
    // has four.
    EXPECT_EQ(messages(), (std::vector<std::string>{text(205), text(206)}));
    EXPECT_EQ(page.items(F::IDC_THEME).size(), 4u);
  });
}

}  // namespace
