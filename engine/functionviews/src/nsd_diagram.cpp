// Building and laying out the Nassi-Shneiderman diagram: captions and their
// sizes by block kind and zoom ratio, the column of each block's children
// measured bottom-up, widths and heights handed out top-down, positions,
// the title block and the captions fitted to their final widths at ratio 4.
#include "functionviews/nsd_diagram.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "frontend/source_unit.h"
#include "frontend/unit_kind.h"
#include "frontend/unit_text.h"
#include "functionviews/drawn_shapes.h"
#include "functionviews/statement_node.h"
#include "parser/detail_records.h"
#include "nsd_text.h"

namespace {

bool isCaseHead(int kind) { return kind == UNIT_CASE || kind == UNIT_DEFAULT; }
bool isTryCatch(int kind) { return kind == UNIT_TRY || kind == UNIT_CATCH; }
// The kinds that take a share of the height of their column.
bool takesHeightShare(int kind) {
  return kind == UNIT_IF || isLoop(kind) || kind == UNIT_SWITCH || isTryCatch(kind) ||
         kind == UNIT_EXPRESSION_STATEMENT;
}

void makeBlocks(const std::vector<SStatementNode>& nodes, std::vector<SNSDBlock>& blocks, bool inSwitch);

SNSDBlock makeBlock(const SStatementNode& node) {
  SNSDBlock block;
  block.hasBody = node.hasBody;
  block.units.assign(node.units.begin(), node.units.end());
  const bool isSwitch = !node.units.empty() && node.units.front()->kind == UNIT_SWITCH;
  makeBlocks(node.children, block.children, isSwitch);
  return block;
}

// An else if or else is drawn in the no column of the if before it. Broken
// code can leave one after no if: an else if then stands as an if of its
// own and an else gives its statements its place, as in the flow chart, so
// that no block is placed where the chain before it left off. A case or
// default deeper in its switch (inside a loop of the switch, as a resumable
// function jumps back into it) has no column of its own: its label is a
// statement block, as a goto label is, and the statement it labels follows.
void makeBlocks(const std::vector<SStatementNode>& nodes, std::vector<SNSDBlock>& blocks, bool inSwitch) {
  blocks.reserve(nodes.size());
  bool afterCondition = false;
  for (const SStatementNode& node : nodes) {
    const int kind = node.units.empty() ? 0 : node.units.front()->kind;
    if (kind == UNIT_ELSE && !afterCondition) {
      makeBlocks(node.children, blocks, inSwitch);
    } else if ((kind == UNIT_CASE || kind == UNIT_DEFAULT) && !inSwitch) {
      SNSDBlock label;
      label.kind = UNIT_EXPRESSION_STATEMENT;
      label.units = {node.units.front()};
      blocks.push_back(std::move(label));
      makeBlocks(node.children, blocks, inSwitch);
    } else {
      blocks.push_back(makeBlock(node));
      if (kind == UNIT_ELSE_IF && !afterCondition) blocks.back().kind = UNIT_IF;
    }
    const int last = blocks.empty() || blocks.back().units.empty() ? 0 : blocks.back().units.front()->kind;
    afterCondition = last == UNIT_IF || last == UNIT_ELSE_IF;
  }
}

// value * numerator / denominator without overflowing on the way; a share of
// nothing (a denominator of 0 or below, from sizes a hand-edited style made
// empty) leaves the value as it was.
int scaled(int value, int numerator, int denominator, int otherwise) {
  if (denominator <= 0) return otherwise;
  return static_cast<int>(static_cast<int64_t>(value) * numerator / denominator);
}

// The index of the last element of the if chain that starts at first: the
// else-ifs that follow, and a closing else.
size_t ifChainEnd(const std::vector<SNSDBlock>& blocks, size_t first) {
  size_t next = first + 1;
  while (next < blocks.size() && blocks[next].kind == UNIT_ELSE_IF) ++next;
  if (next < blocks.size() && blocks[next].kind == UNIT_ELSE) return next;
  return next - 1;
}

}  // namespace

CNSDDiagram::CNSDDiagram(const SStatementNode& root, SNSDStyle& style, const std::string& functionName, int zoomRatio,
                         int originX, int originY)
    : root_(makeBlock(root)),
      style_(&style),
      originX_(originX),
      originY_(originY),
      functionName_(functionName),
      zoomRatio_(zoomRatio) {
  const bool full = zoomRatio != 1 && zoomRatio != 4;
  yesLabel_ = full ? "Yes" : "Y";
  noLabel_ = full ? "No" : "N";
  defaultLabel_ = full ? "default" : "D";
}

void CNSDDiagram::setDC(HDC dc) {
  dc_ = dc;
  style_->setDC(dc);
  painter_ = std::make_unique<CPainter>(dc, style_->HighColorShading, style_->BackGroundColor);
}

