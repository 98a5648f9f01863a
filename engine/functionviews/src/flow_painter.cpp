// Painting the flow chart, its details box and its hit test.
//
// A paint draws into a back buffer over the chart DC's clip box and copies
// it to the DC moved by the view's diagram origin, in one block, so a
// repaint does not flicker. Connectors come first and shapes after, so the
// shapes cover the line ends; texts come last.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/unit_text.h"
#include "functionviews/flow_chart.h"
#include "host/memory_dc.h"
#include "host/painter.h"
#include "platform/gdi.h"

namespace {

// How a link is drawn: its pen, the side it leaves by and its label.
enum ConnectorType {
  CONNECT_NORMAL = 0,
  CONNECT_YES = 1,
  CONNECT_NO = 2,
  CONNECT_RETURN = 4,    // "R"
  CONNECT_CONTINUE = 5,  // "C"
  CONNECT_BREAK = 6,     // "B"
  CONNECT_GOTO = 7,      // "G"
  CONNECT_THROW = 8,     // "T"
};

enum ArrowDirection { ARROW_UP = 0, ARROW_DOWN = 1, ARROW_LEFT = 2, ARROW_RIGHT = 3 };

int connectorTypeOf(int jump) {
  switch (jump) {
    case JUMP_RETURN: return CONNECT_RETURN;
    case JUMP_CONTINUE: return CONNECT_CONTINUE;
    case JUMP_BREAK: return CONNECT_BREAK;
    case JUMP_GOTO: return CONNECT_GOTO;
    case JUMP_THROW: return CONNECT_THROW;
    default: return CONNECT_NORMAL;
  }
}

struct SBox {
  int x, y, width, height;
};
SBox boxOf(const SFlowCell& cell) { return {cell.x, cell.y, cell.width, cell.height}; }

SIZE measure(HDC dc, const std::string& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

void writeText(HDC dc, int x, int y, const std::string& text) {
  TextOut(dc, x, y, text.data(), static_cast<int>(text.size()));
}

void writeClipped(HDC dc, int x, int y, const RECT& clip, const std::string& text) {
  ExtTextOut(dc, x, y, ETO_CLIPPED, &clip, text.data(), static_cast<UINT>(text.size()), nullptr);
}

// A font selected into a DC for one drawing step.
class CFontScope {
 public:
  CFontScope(CFontSpec& font, HDC dc) : font_(font), previousDc_(font.dc) {
    font_.dc = dc;
    font_.select();
  }
  ~CFontScope() {
    font_.unselect();
    font_.dc = previousDc_;
  }
  CFontScope(const CFontScope&) = delete;
  CFontScope& operator=(const CFontScope&) = delete;

 private:
  CFontSpec& font_;
  HDC previousDc_;
};

std::string doConditionText(const SFlowCell& cell) {
  if (cell.units.size() >= 2 && cell.units[1]->kind == UNIT_WHILE) return conditionText(*cell.units[1]);
  return "";
}

// The painter of one paint.
class CFlowPainter {
 public:
  // With bounds, nothing is drawn: the connectors and their labels only
  // widen the rectangle.
  CFlowPainter(HDC dc, CFlowChart& chart, RECT* bounds = nullptr);
  ~CFlowPainter();
  CFlowPainter(const CFlowPainter&) = delete;
  CFlowPainter& operator=(const CFlowPainter&) = delete;

  void paint();
  void connectorBounds();

 private:
  void extend(int left, int top, int right, int bottom);
  // False when the box, grown by the margin, lies wholly outside the clip
  // box: what is drawn there would not show.
  bool mayShow(const SBox& box, int marginX, int marginY) const;
  void connect(const SBox& s, const SBox& t, int type, bool branch);
  void connectors(const SFlowCell& cell);
  void shapes(const SFlowCell& cell);
  void texts(const SFlowCell& cell);
  void label(const std::string& text, const SIZE& size, int x, int y, COLORREF color);
  void arrow(int x, int y, int direction);
  void line(int x1, int y1, int x2, int y2);
  void selectPen(HPEN pen) { SelectObject(dc_, pen); }
  HPEN penOf(int type) const;
  void singleLine(const std::string& text, CFontSpec& font, COLORREF color, const SBox& box, bool hexagon);
  void lineList(const std::vector<std::string>& lines, CFontSpec& font, COLORREF color, const SBox& box);

  HDC dc_;
  RECT* bounds_;
  CFlowChart& chart_;
  SFlowStyle& style_;
  SFlowRatioStyle& ratio_;
  SFlowMetrics metrics_;
  CPainter painter_;
  SIZE yesLabelSize_, noLabelSize_, loopLabelSize_;
  SIZE rSize_, bSize_, cSize_, gSize_, tSize_;
  int penWidth_ = 1;
  HPEN normalPen_, returnPen_, yesPen_, noPen_, loopPen_, throwPen_;
  RECT clip_{0, 0, 0, 0};
  HGDIOBJ oldPen_;
  SColorSet startEndColors_, processingColors_, conditionColors_, switchColors_, caseColors_, loopColors_;
};

CFlowPainter::CFlowPainter(HDC dc, CFlowChart& chart, RECT* bounds)
    : dc_(dc),
      bounds_(bounds),
      chart_(chart),
      style_(*chart.style),
      ratio_(*chart.ratioStyle),
      metrics_(*chart.ratioStyle),
      painter_(dc, chart.style->HighColorShading, chart.style->BackGroundColor) {
  normalPen_ = CreatePen(PS_SOLID, penWidth_, style_.NormalLineColor);
  returnPen_ = CreatePen(PS_SOLID, penWidth_, style_.ReturnLineColor);
  yesPen_ = CreatePen(PS_SOLID, penWidth_, style_.ConditionYesColor);
  noPen_ = CreatePen(PS_SOLID, penWidth_, style_.ConditionNoColor);
  loopPen_ = CreatePen(PS_SOLID, penWidth_, style_.LoopArrowColor);
  throwPen_ = CreatePen(PS_SOLID, penWidth_, style_.ThrowLineColor);
  oldPen_ = SelectObject(dc_, normalPen_);
  GetClipBox(dc_, &clip_);
  startEndColors_ = style_.StartEndColor;
  processingColors_ = style_.ProcessingColor;
  conditionColors_ = switchColors_ = caseColors_ = style_.ConditionColor;
  loopColors_ = style_.LoopColor;
  CFontScope font(ratio_.ExplainFont, dc_);
  yesLabelSize_ = measure(dc_, ratio_.YesLabel);
  noLabelSize_ = measure(dc_, ratio_.NoLabel);
  loopLabelSize_ = measure(dc_, ratio_.LoopLabel);
  rSize_ = measure(dc_, "R");
  bSize_ = measure(dc_, "B");
  cSize_ = measure(dc_, "C");
  gSize_ = measure(dc_, "G");
  tSize_ = measure(dc_, "T");
}

CFlowPainter::~CFlowPainter() {
  SelectObject(dc_, oldPen_);
  for (HPEN pen : {normalPen_, returnPen_, yesPen_, noPen_, loopPen_, throwPen_}) DeleteObject(pen);
}

HPEN CFlowPainter::penOf(int type) const {
  switch (type) {
    case CONNECT_YES: return yesPen_;
    case CONNECT_NO: return noPen_;
    case CONNECT_NORMAL: return normalPen_;
    case CONNECT_THROW: return throwPen_;
    default: return returnPen_;
  }
}

void CFlowPainter::extend(int left, int top, int right, int bottom) {
  bounds_->left = std::min<LONG>(bounds_->left, left);
  bounds_->top = std::min<LONG>(bounds_->top, top);
  bounds_->right = std::max<LONG>(bounds_->right, right);
  bounds_->bottom = std::max<LONG>(bounds_->bottom, bottom);
}

bool CFlowPainter::mayShow(const SBox& box, int marginX, int marginY) const {
  return box.x - marginX < clip_.right && box.x + box.width + marginX > clip_.left &&
         box.y - marginY < clip_.bottom && box.y + box.height + marginY > clip_.top;
}

void CFlowPainter::line(int x1, int y1, int x2, int y2) {
  if (bounds_ != nullptr)
    extend(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1);
  else
    painter_.drawLine(x1, y1, x2, y2);
}

void CFlowPainter::arrow(int x, int y, int direction) {
  const int s = metrics_.arrowSize;
  if (bounds_ != nullptr)
    extend(x - s, y - s, x + s + 1, y + s + 1);
  else
    painter_.drawArrowHead(x, y, direction, s, true);
}

void CFlowPainter::label(const std::string& text, const SIZE& size, int x, int y, COLORREF color) {
  if (text.empty()) return;
  if (bounds_ != nullptr) {
    extend(x, y, x + size.cx, y + size.cy);
    return;
  }
  CFontScope font(ratio_.ExplainFont, dc_);
  SetTextColor(dc_, color);
  writeText(dc_, x, y, text);
  SetTextColor(dc_, style_.NormalLineColor);
}

void CFlowPainter::connect(const SBox& s, const SBox& t, int type, bool branch) {
  const int g = metrics_.dX() / 2;
  // Every route stays within both boxes, a gap and an arrow head beside
  // them and the jump labels: a connector wholly outside the clip box is
  // left out (a long chart paints only what shows).
  if (bounds_ == nullptr) {
    const int left = std::min(s.x, t.x);
    const int top = std::min(s.y, t.y);
    const SBox both{left, top, std::max(s.x + s.width, t.x + t.width) - left,
                    std::max(s.y + s.height, t.y + t.height) - top};
    const int labelWidth = std::max({rSize_.cx, bSize_.cx, cSize_.cx, gSize_.cx, tSize_.cx});
    const int labelHeight = std::max({rSize_.cy, bSize_.cy, cSize_.cy, gSize_.cy, tSize_.cy});
    const int reach = std::abs(g) + 2 + metrics_.arrowSize;
    if (!mayShow(both, reach + labelWidth, reach + labelHeight)) return;
  }
  selectPen(penOf(type));
  const int sc = s.x + s.width / 2;
  const int tc = t.x + t.width / 2;
  const int smid = s.y + s.height / 2;
  const int tmid = t.y + t.height / 2;
  // Down from the source's bottom to a gap above the target, across, and
  // down into the target's top.
  auto downAcross = [&] {
    const int v = t.y - g;
    line(sc, s.y + s.height, sc, v);
    line(sc, v, tc, v);
    line(tc, v, tc, t.y);
  };
  if (type == CONNECT_RETURN || type == CONNECT_BREAK || type == CONNECT_THROW) {
    // Leaves to the right.
    if (ratio_.ShowText) {
      const SIZE& size = type == CONNECT_RETURN ? rSize_ : type == CONNECT_BREAK ? bSize_ : tSize_;
      label(type == CONNECT_RETURN ? "R" : type == CONNECT_BREAK ? "B" : "T", size, s.x + s.width, smid - size.cy,
            type == CONNECT_THROW ? style_.ThrowLineColor : style_.ReturnLineColor);
    }
    int p = s.x + s.width + g + 1;
    if (p < t.x) {
      line(s.x + s.width, smid, p, smid);
      line(p, smid, p, tmid);
      line(p, tmid, t.x, tmid);
      arrow(t.x, tmid, ARROW_RIGHT);
    } else {
      if (p < t.x + t.width) p = t.x + t.width + g + 1;
      line(s.x + s.width, smid, p, smid);
      line(p, smid, p, tmid);
      line(p, tmid, t.x + t.width, tmid);
      arrow(t.x + t.width, tmid, ARROW_LEFT);
    }
    return;
  }
  if (type == CONNECT_CONTINUE || type == CONNECT_GOTO) {
    // Leaves to the left.
    const int p = s.x - g - 1;
    line(s.x, smid, p, smid);
    line(p, smid, p, tmid);
    if (t.x < s.x) {
      line(p, tmid, t.x + t.width, tmid);
      arrow(t.x + t.width, tmid, ARROW_LEFT);
    } else {
      line(p, tmid, t.x, tmid);
      arrow(t.x - 1, tmid, ARROW_RIGHT);
    }
    if (ratio_.ShowText) {
      if (type == CONNECT_GOTO)
        label("G", gSize_, s.x + s.width, smid - gSize_.cy, style_.ReturnLineColor);
      else
        label("C", cSize_, s.x - cSize_.cx, smid, style_.ReturnLineColor);
    }
    return;
  }
  if (sc == tc && !branch) {
    if (t.y == s.y) return;
    line(sc, s.y + s.height, sc, t.y);
    arrow(sc, t.y - 1, ARROW_DOWN);
  } else if (t.y == s.y) {
    line(s.x + s.width, smid, t.x, smid);
    arrow(t.x, smid, ARROW_RIGHT);
  } else if (s.x >= tc) {
    if (branch && type == CONNECT_YES) {
      line(s.x, smid, tc, smid);
      line(tc, smid, tc, t.y);
    } else {
      downAcross();
    }
    arrow(tc, t.y - 1, ARROW_DOWN);
  } else if (branch && type == CONNECT_NO) {
    line(s.x + s.width, smid, tc, smid);
    line(tc, smid, tc, t.y);
    arrow(tc, t.y - 1, ARROW_DOWN);
  } else if (t.y < s.y) {
    // Back up to a target above: round its left side.
    const int q = t.x - g - 1;
    line(s.x + s.width, smid, q, smid);
    line(q, smid, q, tmid);
    line(q, tmid, t.x, tmid);
    arrow(t.x, tmid, ARROW_RIGHT);
  } else {
    downAcross();
    arrow(tc, t.y - 1, ARROW_DOWN);
  }
}

void CFlowPainter::connectors(const SFlowCell& cell) {
  for (const SFlowCell& k : cell.children) {
    switch (k.kind) {
      case UNIT_IF:
      case UNIT_ELSE_IF:
        label(ratio_.YesLabel, yesLabelSize_, k.x - yesLabelSize_.cx - 1, k.mid() - yesLabelSize_.cy,
              style_.ConditionYesColor);
        label(ratio_.NoLabel, noLabelSize_, k.x + k.width + 1, k.mid() - noLabelSize_.cy, style_.ConditionNoColor);
        if (k.branch != nullptr) {
          selectPen(yesPen_);
          line(k.x - 2, k.mid(), k.x, k.mid());
          connect({k.x - 2, k.mid(), 1, 1}, boxOf(*k.branch), CONNECT_YES, true);
        }
        if (k.next != nullptr) {
          selectPen(noPen_);
          line(k.x + k.width, k.mid(), k.x + k.width + 3, k.mid());
          connect({k.x + k.width + 2, k.mid(), 1, 1}, boxOf(*k.next), CONNECT_NO, true);
        }
        connectors(k);
        break;
      case UNIT_ELSE:
        connectors(k);
        break;
      case UNIT_FOR:
      case UNIT_WHILE:
      case UNIT_DO: {
        const SFlowCell* loopEnd = k.loopEnd.empty() ? nullptr : &k.loopEnd.front();
        if (k.next != nullptr)
          connect(boxOf(k), boxOf(*k.next), CONNECT_NORMAL, false);
        else if (loopEnd != nullptr && k.children.empty())
          connect(boxOf(k), boxOf(*loopEnd), CONNECT_NORMAL, false);  // an empty loop
        if (loopEnd == nullptr) {
          connectors(k);
          break;
        }
        const SFlowCell& e = *loopEnd;
        if (k.branch != nullptr) connect(boxOf(e), boxOf(*k.branch), CONNECT_NORMAL, false);
        const int l = k.loopLineOffset;
        selectPen(loopPen_);
        line(e.x - l, e.mid(), e.x, e.mid());
        line(k.x - l, k.mid(), e.x - l, e.mid());
        line(k.x - l, k.mid(), k.x, k.mid());
        arrow(k.x - 1, k.mid(), ARROW_RIGHT);
        label(ratio_.LoopLabel, loopLabelSize_, e.x - loopLabelSize_.cx - l - 1,
              (k.y + k.height + e.y) / 2 - loopLabelSize_.cy, style_.LoopArrowColor);
        connectors(k);
        break;
      }
      case UNIT_SWITCH:
        if (k.next != nullptr)
          for (const SFlowCell& branch : k.children) connect(boxOf(k), boxOf(branch), CONNECT_NORMAL, false);
        connectors(k);
        break;
      case UNIT_CASE:
      case UNIT_DEFAULT:
        if (k.next != nullptr) connect(boxOf(k), boxOf(*k.next), CONNECT_NORMAL, false);
        connectors(k);
        break;
      case UNIT_EXPRESSION_STATEMENT:
        if (k.next != nullptr) connect(boxOf(k), boxOf(*k.next), connectorTypeOf(k.nextJump), false);
        break;
      default:
        break;
    }
  }
}

void CFlowPainter::shapes(const SFlowCell& cell) {
  for (const SFlowCell& k : cell.children) {
    switch (k.kind) {
      case UNIT_IF:
      case UNIT_ELSE_IF:
        painter_.drawHexagon(k.x, k.y, k.width, k.height, conditionColors_.Background, conditionColors_.Border);
        shapes(k);
        break;
      case UNIT_ELSE:
        shapes(k);
        break;
      case UNIT_FOR:
      case UNIT_WHILE:
      case UNIT_DO:
        painter_.drawRoundBox(k.x, k.y, k.width, k.height, loopColors_.Background, loopColors_.Border, 17);
        if (!k.loopEnd.empty()) {
          const SFlowCell& e = k.loopEnd.front();
          painter_.drawRoundBox(k.x, e.y, e.width, e.height, loopColors_.Background, loopColors_.Border, 17);
        }
        shapes(k);
        break;
      case UNIT_SWITCH:
        painter_.drawHexagon(k.x, k.y, k.width, k.height, switchColors_.Background, switchColors_.Border);
        shapes(k);
        break;
      case UNIT_CASE:
      case UNIT_DEFAULT:
        painter_.drawBox(k.x, k.y, k.width, k.height, caseColors_.Background, caseColors_.Border, false);
        shapes(k);
        break;
      case UNIT_EXPRESSION_STATEMENT:
        painter_.drawBox(k.x, k.y, k.width, k.height, processingColors_.Background, processingColors_.Border, false);
        break;
      default:
        break;
    }
  }
}

// One line in a box: centred when it fits within the box less the insets
// (a hexagon loses the slant of its sides), else cut and ended with "..".
void CFlowPainter::singleLine(const std::string& text, CFontSpec& font, COLORREF color, const SBox& box,
                              bool hexagon) {
  CFontScope scope(font, dc_);
  SetTextColor(dc_, color);
  const SIZE size = measure(dc_, text);
  const int inset = hexagon ? hexagonTextInset(box.width, box.height, size.cy) : 0;
  const int top = box.y + (box.height - size.cy) / 2;
  if (size.cx < box.width - 2 * inset) {
    writeText(dc_, box.x + (box.width - size.cx) / 2, top, text);
    return;
  }
  const int dots = measure(dc_, "..").cx;
  const int right = box.x + box.width - inset - dots;
  const RECT clip{box.x + inset, top, right, top + size.cy};
  if (clip.right > clip.left) writeClipped(dc_, box.x + inset, top, clip, text);
  writeText(dc_, right, top, "..");
}

// Lines one under the other, the block centred; a line that would reach the
// box's bottom is left out with all after it, and a line wider than the box
// is cut and ended with "..".
void CFlowPainter::lineList(const std::vector<std::string>& lines, CFontSpec& font, COLORREF color,
                            const SBox& box) {
  CFontScope scope(font, dc_);
  SetTextColor(dc_, color);
  std::vector<SIZE> sizes;
  int widest = 0;
  int total = 0;
  for (const std::string& text : lines) {
    sizes.push_back(measure(dc_, text));
    widest = std::max<int>(widest, sizes.back().cx);
    total += sizes.back().cy;
  }
  const int dots = measure(dc_, "..").cx;
  int y = total < box.height ? box.y + (box.height - total) / 2 : box.y;
  const int x = widest < box.width ? box.x + (box.width - widest) / 2 : box.x;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (y + sizes[i].cy >= box.y + box.height) break;
    if (sizes[i].cx > box.width) {
      const RECT clip{x, y, x + box.width - dots, box.y + box.height};
      if (clip.right > clip.left) writeClipped(dc_, x, y, clip, lines[i]);
      writeText(dc_, x + box.width - dots, y, "..");
    } else {
      writeText(dc_, x, y, lines[i]);
    }
    y += sizes[i].cy;
  }
}

void CFlowPainter::texts(const SFlowCell& cell) {
  for (const SFlowCell& k : cell.children) {
    const CSourceUnit* unit = k.units.empty() ? nullptr : k.units.front();
    const SBox inner{k.x + 1, k.y + 1, k.width - 2, k.height - 2};
    const SFlowCell* e = k.loopEnd.empty() ? nullptr : &k.loopEnd.front();
    const SBox endInner = e != nullptr ? SBox{k.x + 1, e->y + 1, e->width - 2, e->height - 2} : inner;
    // A text stays within its box; one that would not show is not measured.
    if (!mayShow(boxOf(k), 0, 0) && (e == nullptr || !mayShow(boxOf(*e), 0, 0))) {
      texts(k);
      continue;
    }
    switch (k.kind) {
      case UNIT_IF:
      case UNIT_ELSE_IF:
        if (unit != nullptr) singleLine(conditionText(*unit), ratio_.ConditionFont, conditionColors_.Text, inner, true);
        break;
      case UNIT_SWITCH:
        if (unit != nullptr) singleLine(conditionText(*unit), ratio_.ConditionFont, switchColors_.Text, inner, true);
        break;
      case UNIT_FOR:
        if (unit == nullptr) break;
        lineList({forHeaderText(*unit, 0), forHeaderText(*unit, 1)}, ratio_.LoopFont, loopColors_.Text, inner);
        if (e != nullptr) lineList({forHeaderText(*unit, 2), "For End"}, ratio_.LoopFont, loopColors_.Text, endInner);
        break;
      case UNIT_WHILE:
        if (unit != nullptr) singleLine(conditionText(*unit), ratio_.LoopFont, loopColors_.Text, inner, false);
        if (e != nullptr) singleLine("While End", ratio_.LoopFont, loopColors_.Text, endInner, false);
        break;
      case UNIT_DO:
        singleLine("Do", ratio_.LoopFont, loopColors_.Text, inner, false);
        if (e != nullptr) singleLine(doConditionText(k), ratio_.LoopFont, loopColors_.Text, endInner, false);
        break;
      case UNIT_CASE:
      case UNIT_DEFAULT: {
        const std::string text = k.kind == UNIT_DEFAULT || unit == nullptr ? "default" : caseText(*unit, false);
        std::vector<std::string> parts;
        {
          CFontScope scope(ratio_.ConditionFont, dc_);
          if (measure(dc_, text).cx >= k.width - 2) parts = splitCaseText(dc_, text, k.width - 2);
        }
        if (parts.empty())
          singleLine(text, ratio_.ConditionFont, caseColors_.Text, inner, false);
        else
          lineList(parts, ratio_.ConditionFont, caseColors_.Text, inner);
        break;
      }
      case UNIT_EXPRESSION_STATEMENT: {
        std::vector<std::string> lines;
        for (const CSourceUnit* each : k.units) lines.push_back(unitText(*each));
        lineList(lines, ratio_.ProcessingFont, processingColors_.Text, inner);
        break;
      }
      default:
        break;
    }
    texts(k);
  }
}

void CFlowPainter::connectorBounds() {
  const SFlowCell& start = chart_.start;
  const SFlowCell* first = !chart_.body.children.empty() && start.next != nullptr ? start.next : &chart_.end;
  connect(boxOf(start), boxOf(*first), CONNECT_NORMAL, false);
  connectors(chart_.body);
}

void CFlowPainter::paint() {
  SFlowCell& body = chart_.body;
  SFlowCell& start = chart_.start;
  SFlowCell& end = chart_.end;
  selectPen(normalPen_);
  const SFlowCell* first = !body.children.empty() && start.next != nullptr ? start.next : &end;
  connect(boxOf(start), boxOf(*first), CONNECT_NORMAL, false);
  SetBkMode(dc_, TRANSPARENT);
  connectors(body);
  SetBkMode(dc_, OPAQUE);
  for (const SFlowCell* terminal : {&start, &end})
    painter_.drawEllipse(terminal->x, terminal->y, terminal->width, terminal->height, startEndColors_.Background,
                         startEndColors_.Border);
  shapes(body);
  if (ratio_.ShowText) {
    SetBkMode(dc_, TRANSPARENT);
    {
      CFontScope scope(ratio_.StartEndFont, dc_);
      SetTextColor(dc_, startEndColors_.Text);
      for (const auto& [terminal, text] : {std::pair<const SFlowCell*, const char*>{&start, "Start"}, {&end, "End"}}) {
        const SIZE size = measure(dc_, text);
        writeText(dc_, terminal->x + (terminal->width - size.cx) / 2 + 1,
                  terminal->y + (terminal->height - size.cy) / 2 + 1, text);
      }
    }
    texts(body);
    SetBkMode(dc_, OPAQUE);
  }
}

// The details box: a caption and the statement's texts, in a framed box
// beside the hovered cell.
class CFlowDetailBox {
 public:
  CFlowDetailBox(HDC dc, SFlowStyle& style) : dc_(dc), style_(style), painter_(dc, style.HighColorShading, style.BackGroundColor) {}

