// The layout check of a dialog as the user sees it: every shown control lies
// inside its parent's client area and inside the group box around it (below
// the box's caption), no two shown controls overlap unless one is a group box
// around the other, and every text a control shows fits its box in the font
// it is drawn with, the items of combo boxes included (in the closed box and
// in the drop list), and leaves a mark big enough to find. Child dialogs (pages) and the windows in them are
// checked the same way, inside their own client areas.
//
// Also: pictures of dialogs for a look by eye, written when PLOTRA_PICTURES
// names a folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/combo_box_info.h"
#include "platform/dialog.h"
#include "platform/paths.h"

namespace plotra_test {

namespace dialog_check_detail {

inline std::string textOf(HWND window) {
  int length = GetWindowTextLength(window);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowText(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

inline std::string classOf(HWND window) {
  char name[64] = {};
  GetClassName(window, name, sizeof name);
  std::string text(name);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

inline DWORD styleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE)); }

inline bool shown(HWND window) { return (styleOf(window) & WS_VISIBLE) != 0; }

inline bool isGroupBox(HWND window) {
  return classOf(window) == "button" && (styleOf(window) & BS_TYPEMASK) == BS_GROUPBOX;
}

inline RECT screenRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

inline RECT screenClient(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

inline bool inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

inline bool meet(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

inline std::string describe(HWND window) {
  std::string text = textOf(window);
  if (text.size() > 40) text = text.substr(0, 40) + "...";
  return classOf(window) + " " + std::to_string(GetDlgCtrlID(window)) + " \"" + text + "\"";
}

inline std::string show(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

inline HFONT fontOf(HWND window) {
  auto font = reinterpret_cast<HFONT>(SendMessage(window, WM_GETFONT, 0, 0));
  return font != nullptr ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The size a text takes when drawn with these DrawText flags at most width
// wide.
inline SIZE measure(HWND window, const std::string& text, UINT format, int width) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, fontOf(window));
  RECT box{0, 0, std::max(width, 1), 0};
  DrawText(dc, text.c_str(), -1, &box, format | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return SIZE{box.right - box.left, box.bottom - box.top};
}

// The width and height of the ink a text leaves when drawn with these
// DrawText flags (0 by 0 for a text that leaves none).
inline SIZE inkOf(HWND window, const std::string& text, UINT format) {
  const SIZE box = measure(window, text, format, 2000);
  const int width = std::max<int>(box.cx, 1) + 4, height = std::max<int>(box.cy, 1) + 4;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HGDIOBJ oldFont = SelectObject(dc, fontOf(window));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  RECT where{2, 2, width - 2, height - 2};
  DrawText(dc, text.c_str(), -1, &where, format);
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  if (right < 0) return SIZE{0, 0};
  return SIZE{right - left + 1, bottom - top + 1};
}

inline int fontHeight(HWND window) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, fontOf(window));
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return metrics.tmHeight;
}

// Where a control's text goes, as the controls draw it, and how: the room
// (width, height) and the DrawText flags; false when the control shows no
// text of its own.
inline bool textRoom(HWND control, RECT& room, UINT& format) {
  const std::string kind = classOf(control);
  const DWORD style = styleOf(control);
  RECT client{};
  GetClientRect(control, &client);
  if (kind == "static") {
    const DWORD type = style & SS_TYPEMASK;
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP)
      return false;
    if (style & SS_ENDELLIPSIS) return false;
    room = client;
    format = (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) ? DT_SINGLELINE : DT_WORDBREAK;
    if (style & SS_CENTERIMAGE) format = DT_SINGLELINE;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    return true;
  }
  if (kind != "button") return false;
  const DWORD type = style & BS_TYPEMASK;
  const UINT lines = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  if (type == BS_OWNERDRAW) return false;
  if (type == BS_GROUPBOX) {
    // The caption from 8 pixels in to 8 before the right edge.
    room = RECT{0, 0, std::max<LONG>(client.right - 16, 0), client.bottom};
    format = DT_SINGLELINE;
    return true;
  }
  const bool box = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                   type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
  if (box && !(style & BS_PUSHLIKE)) {
    room = RECT{0, 0, std::max<LONG>(client.right - 13 - 4, 0), client.bottom};
  } else {
    room = RECT{0, 0, std::max<LONG>(client.right - 6, 0), std::max<LONG>(client.bottom - 2, 0)};
  }
  format = lines;
  return true;
}

// How far past the right edge of its item rectangle an owner-drawn item
// draws, in pixels (0: it stays inside). The item is drawn as the combo box
// draws it, but without the clip at the item's edge, into a wide bitmap
// filled with a colour no item uses.
inline int ownerDrawOverflow(HWND combo, int index, RECT item, UINT state) {
  constexpr COLORREF kUnused = RGB(1, 2, 3);
  constexpr int kSpare = 600;
  const int width = item.right + kSpare, height = item.bottom + 1;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HBRUSH unused = CreateSolidBrush(kUnused);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, unused);
  DeleteObject(unused);
  HGDIOBJ oldFont = SelectObject(dc, fontOf(combo));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_COMBOBOX;
  draw.CtlID = static_cast<UINT>(GetDlgCtrlID(combo));
  draw.itemID = static_cast<UINT>(index);
  draw.itemAction = ODA_DRAWENTIRE;
  draw.itemState = state;
  draw.hwndItem = combo;
  draw.hDC = dc;
  draw.rcItem = item;
  draw.itemData = static_cast<ULONG_PTR>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  SendMessage(GetParent(combo), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
  int overflow = 0;
  for (int x = width - 1; x >= item.right && overflow == 0; --x)
    for (int y = 0; y < height; ++y)
      if (GetPixel(dc, x, y) != kUnused) {
        overflow = x - item.right + 1;
        break;
      }
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return overflow;
}

// The texts of a combo box fit: the chosen one in its closed box, and every
// item in its drop list, measured as the list drops (the check drops it and
// closes it again). An owner-drawn item is drawn to see where its ink ends.
inline void checkComboTexts(HWND combo, const std::string& name, std::vector<std::string>& faults) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (!GetComboBoxInfo(combo, &info)) return;
  const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
  if (count <= 0) return;
  const bool wasDropped = SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  COMBOBOXINFO dropped{};
  dropped.cbSize = sizeof dropped;
  GetComboBoxInfo(combo, &dropped);
  RECT list{};
  if (dropped.hwndList != nullptr) GetClientRect(dropped.hwndList, &list);
  if (!wasDropped) SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
  const int itemHeight = std::max<int>(1, static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0)));
  const int listWidth = static_cast<int>(list.right);
  const int chosen = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
  const bool ownerDrawn = (styleOf(combo) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
  for (int i = 0; i < count; ++i) {
    const int length = static_cast<int>(SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    if (length > 0) SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::max(length, 0)));
    const std::string item = name + " item \"" + text + "\"";
    if (ownerDrawn) {
      if (i == chosen) {
        const int past = ownerDrawOverflow(combo, i, info.rcItem, ODS_COMBOBOXEDIT);
        if (past > 0) faults.push_back(item + " runs " + std::to_string(past) + " pixels past its closed box");
      }
      const int past = ownerDrawOverflow(combo, i, RECT{0, 0, listWidth, itemHeight}, 0);
      if (past > 0) faults.push_back(item + " runs " + std::to_string(past) + " pixels past its drop list");
      continue;
    }
    if (text.empty()) continue;
    const int needed = measure(combo, text, DT_SINGLELINE | DT_NOPREFIX, 1).cx;
    // The closed text starts one pixel into the item; list texts have two
    // pixels on each side.
    const int closedRoom = static_cast<int>(info.rcItem.right - info.rcItem.left) - 1;
    if (i == chosen && needed > closedRoom)
      faults.push_back(item + " needs " + std::to_string(needed) + ", has " + std::to_string(closedRoom) +
                       " in its closed box");
    if (needed > listWidth - 4)
      faults.push_back(item + " needs " + std::to_string(needed) + ", has " + std::to_string(listWidth - 4) +
                       " in its drop list");
  }
}

