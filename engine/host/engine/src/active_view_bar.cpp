/*
 * Lays out, draws and routes the mouse for a strip of six roll and unroll buttons, a contents list
 * and a swap button, with a show or hide button at the right end. Clicks on the roll buttons and
 * the list go to the application through the pointers that create hands out, so create has to run
 * first. Each paint of the shown bar refits and places the controls before drawing them, and later
 * mouse calls meet them at those positions.
 */
#include "host/active_view_bar.h"

#include "frontend/element_kinds.h"
#include "host/drawing_resources.h"

namespace {

const char kWideSwapCaption[] = "H<=>CPP";
// The narrowest swap button that shows the whole caption.
constexpr int kWideSwapButton = 56;

}  // namespace

void CRollAllButton::clicked() { app->rollAll(); }
void CUnrollAllButton::clicked() { app->unrollAll(); }
void CRollAttributesButton::clicked() { app->rollAttributes(); }
void CUnrollAttributesButton::clicked() { app->unrollAttributes(); }
void CRollMethodsButton::clicked() { app->rollMethods(); }
void CUnrollMethodsButton::clicked() { app->unrollMethods(); }
void CDrawingContentsList::clicked() {
  app->setDrawingContents(selection());
  app->redrawSelectionOnly();
}

void CActiveViewBar::create(HWND owner, IViewCommands* app, bool shownAtStart) {
  app_ = app;
  rollAll_.app = unrollAll_.app = rollAttributes_.app = unrollAttributes_.app = app;
  rollMethods_.app = unrollMethods_.app = contents_.app = app;
  show_.bar = hide_.bar = this;

  createRollButtons(rollButtons_, owner, {0, 0, 0, 0, 0, 0});
  contents_.create(owner, 0, kRowTop, 110, kButtonHeight, kBlack, kButtonBorder, kWhite, kWhite,
                   kListHoverBackground);
  for (const SElementKind* item : kElementFilter) contents_.addItem(item->filterCaption);
  contents_.setSelection(app->getDrawingContents());
  createButton(swap_, owner, kWideSwapCaption, 0, kRowTop, 70);
  createImageButton(show_, owner, "Show Control", 0, kRowTop, 21, IDB_SHOW_CONTROL);
  createImageButton(hide_, owner, "Hide Control", 0, kRowTop, 21, IDB_HIDE_CONTROL);
  shown = shownAtStart;
  show_.visible = !shown;
  hide_.visible = shown;
  placeButtons();
}

void CActiveViewBar::setShown(bool value) {
  shown = value;
  hide_.visible = swap_.visible = rollAll_.visible = unrollAll_.visible = contents_.visible = value;
  show_.visible = !value;
  if (value) contents_.setSelection(contents_.selection());  // closes the list
  app_->resizeWindows();
}

// Splits the room left beside the roll buttons between the list and the swap button in the ratio
// 110 to 70, with 8 kept back. At a space of 188 the shares are exactly 110 and 70, so a wider bar
// changes nothing; below 94 the last widths and caption stay.
void CActiveViewBar::fitWidth(int limit) {
  int space = limit - 18;
  for (const CImageButton* button : rollButtons_) space -= button->width;
  if (space > 188) {
    contents_.width = 110;
    swap_.width = 70;
    if (swap_.caption() != kWideSwapCaption) swap_.setCaption(kWideSwapCaption);
  } else if (space >= 94) {
    contents_.width = (space - 8) * 110 / 180;
    // A space of 152 gives 144 * 70 / 180 = 56, just enough for the whole caption; 151 rounds down
    // to 55 and gets the short one.
    swap_.width = (space - 8) * 70 / 180;
    // The whole caption while the button holds it, else its short form.
    const char* caption = swap_.width >= kWideSwapButton ? kWideSwapCaption : "H/C";
    if (swap_.caption() != caption) swap_.setCaption(caption);
  }
}

void CActiveViewBar::placeButtons() {
  // Gaps of 2 inside each roll/unroll pair and 4 between pairs.
  int right = rollAll_.x = kRowTop;
  right += rollAll_.width;
  int gap = 2;
  for (int i = 1; i < 6; ++i) {
    rollButtons_[i]->x = right + gap;
    rollButtons_[i]->y = kRowTop;
    right = rollButtons_[i]->x + rollButtons_[i]->width;
    gap = gap == 2 ? 4 : 2;
  }
  contents_.x = right + 4;
  swap_.x = contents_.x + contents_.width + 4;
  rollAll_.y = contents_.y = swap_.y = kRowTop;
}

void CActiveViewBar::paint(HDC dc, int width, int originX, int originY) {
  if (shown) {
    paintStrip(dc, width, originX, originY);
    // Widths come before places, because the swap button's x depends on the list's width.
    fitWidth(width - kControlRoom);
    placeButtons();
    for (CImageButton* button : rollButtons_) paintInRow(*button, dc, width, originX, originY);
    paintInRow(contents_, dc, width, originX, originY);
    paintInRow(swap_, dc, width, originX, originY);
  }
  paintAtRightEnd(show_, dc, width, originX, originY);
  paintAtRightEnd(hide_, dc, width, originX, originY);
}

int CActiveViewBar::mouseDown(int x, int y) {
  // Tried even while the bar is hidden, since the show button is needed then.
  if (show_.mouseDown(x, y) || hide_.mouseDown(x, y)) return kButtonPress;
  if (!shown) return 0;
  for (CImageButton* button : rollButtons_)
    if (button->mouseDown(x, y)) return kButtonPress;
  if (swap_.mouseDown(x, y)) return kButtonPress;
  if (contents_.mouseDown(x, y)) return 4;
  return 0;
}

// While the bar is shown, a release goes to every control, without the early return of mouseDown.
// Only the swap button's click is reported, as 1, for the caller to act on.
int CActiveViewBar::mouseUp(int x, int y) {
  show_.mouseUp(x, y);
  hide_.mouseUp(x, y);
  if (!shown) return 0;
  for (CImageButton* button : rollButtons_) button->mouseUp(x, y);
  contents_.mouseUp();
  return swap_.mouseUp(x, y) ? 1 : 0;
}

int CActiveViewBar::mouseDoubleClick(int x, int y) { return shown && contents_.mouseDoubleClick(x, y) ? 4 : 0; }
