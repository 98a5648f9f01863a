// The Macro View settings dialog and its preview, driven end to end through
// the modal script hook over an install folder of the test's own: what the
// dialog shows of the working theme, what each edit changes, the theme list
// with "Current", Save As and Remove, and the preview's paints.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "analysis/class_record.h"
#include "frontend/analysis_context.h"
#include "host/engine_options.h"
#include "host/named_colors.h"
#include "host/static_objects.h"
#include "macroviews/dialog_macro_setting.h"
#include "macroviews/macro_preview.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/surface.h"
#include "plotra_test/dialog_check.h"
#include "plotra_test/temp_dir.h"

namespace {

using platform::CDialogUser;
using D = CDialogMacroSetting;

// The built-in theme and fonts in the dialog's working copy.
void setBuiltIn(D& dialog) { setMacroThemeDefaults(kBuiltInMacroTheme, dialog.theme, dialog.fonts); }

std::string sample() {
  std::ifstream in(std::string(PLOTRA_SOURCE_DIR) + "/content/preview.dat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a theme file on disk holds, for comparing.
std::string themeFile(const CMacroTheme& theme, const CFontSet& fonts, const plotra_test::TempDir& dir) {
  D writer;
  writer.theme = theme;
  writer.fonts = fonts;
  writer.saveThemeXml(dir.win("compare.mcx"));
  return platform::readFileBytes(dir.win("compare.mcx")).value_or("");
}

void keepPicture(HWND window, const std::string& name) { plotra_test::expectSoundDialog(window, name); }

class MacroSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_.write("preview.dat", sample());
    platform::createFolders(install_.win("Color"));
    options_ = std::make_unique<CEngineOptions>(install_.win("Plotra.dll"));
    namedColorTable[kCustomColorIndex].color = 0;
  }
  void TearDown() override {
    platform::clearDialogHooks();
    platform::clearRecordedCalls();
    options_.reset();
  }
  // A theme file in the Color folder, with the built-in theme but for the
  // unit space.
  void theme(const std::string& name, int unitSpace) {
    D writer;
    setBuiltIn(writer);
    writer.theme.UnitSpace = unitSpace;
    ASSERT_TRUE(writer.saveThemeXml(install_.win("Color\\" + name)));
  }
  // Runs the dialog on the built-in theme with the script; its result.
  INT_PTR run(D& dialog, std::function<void(CDialogUser&)> script) {
    setBuiltIn(dialog);
    platform::queueModalScript([script](HWND window) {
      CDialogUser user(window);
      script(user);
    });
    return dialog.DoModal();
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& call : platform::messageBoxCalls()) out.push_back(call.text);
    return out;
  }

  plotra_test::ScopedRegistry registry_;
  plotra_test::TempDir install_;
  std::unique_ptr<CEngineOptions> options_;
};

TEST_F(MacroSettingTest, OpensWithTheControlsOfTheWorkingThemeAndAnAnalysedPreview) {
  D dialog(nullptr, options_.get());
  EXPECT_EQ(run(dialog, [&](CDialogUser& user) {
              char caption[64];
              GetWindowText(user.dialog(), caption, sizeof caption);
              EXPECT_STREQ(caption, "Macro View Visual Setting");
              const D::SRow& classRow = D::kRows[1];
              const D::SRow& unknown = D::kRows[7];
              EXPECT_TRUE(user.checked(classRow.bold));
              EXPECT_FALSE(user.checked(unknown.bold));
              EXPECT_EQ(user.text(classRow.fontName), "Arial");
              EXPECT_EQ(user.text(classRow.fontSize), "10");
              EXPECT_EQ(user.items(classRow.fontSize).front(), "6");
              EXPECT_EQ(user.items(classRow.fontSize).back(), "32");
              // A colour that is not a named one (the class fill 0x66FFCC) shows as "custom".
              EXPECT_EQ(user.selection(classRow.backgroundColor), 139);
              EXPECT_EQ(user.text(classRow.borderColor), "custom");  // 0x969696 is none either
              EXPECT_EQ(user.selection(D::IDC_BACKGROUND), 17);      // white
              EXPECT_EQ(user.text(D::IDC_SHADING), "Down Darken");
              EXPECT_EQ(user.text(D::IDC_UNIT_SPACE), "4");
              EXPECT_EQ(user.text(D::IDC_GROUPING), "None");
              EXPECT_EQ(user.text(D::IDC_CONTENT_TYPE), "Border");
              EXPECT_EQ(user.items(D::IDC_CONTENT_TYPE).size(), 5u);
              EXPECT_EQ(user.items(D::IDC_PUBLIC_TYPE).size(), 4u);
              EXPECT_EQ(user.text(D::IDC_PUBLIC_TYPE), "Font");
              EXPECT_EQ(user.items(D::IDC_THEME), std::vector<std::string>{"Current"});
              EXPECT_FALSE(user.items(classRow.fontName).empty());

              // The preview: at its place, analysed, painted on the theme's background.
              CMacroPreviewView* preview = dialog.preview();
              ASSERT_NE(preview, nullptr);
              RECT place;
              GetWindowRect(preview->m_hWnd, &place);
              POINT corner{place.left, place.top};
              ScreenToClient(user.dialog(), &corner);
              EXPECT_EQ(corner.x, 20);
              EXPECT_EQ(corner.y, 25);
              EXPECT_EQ(place.right - place.left, 205);
              EXPECT_EQ(place.bottom - place.top, 375);
              ASSERT_NE(preview->model(), nullptr);
              EXPECT_FALSE(preview->elementTree().empty());
              EXPECT_FALSE(preview->rearrange);
              keepPicture(user.dialog(), "macro_setting.png");
              user.click(IDOK);
            }),
            IDOK);
  // The progress dialog came and went.
  EXPECT_EQ(platform::modalRuns().size(), 1u);
}