inline void checkWindow(HWND parent, const std::string& where, std::vector<std::string>& faults) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    if (shown(child)) children.push_back(child);
  const RECT area = screenClient(parent);
  for (HWND child : children) {
    const RECT rect = screenRect(child);
    if (empty(rect)) continue;
    const std::string name = where + describe(child);
    if (!inside(rect, area)) faults.push_back(name + " " + show(rect) + " runs out of its parent " + show(area));

    // The innermost group box round the control's middle.
    const POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    HWND group = nullptr;
    long groupArea = 0;
    for (HWND other : children) {
      if (other == child || !isGroupBox(other)) continue;
      const RECT g = screenRect(other);
      if (middle.x < g.left || middle.x >= g.right || middle.y < g.top || middle.y >= g.bottom) continue;
      const long size = static_cast<long>(g.right - g.left) * (g.bottom - g.top);
      if (isGroupBox(child) && size <= static_cast<long>(rect.right - rect.left) * (rect.bottom - rect.top)) continue;
      if (group == nullptr || size < groupArea) {
        group = other;
        groupArea = size;
      }
    }
    if (group != nullptr) {
      // Inside the frame line (drawn half the caption's height down), and
      // clear of the caption.
      const RECT g = screenRect(group);
      const int line = fontHeight(group);
      const RECT within{g.left + 1, g.top + line / 2 + 1, g.right - 1, g.bottom - 1};
      if (!inside(rect, within))
        faults.push_back(name + " " + show(rect) + " crosses the frame of " + describe(group) + " " + show(g));
      const std::string caption = textOf(group);
      if (!caption.empty()) {
        const SIZE size = measure(group, caption, DT_SINGLELINE, g.right - g.left);
        const RECT label{g.left + 7, g.top, g.left + 9 + size.cx, g.top + line};
        if (meet(rect, label))
          faults.push_back(name + " " + show(rect) + " covers the caption of " + describe(group) + " " + show(label));
      }
    }

    if (classOf(child) == "combobox") checkComboTexts(child, name, faults);

    RECT room{};
    UINT format = 0;
    const std::string text = textOf(child);
    if (!text.empty() && textRoom(child, room, format)) {
      const SIZE needed = measure(child, text, format, room.right - room.left);
      const bool fits = needed.cx <= room.right - room.left &&
                        (format & DT_SINGLELINE ? fontHeight(child) : needed.cy) <= room.bottom - room.top;
      if (!fits)
        faults.push_back(name + " needs " + std::to_string(needed.cx) + " x " + std::to_string(needed.cy) +
                         " for its text (one line: " +
                         std::to_string(measure(child, text, format & ~static_cast<UINT>(DT_WORDBREAK), 1).cx) +
                         "), has " + std::to_string(room.right - room.left) + " x " +
                         std::to_string(room.bottom - room.top));
      // A caption of one small sign ("-", ",") is still a mark a reader can
      // find: at least 4 pixels along one side.
      const SIZE ink = inkOf(child, text, format & ~static_cast<UINT>(DT_WORDBREAK));
      if (ink.cx > 0 && std::max(ink.cx, ink.cy) < 4)
        faults.push_back(name + " shows its text as a mark of " + std::to_string(ink.cx) + " x " +
                         std::to_string(ink.cy) + " pixels");
      // A label's text keeps 3 pixels clear of the controls beside it.
      if (classOf(child) == "static") {
        const int width = std::min<int>(needed.cx, room.right - room.left);
        const DWORD align = styleOf(child) & SS_TYPEMASK;
        const int left = align == SS_RIGHT    ? rect.right - width
                         : align == SS_CENTER ? (rect.left + rect.right - width) / 2
                                              : rect.left;
        const RECT ink{left - 3, rect.top, left + width + 3, rect.top + std::min<int>(needed.cy, rect.bottom - rect.top)};
        for (HWND other : children) {
          if (other == child || isGroupBox(other)) continue;
          const RECT o = screenRect(other);
          if (!empty(o) && meet(ink, o))
            faults.push_back(name + " text " + show(ink) + " touches " + describe(other) + " " + show(o));
        }
      }
    }
  }
  for (size_t i = 0; i < children.size(); ++i)
    for (size_t j = i + 1; j < children.size(); ++j) {
      const RECT a = screenRect(children[i]), b = screenRect(children[j]);
      if (empty(a) || empty(b) || !meet(a, b)) continue;
      const bool framed = (isGroupBox(children[i]) && inside(b, a)) || (isGroupBox(children[j]) && inside(a, b));
      if (!framed)
        faults.push_back(where + describe(children[i]) + " " + show(a) + " overlaps " + describe(children[j]) + " " +
                         show(b));
    }
  // Pages and views inside: their own children within their own client areas.
  for (HWND child : children)
    if (GetWindow(child, GW_CHILD) != nullptr && classOf(child) != "combobox" && classOf(child) != "syslistview32")
      checkWindow(child, where + describe(child) + ": ", faults);
}

}  // namespace dialog_check_detail

// What is wrong with the layout of a dialog (and the pages in it), one text
// per fault; empty when nothing is.
inline std::vector<std::string> dialogLayoutFaults(HWND dialog) {
  std::vector<std::string> faults;
  dialog_check_detail::checkWindow(dialog, "", faults);
  return faults;
}

// Writes the picture of a dialog or window as name in the PLOTRA_PICTURES
// folder, when that names one.
inline void keepPicture(HWND window, const std::string& name) {
  if (const char* folder = std::getenv("PLOTRA_PICTURES"))
    platform::writeDialogPng(window, platform::toWindowsPath(std::string(folder) + "/" + name));
}

// Expects a dialog without layout faults, and keeps its picture.
inline void expectSoundDialog(HWND dialog, const std::string& picture) {
  EXPECT_EQ(dialogLayoutFaults(dialog), std::vector<std::string>{}) << picture;
  keepPicture(dialog, picture);
}

}  // namespace plotra_test
