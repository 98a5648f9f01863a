/*
 * Works on units of source, each a list of indexes into a token vector that its child units point
 * to as well. Two kinds of number are in play: a position counts within the unit's own list, while
 * the value stored there, like firstToken and lastToken, counts within the file. The searches and
 * span copies take positions; wrapping and splitting push tokens and children one level down, and
 * folding rebuilds the flat list from the file's tokens.
 */
#include "frontend/source_unit.h"

#include <algorithm>
#include <stdexcept>

CSourceUnit::CSourceUnit(const TokenVector* tokenVector) : tokenVector(tokenVector) {}

void CSourceUnit::throwOutside(int position) const {
  // If the position is within the unit, what remains is that the index stored there lies outside
  // the file's tokens.
  if (position < 0 || position > lastPosition()) throw std::out_of_range("unit position out of range");
  throw std::out_of_range("file token index out of range");
}

// Start just past the opening parenthesis: in f ( a ( b ) c ) a start at 2 skips the inner pair
// and returns 7. A start at 1 counts the opening one too, finds no unmatched close and returns 0.
int CSourceUnit::matchingParen(int position) const {
  int depth = 0;
  for (int p = position < 0 ? 0 : position; p <= lastPosition(); ++p) {
    int type = tokenAt(p).type;
    if (type == LP) {
      ++depth;
    } else if (type == RP) {
      if (depth == 0) return p;
      --depth;
    }
  }
  return 0;
}

// A result of 0 means no match, or a match at the first token.
int CSourceUnit::findType(int position, int type) const {
  for (int p = position < 0 ? 0 : position; p <= lastPosition(); ++p)
    if (tokenAt(p).type == type) return p;
  return 0;
}

int CSourceUnit::findSemi(int position) const { return findType(position, SEMI); }
int CSourceUnit::findColon(int position) const { return findType(position, COLON); }

void CSourceUnit::copySpan(int from, int to, UnitTokenList& out) const {
  // An empty span returns before the range check, so a start past the end copies nothing instead
  // of throwing.
  if (from > to) return;
  if (from < 0 || to > lastPosition()) throw std::out_of_range("unit span out of range");
  // Both ends are included here, while appendRange stops before its end, hence the one added.
  out.appendRange(tokens, static_cast<size_t>(from), static_cast<size_t>(to) + 1);
}

void CSourceUnit::copySpanToEnd(int from, UnitTokenList& out) const { copySpan(from, lastPosition(), out); }

void CSourceUnit::wrapSpanAsChild(int from, int to) {
  CSourceUnit child(tokenVector);
  copySpan(from, to, child.tokens);
  if (!child.tokens.empty()) {
    child.firstToken = child.tokens.front();
    child.lastToken = child.tokens.back();
  }
  // The old children move down first, so the new child ends up as the only one; splitOffChild
  // counts on that when it takes the front.
  child.children = std::move(children);
  // The one child takes a block of its size: a list grows by four at first,
  // and most units (a template's declaration, mostly) wrap theirs for good.
  children.reserve(1);
  children.push_back(std::move(child));
}

// With ten tokens and position 6, the child gets 6 to 9 and the unit keeps 0 to 5. A negative
// position throws in copySpan before the unit is changed.
void CSourceUnit::splitOffChild(int position) {
  wrapSpanAsChild(position, lastPosition());
  children.front().hasBody = hasBody;
  hasBody = false;
  // Cut only now, since the child's tokens were copied from this list.
  if (position >= 0 && position < static_cast<int>(tokens.size())) tokens.resize(static_cast<size_t>(position));
}

void CSourceUnit::foldBodyIntoTokens() {
  UnitList().swap(children);  // the block goes too, not only the units
  tokens.clear();
  if (tokenVector == nullptr) return;
  const int count = static_cast<int>(tokenVector->size());
  int end = std::min(lastToken, count - 1);
  // The splitter ends a unit at its closing brace and passes over the
  // semicolon after it: int n{6}; keeps it in its text.
  int after = end + 1;
  while (after < count && (*tokenVector)[after].type == ENDLINE) ++after;
  // For int n{6}; at indexes 0 to 5, lastToken is 4 and the semicolon at 5 is taken in. lastToken
  // itself stays as it was.
  if (after < count && (*tokenVector)[after].type == SEMI) end = after;
  for (int index = std::max(firstToken, 0); index <= end; ++index)
    if ((*tokenVector)[index].type != ENDLINE && (*tokenVector)[index].type != LEXERROR) tokens.push_back(index);
}

CSourceUnit* CSourceUnit::lastChild() { return children.empty() ? nullptr : &children.back(); }
const CSourceUnit* CSourceUnit::lastChild() const { return children.empty() ? nullptr : &children.back(); }

const std::string* CSourceUnit::detailText() const {
  const auto* record = detailAs<STextDetail>();
  return record != nullptr ? &record->text : nullptr;
}

const UnitTokenList* CSourceUnit::detailTokens() const {
  const auto* record = detailAs<STokenListDetail>();
  return record != nullptr ? &record->tokens : nullptr;
}

int unitLine(const CSourceUnit& unit) {
  // Tokens that wait packed are not unpacked for a line noted before.
  if (const TokenVector* held = unit.tokenVector.held(); held != nullptr && held->data() == nullptr)
    if (const int line = notedLineAt(held, unit); line >= 0) return line;
  const int token = unit.tokens.empty() ? unit.firstToken : unit.tokens.front();
  if (unit.tokenVector == nullptr || token < 0 || token >= static_cast<int>(unit.tokenVector->size())) return 0;
  return (*unit.tokenVector)[token].line;
}

int memberAccess(const CSourceUnit& unit) {
  if ((unit.kind != UNIT_VARIABLE && unit.kind != UNIT_FUNCTION) || unit.detail == nullptr) return ACCESS_NONE;
  return unit.detail->accessLevel();
}

std::string functionName(const CSourceUnit& unit) {
  if (unit.kind != UNIT_FUNCTION || unit.detail == nullptr) return {};
  return unit.detail->functionName();
}
