// The NSD page's preview: the Nassi-Shneiderman diagram of the first
// function of "NSDpreview.dat" in the style the page edits, always at zoom
// ratio 16, with the function's name in the title block when the style shows
// it.
#pragma once

#include <memory>

#include "editor/sample_preview_view.h"

class CStatementTree;
struct SNSDHolder;
struct SNSDStyle;

class CNSDPreviewView : public CSamplePreviewView {
 public:
  CNSDPreviewView();
  ~CNSDPreviewView() override;

  void OnDraw(HDC dc) override;
  // Rebuilds the tree and the diagram when relayout is set (scrolled back to
  // the top), then paints it.
  void paintDiagram(HDC dc);

  const SNSDHolder* holder() const { return holder_.get(); }

  SNSDStyle* style = nullptr;  // the page's working style; not owned

 private:
  std::unique_ptr<CStatementTree> tree_;
  std::unique_ptr<SNSDHolder> holder_;
};
