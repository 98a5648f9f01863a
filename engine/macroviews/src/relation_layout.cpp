// The relation graph's layout: connected groups in rows by role, the sizes of
// every node and its bands, the nodes' positions in rows that wrap at the
// window's width, and the hit test of their markers and bands.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "analysis/class_record.h"
#include "frontend/unit_kind.h"
#include "host/font_set.h"
#include "macroviews/relation_graph.h"
#include "macroviews/relation_routing.h"

namespace {

// Sizes in the fonts of the graph: the attributes (variable kind), methods
// (function kind) and "Etc." (enum kind) sections, and the section titles.
class CRelationMeasurer {
 public:
  CRelationMeasurer(CFontSet& fonts, int spacing)
      : fonts_(fonts),
        spacing_(spacing),
        attributeFont_(fonts.fontFor(UNIT_VARIABLE)),
        methodFont_(fonts.fontFor(UNIT_FUNCTION)),
        etcFont_(fonts.fontFor(UNIT_ENUM)),
        attributesTitle_(titleSize(attributeFont_, "Attributes")),
        methodsTitle_(titleSize(methodFont_, "Methods")),
        etcTitle_(titleSize(etcFont_, "Etc.")) {}

  void measureNode(SRelationNodeModel& model);
  // The lines and headers of the three sections; the inner width they need.
  int measureSections(SRelationNodeModel& model);

 private:
  // Member lines repeat across classes (" ()", "+ operator=", a type's
  // name): each text is measured once per font.
  SIZE extent(CFontSpec& font, const std::string& text) {
    if (text.empty()) return {0, 0};
    auto [at, added] = extents_[&font].try_emplace(text);
    if (added) {
      font.select();
      at->second = font.textExtent(text);
      font.unselect();
    }
    return at->second;
  }
  SIZE titleSize(CFontSpec& font, const std::string& text) { return grown(extent(font, text)); }
  // A node's title is mostly its own: measured straight, not kept.
  static SIZE nameSize(CFontSpec& font, std::string_view text) {
    if (text.empty()) return {0, 0};
    font.select();
    const SIZE size = font.textExtent(text);
    font.unselect();
    return grown(size);
  }
  static SIZE grown(SIZE size) {
    if (size.cx > 0 && size.cy > 0) {
      size.cx += 2;
      size.cy += 2;
    }
    return size;
  }

