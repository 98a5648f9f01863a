/*
 * Draws the sample's function as a flow chart in a scrolling view. A paint with relayout set
 * builds a statement tree and a chart from it; later paints reuse both and only hand over the
 * current DC. Mouse moves go to the chart's hit test and ask for a new paint, which adds the
 * details of what is hovered.
 */
#include "editor/flow_preview_view.h"

#include "editor/editor_globals.h"
#include "editor/language.h"
#include "analysis/function_body.h"
#include "functionviews/flow_chart.h"
#include "functionviews/statement_node.h"
#include "host/memory_dc.h"

CFlowPreviewView::CFlowPreviewView() : CSamplePreviewView(getExeFolder() + "\\flowpreview.dat") {}

CFlowPreviewView::~CFlowPreviewView() {
  // The chart was built on the tree's root, so it goes before the tree.
  chart_.reset();
  tree_.reset();
}

void CFlowPreviewView::OnDraw(HDC dc) {
  CMemoryDC memory(dc, style != nullptr ? style->BackGroundColor : RGB(255, 255, 255));
  if (style == nullptr) return;
  // A paint that starts inside another flow preview paint draws the
  // background alone.
  platform::CTryLock lock(flowPreviewLock);
  if (!lock.held()) return;
  if (!busy) paintDiagram(memory.hdc());
}

void CFlowPreviewView::paintDiagram(HDC dc) {
  // Without a function relayout stays set, so the layout is made once there is one.
  if (relayout && function_ != nullptr) {
    chart_.reset();
    tree_ = std::make_unique<CStatementTree>(body_->units());
    tree_->normaliseFunctionBody(function_, STATEMENT_TREE_FLOW);
    chart_ = std::make_unique<CFlowChart>(dc, tree_->root, style, zoomRatio);
    chart_->layout();
    relayout = false;
  }
  if (!tree_ || !chart_ || function_ == nullptr) return;
  chart_->setDC(dc);
  setContentSize(chart_->contentWidth, chart_->contentHeight);
  chart_->paint(0, 0);
  if (chart_->hoveredCell() != nullptr || chart_->hoveredMarker() != nullptr) chart_->paintDetails(false);
}

void CFlowPreviewView::OnMouseMove(UINT flags, POINT point) {
  if (chart_) {
    POINT scroll = GetScrollPosition();
    // The chart is hit in content coordinates: a mouse at (10, 20) in a view scrolled down by 300
    // tests (10, 320).
    chart_->hitTest(point.x + scroll.x, point.y + scroll.y, 0);
    Invalidate(TRUE);
  }
  CScrollView::OnMouseMove(flags, point);
}
