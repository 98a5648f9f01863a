// The Dodir Ivarezu view as a connector drives it: through the flat API,
// over the catalogue this system installs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app_test_support.h"
#include "host/plotra_api.h"
#include "host/plotra_library.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/window.h"
#include "plotra_test/canvas.h"
#include "plotra_test/temp_dir.h"

namespace {

class BuilderViewApiTest : public app_test::CEngineLibraryTest {
 protected:
  void SetUp() override {
    platform::clearRecordedCalls();
    platform::clearDialogHooks();
    std::filesystem::copy(std::string(PLOTRA_SOURCE_DIR) + "/content/Builder", install_.host("Builder"),
                          std::filesystem::copy_options::recursive);
    CEngineLibraryTest::SetUp();
    load();
    setActiveType(5);
    runOutWelcome();
  }
  void TearDown() override {
    CEngineLibraryTest::TearDown();
    platform::clearRecordedCalls();
    platform::clearDialogHooks();
  }
  static std::string copied(void (*get)(SBuilderData*)) {
    auto data = std::make_unique<SBuilderData>();
    data->text[0] = 'x';
    data->text[1] = '\0';
    get(data.get());
    return data->text;
  }
};

// Points inside the first item and on the second tab, for a window 400
// pixels wide: the tabs are about 20 pixels high and the items 48.
constexpr int kItemX = 40;
constexpr int kItemY = 66;
constexpr int kSecondTabX = 300;

TEST_F(BuilderViewApiTest, AnItemOfTheFirstCategoryHandsItsCodeToTheConnector) {
  paint();
  EXPECT_EQ(mouseLButtonDown(kItemX, kItemY), 1401);
  EXPECT_EQ(copied(getBuilderCode), "for (int i = 0; i < count; ++i)\r\n{\r\n}");
  // Releases and double clicks take nothing; the view names no source line.
  EXPECT_EQ(mouseLButtonUp(kItemX, kItemY), 0);
  EXPECT_EQ(mouseLButtonDblClk(kItemX, kItemY), 0);
  EXPECT_STREQ(getContentPathName(), "");
  EXPECT_EQ(getContentLine(), 0);
  EXPECT_EQ(getPercent(), 100);
  // The total size is the tabs' width and the items' height, with the main bar.
  EXPECT_EQ(getTotalSizeX(), 400);
  EXPECT_GT(getTotalSizeY(), 3 * 54);
}

TEST_F(BuilderViewApiTest, AClassTypeWithoutAProjectOrInsideVisualStudio2005And2008OnlyExplains) {
  paint();
  EXPECT_EQ(mouseLButtonDown(kSecondTabX, 2), 1);
  paint();
  EXPECT_EQ(mouseLButtonDown(kItemX, kItemY), 0);
  ASSERT_EQ(platform::messageBoxCalls().size(), 1u);
  EXPECT_EQ(platform::messageBoxCalls()[0].text, "There is no active project to add a class.");

  install_.write("App/App.vcproj", "");
  std::string project = install_.win("App\\App.vcproj");
  vcprojToListAndDefine(project.c_str());
  set20052008addin();
  EXPECT_EQ(mouseLButtonDown(kItemX, kItemY), 0);
  ASSERT_EQ(platform::messageBoxCalls().size(), 2u);
  EXPECT_EQ(platform::messageBoxCalls()[1].text, "The function is disabled on Visual Studio 2005 and 2008 for stability.");
  EXPECT_EQ(copied(getBuilderClassCPPName), "");
  EXPECT_EQ(copied(getBuilderClassHeaderName), "");
}

TEST_F(BuilderViewApiTest, AClassTypeOpensTheClassDialogAndItsFilesGoToTheConnector) {
  install_.write("App/App.vcproj", "");
  std::string project = install_.win("App\\App.vcproj");
  vcprojToListAndDefine(project.c_str());
  paint();
  EXPECT_EQ(mouseLButtonDown(kSecondTabX, 2), 1);
  paint();
  platform::queueModalScript([](HWND dialog) {
    platform::CDialogUser user(dialog);
    user.type(1002, "CShape");
    user.click(IDOK);
  });
  EXPECT_EQ(mouseLButtonDown(kItemX, kItemY), 1402);
  EXPECT_EQ(copied(getBuilderClassCPPName), install_.win("App\\Shape.cpp"));
  EXPECT_EQ(copied(getBuilderClassHeaderName), install_.win("App\\Shape.h"));
  EXPECT_NE(install_.read("App/Shape.h").find("class CShape\r\n"), std::string::npos);
  EXPECT_TRUE(platform::messageBoxCalls().empty());

  // Cancel writes nothing and leaves the last paths.
  platform::queueModalScript([](HWND dialog) { platform::CDialogUser(dialog).click(IDCANCEL); });
  EXPECT_EQ(mouseLButtonDown(kItemX, kItemY), 0);
  EXPECT_EQ(copied(getBuilderClassCPPName), install_.win("App\\Shape.cpp"));

  // A closed solution takes the project away.
  PlotraSolutionClose();
  EXPECT_EQ(mouseLButtonDown(kItemX, kItemY), 0);
  EXPECT_EQ(platform::messageBoxCalls().at(0).text, "There is no active project to add a class.");
}

TEST_F(BuilderViewApiTest, AResizeArrangesTheItemsAgainForTheNewWidth) {
  paint();
  plotra_test::Canvas narrow(120, 300);
  resizeWindows();
  EXPECT_TRUE(refresh());
  PlotraDrawByHDC(narrow.dc(), 0, 0, 120, 300);
  // One item a row: the second snippet is now below the first.
  EXPECT_EQ(mouseLButtonDown(kItemX, kItemY + 54), 1401);
  EXPECT_EQ(copied(getBuilderCode), "for (auto& item : items)\r\n{\r\n}");
}

}  // namespace
