// The colour combo box.
#include "macroviews/color_combo.h"

#include <algorithm>
#include <string>

#include "host/gdi_scope.h"
#include "host/named_colors.h"
#include "platform/afx/common_dialogs.h"
#include "platform/combo_box_info.h"

CColorComboBox::~CColorComboBox() { DestroyWindow(); }

// Creating the box and attaching it to an existing control both lead here, and filled_ turns a
// second call into a no-op, so names aren't listed twice. Each row keeps its colour as item data.
// Rows have to stay in table order, because selectColor uses kCustomColorIndex both as a table
// index and as a row number.
void CColorComboBox::addNamedColors() {
  if (filled_) return;
  for (const SNamedColor& entry : namedColorTable) {
    int index = AddString(entry.name);
    if (index == CB_ERRSPACE || index < 0) break;
    SetItemData(index, entry.color);
  }
  filled_ = true;
}

void CColorComboBox::fitDropList() {
  HWND window = GetSafeHwnd();
  if (window == nullptr) return;
  HDC dc = ::GetDC(window);
  auto font = reinterpret_cast<HFONT>(::SendMessage(window, WM_GETFONT, 0, 0));
  // A DC from GetDC doesn't carry the control's font, so widths would come from another font
  // without this. WM_GETFONT answers null if the control was never given one.
  HGDIOBJ old = SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
  int widest = 0;
  for (int i = 0; i < GetCount(); ++i) {
    const std::string name = GetLBText(i);
    SIZE size{};
    GetTextExtentPoint32(dc, name.c_str(), static_cast<int>(name.size()), &size);
    widest = std::max<int>(widest, size.cx);
  }
  SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  // A row's name starts a quarter of the row and two pixels in (DrawItem);
  // the list has a frame and scrolls.
  const int row = (widest + 4) * 4 / 3 + 1;
  // With a widest name of 90 pixels, row is 94 * 4 / 3 + 1 = 126; DrawItem then starts the name at
  // 126 / 4 + 2 = 33, which leaves it 93 pixels.
  const int width = row + 2 * GetSystemMetrics(SM_CXBORDER) + GetSystemMetrics(SM_CXVSCROLL);
  ::SendMessage(window, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

int CColorComboBox::OnCreate(LPCREATESTRUCT create) {
  if (CComboBox::OnCreate(create) == -1) return -1;
  addNamedColors();
  SetCurSel(0);
  fitDropList();
  return 0;
}

void CColorComboBox::PreSubclassWindow() {
  addNamedColors();
  CComboBox::PreSubclassWindow();
  SetCurSel(0);
  fitDropList();
}

COLORREF CColorComboBox::getSelectedColor() const {
  int selected = GetCurSel();
  // With nothing selected GetCurSel is negative and the answer is 0, which is black.
  return selected < 0 ? 0 : static_cast<COLORREF>(GetItemData(selected));
}

// The first row holding the colour wins; a colour found in no row goes into the custom row. The
// table is shared by all boxes, but each row has its own copy, so another box that is already
// filled keeps its custom colour.
void CColorComboBox::selectColor(COLORREF color) {
  for (int i = 0; i < GetCount(); ++i)
    if (static_cast<COLORREF>(GetItemData(i)) == color) {
      SetCurSel(i);
      return;
    }
  namedColorTable[kCustomColorIndex].color = color;
  SetCurSel(kCustomColorIndex);
  SetItemData(kCustomColorIndex, color);
}

void CColorComboBox::OnRButtonDown(UINT flags, POINT point) {
  CColorDialog chooser(getSelectedColor(), CC_FULLOPEN, this);
  if (chooser.DoModal() == IDOK) {
    COLORREF chosen = chooser.GetColor();
    namedColorTable[kCustomColorIndex].color = chosen;
    selectColor(chosen);
    // selectColor returns early when some row already holds the chosen colour, so the custom row
    // is given it here in either case.
    SetItemData(kCustomColorIndex, chosen);
    Invalidate();
    UpdateWindow();
    SetFocus();
    // Selecting a row from code sends no notification, so the parent gets the CBN_SELENDOK that a
    // pick from the list would have sent.
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELENDOK), reinterpret_cast<LPARAM>(m_hWnd));
  }
  CComboBox::OnRButtonDown(flags, point);
}

void CColorComboBox::DrawItem(LPDRAWITEMSTRUCT item) {
  HDC dc = item->hDC;
  COLORREF window = GetSysColor(COLOR_WINDOW);
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  COLORREF textColor = text, background = window;
  if (item->itemState & ODS_SELECTED) {
    // The mask keeps the top byte of the COLORREF at zero: black text, 0x000000, becomes 0xFFFFFF.
    textColor = ~text & 0xFFFFFF;
    background = highlight;
  }
  RECT rect = item->rcItem;
  host_drawing::fillRect(dc, rect, background);
  if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &rect);

  int width = rect.right - rect.left;
  int textX = rect.left + width / 4 + 2;
  // The name stands in the middle of the item, descenders and all: an item
  // of the list is only as tall as the font.
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  int textY = rect.top + (rect.bottom - rect.top - metrics.tmHeight) / 2;
  RECT swatch{rect.left + 1, rect.top + 1, width / 4, rect.bottom - 1};
  // An item ID of -1 means there is no row, as in an empty box. Background and focus frame are
  // done by now, and there is no name or colour to read.
  if (item->itemID == static_cast<UINT>(-1)) return;

  std::string name = GetLBText(static_cast<int>(item->itemID));
  auto swatchColor = static_cast<COLORREF>(item->itemData);
  if (!IsWindowEnabled()) {
    swatchColor = GetSysColor(COLOR_INACTIVECAPTIONTEXT);
    textColor = swatchColor;
  }
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(dc, textColor);
  // The closed box ends a name it has no room for with "..." rather than
  // cutting a letter in half; the drop list is wide enough for every name.
  RECT textRect{textX, textY, rect.right, textY + metrics.tmHeight};
  DrawText(dc, name.c_str(), static_cast<int>(name.size()), &textRect,
           DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | ((item->itemState & ODS_COMBOBOXEDIT) ? DT_END_ELLIPSIS : 0));
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  host_drawing::fillRect(dc, swatch, swatchColor);
  FrameRect(dc, &swatch, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}