  void paint(const std::vector<std::string>& lines, const SColorSet& colors, int px, int py) {
    CFontScope scope(style_.AutoDetailsFont, dc_);
    int widest = 0;
    int total = 0;
    std::vector<int> heights;
    for (const std::string& text : lines) {
      const SIZE size = measure(dc_, text);
      widest = std::max<int>(widest, size.cx);
      total += size.cy;
      heights.push_back(size.cy);
    }
    painter_.drawFrame(px - 2, py - 2, widest + 12, total + 14, colors.Background, 1);
    painter_.drawFrame(px - 1, py - 1, widest + 10, total + 12, style_.BackGroundColor, 1);
    painter_.drawBox(px, py, widest + 8, total + 10, colors.Background, colors.Border, false);
    const int oldMode = SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, colors.Text);
    int above = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      writeText(dc_, px + 4, i == 0 ? py + 4 : py + 6 + above, lines[i]);
      above += heights[i];
    }
    SetTextColor(dc_, 0x000000);
    SetBkMode(dc_, oldMode == 0 ? OPAQUE : oldMode);
  }

 private:
  HDC dc_;
  SFlowStyle& style_;
  CPainter painter_;
};

std::vector<std::string> detailLines(const SFlowCell& cell) {
  const CSourceUnit* unit = cell.units.empty() ? nullptr : cell.units.front();
  if (unit == nullptr) return {};
  switch (cell.kind) {
    case UNIT_IF: return {"If Statement", conditionText(*unit)};
    case UNIT_ELSE_IF: return {"Else if Statement", conditionText(*unit)};
    case UNIT_FOR:
      return {"For Statement", forHeaderText(*unit, 0), forHeaderText(*unit, 1), forHeaderText(*unit, 2)};
    case UNIT_WHILE: return {"While Statement", conditionText(*unit)};
    case UNIT_DO: {
      std::vector<std::string> lines{"Do-While Statement"};
      if (cell.units.size() >= 2 && cell.units[1]->kind == UNIT_WHILE) lines.push_back(conditionText(*cell.units[1]));
      return lines;
    }
    case UNIT_SWITCH: return {"Switch Statement", conditionText(*unit)};
    case UNIT_CASE: return {"Case Expression", caseText(*unit, true)};
    case UNIT_DEFAULT: return {"default"};
    case UNIT_EXPRESSION_STATEMENT: {
      std::vector<std::string> lines{"Statement(s)"};
      for (const CSourceUnit* each : cell.units) lines.push_back(unitText(*each));
      return lines;
    }
    default: return {};
  }
}

