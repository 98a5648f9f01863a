// What the flow-chart and Nassi-Shneiderman previews of the style editor
// share: a scrolling child view with an analysis of its own over one sample
// source of the program's folder, analysed once, whose first top-level
// element, when it is a defined function, is the function the preview
// draws; and the two flags through which a page drives the drawing.
//
// A page sets busy while it changes the style (the view then draws only the
// background), then clears it, sets relayout and repaints: the next paint
// rebuilds the statement tree and the diagram from the same function.
#pragma once

#include <memory>
#include <string>

#include "platform/afx/view.h"

class CAnalyser;
class CAnalysisContext;
class CFunctionBody;
class CSourceUnit;

class CSamplePreviewView : public CScrollView {
 public:
  // The child identifier the pages give their preview.
  static constexpr UINT kViewId = 59648;

  // The sample is handed to the view's own analysis (no predefined words, no
  // include folders, no console output); nothing is read yet.
  explicit CSamplePreviewView(const std::string& samplePath);
  ~CSamplePreviewView() override;

  // Scroll sizes of 100 x 100, then the analysis of the sample; the function
  // is taken from its model.
  void analyseSample();
  void OnInitialUpdate() override;

  // A click does not try to activate a frame window; the paint covers the
  // whole view, so the background is never erased.
  int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message) override { return MA_ACTIVATE; }
  BOOL OnEraseBkgnd(HDC dc) override { return TRUE; }

  // The function drawn: the sample's first element's first definition; null
  // when the sample has none (or is missing).
  const CSourceUnit* function() const { return function_; }
  SIZE contentSize() const { return SIZE{contentWidth_, contentHeight_}; }

  bool relayout = true;
  bool busy = false;

 protected:
  // Takes the diagram's size as the content and scroll size.
  void setContentSize(int width, int height);

  const CSourceUnit* function_ = nullptr;
  // The units of the function's body, made with the analysis; the trees
  // the previews build refer to them.
  std::unique_ptr<CFunctionBody> body_;

 private:
  std::unique_ptr<CAnalysisContext> context_;
  std::unique_ptr<CAnalyser> analyser_;
  int contentWidth_ = 0;
  int contentHeight_ = 0;
};
