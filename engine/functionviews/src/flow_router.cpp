#include "flow_router.h"

#include <algorithm>
#include <string>

namespace {

enum ArrowDirection { ARROW_UP = 0, ARROW_DOWN = 1, ARROW_LEFT = 2, ARROW_RIGHT = 3 };

struct SBox {
  int x, y, width, height;
};
SBox boxOf(const SFlowCell& cell) { return {cell.x, cell.y, cell.width, cell.height}; }

int lineOfJump(int jump) {
  switch (jump) {
    case JUMP_NONE: return FLOW_LINE_NORMAL;
    case JUMP_THROW: return FLOW_LINE_THROW;
    default: return FLOW_LINE_JUMP;
  }
}

const char* labelOfJump(int jump) {
  switch (jump) {
    case JUMP_RETURN: return "R";
    case JUMP_CONTINUE: return "C";
    case JUMP_BREAK: return "B";
    case JUMP_GOTO: return "G";
    case JUMP_THROW: return "T";
    default: return "";
  }
}

class CRouter {
 public:
  explicit CRouter(CFlowChart& chart)
      : chart_(chart), style_(*chart.style), ratio_(*chart.ratioStyle), metrics_(*chart.ratioStyle) {}

  void run();

 private:
  SIZE measure(const std::string& text);
  void label(const std::string& text, int x, int y, COLORREF color, bool below = false);
  void connect(CRouteBuilder& route, const SBox& s, const SBox& t, int type, bool branch, int jump);
  void connectCells(const SFlowCell& source, const SFlowCell& target, int jump);
  void connectors(const SFlowCell& cell);
  void add(CRouteBuilder& route) { chart_.routes.push_back(route.take(metrics_.arrowSize)); }

