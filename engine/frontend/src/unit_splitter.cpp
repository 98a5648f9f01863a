#include "frontend/unit_splitter.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <iterator>
#include <list>
#include <utility>

#include "frontend/include_registry.h"
#include "frontend/large_block.h"
#include "frontend/source_object.h"

namespace {

enum class Mode { Normal, PreprocessingLine, AfterClosingBrace };

// The buffers of the walk, kept by each thread from file to file: per brace
// level, the tokens of the unit being collected and the units collected so
// far, so that a block's units and a unit's tokens each take one
// allocation of the size they need, wherever they are gathered.
struct SLevelBuffers {
  std::vector<int> pending;
  UnitList units;
};

class CSplitBuffers {
 public:
  // The buffers of the level at depth (from 1), emptied.
  SLevelBuffers& at(size_t depth) {
    while (levels_.size() < depth) levels_.emplace_back();
    SLevelBuffers& buffers = levels_[depth - 1];
    buffers.pending.clear();
    buffers.units.clear();
    return buffers;
  }
  // A buffer grown for a very large unit or block is given back.
  void release() {
    constexpr size_t kKept = size_t{1} << 16;
    for (SLevelBuffers& buffers : levels_) {
      if (buffers.pending.capacity() > kKept) std::vector<int>().swap(buffers.pending);
      if (buffers.units.capacity() > kKept / 16) UnitList().swap(buffers.units);
    }
  }

 private:
  std::deque<SLevelBuffers> levels_;  // a deque: buffers stay in place as it grows
};

CSplitBuffers& splitBuffers() {
  thread_local CSplitBuffers buffers;
  return buffers;
}

// The state of one brace level of the walk.
struct Level {
  // units null: the level's units go straight to target.
  Level(const TokenVector* tokens, int start, UnitList* target, SLevelBuffers& buffers,
        UnitList* units)
      : unit(tokens), target(target), units(units), pending(buffers.pending), unitStart(start) {}
  CSourceUnit unit;  // the unit being collected, without its tokens
  UnitList* target;  // where its units go
  // Where its units are gathered until the level ends: target itself, or
  // the level's buffer, whose units then move to target in one piece.
  UnitList* units;
  // The unit's tokens so far: gathered here and handed to the unit in one
  // piece when it is closed, so that its list takes one allocation of the
  // size it needs.
  std::vector<int>& pending;
  Mode mode = Mode::Normal;
  int depth = 0;          // parentheses
  int previous = -1;      // code of the previous token examined
  int unitStart;          // index where the unit being collected starts
  int flatBraces = 0;     // braces kept as tokens below the nesting limit
  // The colon of a constructor's member initialisers (after the closing
  // parenthesis of its parameters, or after noexcept); it belongs to the
  // unit being collected while it lies at or after unitStart.
  int initialiserColon = -1;
  bool headParen = false;  // the unit being collected holds a ")"