  std::unordered_map<const CFontSpec*, std::unordered_map<std::string, SIZE>> extents_;
  CFontSet& fonts_;
  int spacing_;
  CFontSpec& attributeFont_;
  CFontSpec& methodFont_;
  CFontSpec& etcFont_;
  SIZE attributesTitle_;
  SIZE methodsTitle_;
  SIZE etcTitle_;
};

// The header of a section with lines: its marker, width and height; the
// inner width it needs.
int fitSection(SRelationBlock& block, SIZE title, int extraMarkers, bool hasLines) {
  if (!hasLines) {
    block.markerSize = block.width = block.height = 0;
    return 0;
  }
  block.markerSize = title.cy - 2;
  block.width = title.cx + (1 + extraMarkers) * block.markerSize;
  block.height = title.cy;
  return std::max(block.width, static_cast<int>(title.cy) + block.widest - 1);
}

int CRelationMeasurer::measureSections(SRelationNodeModel& model) {
  SRelationBlock& attributes = model.attributeBlock;
  attributes.linesHeight = attributes.widest = 0;
  for (SRelationAttribute& line : model.attributes) {
    const SIZE size = extent(attributeFont_, line.text);
    line.width = size.cx;
    line.height = size.cy;
    attributes.linesHeight += line.height;
    attributes.widest = std::max(attributes.widest, line.width);
  }
  if (attributes.linesHeight > 0) attributes.linesHeight += 3;
  int inner = fitSection(attributes, attributesTitle_, 0, !model.attributes.empty());

  SRelationBlock& methods = model.methodBlock;
  methods.linesHeight = methods.widest = 0;
  for (SRelationMethod& line : model.methods) {
    const SIZE size = extent(methodFont_, line.text);
    line.width = size.cx;
    line.height = size.cy;
    // An empty list, " ()", always shows.
    const bool parameters = model.showParameters || line.parameterText.size() == 3;
    line.parameterWidth = extent(methodFont_, parameters ? line.parameterText : " (..)").cx + 1;
    const bool types = model.showTypes || line.typeText.empty();
    line.typeWidth = extent(methodFont_, types ? line.typeText : " : ..").cx;
    methods.linesHeight += line.height;
    methods.widest = std::max(methods.widest, line.width + line.parameterWidth + line.typeWidth + 1);
  }
  if (methods.linesHeight > 0) methods.linesHeight += 3;
  // Room for three markers: the section's, the parameters' and the types'.
  inner = std::max(inner, fitSection(methods, methodsTitle_, 3, !model.methods.empty()));

  SRelationBlock& etc = model.etcBlock;
  etc.linesHeight = etc.widest = 0;
  for (SRelationNodeModel& nested : model.nested) {
    measureNode(nested);
    etc.linesHeight += nested.height;
    etc.widest = std::max(etc.widest, nested.width);
  }
  if (etc.linesHeight > 0) etc.linesHeight += 3;
  inner = std::max(inner, fitSection(etc, etcTitle_, 0, !model.nested.empty()));

  return inner;
}

void CRelationMeasurer::measureNode(SRelationNodeModel& model) {
  // A closed node is its title alone: its sections are measured once it
  // opens (a node opened asks for the graph to be measured again).
  int inner = model.title.open ? measureSections(model) : 0;
  SRelationBlock& attributes = model.attributeBlock;
  SRelationBlock& methods = model.methodBlock;
  SRelationBlock& etc = model.etcBlock;
  const CClassRecord* element = model.element;
  const bool hasUnits = element != nullptr && (!element->declarations.empty() || !element->definitions.empty());
  CFontSpec& titleFont = hasUnits ? fonts_.fontFor(unitKindGroup(element->kind)) : fonts_.defaultFont;
  const SIZE name = nameSize(titleFont, model.titleText());
  SRelationBlock& title = model.title;
  title.height = name.cy;
  title.markerSize = model.anySectionLines() ? title.height - 2 : 0;
  // A closed node is its title alone, as wide as the title needs.
  title.width = std::max(static_cast<int>(title.markerSize + name.cx), title.open ? inner : 0) + 2;
  title.widest = title.width;
  title.linesHeight = attributes.height + methods.height + etc.height;
  if (attributes.open) title.linesHeight += attributes.linesHeight;
  if (methods.open) title.linesHeight += methods.linesHeight;
  if (etc.open) title.linesHeight += etc.linesHeight;

  model.width = title.width + 2 * spacing_;
  model.height = title.height + 2 * spacing_ + (title.open ? title.linesHeight : 0);
}

bool strictlyInside(int px, int py, int x, int y, int width, int height) {
  return px > x && px < x + width && py > y && py < y + height;
}

}  // namespace

void CMacroRelationGraph::arrangeGroups() {
  placement_.clear();
  for (SRelationNode& node : nodes_) placement_.push_back(&node);
  if (grouping()) groupNodes();
  arranged_ = true;
  arrangedFor_ = shownOptions();
  placed_ = false;
}

namespace {

// The label a label was merged into, at last; the path walked points there
// after.
int mergedLabel(std::vector<int>& mergedInto, int label) {
  int root = label;
  while (mergedInto[static_cast<size_t>(root)] != root) root = mergedInto[static_cast<size_t>(root)];
  while (mergedInto[static_cast<size_t>(label)] != root) {
    const int next = mergedInto[static_cast<size_t>(label)];
    mergedInto[static_cast<size_t>(label)] = root;
    label = next;
  }
  return root;
}

}  // namespace

