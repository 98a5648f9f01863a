/*
 * Lays out, paints and operates the control bar at the bottom of the window, which has zero, one
 * or two rows. The buttons forward clicks to the application or, for the two Control buttons, back
 * to the bar to change its row count. Painting also sets positions, visibility and enabled states
 * from the row count, the width and the run state, so the mouse methods work with what the last
 * paint left.
 */
#include "host/main_control_bar.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/gdi_scope.h"
#include "host/painter.h"
#include "host/plotra_app.h"

namespace {

constexpr COLORREF kSeparator = 0x808080;
// The run state's colour (its label's and the text colour of the button
// that leads to it), by RunState.
constexpr COLORREF kStateColors[kRunStateCount] = {0x3232FF, 0x1B9664, 0xFF3232};

// The layout, in pixels. The buttons stand 2 below the top of their row.
constexpr int kButtonTop = 2;
// Measured from the top of the first row, so paint adds it to the same top as kButtonTop.
constexpr int kSecondRowTop = CMainControlBar::kRowHeight + kButtonTop;
// Start, Pause and Stop: square image buttons side by side from the left.
constexpr int kRunButtonWidth = 21;
// Each button starts 2 pixels after the one before: 3 + 21 + 2 = 26 and 26 + 21 + 2 = 49. Stop
// ends at 70, just short of the separator at 72.
constexpr int kStartX = 3;
constexpr int kPauseX = 26;
constexpr int kStopX = 49;
// The separator after Stop, the run state's label right of it, and a
// second separator after the label. A bar narrower than the separator's
// place shows only its Control buttons.
constexpr int kRunSeparatorX = 72;
constexpr int kStateLabelX = kRunSeparatorX + 1;
constexpr int kStateLabelPadding = 4;
constexpr int kStateLabelRoom = 95;  // the label shows when its box and this fit in the width
// The view-type selector: shown in a bar wider than kListMinBarWidth, at
// kListFullWidth from a bar width of kListFullBarWidth, else kListMargin
// narrower than the bar.
constexpr int kListX = 118;
constexpr int kListCreateWidth = 98;
constexpr int kListMinBarWidth = 183;
constexpr int kListFullBarWidth = 294;
constexpr int kListFullWidth = 124;
// Chosen so that the width does not jump: at a bar width of 294, 294 - 170 = 124, which is
// kListFullWidth. At 184, the narrowest bar that shows the list, 14 pixels remain.
constexpr int kListMargin = 170;
// The Control buttons in the right-hand corner: Control at the right, Down
// Control left of it in a one-row bar, under it in a two-row bar.
constexpr int kControlFromRight = 24;
// Twice kControlFromRight, so the two buttons, 21 wide, stand 3 pixels apart.
constexpr int kDownControlFromRight = 48;
// The second row: the swap, Release and Debug buttons from the left;
// Release shows from a bar wider than kReleaseMinBarWidth, Debug from
// kDebugMinBarWidth.
constexpr int kRowButtonWidth = 50;
// The buttons are 50 wide with 4 between them: 4 + 50 + 4 = 58 and 58 + 50 + 4 = 112. Release thus
// ends at 108 and Debug at 162, which is why their minimum bar widths are 110 and 165.
constexpr int kSwapX = 4;
constexpr int kReleaseX = 58;
constexpr int kDebugX = 112;
constexpr int kReleaseMinBarWidth = 110;
constexpr int kDebugMinBarWidth = 165;
// The separators span the row but for a pixel at each end.
constexpr int kSeparatorTop = 1;
constexpr int kSeparatorBottom = CMainControlBar::kRowHeight - 1;

// A pixel image given row by row, 'X' lit.
struct SPixelImage {
  int columns;
  std::vector<const char*> rows;
  // Lists the cells row after row, 1 for lit; the play triangle gives 5 x 9 = 45 of them. Every
  // row must have at least as many characters as columns, since the loop does not look for the
  // row's end.
  std::vector<int> cells() const {
    std::vector<int> lit;
    for (const char* row : rows)
      for (int i = 0; i < columns; ++i) lit.push_back(row[i] == 'X' ? 1 : 0);
    return lit;
  }
};

const SPixelImage kPlay{5, {"X....", "XX...", "XXX..", "XXXX.", "XXXXX", "XXXX.", "XXX..", "XX...", "X...."}};
const SPixelImage kTwoBars{7, {"XXXXXXX", "XXXXXXX", ".......", "XXXXXXX", "XXXXXXX"}};
const SPixelImage kSquare{6, {"XXXXXX", "XXXXXX", "XXXXXX", "XXXXXX", "XXXXXX", "XXXXXX"}};
const SPixelImage kUpArrow{10, {"....XX....", "...XXXX...", "..XXXXXX..", ".XXXXXXXX.", "XXXXXXXXXX"}};
const SPixelImage kDownArrow{10, {"XXXXXXXXXX", ".XXXXXXXX.", "..XXXXXX..", "...XXXX...", "....XX...."}};
const SPixelImage kDoubleDownArrow{10,
                                   {"XXXXXXXXXX", ".XXXXXXXX.", "..XXXXXX..", "...XXXX...", "....XX....",
                                    "XXXXXXXXXX", ".XXXXXXXX.", "..XXXXXX..", "...XXXX...", "....XX...."}};

void setImage(CTextButton& button, const SPixelImage& image) {
  button.setPixelImage(image.columns, static_cast<int>(image.rows.size()), image.cells());
  button.pixelImage = true;
}

void verticalLine(CPainter& painter, int x, int top, int bottom) {
  painter.drawStyledLine(x, top, x, bottom, kSeparator, 1, PS_SOLID);
}

}  // namespace

