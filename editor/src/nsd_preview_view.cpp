/*
 * Draws the sample's function as an NSD diagram in a scrolling view. A paint with relayout set
 * rebuilds the statement tree and fills the holder from it; each paint then sets the scroll size
 * and draws through the current DC.
 */
#include "editor/nsd_preview_view.h"

#include "editor/editor_globals.h"
#include "editor/language.h"
#include "analysis/function_body.h"
#include "frontend/source_unit.h"
#include "functionviews/nsd_holder.h"
#include "functionviews/statement_node.h"
#include "host/memory_dc.h"

namespace {
// The preview draws as the engine draws at its largest ratio.
constexpr int kZoomRatio = 16;
}  // namespace

CNSDPreviewView::CNSDPreviewView() : CSamplePreviewView(getExeFolder() + "\\NSDpreview.dat") {}

CNSDPreviewView::~CNSDPreviewView() {
  holder_.reset();
  tree_.reset();
}

void CNSDPreviewView::OnDraw(HDC dc) {
  CMemoryDC memory(dc, style != nullptr ? style->BackGroundColor : RGB(255, 255, 255));
  if (style == nullptr) return;
  platform::CTryLock lock(nsdPreviewLock);
  if (!lock.held()) return;
  // CStylePage sets busy while it changes the style, and no diagram is drawn from a style in that
  // state.
  if (!busy) paintDiagram(memory.hdc());
}

void CNSDPreviewView::paintDiagram(HDC dc) {
  if (relayout && function_ != nullptr) {
    // Unlike the tree, the holder is reused. It is released before the tree it was last created
    // from is replaced.
    if (holder_) holder_->release();
    tree_ = std::make_unique<CStatementTree>(body_->units());
    tree_->normaliseFunctionBody(function_, STATEMENT_TREE_NSD);
    if (!holder_) holder_ = std::make_unique<SNSDHolder>();
    holder_->create(tree_->root, *style, functionName(*function_), kZoomRatio, 0, 0);
    holder_->setDC(dc);
    holder_->layout();
    ScrollToPosition(POINT{0, 0});
    relayout = false;
  }
  if (!tree_ || !holder_ || function_ == nullptr) return;
  SIZE size = holder_->contentSize();
  setContentSize(size.cx, size.cy);
  // The memory DC lives for one OnDraw() only, so a paint that skips the layout must still replace
  // the holder's old one.
  holder_->setDC(dc);
  holder_->paint();
}
