// The Class Dodir Ivarezu dialog, played through its script hook: opened by a
// press on a class type of the view, it starts from the class type's
// options, names the files after the class, refuses what cannot be written
// and writes the class on OK.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "catalogue_fixture.h"
#include "host/class_builder_dialog.h"
#include "host/class_generator.h"
#include "host/magic_builder_view.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "plotra_test/canvas.h"
#include "plotra_test/dialog_check.h"
#include "plotra_test/temp_dir.h"

namespace {

using platform::CDialogUser;

// Sets up a catalogue with one code item and three class types, a project folder and a painted
// view with the class types selected. Each test then presses a class type and plays the user in a
// script that runs while the dialog is open.
class ClassBuilderDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Recorded calls and hooks are kept outside the fixture, so they are cleared before and after
    // each test to keep one from seeing another's.
    platform::clearRecordedCalls();
    platform::clearDialogHooks();
    // The order counts: the view opens the class dialog for items of the second category.
    builder_test::writeCategoryList(dir_, {{"Code", "code.xml"}, {"Classes", "classes.xml"}});
    // Besides the first category this writes code/code.xml.txt, the code file that the class types
    // below name as well.
    builder_test::writeUniformCategory(dir_, "code.xml", 1, 48, 48);
    dir_.write("Builder/img/c.bmp", builder_test::solidBmp(48, 48, 0x0080FF));
    dir_.write("Builder/classes.xml",
               "<?xml version=\"1.0\"?>\r\n<Items>\r\n<Title>\r\n"
               "<I Name=\"Plain\" Image=\"img\\c.bmp\" BigImage=\"img\\c.bmp\" Code=\"code\\code.xml.txt\" Method=\"DC,DD\"/>\r\n"
               "<I Name=\"Value\" Image=\"img\\c.bmp\" BigImage=\"img\\c.bmp\" Code=\"code\\code.xml.txt\" "
               "Method=\"DC,CC,VD,=,==\"/>\r\n"
               "<I Name=\"Both\" Image=\"img\\c.bmp\" BigImage=\"img\\c.bmp\" Code=\"code\\code.xml.txt\" Method=\"DD,VD\"/>\r\n"
               "</Title>\r\n</Items>\r\n");
    // The view takes just the folder from this path, so an empty project file is enough; writing
    // it also provides the folder for the classes.
    dir_.write("proj/App.vcproj", "");
    builder_test::loadView(view_, dir_);
    view_.setProjectPath(dir_.win("proj\\App.vcproj"));
    plotra_test::Canvas canvas(400, 300);
    // The paint has to come before the presses, since it gives tabs and items their positions. On
    // 400 pixels the second tab runs from 200 to 400, so the press at 300 selects it.
    view_.paint(canvas.dc(), 0, 0, 400, 300);
    view_.mouseDown(300, 1);  // the class types
  }
  void TearDown() override {
    platform::clearDialogHooks();
    platform::clearRecordedCalls();
  }
  // A press on a class type, with the script that plays the user.
  int pressType(size_t item, platform::ModalScript script) {
    // Queued before the press, because mouseDown does not return until the dialog has closed.
    platform::queueModalScript(std::move(script));
    const SBuilderItem& it = view_.categories()[1].items[item];
    // Five pixels inside the item, as a press on its very edge does not count.
    return view_.mouseDown(it.x + 5, it.y + 5);
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const auto& call : platform::messageBoxCalls()) {
      // The view's own messages have a caption without "<Class>", so this also shows that the text
      // came from the dialog and not from a press the view turned down.
      EXPECT_EQ(call.caption, "Corvexa Dodir Ivarezu <Class>");
      texts.push_back(call.text);
    }
    return texts;
  }
  // The keys of the ticked options.
  static std::vector<std::string> ticked(const CDialogUser& user) {
    // The keys come in the order of CClassGenerator::options(), whatever order the boxes were
    // ticked in, and the expected lists below follow it.
    std::vector<std::string> keys;
    for (const SClassOption& option : CClassGenerator::options())
      if (user.checked(option.box)) keys.push_back(option.key);
    return keys;
  }

  plotra_test::TempDir dir_;
  builder_test::CFakeHost host_;
  // Declared after host_, whose address it holds, so it is destroyed first.
  CMagicBuilderView view_{&host_};
};

