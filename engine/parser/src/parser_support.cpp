#include "parser/parser_support.h"

#include "frontend/unit_text.h"

namespace plotra::parser {

void decideUnit(CSourceUnit& unit, int kind) {
  unit.kind = kind;
  unit.kindDecided = true;
  unit.detail.reset();
}

void decideUnit(CSourceUnit& unit, int kind, std::string text) {
  decideUnit<STextDetail>(unit, kind, STextDetail(std::move(text)));
}

void decideUnit(CSourceUnit& unit, int kind, UnitTokenList tokens) {
  decideUnit<STokenListDetail>(unit, kind, STokenListDetail(std::move(tokens)));
}

std::string joinWithoutBlanks(const CSourceUnit& unit, const UnitTokenList& indices) {
  return joinTokenText(*unit.tokenVector, indices, false);
}

}  // namespace plotra::parser
