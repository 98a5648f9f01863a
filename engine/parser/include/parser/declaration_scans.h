// Scans over a declaration's tokens that the grammar's helpers, the
// presentation for the grammar and the readers of recorded types share. Each
// takes typeAt, the token type at an index, 0 outside the tokens looked at.
#pragma once

#include <antlr/Token.hpp>

#include "frontend/token_type.h"

namespace plotra::parser {

// Whether a < after a token of the type opens template arguments, as a
// compiler reads it: after a template's name (or the word template, or a
// named cast); after anything else (a closing parenthesis, a literal) it is
// a comparison, sizeof(A) < sizeof(B).
inline bool opensTemplateArguments(int before) {
  switch (before) {
    case IDENTIFIER: case WORD_TEMPLATE:
    case WORD_STATIC_CAST: case WORD_DYNAMIC_CAST: case WORD_REINTERPRET_CAST: case WORD_CONST_CAST:
      return true;
    default:
      return false;
  }
}

// Where a template argument list whose first argument token is at first
// closes: the index of its > (>> closes two), a > inside parentheses or
// brackets closing nothing, and a < that does not open arguments of its own
// opening nothing; 0 when a brace, a semicolon or the end comes first.
template <class TypeAt>
int templateArgumentsCloseAt(TypeAt typeAt, int first) {
  int angles = 1;
  int brackets = 0;
  int before = LT_;  // the token before the one at i
  for (int i = first;; before = typeAt(i), ++i) {
    const int type = typeAt(i);
    switch (type) {
      case LT_:
        if (brackets == 0 && opensTemplateArguments(before)) ++angles;
        break;
      case GT:
      case RS:
        if (brackets > 0) break;
        angles -= type == RS ? 2 : 1;
        if (angles < 0) return 0;
        if (angles == 0) return i;
        break;
      case LP: case LB:
        ++brackets;
        break;
      case RP: case RB:
        if (--brackets < 0) return 0;
        break;
      // Braces stand in parentheses (a braced argument, C<f(T{})>); the
      // unit's body ends the unit first.
      case LC:
        if (brackets == 0) return 0;
        ++brackets;
        break;
      case RC:
        if (brackets == 0 || --brackets < 0) return 0;
        break;
      case SEMI: case antlr::Token::EOF_TYPE: case 0:
        return 0;
      default:
        break;
    }
  }
}

// From an opening token at the index: the index of the token that closes
// it; 0 when the end comes first.
template <class TypeAt>
int closingAt(TypeAt typeAt, int position, int open, int close) {
  int depth = 0;
  for (int i = position;; ++i) {
    const int type = typeAt(i);
    if (type == 0) return 0;
    if (type == open) ++depth;
    else if (type == close && --depth == 0) return i;
  }
}

// From the requires of a requires-clause: the index after it, a
// conjunction or disjunction of primaries (a parenthesised expression,
// true or false, a requires-expression, a concept's name with its scopes
// and arguments); the index itself when no clause stands there. A clause
// that runs to the end answers the end when endMayFollow, else the index
// itself. isRequires tells whether the word requires stands at an index.
template <class TypeAt, class IsRequires>
int requiresClauseEndAt(TypeAt typeAt, IsRequires isRequires, int position, bool endMayFollow) {
  int p = position + 1;
  for (;;) {
    const int type = typeAt(p);
    if (type == LP) {
      const int close = closingAt(typeAt, p, LP, RP);
      if (close == 0) return position;
      p = close + 1;
    } else if (type == WORD_TRUE || type == WORD_FALSE) {
      ++p;
    } else if (isRequires(p)) {
      // A requires-expression: requires (T t) { t.f(); }, its parameters
      // optional.
      ++p;
      if (typeAt(p) == LP) {
        const int close = closingAt(typeAt, p, LP, RP);
        if (close == 0) return position;
        p = close + 1;
      }
      if (typeAt(p) != LC) return position;
      const int close = closingAt(typeAt, p, LC, RC);
      if (close == 0) return position;
      p = close + 1;
    } else {
      if (type == CLCL) ++p;
      if (typeAt(p) != IDENTIFIER) return position;
      ++p;
      for (;;) {
        if (typeAt(p) == CLCL && typeAt(p + 1) == IDENTIFIER) {
          p += 2;
        } else if (typeAt(p) == LT_) {
          const int close = templateArgumentsCloseAt(typeAt, p + 1);
          if (close == 0) return position;
          p = close + 1;
        } else {
          break;
        }
      }
    }
    if (typeAt(p) == 0) return endMayFollow ? p : position;
    if (typeAt(p) != ANDAND && typeAt(p) != OROR) return p;
    ++p;
  }
}

}  // namespace plotra::parser