SIZE CNSDDiagram::extent(CFontSpec& font, const std::string& text) const {
  font.select();
  const SIZE size = font.textExtent(text);
  font.unselect();
  return size;
}

std::string CNSDDiagram::ratioText(const std::string& text) const {
  if (zoomRatio_ == 1) return " ";
  if (zoomRatio_ == 4) return nsd_text::prefix(text, text.size() / 4) + "..";
  return text;
}

std::string CNSDDiagram::cut(CFontSpec& font, const std::string& text) const {
  return cutToWidth(text, style_->TextWidth, [&](const std::string& line) { return static_cast<int>(extent(font, line).cx); });
}

int CNSDDiagram::shownWidth(const SNSDBlock& block) const {
  return style_->TextWidth > 0 ? std::min(block.width, 2 * style_->TextWidth) : block.width;
}

int CNSDDiagram::captionLeft(const SNSDBlock& block, int width) const {
  return block.x + std::max(0, (shownWidth(block) - width) / 2);
}

int CNSDDiagram::noLabelEnd(const SNSDBlock& block) const {
  const int row = std::max(noLabelSize_.cy, yesLabelSize_.cy);
  const int justRight = block.split + row + 1 + noLabelSize_.cx + 4;
  return std::min(block.width - 1, std::max(shownWidth(block) - 1, justRight));
}

std::string CNSDDiagram::loopCaption(const SNSDBlock& block) {
  const CSourceUnit& unit = *block.units.front();
  switch (block.kind) {
    case UNIT_FOR: {
      const auto* header = unit.detailAs<SForHeader>();
      if (header != nullptr && texts_.forPart(unit, 0).empty() && texts_.forPart(unit, 1).empty() &&
          texts_.forPart(unit, 2).empty())
        return "Endless loop";
      if (unit.tokens.size() < 4) return "For: ";
      return "For: " + texts_.line(unit, unit.tokens[2], unit.tokens[unit.tokens.size() - 2]);
    }
    case UNIT_WHILE:
      return "While: " + texts_.condition(unit);
    case UNIT_DO:
      return block.units.size() >= 2 ? "Do-While: " + texts_.condition(*block.units.back()) : std::string();
    case UNIT_SWITCH:
      return texts_.condition(unit);
    case UNIT_CATCH:
      if (unit.tokens.size() < 4) return "Catch: ";
      return "Catch: " + texts_.line(unit, unit.tokens[2], unit.tokens[unit.tokens.size() - 2]);
    default:
      return {};
  }
}

void CNSDDiagram::layout() {
  const SNSDStyle& s = *style_;
  // Metrics far outside what a diagram uses (a hand-edited file) would make
  // the arithmetic overflow; negative ones mean nothing.
  auto metric = [](int value) { return std::clamp(value, 0, 4096); };
  metrics_ = {metric(s.TextMarginWidth),  metric(s.TextMarginHeight), metric(s.StatementDistance),
              metric(s.LoopWidth),        metric(s.TryCatchWidth),    metric(s.TryCatchHeight),
              metric(s.StartX),           metric(s.StartY),           metric(s.TitleMarginWidth),
              metric(s.TitleMarginHeight)};

  tryTextSize_ = extent(style_->TryCatchFont, "Try");
  yesLabelSize_ = extent(style_->IfYesFont, yesLabel_);
  noLabelSize_ = extent(style_->IfNoFont, noLabel_);
  defaultLabelSize_ = extent(style_->CaseFont, defaultLabel_);

  for (SNSDBlock& child : root_.children) buildCaptions(child);
  root_.kind = NSD_ROOT;
  const SIZE whole = measure(root_);
  contentWidth_ = whole.cx;
  contentHeight_ = whole.cy;
  widths(root_, whole.cx);
  heights(root_, whole.cy);

  titleWidth_ = 0;
  titleHeight_ = 0;
  title_.clear();
  if (s.ShowTitle) {
    title_ = "Nassi-Shneiderman Diagrams - " + functionName_;
    const SIZE size = extent(style_->TitleFont, title_);
    titleWidth_ = size.cx + 2 * metrics_.titleMarginWidth;
    titleHeight_ = size.cy + 2 * metrics_.titleMarginHeight + 4;
    contentWidth_ = std::max<int>(titleWidth_, whole.cx);
    contentHeight_ = whole.cy + titleHeight_;
  }
  positions(root_, metrics_.startX + originX_, metrics_.startY + titleHeight_ + originY_);
  // The blocks lie at the origin plus their place, so the content that a
  // scroll range must reach ends the origin further.
  contentWidth_ += 2 * metrics_.startX + originX_;
  contentHeight_ += 2 * metrics_.startY + originY_;

  if (zoomRatio_ == 4)
    for (SNSDBlock& child : root_.children) fitCaptions(child);
  hoveredBlock_ = nullptr;
}

