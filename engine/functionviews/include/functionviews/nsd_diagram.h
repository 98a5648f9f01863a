// The Nassi-Shneiderman diagram of one function: nested blocks built from
// the function's statement tree (normalised for the diagram), measured
// bottom-up, given their widths and heights top-down and placed; painted
// straight into the device context, with a details box of the block under
// the mouse.
//
// The diagram reads the source units of the tree and the engine's style and
// changes neither; the units and the style must outlive it. It is used on
// the user-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "functionviews/nsd_block.h"
#include "functionviews/nsd_style.h"
#include "functionviews/statement_text.h"
#include "host/painter.h"
#include "platform/gdi.h"

struct SStatementNode;
struct SDrawnShape;

class CNSDDiagram {
 public:
  // The blocks of the tree's statements; the labels by the zoom ratio (1, 4
  // or 16; any other reads as 16). Positions are absolute: every block lies
  // at the origin plus its place in the diagram.
  CNSDDiagram(const SStatementNode& root, SNSDStyle& style, const std::string& functionName, int zoomRatio,
              int originX, int originY);
  CNSDDiagram(const CNSDDiagram&) = delete;
  CNSDDiagram& operator=(const CNSDDiagram&) = delete;

  // The DC to measure and draw in: the style's fonts take it, and a new
  // painter is made on it with the style's shading and background.
  void setDC(HDC dc);
  // Sizes and places every block (setDC first).
  void layout();
  // Every block by its kind, then the title block when the style shows one.
  void paint();
  // The details box of the hovered block at the mouse point; nothing when
  // none is hovered.
  void paintDetails(int mouseX, int mouseY);
  // The innermost block under the point (diagram coordinates, as the
  // blocks' positions); true when that is another block than before.
  bool hover(int x, int y);
  // The first unit of the hovered block; null when none is hovered.
  const CSourceUnit* hoveredUnit() const;

  const SNSDBlock& rootBlock() const { return root_; }
  const SNSDBlock* hoveredBlock() const { return hoveredBlock_; }
  // The laid-out size, the origin and both margins included; 10 by 10
  // before the first layout.
  int contentWidth() const { return contentWidth_; }
  int contentHeight() const { return contentHeight_; }
  int titleWidth() const { return titleWidth_; }
  int titleHeight() const { return titleHeight_; }
  const std::string& title() const { return title_; }
  int zoomRatio() const { return zoomRatio_; }
  int originX() const { return originX_; }
  int originY() const { return originY_; }
  const std::string& yesLabel() const { return yesLabel_; }
  const std::string& noLabel() const { return noLabel_; }
  const std::string& defaultLabel() const { return defaultLabel_; }

  // A text as painted: its box, the box of the shape it belongs to (the
  // block, or the title), and the text. A check asks for them; painting
  // keeps none otherwise.
  struct SPaintedText {
    RECT box;
    RECT shape;
    std::string text;
  };
  void recordTexts(std::vector<SPaintedText>* into) { paintedTexts_ = into; }

  // The diagram's shapes in source order, their texts whole (drawn_shapes.h).
  std::vector<SDrawnShape> drawnShapes();

  // The style metrics the layout reads, each kept to a range in which the
  // arithmetic stays sound whatever a hand-edited file says.
  struct SMetrics {
    int textMarginWidth, textMarginHeight, statementDistance, loopWidth, tryCatchWidth, tryCatchHeight;
    int startX, startY, titleMarginWidth, titleMarginHeight;
  };