// The cell under the point: children first, then a loop's end, then the
// cell itself. Only cells that are drawn are found (a return cell stands on
// the End terminal); the body, else cells and the other jump cells are
// never placed.
SFlowCell* findCell(SFlowCell& cell, int px, int py) {
  if (cell.kind != UNIT_EXPRESSION_STATEMENT)
    for (SFlowCell& child : cell.children)
      if (SFlowCell* found = findCell(child, px, py)) return found;
  if (!cell.loopEnd.empty())
    if (SFlowCell* found = findCell(cell.loopEnd.front(), px, py)) return found;
  switch (cell.kind) {
    case FLOW_BODY:
    case UNIT_ELSE:
    case UNIT_BREAK:
    case UNIT_CONTINUE:
    case UNIT_GOTO:
    case UNIT_THROW:
      return nullptr;
    default:
      break;
  }
  if (cell.x <= px && px <= cell.x + cell.width && cell.y <= py && py <= cell.y + cell.height) return &cell;
  return nullptr;
}

}  // namespace

std::vector<std::string> splitCaseText(HDC dc, const std::string& text, int room) {
  const size_t n = text.size();
  size_t split = n / 2;
  for (size_t i = n; i-- > n / 2;) {
    const char c = text[i];
    if ((c == '_' || c == ':' || c == '(') && measure(dc, text.substr(0, i)).cx < room) {
      split = i;
      break;
    }
  }
  return {text.substr(0, split), text.substr(split)};
}