TEST_F(MacroSettingTest, EachEditChangesTheWorkingCopyAndRedrawsThePreview) {
  D dialog(nullptr, options_.get());
  run(dialog, [&](CDialogUser& user) {
    CMacroPreviewView* preview = dialog.preview();
    const D::SRow& classRow = D::kRows[1];
    const D::SRow& unknown = D::kRows[7];
    struct Case {
      const char* what;
      std::function<void()> act;
      std::function<bool()> done;
    };
    const Case cases[] = {
        {"class fill", [&] { user.select(classRow.backgroundColor, 23); },
         [&] { return dialog.theme.getColor(UNIT_CLASS).Background == 0x0000FF; }},
        {"class text", [&] { user.select(classRow.fontColor, 64); },
         [&] { return dialog.theme.getColor(UNIT_CLASS).Text == 0x00FF00; }},
        {"unknown border", [&] { user.select(unknown.borderColor, 0); },
         [&] { return dialog.theme.DefaultColor.Border == 0; }},
        {"class bold", [&] { user.click(classRow.bold); }, [&] { return !dialog.fonts.fontFor(UNIT_CLASS).bold(); }},
        {"class size", [&] { user.select(classRow.fontSize, 8); }, [&] { return dialog.fonts.fontFor(UNIT_CLASS).pointSize() == 14; }},
        {"unknown face", [&] { user.select(unknown.fontName, 0); },
         [&] { return dialog.fonts.defaultFont.faceName() == user.items(unknown.fontName)[0] && dialog.fonts.defaultFont.pointSize() == 10; }},
        {"background", [&] { user.select(D::IDC_BACKGROUND, 4); },
         [&] { return dialog.theme.BackGroundColor == namedColorTable[4].color; }},
        {"shading", [&] { user.select(D::IDC_SHADING, 0); }, [&] { return dialog.theme.HighColorShading == 0; }},
        {"unit space", [&] { user.select(D::IDC_UNIT_SPACE, 12); }, [&] { return dialog.theme.UnitSpace == 12; }},
        {"grouping", [&] { user.select(D::IDC_GROUPING, 2); }, [&] { return dialog.theme.Grouping == 2; }},
        {"content type", [&] { user.select(D::IDC_CONTENT_TYPE, 4); }, [&] { return dialog.theme.ContentType == 4; }},
        {"private colour", [&] { user.select(D::IDC_PRIVATE_COLOR, 23); }, [&] { return dialog.theme.PrivateColor == 0x0000FF; }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      preview->rearrange = false;
      c.act();
      EXPECT_TRUE(c.done());
      // Redrawn at once: arranged again and not busy.
      EXPECT_FALSE(preview->rearrange);
      EXPECT_FALSE(preview->busy);
    }
    // The preview shows the new background behind its boxes.
    ASSERT_NE(platform::windowSurface(preview->m_hWnd), nullptr);
    EXPECT_EQ(platform::windowSurface(preview->m_hWnd)->pixel(0, 0), namedColorTable[4].color);
    // A right-click colour of its own takes the same path.
    platform::setColorChooserHook([](const platform::ColorChooserCall&) { return std::optional<COLORREF>(0x123456); });
    user.rightClick(classRow.borderColor);
    EXPECT_EQ(dialog.theme.getColor(UNIT_CLASS).Border, 0x123456u);
    keepPicture(user.dialog(), "macro_setting_edited.png");
    user.pressEscape();
  });
}

// The element rows follow the theme's entries: each row's fill edits the
// kind it names, and no other.
TEST_F(MacroSettingTest, EachElementRowEditsItsOwnKind) {
  D dialog(nullptr, options_.get());
  run(dialog, [&](CDialogUser& user) {
    const int kinds = D::kRowCount - 1;  // the last row is Unknown's
    for (int r = 0; r < kinds; ++r) user.select(D::kRows[r].backgroundColor, 30 + r);
    for (int r = 0; r < kinds; ++r)
      EXPECT_EQ(dialog.theme.getColor(D::kRows[r].kind).Background, namedColorTable[30 + r].color) << D::kRows[r].label;
    user.pressEscape();
  });
}

TEST_F(MacroSettingTest, TheThemeListLoadsEachEntrysFileAndCurrentRestores) {
  theme("a.mcx", 7);
  theme("b.mcx", 9);
  theme("C.MCX", 11);
  install_.write("Color/notes.txt", "x");
  install_.write("Color/bad.mcx", "<not xml");
  // A text theme of the same name as an XML one, whole: its colours, then
  // its eight font blocks.
  std::string cif = "version 2\nShading 0\nUnitSpace 3\nGrouping 1\nBack 255 255 255\n";
  for (const char* marking : {"Content", "Public", "Protected", "Private"})
    cif += std::string(marking) + " 0 Color 0 0 0\n";
  for (int kind = 0; kind < 8; ++kind) cif += "Kind 0 0 0 9 9 9 255 255 255\n";
  for (int font = 0; font < 8; ++font) cif += "Font\nVerdana\n9 0\n";
  install_.write("Color/b.cif", cif);
  D dialog(nullptr, options_.get());
  std::string opened;
  run(dialog, [&](CDialogUser& user) {
    opened = themeFile(dialog.theme, dialog.fonts, install_);
    // Reversed folder order; upper-case extensions are not themes.
    EXPECT_EQ(user.items(D::IDC_THEME), (std::vector<std::string>{"Current", "bad", "b", "b", "a"}));
    user.select(D::IDC_THEME, 4);
    EXPECT_EQ(dialog.theme.UnitSpace, 7);
    EXPECT_EQ(user.text(D::IDC_UNIT_SPACE), "7");
    user.select(D::IDC_THEME, 2);  // b.mcx
    EXPECT_EQ(dialog.theme.UnitSpace, 9);
    user.select(D::IDC_THEME, 3);  // b.cif
    EXPECT_EQ(dialog.theme.UnitSpace, 3);
    EXPECT_EQ(dialog.theme.Grouping, 1);
    EXPECT_TRUE(messages().empty());
    user.select(D::IDC_THEME, 1);
    EXPECT_EQ(messages(), std::vector<std::string>{"Loading Color File Error"});
    EXPECT_EQ(dialog.theme.UnitSpace, 3);  // what the failed reader left
    user.select(D::kRows[1].fontSize, 20);
    user.select(D::IDC_THEME, 0);
    EXPECT_EQ(themeFile(dialog.theme, dialog.fonts, install_), opened);
    EXPECT_EQ(user.text(D::IDC_UNIT_SPACE), "4");
    user.pressEscape();
  });
}

TEST_F(MacroSettingTest, ATextThemeThatOpensButCannotBeReadSaysSoAndChangesNothing) {
  // A file that opens but whose first read fails: this process's memory at
  // address 0, which no process maps.
  ASSERT_EQ(::symlink("/proc/self/mem", install_.host("Color/broken.cif").c_str()), 0);
  // One that breaks off after its first entries.
  install_.write("Color/short.cif", "version 2\nShading 4\nUnitSpace 9\n");
  D dialog(nullptr, options_.get());
  run(dialog, [&](CDialogUser& user) {
    const std::string opened = themeFile(dialog.theme, dialog.fonts, install_);
    ASSERT_EQ(user.items(D::IDC_THEME), (std::vector<std::string>{"Current", "short", "broken"}));
    for (int entry : {1, 2}) {
      user.select(D::IDC_THEME, entry);
      EXPECT_EQ(messages(), (std::vector<std::string>{"theme load fail.", "Loading Color File Error"}));
      platform::clearRecordedCalls();
      EXPECT_EQ(themeFile(dialog.theme, dialog.fonts, install_), opened);
    }
    user.pressEscape();
  });
}

TEST_F(MacroSettingTest, SaveAsListsTheNewThemeAndRemoveDeletesOnlyItsFile) {
  theme("old.mcx", 5);
  install_.write("Color/old.cif", "version 1\n");
  D dialog(nullptr, options_.get());
  std::vector<int> answers;
  platform::setMessageBoxHook([&](const platform::MessageBoxCall& call) {
    if (call.text == "Really Remove?") {
      EXPECT_EQ(call.type & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
      int answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    }
    return IDOK;
  });
  auto nameDialog = [](const std::string& name) {
    platform::queueModalScript([name](HWND window) {
      CDialogUser user(window);
      user.type(1049, name);
      user.click(IDOK);
    });
  };
  run(dialog, [&](CDialogUser& user) {
    user.select(D::IDC_UNIT_SPACE, 6);
    nameDialog("dark");
    user.click(D::IDC_SAVE_AS);
    EXPECT_EQ(user.items(D::IDC_THEME), (std::vector<std::string>{"Current", "dark", "old", "old"}));
    EXPECT_EQ(user.selection(D::IDC_THEME), 1);
    EXPECT_TRUE(platform::fileExists(install_.win("Color\\dark.mcx")));

    // An existing name, names that would leave the folder or name no file
    // of it, a cancelled name dialog: nothing is written or listed.
    nameDialog("old");
    user.click(D::IDC_SAVE_AS);
    const std::string badName = "A theme name cannot hold \\ / : * ? \" < > | or control characters.";
    for (const char* name : {"..\\escape", ".", ".."}) {
      nameDialog(name);
      user.click(D::IDC_SAVE_AS);
    }
    platform::queueModalScript([](HWND window) { CDialogUser(window).click(IDCANCEL); });
    user.click(D::IDC_SAVE_AS);
    EXPECT_EQ(messages(), (std::vector<std::string>{"already exist same name or not enough space.", badName, badName,
                                                    badName}));
    EXPECT_FALSE(platform::fileExists(install_.win("escape.mcx")));
    EXPECT_FALSE(platform::fileExists(install_.win("Color\\..mcx")));
    EXPECT_EQ(user.items(D::IDC_THEME).size(), 4u);
    platform::clearRecordedCalls();
    platform::setMessageBoxHook([&](const platform::MessageBoxCall& call) {
      if (call.text != "Really Remove?") return IDOK;
      int answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    });

    // Remove: "Current" does nothing; Cancel keeps; OK deletes the entry's
    // own file and selects the entry above without loading it.
    user.select(D::IDC_THEME, 0);
    user.click(D::IDC_REMOVE);
    EXPECT_TRUE(messages().empty());
    answers = {IDCANCEL, IDOK, IDOK};
    user.select(D::IDC_THEME, 2);  // old.mcx
    int unitSpace = dialog.theme.UnitSpace;
    user.click(D::IDC_REMOVE);
    EXPECT_TRUE(platform::fileExists(install_.win("Color\\old.mcx")));
    user.click(D::IDC_REMOVE);
    EXPECT_FALSE(platform::fileExists(install_.win("Color\\old.mcx")));
    EXPECT_TRUE(platform::fileExists(install_.win("Color\\old.cif")));
    EXPECT_EQ(user.items(D::IDC_THEME), (std::vector<std::string>{"Current", "dark", "old"}));
    EXPECT_EQ(user.selection(D::IDC_THEME), 1);
    EXPECT_EQ(dialog.theme.UnitSpace, unitSpace);
    // A file gone meanwhile cannot be removed.
    platform::removeFile(install_.win("Color\\dark.mcx"));
    user.click(D::IDC_REMOVE);
    EXPECT_EQ(messages().back(), "Cannot Remove Theme");
    EXPECT_EQ(user.items(D::IDC_THEME).size(), 3u);
    user.click(IDOK);
  });
  // What Save As wrote reads back as the theme it held.
  D reader;
  setBuiltIn(reader);
  theme("probe.mcx", 0);
  EXPECT_TRUE(reader.loadThemeXml(install_.win("Color\\probe.mcx")));
  EXPECT_EQ(reader.theme.UnitSpace, 0);
}

TEST_F(MacroSettingTest, TheCloseBoxDestroysThePreviewAndCancels) {
  D dialog(nullptr, options_.get());
  HWND preview = nullptr;
  EXPECT_EQ(run(dialog, [&](CDialogUser& user) {
              preview = dialog.preview()->m_hWnd;
              user.close();
              EXPECT_FALSE(IsWindow(preview));
              EXPECT_EQ(dialog.preview(), nullptr);
            }),
            IDCANCEL);
}

// ---- The preview on its own ----

class PreviewTest : public MacroSettingTest {
 protected:
  void SetUp() override {
    MacroSettingTest::SetUp();
    ASSERT_TRUE(frame_.CreateEx(0, nullptr, "frame", WS_VISIBLE, RECT{0, 0, 400, 500}, nullptr, 0));
    setMacroThemeDefaults(kBuiltInMacroTheme, theme_, fonts_);
    theme_.BackGroundColor = 0x204060;
  }
  void TearDown() override {
    frame_.DestroyWindow();
    MacroSettingTest::TearDown();
  }
  CMacroPreviewView* make(int width) {
    auto* view = new CMacroPreviewView(*options_);
    EXPECT_TRUE(view->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, width, 375}, &frame_, 0xE900, new CMacroPreviewDocument));
    view->analyseSample();
    view->fonts = &fonts_;
    view->theme = &theme_;
    return view;
  }
  // Paints the view now; its pixels.
  platform::CSurface paint(CMacroPreviewView* view) {
    // The client area, inside the view's border and scroll bars.
    view->RedrawWindow();
    return *platform::windowSurface(view->m_hWnd);
  }
  CWnd frame_;
  CMacroTheme theme_;
  CFontSet fonts_;
};

