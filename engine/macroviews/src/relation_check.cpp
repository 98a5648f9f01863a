#include "macroviews/relation_check.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "analysis/class_record.h"
#include "frontend/element_kinds.h"
#include "frontend/source_unit.h"
#include "frontend/unit_kind.h"
#include "macroviews/relation_graph.h"
#include "parser/detail_records.h"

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

namespace {

// The routes' stretches, and the faults of routes that have none, leave or
// end off their boxes, run askew or outside the diagram.
std::vector<SStretch> stretchesOf(const CMacroRelationGraph& graph, std::vector<std::string>& faults) {
  const auto& routes = graph.routes();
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

  return stretches;
}

// The faults of stretches that run behind a node or down between the nodes
// of a row. boxes: the nodes by their tops; tallest: the tallest node's
// height.
void checkStretchesClear(const CMacroRelationGraph& graph, const std::vector<SStretch>& stretches,
                         const std::vector<const SRelationNodeModel*>& boxes, int tallest,
                         std::vector<std::string>& faults) {
  const auto& routes = graph.routes();
  std::map<int, SRow> rowsByTop;
  for (const SRelationNodeModel* box : boxes) {
    auto [row, added] = rowsByTop.try_emplace(box->y, SRow{box->y, box->x, box->x + box->width});
    row->second.left = std::min(row->second.left, box->x);
    row->second.right = std::max(row->second.right, box->x + box->width);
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

}

// The faults of stretches of different bundles that lie on one another.
void checkStretchesApart(const CMacroRelationGraph& graph, const std::vector<SStretch>& stretches,
                         std::vector<std::string>& faults) {
  const auto& routes = graph.routes();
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
}

}  // namespace

std::vector<std::string> checkRelationRoutes(const CMacroRelationGraph& graph) {
  std::vector<std::string> faults;
  std::vector<const SRelationNodeModel*> boxes;
  for (const SRelationNode& node : graph.nodes()) boxes.push_back(&node.model);
  std::sort(boxes.begin(), boxes.end(), [](const auto* a, const auto* b) { return a->y < b->y; });
  int tallest = 0;
  for (const SRelationNodeModel* box : boxes) tallest = std::max(tallest, box->height);
  const std::vector<SStretch> stretches = stretchesOf(graph, faults);
  checkStretchesClear(graph, stretches, boxes, tallest, faults);
  checkStretchesApart(graph, stretches, faults);
  return faults;
}

namespace {

// The scopes of an element from the file scope down, itself last.
std::vector<std::string> pathOf(const CClassRecord* element) {
  std::vector<std::string> path;
  for (; element != nullptr && element->parent != nullptr; element = element->parent) path.push_back(element->name.str());
  std::reverse(path.begin(), path.end());
  return path;
}

// The parts of the member's written type name (template arguments left
// out); empty when its type names no class. global: written with "::".
std::vector<std::string> writtenType(const CClassRecord& member, bool& global) {
  std::vector<std::string> parts;
  global = false;
  const CSourceUnit* unit = member.firstUnit();
  if (unit == nullptr || unit->tokenVector == nullptr) return parts;
  const auto* declaration = unit->detailAs<SDeclaration>();
  if (declaration == nullptr || declaration->typeNameTokens.empty()) return parts;
  const TokenVector& tokens = *unit->tokenVector;
  int angles = 0, previous = -1;
  bool partOpen = false;
  for (const int index : declaration->typeNameTokens) {
    if (index < 0 || static_cast<size_t>(index) >= tokens.size()) return {};
    if (index <= previous) continue;
    previous = index;
    const SToken& token = tokens[static_cast<size_t>(index)];
    if (token.type == WORD_ENUM) return {};
    if (token.type == LT_) ++angles;
    if (token.type == GT && angles > 0) --angles;
    if (angles > 0) continue;
    if (token.type == CLCL) {
      if (parts.empty()) global = true;
      partOpen = false;
    } else if (token.type == IDENTIFIER && token.text() != nullptr) {
      if (partOpen && !parts.empty())
        parts.back() = token.text();
      else
        parts.push_back(token.text());
      partOpen = true;
    }
  }
  if (tokens[static_cast<size_t>(declaration->typeNameTokens.back())].type != IDENTIFIER) return {};
  return parts;
}

std::string joinedPath(const std::vector<std::string>& path) {
  std::string text;
  for (const std::string& part : path) text += (text.empty() ? "" : "::") + part;
  return text;
}

}  // namespace

namespace {

// Every class, struct and union of the model under the root, each of which
// may be the one a member means (only classes are nodes), with its path.
class CClassPaths {
 public:
  explicit CClassPaths(const CClassRecord* root) {
    std::vector<const CClassRecord*> pending{root};
    while (!pending.empty()) {
      const CClassRecord* element = pending.back();
      pending.pop_back();
      if (elementKind(element->kind).classLike)
        classes_.emplace_back(element, pathOf(element));
      if (element->children)
        for (const auto& child : *element->children) pending.push_back(child.get());
    }
    for (size_t i = 0; i < classes_.size(); ++i) byName_[classes_[i].second.back()].push_back(i);
  }