  // A level that only walks its tokens makes no units: it is the block of
  // a body left to be made later, or a block inside one. What it tracks
  // tells whether that body, made on its own, comes out as it would have
  // been made here.
  bool collect = true;
  bool hadChildren = false;  // the unit's block held units
  bool closedAny = false;    // the level ended a unit
  // The most levels a statement of the unit being collected could take
  // once classified: one, and one more for each token at which a statement
  // split off it could begin; then those of its block.
  int splitStarts = 0;
  int blockBound = 0;
  int bound = 0;          // the most of any unit the level ended
  int deferredAt = -1;    // the brace the level's body opens, on its first level
  // Collecting: a block may be left to be split later. Not inside a block
  // split after all for being too deep, nor below it.
  bool mayDefer = true;
};

// A token at which the classifier may split a statement off: a keyword of
// a statement that holds one, or a colon (of a label).
bool startsSplit(int type) {
  switch (type) {
    case WORD_IF: case WORD_ELSE: case WORD_FOR: case WORD_WHILE: case WORD_SWITCH: case WORD_DO:
    case WORD_CASE: case WORD_DEFAULT: case COLON:
      return true;
    default:
      return false;
  }
}

// A body walked without its units is split when it is asked for: as the
// first level of a walk of its own, and classified as the body of a
// function at file scope. That makes the same units only while no depth
// limit came near, of the splitter or of the walks over the classified
// tree: a body deeper than these is split with its file.
constexpr size_t kDeferredNesting = CUnitSplitter::kMaxNesting - 8;

// The line of the first block this thread left unsplit for its depth since
// takeNestingCutLine last asked; 0 for none.
thread_local int nestingCutLine = 0;
constexpr int kDeferredBound = CUnitSplitter::kDeferredDepth;

// A namespace's head (namespace std VISIBILITY(default) {): its block is
// split with the file, as it holds a whole file's declarations.
bool namespaceHead(const TokenVector& tokens, const std::vector<int>& pending) {
  size_t p = 0;
  if (p < pending.size() && tokens[static_cast<size_t>(pending[p])].type == WORD_INLINE) ++p;
  return p < pending.size() && tokens[static_cast<size_t>(pending[p])].type == WORD_NAMESPACE;
}

void noteClosed(Level& l) {
  l.bound = std::max(l.bound, 1 + l.splitStarts + l.blockBound);
  l.splitStarts = 0;
  l.blockBound = 0;
  l.pending.clear();
  l.hadChildren = false;
  l.closedAny = true;
}

// A colon after the tokens pending ends a parameter list: ") :" or
// ") noexcept :".
bool opensMemberInitialisers(const TokenVector& tokens, const std::vector<int>& pending) {
  if (pending.empty()) return false;
  const SToken& before = tokens[static_cast<size_t>(pending.back())];
  if (before.type == RP) return true;
  const char* text = before.text();
  return before.type == IDENTIFIER && text != nullptr && std::strcmp(text, "noexcept") == 0;
}

// The brace after the tokens pending opens the requirements of a
// requires-expression (requires (T t) { t.f(); } or requires { ... }
// where an expression stands: after requires, =, &&, ||, !, ( or a comma),
// not the body of a function whose requires-clause ends in parentheses.
bool opensRequirements(const TokenVector& tokens, const std::vector<int>& pending) {
  auto typeAt = [&](size_t p) { return tokens[static_cast<size_t>(pending[p])].type; };
  auto isRequires = [&](size_t p) {
    const SToken& token = tokens[static_cast<size_t>(pending[p])];
    const char* text = token.text();
    return token.type == IDENTIFIER && text != nullptr && std::strcmp(text, "requires") == 0;
  };
  size_t p = pending.size();
  if (p == 0) return false;
  --p;
  if (typeAt(p) == RP) {
    for (int depth = 0;; --p) {
      if (typeAt(p) == RP) ++depth;
      else if (typeAt(p) == LP && --depth == 0) break;
      if (p == 0) return false;
    }
    if (p == 0) return false;
    --p;
  }
  if (!isRequires(p)) return false;
  if (p == 0) return true;
  switch (typeAt(p - 1)) {
    case ASSIGN: case ANDAND: case OROR: case NOT: case LP: case COMMA: return true;
    case IDENTIFIER: return isRequires(p - 1);
    default: return false;
  }
}

// The colon at i, after a token of the given code, ends an access label.
// The analysis of a C file makes the words only C++ reserves names after
// the split; a body split again later sees them spelled as names, and
// must be cut as it was.
bool endsAccessLabel(const TokenVector& tokens, int i, int previous) {
  if (previous == WORD_PUBLIC || previous == WORD_PRIVATE || previous == WORD_PROTECTED) return true;
  if (previous != IDENTIFIER) return false;
  int p = i - 1;
  while (p >= 0 && tokens[static_cast<size_t>(p)].type == LEXERROR) --p;
  const char* text = p >= 0 ? tokens[static_cast<size_t>(p)].text() : nullptr;
  return text != nullptr &&
         (std::strcmp(text, "public") == 0 || std::strcmp(text, "private") == 0 || std::strcmp(text, "protected") == 0);
}

bool hasContent(const Level& l) { return !l.pending.empty() || !l.unit.children.empty() || l.hadChildren; }

// The unit being collected, with its tokens, ready to be appended.
CSourceUnit&& completed(Level& l) {
  l.unit.tokens.assign(l.pending.begin(), l.pending.end());
  l.pending.clear();
  return std::move(l.unit);
}

// Appends a completed unit where the level gathers its units. The file's
// own list grows as a large block may: moved by its pages once it is
// mapped on its own, else into a new block.
void append(Level& l, CSourceUnit&& unit) {
  UnitList& units = *l.units;
  if (units.size() == units.capacity()) {
    const size_t room = std::max<size_t>(16, 2 * units.size());
    if (!units.growMapped(room)) reserveLarge(units, room);
  }
  units.push_back(std::move(unit));
}

// The level has ended: the units it gathered move to its target.
void handOver(Level& l) {
  if (l.units == l.target) return;
  l.target->reserve(l.target->size() + l.units->size());
  populatePages(l.target->data() + l.target->size(), l.units->size() * sizeof(CSourceUnit));
  l.target->insert(l.target->end(), std::make_move_iterator(l.units->begin()), std::make_move_iterator(l.units->end()));
  l.units->clear();
}

// A file's own list grew by doubling as its units came: once the file is
// split, its units move to a block of their count, which is most of what the
// pass keeps of a file besides its tokens. A list mapped on its own is not
// copied (the copy and the list would stand side by side); the pages of its
// room past the units go back instead, in case huge pages backed them.
void fitFileUnits(UnitList& units) {
  constexpr size_t kMappedOnItsOwn = size_t{1} << 20;
  const size_t size = units.size();
  if (size == units.capacity()) return;
  if (units.capacity() * sizeof(CSourceUnit) >= kMappedOnItsOwn) {
    giveBackPages(units.data() + size, (units.capacity() - size) * sizeof(CSourceUnit));
    return;
  }
  UnitList fitted;
  fitted.reserve(size);
  fitted.insert(fitted.end(), std::make_move_iterator(units.begin()), std::make_move_iterator(units.end()));
  units.swap(fitted);
}

}  // namespace

