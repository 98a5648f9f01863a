// The base of the engine's in-window buttons. The engine paints its own
// controls inside the tool window (there are no child windows): the owning
// bar paints each widget into the window's memory DC at the window's scroll
// position, forwards the mouse to it, and the widget invalidates its own box
// in the owner window.
//
// The box (x, y, width, height) is relative to the paint origin that the bar
// passes with every paint, which is always the scroll position. On the client
// area the box is therefore (x, y, width, height); in the painted buffer and
// in the mouse handlers, which get diagram coordinates, it is moved by the
// origin of the last paint.
#pragma once

#include <string>

#include "host/clickable.h"
#include "host/font_spec.h"
#include "platform/window.h"

class CWidget : public CClickable {
 public:
  CWidget(const CWidget&) = delete;
  CWidget& operator=(const CWidget&) = delete;
  ~CWidget() override;

  // Disabling also clears the press.
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool isChecked() const { return checked_; }
  // Stores a changed state and invalidates the button.
  void setChecked(bool checked);
  // Makes the button a two-state button: its command runs on the press.
  void setToggle() { toggle_ = true; }
  bool isToggle() const { return toggle_; }
  bool isPressed() const { return pressed_; }
  // Replaces the caption; it is measured again at the next paint.
  void setCaption(const std::string& caption);
  const std::string& caption() const { return caption_; }
  SIZE captionSize() const { return captionSize_; }
  HWND ownerWindow() const { return owner_; }
  int paintOriginX() const { return originX_; }
  int paintOriginY() const { return originY_; }

  // Invalidates the box in client coordinates, without erasing.
  void invalidate();
  // A press strictly inside the box (an edge misses) presses a visible,
  // enabled button; a toggle button runs its command at once.
  bool mouseDown(int x, int y);
  // A pressed button is released wherever the pointer is, and a plain button
  // runs its command.
  bool mouseUp(int x, int y);

  // Set by the owning bar directly.
  bool visible = true;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  COLORREF textColor = 0;
  COLORREF borderColor = 0;
  COLORREF fillColor = 0;

 protected:
  CWidget() = default;
  // What both buttons' create() do: store the arguments and make the fill
  // brush, the checked brush and the font.
  void createWidget(HWND owner, const std::string& caption, int x, int y, int width, int height,
                    COLORREF textColor, COLORREF borderColor, COLORREF fillColor);

  // One paint of a button: the constructor remembers the origin and draws the
  // frame of the button's state, selects the font and measures the caption;
  // the destructor puts the DC's pen, brush and font back.
  class CPaint {
   public:
    CPaint(CWidget& widget, HDC dc, int originX, int originY);
    ~CPaint();
    CPaint(const CPaint&) = delete;
    CPaint& operator=(const CPaint&) = delete;

    // The box's top-left in the DC and the text colour of the state.
    int left() const { return left_; }
    int top() const { return top_; }
    COLORREF textColor() const { return textColor_; }
    // The caption, centred in the box shrunk by 2 and clipped to it.
    void drawCaption();

   private:
    CWidget& widget_;
    HDC dc_;
    int left_;
    int top_;
    COLORREF textColor_;
    HPEN outerPen_;
    HPEN innerPen_;
    HGDIOBJ oldPen_;
    HGDIOBJ oldBrush_;
    int oldBkMode_;
    COLORREF oldTextColor_;
  };

 private:
  bool hit(int x, int y) const;

  bool toggle_ = false;
  bool checked_ = false;
  bool pressed_ = false;
  HWND owner_ = nullptr;
  bool enabled_ = true;
  std::string caption_;
  int originX_ = 0;
  int originY_ = 0;
  HBRUSH fillBrush_ = nullptr;
  HBRUSH checkedBrush_ = nullptr;
  CFontSpec font_;
  SIZE captionSize_{0, 0};
};
