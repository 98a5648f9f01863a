#include "macroviews/macro_arranger.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analysis/class_record.h"
#include "frontend/element_kinds.h"
#include "frontend/side_by_side.h"
#include "frontend/source_unit.h"
#include "frontend/unit_kind.h"
#include "host/engine_options.h"
#include "macroviews/macro_theme.h"
#include "macroviews/tokens_by_file.h"

SArrangeSettings arrangeSettings(const CEngineOptions& options, const CMacroTheme& theme) {
  SArrangeSettings settings;
  settings.sortType = options.macroViewSort;
  settings.fixedSize = options.fixedSizeArrange;
  settings.unitSpace = theme.UnitSpace;
  settings.grouping = theme.Grouping;
  return settings;
}

int arrangeWidth(int clientWidth) { return clientWidth >= 18 ? clientWidth - 16 : clientWidth; }

// A theme file may hold any number as its unit space; the layout takes it
// within the range the settings dialog offers, so that the gaps neither run
// negative nor overflow.
CMacroArranger::CMacroArranger(ElementTree& tree, const SArrangeSettings& settings, int width, int inset)
    : tree_(tree),
      inset_(inset),
      unitSpace_(std::clamp(settings.unitSpace, 0, kMaxUnitSpace)),
      width_(width),
      grouping_(settings.grouping),
      sortType_(settings.sortType),
      fixedSize_(settings.fixedSize) {}

// The lines of the elements whose boxes tie in a sort (one kind and name in
// one list: a class's constructors, overloads), which keep the order of
// their lines whatever order the model holds them in (a save may change
// it). A line is read from its file's tokens, which are mostly packed: the
// lines are read file by file, each file's tokens unpacked once and packed
// again before the next file's, so that sorting a project's tree never
// holds more than one file's tokens unpacked.
class CTieLines {
 public:
  // Notes the boxes of the list that tie with another of it on kind and
  // name; of every list of the tree.
  void noteList(const ElementTree& list);
  void noteTree(const ElementTree& tree);
  // The same on this thread.
  void noteAll(const ElementTree& tree);
  // Reads the lines of the noted boxes.
  void read();
  // Where the box's element is written: the line of its first unit (0
  // without units).
  int lineOf(const SElementBox& box) const;

 private:
  std::vector<const CSourceUnit*> units_;
  std::unordered_map<const CSourceUnit*, int> lines_;
};

namespace {

// Kind and name as one number: a name's text has one handle.
uint64_t tieKey(const SElementBox& box) {
  return static_cast<uint64_t>(static_cast<uint32_t>(box.kind())) << 32 | box.element->name.handle();
}

}  // namespace

void CTieLines::noteList(const ElementTree& list) {
  if (list.size() < 2) return;
  std::vector<std::pair<uint64_t, const CClassRecord*>> keys;
  keys.reserve(list.size());
  for (const SElementBox& box : list) keys.emplace_back(tieKey(box), box.element);
  std::sort(keys.begin(), keys.end());
  for (size_t i = 0; i < keys.size(); ++i) {
    const bool ties = (i > 0 && keys[i - 1].first == keys[i].first) ||
                      (i + 1 < keys.size() && keys[i + 1].first == keys[i].first);
    if (!ties) continue;
    if (const CSourceUnit* unit = keys[i].second->firstUnit()) units_.push_back(unit);
  }
}

void CTieLines::noteTree(const ElementTree& tree) {
  noteList(tree);
  // The lists under the top one side by side, each box's into a part of
  // its own.
  std::vector<CTieLines> parts(tree.size());
  forEachSideBySide(tree.size(), [&](size_t n) { parts[n].noteAll(tree[n].children); });
  for (const CTieLines& part : parts) units_.insert(units_.end(), part.units_.begin(), part.units_.end());
}

void CTieLines::noteAll(const ElementTree& tree) {
  noteList(tree);
  for (const SElementBox& box : tree) noteAll(box.children);
}

void CTieLines::read() {
  readFileByFile(
      units_, [](const CSourceUnit* unit) { return unit; },
      [this](const CSourceUnit* unit) { lines_.emplace(unit, unitLine(*unit)); });
  units_.clear();
}