namespace {

// A walk over a file's tokens, or a body's, that splits them into units: a
// level for each brace nesting open at the token the walk stands on.
class CSplitWalk {
 public:
  CSplitWalk(const TokenVector& tokens, UnitList& out, int start, bool deferBodies, int count)
      : tokens_(tokens), count_(count), deferBodies_(deferBodies), buffers_(splitBuffers()), i_(start) {
    // levels_[0] fills out; every deeper level fills the children of the
    // unit collected one level up.
    current_ = &levels_.emplace_back(&tokens, start, &out, buffers_.at(1), &out);
  }

  // Walks to the end of the first level; where the caller goes on.
  int run() {
    for (;;) {
      Level& l = *current_;
      int returned = -1;  // set when this level ends
      if (i_ >= count_) {
        // The tokens ran out.
        if (l.mode == Mode::AfterClosingBrace ? hasContent(l) : !l.pending.empty()) finish(l, count_ - 1);
        returned = count_;
      } else {
        returned = readToken(l);
        if (returned < 0) continue;
      }
      if (!endLevel(returned)) break;
    }
    buffers_.release();
    return result_;
  }

 private:
  // The unit being collected ends: appended, or only noted by a level that
  // makes none.
  static void finish(Level& l, int lastToken) {
    if (!l.collect) {
      noteClosed(l);
      return;
    }
    l.unit.firstToken = l.unitStart;
    l.unit.lastToken = lastToken;
    append(l, completed(l));
  }
  void close(Level& l, int lastToken, int next) {
    finish(l, lastToken);
    if (l.collect) l.unit = CSourceUnit(&tokens_);
    l.headParen = false;
    l.unitStart = next;
  }

  // Reads the token at i_ on level l: -1 when the walk goes on (at the next
  // token, or at the first of a block just opened), else the index at which
  // the level ends.
  int readToken(Level& l) {
    const int t = tokens_[static_cast<size_t>(i_)].type;
    if (t == LEXERROR) {
      // A character the scanner took for none belongs to no unit: the
      // declaration or statement it stands in or before keeps its tokens.
      ++i_;
      return -1;
    }
    if (t == ENDLINE && l.mode != Mode::PreprocessingLine) {
      l.previous = t;
      ++i_;
      return -1;
    }
    if (l.mode == Mode::AfterClosingBrace) {
      const int end = t == SEMI ? i_ : i_ - 1;
      if (hasContent(l)) finish(l, end);
      return end;
    }
    if (l.mode == Mode::PreprocessingLine) {
      if (t == ENDLINE && l.previous != SLASH) {
        l.unit.kind = UNIT_PREPROCESSING;
        l.unit.kindDecided = true;
        close(l, i_, i_ + 1);
        l.mode = Mode::Normal;
        l.depth = 0;
      } else {
        l.pending.push_back(i_);
      }
    } else if (!readCodeToken(l, t)) {
      return -1;
    }
    l.previous = t;
    ++i_;
    return -1;
  }