void CNSDDiagram::buildCaptions(SNSDBlock& block) {
  if (!block.units.empty()) captionBlock(block);
  for (SNSDBlock& child : block.children) buildCaptions(child);
  if (block.kind != UNIT_SWITCH) return;
  captionCases(block, false);
  // The default head slants into the switch's right edge: only the last
  // column has one. A default before other cases has a case head with its
  // label as caption.
  SNSDBlock* last = nullptr;
  for (SNSDBlock& child : block.children)
    if (isCaseHead(child.kind)) last = &child;
  for (SNSDBlock& child : block.children)
    if (child.kind == UNIT_DEFAULT && &child != last) captionCaseHead(child, defaultLabel_);
}

void CNSDDiagram::captionCaseHead(SNSDBlock& block, const std::string& text) {
  captionLine(block, style_->CaseFont, text);
  // The head is a band of two caption heights, with room for the slant.
  if (style_->MarkSimpleIf) {
    block.textWidth += block.textHeight;
  } else {
    block.textWidth = 2 * block.textWidth - 2;
  }
  block.textHeight = 2 * block.textHeight - 2;
}

void CNSDDiagram::captionCases(SNSDBlock& switchBlock, bool fitted) {
  std::vector<SNSDBlock*> cases;
  std::vector<std::string> labels;
  for (SNSDBlock& child : switchBlock.children)
    if (child.kind == UNIT_CASE && !child.units.empty()) {
      cases.push_back(&child);
      labels.push_back(texts_.caseLabel(*child.units.front()));
    }
  // Labels that begin alike (the enumerators of one scope, names with one
  // prefix) are cut where they part, not all to the same beginning.
  const std::vector<nsd_text::SLabelPart> parts = nsd_text::labelParts(labels);
  CFontSpec& font = style_->CaseFont;
  auto width = [&](const std::string& text) { return static_cast<int>(extent(font, text).cx); };
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string& label = labels[i];
    const nsd_text::SLabelPart& part = parts[i];
    // From the word where it parts from the others, when it is cut.
    const std::string tail = (part.word > 0 ? ".." : "") + label.substr(part.word);
    SNSDBlock& head = *cases[i];
    if (!fitted) {
      std::string text;
      if (zoomRatio_ == 1)
        text = " ";
      else if (zoomRatio_ == 4)
        text = nsd_text::cutLabel(label, part, std::max<size_t>(label.size() / 4, 3));
      else
        text = style_->TextWidth > 0 && width(label) > style_->TextWidth ? cut(font, tail) : label;
      captionCaseHead(head, text);
      continue;
    }
    // Fitted to the head: the whole label, else from where it parts, else
    // as much of that as the head holds, but never less than it was sized
    // with. The slant of the head keeps a caption line's height.
    const int margins = 2 * metrics_.textMarginWidth + 2;
    const int line = static_cast<int>(extent(font, label).cy) + 2 * metrics_.textMarginHeight + 2;
    const int room = style_->MarkSimpleIf ? head.width - margins - line : (head.width + 2) / 2 - margins;
    std::string best = head.captions.empty() ? std::string() : head.captions.front();
    if (width(label) <= room) {
      best = label;
    } else if (width(tail) <= room) {
      best = tail;
    } else {
      const std::vector<size_t> ends = nsd_text::characterEnds(tail);
      size_t low = 0, high = ends.size();  // how many characters fit, in [low, high]
      while (low < high) {
        const size_t mid = (low + high + 1) / 2;
        if (width(tail.substr(0, ends[mid - 1]) + "..") <= room)
          low = mid;
        else
          high = mid - 1;
      }
      const std::string longer = low == 0 ? std::string() : tail.substr(0, ends[low - 1]) + "..";
      if (longer.size() > best.size()) best = longer;
    }
    head.captions = {best};
    head.textWidth = style_->MarkSimpleIf ? width(best) + margins + line : 2 * (width(best) + margins) - 2;
  }
}

