// Buttons (push buttons, check boxes, radio buttons, group boxes, owner-drawn
// buttons) and statics (texts, frames, rectangles, bitmaps).
#include <algorithm>

#include "controls.h"

namespace platform {

namespace {

// Buttons and statics are window procedures that keep their state in an object attached at
// WM_NCCREATE and fetched again for each message. Input and control messages change that state or
// the window style and invalidate the window; the look is worked out later, when WM_PAINT reads
// state, style and text together. Mouse clicks, BM_CLICK and simulated user clicks on a button
// meet in one routine, which updates the check marks before it tells the parent. Statics hold just
// an image handle and take their colours, and possibly their font, from the parent at paint time.
struct ButtonState : ControlState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
};

struct StaticState : ControlState {
  HANDLE image = nullptr;
};

UINT buttonType(DWORD style) { return style & BS_TYPEMASK; }

bool isCheckType(UINT type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
         type == BS_AUTO3STATE;
}
bool isRadioType(UINT type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

std::string windowText(HWND window) {
  int length = GetWindowTextLength(window);
  // One character more than the length, because GetWindowText also writes a NUL; the resize below
  // drops it again.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowText(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

// The radio buttons of a group: the siblings from the nearest WS_GROUP at or
// before the button to the next WS_GROUP.
std::vector<HWND> radioGroup(HWND button) {
  std::vector<HWND> siblings;
  HWND parent = GetParent(button);
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    siblings.push_back(child);
  auto self = std::find(siblings.begin(), siblings.end(), button);
  // A button that is not found among its parent's children forms a group of its own, so callers
  // get at least the button itself.
  if (self == siblings.end()) return {button};
  // The backward search starts at the button itself, so one that carries WS_GROUP is the first of
  // its group. With siblings A (WS_GROUP), B, C and D (WS_GROUP), button C gives A, B, C. The
  // result may hold controls that are not radio buttons; the caller has to filter them.
  auto first = self;
  while (first != siblings.begin() && !(styleOf(*first) & WS_GROUP)) --first;
  auto last = self + 1;
  while (last != siblings.end() && !(styleOf(*last) & WS_GROUP)) ++last;
  return std::vector<HWND>(first, last);
}

void paintPushFace(HWND window, HDC dc, const ButtonState& state, DWORD style, bool down) {
  RECT client;
  GetClientRect(window, &client);
  bool enabled = IsWindowEnabled(window) != FALSE;
  bool isDefault = buttonType(style) == BS_DEFPUSHBUTTON;
  fillSolid(dc, client, down ? RGB(204, 228, 247) : kButtonFace);
  COLORREF border = !enabled ? kDisabledBorder
                    : (isDefault || state.focused || down) ? kDefaultBorder
                                                           : kButtonBorder;
  frameSolid(dc, client, border);
  // The default button gets a second frame one pixel further in, which makes its border two pixels
  // thick.
  if (isDefault && enabled) {
    RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    frameSolid(dc, inner, border);
  }
  RECT text{client.left + 3, client.top + 1, client.right - 3, client.bottom - 1};
  UINT format = DT_CENTER | DT_VCENTER | ((style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE);
  // DT_VCENTER works for single lines only, so wrapped text is measured first and its top moved
  // down by half the spare height. Text 26 high in a space of 40 starts 7 lower; text taller than
  // the space keeps its top.
  if (style & BS_MULTILINE) {
    RECT measure = text;
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, fontOf(window));
    int height = DrawText(screen, windowText(window).c_str(), -1, &measure, format | DT_CALCRECT);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    text.top += std::max<LONG>(0, (text.bottom - text.top - height) / 2);
  }
  drawControlText(dc, fontOf(window), windowText(window), text, format,
                  enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
}

void paintCheckOrRadio(HWND window, HDC dc, const ButtonState& state, DWORD style) {
  RECT client;
  GetClientRect(window, &client);
  HBRUSH background = controlColors(window, dc, WM_CTLCOLORSTATIC);
  // Must be read after controlColors, which lets the parent set the text colour in this device
  // context.
  COLORREF textColor = GetTextColor(dc);
  FillRect(dc, &client, background);
  bool enabled = IsWindowEnabled(window) != FALSE;
  bool radio = isRadioType(buttonType(style));
  const int box = 13;
  bool leftText = (style & BS_LEFTTEXT) != 0;
  // The box takes the right edge with BS_LEFTTEXT and the left edge otherwise. It is centred
  // vertically: in a control 21 high it starts 4 below the top.
  int bx = leftText ? client.right - box : client.left;
  int by = client.top + (client.bottom - client.top - box) / 2;
  COLORREF ink = enabled ? RGB(51, 51, 51) : kDisabledBorder;
  HPEN pen = CreatePen(PS_SOLID, 1, ink);
  HBRUSH white = CreateSolidBrush(enabled ? RGB(255, 255, 255) : RGB(245, 245, 245));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, white);
  if (radio) {
    Ellipse(dc, bx, by, bx + box, by + box);
    if (state.check == BST_CHECKED) {
      HBRUSH dot = CreateSolidBrush(ink);
      HGDIOBJ previous = SelectObject(dc, dot);
      Ellipse(dc, bx + 3, by + 3, bx + box - 3, by + box - 3);
      SelectObject(dc, previous);
      DeleteObject(dot);
    }
  } else {
    Rectangle(dc, bx, by, bx + box, by + box);
    if (state.check == BST_CHECKED) {
      // A tick of two strokes, two pixels thick.
      for (int t = 0; t < 2; ++t) {
        MoveToEx(dc, bx + 3, by + 6 + t, nullptr);
        LineTo(dc, bx + 5, by + 8 + t);
        LineTo(dc, bx + 10, by + 3 + t);
      }
    } else if (state.check == BST_INDETERMINATE) {
      RECT inner{bx + 3, by + 3, bx + box - 3, by + box - 3};
      fillSolid(dc, inner, ink);
    }
  }
  // The old pen and brush go back first, because a GDI object should not be deleted while it is
  // selected into a device context.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(white);
  DeleteObject(pen);
  RECT text = leftText ? RECT{client.left, client.top, bx - 4, client.bottom}
                       : RECT{bx + box + 4, client.top, client.right, client.bottom};
  UINT format = DT_VCENTER | ((style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE);
  drawControlText(dc, fontOf(window), windowText(window), text, format,
                  enabled ? textColor : GetSysColor(COLOR_GRAYTEXT));
  if (state.focused) {
    RECT focus = text;
    focus.left -= 1;
    DrawFocusRect(dc, &focus);
  }
}

void paintGroupBox(HWND window, HDC dc) {
  RECT client;
  GetClientRect(window, &client);
  HBRUSH background = controlColors(window, dc, WM_CTLCOLORSTATIC);
  COLORREF textColor = GetTextColor(dc);
  FillRect(dc, &client, background);
  HFONT font = fontOf(window);
  TEXTMETRIC metrics = metricsOf(font);
  // The frame's top line runs through the middle of the caption's height: with a font 16 high it
  // lies 8 below the top.
  int lineY = client.top + metrics.tmHeight / 2;
  RECT frame{client.left, lineY, client.right, client.bottom};
  frameSolid(dc, frame, kGroupLine);
  std::string text = windowText(window);
  if (!text.empty()) {
    RECT measure{0, 0, client.right, client.bottom};
    HGDIOBJ old = SelectObject(dc, font);
    DrawText(dc, text.c_str(), -1, &measure, DT_SINGLELINE | DT_CALCRECT);
    SelectObject(dc, old);
    // Painting this strip with the background breaks the frame's line behind the caption. It is
    // two pixels wider than the text, one on each side: a caption 40 wide clears 7 to 49 and its
    // text starts at 8.
    RECT label{client.left + 7, client.top, client.left + 9 + measure.right, client.top + metrics.tmHeight};
    FillRect(dc, &label, background);
    label.left += 1;
    drawControlText(dc, font, text, label, DT_SINGLELINE,
                    IsWindowEnabled(window) ? textColor : GetSysColor(COLOR_GRAYTEXT));
  }
}

// Shared by buttons and statics; each passes its own control type and state flags, and the
// disabled flag is added here. The whole item is requested each time, so the receiver need not
// track partial redraws.
void paintOwnerDrawn(HWND window, HDC dc, UINT controlType, UINT state) {
  DRAWITEMSTRUCT item{};
  item.CtlType = controlType;
  item.CtlID = static_cast<UINT>(idOf(window));
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = state | (IsWindowEnabled(window) ? 0 : ODS_DISABLED);
  item.hwndItem = window;
  item.hDC = dc;
  GetClientRect(window, &item.rcItem);
  sendDrawItem(window, item);
}

void paintButton(HWND window) {
  auto* state = stateOf<ButtonState>(window);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr || state == nullptr) return;
  DWORD style = styleOf(window);
  UINT type = buttonType(style);
  if (type == BS_OWNERDRAW) {
    paintOwnerDrawn(window, dc, ODT_BUTTON,
                    (state->pushed ? ODS_SELECTED : 0) | (state->focused ? ODS_FOCUS : 0));
  } else if (type == BS_GROUPBOX) {
    paintGroupBox(window, dc);
  } else if ((isCheckType(type) || isRadioType(type)) && !(style & BS_PUSHLIKE)) {
    paintCheckOrRadio(window, dc, *state, style);
  } else {
    paintPushFace(window, dc, *state, style, state->pushed || state->check == BST_CHECKED);
  }
  EndPaint(window, &paint);
}

void setCheck(HWND window, ButtonState& state, UINT check) {
  // Setting the value that is already there causes no repaint.
  if (state.check == check) return;
  state.check = check;
  InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

// Carries out a completed click: focus, then the check marks, then BN_CLICKED, so the parent's
// handler already reads the new state. Types without the automatic behaviour change nothing
// themselves and just notify. It does not test whether the window is enabled; BM_CLICK does that
// before calling.
bool buttonUserClick(HWND window) {
  auto* state = stateOf<ButtonState>(window);
  if (state == nullptr) return false;
  UINT type = buttonType(styleOf(window));
  if (type == BS_GROUPBOX) return false;
  SetFocus(window);
  if (type == BS_AUTOCHECKBOX) {
    setCheck(window, *state, state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  } else if (type == BS_AUTO3STATE) {
    // Cycles unchecked (0), checked (1), indeterminate (2) and back to 0.
    setCheck(window, *state, (state->check + 1) % 3);
  } else if (type == BS_AUTORADIOBUTTON) {
    // The others are cleared by message, so each one updates its own state and repaints. Siblings
    // that are not automatic radio buttons are left alone.
    for (HWND other : radioGroup(window))
      if (other != window && buttonType(styleOf(other)) == BS_AUTORADIOBUTTON)
        SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
    setCheck(window, *state, BST_CHECKED);
  }
  notifyParent(window, BN_CLICKED);
  return true;
}

LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = stateOf<ButtonState>(window);
  switch (message) {
    case WM_NCCREATE:
      attachState(window, new ButtonState);
      return DefWindowProc(window, message, wParam, lParam);
    case BM_GETCHECK:
      return state ? state->check : 0;
    case BM_SETCHECK: {
      UINT type = buttonType(styleOf(window));
      // Push buttons and group boxes ignore the message, and values above BST_INDETERMINATE count
      // as checked. Checking a radio button this way does not clear the rest of its group; a click
      // does.
      if (state && (isCheckType(type) || isRadioType(type)))
        setCheck(window, *state, static_cast<UINT>(wParam) > BST_INDETERMINATE ? BST_CHECKED : static_cast<UINT>(wParam));
      return 0;
    }
    case BM_GETSTATE:
      // The check value fills the low two bits and the flags lie above it, so a checked button
      // with the focus gives 1 | 8 = 9.
      return state ? state->check | (state->pushed ? BST_PUSHED : 0) | (state->focused ? BST_FOCUS : 0) : 0;
    case BM_SETSTATE:
      if (state && state->pushed != (wParam != 0)) {
        state->pushed = wParam != 0;
        InvalidateRect(window, nullptr, TRUE);
      }
      return 0;
    case BM_SETSTYLE: {
      // Only the low word, which holds the button styles, is replaced. The window styles in the
      // high word, such as WS_VISIBLE and WS_GROUP, have to survive.
      DWORD style = (styleOf(window) & ~static_cast<DWORD>(0xFFFF)) | (static_cast<DWORD>(wParam) & 0xFFFF);
      SetWindowLongPtr(window, GWL_STYLE, static_cast<LONG_PTR>(style));
      if (lParam) InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      if (IsWindowEnabled(window)) buttonUserClick(window);
      return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; treating it as a normal press
    // makes both clicks count.
    case WM_LBUTTONDBLCLK:
      if (state && buttonType(styleOf(window)) != BS_GROUPBOX) {
        SetFocus(window);
        // With the capture, the release reaches this window even when the pointer has left it;
        // without it the button could stay pushed.
        SetCapture(window);
        state->pushed = true;
        InvalidateRect(window, nullptr, TRUE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (state && state->pushed) {
        // The button is up and the capture released before the click is reported, since the
        // parent's handler may open a dialog or do long work.
        state->pushed = false;
        ReleaseCapture();
        InvalidateRect(window, nullptr, TRUE);
        RECT client;
        GetClientRect(window, &client);
        // The coordinates are read as signed, since a captured mouse can be left of or above the
        // window. A release outside the client area cancels the click; in a button 80 wide x = 79
        // still counts and 80 does not.
        int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        if (x >= client.left && x < client.right && y >= client.top && y < client.bottom)
          buttonUserClick(window);
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (state) {
        state->focused = message == WM_SETFOCUS;
        InvalidateRect(window, nullptr, TRUE);
        if (styleOf(window) & BS_NOTIFY)
          notifyParent(window, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
      }
      return 0;
    case WM_SETTEXT: {
      LRESULT result = DefWindowProc(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_PAINT:
      paintButton(window);
      return 0;
    default:
      return controlDefault(window, message, wParam, lParam);
  }
}

// ---- Statics ----

namespace {

// A static whose parent gives it a hollow brush leaves its parent's
// background showing: the parent has painted beneath it already.
void showParentBackground(HWND window, HDC dc, const RECT& client) {
  HWND parent = GetParent(window);
  if (parent == nullptr) return;
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  // Turns the static's top left corner into the parent's client coordinates, so that the part of
  // the parent lying under the static is the one copied.
  ScreenToClient(parent, &origin);
  HDC parentDc = GetDC(parent);
  if (parentDc == nullptr) return;
  BitBlt(dc, 0, 0, client.right, client.bottom, parentDc, origin.x, origin.y, SRCCOPY);
  ReleaseDC(parent, parentDc);
}

// A bitmap static's image, at the top left or centred.
void paintStaticBitmap(HDC dc, const RECT& client, DWORD style, HBITMAP bitmap) {
  BITMAP info{};
  // A handle that GetObject cannot describe as a bitmap draws nothing, the same as no image.
  if (bitmap == nullptr || GetObject(bitmap, sizeof info, &info) == 0) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  int x = 0, y = 0;
  if (style & SS_CENTERIMAGE) {
    // A bitmap 40 wide in a client 100 wide starts at 30. A larger bitmap gets a negative start,
    // so its middle part is shown.
    x = (client.right - info.bmWidth) / 2;
    y = (client.bottom - info.bmHeight) / 2;
  }
  BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

// How a text static of that style draws its text.
UINT staticTextFormat(DWORD style) {
  const DWORD type = style & SS_TYPEMASK;
  UINT format = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
  if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
    format |= DT_SINGLELINE;
  else
    format |= DT_WORDBREAK;
  // DT_VCENTER needs DT_SINGLELINE, so a centred static gives up word wrapping.
  if (style & SS_CENTERIMAGE) format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  if (style & SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
  return format;
}

void paintStatic(HWND window) {
  auto* state = stateOf<StaticState>(window);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr || state == nullptr) return;
  RECT client;
  GetClientRect(window, &client);
  DWORD style = styleOf(window);
  DWORD type = style & SS_TYPEMASK;
  // The parent sees the static's font selected when it is asked for the
  // colours, and may select another one to draw the text in.
  HGDIOBJ oldFont = SelectObject(dc, fontOf(window));
  HBRUSH background = controlColors(window, dc, WM_CTLCOLORSTATIC);
  COLORREF textColor = GetTextColor(dc);
  auto textFont = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
  // Must come before the switch: the hollow brush makes the FillRect calls below paint nothing, so
  // the copied background stays under whatever is drawn next.
  if (background == static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))) showParentBackground(window, dc, client);
  switch (type) {
    case SS_OWNERDRAW:
      paintOwnerDrawn(window, dc, ODT_STATIC, 0);
      break;
    case SS_BLACKRECT: fillSolid(dc, client, GetSysColor(COLOR_WINDOWFRAME)); break;
    case SS_GRAYRECT: fillSolid(dc, client, GetSysColor(COLOR_3DSHADOW)); break;
    case SS_WHITERECT: fillSolid(dc, client, GetSysColor(COLOR_WINDOW)); break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
    case SS_ETCHEDFRAME:
      FillRect(dc, &client, background);
      frameSolid(dc, client, type == SS_BLACKFRAME ? GetSysColor(COLOR_WINDOWFRAME)
                             : type == SS_WHITEFRAME ? GetSysColor(COLOR_WINDOW)
                                                     : GetSysColor(COLOR_3DSHADOW));
      break;
    case SS_ETCHEDHORZ:
      FillRect(dc, &client, background);
      fillSolid(dc, RECT{client.left, client.top, client.right, client.top + 1}, GetSysColor(COLOR_3DSHADOW));
      fillSolid(dc, RECT{client.left, client.top + 1, client.right, client.top + 2}, GetSysColor(COLOR_3DHIGHLIGHT));
      break;
    case SS_ETCHEDVERT:
      FillRect(dc, &client, background);
      fillSolid(dc, RECT{client.left, client.top, client.left + 1, client.bottom}, GetSysColor(COLOR_3DSHADOW));
      fillSolid(dc, RECT{client.left + 1, client.top, client.left + 2, client.bottom}, GetSysColor(COLOR_3DHIGHLIGHT));
      break;
    case SS_BITMAP:
      FillRect(dc, &client, background);
      paintStaticBitmap(dc, client, style, reinterpret_cast<HBITMAP>(state->image));
      break;
    case SS_ICON:
      FillRect(dc, &client, background);
      break;
    default: {
      FillRect(dc, &client, background);
      drawControlText(dc, textFont, windowText(window), client, staticTextFormat(style),
                      IsWindowEnabled(window) ? textColor : GetSysColor(COLOR_GRAYTEXT));
      break;
    }
  }
  // Drawn last so that neither the fill nor the content covers it.
  if (style & SS_SUNKEN) frameSolid(dc, client, GetSysColor(COLOR_3DSHADOW));
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  EndPaint(window, &paint);
}

}  // namespace

bool staticUserClick(HWND window, bool twice) {
  // A static without SS_NOTIFY lets clicks through to what lies beneath.
  if (!(styleOf(window) & SS_NOTIFY)) return false;
  notifyParent(window, STN_CLICKED);
  // A simulated double click reports the single click first. The window procedure gets the same
  // order from two separate messages, so its double click case sends STN_DBLCLK alone.
  if (twice) notifyParent(window, STN_DBLCLK);
  return true;
}

LRESULT staticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = stateOf<StaticState>(window);
  switch (message) {
    case WM_NCCREATE:
      attachState(window, new StaticState);
      return DefWindowProc(window, message, wParam, lParam);
    case STM_SETIMAGE: {
      if (!state) return 0;
      HANDLE old = state->image;
      state->image = reinterpret_cast<HANDLE>(lParam);
      InvalidateRect(window, nullptr, TRUE);
      // Hands the previous image back to the sender. This procedure deletes neither the old nor
      // the new handle, so they stay with whoever made them.
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
      return state ? reinterpret_cast<LRESULT>(state->image) : 0;
    case WM_LBUTTONDOWN:
      if (styleOf(window) & SS_NOTIFY) notifyParent(window, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (styleOf(window) & SS_NOTIFY) notifyParent(window, STN_DBLCLK);
      return 0;
    case WM_SETTEXT: {
      LRESULT result = DefWindowProc(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_PAINT:
      paintStatic(window);
      return 0;
    default:
      return controlDefault(window, message, wParam, lParam);
  }
}

}  // namespace platform