  // A token of code (not of a preprocessing line); false when it opened a
  // block whose level the walk goes on with.
  bool readCodeToken(Level& l, int t) {
    if (!l.collect && startsSplit(t)) ++l.splitStarts;
    switch (t) {
      case LP:
        ++l.depth;
        l.pending.push_back(i_);
        break;
      case RP:
        --l.depth;
        l.headParen = true;
        l.pending.push_back(i_);
        break;
      case LC:
        return !openBlock(l);
      case SEMI:
        l.pending.push_back(i_);
        if (l.depth == 0 && l.flatBraces == 0) close(l, i_, i_ + 1);
        break;
      case COLON:
        if (l.depth == 0 && l.flatBraces == 0 && opensMemberInitialisers(tokens_, l.pending))
          l.initialiserColon = i_;
        l.pending.push_back(i_);
        if (l.depth == 0 && l.flatBraces == 0 && endsAccessLabel(tokens_, i_, l.previous)) close(l, i_, i_ + 1);
        break;
      case RC:
        if (l.flatBraces > 0) {
          --l.flatBraces;
          l.pending.push_back(i_);
          break;
        }
        l.mode = Mode::AfterClosingBrace;
        break;
      case SHARP:
        l.pending.push_back(i_);
        l.mode = Mode::PreprocessingLine;
        break;
      default:
        l.pending.push_back(i_);
        break;
    }
    return true;
  }

  // A "{" on level l: true when it opened a level for the block, false when
  // the brace stays a token of the unit being collected.
  bool openBlock(Level& l) {
    const bool memberInitialiser = l.initialiserColon >= l.unitStart && (l.previous == IDENTIFIER || l.previous == GT);
    if (depth_ > CUnitSplitter::kMaxNesting || l.flatBraces > 0 || l.depth > 0 || memberInitialiser ||
        opensRequirements(tokens_, l.pending)) {
      if (depth_ > CUnitSplitter::kMaxNesting && nestingCutLine == 0)
        nestingCutLine = tokens_[static_cast<size_t>(i_)].line;
      // Too deep: the rest of the nest stays in this unit as tokens. So do
      // braces inside parentheses (a lambda's body, a braced argument), a
      // member's braced initialiser (a_{x} after a constructor's colon) and
      // a requires-expression's requirements: they belong to the unit
      // around them.
      ++l.flatBraces;
      l.pending.push_back(i_);
      return false;
    }
    // The block's units become the children of the unit collected so far;
    // the walk of this level goes on after the block. A block after a head
    // with parentheses (a function's, mostly) is only walked when bodies
    // are left to be made later.
    const bool defer = deferBodies_ && l.collect && l.mayDefer && l.headParen && !namespaceHead(tokens_, l.pending);
    l.previous = LC;
    ++depth_;
    SLevelBuffers& deeper = buffers_.at(depth_);
    Level& inner = levels_.emplace_back(&tokens_, i_ + 1, &l.unit.children, deeper, &deeper.units);
    if (defer) {
      inner.collect = false;
      inner.deferredAt = i_;
      deepestWalked_ = depth_;
    } else if (!l.collect) {
      inner.collect = false;
      deepestWalked_ = std::max(deepestWalked_, depth_);
    } else {
      inner.mayDefer = l.mayDefer;
    }
    current_ = &inner;
    ++i_;
    return true;
  }