  CFlowChart& chart_;
  SFlowStyle& style_;
  SFlowRatioStyle& ratio_;
  SFlowMetrics metrics_;
};

SIZE CRouter::measure(const std::string& text) {
  CFontSpec& font = ratio_.ExplainFont;
  font.select();
  const SIZE size = font.textExtent(text);
  font.unselect();
  return size;
}

void CRouter::label(const std::string& text, int x, int y, COLORREF color, bool below) {
  if (text.empty()) return;
  const SIZE size = measure(text);
  SFlowLabel label;
  label.text = text;
  const int top = below ? y : y - size.cy;
  label.box = {x, top, x + size.cx, top + size.cy};
  label.color = color;
  chart_.labels.push_back(std::move(label));
}

// A connector of the shape rule's type from box s to box t.
void CRouter::connect(CRouteBuilder& route, const SBox& s, const SBox& t, int type, bool branch, int jump) {
  const int g = metrics_.dX() / 2;
  const int sc = s.x + s.width / 2;
  const int tc = t.x + t.width / 2;
  const int smid = s.y + s.height / 2;
  const int tmid = t.y + t.height / 2;
  auto downAcross = [&] {
    const int v = t.y - g;
    route.from(sc, s.y + s.height).to(sc, v).to(tc, v).to(tc, t.y);
  };
  if (jump == JUMP_RETURN || jump == JUMP_BREAK || jump == JUMP_THROW) {
    // Leaves to the right.
    if (ratio_.ShowText)
      label(labelOfJump(jump), s.x + s.width, smid,
            jump == JUMP_THROW ? style_.ThrowLineColor : style_.ReturnLineColor);
    int p = s.x + s.width + g + 1;
    if (p < t.x) {
      route.from(s.x + s.width, smid).to(p, smid).to(p, tmid).to(t.x, tmid).arrow(t.x, tmid, ARROW_RIGHT);
    } else {
      if (p < t.x + t.width) p = t.x + t.width + g + 1;
      route.from(s.x + s.width, smid).to(p, smid).to(p, tmid).to(t.x + t.width, tmid);
      route.arrow(t.x + t.width, tmid, ARROW_LEFT);
    }
    return;
  }
  if (jump == JUMP_CONTINUE || jump == JUMP_GOTO) {
    // Leaves to the left.
    const int p = s.x - g - 1;
    route.from(s.x, smid).to(p, smid).to(p, tmid);
    if (t.x < s.x)
      route.to(t.x + t.width, tmid).arrow(t.x + t.width, tmid, ARROW_LEFT);
    else
      route.to(t.x, tmid).arrow(t.x - 1, tmid, ARROW_RIGHT);
    if (ratio_.ShowText) {
      const SIZE size = measure(labelOfJump(jump));
      label(labelOfJump(jump), s.x - size.cx, smid, style_.ReturnLineColor, true);
    }
    return;
  }
  if (sc == tc && !branch) {
    if (t.y == s.y) return;
    route.from(sc, s.y + s.height).to(sc, t.y).arrow(sc, t.y - 1, ARROW_DOWN);
  } else if (t.y == s.y) {
    route.from(s.x + s.width, smid).to(t.x, smid).arrow(t.x, smid, ARROW_RIGHT);
  } else if (s.x >= tc) {
    if (branch && type == FLOW_LINE_YES)
      route.from(s.x, smid).to(tc, smid).to(tc, t.y);
    else
      downAcross();
    route.arrow(tc, t.y - 1, ARROW_DOWN);
  } else if (branch && type == FLOW_LINE_NO) {
    route.from(s.x + s.width, smid).to(tc, smid).to(tc, t.y).arrow(tc, t.y - 1, ARROW_DOWN);
  } else if (t.y < s.y) {
    const int q = t.x - g - 1;
    route.from(s.x + s.width, smid).to(q, smid).to(q, tmid).to(t.x, tmid).arrow(t.x, tmid, ARROW_RIGHT);
  } else {
    downAcross();
    route.arrow(tc, t.y - 1, ARROW_DOWN);
  }
}

void CRouter::connectCells(const SFlowCell& source, const SFlowCell& target, int jump) {
  CRouteBuilder route(lineOfJump(jump), &source, &target);
  connect(route, boxOf(source), boxOf(target), lineOfJump(jump), false, jump);
  add(route);
}

void CRouter::connectors(const SFlowCell& cell) {
  for (const SFlowCell& k : cell.children) {
    switch (k.kind) {
      case UNIT_IF:
      case UNIT_ELSE_IF:
        label(ratio_.YesLabel, k.x - measure(ratio_.YesLabel).cx - 1, k.mid(), style_.ConditionYesColor);
        label(ratio_.NoLabel, k.x + k.width + 1, k.mid(), style_.ConditionNoColor);
        if (k.branch != nullptr) {
          CRouteBuilder route(k.branchJump == JUMP_THROW ? FLOW_LINE_THROW : FLOW_LINE_YES, &k, k.branch);
          route.from(k.x, k.mid()).to(k.x - 2, k.mid());
          connect(route, {k.x - 2, k.mid(), 1, 1}, boxOf(*k.branch), FLOW_LINE_YES, true, JUMP_NONE);
          add(route);
        }
        if (k.next != nullptr) {
          CRouteBuilder route(k.nextJump == JUMP_THROW ? FLOW_LINE_THROW : FLOW_LINE_NO, &k, k.next);
          route.from(k.x + k.width, k.mid()).to(k.x + k.width + 3, k.mid());
          connect(route, {k.x + k.width + 2, k.mid(), 1, 1}, boxOf(*k.next), FLOW_LINE_NO, true, JUMP_NONE);
          add(route);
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
          connectCells(k, *k.next, JUMP_NONE);
        else if (loopEnd != nullptr && k.children.empty())
          connectCells(k, *loopEnd, JUMP_NONE);  // an empty loop
        if (loopEnd == nullptr) {
          connectors(k);
          break;
        }
        const SFlowCell& e = *loopEnd;
        if (k.branch != nullptr) connectCells(e, *k.branch, JUMP_NONE);
        const int l = k.loopLineOffset;
        CRouteBuilder back(FLOW_LINE_LOOP, &e, &k);
        back.from(e.x, e.mid()).to(e.x - l, e.mid()).to(k.x - l, k.mid()).to(k.x, k.mid());
        back.arrow(k.x - 1, k.mid(), ARROW_RIGHT);
        add(back);
        if (!ratio_.LoopLabel.empty()) {
          const SIZE size = measure(ratio_.LoopLabel);
          label(ratio_.LoopLabel, e.x - size.cx - l - 1, (k.y + k.height + e.y) / 2, style_.LoopArrowColor);
        }
        connectors(k);
        break;
      }
      case UNIT_SWITCH:
        if (k.next != nullptr)
          for (const SFlowCell& branch : k.children) connectCells(k, branch, JUMP_NONE);
        connectors(k);
        break;
      case UNIT_CASE:
      case UNIT_DEFAULT:
        if (k.next != nullptr) connectCells(k, *k.next, JUMP_NONE);
        connectors(k);
        break;
      case UNIT_EXPRESSION_STATEMENT:
        if (k.next != nullptr) connectCells(k, *k.next, k.nextJump);
        break;
      default:
        break;
    }
  }
}

void CRouter::run() {
  chart_.routes.clear();
  chart_.labels.clear();
  CFontSpec& font = ratio_.ExplainFont;
  font.dc = chart_.dc;
  const SFlowCell& start = chart_.start;
  const SFlowCell* first =
      !chart_.body.children.empty() && start.next != nullptr ? start.next : &chart_.end;
  connectCells(start, *first, JUMP_NONE);
  connectors(chart_.body);
}

}  // namespace