void CStartButton::clicked() { app->start(); }
void CPauseButton::clicked() { app->pause(); }
void CStopButton::clicked() { app->stop(); }
void CControlButton::clicked() { bar->cycleRows(); }
void CDownControlButton::clicked() { bar->lowerRows(); }
void CReleaseFolderButton::clicked() { app->openReleaseFolder(); }
void CDebugFolderButton::clicked() { app->openDebugFolder(); }
void CViewTypeList::clicked() {
  // Picking the type that is already active does nothing, which spares the application a needless
  // switch.
  if (selection() != app->getActiveType()) app->setActiveType(selection());
}

void CMainControlBar::create(HWND owner, CPlotraApp* app) {
  app_ = app;
  labelFont_.create("Arial", 10, true);
  start_.app = pause_.app = stop_.app = app;
  release_.app = debug_.app = app;
  viewTypeList_.app = app;
  // The two buttons keep a pointer to this bar, so the bar must stay at its address after create.
  control_.bar = downControl_.bar = this;

  const int w = kRunButtonWidth, h = kButtonHeight;
  start_.create(owner, "Start", kStartX, 0, w, h, kStateColors[RUN_RUNNING], kButtonBorder, kWhite);
  setImage(start_, kPlay);
  pause_.create(owner, "Pause", kPauseX, 0, w, h, kStateColors[RUN_PAUSED], kButtonBorder, kWhite);
  setImage(pause_, kTwoBars);
  stop_.create(owner, "Stop", kStopX, 0, w, h, kStateColors[RUN_STOPPED], kButtonBorder, kWhite);
  setImage(stop_, kSquare);
  createButton(control_, owner, "Control", 0, 0, w);
  setControlImage();
  createButton(downControl_, owner, "Down Control", 0, 0, w);
  setImage(downControl_, kDownArrow);
  // The second row's buttons get their places when painted.
  createButton(swap_, owner, "H<=>C", kStopX, 0, kRowButtonWidth);
  createButton(release_, owner, "Rel.", kStopX, 0, kRowButtonWidth);
  createButton(debug_, owner, "Debug", kStopX, 0, kRowButtonWidth);

  viewTypeList_.create(owner, kListX, 0, kListCreateWidth, h, kBlack, kButtonBorder, kWhite, kWhite,
                       kListHoverBackground);
  viewTypeList_.opensUpward = true;
  for (const SViewTypeName& type : kViewTypeNames) viewTypeList_.addItem(type.caption);
  viewTypeList_.setSelection(app->getActiveType());
}