void CNSDDiagram::captionBlock(SNSDBlock& block) {
  const SMetrics& m = metrics_;
  // An else if after no if was made an if, a case outside its switch's
  // column a statement block.
  if (block.kind == 0) block.kind = statementKind(block.units.front()->kind).nsd.block;
  block.captions.clear();
  block.textWidth = block.textHeight = 0;
  block.x = block.y = block.width = block.height = 0;
  block.innerWidth = block.innerHeight = block.split = 0;
  const SIZE dflt = defaultLabelSize_;
  switch (block.kind) {
    case UNIT_EXPRESSION_STATEMENT:
      captionStatements(block);
      break;
    case UNIT_FOR:
    case UNIT_WHILE:
    case UNIT_DO:
      if (block.kind != UNIT_DO || block.units.size() >= 2)
        captionLine(block, style_->LoopFont, cut(style_->LoopFont, ratioText(loopCaption(block))));
      block.textHeight = std::max(block.textHeight, m.loopWidth);
      break;
    case UNIT_SWITCH:
      captionLine(block, style_->SwitchFont, cut(style_->SwitchFont, ratioText(loopCaption(block))));
      break;
    case UNIT_CATCH:
      captionLine(block, style_->TryCatchFont, cut(style_->TryCatchFont, ratioText(loopCaption(block))));
      break;
    case UNIT_CASE:  // by its switch, beside the other cases
      break;
    case UNIT_DEFAULT:
      block.textWidth = style_->MarkSimpleIf ? dflt.cy + 4 * m.textMarginWidth + dflt.cx + 2
                                             : 2 * (dflt.cx + 2 * m.textMarginWidth) + 2;
      block.textHeight = 2 * (dflt.cy + 2 * m.textMarginHeight) + 2;
      break;
    case UNIT_TRY:
      block.textWidth = tryTextSize_.cx + 2 * m.textMarginWidth + 2;
      block.textHeight = tryTextSize_.cy + 2 * m.textMarginHeight + 2;
      break;
    case UNIT_IF:
    case UNIT_ELSE_IF:
      captionIf(block);
      break;
    default:  // else: its column only
      break;
  }
}

void CNSDDiagram::captionLine(SNSDBlock& block, CFontSpec& font, const std::string& text) {
  block.captions = {text};
  const SIZE size = extent(font, text);
  block.textWidth = size.cx + 2 * metrics_.textMarginWidth + 2;
  block.textHeight = size.cy + 2 * metrics_.textMarginHeight + 2;
}

// One line a statement at ratio 16, the first cut to a quarter at 4 (and
// "  :" for more), " " at 1.
void CNSDDiagram::captionStatements(SNSDBlock& block) {
  const SMetrics& m = metrics_;
  if (zoomRatio_ == 1) {
    block.captions = {" "};
  } else if (zoomRatio_ == 4) {
    const std::vector<std::string>& lines = texts_.statements(block.units);
    block.captions = {ratioText(lines.empty() ? std::string() : lines.front())};
    if (lines.size() > 1) block.captions.push_back("  :");
  } else {
    for (const std::string& line : texts_.statements(block.units))
      block.captions.push_back(cut(style_->ProcessFont, line));
  }
  int widest = 0, total = 0;
  for (const std::string& line : block.captions) {
    const SIZE size = extent(style_->ProcessFont, line);
    widest = std::max<int>(widest, size.cx);
    total += size.cy;
  }
  total += m.statementDistance * (static_cast<int>(block.captions.size()) - 1);
  block.textWidth = widest + 2 * m.textMarginWidth + 2;
  block.textHeight = total + 2 * m.textMarginHeight + 2;
}

// The condition over the labels' row: one line with the simple if, else
// two, broken at four fifths of the text.
void CNSDDiagram::captionIf(SNSDBlock& block) {
  const SMetrics& m = metrics_;
  const SIZE yes = yesLabelSize_, no = noLabelSize_;
  const std::string& condition = texts_.condition(*block.units.front());
  const bool simpleIf = style_->MarkSimpleIf;
  if (simpleIf) {
    block.captions = {cut(style_->IfFont, condition)};
  } else {
    // A long condition is cut first, so that its lines keep those shares.
    const std::string whole = cutToWidth(condition, style_->TextWidth * 5 / 4, [&](const std::string& line) {
      return static_cast<int>(extent(style_->IfFont, line).cx);
    });
    const size_t at = nsd_text::boundary(whole, whole.size() * 4 / 5);
    block.captions = {cut(style_->IfFont, whole.substr(0, at))};
    if (at < whole.size()) block.captions.push_back(cut(style_->IfFont, whole.substr(at)));
  }
  if (zoomRatio_ == 4)
    block.captions = {ratioText(block.captions.front())};
  else if (zoomRatio_ == 1)
    block.captions = {" "};
  const SIZE size = extent(style_->IfFont, block.captions.front());
  block.textWidth = (size.cx + 2 * m.textMarginWidth + 2) * 15 / 10;
  block.textHeight = size.cy + 2 * m.textMarginHeight + 2;
  if (simpleIf) {
    const int labels = std::max(yes.cy, no.cy);
    block.textWidth = std::max<int>(block.textWidth, yes.cx + no.cx + 2 * labels);
    block.textHeight += labels;
  } else {
    block.textWidth = block.textWidth + block.textWidth / 2 + 2 * no.cx + 2 * yes.cx;
    block.textHeight += std::max(yes.cy, no.cy);
  }
}

