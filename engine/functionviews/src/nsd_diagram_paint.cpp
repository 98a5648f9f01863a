// Painting the laid-out Nassi-Shneiderman diagram block by block, the title
// block and the details box, and finding the block under the mouse.
#include <algorithm>

#include "frontend/source_unit.h"
#include "frontend/unit_kind.h"
#include "functionviews/nsd_diagram.h"
#include "functionviews/statement_node.h"
#include "nsd_text.h"

namespace {

// A statement block that ends with a jump (a throw written with or without
// parentheses among them) is drawn in the exception colour.
bool endsWithJump(const SNSDBlock& block) { return !block.units.empty() && isJumpStatement(*block.units.back()); }

// The first line of a block's details: the name of its kind.
const char* kindName(int kind) {
  const SStatementKind* row = findStatementKind(kind);
  return row != nullptr ? row->nsd.caption : "Nothing Statement";
}

}  // namespace

void CNSDDiagram::drawText(CFontSpec& font, COLORREF color, int x, int y, const std::string& text) {
  font.select();
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, color);
  TextOut(dc_, x, y, text.c_str(), static_cast<int>(text.size()));
  SetBkMode(dc_, OPAQUE);
  font.unselect();
  if (paintedTexts_ != nullptr) {
    const SIZE size = extent(font, text);
    paintedTexts_->push_back({RECT{x, y, x + size.cx, y + size.cy}, paintedShape_, text});
  }
}

void CNSDDiagram::line(int x1, int y1, int x2, int y2, COLORREF color) {
  painter_->drawStyledLine(x1, y1, x2, y2, color, 1, PS_SOLID);
}

void CNSDDiagram::paint() {
  if (!painter_) return;
  paintBlocks(root_);
  if (style_->ShowTitle) paintTitle();
}

void CNSDDiagram::paintBlocks(const SNSDBlock& block) {
  for (const SNSDBlock& child : block.children) {
    // A block's children lie inside it: one that the clip box leaves out
    // is passed over whole, so that a long function paints what shows.
    if (child.kind != 0 && painter_->culled(child.x, child.y, child.width, child.height)) continue;
    if (child.kind != 0) paintBlock(child);
    paintBlocks(child);
  }
}

void CNSDDiagram::paintBlock(const SNSDBlock& block) {
  paintedShape_ = RECT{block.x, block.y, block.x + block.width, block.y + block.height};
  switch (block.kind) {
    case UNIT_ELSE:
    case UNIT_EXPRESSION_STATEMENT:
      paintStatements(block);
      break;
    case UNIT_IF:
    case UNIT_ELSE_IF:
      if (style_->MarkSimpleIf)
        paintIf(block);
      else
        paintIfWithoutMark(block);
      break;
    case UNIT_FOR:
    case UNIT_WHILE:
      paintLoop(block);
      break;
    case UNIT_DO:
      paintDo(block);
      break;
    case UNIT_SWITCH:
      paintSwitch(block);
      break;
    case UNIT_CASE:
    case UNIT_DEFAULT:
      paintCase(block);
      break;
    case UNIT_TRY:
    case UNIT_CATCH:
      paintTryCatch(block);
      break;
    default:
      break;
  }
}

void CNSDDiagram::paintStatements(const SNSDBlock& b) {
  const SMetrics& m = metrics_;
  const SColorSet& process = style_->ProcessColor;
  painter_->drawBox(b.x, b.y, b.width, b.height, endsWithJump(b) ? style_->ExceptionColor : process.Background,
                    process.Border, false);
  if (b.captions.empty()) return;
  // Every line is as high as the font, whatever its text: the lines well
  // outside the clip box are passed over without being measured or drawn.
  const int lineHeight = extent(style_->ProcessFont, std::string()).cy;
  const RECT& clip = painter_->clipBox();
  int y = b.y + m.textMarginHeight;
  for (const std::string& text : b.captions) {
    if (y - lineHeight < clip.bottom && y + 2 * lineHeight > clip.top)
      drawText(style_->ProcessFont, process.Text, b.x + m.textMarginWidth + 1, y, text);
    y += lineHeight + m.statementDistance;
  }
}

