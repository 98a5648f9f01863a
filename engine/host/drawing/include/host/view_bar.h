// What the views' control strips share (the Active File and Macro views'
// strip, the Macro Relation view's, the function views' and the tool
// window's main control bar at the bottom): their widgets' colours, the
// strip's box, the row of widgets that a narrow window cuts short, and the
// buttons that hide and show a strip. The widgets have no windows of their
// own: a bar paints them at the window's scroll position and is offered the
// mouse in diagram coordinates.
#pragma once

#include <array>

#include "host/image_button.h"
#include "host/text_button.h"

class CViewBar {
 protected:
  // Widgets are black on white in a grey border, 22 pixels high; an open
  // list shows the row under the mouse on blue.
  static constexpr COLORREF kWhite = 0xFFFFFF, kBlack = 0x000000, kButtonBorder = 0x808080;
  static constexpr COLORREF kListHoverBackground = 0xC86400;
  static constexpr int kButtonHeight = 22;
  // The strip's border, a lighter grey.
  static constexpr COLORREF kBarBorder = 0xC8C8C8;

  // A button of the bar (a text or image button), black on white in a grey
  // border.
  template <class Button>
  static void createButton(Button& button, HWND owner, const char* caption, int x, int y, int width) {
    button.create(owner, caption, x, y, width, kButtonHeight, kBlack, kButtonBorder, kWhite);
  }
  // The same showing the bitmap of that resource number.
  static void createImageButton(CImageButton& button, HWND owner, const char* caption, int x, int y, int width,
                                int bitmap);
  // The strip's white box with its border, width by height at (x, y) of the
  // painted buffer.
  static void paintStrip(HDC dc, int x, int y, int width, int height);
};

// A strip across the top of a view, one row high, that a button at its right
// end hides down to that button and shows again.
class CTopViewBar : public CViewBar {
 public:
  static constexpr int kHeight = 28;
  // What mouseDown answers when a button of the strip took the press.
  static constexpr int kButtonPress = 9999;

  virtual ~CTopViewBar() = default;
  // The content starts below the strip while it is shown.
  int height() const { return shown ? kHeight : 0; }
  // The show and hide commands.
  virtual void setShown(bool value) = 0;

  bool shown = true;

 protected:
  static constexpr int kRowTop = 3;
  // The room at the right end that the show and hide buttons keep.
  static constexpr int kControlRoom = 25;

  // The six buttons that roll and unroll all of the boxes, their attribute
  // sections and their method sections, in that order, at those places of
  // the row.
  static void createRollButtons(const std::array<CImageButton*, 6>& buttons, HWND owner, const std::array<int, 6>& x);

  // The strip's box across a window of that width whose visible part starts
  // at the origin (the scroll position).
  static void paintStrip(HDC dc, int width, int originX, int originY) {
    CViewBar::paintStrip(dc, originX, originY, width, kHeight);
  }
  // A widget of the row is painted unless it would reach into the room of
  // the show and hide buttons.
  template <class Widget>
  static void paintInRow(Widget& widget, HDC dc, int width, int originX, int originY) {
    if (widget.x + widget.width < width - kControlRoom) widget.paint(dc, originX, originY);
  }
  // A show or hide button, at the strip's right end.
  template <class Button>
  static void paintAtRightEnd(Button& button, HDC dc, int width, int originX, int originY) {
    button.x = width - 24;
    button.y = kRowTop;
    button.paint(dc, originX, originY);
  }
};

// The buttons that show and hide a strip, and the one that does both.
class CShowBarButton final : public CImageButton {
 public:
  CTopViewBar* bar = nullptr;
  void clicked() override { bar->setShown(true); }
};
class CHideBarButton final : public CImageButton {
 public:
  CTopViewBar* bar = nullptr;
  void clicked() override { bar->setShown(false); }
};
class CToggleBarButton final : public CTextButton {
 public:
  CTopViewBar* bar = nullptr;
  void clicked() override { bar->setShown(!bar->shown); }
};