  // The level being walked has ended with `returned`: the walk goes on with
  // the level above, after the block; false when that was the first level.
  bool endLevel(int returned) {
    Level& l = *current_;
    handOver(l);
    const bool walked = !l.collect;
    const bool unitsWalked = l.closedAny;
    const int bound = l.bound;
    const int deferredAt = l.deferredAt;
    levels_.pop_back();
    if (--depth_ == 0) {
      result_ = returned;
      return false;
    }
    current_ = &levels_.back();
    Level& p = *current_;
    const int r = returned;
    if (deferredAt >= 0 && (bound >= kDeferredBound || deepestWalked_ >= kDeferredNesting)) {
      // Too deep to be made alike later: the block is split after all, from
      // its brace on, as if it had never been walked.
      ++depth_;
      SLevelBuffers& deeper = buffers_.at(depth_);
      current_ = &levels_.emplace_back(&tokens_, deferredAt + 1, &p.unit.children, deeper, &deeper.units);
      current_->mayDefer = false;
      i_ = deferredAt + 1;
      return true;
    }
    if (walked && !p.collect) {
      p.blockBound = bound;
      p.hadChildren = unitsWalked;
    }
    if (hasContent(p)) {
      p.unit.hasBody = true;
      close(p, r - 1, r + 1);
    }
    p.unitStart = r + 1;
    p.depth = 0;
    i_ = r + 1;
    return true;
  }

  const TokenVector& tokens_;
  const int count_;
  const bool deferBodies_;
  CSplitBuffers& buffers_;
  // A deque keeps the levels' units in place as it grows.
  std::deque<Level> levels_;
  Level* current_ = nullptr;
  size_t depth_ = 1;          // levels_.size(), kept at hand
  size_t deepestWalked_ = 0;  // the deepest level of the body being walked
  int i_;
  int result_ = 0;
};

}  // namespace

int CUnitSplitter::splitTokens(const TokenVector& tokens, UnitList& out, int start, bool deferBodies, int end) {
  const int count = end < 0 ? static_cast<int>(tokens.size()) : end;
  return CSplitWalk(tokens, out, start, deferBodies, count).run();
}

int CUnitSplitter::bodyOpening(const CSourceUnit& unit) {
  if (!unit.hasBody || unit.tokens.empty() || unit.tokenVector == nullptr) return -1;
  return openingAfter(*unit.tokenVector, unit.tokens.back());
}

int CUnitSplitter::openingAfter(const TokenVector& tokens, int last) {
  const int count = static_cast<int>(tokens.size());
  for (int i = last + 1; i < count; ++i) {
    const int t = tokens[static_cast<size_t>(i)].type;
    if (t == ENDLINE || t == LEXERROR) continue;
    return t == LC ? i : -1;
  }
  return -1;
}

void CUnitSplitter::splitBody(CSourceUnit& unit, bool deferBodies) {
  if (!unit.tokens.empty()) splitBodyAfter(unit, unit.tokens.back(), deferBodies);
}

void CUnitSplitter::splitBodyAfter(CSourceUnit& unit, int last, bool deferBodies) {
  const int opening = unit.hasBody && unit.tokenVector != nullptr ? openingAfter(*unit.tokenVector, last) : -1;
  if (opening < 0 || !unit.children.empty()) return;
  // Gathered as a file's units are, in a list that doubles as it grows, and
  // kept in one of their own size, as a block split with its file is.
  UnitList made;
  splitTokens(*unit.tokenVector, made, opening + 1, deferBodies);
  unit.children.reserve(made.size());
  for (CSourceUnit& child : made) unit.children.push_back(std::move(child));
}

void CUnitSplitter::splitFile(CSourceObject& file) {
  splitTokens(file.tokenStore.tokens, file.units, 0, deferBodies_);
  fitFileUnits(file.units);
  file.split = true;
  splitIncluded(file);
}

void CUnitSplitter::splitIncluded(CSourceObject& file) {
  // Every file reached through the include lists, depth first in #include
  // order, each once. A file is marked before its own includes are walked,
  // so a cycle in the lists cannot loop.
  if (registry_ == nullptr) return;
  using Position = std::pair<const std::list<int>*, std::list<int>::const_iterator>;
  std::vector<Position> stack{{&file.includeList, file.includeList.begin()}};
  while (!stack.empty()) {
    Position& top = stack.back();
    if (top.second == top.first->end()) {
      stack.pop_back();
      continue;
    }
    CSourceObject* included = registry_->file(*top.second++);
    if (included == nullptr || included->split) continue;
    splitTokens(included->tokenStore.tokens, included->units, 0, deferBodies_);
    fitFileUnits(included->units);
    included->split = true;
    stack.push_back({&included->includeList, included->includeList.begin()});
  }
}

int CUnitSplitter::takeNestingCutLine() {
  const int line = nestingCutLine;
  nestingCutLine = 0;
  return line;
}