int CTieLines::lineOf(const SElementBox& box) const {
  const CSourceUnit* unit = box.element->firstUnit();
  if (unit == nullptr) return 0;
  const auto found = lines_.find(unit);
  return found != lines_.end() ? found->second : unitLine(*unit);
}

namespace {

// The order of two boxes of one kind and name: by line, then by signature.
bool tieBefore(const SElementBox& a, const SElementBox& b, const CTieLines& lines) {
  const int lineA = lines.lineOf(a);
  const int lineB = lines.lineOf(b);
  if (lineA != lineB) return lineA < lineB;
  return std::strcmp(a.element->signature.c_str(), b.element->signature.c_str()) < 0;
}

// The size order (a before b).
bool sizeBefore(const SElementBox& a, const SElementBox& b, const CTieLines& lines) {
  if (a.kind() != b.kind()) return a.kind() < b.kind();
  if (a.children.size() != b.children.size()) return a.children.size() < b.children.size();
  const int rankA = CMacroArranger::accessRank(a);
  const int rankB = CMacroArranger::accessRank(b);
  if (rankA != rankB) return rankA < rankB;
  if (a.element->name != b.element->name) return a.element->name < b.element->name;
  return tieBefore(a, b, lines);
}

// Sorts boxes by kind, then name, then line and signature (tieBefore), on
// kind and name keys read once: a project's tree holds tens of thousands of
// boxes, and a comparison of the boxes themselves read through both
// elements into the text pool.
void sortByName(ElementTree& tree, const CTieLines& lines) {
  struct SKey {
    int kind;
    const char* name;
    size_t index;
    int line;  // read only for boxes of one kind and name
  };
  std::vector<SKey> keys;
  keys.reserve(tree.size());
  for (size_t i = 0; i < tree.size(); ++i) keys.push_back({tree[i].kind(), tree[i].element->name.c_str(), i, 0});
  const auto sameName = [](const SKey& a, const SKey& b) {
    // One text, one pointer: a name is never before itself.
    return a.kind == b.kind && (a.name == b.name || std::strcmp(a.name, b.name) == 0);
  };
  std::sort(keys.begin(), keys.end(), [](const SKey& a, const SKey& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.name != b.name && std::strcmp(a.name, b.name) < 0;
  });
  // Boxes of one kind and name (overloads) go by line, then signature.
  for (auto run = keys.begin(); run != keys.end();) {
    auto end = std::next(run);
    while (end != keys.end() && sameName(*run, *end)) ++end;
    if (end - run > 1) {
      for (auto key = run; key != end; ++key) key->line = lines.lineOf(tree[key->index]);
      std::sort(run, end, [&tree](const SKey& a, const SKey& b) {
        if (a.line != b.line) return a.line < b.line;
        return std::strcmp(tree[a.index].element->signature.c_str(), tree[b.index].element->signature.c_str()) < 0;
      });
    }
    run = end;
  }
  std::vector<SElementBox> sorted;
  sorted.reserve(keys.size());
  for (const SKey& key : keys) sorted.push_back(std::move(tree[key.index]));
  for (size_t i = 0; i < sorted.size(); ++i) tree[i] = std::move(sorted[i]);
}

}  // namespace

int CMacroArranger::accessRank(const SElementBox& box) {
  const CSourceUnit* unit = box.element->firstUnit();
  if (unit == nullptr) return 0;
  switch (memberAccess(*unit)) {
    case ACCESS_PUBLIC:
      return 3;
    case ACCESS_PROTECTED:
      return 2;
    case ACCESS_PRIVATE:
      return 1;
    default:
      return 0;
  }
}

void CMacroArranger::sortList(ElementTree& list) const {
  if (sortType_ != 0 && sortType_ != 1) return;
  CTieLines lines;
  lines.noteList(list);
  lines.read();
  sortWith(list, lines, false);
}

void CMacroArranger::sortTree(ElementTree& tree) {
  if (sortType_ != 0 && sortType_ != 1) return;
  CTieLines lines;
  lines.noteTree(tree);
  lines.read();
  sortWith(tree, lines, true);
}

void CMacroArranger::sortWith(ElementTree& list, const CTieLines& lines, bool whole) const {
  if (sortType_ == 0)
    std::sort(list.begin(), list.end(),
              [&lines](const SElementBox& a, const SElementBox& b) { return sizeBefore(a, b, lines); });
  else
    sortByName(list, lines);
  if (!whole) return;
  // The lists under the top one are sorted side by side: each is its own,
  // and the lines they read were all read before.
  forEachSideBySide(list.size(), [&](size_t n) { sortAll(list[n].children, lines); });
}