// The picture tells what the next click on Control does: the up arrow adds a row, the double down
// arrow at two rows folds the bar away.
void CMainControlBar::setControlImage() { setImage(control_, rows >= 2 ? kDoubleDownArrow : kUpArrow); }

void CMainControlBar::cycleRows() {
  // Goes 0, 1, 2 and back to 0. The count and the picture are set before the windows are resized,
  // so the resize already finds the new state.
  rows = rows == 0 ? 1 : rows == 1 ? 2 : 0;
  setControlImage();
  app_->resizeWindows();
}

void CMainControlBar::lowerRows() {
  // Steps 2, 1, 0 and stays at 0, unlike cycleRows, which wraps round.
  if (rows > 0) --rows;
  setControlImage();
  app_->resizeWindows();
}

void CMainControlBar::paint(HDC dc, int width, int height, int originX, int originY) {
  lastOriginY_ = originY;
  lastHeight_ = height;
  // The bar sits at the bottom edge. With no rows, one row's height is still reckoned, which gives
  // the Control button its place. If a row were 25 high, a height of 300 and two rows would give
  // top = 250.
  const int top = height - kRowHeight * std::max(rows, 1);
  if (rows >= 1) {
    paintStrip(dc, originX, originY + top, width, kRowHeight * rows);
    // The list opens upwards, so the space above the bar is all it may use.
    viewTypeList_.maxListHeight = top;
    if (width > kRunSeparatorX) {
      CPainter painter(dc, kShadingNone, kWhite);
      verticalLine(painter, originX + kRunSeparatorX, originY + top + kSeparatorTop, originY + top + kSeparatorBottom);
      const int state = app_->getState();
      // Start is offered when stopped or paused, Pause only when running, and Stop in both states
      // other than stopped.
      start_.setEnabled(state == RUN_STOPPED || state == RUN_PAUSED);
      pause_.setEnabled(state == RUN_RUNNING);
      stop_.setEnabled(state == RUN_PAUSED || state == RUN_RUNNING);
      start_.y = pause_.y = stop_.y = viewTypeList_.y = top + kButtonTop;
      start_.paint(dc, originX, originY);
      pause_.paint(dc, originX, originY);
      stop_.paint(dc, originX, originY);
      viewTypeList_.visible = width > kListMinBarWidth;
      if (viewTypeList_.visible) {
        viewTypeList_.width = width > kListFullBarWidth ? kListFullWidth : width - kListMargin;
        viewTypeList_.paint(dc, originX, originY);
      }
      paintStateLabel(dc, width, top, originX, originY);
    }
  }
  control_.x = width - kControlFromRight;
  control_.y = top + kButtonTop;
  control_.paint(dc, originX, originY);

  const bool secondRow = rows == 2;
  swap_.visible = release_.visible = debug_.visible = secondRow;
  if (secondRow) {
    swap_.x = kSwapX;
    release_.x = kReleaseX;
    debug_.x = kDebugX;
    swap_.y = release_.y = debug_.y = top + kSecondRowTop;
    swap_.paint(dc, originX, originY);
    release_.visible = width > kReleaseMinBarWidth;
    release_.paint(dc, originX, originY);
    debug_.visible = width >= kDebugMinBarWidth;
    debug_.paint(dc, originX, originY);
  }

  // Down Control moves with the row count. In a bar 300 wide it stands at 252 with one row, left
  // of Control, and at 276 with two rows, directly below it. With no rows there is nothing to
  // lower, so it is hidden.
  downControl_.visible = rows > 0;
  if (rows == 1) {
    downControl_.x = width - kDownControlFromRight;
    downControl_.y = top + kButtonTop;
  } else if (rows == 2) {
    downControl_.x = width - kControlFromRight;
    downControl_.y = top + kSecondRowTop;
  }
  downControl_.paint(dc, originX, originY);
}

