/*
 * Draws a drop-down control into a device context that the caller passes and handles the mouse
 * over it. Painting stores the origin, the row height, the visible row count, the list height and
 * the row positions; the mouse handlers test against these stored values, so they follow the last
 * paint. Mouse handlers draw nothing themselves: they change the open flag, the hover row, the
 * selection or the first visible row and invalidate the affected box, and the next paint shows the
 * result.
 */
#include "host/drop_down_list.h"

#include <algorithm>
#include <cstdint>

#include "drop_down_track.h"
#include "host/gdi_scope.h"

using host_drawing::drawClippedText;
using host_drawing::textExtentOf;

namespace {
constexpr int kScrollBarWidth = 19;
constexpr int kArrowZone = 18;
constexpr int kThumbHeight = 20;
// The scroll arrows: the black up- and down-pointing triangles.
constexpr const char* kUpArrow = "\xE2\x96\xB2";
// Each triangle is one character of three UTF-8 bytes, which is the length given to TextOut.
constexpr const char* kDownArrow = "\xE2\x96\xBC";
}  // namespace

CDropDownList::~CDropDownList() { release(); }

// Deletes the GDI objects and nulls the handles, so that create() can run again and the destructor
// can follow without deleting anything twice.
void CDropDownList::release() {
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(textBrush_), static_cast<HGDIOBJ>(hoverBrush_),
                         static_cast<HGDIOBJ>(backgroundBrush_), static_cast<HGDIOBJ>(borderPen_),
                         static_cast<HGDIOBJ>(blackPen_), static_cast<HGDIOBJ>(font_)})
    if (object != nullptr) DeleteObject(object);
  textBrush_ = hoverBrush_ = backgroundBrush_ = nullptr;
  borderPen_ = blackPen_ = nullptr;
  font_ = nullptr;
}

void CDropDownList::create(HWND owner, int x, int y, int width, int height, COLORREF textColor,
                           COLORREF borderColor, COLORREF backgroundColor,
                           COLORREF hoverTextColor, COLORREF hoverBackgroundColor) {
  release();
  owner_ = owner;
  this->x = x;
  this->y = y;
  this->width = width;
  this->height = height;
  textColor_ = textColor;
  borderColor_ = borderColor;
  backgroundColor_ = backgroundColor;
  hoverTextColor_ = hoverTextColor;
  hoverBackgroundColor_ = hoverBackgroundColor;
  open_ = false;
  opensUpward = false;
  selected_ = 0;
  firstVisible_ = 0;
  // Zeroing both makes the next open paint measure the items again; the items themselves survive
  // create().
  itemHeight_ = 0;
  measuredItems_ = 0;
  // A caller that wants another height limit has to set it after create().
  maxListHeight = 200;
  textBrush_ = CreateSolidBrush(textColor);
  hoverBrush_ = CreateSolidBrush(hoverBackgroundColor);
  backgroundBrush_ = CreateSolidBrush(backgroundColor);
  borderPen_ = CreatePen(PS_SOLID, 1, borderColor);
  blackPen_ = CreatePen(PS_SOLID, 1, 0x000000);
  // The size is in tenths of a point, so 100 gives 10 points.
  font_ = createPointFont("Arial", 100, FW_BOLD);
}

void CDropDownList::addItem(const std::string& text) {
  items_.push_back(text);
  // Keeps one position per item, since paintList() and mouseMove() use the same index for both
  // vectors.
  itemPositions_.resize(items_.size(), 0);
}

void CDropDownList::clearItems() {
  items_.clear();
  measuredItems_ = 0;
  itemPositions_.clear();
  selected_ = 0;
  hover_ = 0;
  firstVisible_ = 0;
}

// Stores the index unchecked; paint() shows an empty header for one outside the items. An open
// list is closed and invalidated, and clicked() is not run.
void CDropDownList::setSelection(int index) {
  selected_ = index;
  if (open_) {
    Box invalid = area();
    open_ = false;
    invalidate(invalid);
  }
}

// The header in painted coordinates, with right and bottom exclusive: origin 100, x 10 and width
// 80 give 110 to 190.
CDropDownList::Box CDropDownList::header() const {
  int left = originX_ + x;
  int top = originY_ + y;
  return {left, top, left + width, top + height};
}