int CMacroRelationGraph::mergeLabels(SRelationNode& node, std::vector<int>& mergedInto) {
  // A label met on a link is merged into the node's: its nodes keep the old
  // label until the grouping asks where it went, so a merge costs no walk
  // over the graph.
  int label = mergedLabel(mergedInto, node.group);
  auto visit = [&](const SRelationNode& other) {
    const int g = mergedLabel(mergedInto, other.group);
    if (g == 0 || g == label) return;
    if (label == 0) {
      label = g;
      return;
    }
    mergedInto[static_cast<size_t>(g)] = label;
  };
  if (showInheritance())
    for (const SRelationLink& link : node.inheritance) visit(*link.base);
  if (showReference())
    for (const SReferenceLink& link : node.references) visit(*link.user);
  return label;
}

void CMacroRelationGraph::setGroup(SRelationNode& node, int label) {
  node.group = label;
  if (showInheritance())
    for (const SRelationLink& link : node.inheritance) link.base->group = label;
  if (showReference())
    for (const SReferenceLink& link : node.references) link.user->group = label;
}

void CMacroRelationGraph::groupNodes() {
  for (SRelationNode& node : nodes_) node.group = 0;
  computeRoles();

  int next = 1;
  std::vector<int> mergedInto{0};
  for (SRelationNode& node : nodes_) {
    int label = mergeLabels(node, mergedInto);
    if (label == 0) {
      label = next++;
      mergedInto.push_back(label);
    }
    setGroup(node, label);
  }
  for (SRelationNode& node : nodes_) node.group = mergedLabel(mergedInto, node.group);

  // A class alone in its label joins the group of unconnected classes.
  std::vector<int> counts(static_cast<size_t>(next), 0);
  for (const SRelationNode& node : nodes_) ++counts[static_cast<size_t>(node.group)];
  for (SRelationNode& node : nodes_)
    if (counts[static_cast<size_t>(node.group)] == 1) node.group = 0;

  std::vector<std::vector<SRelationNode*>> lists(static_cast<size_t>(next));
  for (SRelationNode& node : nodes_) lists[static_cast<size_t>(node.group)].push_back(&node);
  // The bigger groups first; the unconnected classes last. The exchanges
  // leave the lists with nodes in the same order whether the empty lists
  // (the labels merged away or left alone) take part or not: they do not.
  std::vector<std::vector<SRelationNode*>> groups;
  for (size_t g = 1; g < lists.size(); ++g)
    if (!lists[g].empty()) groups.push_back(std::move(lists[g]));
  for (size_t g = 0; g + 1 < groups.size(); ++g)
    for (size_t q = g + 1; q < groups.size(); ++q)
      if (groups[q].size() > groups[g].size()) std::swap(groups[g], groups[q]);
  if (!lists[0].empty()) groups.push_back(std::move(lists[0]));

  // Each group in rows by depth along its links, so that every line runs
  // down from a base or a used class to the classes below; in a row, each
  // class comes near the middle of the classes it hangs from.
  const std::vector<int> depth = linkDepths();
  std::vector<double> position(nodes_.size(), 0.0);
  const relation_routing::CIndexLists usedBy(nodes_.size(), [&](auto add) {
    for (const SRelationNode& node : nodes_)
      for (const SReferenceLink& link : node.references) add(static_cast<size_t>(link.user->index), node.index);
  });
  placement_.clear();
  for (const auto& group : groups) {
    int deepest = 0;
    for (const SRelationNode* node : group) deepest = std::max(deepest, depth[static_cast<size_t>(node->index)]);
    std::vector<std::vector<SRelationNode*>> rows(static_cast<size_t>(deepest) + 1);
    for (SRelationNode* node : group)
      rows[static_cast<size_t>(depth[static_cast<size_t>(node->index)])].push_back(node);
    for (size_t d = 0; d < rows.size(); ++d) {
      std::vector<SRelationNode*>& row = rows[d];
      if (d > 0) {
        std::vector<std::pair<double, SRelationNode*>> keyed;
        keyed.reserve(row.size());
        for (SRelationNode* node : row) {
          double sum = 0;
          int count = 0;
          auto above = [&](const SRelationNode& other) {
            if (depth[static_cast<size_t>(other.index)] >= static_cast<int>(d)) return;
            sum += position[static_cast<size_t>(other.index)];
            ++count;
          };
          if (showInheritance())
            for (const SRelationLink& link : node->inheritance) above(*link.base);
          if (showReference())
            for (int used : usedBy[static_cast<size_t>(node->index)]) above(nodes_[static_cast<size_t>(used)]);
          keyed.emplace_back(count > 0 ? sum / count : 2.0, node);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < row.size(); ++i) row[i] = keyed[i].second;
      }
      for (size_t i = 0; i < row.size(); ++i)
        position[static_cast<size_t>(row[i]->index)] = (static_cast<double>(i) + 0.5) / static_cast<double>(row.size());
      if (row.empty()) continue;
      placement_.insert(placement_.end(), row.begin(), row.end());
      placement_.push_back(nullptr);
    }
    placement_.push_back(nullptr);
  }
}

