// The flow chart's layout: a column of shapes on a grid of XSpace by
// YSpace. Each visible shape is centred on the column's centre line when it
// fits within the column's width, else centred in the column. An if chain
// forms a staircase (the then branch left of each condition's centre line,
// the rest of the chain right of it, each condition a row lower), a loop
// keeps its body in a column of its own between its head and its loop-end
// cell with room on the left for the way back, and the cases of a switch
// stand side by side (its statements before the first case in a column of
// their own at the left, a row lower). Jump cells and else cells take no
// room; a return cell takes the End terminal's box. Each column keeps the
// strips its connectors' lanes need beside it, each band between two blocks
// the lanes that pass through it, and each shape the room of its labels.
#include "flow_layout.h"

#include <algorithm>

namespace {

bool isCase(int kind) { return kind == UNIT_CASE || kind == UNIT_DEFAULT; }

}  // namespace

int CFlowLanes::take(const SFlowCell* target) {
  constexpr size_t kLookedThrough = 8;
  if (taken_ == nullptr) taken_ = std::make_unique<STaken>();
  std::vector<const SFlowCell*>& targets = taken_->targets;
  std::unique_ptr<std::unordered_map<const SFlowCell*, int>>& index = taken_->index;
  if (index == nullptr) {
    const auto found = std::find(targets.begin(), targets.end(), target);
    if (found != targets.end()) return static_cast<int>(found - targets.begin());
  } else if (auto found = index->find(target); found != index->end()) {
    return found->second;
  }
  const int lane = count();
  targets.push_back(target);
  if (index == nullptr && targets.size() > kLookedThrough) {
    index = std::make_unique<std::unordered_map<const SFlowCell*, int>>();
    for (size_t i = 0; i < targets.size(); ++i) index->emplace(targets[i], static_cast<int>(i));
  } else if (index != nullptr) {
    index->emplace(target, lane);
  }
  return lane;
}

CFlowColumns::CFlowColumns(SFlowCell& body) {
  SFlowColumn* root = add(&body, nullptr, -1);
  fill(*root);
}

SFlowColumn* CFlowColumns::add(SFlowCell* owner, SFlowColumn* parent, int block) {
  SFlowColumn* column = &columns_.emplace_back();
  column->owner = owner;
  column->parent = parent;
  column->blockInParent = block;
  return column;
}

void CFlowColumns::fill(SFlowColumn& column) {
  std::vector<SFlowCell>& children = column.owner->children;
  const bool switchOwner = column.owner->kind == UNIT_SWITCH;
  for (size_t i = 0; i < children.size(); ++i) {
    SFlowCell& k = children[i];
    if (switchOwner && isCase(k.kind)) break;  // the cases stand in a row of their own
    const int block = static_cast<int>(column.blocks.size());
    auto held = [&](SFlowCell& owner, bool freeBelow) {
      SFlowColumn* inner = add(&owner, &column, block);
      inner->freeBelow = freeBelow;
      held_[&owner] = inner;
      fill(*inner);
      return inner;
    };
    if (k.kind == UNIT_IF) {
      column.blocks.push_back(&k);
      blocks_[&k] = {&column, block};
      // The chain: the if, its else ifs and its else. A long chain of empty
      // branches makes no columns.
      if (!k.children.empty()) held(k, true);
      for (size_t j = i + 1; j < children.size(); ++j) {
        SFlowCell& element = children[j];
        if (element.kind != UNIT_ELSE_IF && element.kind != UNIT_ELSE) break;
        blocks_[&element] = {&column, block};
        if (!element.children.empty()) held(element, true);
        if (element.kind == UNIT_ELSE) break;
      }
    } else if (isLoop(k.kind)) {
      column.blocks.push_back(&k);
      blocks_[&k] = {&column, block};
      for (SFlowCell& loopEnd : k.loopEnd) blocks_[&loopEnd] = {&column, block};
      SFlowColumn* body = held(k, false);
      body->loop = &k;
    } else if (k.kind == UNIT_SWITCH) {
      column.blocks.push_back(&k);
      blocks_[&k] = {&column, block};
      bool before = false;
      for (SFlowCell& branch : k.children) {
        if (isCase(branch.kind)) {
          blocks_[&branch] = {&column, block};
          switches_[&branch] = &k;
          held(branch, true);
        } else {
          before = true;
        }
      }
      if (before) held(k, true);
      auto beforeColumn = held_.find(&k);
      SFlowColumn* left = beforeColumn != held_.end() ? beforeColumn->second : nullptr;
      for (SFlowCell& branch : k.children)
        if (isCase(branch.kind)) {
          leftOfCase_[&branch] = left;
          left = held_[&branch];
        }
    } else if (k.kind == UNIT_EXPRESSION_STATEMENT) {
      column.blocks.push_back(&k);
      blocks_[&k] = {&column, block};
    }
  }
  column.bands.resize(column.blocks.size());
}

