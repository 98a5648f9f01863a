// Test support for the Nassi-Shneiderman diagram: a function's source made
// into its NSD-mode statement tree and a diagram laid out on a canvas, in a
// style whose fonts are one fixed-pitch face, so that every caption is as
// wide as its characters times one advance.
#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "function_source.h"
#include "functionviews/nsd_holder.h"
#include "functionviews/statement_node.h"
#include "platform/engine_error.h"
#include "platform/gdi.h"
#include "platform/surface.h"

namespace nsd_test {

// Origin of the diagram area below a shown control bar.
constexpr int kOriginX = 1;
constexpr int kOriginY = 29;

// The built-in style with every font "Courier New" 10 and no shading, so
// that colours are exact.
inline SNSDStyle monoStyle() {
  SNSDStyle style;
  for (CFontSpec* font : {&style.TitleFont, &style.ProcessFont, &style.IfFont, &style.IfYesFont, &style.IfNoFont,
                          &style.SwitchFont, &style.CaseFont, &style.LoopFont, &style.TryCatchFont, &style.DetailFont})
    font->create("Courier New", 10, false);
  style.HighColorShading = 0;
  return style;
}

class CNSDFixture {
 public:
  // The diagram of the function "f" (or the first function) of the code,
  // laid out at the ratio.
  CNSDFixture(const std::string& code, int ratio = 16, const std::function<void(SNSDStyle&)>& edit = {},
              const std::string& function = "")
      : source_(code), style_(monoStyle()) {
    if (edit) edit(style_);
    const CSourceUnit* unit = source_.function(function);
    if (unit == nullptr) throw CEngineError("no function in the code", "nsd fixture");
    tree_ = std::make_unique<CStatementTree>(unit->children);
    tree_->normaliseFunctionBody(unit, STATEMENT_TREE_NSD);
    diagram_ = std::make_unique<CNSDDiagram>(tree_->root, style_, "f", ratio, kOriginX, kOriginY);
    diagram_->setDC(measureDC_);
    diagram_->layout();
  }
  ~CNSDFixture() { DeleteDC(measureDC_); }

  CNSDDiagram& diagram() { return *diagram_; }
  SNSDStyle& style() { return style_; }
  const SNSDBlock& root() { return diagram_->rootBlock(); }
  // The block at a path of child indices from the root.
  const SNSDBlock& at(std::initializer_list<size_t> path) {
    const SNSDBlock* block = &root();
    for (size_t i : path) block = &block->children.at(i);
    return *block;
  }
  // One advance and one line of the fixed-pitch face.
  int advance() { return textSize("x").cx; }
  int lineHeight() { return textSize("x").cy; }
  SIZE textSize(const std::string& text) {
    style_.ProcessFont.select();
    const SIZE size = style_.ProcessFont.textExtent(text);
    style_.ProcessFont.unselect();
    return size;
  }

  // Paints the diagram on a canvas of its content size (plus room for a
  // details box) in the style's background.
  platform::CSurface paint(int hoverX = -1, int hoverY = -1) {
    platform::CSurface surface(diagram_->contentWidth() + 300, diagram_->contentHeight() + 100,
                               style_.BackGroundColor);
    HDC dc = platform::createSurfaceDC(surface);
    diagram_->setDC(dc);
    diagram_->paint();
    if (hoverX >= 0) {
      diagram_->hover(hoverX, hoverY);
      diagram_->paintDetails(hoverX, hoverY);
    }
    DeleteDC(dc);
    diagram_->setDC(measureDC_);
    return surface;
  }
  // Paints what a width x height window scrolled to (x, y) shows.
  platform::CSurface paintWindow(int x, int y, int width, int height) {
    platform::CSurface surface(width, height, style_.BackGroundColor);
    HDC dc = platform::createSurfaceDC(surface);
    SetWindowOrgEx(dc, x, y, nullptr);
    diagram_->setDC(dc);
    diagram_->paint();
    DeleteDC(dc);
    diagram_->setDC(measureDC_);
    return surface;
  }

 private:
  flow_test::CFunctionSource source_;
  SNSDStyle style_;
  std::unique_ptr<CStatementTree> tree_;
  platform::CSurface scratch_{1, 1, 0xFFFFFF};
  HDC measureDC_ = platform::createSurfaceDC(scratch_);
  std::unique_ptr<CNSDDiagram> diagram_;
};

// "kind x,y wxh" per block, depth first, indented by depth: what a failing
// expectation prints.
inline void describe(const SNSDBlock& block, std::ostringstream& out, int depth = 0) {
  for (const SNSDBlock& child : block.children) {
    out << std::string(2 * depth, ' ') << child.kind << " " << child.x << "," << child.y << " " << child.width << "x"
        << child.height << " text " << child.textWidth << "x" << child.textHeight << " inner " << child.innerWidth
        << "x" << child.innerHeight << " split " << child.split;
    if (!child.captions.empty()) out << " '" << child.captions.front() << "'";
    out << "\n";
    describe(child, out, depth + 1);
  }
}
inline std::string describe(const SNSDBlock& root) {
  std::ostringstream out;
  describe(root, out);
  return out.str();
}

}  // namespace nsd_test