void CNSDDiagram::paintIf(const SNSDBlock& b) {
  const SMetrics& m = metrics_;
  const SNSDStyle& s = *style_;
  const int x = b.x, y = b.y, w = b.width, h = b.height, th = b.textHeight, sp = b.split;
  // The label row at the bottom of the header: the yes side left of the
  // split, the no side right of it, meeting in a V under the condition.
  const int row = std::max(noLabelSize_.cy, yesLabelSize_.cy);
  const int d = row + 1;
  const int r = y + th - row;
  painter_->fillGradient(x, y, w, th - row, s.IfColor.Background);
  painter_->drawTriangle(x + sp - d, r, d, d, s.IfYesColor.Background, s.IfYesColor.Border, s.IfColor.Background,
                         false);
  painter_->fillGradient(x, r, sp - row, d, s.IfYesColor.Background);
  line(x, r, x + sp - row, r, s.IfYesColor.Border);
  painter_->drawTriangle(x + sp, r, d, d, s.IfNoColor.Background, s.IfNoColor.Border, s.IfColor.Background, true);
  painter_->fillGradient(x + sp + row, r, w - sp - d, d, s.IfNoColor.Background);
  line(x + sp + row, r, x + w, r, s.IfNoColor.Border);
  if (s.IfColor.Border != s.IfColor.Background) painter_->drawFrame(x, y, w, th, s.IfColor.Border, 1);
  painter_->drawBox(x, y + th, sp, h - th, s.ProcessColor.Background, s.ProcessColor.Border, false);
  painter_->drawBox(x + sp, y + th, w - sp, b.innerHeight, s.ProcessColor.Background, s.ProcessColor.Border, false);

  if (!b.captions.empty()) {
    const int width = extent(style_->IfFont, b.captions.front()).cx;
    drawText(style_->IfFont, s.IfColor.Text, captionLeft(b, width) + m.textMarginWidth + 1, y + m.textMarginHeight + 1,
             b.captions.front());
  }
  // Each label is centred in the part of the row beside the V, inside the
  // block's borders, and as near its condition as the split lets it: the
  // yes label within the part the condition shows in, the no label within
  // it too or just right of a split that lies beyond it.
  const int yesRoom = std::min(sp - row, shownWidth(b));
  const SLabel yes = fitLabel(style_->IfYesFont, yesLabel_, yesRoom);
  drawText(style_->IfYesFont, s.IfYesColor.Text, x + (yesRoom - yes.width) / 2, y + th - yesLabelSize_.cy, yes.text);
  const int noRoom = noLabelEnd(b) - sp - d;
  const SLabel no = fitLabel(style_->IfNoFont, noLabel_, noRoom);
  drawText(style_->IfNoFont, s.IfNoColor.Text, x + sp + d + (noRoom - no.width) / 2, y + th - noLabelSize_.cy, no.text);
}

CNSDDiagram::SLabel CNSDDiagram::fitLabel(CFontSpec& font, const std::string& label, int room) const {
  // Two pixels stay free on either side, clear of the borders; a label
  // without that room is written as the small zoom ratios write it, by its
  // first letter, or not at all.
  for (const std::string& text : {label, label.substr(0, 1)}) {
    const int width = extent(font, text).cx;
    if (width + 4 <= room) return {text, width};
  }
  return {"", 0};
}

void CNSDDiagram::paintIfWithoutMark(const SNSDBlock& b) {
  const SMetrics& m = metrics_;
  const SNSDStyle& s = *style_;
  const int x = b.x, y = b.y, w = b.width, h = b.height, th = b.textHeight, sp = b.split;
  painter_->drawTriangle(x, y + 1, sp, th, s.IfYesColor.Background, s.IfYesColor.Border, s.IfColor.Background, false);
  painter_->drawTriangle(x + sp, y + 1, w - sp, th, s.IfNoColor.Background, s.IfNoColor.Border,
                         s.IfColor.Background, true);
  if (s.IfColor.Border != s.IfColor.Background) painter_->drawFrame(x, y, w, th, s.IfColor.Border, 1);
  painter_->drawBox(x, y + th, sp, h - th, s.ProcessColor.Background, s.ProcessColor.Border, false);
  painter_->drawBox(x + sp, y + th, w - sp, b.innerHeight, s.ProcessColor.Background, s.ProcessColor.Border, false);

  // The condition leans towards the split: each line starts as far into
  // the header as the split lies in the block.
  std::vector<std::string> lines = b.captions;
  if (lines.size() == 2 && b.textWidth * 15 < w * 10) lines = {cut(style_->IfFont, lines[0] + lines[1])};
  const int yesRoom = std::min(sp, shownWidth(b));
  const SLabel yes = fitLabel(style_->IfYesFont, yesLabel_, yesRoom);
  const int yesX = x + std::max(1, (yesRoom - yes.width) / 4 - 1);
  const int noEnd = noLabelEnd(b) + 1;
  const SLabel no = fitLabel(style_->IfNoFont, noLabel_, noEnd - sp - 1);
  const int noX = x + sp + 1 + (noEnd - no.width - sp - 2) * 3 / 4;
  int lineY = y + m.textMarginHeight + 1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const SIZE size = extent(style_->IfFont, lines[i]);
    // In a block far wider than a window the text stays in its left part.
    int lean = w > 0 ? (w - size.cx) * sp / w : 0;
    if (s.TextWidth > 0 && w > 2 * s.TextWidth) lean = std::min(lean, captionLeft(b, size.cx) - x);
    int left = x + m.textMarginWidth + 1 + lean;
    // The second line shares its row with the labels: it starts right of
    // "Yes" where it fits there before "No".
    if (i > 0 && yes.width > 0 && left < yesX + yes.width + 2 && yesX + yes.width + 2 + size.cx <= noX)
      left = yesX + yes.width + 2;
    drawText(style_->IfFont, s.IfColor.Text, left, lineY, lines[i]);
    lineY += size.cy;
  }
  drawText(style_->IfYesFont, s.IfYesColor.Text, yesX, y + th - yesLabelSize_.cy, yes.text);
  drawText(style_->IfNoFont, s.IfNoColor.Text, noX, y + th - noLabelSize_.cy, no.text);
}