SFlowColumn* CFlowColumns::columnOf(const SFlowCell* cell) const {
  auto found = blocks_.find(cell);
  return found == blocks_.end() ? nullptr : found->second.first;
}

int CFlowColumns::blockOf(const SFlowCell* cell) const {
  auto found = blocks_.find(cell);
  return found == blocks_.end() ? -1 : found->second.second;
}

SFlowColumn* CFlowColumns::held(const SFlowCell* cell) const {
  auto found = held_.find(cell);
  return found == held_.end() ? nullptr : found->second;
}

SFlowColumn* CFlowColumns::branchOf(const SFlowCell* element) {
  if (SFlowColumn* made = held(element)) return made;
  auto block = blocks_.find(element);
  if (block == blocks_.end() || (element->kind != UNIT_IF && element->kind != UNIT_ELSE_IF && element->kind != UNIT_ELSE))
    return nullptr;
  // The element is one of the children of the column's owner.
  SFlowColumn* holder = block->second.first;
  std::vector<SFlowCell>& siblings = holder->owner->children;
  SFlowColumn* column = add(&siblings[static_cast<size_t>(element - siblings.data())], holder, block->second.second);
  column->freeBelow = true;
  held_[element] = column;
  return column;
}

SFlowColumn* CFlowColumns::leftOfCase(const SFlowCell* caseCell) const {
  auto found = leftOfCase_.find(caseCell);
  return found == leftOfCase_.end() ? nullptr : found->second;
}

SFlowCell* CFlowColumns::switchOf(const SFlowCell* caseCell) const {
  auto found = switches_.find(caseCell);
  return found == switches_.end() ? nullptr : found->second;
}

namespace {

// One run of the layout.
class CPlacer {
 public:
  CPlacer(CFlowColumns& columns, const SFlowMetrics& metrics, const SFlowRoom& room)
      : columns_(columns), dX_(metrics.dX()), dY_(metrics.dY()), room_(room) {}

  // The size of a column's blocks laid out one under the other.
  std::pair<int, int> measure(SFlowColumn& column);
  // Places a column's blocks from (a, b); answers its centre offset from a.
  int place(SFlowColumn& column, int a, int b);
  // The width of a column with its strips.
  int padded(const SFlowColumn* column, int width) const {
    return column == nullptr ? width : pad(*column, FLOW_LEFT) + width + pad(*column, FLOW_RIGHT);
  }
  int pad(const SFlowColumn& column, int side) const {
    const int lanes = column.strips[side].count();
    return column.labelRoom[side] + (lanes > 0 ? room_.laneGap * (lanes + 1) : 0);
  }
  // The height a band needs beyond the grid's gap for its lanes.
  int bandExtra(const SFlowColumn& column, int block) const;

 private:
  std::pair<int, int> measureHeld(const SFlowCell& owner);
  void sizeChain(const std::vector<SFlowCell*>& chain);
  std::vector<SFlowCell*> chainOf(SFlowCell& first) const;
  // From the left edge of an if's or else if's block to its centre line.
  int centreOffset(const SFlowCell& element) const;
  void placeChain(SFlowCell& first, int p, int q);
  void placeLoop(SFlowCell& loop, int a, int b, int cmax, int c0);
  void placeSwitch(SFlowCell& k, int a, int b);

