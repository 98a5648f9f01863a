// The Function Flow view as a connector drives it, through the flat API
// alone: a file activated, the caret reported, the window painted, a cell
// clicked.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app_test_support.h"
#include "platform/gdi.h"
#include "platform/paths.h"

namespace {

const char kSource[] =
    "int count(int n) {\n"       // 1
    "  int total = 0;\n"         // 2
    "  for (int i = 0; i < n; ++i)\n"
    "    total += i;\n"          // 4
    "  return total;\n"          // 5
    "}\n";

class FunctionViewApiTest : public app_test::CEngineLibraryTest {
 protected:
  FunctionViewApiTest() : CEngineLibraryTest(500, 400) {}
  void SetUp() override {
    CEngineLibraryTest::SetUp();
    files_.write("count.cpp", kSource);
    load();
    setOpenDelay(0);
    setActiveType(3);
    runOutWelcome();
  }

  plotra_test::TempDir files_;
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
