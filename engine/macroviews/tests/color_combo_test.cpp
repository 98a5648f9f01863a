// The colour combo box in a small dialog: filled from the named colours when
// bound, colours selected by value with the custom entry as fallback, the
// right-click chooser reported as a pick, and the items it draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "host/gdi_scope.h"
#include "host/named_colors.h"
#include "macroviews/color_combo.h"
#include "platform/afx/dialog.h"
#include "platform/dialog.h"
#include "platform/paths.h"
#include "plotra_test/canvas.h"

namespace {

using platform::CDialogUser;

constexpr int kFirst = 1104, kSecond = 1106;

class CColorsDialog : public CDialog {
 public:
  CColorsDialog()
      : CDialog(platform::DialogTemplate{
            "Colours", "MS Shell Dlg", 8, WS_POPUP | WS_CAPTION, 200, 120,
            {{kFirst, "COMBOBOX", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL, 10, 10, 90, 120},
             {kSecond, "COMBOBOX", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL, 110, 10, 80, 120},
             {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON, 140, 100, 50, 14}}}) {
    onCommand(kFirst, CBN_SELENDOK, [this] { picks.push_back(first.getSelectedColor()); });
  }
  void DoDataExchange(CDataExchange* exchange) override {
    DDX_Control(exchange, kFirst, first);
    DDX_Control(exchange, kSecond, second);
  }
  CColorComboBox first;
  CColorComboBox second;
  std::vector<COLORREF> picks;
};

class ColorComboTest : public ::testing::Test {
 protected:
  void SetUp() override { namedColorTable[kCustomColorIndex].color = 0; }
  void TearDown() override {
    platform::clearDialogHooks();
    namedColorTable[kCustomColorIndex].color = 0;
  }
  // Runs the dialog with the script.
  void run(CColorsDialog& dialog, std::function<void(CDialogUser&)> script) {
    platform::queueModalScript([script](HWND window) {
      CDialogUser user(window);
      script(user);
      user.click(IDOK);
    });
    dialog.DoModal();
  }
};

TEST_F(ColorComboTest, BindingFillsTheNamedColoursAndSelectsTheFirst) {
  CColorsDialog dialog;
  run(dialog, [&](CDialogUser& user) {
    std::vector<std::string> names = user.items(kFirst);
    ASSERT_EQ(names.size(), 140u);
    EXPECT_EQ(names[0], "black");
    EXPECT_EQ(names[139], "custom");
    EXPECT_EQ(dialog.first.GetItemData(23), namedColorTable[23].color);  // "red"
    EXPECT_EQ(user.selection(kFirst), 0);
    EXPECT_EQ(dialog.first.getSelectedColor(), 0u);
    // A pick from the list reaches the parent; the handler reads the new colour.
    user.select(kFirst, 23);
    EXPECT_EQ(dialog.picks, std::vector<COLORREF>{0x0000FF});
  });
}

TEST_F(ColorComboTest, SelectingAColourFallsBackToTheCustomEntry) {
  CColorsDialog dialog;
  run(dialog, [&](CDialogUser& user) {
    struct Case {
      COLORREF color;
      int item;
    };
    // A named value selects its first item ("aqua" before "cyan"); any other
    // value goes to "custom".
    for (Case c : {Case{0xFFFF00, 130}, Case{0x0000FF, 23}, Case{0x123456, 139}, Case{0xFFFFFF, 17}}) {
      dialog.first.selectColor(c.color);
      EXPECT_EQ(user.selection(kFirst), c.item) << std::hex << c.color;
      EXPECT_EQ(dialog.first.getSelectedColor(), c.color);
    }
    EXPECT_TRUE(dialog.picks.empty());  // selecting by code notifies nothing
    EXPECT_EQ(namedColorTable[kCustomColorIndex].color, 0x123456u);
    // The other control keeps its own custom colour until it sets one.
    EXPECT_EQ(dialog.second.GetItemData(139), 0u);
  });
  // A control filled after a custom colour was set starts with it.
  CColorsDialog later;
  run(later, [&](CDialogUser&) { EXPECT_EQ(later.first.GetItemData(139), 0x123456u); });
}

TEST_F(ColorComboTest, TheRightClickChooserReportsAsAPick) {
  std::vector<COLORREF> offered;
  std::optional<COLORREF> answer = 0xABCDEF;
  platform::setColorChooserHook([&](const platform::ColorChooserCall& call) {
    offered.push_back(call.initial);
    EXPECT_TRUE(call.flags & CC_FULLOPEN);
    return answer;
  });
  CColorsDialog dialog;
  run(dialog, [&](CDialogUser& user) {
    user.select(kFirst, 23);
    dialog.picks.clear();
    user.rightClick(kFirst);
    EXPECT_EQ(offered, std::vector<COLORREF>{0x0000FF});
    EXPECT_EQ(user.selection(kFirst), 139);
    EXPECT_EQ(dialog.picks, std::vector<COLORREF>{0xABCDEF});
    EXPECT_EQ(GetFocus(), user.item(kFirst));

    // A chosen colour equal to a named one selects the named item, while
    // "custom" takes the colour too.
    answer = 0x00FF00;  // "lime"
    user.rightClick(kFirst);
    EXPECT_EQ(user.selection(kFirst), 64);
    EXPECT_EQ(dialog.first.GetItemData(139), 0x00FF00u);
    EXPECT_EQ(namedColorTable[kCustomColorIndex].color, 0x00FF00u);

    // Cancel changes and sends nothing.
    answer = std::nullopt;
    dialog.picks.clear();
    user.rightClick(kFirst);
    EXPECT_TRUE(dialog.picks.empty());
    EXPECT_EQ(user.selection(kFirst), 64);
  });
}

TEST_F(ColorComboTest, AListThatRunsOutOfRoomKeepsWhatItTook) {
  HWND parent = CreateWindowEx(0, WC_STATIC, "", WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  HWND combo = CreateWindowEx(0, WC_COMBOBOX, "", WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                              0, 0, 100, 100, parent, reinterpret_cast<HMENU>(7), nullptr, nullptr);
  platform::setListCapacity(combo, 30);
  CColorComboBox colors;
  ASSERT_TRUE(colors.SubclassWindow(combo));
  EXPECT_TRUE(colors.filled());
  EXPECT_EQ(colors.GetCount(), 30);
  // The custom entry is missing: an unknown colour selects nothing.
  colors.selectColor(0x123456);
  EXPECT_EQ(colors.GetCurSel(), CB_ERR);
  EXPECT_EQ(colors.getSelectedColor(), 0u);
  DestroyWindow(parent);
}

TEST_F(ColorComboTest, ItemsDrawASwatchAndTheName) {
  CColorsDialog dialog;
  run(dialog, [&](CDialogUser&) {
    plotra_test::Canvas canvas(120, 20);
    HGDIOBJ old = SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
    auto draw = [&](UINT state, int item) {
      DRAWITEMSTRUCT d{};
      d.CtlType = ODT_COMBOBOX;
      d.itemID = static_cast<UINT>(item);
      d.itemState = state;
      d.hDC = canvas.dc();
      d.rcItem = RECT{0, 0, 120, 20};
      d.itemData = dialog.first.GetItemData(item);
      dialog.first.DrawItem(&d);
    };
    draw(0, 23);  // red, not selected
    EXPECT_EQ(canvas.at(0, 10), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(canvas.at(1, 1), 0u);               // the black frame
    EXPECT_EQ(canvas.at(10, 10), 0x0000FFu);      // the swatch, right edge at width / 4
    EXPECT_EQ(canvas.at(29, 10), 0u);
    EXPECT_EQ(canvas.at(30, 10), GetSysColor(COLOR_WINDOW));
    RECT text = canvas.inked(GetSysColor(COLOR_WINDOW));
    EXPECT_LT(text.right, 60);  // "red" after the swatch

    draw(ODS_SELECTED, 23);
    EXPECT_EQ(canvas.at(0, 10), GetSysColor(COLOR_HIGHLIGHT));
    bool inverted = false;
    for (int x = 32; x < 60; ++x)
      for (int y = 2; y < 18; ++y) inverted |= canvas.at(x, y) == (~GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF);
    EXPECT_TRUE(inverted);

    dialog.first.EnableWindow(FALSE);
    draw(0, 23);
    EXPECT_EQ(canvas.at(10, 10), GetSysColor(COLOR_INACTIVECAPTIONTEXT));
    dialog.first.EnableWindow(TRUE);

    // The empty selection field: the background alone.
    draw(0, -1);
    EXPECT_EQ(canvas.inked(GetSysColor(COLOR_WINDOW)).left, -1);
    SelectObject(canvas.dc(), old);

    if (const char* folder = std::getenv("PLOTRA_PICTURES")) {
      dialog.first.selectColor(0x7280FA);
      dialog.second.ShowDropDown(TRUE);
      dialog.second.SetCurSel(23);
      platform::writeDialogPng(dialog.m_hWnd, platform::toWindowsPath(std::string(folder) + "/color_combo.png"));
      dialog.second.ShowDropDown(FALSE);
    }
  });
}

TEST_F(ColorComboTest, TheNameStandsWithinItsItemInTheMiddle) {
  CColorsDialog dialog;
  run(dialog, [&](CDialogUser&) {
    const COLORREF outside = RGB(0, 200, 0), window = GetSysColor(COLOR_WINDOW);
    plotra_test::Canvas canvas(120, 48, outside);
    HGDIOBJ old = SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRIC metrics{};
    GetTextMetrics(canvas.dc(), &metrics);
    // Parentheses and a descender reach the font's full height.
    const int item = dialog.first.FindStringExact(-1, "white(ghost)");
    ASSERT_GE(item, 0);
    // As tall as the font (a dropped list's item), and taller (the field).
    for (int height : {static_cast<int>(metrics.tmHeight), static_cast<int>(metrics.tmHeight) + 8}) {
      RECT whole{0, 0, 120, 48};
      host_drawing::fillRect(canvas.dc(), whole, outside);
      DRAWITEMSTRUCT d{};
      d.CtlType = ODT_COMBOBOX;
      d.itemID = static_cast<UINT>(item);
      d.hDC = canvas.dc();
      d.rcItem = RECT{0, 10, 120, 10 + height};
      d.itemData = dialog.first.GetItemData(item);
      dialog.first.DrawItem(&d);
      // The ink of the name, right of the swatch.
      int top = -1, bottom = -1;
      for (int y = 0; y < canvas.height(); ++y)
        for (int x = 32; x < canvas.width(); ++x)
          if (canvas.at(x, y) != window && canvas.at(x, y) != outside) {
            if (top < 0) top = y;
            bottom = y;
          }
      ASSERT_GE(top, 0) << height;
      EXPECT_GE(top, d.rcItem.top) << height;
      EXPECT_LT(bottom, d.rcItem.bottom) << height;
      EXPECT_LE(std::abs((top - d.rcItem.top) - (d.rcItem.bottom - 1 - bottom)), 2) << height;
    }
    SelectObject(canvas.dc(), old);
  });
}

}  // namespace