void CMacroArranger::sortAll(ElementTree& list, const CTieLines& lines) const {
  sortWith(list, lines, false);
  for (SElementBox& box : list) sortAll(box.children, lines);
}

SIZE CMacroArranger::arrangeTree(int originX, int originY) {
  sortTree(tree_);
  return arrangeSortedTree(originX, originY);
}

SIZE CMacroArranger::arrangeSortedTree(int originX, int originY) {
  full_ = true;
  insideClass_ = 0;
  const SIZE size = layoutRows(nullptr, tree_, 0);
  place(tree_, originX, originY);
  return size;
}

SIZE CMacroArranger::rearrangeTree(int originX, int originY) {
  full_ = false;
  insideClass_ = 0;
  before_.clear();
  // The tree's own list is always laid out again: it is short (the
  // namespaces, the classes and the two groups of the global scope), and
  // its boxes move with any change inside them.
  const SIZE size = layoutRows(nullptr, tree_, 0);
  place(tree_, originX, originY);
  before_.clear();
  return size;
}

void CMacroArranger::setPosition(SElementBox& box, int x, int y) {
  if (!laysOut(box)) before_.try_emplace(&box, POINT{box.x, box.y});
  box.x = x;
  box.y = y;
}

void CMacroArranger::fitBox(SElementBox& box, SIZE content) const {
  box.width = std::max(static_cast<int>(content.cx), box.titleWidth + 2 * inset_);
  box.unrolledHeight = box.titleHeight + content.cy + 2 * inset_;
}

SIZE CMacroArranger::measureContent(SElementBox& box, int depth) {
  const int saved = insideClass_;
  insideClass_ = elementKind(box.kind()).classLike ? 1 : 0;
  SIZE size;
  if (insideClass_) {
    size = layoutMembers(box, box.children, depth + 1);
    box.classBox = true;
    size.cx += 1;
    size.cy += 1;
  } else {
    size = layoutRows(&box, box.children, depth + 1);
  }
  insideClass_ = saved;
  return size;
}

SIZE CMacroArranger::layoutRows(SElementBox* parent, ElementTree& children, int depth) {
  // Hidden boxes are laid out as if the list did not hold them.
  if (std::all_of(children.begin(), children.end(), [](const SElementBox& child) { return child.hidden; }))
    return {0, 0};
  if (parent) parent->editSections().separators.assign(1, 0);
  const int g = gap();
  const auto layOut = [depth](CMacroArranger& arranger, SElementBox& child) {
    if (!child.hidden && arranger.laysOut(child)) arranger.fitBox(child, arranger.measureContent(child, depth));
  };
  if (parent == nullptr && full_) {
    // A whole tree's top boxes are laid out side by side, each by an
    // arranger of its own.
    forEachSideBySide(children.size(), [&](size_t n) {
      CMacroArranger own(*this);
      layOut(own, children[n]);
    });
  } else {
    for (SElementBox& child : children) layOut(*this, child);
  }

  // With fixed sizes every box of a kind advances by the widest of them.
  std::map<int, int> cells;
  if (fixedSize_) {
    for (const SElementBox& child : children) {
      if (child.hidden) continue;
      int& cell = cells[child.kind()];
      cell = std::max(cell, child.width + g + inset_);
    }
  }

  int x = g + inset_;
  int y = g + inset_;
  int rowHeight = 0;
  int right = 0;
  const SElementBox* previous = nullptr;
  for (SElementBox& child : children) {
    if (child.hidden) continue;
    const int cell = fixedSize_ ? cells[child.kind()] : child.width;
    const bool sameKind = previous == nullptr || previous->kind() == child.kind();
    previous = &child;
    // Each kind starts a row of its own, and a row wraps at the width left
    // beside the enclosing boxes' gaps.
    if (x + cell + 2 * g * depth > width_ || !sameKind) {
      x = g + inset_;
      y += g + inset_ + rowHeight;
      rowHeight = 0;
    }
    setPosition(child, x, y);
    x += inset_ + g + cell;
    right = std::max(right, x);
    rowHeight = std::max(rowHeight, child.currentHeight());
  }
  return {right, y + rowHeight + g};
}