SIZE CNSDDiagram::measure(SNSDBlock& block) {
  const SMetrics& m = metrics_;
  std::vector<SIZE> inner(block.children.size());
  for (size_t i = 0; i < block.children.size(); ++i) inner[i] = measure(block.children[i]);

  int w = 0, h = 0;
  int captions = 0, bodies = 0;  // the cases' tallest caption and body
  int beforeCases = -1;          // the height of a switch's statements before its first case
  for (size_t i = 0; i < block.children.size(); ++i) {
    SNSDBlock& q = block.children[i];
    int f = inner[i].cx, g = inner[i].cy;
    // The common step: the caption above the column of the children.
    auto stack = [&] {
      q.width = std::max(f, q.textWidth);
      q.height = g + q.textHeight;
      h += q.height;
      w = std::max(w, q.width);
    };
    switch (q.kind) {
      case UNIT_IF:
        sizeIfChain(block, i, ifChainEnd(block.children, i), inner);
        h += q.height;
        w = std::max(w, q.width);
        break;
      case UNIT_FOR:
      case UNIT_WHILE:
      case UNIT_DO:
        if (f == 0) {  // an empty loop still has a body
          f = m.loopWidth;
          g = q.textHeight;
        }
        q.innerWidth = f;
        q.innerHeight = g;
        f += m.loopWidth;
        stack();
        break;
      case UNIT_SWITCH:
      case UNIT_EXPRESSION_STATEMENT:
        q.innerWidth = f;
        q.innerHeight = g;
        stack();
        break;
      case UNIT_CASE:
      case UNIT_DEFAULT:
        // Side by side: the switch is as wide as its cases together and as
        // tall as the tallest caption over the tallest body.
        if (beforeCases < 0) beforeCases = h;
        q.innerWidth = f;
        q.innerHeight = g;
        q.width = std::max(f, q.textWidth);
        q.height = g + q.textHeight;
        captions = std::max(captions, q.textHeight);
        bodies = std::max(bodies, g);
        w += q.width;
        h = std::max(h, beforeCases + captions + bodies);
        break;
      case UNIT_TRY:
      case UNIT_CATCH:
        q.innerWidth = f;
        q.innerHeight = g;
        q.width = std::max(f + m.tryCatchWidth, q.textWidth);
        q.height = g + m.tryCatchHeight + q.textHeight;
        h += q.height;
        w = std::max(w, q.width);
        break;
      default:  // else-if and else are sized with their chain
        break;
    }
  }
  return {w, h};
}

void CNSDDiagram::sizeIfChain(SNSDBlock& parent, size_t first, size_t last, const std::vector<SIZE>& inner) {
  const SIZE yes = yesLabelSize_, no = noLabelSize_;
  // The simple if marks its branches beside one caption line; the full if
  // has a two-line header. They differ in the least room of the branches,
  // the room a caption takes and where the yes and no sides meet.
  const bool simpleIf = style_->MarkSimpleIf;
  // The simple if's labels share one row with the V between them: each
  // branch is wide enough for its label beside the V, with two pixels free
  // on either side of it.
  const int row = std::max(yes.cy, no.cy);
  const int yesMin = simpleIf ? yes.cx + row + 4 : 2 * yes.cx;
  const int noMin = simpleIf ? no.cx + row + 7 : 2 * no.cx;
  auto captionRoom = [&](const SNSDBlock& q) {
    if (!simpleIf) return q.textWidth;
    return zoomRatio_ == 1 ? 2 : q.textWidth + 2;
  };
  const int splitGap = simpleIf ? 1 : 0;
  if (first == last) {
    SNSDBlock& q = parent.children[first];
    if (simpleIf) {
      const int e = captionRoom(q);
      q.innerWidth = std::max<int>(inner[first].cx, yesMin);
      q.innerHeight = inner[first].cy;
      const int whole = noMin + q.innerWidth;
      q.width = std::max(whole, e);
      q.height = q.textHeight + inner[first].cy;
      q.split = e < whole ? q.innerWidth + 1 : scaled(q.textWidth + 2, q.innerWidth, whole, q.innerWidth + 1);
      return;
    }
    if (inner[first].cx == 0) {
      q.innerWidth = yesMin;
      q.innerHeight = 0;
    } else {
      q.innerWidth = inner[first].cx;
      q.innerHeight = inner[first].cy;
    }
    const int whole = q.innerWidth + noMin;
    q.width = std::max(q.textWidth, whole);
    q.height = q.textHeight + q.innerHeight;
    q.split = q.textWidth < whole ? q.innerWidth : scaled(q.innerWidth, q.textWidth, whole, q.innerWidth);
    return;
  }
  int after = 0, afterHeight = 0;  // the next element of the chain
  for (size_t k = last + 1; k-- > first;) {
    SNSDBlock& q = parent.children[k];
    const int f = inner[k].cx, g = inner[k].cy;
    if (q.kind == UNIT_ELSE) {
      q.innerWidth = f;
      q.innerHeight = g;
      q.width = std::max<int>(noMin, f);
      q.height = g;
    } else {
      const int e = captionRoom(q);
      q.innerWidth = std::max<int>(f, yesMin);
      q.innerHeight = g;
      const int whole = std::max<int>(noMin, after) + q.innerWidth;
      q.width = std::max(e, whole);
      q.height = std::max<int>({static_cast<int>(no.cy), afterHeight, g}) + q.textHeight;
      q.split = e < whole ? q.innerWidth + splitGap : scaled(q.innerWidth, e, whole, q.innerWidth + splitGap);
    }
    after = q.width;
    afterHeight = q.height;
  }
}