std::vector<int> CMacroRelationGraph::linkDepths() const {
  // The links as arcs from a base to the class derived from it and from a
  // used class to its user; a depth-first walk leaves out the arcs that
  // close a cycle, and a node's depth is the longest path of arcs to it.
  const size_t n = nodes_.size();
  const relation_routing::CIndexLists out(n, [&](auto add) {
    if (showInheritance())
      for (const SRelationNode& node : nodes_)
        for (const SRelationLink& link : node.inheritance) add(static_cast<size_t>(link.base->index), node.index);
    if (showReference())
      for (const SRelationNode& node : nodes_)
        for (const SReferenceLink& link : node.references) add(static_cast<size_t>(node.index), link.user->index);
  });
  std::vector<char> state(n, 0);  // 0 not met, 1 on the walk's path, 2 done
  std::vector<char> closes(out.items(), 0);  // by the arc's place among all arcs
  std::vector<int> finished;
  finished.reserve(n);
  std::vector<std::pair<int, size_t>> stack;
  for (size_t start = 0; start < n; ++start) {
    if (state[start] != 0) continue;
    stack.emplace_back(static_cast<int>(start), 0);
    state[start] = 1;
    while (!stack.empty()) {
      auto& [v, next] = stack.back();
      const size_t at = static_cast<size_t>(v);
      if (next == out[at].size()) {
        state[at] = 2;
        finished.push_back(v);
        stack.pop_back();
        continue;
      }
      const size_t i = next++;
      const size_t w = static_cast<size_t>(out[at][i]);
      if (state[w] == 1) {
        closes[out.offset(at) + i] = 1;
      } else if (state[w] == 0) {
        state[w] = 1;
        stack.emplace_back(static_cast<int>(w), 0);
      }
    }
  }
  std::vector<int> depth(n, 0);
  for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
    const size_t v = static_cast<size_t>(*it);
    for (size_t i = 0; i < out[v].size(); ++i)
      if (!closes[out.offset(v) + i]) {
        const size_t w = static_cast<size_t>(out[v][i]);
        depth[w] = std::max(depth[w], depth[v] + 1);
      }
  }
  return depth;
}

void CMacroRelationGraph::measureAll(HDC dc) {
  if (fonts_ == nullptr) return;
  readOpenLines();
  fonts_->setDC(dc);
  CRelationMeasurer measurer(*fonts_, spacing_);
  for (SRelationNode& node : nodes_) measurer.measureNode(node.model);
  measured_ = true;
  placed_ = false;
}

