// The owner-drawn selector that the control bars paint inside the tool
// window. Like the buttons it has no window of its own: the owning bar paints
// it at the window's scroll position and forwards the mouse to it, and the
// list invalidates its own area (in client coordinates, without erasing). The
// open list is drawn over the diagram below or above the header, with a
// scroll bar of its own when the items do not fit in the maximum list height.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/clickable.h"
#include "host/font_spec.h"
#include "platform/window.h"

class CDropDownList : public CClickable {
 public:
  CDropDownList() = default;
  CDropDownList(const CDropDownList&) = delete;
  CDropDownList& operator=(const CDropDownList&) = delete;
  ~CDropDownList() override;

  // Stores the arguments; closed, opening downward, selection 0, maximum list
  // height 200.
  void create(HWND owner, int x, int y, int width, int height, COLORREF textColor,
              COLORREF borderColor, COLORREF backgroundColor, COLORREF hoverTextColor,
              COLORREF hoverBackgroundColor);
  void addItem(const std::string& text);
  // Empties the list; the selection, the hover row and the first row shown go
  // back to 0.
  void clearItems();
  // Selects without running the command; an open list closes.
  void setSelection(int index);

  void paint(HDC dc, int originX, int originY);

  // Each returns true when the list took the press.
  bool mouseDown(int x, int y);
  bool mouseDoubleClick(int x, int y);
  // True when the hover row changed.
  bool mouseMove(int x, int y);
  void mouseUp() { buttonHeld_ = false; }

  int selection() const { return selected_; }
  int hover() const { return hover_; }
  bool isOpen() const { return open_; }
  int itemCount() const { return static_cast<int>(items_.size()); }
  const std::string& item(int index) const { return items_[index]; }
  int itemHeight() const { return itemHeight_; }
  int firstVisible() const { return firstVisible_; }
  int visibleCount() const { return visibleCount_; }
  int listHeight() const { return listHeight_; }
  int arrowSize() const { return arrowSize_; }
  bool buttonHeld() const { return buttonHeld_; }
  // The painted top of an item's row, recorded by the last paint that showed it.
  int itemTop(int index) const { return itemPositions_[index]; }

  // Set by the owning bar directly.
  bool visible = true;
  bool opensUpward = false;
  int maxListHeight = 200;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

 private:
  struct Box {
    int left, top, right, bottom;
  };
  Box header() const;
  // The header and the list box under or over it.
  Box area() const;
  // The list part of the area, the rightmost 19 pixels of which are the
  // scroll-bar zone.
  Box listPart() const;
  bool inScrollZone(int x, int y) const;
  void paintList(HDC dc);
  void paintScrollBar(HDC dc, const Box& listBox);
  // The first row shown for a point on the scroll track; the row is kept when
  // the track leaves no room to divide by.
  int trackRow(int y) const;
  void invalidate(const Box& box);
  void release();

  int selected_ = 0;
  int hover_ = 0;
  int itemHeight_ = 0;
  int firstVisible_ = 0;
  int visibleCount_ = 0;
  bool buttonHeld_ = false;
  std::vector<std::string> items_;
  size_t measuredItems_ = 0;  // items_ before this one have had their height taken
  std::vector<int> itemPositions_;
  int listHeight_ = 0;
  bool open_ = false;
  int arrowSize_ = 18;
  HWND owner_ = nullptr;
  int originX_ = 0;
  int originY_ = 0;
  COLORREF textColor_ = 0;
  COLORREF borderColor_ = 0;
  COLORREF backgroundColor_ = 0;
  COLORREF hoverTextColor_ = 0;
  COLORREF hoverBackgroundColor_ = 0;
  HBRUSH textBrush_ = nullptr;
  HBRUSH hoverBrush_ = nullptr;
  HBRUSH backgroundBrush_ = nullptr;
  HPEN borderPen_ = nullptr;
  HPEN blackPen_ = nullptr;
  HFONT font_ = nullptr;
};
