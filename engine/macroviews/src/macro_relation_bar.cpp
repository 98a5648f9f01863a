/*
 * Runs the button row above the relation graph: roll and unroll pairs, three toggles, and a
 * show/hide pair at the right end. setup gives the widgets their targets and starting states,
 * paint fixes the row's positions, and the mouse methods pass presses and releases on. While shown
 * is false the row is neither painted nor offered the mouse; only show_ and hide_ are.
 */
#include "macroviews/macro_relation_bar.h"

#include "host/drawing_resources.h"

namespace {

// The gap after each widget of the row: 2 inside each roll/unroll pair and
// between the toggles, 4 between pairs.
constexpr int kGapAfter[9] = {2, 4, 2, 4, 2, 4, 2, 2, 0};

}  // namespace

// Flips before telling the app, so a click on an unchecked toggle passes true.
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

  createRollButtons({&rollAll_, &unrollAll_, &rollAttributes_, &unrollAttributes_, &rollMethods_, &unrollMethods_},
                    owner, {3, 27, 54, 81, 108, 130});
  createImageButton(show_, owner, "Show Control", 0, 0, 21, IDB_SHOW_CONTROL);
  createImageButton(hide_, owner, "Hide Control", 0, 0, 21, IDB_HIDE_CONTROL);
  createButton(grouping_, owner, "G", 157, kRowTop, 22);
  createButton(inheritance_, owner, "I", 181, kRowTop, 22);
  createButton(reference_, owner, "U", 203, kRowTop, 22);
  for (CImageButton* toggle : {static_cast<CImageButton*>(&grouping_), static_cast<CImageButton*>(&inheritance_),
                               static_cast<CImageButton*>(&reference_)})
    toggle->setToggle();
  // Set directly rather than through clicked, so restoring the settings does not call back into
  // the app.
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
    paintStrip(dc, width, originX, originY);
    // Worked out anew at each paint while shown, replacing the positions given in setup. A widget
    // 22 wide at x 100 with a gap of 2 puts the next at 124.
    int x = row_[0]->x = kRowTop;
    for (int i = 0; i < 9; ++i) {
      CImageButton& widget = *row_[i];
      widget.x = x;
      widget.y = kRowTop;
      x += widget.width + kGapAfter[i];
      paintInRow(widget, dc, width, originX, originY);
    }
  }
  paintAtRightEnd(show_, dc, width, originX, originY);
  paintAtRightEnd(hide_, dc, width, originX, originY);
}

// The first widget to take the press ends the search; a result of 0 lets the caller try the graph.
int CMacroRelationBar::mouseDown(int x, int y) {
  if (show_.mouseDown(x, y) || hide_.mouseDown(x, y)) return kButtonPress;
  if (!shown) return 0;
  for (CImageButton* widget : row_)
    if (widget->mouseDown(x, y)) return kButtonPress;
  return 0;
}

// Unlike a press, a release goes on to the next widget whatever the last one did with it.
int CMacroRelationBar::mouseUp(int x, int y) {
  show_.mouseUp(x, y);
  hide_.mouseUp(x, y);
  if (shown)
    for (CImageButton* widget : row_) widget->mouseUp(x, y);
  return 0;
}
