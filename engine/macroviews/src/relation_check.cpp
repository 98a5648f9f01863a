#include "macroviews/relation_check.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "macroviews/relation_graph.h"

namespace {

// A stretch of a line, its ends in order.
struct SStretch {
  int line = 0;
  bool down = false;  // else across
  int at = 0;         // the x of a stretch down, the y of one across
  int from = 0;
  int to = 0;
};

// A row of nodes: the nodes whose tops are level.
struct SRow {
  int top = 0;
  int left = 0;
  int right = 0;
};

// Lines two pixels wide closer than this read as one.
constexpr int kLineApart = 3;

std::string lineName(const SRelationRoute& route) {
  return "line " + route.from->model.shownName() + " -> " + route.to->model.shownName();
}

bool meetsInside(const SStretch& s, const SRelationNodeModel& box) {
  // The stretch with its width against the inside of the box.
  const int left = s.down ? s.at - 1 : s.from, right = s.down ? s.at + 1 : s.to;
  const int top = s.down ? s.from : s.at - 1, bottom = s.down ? s.to : s.at + 1;
  return left < box.x + box.width && right > box.x && top < box.y + box.height && bottom > box.y;
}

}  // namespace

std::vector<std::string> checkRelationRoutes(const CMacroRelationGraph& graph) {
  std::vector<std::string> faults;
  const auto& routes = graph.routes();
  std::vector<const SRelationNodeModel*> boxes;
  for (const SRelationNode& node : graph.nodes()) boxes.push_back(&node.model);
  std::sort(boxes.begin(), boxes.end(), [](const auto* a, const auto* b) { return a->y < b->y; });
  int tallest = 0;
  std::map<int, SRow> rowsByTop;
  for (const SRelationNodeModel* box : boxes) {
    tallest = std::max(tallest, box->height);
    auto [row, added] = rowsByTop.try_emplace(box->y, SRow{box->y, box->x, box->x + box->width});
    row->second.left = std::min(row->second.left, box->x);
    row->second.right = std::max(row->second.right, box->x + box->width);
  }

  std::vector<SStretch> stretches;
  for (size_t i = 0; i < routes.size(); ++i) {
    const SRelationRoute& route = routes[i];
    const std::vector<POINT>& points = route.points;
    const SRelationNodeModel& from = route.from->model;
    const SRelationNodeModel& to = route.to->model;
    if (points.size() < 2) {
      faults.push_back(lineName(route) + " has no stretch");
      continue;
    }
    const POINT first = points.front(), last = points.back();
    if (first.y != from.y + from.height || first.x <= from.x || first.x >= from.x + from.width)
      faults.push_back(lineName(route) + " does not leave the bottom of its base");
    if (last.y != to.y || last.x <= to.x || last.x >= to.x + to.width)
      faults.push_back(lineName(route) + " does not end on the top of its class");
    for (size_t k = 1; k < points.size(); ++k) {
      const POINT a = points[k - 1], b = points[k];
      if (a.x != b.x && a.y != b.y) {
        faults.push_back(lineName(route) + " runs askew");
        continue;
      }
      const bool down = a.x == b.x;
      const int at = down ? a.x : a.y;
      const int lo = down ? std::min(a.y, b.y) : std::min(a.x, b.x);
      const int hi = down ? std::max(a.y, b.y) : std::max(a.x, b.x);
      stretches.push_back({static_cast<int>(i), down, at, lo, hi});
      if (std::min(a.x, b.x) < 0 || std::max(a.x, b.x) > graph.contentWidth() || std::min(a.y, b.y) < graph.top() ||
          std::max(a.y, b.y) > graph.contentHeight())
        faults.push_back(lineName(route) + " runs outside the diagram");
    }
  }

  for (const SStretch& s : stretches) {
    const SRelationRoute& route = routes[static_cast<size_t>(s.line)];
    const int top = s.down ? s.from : s.at - 1, bottom = s.down ? s.to : s.at + 1;
    // Only boxes whose top lies within the tallest node's height above the
    // stretch can reach it.
    auto begin = std::lower_bound(boxes.begin(), boxes.end(), top - tallest,
                                  [](const SRelationNodeModel* box, int y) { return box->y < y; });
    for (auto it = begin; it != boxes.end() && (*it)->y < bottom; ++it)
      if (meetsInside(s, **it))
        faults.push_back(lineName(route) + " runs behind " + (*it)->shownName());
    if (s.down)
      for (auto it = rowsByTop.upper_bound(s.from); it != rowsByTop.end() && it->first < s.to; ++it)
        if (s.at > it->second.left && s.at < it->second.right)
          faults.push_back(lineName(route) + " passes down between the nodes of a row");
  }

  // Stretches of different bundles that lie on one another.
  std::vector<const SStretch*> sorted;
  for (const SStretch& s : stretches) sorted.push_back(&s);
  std::sort(sorted.begin(), sorted.end(), [](const SStretch* a, const SStretch* b) {
    return std::tie(a->down, a->at) < std::tie(b->down, b->at);
  });
  for (size_t i = 0; i < sorted.size(); ++i) {
    const SStretch& a = *sorted[i];
    const SRelationRoute& ra = routes[static_cast<size_t>(a.line)];
    for (size_t j = i + 1; j < sorted.size() && sorted[j]->down == a.down && sorted[j]->at - a.at < kLineApart; ++j) {
      const SStretch& b = *sorted[j];
      const SRelationRoute& rb = routes[static_cast<size_t>(b.line)];
      if (ra.bundle == rb.bundle) continue;
      if (std::min(a.to, b.to) - std::max(a.from, b.from) > kLineApart)
        faults.push_back(lineName(ra) + " runs along " + lineName(rb));
    }
  }
  return faults;
}