void CNSDDiagram::paintLoop(const SNSDBlock& b) {
  const SMetrics& m = metrics_;
  const SNSDStyle& s = *style_;
  const int x = b.x, y = b.y, w = b.width, h = b.height, th = b.textHeight, lw = m.loopWidth;
  painter_->drawBox(x, y, w, h, s.LoopColor.Background, s.LoopColor.Border, false);
  line(x + lw - 1, y + th - 1, x + w - 1, y + th - 1, s.LoopColor.Border);
  line(x + lw - 1, y + th - 1, x + lw - 1, y + h - 1, s.LoopColor.Border);
  painter_->drawBox(x + lw, y + th, w - lw, h - th, s.ProcessColor.Background, s.ProcessColor.Border, false);
  if (b.captions.empty()) return;
  const int height = extent(style_->LoopFont, b.captions.front()).cy;
  drawText(style_->LoopFont, s.LoopColor.Text, captionLeft(b, b.textWidth) + m.textMarginWidth + 1,
           y + (th - height) / 2 - m.textMarginHeight + 1, b.captions.front());
}

void CNSDDiagram::paintDo(const SNSDBlock& b) {
  const SMetrics& m = metrics_;
  const SNSDStyle& s = *style_;
  const int x = b.x, y = b.y, w = b.width, h = b.height, th = b.textHeight, lw = m.loopWidth;
  painter_->drawBox(x, y, w, h, s.LoopColor.Background, s.LoopColor.Border, false);
  line(x + lw - 1, y + 1, x + lw - 1, y + h - th, s.LoopColor.Border);
  line(x + lw - 1, y + h - th, x + w - 1, y + h - th, s.LoopColor.Border);
  if (b.captions.empty()) return;
  const int height = extent(style_->LoopFont, b.captions.front()).cy;
  drawText(style_->LoopFont, s.LoopColor.Text, captionLeft(b, b.textWidth) + m.textMarginWidth + 1,
           y + h - th + (th - height) / 2 - m.textMarginHeight + 1, b.captions.front());
}

void CNSDDiagram::paintSwitch(const SNSDBlock& b) {
  const SNSDStyle& s = *style_;
  painter_->drawBox(b.x, b.y, b.width, b.textHeight, s.SwitchColor.Background, s.SwitchColor.Border, false);
  if (b.captions.empty()) return;
  drawText(style_->SwitchFont, s.SwitchColor.Text, captionLeft(b, b.textWidth), b.y + metrics_.textMarginHeight + 1,
           b.captions.front());
}

