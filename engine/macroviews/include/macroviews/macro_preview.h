// The live preview of the Macro View settings dialog: a scroll view with a
// document of its own that analyses the sample source "preview.dat" of the
// install folder once (on the user-interface thread) and draws every
// element of it as boxes in the theme and fonts being edited.
//
// The dialog drives it through two flags and two pointers: an edit sets
// busy, changes the theme or the fonts, clears busy, sets rearrange and
// redraws the view at once. While busy is set, or while the library's
// preview lock is held, a paint draws the theme's background alone.
#pragma once

#include <memory>

#include "macroviews/element_box.h"
#include "platform/afx/view.h"

class CAnalyser;
class CAnalysisContext;
class CClassRecord;
class CEngineOptions;
class CFontSet;
class CMacroTheme;

// The preview's document: a view needs one; it holds nothing.
class CMacroPreviewDocument : public CDocument {
 public:
  BOOL OnNewDocument() override { return CDocument::OnNewDocument(); }
};

class CMacroPreviewView : public CScrollView {
 public:
  // The sample "preview.dat" of the options' install folder is handed to the
  // view's own analysis context with the current include folders and the
  // predefined words; nothing is analysed until analyseSample.
  explicit CMacroPreviewView(CEngineOptions& options);
  ~CMacroPreviewView() override;

  // Scroll sizes of 100 by 100.
  void OnInitialUpdate() override;
  // Scroll sizes of 100 by 100, then the analysis of the sample (every
  // element kind).
  void analyseSample();
  // The client width, 0 when it would be negative.
  int clientWidth() const;

  // The stages of a paint: the boxes of the whole sample measured in the
  // DC, their places for the client width (which also sets the scroll
  // sizes), and their painting.
  void buildElementTree(HDC dc);
  void arrangeElementTree();
  void paintElementTree(HDC dc);
  void OnDraw(HDC dc) override;

  int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message) override { return MA_ACTIVATE; }
  // The paint covers the whole view.
  BOOL OnEraseBkgnd(HDC dc) override { return TRUE; }

  const ElementTree& elementTree() const { return tree_; }
  // The sample's model; null before the analysis.
  const CClassRecord* model() const;
  const CAnalysisContext& context() const { return *context_; }

  bool rearrange = true;
  bool busy = false;
  CFontSet* fonts = nullptr;   // the dialog's working fonts; not owned
  CMacroTheme* theme = nullptr;  // the dialog's working theme; not owned

 private:
  CEngineOptions& options_;
  std::unique_ptr<CAnalysisContext> context_;
  std::unique_ptr<CAnalyser> analyser_;
  ElementTree tree_;
  int inset_ = 1;
};