void CMacroRelationGraph::positionNode(SRelationNodeModel& model, int x, int y) {
  model.x = x;
  model.y = y;
  x += spacing_;
  y += spacing_;
  model.title.x = x;
  model.title.y = y;
  if (!model.title.open) return;
  y += model.title.height;
  if (!model.attributes.empty()) {
    model.attributeBlock.x = x;
    model.attributeBlock.y = y;
    y += model.attributeBlock.height + (model.attributeBlock.open ? model.attributeBlock.linesHeight : 0);
  }
  if (!model.methods.empty()) {
    model.methodBlock.x = x;
    model.methodBlock.y = y;
    y += model.methodBlock.height + (model.methodBlock.open ? model.methodBlock.linesHeight : 0);
  }
  if (!model.nested.empty()) {
    model.etcBlock.x = x;
    model.etcBlock.y = y;
    if (model.etcBlock.open) {
      y += model.etcBlock.height;
      for (SRelationNodeModel& nested : model.nested) {
        positionNode(nested, x, y);
        y += nested.height;
      }
    }
  }
}

bool CMacroRelationGraph::hitTest(int px, int py) {
  for (SRelationNode& node : nodes_) {
    SRelationNodeModel& model = node.model;
    if (!strictlyInside(px, py, model.x, model.y, model.width, model.height)) continue;
    if (hitModel(model, px, py)) measured_ = false;
    return true;
  }
  return false;
}

bool CMacroRelationGraph::hitModel(SRelationNodeModel& model, int px, int py) {
  // Only what is painted can be hit: the sections and nested types of a
  // closed node keep the positions of their last placement.
  SRelationBlock& title = model.title;
  if (title.open && model.etcBlock.open) {
    for (SRelationNodeModel& nested : model.nested)
      if (strictlyInside(px, py, nested.x, nested.y, nested.width, nested.height))
        return hitModel(nested, px, py);
  }
  SRelationBlock& attributes = model.attributeBlock;
  SRelationBlock& methods = model.methodBlock;
  SRelationBlock& etc = model.etcBlock;
  const bool hasAttributes = title.open && !model.attributes.empty();
  const bool hasMethods = title.open && !model.methods.empty();
  const bool hasEtc = title.open && !model.nested.empty();
  if (doubleClick_) {
    const int inner = title.width;
    if (strictlyInside(px, py, title.x, title.y, inner, title.height)) {
      title.open = !title.open;
    } else if (hasAttributes && strictlyInside(px, py, attributes.x, attributes.y, inner, attributes.height)) {
      attributes.open = !attributes.open;
    } else if (hasMethods && strictlyInside(px, py, methods.x, methods.y, inner, methods.height)) {
      methods.open = !methods.open;
      model.showParameters = model.showTypes = methods.open;
    } else if (hasEtc && strictlyInside(px, py, etc.x, etc.y, inner, etc.height)) {
      etc.open = !etc.open;
    } else {
      return false;
    }
    return true;
  }
  auto square = [&](const SRelationBlock& block) {
    return strictlyInside(px, py, block.x, block.y, block.markerSize, block.markerSize);
  };
  if (title.markerSize > 0 && square(title)) {
    title.open = !title.open;
    return true;
  }
  if (hasAttributes && square(attributes)) {
    attributes.open = !attributes.open;
    return true;
  }
  if (hasMethods && px > methods.x && py > methods.y && py < methods.y + methods.markerSize) {
    const int m = methods.markerSize;
    const int t = methods.x + methods.width - 2 * m - 1;
    if (px < methods.x + m) {
      methods.open = !methods.open;
      return true;
    }
    if (px > t && px < t + m) {
      model.showParameters = !model.showParameters;
      return true;
    }
    if (px > t + m && px < methods.x + methods.width - 1) {
      model.showTypes = !model.showTypes;
      return true;
    }
    return false;
  }
  if (hasEtc && square(etc)) {
    etc.open = !etc.open;
    return true;
  }
  return false;
}