int countUnrolled(const ElementTree& tree, int& rolled) {
  int n = 0;
  for (const SElementBox& box : tree) {
    n += 1;
    if (!box.unrolled) ++rolled;
    n += countUnrolled(box.children, rolled);
  }
  return n;
}

TEST_F(PreviewTest, TheFirstPaintArrangesEverythingUnrolledOnTheBackground) {
  options_->autoSort = false;
  options_->defaultDrawingRoll = true;
  CMacroPreviewView* view = make(205);
  EXPECT_TRUE(view->context().knowsFile(install_.win("preview.dat")));
  EXPECT_FALSE(view->context().console.load());
  platform::CSurface shown = paint(view);
  EXPECT_FALSE(view->rearrange);
  int rolled = 0;
  EXPECT_GT(countUnrolled(view->elementTree(), rolled), 10);
  EXPECT_EQ(rolled, 0);
  EXPECT_FALSE(options_->autoSort);  // the preview leaves the options as they are
  EXPECT_EQ(shown.pixel(0, 0), 0x204060u);
  // Some box drew over the background.
  bool boxes = false;
  for (int y = 0; y < shown.height() && !boxes; ++y)
    for (int x = 0; x < shown.width(); ++x) boxes |= shown.pixel(x, y) != 0x204060u;
  EXPECT_TRUE(boxes);
  if (const char* folder = std::getenv("PLOTRA_PICTURES"))
    platform::writePng(shown, platform::toWindowsPath(std::string(folder) + "/macro_preview.png"));
}

