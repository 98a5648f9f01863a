/*
 * Paints a group box in one of two looks: a rounded frame with a caption tab, or a gradient band
 * above a square body. The setters change a colour, the look, the caption or the font and end in
 * redraw, which returns the box so that calls can be chained. The font is held twice, as a
 * description and as the handle made from it, so a change to the description must be followed by
 * remakeFont. OnPaint reads all this state and takes the caption from the window text while none
 * is stored.
 */
#include "panel/xp_group_box.h"

#include <algorithm>

#include "platform/window.h"

namespace {

constexpr DWORD kOwnPaintStyle = 0x40;  // the style bit the box keeps on its window
constexpr int kGradientSteps = 30;

// Adds one amount to red, green and blue, each capped at 255 so that a bright channel cannot spill
// into its neighbour: 0x404040 with 2 gives 0x424242, and white stays white.
COLORREF lighter(COLORREF color, int amount) {
  auto channel = [&](int shift) { return std::min(255, static_cast<int>((color >> shift) & 0xFF) + amount); };
  return RGB(channel(0), channel(8), channel(16));
}

}  // namespace

CXPGroupBox::CXPGroupBox()
    : borderColor_(GetSysColor(COLOR_BTNSHADOW)),
      captionBackgroundColor_(GetSysColor(COLOR_BTNFACE)),
      bodyColor_(GetSysColor(COLOR_BTNFACE)),
      captionTextColor_(GetSysColor(COLOR_ACTIVECAPTION)) {}

CXPGroupBox::~CXPGroupBox() {
  if (font_ != nullptr) DeleteObject(font_);
}

// Copies the font of the newly attached window into the box's own description, which the font
// setters then edit; the window's font handle is only read and is not deleted here.
void CXPGroupBox::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  ModifyStyle(0, kOwnPaintStyle);
  HFONT windowFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  // WM_GETFONT answers null when the window uses the system font, so that stock font supplies the
  // description.
  if (windowFont == nullptr) windowFont = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  GetObject(windowFont, sizeof fontDescription_, &fontDescription_);
  remakeFont();
}

BOOL CXPGroupBox::PreCreateWindow(CREATESTRUCT& create) {
  create.style |= kOwnPaintStyle;
  return TRUE;
}

// PreCreateWindow works on a local structure, so the style must be read back from it; the other
// fields are not used.
BOOL CXPGroupBox::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  CREATESTRUCT create{};
  create.style = static_cast<LONG>(style);
  if (!PreCreateWindow(create)) return FALSE;
  return CButton::Create(caption, static_cast<DWORD>(create.style), rect, parent, id);
}

// The box owns font_, and the old handle goes before the new one is made. That relies on no device
// context still holding it, which is why OnPaint selects the previous font again before it ends.
void CXPGroupBox::remakeFont() {
  if (font_ != nullptr) DeleteObject(font_);
  font_ = CreateFontIndirect(&fontDescription_);
}

