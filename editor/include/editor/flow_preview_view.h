// The flow page's preview: the flow chart of the first function of
// "flowpreview.dat" in the style the page edits, at the zoom ratio the page
// chooses, with the details box of the shape under the mouse.
#pragma once

#include <memory>

#include "editor/sample_preview_view.h"

class CFlowChart;
class CStatementTree;
struct SFlowStyle;

class CFlowPreviewView : public CSamplePreviewView {
 public:
  CFlowPreviewView();
  ~CFlowPreviewView() override;

  // Through a back buffer in the style's background; the chart unless busy,
  // or while another flow preview paint is running.
  void OnDraw(HDC dc) override;
  // Rebuilds the tree and the chart when relayout is set, then paints the
  // chart and the details box of the hovered shape.
  void paintDiagram(HDC dc);
  // Hovers the chart at the point (chart coordinates: client plus scroll
  // position) and repaints.
  void OnMouseMove(UINT flags, POINT point) override;

  const CFlowChart* chart() const { return chart_.get(); }

  int zoomRatio = 1;
  SFlowStyle* style = nullptr;  // the page's working style; not owned

 private:
  std::unique_ptr<CStatementTree> tree_;
  std::unique_ptr<CFlowChart> chart_;
};
