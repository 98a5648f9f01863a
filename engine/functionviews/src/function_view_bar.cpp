/*
 * Runs the row of controls above a function diagram: the function list, the option and ratio
 * buttons, and the arrow that folds the row away. setup() ties them to the engine and must come
 * first; paint() then places the right-hand buttons anew from the window's width, and the mouse
 * methods pass presses on to the controls. A click changes nothing here directly but calls the
 * engine, which stores the value and sets the checked states through the bar.
 */
#include "functionviews/function_view_bar.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "functionviews/function_view_engine.h"
#include "host/engine_options.h"

namespace {

constexpr int kListMinWidth = 10;

// The show/hide arrow, 10 x 5: up while the row is shown, down while hidden.
const std::vector<int> kUpArrow = {0, 0, 0, 0, 1, 1, 0, 0, 0, 0,  //
                                   0, 0, 0, 1, 1, 1, 1, 0, 0, 0,  //
                                   0, 0, 1, 1, 1, 1, 1, 1, 0, 0,  //
                                   0, 1, 1, 1, 1, 1, 1, 1, 1, 0,  //
                                   1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const std::vector<int> kDownArrow = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  //
                                     0, 1, 1, 1, 1, 1, 1, 1, 1, 0,  //
                                     0, 0, 1, 1, 1, 1, 1, 1, 0, 0,  //
                                     0, 0, 0, 1, 1, 1, 1, 0, 0, 0,  //
                                     0, 0, 0, 0, 1, 1, 0, 0, 0, 0};

}  // namespace

// Asks for the opposite of the state shown; the engine stores it and sets it on both bars, so the
// flow chart's and the NSD's buttons agree.
void CAutoMoveButton::clicked() { engine->setFunctionAutoMove(!isChecked()); }
void CFunctionSelectList::clicked() { engine->selectFromList(); }
void CFlowFullButton::clicked() { engine->setFlowFull(!isChecked()); }
void CZoomRatio1Button::clicked() { engine->setZoomRatio(1); }
void CZoomRatio4Button::clicked() { engine->setZoomRatio(4); }
void CZoomRatio16Button::clicked() { engine->setZoomRatio(16); }

// The engine calls this before it sets the ratio and fills the list, as both act on controls
// created here.
void CFunctionViewBar::setup(HWND owner, CFunctionViewEngine* engine, bool shownAtStart) {
  engine_ = engine;
  autoMove_.engine = list_.engine = flowFull_.engine = engine;
  ratio1_.engine = ratio4_.engine = ratio16_.engine = engine;
  control_.bar = this;

  createButton(autoMove_, owner, "A", kRowTop, kRowTop, 19);
  list_.create(owner, 24, kRowTop, 150, kButtonHeight, kBlack, kButtonBorder, kWhite, kWhite, kListHoverBackground);
  // The zero positions are placeholders: paint() sets the x and y of these four buttons before
  // drawing them.
  createButton(flowFull_, owner, "F", 0, 0, 19);
  createButton(ratio1_, owner, "1", 0, 0, 19);
  createButton(ratio4_, owner, "4", 0, 0, 19);
  createButton(ratio16_, owner, "16", 0, 0, 19);
  createButton(control_, owner, "Control", 0, 0, 21);
  // The arrow button is left out: it shows its state by its image, not by being checked.
  for (CTextButton* toggle : std::initializer_list<CTextButton*>{&autoMove_, &flowFull_, &ratio1_, &ratio4_, &ratio16_})
    toggle->setToggle();
  const CEngineOptions& options = engine->options();
  autoMove_.setChecked(options.functionAutoMove);
  flowFull_.setChecked(options.flowFull);
  flowFull_.visible = flowBar_;
  shown = shownAtStart;
  setControlImage();
  list_.visible = shown;
  clearFunctions();
}

void CFunctionViewBar::setControlImage() {
  control_.pixelImage = true;
  control_.setPixelImage(10, 5, shown ? kUpArrow : kDownArrow);
}

