// The Function Flow view as a connector drives it, through the flat API
// alone: a file activated, the caret reported, the window painted, a cell
// clicked.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "host/plotra_api.h"
#include "host/plotra_library.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/threads.h"
#include "plotra_test/canvas.h"
#include "plotra_test/temp_dir.h"

namespace {

const char kSource[] =
    "int count(int n) {\n"       // 1
    "  int total = 0;\n"         // 2
    "  for (int i = 0; i < n; ++i)\n"
    "    total += i;\n"          // 4
    "  return total;\n"          // 5
    "}\n";

class FunctionViewApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setInstallFolder(install_.win());
    files_.write("count.cpp", kSource);
    loadEngineLibrary();
    setOpenDelay(0);
    setHWnd(&window_);
    setActiveType(3);
    for (int i = 0; i < 40; ++i) paint();  // past the welcome animation
  }
  void TearDown() override {
    unloadEngineLibrary();
    platform::setInstallFolder("");
  }
  void paint() { PlotraDrawByHDC(canvas_.dc(), 0, 0, canvas_.width(), canvas_.height()); }

  plotra_test::ScopedRegistry registry_;
  plotra_test::TempDir install_;
  plotra_test::TempDir files_;
  plotra_test::Canvas canvas_{500, 400};
  HWND window_ = nullptr;
};

TEST_F(FunctionViewApiTest, TheCaretChoosesTheFunctionAndAClickOpensTheLineOfACell) {
  std::string path = files_.win("count.cpp");
  PlotraFileActive(path.data());
  // The caret is reported on every tick; it selects once the list is there.
  const auto start = std::chrono::steady_clock::now();
  while (getContentLine() != 1) {
    ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    setFunctionCurrentLine(4);
    Sleep(5);
  }
  EXPECT_STREQ(getContentPathName(), path.c_str());
  paint();
  EXPECT_GT(getTotalSizeX(), 30);
  EXPECT_GT(getTotalSizeY(), 100);
  if (const char* build = std::getenv("PLOTRA_BINARY_DIR"))
    platform::writePng(canvas_.dc(), platform::toWindowsPath(std::string(build) + "/function_view_window.png"));
  // At ratio 1 the first statement stands at (19, 50) of the chart (on the
  // centre line of the loop's column), which lies at (1, 29) of the window.
  EXPECT_EQ(mouseLButtonDown(20 + 5, 79 + 5), 202);
  EXPECT_STREQ(getContentPathName(), path.c_str());
  EXPECT_EQ(getContentLine(), 2);
  EXPECT_EQ(getScrollDirection(), 0);
}

}  // namespace