SIZE CMacroArranger::layoutMembers(SElementBox& parent, ElementTree& children, int depth) {
  if (std::all_of(children.begin(), children.end(), [](const SElementBox& child) { return child.hidden; })) {
    if (parent.sectionsMade()) {
      parent.editSections().attributesHeaderY = 0;
      parent.editSections().methodsHeaderY = 0;
    }
    return {0, 0};
  }
  SBoxSections& sections = parent.editSections();
  sections.attributesHeaderY = 0;
  sections.methodsHeaderY = 0;
  sections.separators.assign(1, 0);
  const int g = gap();
  int firstAttribute = -1;
  int firstMethod = -1;
  for (size_t j = 0; j < children.size(); ++j) {
    if (children[j].hidden) continue;
    if (children[j].kind() == UNIT_VARIABLE && firstAttribute < 0) firstAttribute = static_cast<int>(j);
    if (children[j].kind() == UNIT_FUNCTION && firstMethod < 0) firstMethod = static_cast<int>(j);
  }

  int y = g + inset_;
  int maxRight = 0;
  int lastHeight = 0;
  SElementBox* before = nullptr;  // the member laid out last
  for (size_t j = 0; j < children.size(); ++j) {
    SElementBox& child = children[j];
    if (child.hidden) continue;
    const int index = static_cast<int>(j);
    SElementBox* const previousBox = before;
    before = &child;
    child.joined = false;
    if (laysOut(child)) fitBox(child, measureContent(child, depth));

    // A rolled section keeps only its first member's row, which carries the
    // section header; the others take no room but keep the column wide.
    const bool attribute = child.kind() == UNIT_VARIABLE;
    const bool method = child.kind() == UNIT_FUNCTION;
    if ((attribute && !parent.attributesUnrolled && index != firstAttribute) ||
        (method && !parent.methodsUnrolled && index != firstMethod)) {
      maxRight = std::max(maxRight, child.width + 2 * (g + inset_));
      // Hidden, it still takes a position, the row of the member before it:
      // the placing pass adds the origin to every box it reaches.
      setPosition(child, g + inset_, y);
      continue;
    }

    bool sameKind = false;
    if (previousBox != nullptr) {
      SElementBox& previous = *previousBox;
      sameKind = foldedKindOf(previous.kind()) == foldedKindOf(child.kind());
      if (!sameKind) {
        sections.separators.push_back(y + previous.currentHeight() + g / 2 + 1);
        y += 2 + inset_;
      }
      if (grouping_ != 0 && sameKind && (attribute || method)) {
        y += lastHeight - (grouping_ == 2 ? 1 : 0);
        child.joined = true;
        previous.joined = true;
      } else {
        y += g + inset_ + lastHeight;
      }
    } else {
      y += g + inset_ + lastHeight;
    }

    setPosition(child, g + inset_, y);
    int right = g + inset_ + child.width + g + inset_;
    if (index == firstAttribute) {
      sections.attributesHeaderY = parent.titleHeight + y;
      sections.attributesHeaderHeight = child.titleHeight;
      right += child.titleHeight + 2;
    }
    if (index == firstMethod) {
      sections.methodsHeaderY = parent.titleHeight + y;
      sections.methodsHeaderHeight = child.titleHeight;
      right += child.titleHeight + 2;
    }
    maxRight = std::max(maxRight, right);
    lastHeight = std::max(child.currentHeight(), 0);
  }
  return {maxRight, y + lastHeight + g};
}

// The layout left each box it laid out its position in its parent's content;
// a box kept whole moves with what it holds from where it stood.
void CMacroArranger::place(ElementTree& tree, int originX, int originY) {
  for (SElementBox& box : tree) {
    if (box.hidden) continue;
    const int x = box.x + originX;
    const int y = box.y + originY;
    if (!laysOut(box)) {
      if (const auto stood = before_.find(&box); stood != before_.end())
        moveTree(box.children, x - stood->second.x, y - stood->second.y);
      box.x = x;
      box.y = y;
      continue;
    }
    box.x = x;
    box.y = y;
    box.layoutDirty = false;
    place(box.children, x, y + box.titleHeight + inset_);
  }
}
