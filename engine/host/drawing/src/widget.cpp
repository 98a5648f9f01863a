/*
 * Base behaviour of a button-like widget drawn inside its owner window: state, mouse handling and
 * the framed face. Painting records the origin that hit testing later uses, so mouse points are
 * judged against the last painted position. State changes that show call invalidate, and the
 * owner's next paint draws them through CPaint.
 */
#include "host/widget.h"

#include "host/gdi_scope.h"

namespace {
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kDisabledText = 0x808080;
constexpr COLORREF kCheckedFill = 0xFFEBD2;
}  // namespace

CWidget::~CWidget() {
  if (fillBrush_ != nullptr) DeleteObject(fillBrush_);
  if (checkedBrush_ != nullptr) DeleteObject(checkedBrush_);
}

void CWidget::createWidget(HWND owner, const std::string& caption, int x, int y, int width,
                           int height, COLORREF textColor, COLORREF borderColor,
                           COLORREF fillColor) {
  owner_ = owner;
  setCaption(caption);
  this->x = x;
  this->y = y;
  this->width = width;
  this->height = height;
  this->textColor = textColor;
  this->borderColor = borderColor;
  this->fillColor = fillColor;
  // Old brushes are freed first, so a widget can be created again. The fill brush keeps the colour
  // given here; assigning fillColor later doesn't change it.
  if (fillBrush_ != nullptr) DeleteObject(fillBrush_);
  if (checkedBrush_ != nullptr) DeleteObject(checkedBrush_);
  fillBrush_ = CreateSolidBrush(fillColor);
  checkedBrush_ = CreateSolidBrush(kCheckedFill);
  font_.create("Arial", 10, true);
}

void CWidget::setEnabled(bool enabled) {
  enabled_ = enabled;
  // Dropping the press means a mouse button released after disabling, or after enabling again,
  // doesn't click.
  if (!enabled) pressed_ = false;
}

void CWidget::setChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  invalidate();
}

void CWidget::setCaption(const std::string& caption) {
  caption_ = caption;
  // A zero size marks the caption as unmeasured; the next CPaint measures it, once the font is
  // selected into a device context.
  captionSize_ = {0, 0};
}

void CWidget::invalidate() {
  if (owner_ == nullptr) return;
  RECT box{x, y, x + width, y + height};
  InvalidateRect(owner_, &box, FALSE);
}

// The edges themselves don't count: with left 10 and width 20, px hits from 11 to 29.
bool CWidget::hit(int px, int py) const {
  int left = originX_ + x;
  int top = originY_ + y;
  return left < px && px < left + width && top < py && py < top + height;
}

bool CWidget::mouseDown(int px, int py) {
  if (!visible || !enabled_ || !hit(px, py)) return false;
  pressed_ = true;
  invalidate();
  // A toggle acts on the press, other widgets on the release in mouseUp, so each press clicks
  // once.
  if (toggle_) clicked();
  return true;
}

bool CWidget::mouseUp(int, int) {
  if (!visible || !enabled_) {
    pressed_ = false;
    return false;
  }
  if (!pressed_) return false;
  pressed_ = false;
  invalidate();
  if (!toggle_) clicked();
  return true;
}

// Draws the frame and fill at once and leaves the font selected for the caption; the destructor
// undoes the selections, so the object must live until the face is finished.
CWidget::CPaint::CPaint(CWidget& widget, HDC dc, int originX, int originY)
    : widget_(widget), dc_(dc) {
  widget.originX_ = originX;
  widget.originY_ = originY;
  left_ = originX + widget.x;
  top_ = originY + widget.y;
  int right = left_ + widget.width;
  int bottom = top_ + widget.height;

  COLORREF outer = kBlack;
  COLORREF inner = widget.borderColor;
  textColor_ = widget.textColor;
  if (!widget.enabled_) {
    outer = widget.borderColor;
    textColor_ = kDisabledText;
  } else if (widget.pressed_ && !widget.toggle_) {
    outer = widget.borderColor;
    inner = widget.fillColor;
  }
  outerPen_ = CreatePen(PS_SOLID, 1, outer);
  innerPen_ = CreatePen(PS_SOLID, 1, inner);

  oldPen_ = SelectObject(dc, outerPen_);
  // With no brush the outer frame leaves its inside untouched; the inner rectangle, one pixel in,
  // does the filling.
  oldBrush_ = SelectObject(dc, GetStockObject(NULL_BRUSH));
  RoundRect(dc, left_, top_, right, bottom, 2, 2);
  SelectObject(dc, innerPen_);
  SelectObject(dc, widget.toggle_ && widget.checked_ ? widget.checkedBrush_ : widget.fillBrush_);
  Rectangle(dc, left_ + 1, top_ + 1, right - 1, bottom - 1);

  widget.font_.dc = dc;
  widget.font_.select();
  if (widget.captionSize_.cx == 0 && widget.captionSize_.cy == 0)
    widget.captionSize_ = widget.font_.textExtent(widget.caption_);
  oldBkMode_ = GetBkMode(dc);
  oldTextColor_ = GetTextColor(dc);
}

CWidget::CPaint::~CPaint() {
  SetBkMode(dc_, oldBkMode_);
  SetTextColor(dc_, oldTextColor_);
  widget_.font_.unselect();
  // The old pen must be back before the two made here are deleted, as GDI won't delete a selected
  // one.
  SelectObject(dc_, oldBrush_);
  SelectObject(dc_, oldPen_);
  DeleteObject(outerPen_);
  DeleteObject(innerPen_);
}

void CWidget::CPaint::drawCaption() {
  const CWidget& w = widget_;
  // Inside the frame: the box shrunk by 2.
  RECT clip{left_ + 2, top_ + 2, left_ + w.width - 2, top_ + w.height - 2};
  SIZE size = w.captionSize_;
  // Centres a caption that fits: 40 wide in a width of 100 starts at (100 - 40 - 4) / 2 + 2 = 30.
  // A longer one starts at 2 and loses its end to the clip.
  int textX = left_ + (size.cx < w.width - 4 ? (w.width - size.cx - 4) / 2 + 2 : 2);
  int textY = top_ + (size.cy < w.height - 4 ? (w.height - size.cy - 4) / 2 + 2 : 2);
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, textColor_);
  host_drawing::drawClippedText(dc_, textX, textY, clip, w.caption_);
}
