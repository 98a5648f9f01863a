/*
 * Paints a progress bar with status text below it, from GDI objects the panel owns. init must run
 * before paint, which draws with the pen, brushes and font made there; release frees the pen and
 * brushes.
 */
#include "host/progress_panel.h"

#include "host/gdi_scope.h"

namespace {
constexpr COLORREF kBorder = 0x646464;
constexpr COLORREF kBar = 0xFFBE96;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kText = 0xB45028;  // dark cornflower, 7:1 on white
}  // namespace

CProgressPanel::~CProgressPanel() { release(); }

// Nulling the handles lets init run again, and the destructor follow, without deleting an object
// twice.
void CProgressPanel::release() {
  if (borderPen_ != nullptr) DeleteObject(borderPen_);
  if (barBrush_ != nullptr) DeleteObject(barBrush_);
  if (backgroundBrush_ != nullptr) DeleteObject(backgroundBrush_);
  borderPen_ = nullptr;
  barBrush_ = backgroundBrush_ = nullptr;
}

void CProgressPanel::init() {
  release();
  font_.create("Arial", 16, true);
  font_.textColor = kText;
  font_.setsTextColor = true;
  borderPen_ = CreatePen(PS_SOLID, 1, kBorder);
  barBrush_ = CreateSolidBrush(kBar);
  backgroundBrush_ = CreateSolidBrush(kWhite);
}

void CProgressPanel::paint(HDC dc, int windowWidth, int percent, const std::string& statusText) {
  if (firstPaint_) {
    firstPaint_ = false;
    RECT visible{0, 0, 0, 0};
    GetClipBox(dc, &visible);
    FillRect(dc, &visible, backgroundBrush_);
  }
  if (windowWidth > 20) {
    // The bar's right edge: a 220 wide window at 50 percent gives 200 * 50 / 100 + 9 = 109. The
    // unfilled part starts one pixel earlier, so the two outlines share a column.
    int end = (windowWidth - 20) * percent / 100 + 9;
    HGDIOBJ oldPen = SelectObject(dc, borderPen_);
    HGDIOBJ oldBrush = SelectObject(dc, backgroundBrush_);
    RoundRect(dc, end - 1, 7, windowWidth - 9, 23, 2, 2);
    SelectObject(dc, barBrush_);
    RoundRect(dc, 9, 7, end, 23, 2, 2);
    // The old objects go back because GDI can't delete a pen or brush that is still selected.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
  }
  font_.dc = dc;
  font_.select();
  auto out = [dc](int x, int y, const std::string& text) {
    TextOut(dc, x, y, text.data(), static_cast<int>(text.size()));
  };
  if (!statusText.empty()) {
    out(8, 27, statusText);
  } else {
    const std::string processing = "Processing...";
    out(8, 27, processing);
    out(8, 27 + font_.textExtent(processing).cy, "Wait a moment please.");
  }
  font_.unselect();
}