void CNSDDiagram::widths(SNSDBlock& block, int available) {
  const SMetrics& m = metrics_;
  if (block.kind == UNIT_SWITCH) {
    // The cases share the switch's width in proportion to their measured
    // widths; the last takes what rounding left.
    int64_t total = 0;
    int cases = 0;
    for (const SNSDBlock& q : block.children)
      if (isCaseHead(q.kind)) {
        total += q.width;
        ++cases;
      }
    int given = 0, seen = 0;
    for (SNSDBlock& q : block.children) {
      if (!isCaseHead(q.kind)) continue;
      int share;
      if (++seen == cases)
        share = available - given;
      else if (total > 0)
        share = static_cast<int>(static_cast<int64_t>(available) * q.width / total);
      else
        share = available / cases;
      given += share;
      q.width = share;
      widths(q, share);
    }
  }
  int rest = available;  // what an if chain leaves for its next element
  for (SNSDBlock& q : block.children) {
    switch (q.kind) {
      case UNIT_IF:
        rest = available;
        [[fallthrough]];
      case UNIT_ELSE_IF: {
        const int measured = q.split;
        q.split = scaled(rest, q.split, q.width, q.split);
        // A header wider than the part its condition shows in keeps the
        // split in that part, as far as the yes column's own width allows:
        // the labels and the no column stay beside the condition.
        const int shown = 2 * style_->TextWidth;
        if (style_->TextWidth > 0 && rest > shown)
          q.split = std::min(q.split, std::max(measured, scaled(shown, measured, q.width, measured)));
        q.width = rest;
        q.innerWidth = q.split;
        widths(q, q.split);
        rest -= q.split;
        break;
      }
      case UNIT_ELSE:
        q.width = q.innerWidth = rest;
        widths(q, rest);
        break;
      case UNIT_FOR:
      case UNIT_WHILE:
      case UNIT_DO:
        q.width = available;
        q.innerWidth = available - m.loopWidth;
        widths(q, q.innerWidth);
        break;
      case UNIT_TRY:
      case UNIT_CATCH:
        q.width = available;
        q.innerWidth = available - m.tryCatchWidth;
        widths(q, q.innerWidth);
        break;
      case UNIT_SWITCH:
        q.width = q.innerWidth = available;
        widths(q, available);
        break;
      case UNIT_EXPRESSION_STATEMENT:
        q.width = available;
        break;
      default:  // cases are given their share above
        break;
    }
  }
}

CNSDDiagram::SHeightShares CNSDDiagram::heightShares(const SNSDBlock& block, int available) const {
  SHeightShares shares;
  shares.last = block.children.size();
  if (block.kind == UNIT_SWITCH) {
    int before = 0;  // statements before the first case
    bool inCases = false;
    for (const SNSDBlock& q : block.children)
      if (isCaseHead(q.kind)) {
        inCases = true;
        shares.captions = std::max(shares.captions, q.textHeight);
        shares.bodies = std::max(shares.bodies, q.innerHeight);
      } else if (!inCases) {
        before += q.height;
      }
    // A switch that its column made taller than measured (beside a taller
    // branch) hands the room to the bodies of its cases, which then reach
    // its bottom as every other column does.
    shares.bodies = std::max(shares.bodies, available - block.textHeight - before - shares.captions);
    return shares;
  }
  for (size_t i = 0; i < block.children.size(); ++i)
    if (takesHeightShare(block.children[i].kind)) {
      shares.total += block.children[i].height;
      shares.last = i;
    }
  return shares;
}

