#include "parser_corpus/declaration_walk.h"

#include <chrono>
#include <exception>

#include "frontend/token_type.h"
#include "frontend/unit_kind.h"
#include "frontend/unit_text.h"
#include "parser/unit_parser.h"

namespace {

// The context in which a unit's children are parsed; 0 when they are not.
int childContext(int kind) {
  switch (kind) {
    case UNIT_CLASS: return INCLASS;
    case UNIT_STRUCT:
    case UNIT_UNION: return INSTRUCT;
    case UNIT_ENUM: return INENUM;
    case UNIT_NAMESPACE:
    case UNIT_TEMPLATE: return DECLARATION;
    default: return 0;
  }
}

}  // namespace

void CDeclarationWalk::walk(std::vector<CSourceUnit>& units, int context) {
  for (CSourceUnit& unit : units) {
    if (!unit.tokens.empty() && !unit.kindDecided) {
      ++tally_.units;
      tally_.tokens += unit.tokens.size();
      bool parsed = parse(unit, context);
      if (context != INENUM) {
        if (!parsed && !unit.kindDecided) parsed = parse(unit, DECLARATION2);
        ++tally_.declarationUnits;
        if (!parsed) ++tally_.withError;
        if (unit.kindDecided) ++tally_.decided;
      }
    }
    if (const int inner = childContext(unit.kind); inner != 0) walk(unit.children, inner);
  }
}

bool CDeclarationWalk::parse(CSourceUnit& unit, int context) {
  ++tally_.parses;
  stream_.arm(context, &unit);
  CUnitParser parser(stream_);
  parser.currentUnit = &unit;
  const auto start = std::chrono::steady_clock::now();
  bool parsed = true;
  try {
    parser.startRule();
    parsed = !parser.errorFlag;
  } catch (const std::exception&) {
    ++tally_.exceptions;  // the unit counts as parsed and keeps what was set
  }
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (took > tally_.slowest) {
    tally_.slowest = took;
    tally_.slowestText = joinTokenText(*unit.tokenVector, unit.tokens, true).substr(0, 100);
  }
  return parsed;
}