// Uses the list height of the last open paint plus one pixel. With a header bottom of 40 and a
// painted height of 62 the part runs from 40 to 103.
CDropDownList::Box CDropDownList::listPart() const {
  Box h = header();
  if (opensUpward) return {h.left, h.top - listHeight_ - 1, h.right, h.top};
  return {h.left, h.bottom, h.right, h.bottom + listHeight_ + 1};
}

CDropDownList::Box CDropDownList::area() const {
  Box h = header();
  Box list = listPart();
  return {h.left, std::min(h.top, list.top), h.right, std::max(h.bottom, list.bottom)};
}

bool CDropDownList::inScrollZone(int px, int py) const {
  Box list = listPart();
  return px >= list.right - kScrollBarWidth && px < list.right && py >= list.top &&
         py < list.bottom;
}

void CDropDownList::invalidate(const Box& box) {
  if (owner_ == nullptr) return;
  // Boxes carry the paint origin, while InvalidateRect wants client coordinates, so the origin is
  // taken off again.
  RECT client{box.left - originX_, box.top - originY_, box.right - originX_,
              box.bottom - originY_};
  InvalidateRect(owner_, &client, FALSE);
}

void CDropDownList::paint(HDC dc, int originX, int originY) {
  if (!visible) return;
  originX_ = originX;
  originY_ = originY;
  Box h = header();
  const std::string shown =
      selected_ >= 0 && selected_ < itemCount() ? items_[selected_] : std::string();

  // The old objects and colours are kept and put back at the end, so that none of the control's
  // own objects stays selected in the caller's DC, where release() could not delete it.
  HGDIOBJ oldFont = SelectObject(dc, font_);
  HGDIOBJ oldPen = SelectObject(dc, blackPen_);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  int oldBkMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldTextColor = GetTextColor(dc);
  SIZE text = textExtentOf(dc, shown);

  RoundRect(dc, h.left, h.top, h.right, h.bottom, 2, 2);
  SelectObject(dc, borderPen_);
  SelectObject(dc, backgroundBrush_);
  Rectangle(dc, h.left + 1, h.top + 1, h.right - 1, h.bottom - 1);
  Box inner{h.left + 2, h.top + 2, h.right - 2, h.bottom - 2};

  // Reserves 20 pixels at the right for a separator and the arrow. For a header from 0 to 100 the
  // inner right edge becomes 78, the separator is at 79 and the arrow spans 84 to 94 with its tip
  // at 89.
  if (inner.right - inner.left > 20) {
    inner.right -= 20;
    int right = inner.right;
    MoveToEx(dc, right + 1, inner.top, nullptr);
    LineTo(dc, right + 1, inner.bottom);
    int innerHeight = inner.bottom - inner.top;
    // Centres the 5-pixel-high arrow, rounding an odd remainder up: an inner height of 20 leaves
    // 15, so it starts 8 pixels down.
    int m = inner.top + (innerHeight - 5) / 2 + ((innerHeight - 5) % 2 != 0 ? 1 : 0);
    POINT arrow[3] = {{right + 6, m}, {right + 16, m}, {right + 11, m + 5}};
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, textBrush_);
    Polygon(dc, arrow, 3);
  }

  int textY = h.top + 2;
  // Centres text that fits: height 24 and text height 16 give an offset of 4. Taller text starts 2
  // pixels below the top.
  if (text.cy < height - 4) textY = h.top + (height - text.cy - 4) / 2 + 2;
  SetTextColor(dc, textColor_);
  // A selection wider than the header is shortened and ends with "..".
  std::string fitted = shown;
  const int room = inner.right - (h.left + 3);
  if (text.cx > room && room > 0) {
    const int dots = textExtentOf(dc, "..").cx;
    // Bytes are dropped until the rest and the dots fit, then the cut moves back past UTF-8
    // continuation bytes so that no character is split. If nothing fits, just the dots remain.
    size_t keep = shown.size();
    while (keep > 0 && textExtentOf(dc, shown.substr(0, keep)).cx + dots > room) --keep;
    while (keep > 0 && keep < shown.size() && (static_cast<unsigned char>(shown[keep]) & 0xC0) == 0x80) --keep;
    fitted = shown.substr(0, keep) + "..";
  }
  drawClippedText(dc, h.left + 3, textY, RECT{inner.left, inner.top, inner.right, inner.bottom},
                  fitted);

  if (open_) paintList(dc);

  SetTextColor(dc, oldTextColor);
  SetBkMode(dc, oldBkMode);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
}