void CNSDDiagram::heights(SNSDBlock& block, int available) {
  const SMetrics& m = metrics_;
  const SHeightShares shares = heightShares(block, available);
  const int captions = shares.captions, bodies = shares.bodies;
  const int64_t total = shares.total;
  const size_t lastShare = shares.last;
  int used = 0;
  int below = 0;  // below the header of the current if or else-if
  for (size_t i = 0; i < block.children.size(); ++i) {
    SNSDBlock& q = block.children[i];
    // The child's share of the column: its measured height scaled to the
    // column's height. The children of a switch (statements before its
    // first case) have no common total and keep their measured height.
    auto share = [&] {
      if (i == lastShare) return available - used;
      if (total <= 0) return q.height;
      const int part = static_cast<int>(static_cast<int64_t>(available) * q.height / total);
      used += part;
      return part;
    };
    switch (q.kind) {
      case UNIT_IF:
        q.height = share();
        below = q.innerHeight = q.height - q.textHeight;
        heights(q, below);
        break;
      case UNIT_ELSE_IF:
        q.height = below;
        below = q.innerHeight = below - q.textHeight;
        heights(q, below);
        break;
      case UNIT_ELSE:
        q.height = q.innerHeight = below;
        heights(q, below);
        break;
      case UNIT_FOR:
      case UNIT_WHILE:
      case UNIT_DO:
        q.height = share();
        q.innerHeight = q.height - q.textHeight;
        heights(q, q.innerHeight);
        break;
      case UNIT_SWITCH:
        q.height = share();
        heights(q, q.height);
        break;
      case UNIT_CASE:
      case UNIT_DEFAULT:
        q.textHeight = captions;
        q.innerHeight = bodies;
        q.height = captions + bodies;
        heights(q, bodies);
        break;
      case UNIT_TRY:
      case UNIT_CATCH:
        q.height = share();
        q.innerHeight = q.height - m.tryCatchHeight - q.textHeight;
        heights(q, q.innerHeight);
        break;
      case UNIT_EXPRESSION_STATEMENT:
        q.height = share();
        break;
      default:
        break;
    }
  }
}

void CNSDDiagram::positions(SNSDBlock& block, int x, int y) {
  const SMetrics& m = metrics_;
  int chainX = x, chainY = y;  // where the next element of an if chain goes
  for (SNSDBlock& q : block.children) {
    switch (q.kind) {
      case UNIT_IF:
        q.x = x;
        q.y = y;
        positions(q, x, y + q.textHeight);
        chainX = x + q.split;
        chainY = y + q.textHeight;
        y += q.height;
        break;
      case UNIT_ELSE_IF:
        q.x = chainX;
        q.y = chainY;
        positions(q, chainX, chainY + q.textHeight);
        chainX += q.split;
        chainY += q.textHeight;
        break;
      case UNIT_ELSE:
        q.x = chainX;
        q.y = chainY;
        positions(q, chainX, chainY);
        break;
      case UNIT_FOR:
      case UNIT_WHILE:
        q.x = x;
        q.y = y;
        positions(q, x + m.loopWidth, y + q.textHeight);
        y += q.height;
        break;
      case UNIT_DO:  // the body on top, the caption at the bottom
        q.x = x;
        q.y = y;
        positions(q, x + m.loopWidth, y);
        y += q.height;
        break;
      case UNIT_SWITCH:
        q.x = x;
        q.y = y;
        positions(q, x, y + q.textHeight);
        y += q.height;
        break;
      case UNIT_CASE:
      case UNIT_DEFAULT:  // the next case to the right
        q.x = x;
        q.y = y;
        positions(q, x, y + q.textHeight);
        x += q.width;
        break;
      case UNIT_TRY:
      case UNIT_CATCH:
        q.x = x;
        q.y = y;
        positions(q, x + m.tryCatchWidth / 2, y + q.textHeight);
        y += q.height;
        break;
      case UNIT_EXPRESSION_STATEMENT:
        q.x = x;
        q.y = y;
        y += q.height;
        break;
      default:
        break;
    }
  }
}

void CNSDDiagram::fitCaptions(SNSDBlock& block) {
  if (!block.units.empty()) {
    const CSourceUnit& unit = *block.units.front();
    const bool simpleIf = style_->MarkSimpleIf;
    switch (block.kind) {
      case UNIT_EXPRESSION_STATEMENT: {
        const std::vector<std::string>& lines = texts_.statements(block.units);
        block.captions = {cut(style_->ProcessFont, lines.empty() ? std::string() : lines.front())};
        if (lines.size() > 1) block.captions.push_back("  :");
        fitCaption(block, style_->ProcessFont);
        break;
      }
      case UNIT_IF:
      case UNIT_ELSE_IF:
        if (simpleIf) {
          block.captions = {cut(style_->IfFont, texts_.condition(unit))};
          fitCaption(block, style_->IfFont);
        }
        break;
      case UNIT_SWITCH:
        block.captions = {cut(style_->SwitchFont, loopCaption(block))};
        fitCaption(block, style_->SwitchFont);
        captionCases(block, true);
        break;
      case UNIT_FOR:
      case UNIT_WHILE:
        block.captions = {cut(style_->LoopFont, loopCaption(block))};
        fitCaption(block, style_->LoopFont);
        break;
      case UNIT_DO:
        if (block.units.size() >= 2) {
          block.captions = {cut(style_->LoopFont, loopCaption(block))};
          fitCaption(block, style_->LoopFont);
        }
        break;
      default:
        break;
    }
  }
  for (SNSDBlock& child : block.children) fitCaptions(child);
}