  // The class a member's type names, by the plain rule; null when not
  // judged.
  const CClassRecord* meant(const CClassRecord& member, const std::vector<std::string>& userPath) const {
    bool global = false;
    const std::vector<std::string> parts = writtenType(member, global);
    if (parts.empty()) return nullptr;
    const CClassRecord* best = nullptr;
    size_t bestPrefix = 0;
    const auto named = byName_.find(parts.back());
    if (named == byName_.end()) return nullptr;
    for (const size_t i : named->second) {
      const auto& [candidate, path] = classes_[i];
      if (path.size() < parts.size() || !std::equal(parts.begin(), parts.end(), path.end() - static_cast<std::ptrdiff_t>(parts.size())))
        continue;
      const size_t prefix = path.size() - parts.size();
      if (global && prefix != 0) continue;
      if (prefix > userPath.size() || !std::equal(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(prefix), userPath.begin()))
        continue;
      if (best == nullptr || prefix > bestPrefix) {
        best = candidate;
        bestPrefix = prefix;
      }
    }
    return best;
  }

 private:
  std::vector<std::pair<const CClassRecord*, std::vector<std::string>>> classes_;
  std::map<std::string, std::vector<size_t>> byName_;
};

// The faults of members whose type names a node that draws no line to
// their class.
void checkMembersDrawn(const CMacroRelationGraph& graph, const CClassPaths& classes, std::vector<std::string>& faults) {
  std::map<const CClassRecord*, const SRelationNode*> nodeOf;
  for (const SRelationNode& node : graph.nodes()) nodeOf[node.model.element] = &node;
  for (const SRelationNode& userNode : graph.nodes()) {
    const CClassRecord& element = *userNode.model.element;
    if (!element.children) continue;
    const std::vector<std::string> userPath = pathOf(&element);
    for (const auto& child : *element.children) {
      if (unitKindGroup(child->kind) != UNIT_VARIABLE) continue;
      const CClassRecord* target = classes.meant(*child, userPath);
      const auto node = target != nullptr ? nodeOf.find(target) : nodeOf.end();
      if (node == nodeOf.end()) continue;
      bool drawn = false;
      for (const SReferenceLink& link : node->second->references) drawn = drawn || link.user == &userNode;
      if (!drawn)
        faults.push_back("the member " + joinedPath(userPath) + "::" + child->name.str() + " names " +
                         joinedPath(pathOf(target)) + ", which draws no line to it");
    }
  }
}

// The faults of lines that stand for no member whose type names the class.
void checkLinesNamed(const CMacroRelationGraph& graph, const CClassPaths& classes, std::vector<std::string>& faults) {
  for (const SRelationNode& targetNode : graph.nodes()) {
    const std::vector<std::string> targetPath = pathOf(targetNode.model.element);
    for (const SReferenceLink& link : targetNode.references) {
      // Sound when a member of the user names the target, or one that is
      // not judged could (its written name ends the target's path).
      const CClassRecord& user = *link.user->model.element;
      const std::vector<std::string> userPath = pathOf(&user);
      bool named = false;
      if (user.children)
        for (const auto& child : *user.children) {
          if (unitKindGroup(child->kind) != UNIT_VARIABLE) continue;
          const CClassRecord* judged = classes.meant(*child, userPath);
          if (judged == targetNode.model.element) named = true;
          if (judged == nullptr) {
            bool global = false;
            const std::vector<std::string> parts = writtenType(*child, global);
            if (!parts.empty() && parts.size() <= targetPath.size() &&
                std::equal(parts.begin(), parts.end(), targetPath.end() - static_cast<std::ptrdiff_t>(parts.size())))
              named = true;
          }
        }
      if (!named)
        faults.push_back("the line " + joinedPath(userPath) + " -> " + joinedPath(targetPath) +
                         " stands for no member of " + joinedPath(userPath) + " whose type names that class");
    }
  }
}

}  // namespace

std::vector<std::string> checkReferenceTargets(const CMacroRelationGraph& graph) {
  std::vector<std::string> faults;
  if (graph.nodes().empty()) return faults;
  const CClassRecord* root = graph.nodes().front().model.element;
  while (root->parent != nullptr) root = root->parent;
  const CClassPaths classes(root);
  checkMembersDrawn(graph, classes, faults);
  checkLinesNamed(graph, classes, faults);
  return faults;
}