void CDropDownList::paintList(HDC dc) {
  const int count = itemCount();
  // Each item is measured once, in the list's own font: a list of hundreds
  // of thousands of functions costs a paint only the rows it shows.
  for (; measuredItems_ < items_.size(); ++measuredItems_)
    itemHeight_ = std::max(itemHeight_, static_cast<int>(textExtentOf(dc, items_[measuredItems_]).cy));

  // The product is taken in 64 bits because a very long list could overflow an int. With a limit
  // of 200 and 16-pixel rows, 12 items need 194 and fit; 13 need 210 and scroll.
  if (static_cast<int64_t>(count) * itemHeight_ + 2 <= maxListHeight) {
    visibleCount_ = count;
    firstVisible_ = 0;
  } else {
    // The most rows whose box fits the list's height.
    const int room = maxListHeight - 2;
    // The row height is checked before it divides, as it is 0 when nothing has been measured.
    visibleCount_ = room < 0 || itemHeight_ <= 0 ? 0 : std::min(count, room / itemHeight_);
    if (visibleCount_ < 1) return;  // not even one row fits
    // Pulls the first row back so that the last page stays full: 50 items with 12 visible allow at
    // most row 38.
    firstVisible_ = std::min(firstVisible_, std::max(count - visibleCount_, 0));
  }

  Box h = header();
  int boxHeight = visibleCount_ * itemHeight_ + 2;
  Box box{h.left, opensUpward ? h.top - boxHeight : h.bottom, h.right, 0};
  box.bottom = box.top + boxHeight;
  SelectObject(dc, blackPen_);
  SelectObject(dc, backgroundBrush_);
  Rectangle(dc, box.left, box.top, box.right, box.bottom);
  RECT inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};

  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, hoverBrush_);
  for (int k = 0; k < visibleCount_ && firstVisible_ + k < count; ++k) {
    int index = firstVisible_ + k;
    int top = inner.top + k * itemHeight_;
    if (index == hover_) {
      // Without a pen a rectangle fills one pixel less each way.
      Rectangle(dc, inner.left, top, inner.right + 1, top + itemHeight_ + 1);
      SetTextColor(dc, hoverTextColor_);
    } else {
      SetTextColor(dc, textColor_);
    }
    drawClippedText(dc, originX_ + x + 3, top, inner, items_[index]);
    // mouseMove() finds the row under the pointer from these tops; it visits just the visible
    // rows, whose tops are refreshed here.
    itemPositions_[index] = top;
  }

  listHeight_ = boxHeight;
  // Returning when every row is shown also keeps the scroll bar's division by the hidden row count
  // away from zero.
  if (visibleCount_ >= count) return;
  paintScrollBar(dc, box);
}

void CDropDownList::paintScrollBar(HDC dc, const Box& box) {
  // The bar never starts left of the box, even when the list is narrower than the bar.
  Box bar{std::max(box.left, box.right - kScrollBarWidth), box.top, box.right, box.bottom};
  SelectObject(dc, blackPen_);
  SelectObject(dc, backgroundBrush_);
  Rectangle(dc, bar.left, bar.top, bar.right, bar.bottom);
  int barHeight = bar.bottom - bar.top;
  // Two 18-pixel arrow zones need 36 pixels, so 37 is the least height that leaves a track.
  if (barHeight < 37) {
    // Too short for arrows and a track: an upper and a lower half.
    arrowSize_ = barHeight / 2;
    int middle = bar.top + barHeight / 2;
    MoveToEx(dc, bar.left, middle, nullptr);
    LineTo(dc, bar.right, middle);
    return;
  }
  SetTextColor(dc, textColor_);
  TextOut(dc, bar.left + 3, bar.top + 1, kUpArrow, 3);
  TextOut(dc, bar.left + 3, bar.bottom - 18, kDownArrow, 3);
  RECT track{bar.left, bar.top + kArrowZone, bar.right, bar.bottom - kArrowZone};
  FillRect(dc, &track, textBrush_);
  arrowSize_ = kArrowZone;
  int trackHeight = track.bottom - track.top;
  if (trackHeight > kArrowZone) {
    int scrollable = itemCount() - visibleCount_;
    // Spreads the thumb's free travel over the hidden rows. A 158-pixel track with 38 hidden rows
    // puts the thumb 69 pixels down at row 19 and 138 down at row 38, where it ends flush with the
    // track.
    int thumbTop = track.top + (trackHeight - kThumbHeight) * firstVisible_ / scrollable;
    RECT thumb{bar.left, thumbTop, bar.right, thumbTop + kThumbHeight};
    FillRect(dc, &thumb, backgroundBrush_);
  } else if (trackHeight >= 3) {
    arrowSize_ = trackHeight / 2;
  }
}