// Exactly one button ends up checked, as every ratio other than 1 and 4 counts as 16.
void CFunctionViewBar::setRatio(int ratio) {
  ratio1_.setChecked(ratio == 1);
  ratio4_.setChecked(ratio == 4);
  ratio16_.setChecked(ratio != 1 && ratio != 4);
  if (engine_ != nullptr) engine_->markNsdRebuild();
}

// The prompt takes entry 0, so the function at index i of the engine's records is entry i + 1 and
// selection 0 means no function. Refilling the list has to start here to keep that offset.
void CFunctionViewBar::clearFunctions() {
  list_.clearItems();
  list_.addItem("Select Function");
  list_.setSelection(0);
}

const CTextButton& CFunctionViewBar::ratioButton(int ratio) const {
  return ratio == 1 ? static_cast<const CTextButton&>(ratio1_)
                    : ratio == 4 ? static_cast<const CTextButton&>(ratio4_) : ratio16_;
}

// The flow-only button is left out of the NSD's bar, so it is neither painted nor hit there.
std::vector<CTextButton*> CFunctionViewBar::rowButtons() {
  std::vector<CTextButton*> buttons{&autoMove_};
  if (flowBar_) buttons.push_back(&flowFull_);
  buttons.insert(buttons.end(), {&ratio1_, &ratio4_, &ratio16_});
  return buttons;
}

void CFunctionViewBar::paint(HDC dc, int width, int height, int originX, int originY) {
  if (shown) {
    paintStrip(dc, width, originX, originY);
    // The list fills the space up to the first button on its right. At width 500 in the flow bar
    // it is 367 wide, from 24 to 391, and the next button starts at 394; without that button it is
    // 387 wide and ends at 411, before the one at 414.
    list_.width = std::max(width - (flowBar_ ? 133 : 113), kListMinWidth);
    list_.maxListHeight = height - 26;
    flowFull_.x = width - 106;
    ratio1_.x = width - 86;
    ratio4_.x = width - 66;
    ratio16_.x = width - 46;
    for (CTextButton* button : std::initializer_list<CTextButton*>{&flowFull_, &ratio1_, &ratio4_, &ratio16_})
      button->y = kRowTop;
    paintInRow(autoMove_, dc, width, originX, originY);
    paintInRow(list_, dc, width, originX, originY);
    for (CTextButton* button : rowButtons())
      if (button != &autoMove_) paintInRow(*button, dc, width, originX, originY);
  }
  // Painted even when the row is folded, since it is the only way on the bar to unfold it.
  paintAtRightEnd(control_, dc, width, originX, originY);
}

int CFunctionViewBar::mouseDown(int x, int y) {
  // Tested before the shown check, so the arrow still answers on a folded bar.
  if (control_.mouseDown(x, y)) return kButtonPress;
  if (!shown) return 0;
  for (CTextButton* button : rowButtons())
    if (button->mouseDown(x, y)) return kButtonPress;
  // A press that leaves the list open answers 0; one that leaves it closed answers 2, which the
  // engine returns to its caller.
  if (list_.mouseDown(x, y)) return list_.isOpen() ? 0 : 2;
  return 0;
}

// Every control gets the release, wherever the mouse is and even when the row is folded, so one
// pressed earlier does not miss it.
int CFunctionViewBar::mouseUp(int x, int y) {
  control_.mouseUp(x, y);
  for (CTextButton* button : rowButtons()) button->mouseUp(x, y);
  list_.mouseUp();
  return 0;
}

int CFunctionViewBar::mouseDoubleClick(int x, int y) { return shown && list_.mouseDoubleClick(x, y) ? 4 : 0; }

void CFunctionViewBar::setShown(bool value) {
  // The NSD carries the bar's height in its origin.
  if (engine_ != nullptr) engine_->markNsdRebuild();
  if (!value) list_.setSelection(list_.selection());  // closes the list
  shown = value;
  list_.visible = shown;
  setControlImage();
  // Comes last, so that the engine finds the new state, list visibility and arrow in place.
  if (engine_ != nullptr) engine_->barChanged();
}
