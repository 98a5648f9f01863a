// The Active File view's paint, hit tests, mouse handling and roll commands.
#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "host/active_view_engine.h"
#include "host/engine_options.h"
#include "host/font_set.h"
#include "macroviews/macro_theme.h"

#include <string>

void CActiveViewEngine::draw(HDC dc, int x, int y, int width, int height) {
  platform::CTryLock lock(analysisLock_);
  if (!lock.held()) {
    paintBusy(dc, width);
    return;
  }
  finishClose();
  paint_ = {x, y, width, height};
  arrangeAndDraw(dc);
  bar_.paint(dc, width, x, y);
}

void CActiveViewEngine::arrangeAndDraw(HDC dc) {
  if (!analyser_) return;
  const SArrangeSettings settings = arrangeSettings(options_, *theme_);
  const bool rebuilt = modelReady_.exchange(false);
  if (rebuilt) {
    CAnalysisManager* manager = analyser_->manager();
    panels_.buildShown(manager ? manager->root.get() : nullptr, options_.drawingContents, options_.defaultDrawingRoll);
    panels_.measure(dc, *fonts_, *theme_);
  }
  // Rolls asked while the lock was busy apply to the boxes shown now.
  applyRolls();
  if (rebuilt || rearrange_) {
    panels_.place(settings, paint_.width, bar_.height());
    rearrange_ = false;
  }
  const RECT visible{paint_.x, paint_.y, paint_.x + paint_.width, paint_.y + paint_.height};
  panels_.paint(dc, *fonts_, *theme_, visible, bar_.shown);
  contentWidth_ = panels_.contentWidth();
  contentHeight_ = panels_.contentHeight();
  // A file the analysis skipped shows why, not an empty view.
  if (const std::string text = skippedNote(); !text.empty()) {
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, paint_.x + 8, paint_.y + bar_.height() + 8, text.c_str(), static_cast<int>(text.size()));
  }
}

bool CActiveViewEngine::findContent(int x, int y, bool doubleClick) {
  // The boxes belong to the model: only with the lock, and only while they
  // are the ones the last paint placed (a new model waits for the next).
  platform::CTryLock lock(analysisLock_);
  if (!lock.held()) return false;
  bool found = false;
  SElementBox* box = modelReady_ ? nullptr : panels_.findAt(x, y);
  if (box != nullptr && toggleRollAt(*box, x, y)) {
    rearrange_ = true;
    requestRefresh();
  } else if (box != nullptr) {
    found = showElementSource(*box->element, doubleClick);
  }
  return found;
}

int CActiveViewEngine::mouseLButtonDown(int x, int y) {
  if (link_->isAnalysis()) return 0;
  if (int code = bar_.mouseDown(x, y); code > 0) return code;
  return findContent(x, y, false) ? 2 : 3;
}

int CActiveViewEngine::mouseLButtonDblClk(int x, int y) {
  if (link_->isAnalysis()) return 0;
  if (int code = bar_.mouseDoubleClick(x, y); code > 0) return code;
  return findContent(x, y, true) ? 2 : 3;
}

int CActiveViewEngine::mouseLButtonUp(int x, int y) {
  if (link_->isAnalysis()) return 0;
  return bar_.mouseUp(x, y);
}

int CActiveViewEngine::mouseMove(int x, int y) {
  bar_.mouseMove(x, y);
  return 0;
}

void CActiveViewEngine::roll(void (*setFlag)(ElementTree&, bool), bool value) {
  if (isAnalysing()) return;
  pendingRolls_.push_back({setFlag, value});
  platform::CTryLock lock(analysisLock_);
  if (lock.held()) applyRolls();
  requestRefresh();
}

void CActiveViewEngine::applyRolls() {
  if (pendingRolls_.empty()) return;
  for (const SRoll& roll : pendingRolls_) {
    roll.setFlag(panels_.tree(0), roll.value);
    roll.setFlag(panels_.tree(1), roll.value);
  }
  pendingRolls_.clear();
  rearrange_ = true;
}

// The flags are the user-interface thread's own and the model stays as it
// is: no lock, and the next paint that holds it does the work.
void CActiveViewEngine::resizeWindows() {
  rearrange_ = true;
  requestRefresh();
}

void CActiveViewEngine::redrawSelectionOnly() {
  modelReady_ = true;
  requestRefresh();
}
