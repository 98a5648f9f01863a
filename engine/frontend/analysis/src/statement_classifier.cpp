#include "analysis/statement_classifier.h"

#include <cstring>
#include <string>
#include <vector>

#include "frontend/source_unit.h"
#include "frontend/token_type.h"
#include "frontend/unit_kind.h"
#include "parser/detail_records.h"

namespace {

void decide(CSourceUnit& unit, int kind) {
  unit.kind = kind;
  unit.kindDecided = true;
}

// The file indices at positions from..to as the unit's token-list detail.
void decideWithTokens(CSourceUnit& unit, int kind, int from, int to) {
  UnitTokenList tokens;
  unit.copySpan(from, to, tokens);
  unit.makeDetail<STokenListDetail>(std::move(tokens));
  decide(unit, kind);
}

// A statement that the splitter ended at a brace of an initialiser list
// (int a[] = { 1, 2 };, return T{a};): its extent becomes its tokens again.
void foldInitialiserBraces(CSourceUnit& unit) {
  if (!unit.hasBody) return;
  unit.foldBodyIntoTokens();
  unit.hasBody = false;
}

// A statement's attributes ([[likely]] if (c) ..., if (c) [[unlikely]] { ... },
// [[likely]] case 1:) say nothing of its flow: they are left out of its
// tokens, unless nothing but a semicolon follows them ([[fallthrough]];).
void dropLeadingAttributes(CSourceUnit& unit) {
  const int n = static_cast<int>(unit.tokens.size());
  auto typeAt = [&unit](int p) { return unit.tokenAt(p).type; };
  int p = 0;
  while (p + 1 < n && typeAt(p) == LB && typeAt(p + 1) == LB) {
    int depth = 0;
    int close = p;
    for (; close < n; ++close) {
      if (typeAt(close) == LB) ++depth;
      else if (typeAt(close) == RB && --depth == 0) break;
    }
    if (close >= n || typeAt(close - 1) != RB) return;  // no [[ ... ]]
    p = close + 1;
  }
  if (p == 0 || (p < n && typeAt(p) == SEMI && p + 1 == n)) return;
  UnitTokenList rest;
  unit.copySpanToEnd(p, rest);
  unit.tokens = std::move(rest);
}

}  // namespace

int CStatementClassifier::typeAt(int position) const { return unit->tokenAt(position).type; }

bool CStatementClassifier::wordAt(int position, const char* word) const {
  if (position >= static_cast<int>(unit->tokens.size()) || typeAt(position) != IDENTIFIER) return false;
  const char* text = unit->tokenAt(position).text();
  return text != nullptr && std::strcmp(text, word) == 0;
}

bool CStatementClassifier::decideIf(int p, int kind) {
  CSourceUnit& u = *unit;
  const int n = static_cast<int>(u.tokens.size());
  // if consteval and if ! consteval have no parenthesis: the word is the
  // condition, and the block after it the branch.
  const int bang = p < n && typeAt(p) == NOT ? 1 : 0;
  if (wordAt(p + bang, "consteval")) {
    if (!splitAt(p + bang + 1)) return false;
    decideWithTokens(u, kind, p, p + bang);
    return true;
  }
  // if constexpr ( c ): the word stays in the condition, so the branch reads
  // as decided at compile time.
  const int word = wordAt(p, "constexpr") ? 1 : 0;
  const int open = p + word;
  // After else if the token is taken to be the opening parenthesis.
  if (n < open + 2 || ((kind == UNIT_IF || word != 0) && typeAt(open) != LP)) return false;
  const int r = u.matchingParen(open + 1);
  if (r <= open || !splitAt(r + 1)) return false;
  UnitTokenList tokens;
  if (word != 0) u.copySpan(p, p, tokens);
  u.copySpan(open + 1, r - 1, tokens);
  u.makeDetail<STokenListDetail>(std::move(tokens));
  decide(u, kind);
  return true;
}

int CStatementClassifier::rangeColon(int from, int end) const {
  // The first colon outside inner parentheses, brackets and braces.
  int depth = 0;
  for (int p = from; p < end; ++p) {
    switch (typeAt(p)) {
      case LP: case LB: case LC: ++depth; break;
      case RP: case RB: case RC: --depth; break;
      case COLON:
        if (depth == 0) return p;
        break;
      default: break;
    }
  }
  return 0;
}

bool CStatementClassifier::splitAt(int p) {
  if (static_cast<int>(unit->tokens.size()) <= p) return true;
  if (!mayNest_) return false;
  unit->splitOffChild(p);
  return true;
}

void CStatementClassifier::analyse() {
  CSourceUnit& u = *unit;
  if (!u.kindDecided) dropLeadingAttributes(u);
  if (u.tokens.empty()) {
    decide(u, u.hasBody ? UNIT_JUST_BRACE : UNIT_NOTHING);
    return;
  }
  if (u.kindDecided) return;
  if (applyRule()) return;
  decide(u, UNIT_EXPRESSION_STATEMENT);
  foldInitialiserBraces(u);
}