  CFlowColumns& columns_;
  int dX_;
  int dY_;
  SFlowRoom room_;
};

int CPlacer::bandExtra(const SFlowColumn& column, int block) const {
  const int lanes = column.bands[static_cast<size_t>(block)].count();
  if (lanes == 0) return 0;
  const bool trailing = block + 1 == static_cast<int>(column.blocks.size());
  // The last band of a branch lies within it, below its last block.
  if (trailing && column.freeBelow) return room_.laneGap * (lanes + 1);
  return std::max(0, room_.bandLift + room_.laneGap * lanes + 2 - dY_);
}

std::pair<int, int> CPlacer::measureHeld(const SFlowCell& owner) {
  SFlowColumn* column = columns_.held(&owner);
  if (column == nullptr) return {0, 0};
  return measure(*column);
}

std::vector<SFlowCell*> CPlacer::chainOf(SFlowCell& first) const {
  // The chain's elements follow the if among its parent's children.
  std::vector<SFlowCell*> chain{&first};
  SFlowColumn* column = columns_.columnOf(&first);
  if (column == nullptr) return chain;
  std::vector<SFlowCell>& siblings = column->owner->children;
  size_t i = static_cast<size_t>(&first - siblings.data());
  for (size_t j = i + 1; j < siblings.size(); ++j) {
    if (siblings[j].kind != UNIT_ELSE_IF && siblings[j].kind != UNIT_ELSE) break;
    chain.push_back(&siblings[j]);
    if (siblings[j].kind == UNIT_ELSE) break;
  }
  return chain;
}

int CPlacer::centreOffset(const SFlowCell& element) const {
  const int w = element.width;
  int offset = std::max(dX_ + element.childrenWidth, w / 2 + room_.yesLabel);
  // A jump of the yes branch leaves through the then branch's left strip,
  // which must lie left of the condition.
  if (const SFlowColumn* branch = columns_.held(&element); branch != nullptr && branch->strips[FLOW_LEFT].count() > 0)
    offset = std::max(offset, w / 2 + pad(*branch, FLOW_LEFT) + 3);
  return offset;
}

void CPlacer::sizeChain(const std::vector<SFlowCell*>& chain) {
  // From the chain's end back to its if: each element's block holds the
  // rest of the chain beside its branch.
  for (size_t k = chain.size(); k-- > 0;) {
    SFlowCell& element = *chain[k];
    const int w = element.width;
    const int kw = element.childrenWidth;
    const int kh = element.childrenHeight;
    if (k + 1 == chain.size()) {
      if (element.kind == UNIT_ELSE) {
        element.blockWidth = kw;
        element.blockHeight = kh;
      } else {
        element.blockWidth = centreOffset(element) + w / 2 + room_.noLabel;
        element.blockHeight = element.height + (kh > 0 ? dY_ + kh : 0);
      }
      continue;
    }
    const SFlowCell& next = *chain[k + 1];
    const int nw = next.blockWidth;
    const int nh = next.blockHeight;
    if (kh > 0 || nh > 0) {
      element.blockWidth = centreOffset(element) + std::max(nw + dX_, w / 2 + room_.noLabel);
      element.blockHeight = element.height + dY_ + std::max(nh, kh);
    } else {
      element.blockWidth = std::max(w, centreOffset(element) + w / 2 + room_.noLabel);
      element.blockHeight = element.height;
    }
  }
}

std::pair<int, int> CPlacer::measure(SFlowColumn& column) {
  int w = 0;
  int h = 0;
  const int n = static_cast<int>(column.blocks.size());
  for (int i = 0; i < n; ++i) {
    SFlowCell& k = *column.blocks[static_cast<size_t>(i)];
    switch (k.kind) {
      case UNIT_IF: {
        const std::vector<SFlowCell*> chain = chainOf(k);
        for (SFlowCell* element : chain) {
          auto [kw, kh] = measureHeld(*element);
          element->childrenWidth = padded(columns_.held(element), kw);
          element->childrenHeight = kh;
        }
        sizeChain(chain);
        break;
      }
      case UNIT_FOR:
      case UNIT_WHILE:
      case UNIT_DO: {
        auto [kw, kh] = measureHeld(k);
        const SFlowColumn* body = columns_.held(&k);
        const int endWidth = k.loopEnd.empty() ? k.width : k.loopEnd.front().width;
        const int endHeight = k.loopEnd.empty() ? k.height : k.loopEnd.front().height;
        const int inner = std::max({kw, k.width, endWidth});
        k.childrenWidth = padded(body, inner);
        k.childrenHeight = kh;
        const int trailing = body != nullptr && !body->blocks.empty()
                                 ? bandExtra(*body, static_cast<int>(body->blocks.size()) - 1)
                                 : 0;
        k.blockHeight = kh + k.height + endHeight + 2 * dY_ + trailing;
        k.blockWidth = room_.loopReserve + k.childrenWidth;
        break;
      }
      case UNIT_SWITCH: {
        // The row: the statements before the first case, then the cases.
        int rowWidth = 0;
        int rowHeight = 0;
        int count = 0;
        if (SFlowColumn* before = columns_.held(&k)) {
          auto [bw, bh] = measure(*before);
          rowWidth += padded(before, bw);
          rowHeight = std::max(rowHeight, dY_ + bh);
          ++count;
        }
        for (SFlowCell& branch : k.children) {
          if (!isCase(branch.kind)) continue;
          auto [kw, kh] = measureHeld(branch);
          branch.childrenWidth = kw;
          branch.childrenHeight = kh;
          branch.blockWidth = padded(columns_.held(&branch), std::max(kw, branch.width));
          const SFlowColumn* own = columns_.held(&branch);
          branch.blockHeight = branch.height + (own != nullptr ? own->labelBelow : 0) + (kh > 0 ? dY_ + kh : 0);
          rowWidth += branch.blockWidth + (count > 0 ? dX_ : 0);
          rowHeight = std::max(rowHeight, branch.blockHeight);
          ++count;
        }
        k.childrenWidth = rowWidth;
        k.childrenHeight = rowHeight;
        k.blockHeight = rowHeight + k.height + dY_;
        k.blockWidth = std::max(k.width, rowWidth);
        break;
      }
      default:  // statements
        k.blockWidth = k.width;
        k.blockHeight = k.height;
        break;
    }
    h += k.blockHeight;
    w = std::max(w, k.blockWidth);
    if (i + 1 < n) h += dY_ + bandExtra(column, i);
  }
  // A branch keeps the lanes that leave its last block within itself.
  if (n > 0 && column.freeBelow) h += bandExtra(column, n - 1);
  return {w, h};
}

void CPlacer::placeChain(SFlowCell& first, int p, int q) {
  const std::vector<SFlowCell*> chain = chainOf(first);
  for (SFlowCell* element : chain) {
    SFlowColumn* branch = columns_.held(element);
    const int padLeft = branch != nullptr ? pad(*branch, FLOW_LEFT) : 0;
    if (element->kind == UNIT_ELSE) {
      element->x = p;
      element->y = q;
      if (branch != nullptr) place(*branch, p + padLeft, q);
      return;
    }
    const int w = element->width;
    const int offset = centreOffset(*element);
    element->x = p + offset - w / 2;
    element->y = q;
    if (branch != nullptr) place(*branch, p + padLeft, q + element->height + dY_);
    p += offset + dX_;
    q += element->height + dY_;
  }
}

void CPlacer::placeLoop(SFlowCell& k, int a, int b, int cmax, int c0) {
  SFlowColumn* body = columns_.held(&k);
  const int w = k.width;
  const int bw = k.blockWidth;
  const int padLeft = body != nullptr ? pad(*body, FLOW_LEFT) : 0;
  const int padRight = body != nullptr ? pad(*body, FLOW_RIGHT) : 0;
  const int leftReserve = room_.loopReserve + padLeft;
  const int inner = k.childrenWidth - padLeft - padRight;
  const bool centred = c0 < leftReserve + w / 2 || cmax - w / 2 < c0;
  int coreLeft = 0;
  if (padLeft == 0 && padRight == 0 && room_.loopReserve == dX_) {
    // The plain grid: the head on the centre line or centred, the body
    // centred in the column.
    k.x = centred ? a + (dX_ + cmax - w) / 2 : a + c0 - w / 2;
    coreLeft = a + dX_ + (cmax - bw) / 2;
  } else {
    // With room kept beside the body, the loop's block stands round its
    // head (on the centre line when it fits), and the head and end stay
    // between the body's strips, right of the way back's label.
    k.x = centred ? a + (cmax + leftReserve - padRight - w) / 2 : a + c0 - w / 2;
    coreLeft = std::clamp(k.x - (inner - w) / 2, a + leftReserve, a + cmax - padRight - inner);
    k.x = std::clamp(k.x, coreLeft, coreLeft + inner - w);
  }
  k.y = b;
  if (!k.loopEnd.empty()) {
    SFlowCell& loopEnd = k.loopEnd.front();
    loopEnd.x = k.x;
    loopEnd.y = b + k.blockHeight - loopEnd.height;
  }
  const int line = std::min(k.x, coreLeft - padLeft) - dX_ / 2;
  k.loopLineOffset = k.x - line;
  if (body != nullptr) {
    place(*body, coreLeft, b + k.height + dY_);
    body->stripBase[FLOW_LEFT] = coreLeft;
    body->stripBase[FLOW_RIGHT] = coreLeft + inner;
  }
}

void CPlacer::placeSwitch(SFlowCell& k, int a, int b) {
  const int rowTop = b + k.height + dY_;
  if (SFlowColumn* before = columns_.held(&k)) {
    const int left = pad(*before, FLOW_LEFT);
    place(*before, a + left, rowTop + dY_);
    a += padded(before, before->right - before->left) + dX_;
  }
  for (SFlowCell& branch : k.children) {
    if (!isCase(branch.kind)) continue;
    SFlowColumn* column = columns_.held(&branch);
    const int left = column != nullptr ? pad(*column, FLOW_LEFT) : 0;
    const int inner = std::max(branch.childrenWidth, branch.width);
    branch.x = a + left + (inner - branch.width) / 2;
    branch.y = rowTop;
    if (column != nullptr) {
      place(*column, a + left, rowTop + branch.height + column->labelBelow + dY_);
      column->stripBase[FLOW_LEFT] = a + left;
      column->stripBase[FLOW_RIGHT] = a + left + inner;
    }
    a += branch.blockWidth + dX_;
  }
}

int CPlacer::place(SFlowColumn& column, int a, int b) {
  int cmax = 0;
  for (const SFlowCell* k : column.blocks) cmax = std::max(cmax, k->blockWidth);
  int c0 = 0;
  for (const SFlowCell* k : column.blocks) {
    if (k->blockWidth != cmax) continue;
    if (k->kind == UNIT_IF) {
      c0 = centreOffset(*k);
    } else if (isLoop(k->kind)) {
      const SFlowColumn* body = columns_.held(k);
      const int leftReserve = room_.loopReserve + (body != nullptr ? pad(*body, FLOW_LEFT) : 0);
      const int rightReserve = body != nullptr ? pad(*body, FLOW_RIGHT) : 0;
      c0 = (cmax - leftReserve - rightReserve) / 2 + leftReserve;
    } else {
      c0 = cmax / 2;
    }
    break;
  }
  const int n = static_cast<int>(column.blocks.size());
  for (int i = 0; i < n; ++i) {
    SFlowCell& k = *column.blocks[static_cast<size_t>(i)];
    const int w = k.width;
    const int bw = k.blockWidth;
    switch (k.kind) {
      case UNIT_IF: {
        const int left = centreOffset(k);
        const int h = c0 < left || left + cmax - bw < c0 ? a : a + c0 - left;
        placeChain(k, h, b);
        break;
      }
      case UNIT_FOR:
      case UNIT_WHILE:
      case UNIT_DO:
        placeLoop(k, a, b, cmax, c0);
        break;
      case UNIT_SWITCH:
        k.x = c0 < w / 2 || cmax - w / 2 < c0 ? a + (cmax - w) / 2 : a + c0 - w / 2;
        k.y = b;
        placeSwitch(k, a, b);
        break;
      default:  // statements
        k.x = c0 < bw / 2 || cmax - bw / 2 < c0 ? a + (cmax - bw) / 2 : a + c0 - bw / 2;
        k.y = b;
        break;
    }
    b += k.blockHeight + dY_;
    if (i + 1 < n) b += bandExtra(column, i);
  }
  column.left = a;
  column.right = a + cmax;
  column.stripBase[FLOW_LEFT] = a;
  column.stripBase[FLOW_RIGHT] = a + cmax;
  return c0;
}

}  // namespace

SFlowPlaced placeFlowCells(CFlowColumns& columns, const SFlowMetrics& metrics, const SFlowRoom& room, int left,
                           int top) {
  CPlacer placer(columns, metrics, room);
  SFlowColumn& root = columns.root();
  auto [w, h] = placer.measure(root);
  SFlowPlaced placed;
  placed.contentLeft = left + placer.pad(root, FLOW_LEFT);
  placed.centre = placer.place(root, placed.contentLeft, top);
  placed.contentWidth = w;
  placed.width = placer.padded(&root, w);
  placed.height = h;
  if (!root.blocks.empty()) placed.height += placer.bandExtra(root, static_cast<int>(root.blocks.size()) - 1);
  return placed;
}
