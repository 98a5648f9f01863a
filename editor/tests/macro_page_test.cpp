// The Macro View page: the editor's defaults under "Color\defaultMacro",
// "Save changes", and the theme commands with the editor's message texts.
#include <unistd.h>

#include <filesystem>

#include "editor/dialog_macro_visual.h"
#include "editor/style_files.h"
#include "host/dialog_get_string.h"
#include "editor_fixture.h"
#include "macroviews/macro_preview.h"

namespace {

using D = CDialogMacroSetting;
using editor_test::CDialogUser;

class MacroPageTest : public editor_test::EditorTest {
 protected:
  // What a theme file written from the theme and fonts holds.
  std::string themeFile(const CMacroTheme& theme, const CFontSet& fonts) {
    D writer;
    writer.theme = theme;
    writer.fonts = fonts;
    EXPECT_TRUE(writer.saveThemeXml(install_.win("expected.mcx")));
    return install_.read("expected.mcx");
  }
  std::string defaultsFile() {
    CMacroTheme theme;
    CFontSet fonts;
    setMacroThemeDefaults(kEditorMacroTheme, theme, fonts);
    return themeFile(theme, fonts);
  }
  const D::SRow& row(const char* label) {
    for (const D::SRow& r : D::kRows)
      if (std::string(r.label) == label) return r;
    return D::kRows[0];
  }
};

TEST_F(MacroPageTest, WithoutDefaultMacroTheDefaultsAreShownAndSaveChangesWritesThem) {
  run([&](CStylvaneDlg& dialog, CDialogUser& main) {
    CDialogUser page = openPage(dialog, main, CStylvaneDlg::kMacroPage);
    EXPECT_EQ(messages(), std::vector<std::string>{text(210)});
    EXPECT_EQ(page.text(D::IDC_SHADING), "Right Brighten");
    EXPECT_EQ(page.text(D::IDC_UNIT_SPACE), "2");
    EXPECT_EQ(page.text(D::IDC_GROUPING), "Border Grouping");
    EXPECT_EQ(page.text(D::IDC_CONTENT_TYPE), "Symbol");
    EXPECT_EQ(page.text(row("Class").fontColor), "blue(medium)");  // 0xCD0000
    EXPECT_EQ(page.text(row("Variable").fontName), "Verdana");
    EXPECT_EQ(page.text(row("Variable").fontSize), "8");
    EXPECT_FALSE(page.checked(row("Variable").bold));
    EXPECT_TRUE(page.checked(row("Namespace").bold));
    EXPECT_FALSE(page.visible(IDCANCEL));
    editor_test::keepPicture(dialog.m_hWnd, "stylvane_macro.png");

    page.click(IDOK);
    EXPECT_EQ(messages(), std::vector<std::string>{kSavedText});
  });
  EXPECT_EQ(install_.read("Color/defaultMacro"), defaultsFile());
}

TEST_F(MacroPageTest, AFreshInstallOpensEveryPageWithoutAMessageAndShowsTheEnginesTheme) {
  for (const char* name : {"defaultMacro", "defaultFlow", "defaultNSD"})
    install_.write(std::string("Color/") + name, editor_test::contentFile(std::string("Color/") + name));
  run([&](CStylvaneDlg& dialog, CDialogUser& main) {
    CDialogUser page = openPage(dialog, main, CStylvaneDlg::kMacroPage);
    openPage(dialog, main, CStylvaneDlg::kFlowPage);
    openPage(dialog, main, CStylvaneDlg::kNSDPage);
    EXPECT_TRUE(messages().empty());
    // The engine's built-in theme, not the editor's defaults.
    EXPECT_EQ(page.text(D::IDC_SHADING), "Down Darken");
    EXPECT_EQ(page.text(D::IDC_UNIT_SPACE), "4");
    EXPECT_EQ(page.text(row("Variable").fontName), "Arial");
  });
}

TEST_F(MacroPageTest, AThemeSavedAsDefaultIsWhatTheNextRunShows) {
  run([&](CStylvaneDlg& dialog, CDialogUser& main) {
    CDialogUser page = openPage(dialog, main, CStylvaneDlg::kMacroPage);
    page.select(D::IDC_UNIT_SPACE, 7);
    page.select(row("Class").fontSize, 14 - 6);
    page.pressEnter();  // the default button, "Save changes"
    EXPECT_TRUE(page.visible(D::IDC_THEME));
    page.pressEscape();  // leaves the page as it is
    EXPECT_TRUE(dialog.page(CStylvaneDlg::kMacroPage)->IsWindowVisible());
  });
  messages();
  run([&](CStylvaneDlg& dialog, CDialogUser& main) {
    CDialogUser page = openPage(dialog, main, CStylvaneDlg::kMacroPage);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(page.text(D::IDC_UNIT_SPACE), "7");
    EXPECT_EQ(page.text(row("Class").fontSize), "14");
  });
}

TEST_F(MacroPageTest, FailuresAreReportedWithTheEditorsTexts) {
  // A theme that exists only as XML, one that is broken, one to keep.
  {
    D writer;
    setMacroThemeDefaults(kEditorMacroTheme, writer.theme, writer.fonts);
    writer.theme.UnitSpace = 11;
    ASSERT_TRUE(writer.saveThemeXml(install_.win("Color\\good.mcx")));
  }
  install_.write("Color/broken.mcx", "<?xml version=\"1.0\"?>\n<MacroviewColorXML");
  install_.write("Color/taken.mcx", "<?xml version=\"1.0\"?>\n<MacroviewColorXML/>\n");
  // A text theme that opens but cannot be read: this process's memory at
  // address 0.
  ASSERT_EQ(::symlink("/proc/self/mem", install_.host("Color/unread.cif").c_str()), 0);
  run([&](CStylvaneDlg& dialog, CDialogUser& main) {
    CDialogUser page = openPage(dialog, main, CStylvaneDlg::kMacroPage);
    messages();
    ASSERT_EQ(page.items(D::IDC_THEME), (std::vector<std::string>{"Current", "unread", "taken", "good", "broken"}));

    page.selectText(D::IDC_THEME, "good");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(page.text(D::IDC_UNIT_SPACE), "11");
    page.selectText(D::IDC_THEME, "broken");
    EXPECT_EQ(messages(), (std::vector<std::string>{text(210), text(208)}));
    page.selectText(D::IDC_THEME, "unread");
    EXPECT_EQ(messages(), (std::vector<std::string>{text(210), text(208)}));

    // "Current" cannot be removed, and Cancel keeps a theme.
    page.select(D::IDC_THEME, 0);
    page.click(D::IDC_REMOVE);
    EXPECT_TRUE(messages().empty());
    page.selectText(D::IDC_THEME, "taken");
    answer({IDCANCEL});
    page.click(D::IDC_REMOVE);
    EXPECT_EQ(messages(), std::vector<std::string>{text(205)});
    EXPECT_TRUE(platform::fileExists(install_.win("Color\\taken.mcx")));

    // Save As: an empty name is refused in the name dialog, an existing name
    // is not written over.
    platform::queueModalScript([](HWND name) {
      CDialogUser user(name);
      user.click(IDOK);
      user.type(CDialogGetString::IDC_NAME, "taken");
      user.click(IDOK);
    });
    page.click(D::IDC_SAVE_AS);
    EXPECT_EQ(messages(), (std::vector<std::string>{text(211), text(207)}));
    EXPECT_EQ(install_.read("Color/taken.mcx"), "<?xml version=\"1.0\"?>\n<MacroviewColorXML/>\n");
  });
}

}  // namespace