bool CStatementClassifier::decideReturn() {
  CSourceUnit& u = *unit;
  foldInitialiserBraces(u);
  if (u.tokens.size() < 2) return false;
  decideWithTokens(u, UNIT_RETURN, 1, static_cast<int>(u.tokens.size()) - 1);
  return true;
}

bool CStatementClassifier::decideFor() {
  CSourceUnit& u = *unit;
  const int n = static_cast<int>(u.tokens.size());
  if (n < 5 || typeAt(1) != LP) return false;
  // The header ends at its own parenthesis: a statement after it may hold
  // semicolons and colons of its own.
  const int r = u.matchingParen(2);
  if (r < 2) return false;
  SForHeader header;
  const int a = u.findSemi(2);
  const int b = a != 0 && a < r ? u.findSemi(a + 1) : 0;
  if (b != 0 && b < r) {
    u.copySpan(2, a, header.initTokens);
    u.copySpan(a + 1, b, header.conditionTokens);
    u.copySpan(b + 1, r - 1, header.stepTokens);
  } else {
    // for (int x : v): the declaration with its colon, then the range.
    const int c = rangeColon(2, r);
    if (c == 0) return false;
    u.copySpan(2, c, header.initTokens);
    u.copySpan(c + 1, r - 1, header.conditionTokens);
  }
  if (!splitAt(r + 1)) return false;
  u.makeDetail<SForHeader>(std::move(header));
  decide(u, UNIT_FOR);
  return true;
}

bool CStatementClassifier::applyRule() {
  CSourceUnit& u = *unit;
  const int n = static_cast<int>(u.tokens.size());
  switch (typeAt(0)) {
    case WORD_IF:
      return decideIf(1, UNIT_IF);
    case WORD_ELSE: {
      if (n >= 2 && typeAt(1) == WORD_IF) return decideIf(2, UNIT_ELSE_IF);
      if (n >= 2 && !splitAt(1)) return false;
      u.makeDetail<STokenListDetail>();
      decide(u, UNIT_ELSE);
      return true;
    }
    case WORD_FOR:
      return decideFor();
    case WORD_WHILE:
    case WORD_SWITCH: {
      if (n < 3 || typeAt(1) != LP) return false;
      const int a = u.matchingParen(2);
      if (a < 2 || !splitAt(a + 1)) return false;
      decideWithTokens(u, typeAt(0) == WORD_WHILE ? UNIT_WHILE : UNIT_SWITCH, 2, a - 1);
      return true;
    }
    case WORD_DO:
      if (n >= 2 && !splitAt(1)) return false;
      decide(u, UNIT_DO);
      return true;
    case WORD_BREAK:
    case WORD_CONTINUE:
      if (n != 2 || typeAt(1) != SEMI) return false;
      decide(u, typeAt(0) == WORD_BREAK ? UNIT_BREAK : UNIT_CONTINUE);
      return true;
    case WORD_RETURN:
      return decideReturn();
    case WORD_GOTO: {
      if (n != 3 || typeAt(1) != IDENTIFIER || typeAt(2) != SEMI) return false;
      const char* label = u.tokenAt(1).text();
      u.makeDetail<STextDetail>(label != nullptr ? label : "");
      decide(u, UNIT_GOTO);
      return true;
    }
    case WORD_CASE: {
      if (n < 2) return false;
      const int a = u.findColon(1);
      if (a < 2 || !splitAt(a + 1)) return false;
      decideWithTokens(u, UNIT_CASE, 1, a - 1);
      return true;
    }
    case WORD_DEFAULT:
      if (n < 2 || typeAt(1) != COLON || !splitAt(2)) return false;
      decide(u, UNIT_DEFAULT);
      return true;
    case IDENTIFIER: {
      // A coroutine's co_return ends it as return ends a function.
      if (wordAt(0, "co_return")) return decideReturn();
      if (n < 2 || typeAt(1) != COLON) return false;
      const char* label = u.tokenAt(0).text();
      std::string name = label != nullptr ? label : "";
      if (!splitAt(2)) return false;
      u.makeDetail<STextDetail>(std::move(name));
      decide(u, UNIT_LABEL);
      return true;
    }
    case WORD_TRY:
      if (n != 1) return false;
      decide(u, UNIT_TRY);
      return true;
    case WORD_CATCH:
    case WORD_THROW: {
      if (n < 4 || typeAt(1) != LP) return false;
      const int r = u.matchingParen(2);
      if (r < 2) return false;
      // The handler's block is its body: nothing is split off.
      decideWithTokens(u, typeAt(0) == WORD_CATCH ? UNIT_CATCH : UNIT_THROW, 2, r - 1);
      return true;
    }
    default:
      return false;
  }
}