void CMainControlBar::paintStateLabel(HDC dc, int width, int top, int originX, int originY) {
  labelFont_.dc = dc;
  labelFont_.select();
  // The labels are measured once, at the first paint, and the widest sets the box for all states,
  // so the box keeps its width when the state changes.
  if (labelBoxWidth_ == 0) {
    for (int i = 0; i < kRunStateCount; ++i) {
      labelSize_[i] = labelFont_.textExtent(kRunStateLabels[static_cast<size_t>(i)]);
      labelBoxWidth_ = std::max<int>(labelBoxWidth_, labelSize_[i].cx);
    }
    labelBoxWidth_ += kStateLabelPadding;
  }
  // The state indexes three arrays below, so it is forced into their range first.
  const int state = std::clamp(app_->getState(), 0, kRunStateCount - 1);
  // With a box of 40, the label appears from a bar width of 136, as 40 + 95 must be less than the
  // width.
  if (labelBoxWidth_ + kStateLabelRoom < width) {
    host_drawing::fillRect(dc,
                           RECT{originX + kStateLabelX, originY + top + kSeparatorTop,
                                originX + kStateLabelX + labelBoxWidth_, originY + top + kSeparatorBottom},
                           kStateColors[state]);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, kWhite);
    // Centres the label in the box: a box of 40 and a label of 30 give (40 - 30) / 2 + 73 = 78.
    const int labelX = (labelBoxWidth_ - labelSize_[state].cx) / 2 + kStateLabelX;
    const int labelY = (kRowHeight - labelSize_[state].cy) / 2;
    const char* label = kRunStateLabels[static_cast<size_t>(state)];
    TextOut(dc, originX + labelX, originY + top + labelY, label, static_cast<int>(std::strlen(label)));
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    CPainter painter(dc, kShadingNone, kWhite);
    verticalLine(painter, originX + labelBoxWidth_ + kRunSeparatorX, originY + top + kSeparatorTop,
                 originY + top + kSeparatorBottom);
  }
  labelFont_.unselect();
}

// The answer tells the caller what was hit: 2 a run button, 5 the view-type list, 1 another part
// of the bar, 0 nothing.
int CMainControlBar::mouseDown(int x, int y) {
  // Both results are taken before the test, so each of the two buttons sees the press; joining the
  // calls with || would skip the second. mouseUp does the same.
  const bool control = control_.mouseDown(x, y);
  const bool down = downControl_.mouseDown(x, y);
  if (control || down) return 1;
  if (rows == 0) return 0;
  if (start_.mouseDown(x, y) || pause_.mouseDown(x, y) || stop_.mouseDown(x, y)) return 2;
  if (viewTypeList_.mouseDown(x, y)) return 5;
  if (rows == 2 && (swap_.mouseDown(x, y) || release_.mouseDown(x, y) || debug_.mouseDown(x, y))) return 1;
  return inBottomRow(y) ? 1 : 0;
}

int CMainControlBar::mouseUp(int x, int y) {
  const bool control = control_.mouseUp(x, y);
  const bool down = downControl_.mouseUp(x, y);
  if (control || down) return 1;
  if (rows == 0) return 0;
  viewTypeList_.mouseUp();
  // All three run buttons see the release, even when the first has already answered.
  const bool started = start_.mouseUp(x, y);
  const bool paused = pause_.mouseUp(x, y);
  const bool stopped = stop_.mouseUp(x, y);
  if (started || paused || stopped) return 2;
  if (rows == 2) {
    // The swap button has a code of its own, 3, while Release and Debug share 1.
    if (swap_.mouseUp(x, y)) return 3;
    const bool released = release_.mouseUp(x, y);
    const bool debugged = debug_.mouseUp(x, y);
    if (released || debugged) return 1;
  }
  return inBottomRow(y) ? 1 : 0;
}

int CMainControlBar::mouseDoubleClick(int x, int y) {
  return rows == 1 && viewTypeList_.mouseDoubleClick(x, y) ? 1 : 0;
}

bool CMainControlBar::mouseMove(int x, int y) { return viewTypeList_.mouseMove(x, y); }