CRouteBuilder::CRouteBuilder(int line, const SFlowCell* source, const SFlowCell* target) {
  route_.line = line;
  route_.source = source;
  route_.target = target;
}

CRouteBuilder& CRouteBuilder::from(int x, int y) {
  // A route that goes on from another point joins it at a right angle.
  if (!route_.points.empty() && route_.points.back().x != x && route_.points.back().y != y)
    to(x, route_.points.back().y);
  return to(x, y);
}

CRouteBuilder& CRouteBuilder::to(int x, int y) {
  std::vector<POINT>& points = route_.points;
  if (!points.empty() && points.back().x == x && points.back().y == y) return *this;
  // A point in line with the last two makes their segment longer.
  if (points.size() >= 2) {
    const POINT& a = points[points.size() - 2];
    const POINT& b = points.back();
    if ((a.x == b.x && b.x == x && (b.y - a.y) * (y - b.y) > 0) ||
        (a.y == b.y && b.y == y && (b.x - a.x) * (x - b.x) > 0)) {
      points.back() = {x, y};
      return *this;
    }
  }
  points.push_back({x, y});
  return *this;
}

CRouteBuilder& CRouteBuilder::arrow(int x, int y, int direction) {
  route_.arrow = true;
  route_.arrowTip = {x, y};
  route_.arrowDirection = direction;
  return *this;
}

SFlowRoute CRouteBuilder::take(int arrowSize) {
  RECT& r = route_.bounds;
  bool first = true;
  auto extend = [&](int left, int top, int right, int bottom) {
    if (first) {
      r = {left, top, right, bottom};
      first = false;
      return;
    }
    r.left = std::min<LONG>(r.left, left);
    r.top = std::min<LONG>(r.top, top);
    r.right = std::max<LONG>(r.right, right);
    r.bottom = std::max<LONG>(r.bottom, bottom);
  };
  for (const POINT& p : route_.points) extend(p.x, p.y, p.x + 1, p.y + 1);
  if (route_.arrow) {
    const POINT& tip = route_.arrowTip;
    extend(tip.x - arrowSize, tip.y - arrowSize, tip.x + arrowSize + 1, tip.y + arrowSize + 1);
  }
  return std::move(route_);
}

void routeFlowChart(CFlowChart& chart) { CRouter(chart).run(); }