TEST_F(PreviewTest, ABusyOrLockedPaintDrawsTheBackgroundAlone) {
  CMacroPreviewView* view = make(205);
  auto onlyBackground = [](const platform::CSurface& s) {
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x)
        if (s.pixel(x, y) != 0x204060u) return false;
    return true;
  };
  // The preview lock held (here by this thread): nothing is built, and the
  // next paint tries again.
  ASSERT_TRUE(previewLock.tryLock());
  EXPECT_TRUE(onlyBackground(paint(view)));
  EXPECT_TRUE(view->rearrange);
  previewLock.release();
  // Busy: the boxes are arranged but not painted.
  view->busy = true;
  EXPECT_TRUE(onlyBackground(paint(view)));
  EXPECT_FALSE(view->rearrange);
  EXPECT_FALSE(view->elementTree().empty());
  view->busy = false;
  EXPECT_FALSE(onlyBackground(paint(view)));
}

TEST_F(PreviewTest, ANarrowPreviewWrapsIntoMoreRows) {
  CMacroPreviewView* wide = make(380);
  paint(wide);
  SIZE wideSize = wide->GetTotalSize();
  wide->DestroyWindow();
  CMacroPreviewView* narrow = make(120);
  paint(narrow);
  SIZE narrowSize = narrow->GetTotalSize();
  EXPECT_GT(narrowSize.cy, wideSize.cy);
  // A width below nothing counts as nothing.
  narrow->MoveWindow(0, 0, 0, 10);
  EXPECT_EQ(narrow->clientWidth(), 0);
}

}  // namespace