// Turns a pointer height into a first row. With 50 items, 12 visible and a zone from 40 to 235, a
// y of 138 gives 38 * 67 / 134, row 19.
int CDropDownList::trackRow(int py) const {
  Box list = listPart();
  return host_drawing::trackFirstVisible(py, list.top, list.bottom - list.top, itemCount(),
                                         visibleCount_, firstVisible_);
}

// Returns whether the press was taken. A closed list takes presses on its header and opens; an
// open one takes them all, and a press outside its area leaves it open.
bool CDropDownList::mouseDown(int px, int py) {
  if (!visible) return false;
  buttonHeld_ = true;
  Box h = header();
  if (!open_) {
    if (px < h.left || px >= h.right || py < h.top || py >= h.bottom) return false;
    open_ = true;
    hover_ = selected_;
    // The real list height is known only after a paint, so the area to redraw is estimated at one
    // header height per item: 5 items under a 20-pixel header give 100 pixels.
    int extent = itemCount() * height;
    if (opensUpward)
      invalidate({h.left, std::max(h.top - extent, 1), h.right, h.bottom});
    else
      invalidate({h.left, h.top, h.right, h.bottom + extent});
    return true;
  }

  Box whole = area();
  invalidate(whole);
  if (px < whole.left || px >= whole.right || py < whole.top || py >= whole.bottom) return true;

  Box list = listPart();
  if (inScrollZone(px, py)) {
    int last = std::max(itemCount() - visibleCount_, 0);
    // The arrow zones move one row and the part between them jumps to the matching row; the list
    // stays open either way.
    if (py < list.top + arrowSize_)
      firstVisible_ = std::max(firstVisible_ - 1, 0);
    else if (py > list.bottom - arrowSize_)
      firstVisible_ = std::min(firstVisible_ + 1, last);
    else
      firstVisible_ = trackRow(py);
    return true;
  }
  // A press on the rows (and, for an upward list, on the header too) chooses
  // the hover row; a press on a downward list's header only closes it.
  if (py >= list.top && hover_ != selected_) {
    // The selection is stored before clicked() runs, so the command sees the new row. Choosing the
    // row already selected just closes the list.
    selected_ = hover_;
    clicked();
  }
  open_ = false;
  return true;
}

bool CDropDownList::mouseDoubleClick(int px, int py) {
  bool taken = mouseDown(px, py);
  // The second press acts like a first one, but later moves must not drag the scroll track.
  buttonHeld_ = false;
  return taken;
}

// Returns true only when the hover row changes; a scroll drag invalidates the list but returns
// false. The hover row is what a later press selects.
bool CDropDownList::mouseMove(int px, int py) {
  if (!visible || !open_) return false;
  Box whole = area();
  if (px <= whole.left || px >= whole.right || py <= whole.top || py >= whole.bottom) return false;
  if (inScrollZone(px, py)) {
    if (!buttonHeld_) return false;
    int row = trackRow(py);
    if (row != firstVisible_) {
      firstVisible_ = row;
      invalidate(whole);
    }
    return false;
  }
  for (int k = 0; k < visibleCount_ && firstVisible_ + k < itemCount(); ++k) {
    int index = firstVisible_ + k;
    int top = itemPositions_[index];
    // A row owns the pixels below its top up to and including the next row's top: top 41 and
    // height 16 cover 42 to 57, so neighbours never overlap.
    if (top < py && py <= top + itemHeight_) {
      if (index == hover_) return false;
      hover_ = index;
      invalidate(whole);
      return true;
    }
  }
  return false;
}