void CFlowChart::paint(int offsetX, int offsetY) {
  paintOffsetX = offsetX;
  paintOffsetY = offsetY;
  {
    // The diagram's background is the style's; the buffer is filled with it.
    CMemoryDC memory(dc, style->BackGroundColor);
    memory.offsetX = offsetX;
    memory.offsetY = offsetY;
    ratioStyle->setDC(memory.hdc());
    CFlowPainter painter(memory.hdc(), *this);
    painter.paint();
  }
  ratioStyle->setDC(dc);
}

RECT CFlowChart::connectorBounds() {
  RECT bounds{start.x, start.y, start.x + start.width, start.y + start.height};
  CFlowPainter(dc, *this, &bounds).connectorBounds();
  return bounds;
}

void CFlowChart::paintDetails(bool below) {
  std::vector<std::string> lines;
  const SColorSet* colors = &style->ProcessingColor;
  int px = 0;
  int py = 0;
  if (hoveredCell_ != nullptr) {
    const SFlowCell& cell = *hoveredCell_;
    lines = detailLines(cell);
    if (cell.kind == UNIT_IF || cell.kind == UNIT_ELSE_IF || cell.kind == UNIT_SWITCH || cell.kind == UNIT_CASE ||
        cell.kind == UNIT_DEFAULT)
      colors = &style->ConditionColor;
    else if (cell.kind == UNIT_FOR || cell.kind == UNIT_WHILE || cell.kind == UNIT_DO)
      colors = &style->LoopColor;
    px = below ? cell.x : cell.x + cell.width + 10;
    py = below ? cell.y + cell.height + 10 : cell.y;
  } else if (hoveredMarker_ != nullptr) {
    const SReturnMarker& marker = *hoveredMarker_;
    const CSourceUnit* unit = marker.returnCell->units.empty() ? nullptr : marker.returnCell->units.front();
    lines = {"Return Statement", "return " + (unit != nullptr ? returnText(*unit) : std::string())};
    px = marker.x + marker.width + 10;
    py = marker.y;
  }
  if (lines.empty()) return;
  // Straight into the DC, beside the cell as the last paint placed it.
  POINT origin{0, 0};
  GetWindowOrgEx(dc, &origin);
  SetWindowOrgEx(dc, origin.x - paintOffsetX, origin.y - paintOffsetY, nullptr);
  CFlowDetailBox(dc, *style).paint(lines, *colors, px, py);
  SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
}

bool CFlowChart::hitTest(int x, int y, int mode) {
  SFlowCell* found = findCell(body, x, y);
  if (mode == 1) {
    hoveredCell_ = found;
    if (found != nullptr) return true;
  } else if (found != hoveredCell_) {
    hoveredCell_ = found;
    return true;
  }
  SReturnMarker* marker = nullptr;
  for (SReturnMarker& each : returnMarkers)
    if (each.x <= x && x <= each.x + each.width && each.y <= y && y <= each.y + each.height) {
      marker = &each;
      break;
    }
  if (marker == hoveredMarker_) return false;
  hoveredMarker_ = marker;
  return true;
}