void CNSDDiagram::paintCase(const SNSDBlock& b) {
  const SMetrics& m = metrics_;
  const SNSDStyle& s = *style_;
  const int x = b.x, y = b.y, w = b.width, th = b.textHeight;
  painter_->drawBox(x, y, w, th, s.CaseColor.Background, s.CaseColor.Border, false);
  if (b.children.empty())
    painter_->drawBox(x, y + th, w, b.innerHeight, s.ProcessColor.Background, s.ProcessColor.Border, false);
  const COLORREF slant = s.SwitchColor.Border;
  // A default before the last column was given its label as caption and
  // has a case head.
  if (b.kind == UNIT_CASE || !b.captions.empty()) {
    if (s.MarkSimpleIf) {
      line(x, y + th / 2, x + w - th / 2, y + th / 2, slant);
      line(x + w - th / 2, y + th / 2, x + w, y + th, slant);
    } else {
      line(x, y, x + w, y + th, slant);
    }
    if (b.captions.empty()) return;
    const int height = extent(style_->CaseFont, b.captions.front()).cy;
    drawText(style_->CaseFont, s.CaseColor.Text, x + m.textMarginWidth + 1, y + th - m.textMarginHeight - height - 1,
             b.captions.front());
    return;
  }
  if (s.MarkSimpleIf) {
    line(x, y + th, x + th / 2, y + th / 2, slant);
    line(x + th / 2, y + th / 2, x + w, y + th / 2, slant);
  } else {
    line(x + w, y, x, y + th, slant);
  }
  drawText(style_->CaseFont, s.CaseColor.Text, x + w - m.textMarginWidth - defaultLabelSize_.cx - 1,
           y + th - m.textMarginHeight - defaultLabelSize_.cy - 1, defaultLabel_);
}

void CNSDDiagram::paintTryCatch(const SNSDBlock& b) {
  const SMetrics& m = metrics_;
  const SNSDStyle& s = *style_;
  painter_->drawBox(b.x, b.y, b.width, b.height, s.TryCatchColor.Background, s.TryCatchColor.Border, false);
  const std::string text = b.kind == UNIT_TRY ? "Try" : b.captions.empty() ? "" : b.captions.front();
  drawText(style_->TryCatchFont, s.TryCatchColor.Text,
           captionLeft(b, b.textWidth) + 2 * m.textMarginWidth + 2, b.y + m.textMarginHeight + 1, text);
}

void CNSDDiagram::paintTitle() {
  const SMetrics& m = metrics_;
  const SNSDStyle& s = *style_;
  painter_->drawBox(m.startX + originX_, m.startY + originY_, titleWidth_, titleHeight_ - 4, s.TitleColor.Background,
                    s.TitleColor.Border, false);
  paintedShape_ = RECT{m.startX + originX_, m.startY + originY_, m.startX + originX_ + titleWidth_,
                       m.startY + originY_ + titleHeight_ - 4};
  drawText(style_->TitleFont, s.TitleColor.Text, m.startX + m.titleMarginWidth + originX_,
           m.startY + m.titleMarginHeight + originY_, title_);
}

void CNSDDiagram::paintDetails(int mouseX, int mouseY) {
  if (hoveredBlock_ == nullptr || !painter_) return;
  const SNSDBlock& b = *hoveredBlock_;
  std::vector<std::string> lines = {kindName(b.kind)};
  const std::vector<std::string>& own = texts_.statements(b.units);
  lines.insert(lines.end(), own.begin(), own.end());
  const SColorSet& colors = nsdColorSet(*style_, b.kind);
  CFontSpec& font = style_->DetailFont;
  int widest = 0, total = 0;
  std::vector<int> heights;
  for (const std::string& text : lines) {
    const SIZE size = extent(font, text);
    widest = std::max<int>(widest, size.cx);
    total += size.cy;
    heights.push_back(size.cy);
  }
  painter_->drawFrame(mouseX + 8, mouseY + 8, widest + 12, total + 14, colors.Background, 1);
  painter_->drawFrame(mouseX + 9, mouseY + 9, widest + 10, total + 12, style_->BackGroundColor, 1);
  painter_->drawBox(mouseX + 10, mouseY + 10, widest + 8, total + 10, colors.Background, colors.Border, false);
  int above = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    drawText(font, colors.Text, mouseX + 14, i == 0 ? mouseY + 14 : mouseY + 16 + above, lines[i]);
    above += heights[i];
  }
  SetTextColor(dc_, 0x000000);
}

void CNSDDiagram::hoverIn(const SNSDBlock& block, int x, int y) {
  for (const SNSDBlock& child : block.children) {
    // Blocks without units are never placed; the innermost block wins, as
    // it is visited last.
    if (child.kind != 0 && child.x <= x && x <= child.x + child.width && child.y <= y &&
        y <= child.y + child.height)
      hoveredBlock_ = &child;
    hoverIn(child, x, y);
  }
}

bool CNSDDiagram::hover(int x, int y) {
  const SNSDBlock* before = hoveredBlock_;
  hoveredBlock_ = nullptr;
  hoverIn(root_, x, y);
  return hoveredBlock_ != before;
}

const CSourceUnit* CNSDDiagram::hoveredUnit() const {
  if (hoveredBlock_ == nullptr || hoveredBlock_->units.empty()) return nullptr;
  return hoveredBlock_->units.front();
}