TEST_F(ClassBuilderDialogTest, OkWritesTheClassNamedAsTypedAndTheViewHandsOnBothPaths) {
  // Counts the script's runs: if the dialog never opened, the expectations inside the script would
  // be skipped without a failure.
  int runs = 0;
  const int result = pressType(1, [&](HWND dialog) {
    ++runs;
    CDialogUser user(dialog);
    EXPECT_EQ(user.text(CClassBuilderDialog::kFolderEdit), dir_.win("proj") + "\\");
    EXPECT_EQ(user.items(CClassBuilderDialog::kClassTypeList), (std::vector<std::string>{"Plain", "Value", "Both"}));
    EXPECT_EQ(user.selection(CClassBuilderDialog::kClassTypeList), 1);
    // "==" is no key: only the four others are ticked.
    EXPECT_EQ(ticked(user), (std::vector<std::string>{"DC", "CC", "VD", "="}));
    // Typing the class name fills in both file names, without the leading C.
    user.type(CClassBuilderDialog::kClassNameEdit, "CPoint");
    EXPECT_EQ(user.text(CClassBuilderDialog::kSourceFileEdit), "Point.cpp");
    EXPECT_EQ(user.text(CClassBuilderDialog::kHeaderFileEdit), "Point.h");
    plotra_test::expectSoundDialog(dialog, "class_builder.png");
    user.click(IDOK);
  });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(result, 1402);
  EXPECT_EQ(view_.classSourcePath, dir_.win("proj\\Point.cpp"));
  EXPECT_EQ(view_.classHeaderPath, dir_.win("proj\\Point.h"));
  // The class type's Method also holds "==", which adds no tick, so this shorter list gives the
  // same options as the dialog had.
  const ClassOptionTicks ticks = CClassGenerator::ticksFor("DC,CC,VD,=");
  EXPECT_EQ(dir_.read("proj/Point.h"), CClassGenerator::headerText("CPoint", ticks));
  EXPECT_EQ(dir_.read("proj/Point.cpp"), CClassGenerator::sourceText("CPoint", "Point.h", ticks));
  EXPECT_TRUE(messages().empty());
  ASSERT_EQ(platform::modalRuns().size(), 1u);
  EXPECT_EQ(platform::modalRuns()[0].caption, "Class Dodir Ivarezu");
}

TEST_F(ClassBuilderDialogTest, EmptyNamesAndExistingFilesKeepTheDialogOpenUntilCancel) {
  dir_.write("proj/Line.cpp", "mine");
  // Five presses on OK follow, each with a different problem, and each must give one message and
  // leave the dialog open.
  const int result = pressType(0, [&](HWND dialog) {
    CDialogUser user(dialog);
    user.click(IDOK);
    // A lone C leaves nothing to name the files after, so the class name passes and the source
    // file name is what gets refused.
    user.type(CClassBuilderDialog::kClassNameEdit, "C");
    EXPECT_EQ(user.text(CClassBuilderDialog::kSourceFileEdit), "");
    user.click(IDOK);
    user.type(CClassBuilderDialog::kClassNameEdit, "CLine");
    user.type(CClassBuilderDialog::kHeaderFileEdit, "");
    user.click(IDOK);
    // Typing the name again refills the header name emptied above, so the existing Line.cpp is the
    // one problem left.
    user.type(CClassBuilderDialog::kClassNameEdit, "CLine");
    user.click(IDOK);
    // A folder that does not exist cannot take the files.
    user.type(CClassBuilderDialog::kClassNameEdit, "CArc");
    user.type(CClassBuilderDialog::kFolderEdit, dir_.win("none"));
    user.click(IDOK);
    EXPECT_TRUE(IsWindowVisible(dialog));
    user.click(IDCANCEL);
  });
  EXPECT_EQ(result, 0);
  const std::vector<std::string> texts = messages();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], "Class name empty.");
  EXPECT_EQ(texts[1], "C++ file name empty.");
  EXPECT_EQ(texts[2], "Header file name empty.");
  EXPECT_EQ(texts[3], "Line.cpp file already exist.");
  EXPECT_NE(texts[4].find("folder does not exist"), std::string::npos) << texts[4];
  EXPECT_EQ(dir_.read("proj/Line.cpp"), "mine");
  // Line.h was free, yet it must not appear: the existing source file stops the pair before either
  // is written.
  EXPECT_FALSE(std::filesystem::exists(dir_.host("proj/Line.h")));
  EXPECT_EQ(view_.classSourcePath, "");
}