void CNSDDiagram::fitCaption(SNSDBlock& block, CFontSpec& font) {
  const int margins = 2 * metrics_.textMarginWidth + 2;
  const int room = block.width - margins;
  std::string& line = block.captions.front();
  const int width = extent(font, line).cx;
  if (width < room) {
    block.textWidth = width + margins;
    return;
  }
  // The longest prefix that leaves room for "..": the block was measured
  // with a shorter one or none, so there is one. Text widths grow with every
  // character, so the prefix is searched by halves rather than cut a
  // character at a time.
  const std::vector<size_t> ends = nsd_text::characterEnds(line);
  auto fits = [&](size_t characters) {
    return extent(font, line.substr(0, characters == 0 ? 0 : ends[characters - 1]) + "..").cx <= room;
  };
  size_t low = 0, high = ends.empty() ? 0 : ends.size() - 1;  // the answer lies in [low, high]
  while (low < high) {
    const size_t mid = (low + high + 1) / 2;
    if (fits(mid))
      low = mid;
    else
      high = mid - 1;
  }
  line = line.substr(0, low == 0 ? 0 : ends[low - 1]) + "..";
  block.textWidth = extent(font, line).cx + margins;
}

namespace {

void collectShapes(const SNSDBlock& block, std::vector<SDrawnShape>& out,
                   const std::function<void(const SNSDBlock&, SDrawnShape&)>& describe) {
  for (const SNSDBlock& child : block.children) {
    if (child.units.empty()) continue;
    SDrawnShape shape;
    describe(child, shape);
    if (!shape.kind.empty()) {
      // A do is its do and its while; a statements block every statement.
      const bool all = child.kind == UNIT_DO || child.kind == UNIT_EXPRESSION_STATEMENT;
      setShapeLines(shape, child.units.data(), all ? child.units.size() : 1);
      out.push_back(std::move(shape));
    }
    collectShapes(child, out, describe);
  }
}

}  // namespace

std::vector<SDrawnShape> CNSDDiagram::drawnShapes() {
  std::vector<SDrawnShape> out;
  // A loop's caption begins with the view's words for its kind.
  auto caption = [](SDrawnShape& shape, const std::string& text) {
    for (const char* words : {"For: ", "While: ", "Do-While: ", "Catch: "})
      if (text.rfind(words, 0) == 0) {
        shape.words = std::string(words, std::string(words).size() - 1);
        if (text.size() > std::string(words).size()) shape.lines = {text.substr(std::string(words).size())};
        return;
      }
    if (text == "Endless loop")
      shape.words = text;
    else if (!text.empty())
      shape.lines = {text};
  };
  collectShapes(root_, out, [&](const SNSDBlock& block, SDrawnShape& shape) {
    const CSourceUnit& unit = *block.units.front();
    const SStatementKind* row = findStatementKind(block.kind);
    if (row == nullptr || row->shapeName == nullptr) return;
    shape.kind = row->shapeName;
    switch (block.kind) {
      case UNIT_IF:
      case UNIT_ELSE_IF:
        shape.lines = {texts_.condition(unit)};
        break;
      case UNIT_FOR:
      case UNIT_WHILE:
      case UNIT_DO:
      case UNIT_SWITCH:
        caption(shape, loopCaption(block));
        break;
      case UNIT_CASE:
        shape.lines = {texts_.caseLabel(unit)};
        break;
      case UNIT_DEFAULT:
        shape.words = "default";
        break;
      case UNIT_EXPRESSION_STATEMENT:
        // A block of jumps alone is a jump, one that begins with a label a
        // label.
        if (std::all_of(block.units.begin(), block.units.end(),
                        [](const CSourceUnit* each) { return isJumpStatement(*each); }))
          shape.kind = "jump";
        else if (unit.kind == UNIT_LABEL)
          shape.kind = "label";
        shape.lines = texts_.statements(block.units);
        // The exit a macro's expansion takes is written with its keyword
        // alone, from tokens no file holds: the view's own words.
        if (std::all_of(block.units.begin(), block.units.end(),
                        [](const CSourceUnit* each) { return each->filePath().empty(); })) {
          shape.words = shape.text();
          shape.lines.clear();
        }
        break;
      default:
        break;
    }
  });
  return out;
}