CXPGroupBox& CXPGroupBox::redraw() {
  if (m_hWnd == nullptr) return *this;
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  HWND parent = ::GetParent(m_hWnd);
  if (parent != nullptr) {
    RECT box;
    ::GetWindowRect(m_hWnd, &box);
    // The parent's area under the box is repainted as well. GetWindowRect gives screen
    // coordinates, while InvalidateRect wants those of the parent's client area.
    POINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
    ::ScreenToClient(parent, &corners[0]);
    ::ScreenToClient(parent, &corners[1]);
    RECT inParent{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    ::InvalidateRect(parent, &inParent, TRUE);
    ::UpdateWindow(parent);
  }
  return *this;
}

CXPGroupBox& CXPGroupBox::SetBorderColor(COLORREF color) {
  borderColor_ = color;
  return redraw();
}

CXPGroupBox& CXPGroupBox::SetCaptionTextColor(COLORREF color) {
  captionTextColor_ = color;
  return redraw();
}

CXPGroupBox& CXPGroupBox::SetBackgroundColors(COLORREF caption, COLORREF body) {
  captionBackgroundColor_ = caption;
  bodyColor_ = body;
  return redraw();
}

CXPGroupBox& CXPGroupBox::SetBackgroundColor(COLORREF color) { return SetBackgroundColors(color, color); }

CXPGroupBox& CXPGroupBox::SetBodyColor(COLORREF color) {
  bodyColor_ = color;
  return redraw();
}

CXPGroupBox& CXPGroupBox::SetStyle(int style) {
  style_ = style;
  return redraw();
}

// Pads the text with one blank on each side, as OnPaint does with the window text. Null counts as
// empty and gives two blanks; that caption is not empty, so OnPaint does not fall back to the
// window text.
CXPGroupBox& CXPGroupBox::SetText(LPCSTR text) {
  if (m_hWnd != nullptr) caption_ = std::string(" ") + (text != nullptr ? text : "") + " ";
  return redraw();
}

CXPGroupBox& CXPGroupBox::SetBold(bool bold) {
  fontDescription_.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  remakeFont();
  return redraw();
}

CXPGroupBox& CXPGroupBox::SetFontName(const std::string& faceName, BYTE charSet) {
  // A face name too long for the fixed array is cut, and the closing zero is kept.
  std::snprintf(fontDescription_.lfFaceName, sizeof fontDescription_.lfFaceName, "%s", faceName.c_str());
  fontDescription_.lfCharSet = charSet;
  remakeFont();
  return redraw();
}

CXPGroupBox& CXPGroupBox::SetUnderline(bool underline) {
  fontDescription_.lfUnderline = underline ? 1 : 0;
  remakeFont();
  return redraw();
}

CXPGroupBox& CXPGroupBox::SetItalic(bool italic) {
  fontDescription_.lfItalic = italic ? 1 : 0;
  remakeFont();
  return redraw();
}

// The height goes in as tenths of a point, so 12 becomes 120. The font made from it serves only to
// read back the logical height and width (-16 for 12 points in the tests); weight, face and the
// rest of the description stay.
CXPGroupBox& CXPGroupBox::SetFontSize(int pointSize) {
  LOGFONT sized = fontDescription_;
  sized.lfHeight = pointSize * 10;
  sized.lfWidth = 0;
  HFONT made = platform::createPointFontIndirect(sized);
  LOGFONT result{};
  GetObject(made, sizeof result, &result);
  DeleteObject(made);
  fontDescription_.lfHeight = result.lfHeight;
  fontDescription_.lfWidth = result.lfWidth;
  remakeFont();
  return redraw();
}

CXPGroupBox& CXPGroupBox::SetFont(const LOGFONT& font) {
  fontDescription_ = font;
  remakeFont();
  return redraw();
}

CXPGroupBox& CXPGroupBox::SetAlignment(int alignment) {
  // 1 centres the caption and 2 puts it at the right; every other number becomes 0, the left.
  alignment_ = alignment == 1 || alignment == 2 ? alignment : 0;
  return redraw();
}

void CXPGroupBox::fillGradient(HDC dc, const RECT& rect) const {
  const int width = rect.right - rect.left;
  if (width <= 0 || rect.bottom <= rect.top) return;
  if (GetDeviceCaps(dc, BITSPIXEL) <= 16) {
    HBRUSH plain = CreateSolidBrush(captionBackgroundColor_);
    FillRect(dc, &rect, plain);
    DeleteObject(plain);
    return;
  }
  HPEN pens[kGradientSteps];
  // Pen i is 2 * (i + 1) lighter than the caption colour, so the steps run from 2 to 60.
  for (int i = 0; i < kGradientSteps; ++i)
    pens[i] = CreatePen(PS_SOLID, 1, lighter(captionBackgroundColor_, 2 * (i + 1)));
  HGDIOBJ previous = SelectObject(dc, pens[0]);
  for (int x = rect.left; x < rect.right; ++x) {
    // Maps the column to a pen by integer division: at width 60, columns 0 and 1 take pen 0 and
    // column 59 takes 59 * 30 / 60 = 29, the last. The index stays below 30 because x stops before
    // rect.right.
    SelectObject(dc, pens[((x - rect.left) * kGradientSteps) / width]);
    MoveToEx(dc, x, rect.top, nullptr);
    LineTo(dc, x, rect.bottom);
  }
  // A pen must not be deleted while it is selected, so the earlier one returns first.
  SelectObject(dc, previous);
  for (HPEN pen : pens) DeleteObject(pen);
}

void CXPGroupBox::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(m_hWnd, &paint);
  RECT client;
  GetClientRect(&client);
  const int left = client.left + 1, top = client.top + 1, right = client.right - 1, bottom = client.bottom - 1;

  HGDIOBJ previousFont = SelectObject(dc, font_);
  // The padded text is stored, so later paints find a caption and add no further blanks.
  if (caption_.empty()) {
    std::string text = GetWindowText();
    if (!text.empty()) caption_ = " " + text + " ";
  }
  SIZE extent{0, 0};
  if (!caption_.empty()) GetTextExtentPoint32(dc, caption_.c_str(), static_cast<int>(caption_.size()), &extent);
  const int w = extent.cx, h = extent.cy;

  HPEN border = CreatePen(PS_SOLID, 1, borderColor_);
  HBRUSH body = CreateSolidBrush(bodyColor_);
  HGDIOBJ previousPen = SelectObject(dc, border);
  HGDIOBJ previousBrush = SelectObject(dc, body);
  RECT captionBox{};
  if (style_ == 0) {
    captionBox.top = top;
    captionBox.bottom = top + h + 3;
    if (alignment_ == 1) {
      captionBox.left = left + (right - w - left) / 2;
      captionBox.right = captionBox.left + w;
    } else if (alignment_ == 2) {
      captionBox.right = right - 10;
      captionBox.left = right - 10 - w;
    } else {
      captionBox.left = left + 10;
      captionBox.right = left + 10 + w;
    }
    // The frame's top line lies at half the caption's height, so the tab drawn next sits across
    // it.
    RoundRect(dc, left, top + h / 2, right, bottom, 10, 10);
    captionBox.left -= 2;
    captionBox.right += 2;
    // This must follow the large frame, which it would cut away. It holds for the rest of the
    // paint and keeps the text, drawn with DT_NOCLIP, inside the tab.
    IntersectClipRect(dc, captionBox.left, captionBox.top, captionBox.right, captionBox.bottom);
    RECT inside{captionBox.left + 1, captionBox.top + 1, captionBox.right - 1, captionBox.bottom - 1};
    fillGradient(dc, inside);
    // Without the empty brush the outline would fill the tab and cover the gradient.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, captionBox.left, captionBox.top, captionBox.right, captionBox.bottom, 5, 5);
  } else {
    captionBox.top = top;
    captionBox.bottom = top + h;
    if (alignment_ == 1) {
      captionBox.left = left + (right - left - w) / 2;
      captionBox.right = captionBox.left + w;
    } else if (alignment_ == 2) {
      captionBox.right = right - 2;
      captionBox.left = right - 2 - w;
    } else {
      captionBox.left = left + 1;
      captionBox.right = left + 1 + w;
    }
    RECT whole{left, top, right, bottom};
    fillGradient(dc, whole);
    // The body covers the gradient from 2 pixels below the caption's height down, which leaves
    // only the band at the top.
    Rectangle(dc, left, top + h + 2, right, bottom);
  }

  COLORREF previousColor = SetTextColor(dc, captionTextColor_);
  int previousMode = SetBkMode(dc, TRANSPARENT);
  if (!caption_.empty())
    DrawText(dc, caption_.c_str(), static_cast<int>(caption_.size()), &captionBox,
             DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
  SetBkMode(dc, previousMode);
  SetTextColor(dc, previousColor);
  // previousBrush was saved before either brush came in, so this also undoes the empty brush of
  // the rounded look. Both own objects must be deselected before they are deleted.
  SelectObject(dc, previousBrush);
  SelectObject(dc, previousPen);
  SelectObject(dc, previousFont);
  DeleteObject(body);
  DeleteObject(border);
  EndPaint(m_hWnd, &paint);
}