TEST_F(ClassBuilderDialogTest, ANameThatIsNoIdentifierOrLeavesTheFolderIsRefusedAndNothingIsWritten) {
  auto files = [&] {
    // The order of a directory iteration is not specified, so the paths are sorted to make the two
    // lists comparable.
    std::vector<std::string> all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) all.push_back(entry.path());
    std::sort(all.begin(), all.end());
    return all;
  };
  // Taken after the setup and before the press, so a file added anywhere under the test's folder
  // would show up as a difference.
  const std::vector<std::string> before = files();
  const int result = pressType(0, [&](HWND dialog) {
    CDialogUser user(dialog);
    for (const char* name : {"C..\\..\\escaped", "My Class", "Cx\"y"}) {
      user.type(CClassBuilderDialog::kClassNameEdit, name);
      user.click(IDOK);
    }
    // A file name edited by hand to lead elsewhere.
    user.type(CClassBuilderDialog::kClassNameEdit, "CPoint");
    // Edited after the class name, because typing that fills in the file names again and would
    // undo the edit. The name CPoint is valid, which leaves the header name as the sole reason for
    // the refusal.
    user.type(CClassBuilderDialog::kHeaderFileEdit, "..\\Point.h");
    user.click(IDOK);
    EXPECT_TRUE(IsWindowVisible(dialog));
    user.click(IDCANCEL);
  });
  EXPECT_EQ(result, 0);
  const std::string identifier =
      "Class name must be a C++ identifier: letters, digits and _, not beginning with a digit, and no keyword.";
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            identifier, identifier, identifier,
                            "Header file name cannot hold \\ / : * ? \" < > | or control characters."}));
  EXPECT_EQ(files(), before);
  // The view's path is still empty, so a cancelled dialog hands nothing on.
  EXPECT_EQ(view_.classSourcePath, "");
}

TEST_F(ClassBuilderDialogTest, DestructorsExcludeEachOtherByHandAndAClassTypeResetsTheTicks) {
  pressType(0, [&](HWND dialog) {
    CDialogUser user(dialog);
    EXPECT_EQ(ticked(user), (std::vector<std::string>{"DC", "DD"}));
    // Ticking the virtual destructor unticks the default one; the click after it shows the same in
    // the other direction.
    user.click(1027);
    EXPECT_EQ(ticked(user), (std::vector<std::string>{"DC", "VD"}));
    user.click(1004);
    EXPECT_EQ(ticked(user), (std::vector<std::string>{"DC", "DD"}));
    user.click(1004);  // unticking leaves the other alone
    EXPECT_EQ(ticked(user), (std::vector<std::string>{"DC"}));
    // Ticks a friend operator that the next class type does not name, to show that choosing a type
    // clears ticks made by hand.
    user.click(1075);
    // A class type names both destructors: both are ticked.
    user.select(CClassBuilderDialog::kClassTypeList, 2);
    EXPECT_EQ(ticked(user), (std::vector<std::string>{"DD", "VD"}));
    user.click(IDCANCEL);
  });
  EXPECT_TRUE(messages().empty());
}

TEST_F(ClassBuilderDialogTest, TheFolderButtonOffersTheShellsFolderBrowser) {
  // The browser's first opening returns this folder; the second finds the list empty and acts as a
  // cancel.
  std::vector<std::string> answers = {dir_.win("elsewhere")};
  platform::setFolderBrowserHook([&](const platform::FolderBrowserCall&) -> std::optional<std::string> {
    if (answers.empty()) return std::nullopt;
    std::string answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  });
  pressType(0, [&](HWND dialog) {
    CDialogUser user(dialog);
    user.click(CClassBuilderDialog::kBrowseButton);
    EXPECT_EQ(user.text(CClassBuilderDialog::kFolderEdit), dir_.win("elsewhere"));
    user.click(CClassBuilderDialog::kBrowseButton);  // cancelled: the text stays
    EXPECT_EQ(user.text(CClassBuilderDialog::kFolderEdit), dir_.win("elsewhere"));
    user.click(IDCANCEL);
  });
  const auto calls = platform::folderBrowserCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].title, "Please select a folder ");
  // Compares the whole value, so an additional browser flag would fail here as well.
  EXPECT_EQ(calls[0].flags, static_cast<UINT>(BIF_RETURNONLYFSDIRS));
  // It opens at the folder "Path of Files" names.
  EXPECT_EQ(calls[0].initialFolder, dir_.win("proj") + "\\");
  // The second opening starts from the folder just chosen, which shows that the edit's text is
  // read anew at each press and not taken from the project folder.
  EXPECT_EQ(calls[1].initialFolder, dir_.win("elsewhere"));
}

}  // namespace
