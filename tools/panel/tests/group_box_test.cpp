// The painted group box on pixels of its own window.
#include <gtest/gtest.h>

#include <cmath>

#include "panel/xp_group_box.h"
#include "platform/afx/dialog.h"
#include "platform/gdi.h"
#include "platform/surface.h"
#include "platform/window.h"

namespace {

constexpr int kBoxId = 1010;
constexpr COLORREF kCaptionGrey = 0x404040;

// The contrast ratio of two colours (1 to 21), from their relative
// luminances.
double contrast(COLORREF a, COLORREF b) {
  auto luminance = [](COLORREF c) {
    auto channel = [](int value) {
      const double v = value / 255.0;
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

platform::DialogTemplate boxTemplate() {
  platform::DialogTemplate t;
  t.caption = "Box";
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 200;
  t.cy = 100;
  t.items = {{kBoxId, WC_BUTTON, "Caption", BS_GROUPBOX, 5, 5, 150, 80}};
  return t;
}

class CBoxDialog : public CDialog {
 public:
  CBoxDialog() : CDialog(boxTemplate()) {}
  void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, kBoxId, box); }
  CXPGroupBox box;
};

class GroupBox : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dialog_.Create()); }
  void TearDown() override {
    dialog_.DestroyWindow();
    platform::setDisplayDepth(32);
  }
  COLORREF pixel(int x, int y) {
    dialog_.box.Invalidate();
    dialog_.box.UpdateWindow();
    return platform::windowSurface(dialog_.box)->pixel(x, y);
  }
  int captionWidth() {
    HDC dc = dialog_.box.GetDC();
    HFONT font = CreateFontIndirect(&dialog_.box.fontDescription());
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    const std::string& caption = dialog_.box.caption();
    GetTextExtentPoint32(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    dialog_.box.ReleaseDC(dc);
    return size.cx;
  }
  CBoxDialog dialog_;
};

TEST_F(GroupBox, TheWindowTextBecomesTheCaptionPaddedOnce) {
  pixel(0, 0);
  pixel(0, 0);
  EXPECT_EQ(dialog_.box.caption(), " Caption ");
  EXPECT_EQ(dialog_.box.GetStyle() & 0x40, 0x40u);
  EXPECT_STREQ(dialog_.box.GetRuntimeClass(), "CXPGroupBox");
  dialog_.box.SetText("Other");
  EXPECT_EQ(dialog_.box.caption(), " Other ");
}

TEST_F(GroupBox, TheCaptionTabGrowsLighterFromLeftToRightOnlyOnDeepDisplays) {
  dialog_.box.SetBackgroundColors(kCaptionGrey, 0xFFFFFF);
  pixel(0, 0);
  // The tab's inside runs from x = 10 (left edge 1 + 10, widened by 2, less
  // its frame) over the caption's width and 2 more; the caption's leading
  // and trailing blanks leave the outer columns free of text.
  const int first = 10, last = 10 + captionWidth() + 1, row = 3;
  EXPECT_EQ(pixel(first, row), 0x424242u);
  EXPECT_EQ(pixel(last, row), 0x7C7C7Cu);

  platform::setDisplayDepth(16);
  EXPECT_EQ(pixel(first, row), kCaptionGrey);
  EXPECT_EQ(pixel(last, row), kCaptionGrey);

  // A white caption colour stays white at every depth.
  dialog_.box.SetBackgroundColor(0xFFFFFF);
  EXPECT_EQ(pixel(last, row), 0xFFFFFFu);
  platform::setDisplayDepth(32);
  EXPECT_EQ(pixel(last, row), 0xFFFFFFu);
}

TEST_F(GroupBox, TheCaptionInItsDefaultColoursReadsOnItsTab) {
  // The panel's look: rounded, white body, the caption in the system's
  // colours.
  dialog_.box.SetStyle(0).SetBodyColor(0xFFFFFF);
  pixel(0, 0);
  const COLORREF text = GetSysColor(COLOR_ACTIVECAPTION);
  int inked = 0;
  double worst = 21;
  // Inside the tab, clear of its rounded outline: the band and the text.
  const int right = 10 + captionWidth();
  for (int y = 3; y < 13; ++y)
    for (int x = 11; x < right; ++x) {
      const COLORREF at = pixel(x, y);
      if (at == text)
        ++inked;
      else
        worst = std::min(worst, contrast(text, at));
    }
  EXPECT_GT(inked, 20);
  EXPECT_GE(worst, 4.5);
}

TEST_F(GroupBox, TheBandLookFillsTheTopAndFramesTheBody) {
  dialog_.box.SetBackgroundColors(kCaptionGrey, 0x00FF00).SetBorderColor(0x0000FF).SetStyle(1);
  RECT client;
  dialog_.box.GetClientRect(&client);
  COLORREF rightOfBand = pixel(client.right - 2, 2);
  EXPECT_EQ(rightOfBand, 0x7C7C7Cu);  // the band's last column is the lightest
  EXPECT_EQ(pixel(client.right / 2, client.bottom - 2), 0x0000FFu);  // the frame's bottom line
  EXPECT_EQ(pixel(client.right / 2, client.bottom - 4), 0x00FF00u);  // the body
}

TEST_F(GroupBox, SettersKeepTheirRangesAndNeedAWindowForTheText) {
  dialog_.box.SetAlignment(5);
  EXPECT_EQ(dialog_.box.alignment(), 0);
  dialog_.box.SetAlignment(2);
  EXPECT_EQ(dialog_.box.alignment(), 2);
  dialog_.box.SetBold(true).SetItalic(true).SetFontSize(12);
  EXPECT_EQ(dialog_.box.fontDescription().lfWeight, FW_BOLD);
  EXPECT_EQ(dialog_.box.fontDescription().lfItalic, 1);
  EXPECT_EQ(dialog_.box.fontDescription().lfHeight, -16);

  CXPGroupBox unbound;
  unbound.SetText("x");
  EXPECT_EQ(unbound.caption(), "");
}

}  // namespace
