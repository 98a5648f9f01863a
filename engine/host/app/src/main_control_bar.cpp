#include "host/main_control_bar.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/painter.h"
#include "host/plotra_app.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kButtonBorder = 0x808080;
constexpr COLORREF kBarBorder = 0xC8C8C8;
constexpr COLORREF kSeparator = 0x808080;
constexpr COLORREF kListHoverBackground = 0xC86400;
// Stop, Pause, Active: the run state's label and colour, and the text colour
// of the button that leads to it.
const char* const kStateLabels[3] = {"Stop", "Pause", "Active"};
constexpr COLORREF kStateColors[3] = {0x3232FF, 0x1B9664, 0xFF3232};
const char* const kViewTypes[] = {"Active File", "Macro File",   "Macro Project", "Function Flow",
                                  "Function NSD", "Dodir Ivarezu", "Macro Relation"};

// A pixel image given row by row, 'X' lit.
struct SPixelImage {
  int columns;
  std::vector<const char*> rows;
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
  if (selection() != app->getActiveType()) app->setActiveType(selection());
}

void CMainControlBar::create(HWND owner, CPlotraApp* app) {
  app_ = app;
  labelFont_.create("Arial", 10, true);
  start_.app = pause_.app = stop_.app = app;
  release_.app = debug_.app = app;
  viewTypeList_.app = app;
  control_.bar = downControl_.bar = this;

  start_.create(owner, "Start", 3, 0, 21, 22, kStateColors[2], kButtonBorder, kWhite);
  setImage(start_, kPlay);
  pause_.create(owner, "Pause", 26, 0, 21, 22, kStateColors[1], kButtonBorder, kWhite);
  setImage(pause_, kTwoBars);
  stop_.create(owner, "Stop", 49, 0, 21, 22, kStateColors[0], kButtonBorder, kWhite);
  setImage(stop_, kSquare);
  control_.create(owner, "Control", 0, 0, 21, 22, kBlack, kButtonBorder, kWhite);
  setControlImage();
  downControl_.create(owner, "Down Control", 0, 0, 21, 22, kBlack, kButtonBorder, kWhite);
  setImage(downControl_, kDownArrow);
  swap_.create(owner, "H<=>C", 49, 0, 50, 22, kBlack, kButtonBorder, kWhite);
  release_.create(owner, "Rel.", 49, 0, 50, 22, kBlack, kButtonBorder, kWhite);
  debug_.create(owner, "Debug", 49, 0, 50, 22, kBlack, kButtonBorder, kWhite);

  viewTypeList_.create(owner, 118, 0, 98, 22, kBlack, kButtonBorder, kWhite, kWhite, kListHoverBackground);
  viewTypeList_.opensUpward = true;
  for (const char* type : kViewTypes) viewTypeList_.addItem(type);
  viewTypeList_.setSelection(app->getActiveType());
}

void CMainControlBar::setControlImage() { setImage(control_, rows >= 2 ? kDoubleDownArrow : kUpArrow); }

void CMainControlBar::cycleRows() {
  rows = rows == 0 ? 1 : rows == 1 ? 2 : 0;
  setControlImage();
  app_->resizeWindows();
}

void CMainControlBar::lowerRows() {
  if (rows > 0) --rows;
  setControlImage();
  app_->resizeWindows();
}

void CMainControlBar::paint(HDC dc, int width, int height, int originX, int originY) {
  lastOriginY_ = originY;
  lastHeight_ = height;
  const int top = height - kRowHeight * std::max(rows, 1);
  if (rows >= 1) {
    CPainter painter(dc, kShadingNone, kWhite);
    painter.drawBox(originX, originY + top, width, kRowHeight * rows, kWhite, kBarBorder, false);
    viewTypeList_.maxListHeight = top;
    if (width > 72) {
      verticalLine(painter, originX + 72, originY + top + 1, originY + top + 25);
      const int state = app_->getState();
      start_.setEnabled(state == RUN_STOPPED || state == RUN_PAUSED);
      pause_.setEnabled(state == RUN_RUNNING);
      stop_.setEnabled(state == RUN_PAUSED || state == RUN_RUNNING);
      start_.y = pause_.y = stop_.y = viewTypeList_.y = top + 2;
      start_.paint(dc, originX, originY);
      pause_.paint(dc, originX, originY);
      stop_.paint(dc, originX, originY);
      viewTypeList_.visible = width > 183;
      if (viewTypeList_.visible) {
        viewTypeList_.width = width > 294 ? 124 : width - 170;
        viewTypeList_.paint(dc, originX, originY);
      }
      paintStateLabel(dc, width, top, originX, originY);
    }
  }
  control_.x = width - 24;
  control_.y = top + 2;
  control_.paint(dc, originX, originY);

  const bool secondRow = rows == 2;
  swap_.visible = release_.visible = debug_.visible = secondRow;
  if (secondRow) {
    swap_.x = 4;
    release_.x = 58;
    debug_.x = 112;
    swap_.y = release_.y = debug_.y = top + 28;
    swap_.paint(dc, originX, originY);
    release_.visible = width > 110;
    release_.paint(dc, originX, originY);
    debug_.visible = width >= 165;
    debug_.paint(dc, originX, originY);
  }

  downControl_.visible = rows > 0;
  if (rows == 1) {
    downControl_.x = width - 48;
    downControl_.y = top + 2;
  } else if (rows == 2) {
    downControl_.x = width - 24;
    downControl_.y = top + 28;
  }
  downControl_.paint(dc, originX, originY);
}

void CMainControlBar::paintStateLabel(HDC dc, int width, int top, int originX, int originY) {
  labelFont_.dc = dc;
  labelFont_.select();
  if (labelBoxWidth_ == 0) {
    for (int i = 0; i < 3; ++i) {
      labelSize_[i] = labelFont_.textExtent(kStateLabels[i]);
      labelBoxWidth_ = std::max<int>(labelBoxWidth_, labelSize_[i].cx);
    }
    labelBoxWidth_ += 4;
  }
  const int state = std::clamp(app_->getState(), 0, 2);
  if (labelBoxWidth_ + 95 < width) {
    HBRUSH brush = CreateSolidBrush(kStateColors[state]);
    RECT box{originX + 73, originY + top + 1, originX + 73 + labelBoxWidth_, originY + top + 25};
    FillRect(dc, &box, brush);
    DeleteObject(brush);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, kWhite);
    const int labelX = (labelBoxWidth_ - labelSize_[state].cx) / 2 + 73;
    const int labelY = (kRowHeight - labelSize_[state].cy) / 2;
    TextOut(dc, originX + labelX, originY + top + labelY, kStateLabels[state],
            static_cast<int>(std::strlen(kStateLabels[state])));
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    CPainter painter(dc, kShadingNone, kWhite);
    verticalLine(painter, originX + labelBoxWidth_ + 72, originY + top + 1, originY + top + 25);
  }
  labelFont_.unselect();
}

int CMainControlBar::mouseDown(int x, int y) {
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
  const bool started = start_.mouseUp(x, y);
  const bool paused = pause_.mouseUp(x, y);
  const bool stopped = stop_.mouseUp(x, y);
  if (started || paused || stopped) return 2;
  if (rows == 2) {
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
