#include "macroviews/macro_relation_bar.h"

#include "host/drawing_resources.h"
#include "host/painter.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kButtonBorder = 0x808080;
constexpr COLORREF kBarBorder = 0xC8C8C8;
constexpr int kRowTop = 3;
// The room at the right end that the show and hide buttons keep.
constexpr int kHideRoom = 25;
// The gap after each widget of the row: 2 inside each roll/unroll pair and
// between the toggles, 4 between pairs.
constexpr int kGapAfter[9] = {2, 4, 2, 4, 2, 4, 2, 2, 0};

void createButton(CImageButton& button, HWND owner, const char* caption, int x, int width, int bitmap) {
  button.create(owner, caption, x, kRowTop, width, 22, kBlack, kButtonBorder, kWhite);
  if (bitmap != 0) {
    button.loadBitmap(bitmap);
    button.bitmapShown = true;
  }
}

}  // namespace

void CRelationShowControlButton::clicked() { bar->setShown(true); }
void CRelationHideControlButton::clicked() { bar->setShown(false); }

void CRelationGroupingToggle::clicked() {
  setChecked(!isChecked());
  app->setRelationGrouping(isChecked());
}

void CRelationInheritanceToggle::clicked() {
  setChecked(!isChecked());
  app->setRelationShowInheritance(isChecked());
}

void CRelationReferenceToggle::clicked() {
  setChecked(!isChecked());
  app->setRelationShowReference(isChecked());
}

void CMacroRelationBar::setup(HWND owner, IViewCommands* app, bool shownAtStart, bool grouping, bool inheritance,
                              bool reference) {
  app_ = app;
  rollAll_.app = unrollAll_.app = rollAttributes_.app = unrollAttributes_.app = app;
  rollMethods_.app = unrollMethods_.app = app;
  grouping_.app = inheritance_.app = reference_.app = app;
  show_.bar = hide_.bar = this;

  createButton(rollAll_, owner, "Roll", 3, 22, IDB_ROLL_ALL);
  createButton(unrollAll_, owner, "UnRoll", 27, 22, IDB_UNROLL_ALL);
  createButton(rollAttributes_, owner, "Attribute Roll", 54, 22, IDB_ROLL_ATTRIBUTES);
  createButton(unrollAttributes_, owner, "Attribute UnRoll", 81, 22, IDB_UNROLL_ATTRIBUTES);
  createButton(rollMethods_, owner, "Method Roll", 108, 22, IDB_ROLL_METHODS);
  createButton(unrollMethods_, owner, "Method UnRoll", 130, 22, IDB_UNROLL_METHODS);
  createButton(show_, owner, "Show Control", 0, 21, IDB_SHOW_CONTROL);
  show_.y = 0;
  createButton(hide_, owner, "Hide Control", 0, 21, IDB_HIDE_CONTROL);
  hide_.y = 0;
  createButton(grouping_, owner, "G", 157, 22, 0);
  createButton(inheritance_, owner, "I", 181, 22, 0);
  createButton(reference_, owner, "U", 203, 22, 0);
  for (CImageButton* toggle : {static_cast<CImageButton*>(&grouping_), static_cast<CImageButton*>(&inheritance_),
                               static_cast<CImageButton*>(&reference_)})
    toggle->setToggle();
  grouping_.setChecked(grouping);
  inheritance_.setChecked(inheritance);
  reference_.setChecked(reference);
  shown = shownAtStart;
  show_.visible = !shown;
  hide_.visible = shown;
}

void CMacroRelationBar::setShown(bool value) {
  shown = value;
  hide_.visible = rollAll_.visible = unrollAll_.visible = value;
  show_.visible = !value;
  if (app_ != nullptr) app_->resizeWindows();
}

void CMacroRelationBar::paint(HDC dc, int width, int height, int originX, int originY) {
  if (shown) {
    CPainter painter(dc, kShadingNone, kWhite);
    painter.drawBox(originX, originY, width, kHeight, kWhite, kBarBorder, false);
    int x = row_[0]->x = kRowTop;
    for (int i = 0; i < 9; ++i) {
      CImageButton& widget = *row_[i];
      widget.x = x;
      widget.y = kRowTop;
      x += widget.width + kGapAfter[i];
      // A widget that would reach into the show/hide button's room is left
      // out.
      if (widget.x + widget.width < width - kHideRoom) widget.paint(dc, originX, originY);
    }
  }
  for (CImageButton* button : {static_cast<CImageButton*>(&show_), static_cast<CImageButton*>(&hide_)}) {
    button->x = width - 24;
    button->y = kRowTop;
    button->paint(dc, originX, originY);
  }
}

int CMacroRelationBar::mouseDown(int x, int y) {
  if (show_.mouseDown(x, y) || hide_.mouseDown(x, y)) return 9999;
  if (!shown) return 0;
  for (CImageButton* widget : row_)
    if (widget->mouseDown(x, y)) return 9999;
  return 0;
}

int CMacroRelationBar::mouseUp(int x, int y) {
  show_.mouseUp(x, y);
  hide_.mouseUp(x, y);
  if (shown)
    for (CImageButton* widget : row_) widget->mouseUp(x, y);
  return 0;
}