 private:
  // Layout steps.
  void buildCaptions(SNSDBlock& block);
  void captionBlock(SNSDBlock& block);
  // One measured caption line and the caption area around it.
  void captionLine(SNSDBlock& block, CFontSpec& font, const std::string& text);
  void captionStatements(SNSDBlock& block);
  void captionIf(SNSDBlock& block);
  // The caption and head size of a case, or of a default drawn as one.
  void captionCaseHead(SNSDBlock& block, const std::string& text);
  // The captions of a switch's cases, each showing what sets its label
  // apart from the others (sized at first, fitted to its head after the
  // layout).
  void captionCases(SNSDBlock& switchBlock, bool fitted);
  SIZE measure(SNSDBlock& block);
  void sizeIfChain(SNSDBlock& parent, size_t first, size_t last, const std::vector<SIZE>& inner);
  void widths(SNSDBlock& block, int available);
  // How a column hands out its height: a switch gives its cases the
  // tallest caption over the tallest body; any other column gives each
  // child that takes a share its measured part of the whole, the last of
  // them the rest, so that rounding never leaves a gap at the bottom (also
  // when an else or else-if closes the column).
  struct SHeightShares {
    int captions = 0, bodies = 0;  // a switch's
    int64_t total = 0;             // the measured heights that take shares
    size_t last = 0;               // the last child that takes one
  };
  SHeightShares heightShares(const SNSDBlock& block, int available) const;
  void heights(SNSDBlock& block, int available);
  void positions(SNSDBlock& block, int x, int y);
  void fitCaptions(SNSDBlock& block);
  void fitCaption(SNSDBlock& block, CFontSpec& font);

  // Painting steps.
  void paintBlocks(const SNSDBlock& block);
  void paintBlock(const SNSDBlock& block);
  void paintStatements(const SNSDBlock& block);
  void paintIf(const SNSDBlock& block);
  void paintIfWithoutMark(const SNSDBlock& block);
  void paintLoop(const SNSDBlock& block);
  void paintDo(const SNSDBlock& block);
  void paintSwitch(const SNSDBlock& block);
  void paintCase(const SNSDBlock& block);
  void paintTryCatch(const SNSDBlock& block);
  void paintTitle();
  void drawText(CFontSpec& font, COLORREF color, int x, int y, const std::string& text);
  struct SLabel {
    std::string text;
    int width;
  };
  // A yes or no label as it fits a room of that many pixels.
  SLabel fitLabel(CFontSpec& font, const std::string& label, int room) const;
  void line(int x1, int y1, int x2, int y2, COLORREF color);

  SIZE extent(CFontSpec& font, const std::string& text) const;
  // Ratio-dependent text: whole at 16, a quarter and ".." at 4, " " at 1.
  std::string ratioText(const std::string& text) const;
  // A caption line no wider than the style's text width in the font.
  std::string cut(CFontSpec& font, const std::string& text) const;
  // The caption of a loop, a switch or a catch as written.
  std::string loopCaption(const SNSDBlock& block);
  // Where a caption of that width starts in a block: centred in the
  // block's left part a view shows with it (the whole of a block no wider
  // than twice the text width).
  int captionLeft(const SNSDBlock& block, int width) const;
  // The width of that left part.
  int shownWidth(const SNSDBlock& block) const;
  // Where the no label of an if's or else if's header may reach, from the
  // block's left edge: the end of the shown part, or, where the split lies
  // beyond it, just far enough right of the split for the label.
  int noLabelEnd(const SNSDBlock& block) const;
  void hoverIn(const SNSDBlock& block, int x, int y);

  HDC dc_ = nullptr;
  std::unique_ptr<CPainter> painter_;
  std::vector<SPaintedText>* paintedTexts_ = nullptr;
  RECT paintedShape_{};  // the shape whose texts are being painted
  int contentWidth_ = 10;
  int contentHeight_ = 10;
  SNSDBlock root_;
  SNSDStyle* style_;
  CStatementTexts texts_;
  SMetrics metrics_{};
  std::string yesLabel_, noLabel_, defaultLabel_;
  int originX_, originY_;
  SIZE tryTextSize_{0, 0};
  SIZE yesLabelSize_{0, 0};
  SIZE noLabelSize_{0, 0};
  SIZE defaultLabelSize_{0, 0};
  int titleWidth_ = 0;
  int titleHeight_ = 0;
  std::string title_;
  std::string functionName_;
  int zoomRatio_;
  const SNSDBlock* hoveredBlock_ = nullptr;
};
