// Icons from a module's bitmap resources, and minimised windows.
#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "platform/icons.h"
#include "platform/resources.h"
#include "platform/window.h"

namespace {

constexpr int kCheckerIcon = 1004;  // 4 x 4, magenta and red in a checker

TEST(Icons, MagentaPixelsOfTheResourceAreLeftOut) {
  HICON icon = LoadIcon(plotraThisModule(), MAKEINTRESOURCE(kCheckerIcon));
  ASSERT_NE(icon, nullptr);
  int width = 0, height = 0;
  ASSERT_TRUE(iconSize(icon, width, height));
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 4);

  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 10, 10);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 10, 10};
  // A white ground makes a pixel left out by the icon distinct from one painted magenta or red.
  HBRUSH white = CreateSolidBrush(0xFFFFFF);
  FillRect(dc, &all, white);
  // With the origin at -1, -1 a logical position lands one pixel further right and down, so
  // drawing at 2, 3 puts the icon's corner at device 3, 4.
  SetWindowOrgEx(dc, -1, -1, nullptr);  // the DC's origin applies
  ASSERT_TRUE(DrawIcon(dc, 2, 3, icon));
  // With the origin back at zero, the positions read below are device pixels.
  SetWindowOrgEx(dc, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(dc, 3, 4), 0xFFFFFFu);  // (0,0) of the icon: magenta, left out
  EXPECT_EQ(GetPixel(dc, 4, 4), 0x0000FFu);  // (1,0): red
  EXPECT_EQ(GetPixel(dc, 3, 5), 0x0000FFu);  // (0,1): red
  EXPECT_EQ(GetPixel(dc, 2, 3), 0xFFFFFFu);  // outside
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteObject(white);
  DeleteDC(dc);

  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIcon(dc, 0, 0, icon));
  // A number with no resource behind it gives null, while the system's own icon, asked for with a
  // null module, is found.
  EXPECT_EQ(LoadIcon(plotraThisModule(), MAKEINTRESOURCE(77)), nullptr);
  EXPECT_NE(LoadIcon(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
}

TEST(Icons, AWindowIsIconicFromMinimisingUntilItIsRestored) {
  WNDCLASS windowClass{};
  // DefWindowProc handles all messages, so the states seen below come from the platform and not
  // from code in the test.
  windowClass.lpfnWndProc = DefWindowProc;
  windowClass.lpszClassName = "PlotraIconTestWindow";
  RegisterClass(&windowClass);
  HWND window = CreateWindowEx(0, "PlotraIconTestWindow", "w", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr,
                               nullptr, nullptr, nullptr);
  // Stop here without a window, as each call below needs its handle.
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_SHOW);
  EXPECT_FALSE(IsIconic(window));
  ShowWindow(window, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(window));
  ShowWindow(window, SW_SHOW);  // showing keeps the state
  EXPECT_TRUE(IsIconic(window));
  // Only restoring ends the minimised state; SW_SHOW above did not.
  ShowWindow(window, SW_RESTORE);
  EXPECT_FALSE(IsIconic(window));
  DestroyWindow(window);
  EXPECT_FALSE(IsIconic(window));
}

}  // namespace
