/*
 * Analyses one sample file and keeps the first function found for a derived view to draw. The
 * constructor prepares the context and adds the file, but only analyseSample() runs the analysis,
 * so there is nothing to draw before that call. Derived views report the size of their drawing
 * through setContentSize(), which sets the scroll range.
 */
#include "editor/sample_preview_view.h"

#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "analysis/function_body.h"
#include "frontend/analysis_context.h"
#include "host/analyser.h"

namespace {

// The element filter of the analysis: every kind.
constexpr int kEveryElement = 3;

}  // namespace

CSamplePreviewView::CSamplePreviewView(const std::string& samplePath)
    : context_(std::make_unique<CAnalysisContext>(false)) {
  analyser_ = std::make_unique<CAnalyser>(context_.get());
  context_->progress = 0;
  context_->stop = false;
  context_->reanalyseIncludes = false;
  context_->console = false;
  context_->recordMacroUses = true;  // the previews draw functions as the views do
  context_->addFile(samplePath, true, true);
}

CSamplePreviewView::~CSamplePreviewView() {
  // The function belongs to the analysis, which goes last.
  function_ = nullptr;
  // The analyser was given a plain pointer to the context, so it goes first.
  analyser_.reset();
  context_.reset();
}

void CSamplePreviewView::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  SetScrollSizes(MM_TEXT, SIZE{100, 100});
}

void CSamplePreviewView::analyseSample() {
  SetScrollSizes(MM_TEXT, SIZE{100, 100});
  analyser_->run(kEveryElement);
  // Cleared before the checks below, so a run that finds no class or no definition leaves
  // function_ null, which the derived views test before drawing.
  function_ = nullptr;
  body_.reset();
  CAnalysisManager* manager = analyser_->manager();
  if (manager == nullptr || !manager->root || !manager->root->children || manager->root->children->empty()) return;
  // Only the first definition of the first child is used; further functions in the sample are not
  // shown.
  const CClassRecord& first = **manager->root->children->begin();
  if (first.definitions.empty()) return;
  function_ = first.definitions.front();
  body_ = std::make_unique<CFunctionBody>(*function_);
}

void CSamplePreviewView::setContentSize(int width, int height) {
  contentWidth_ = width;
  contentHeight_ = height;
  SetScrollSizes(MM_TEXT, SIZE{width, height});
}
