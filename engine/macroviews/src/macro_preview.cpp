// The Macro View preview.
#include "macroviews/macro_preview.h"

#include <algorithm>

#include "analysis/analysis_manager.h"
#include "frontend/analysis_context.h"
#include "host/analyser.h"
#include "host/engine_options.h"
#include "host/font_set.h"
#include "host/memory_dc.h"
#include "host/static_objects.h"
#include "macroviews/box_painter.h"
#include "macroviews/element_measurer.h"
#include "macroviews/element_tree_builder.h"
#include "macroviews/macro_arranger.h"
#include "macroviews/macro_theme.h"

// Draws a sample file's analysed model as Macro View boxes in a scroll view. The constructor
// registers the sample with the view's own context and analyser, and analyseSample runs the pass
// that makes the model. OnDraw builds, measures and arranges the boxes only when rearrange is set;
// other paints reuse tree_, whose boxes point into that model.
CMacroPreviewView::CMacroPreviewView(CEngineOptions& options) : options_(options) {
  context_ = std::make_unique<CAnalysisContext>(false);
  analyser_ = std::make_unique<CAnalyser>(context_.get());
  context_->applySettings(options.buildSettings());
  context_->console = false;
  context_->reanalyseIncludes = false;
  context_->progress = 0;
  context_->addFile(options.installFolder() + "\\preview.dat", true, true);
}

CMacroPreviewView::~CMacroPreviewView() {
  // The boxes point into the model; they go first.
  tree_.clear();
  // The analyser was given a raw pointer to the context, so it is destroyed before it.
  analyser_.reset();
  context_.reset();
}

void CMacroPreviewView::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  SetScrollSizes(MM_TEXT, SIZE{100, 100});
}

void CMacroPreviewView::analyseSample() {
  SetScrollSizes(MM_TEXT, SIZE{100, 100});
  analyser_->run(UNIT_ALL);
}

int CMacroPreviewView::clientWidth() const {
  RECT client{0, 0, 0, 0};
  GetClientRect(&client);
  return std::max<int>(0, client.right - client.left);
}

const CClassRecord* CMacroPreviewView::model() const {
  CAnalysisManager* manager = analyser_->manager();
  return manager != nullptr ? manager->root.get() : nullptr;
}

void CMacroPreviewView::buildElementTree(HDC dc) {
  tree_.clear();
  if (const CClassRecord* root = model()) {
    CElementTreeBuilder builder(UNIT_ALL, false);
    builder.buildTree(root, tree_, true);
  }
  fonts->setDC(dc);
  CElementMeasurer(dc, *fonts, *theme, inset_).measureTree(tree_);
}

void CMacroPreviewView::arrangeElementTree() {
  SIZE size = CMacroArranger(tree_, arrangeSettings(options_, *theme), clientWidth(), inset_).arrangeTree();
  SetScrollSizes(MM_TEXT, size);
}

void CMacroPreviewView::paintElementTree(HDC dc) {
  fonts->setDC(dc);
  CBoxPainter(dc, tree_, *fonts, *theme, inset_).paint();
}

void CMacroPreviewView::OnDraw(HDC dc) {
  CMemoryDC memory(dc, theme != nullptr ? theme->BackGroundColor : RGB(255, 255, 255));
  if (theme == nullptr || fonts == nullptr) return;
  // Another paint of the library's previews holds the lock: the background
  // alone, and the next paint tries again.
  platform::CTryLock lock(previewLock);
  if (!lock.held()) return;
  // The flag is cleared only after the whole layout, and the returns above leave it set, so a
  // layout that was put off is done by a later paint.
  if (rearrange) {
    buildElementTree(memory.hdc());
    // Unrolled before arranging, since an open box takes other room than a rolled one.
    setUnrolledTree(tree_, true);
    arrangeElementTree();
    rearrange = false;
  }
  // While busy the layout is still brought up to date; only the boxes are not painted.
  if (!busy) paintElementTree(memory.hdc());
}
