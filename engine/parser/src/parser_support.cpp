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

void decideUnit(CSourceUnit& unit, int kind, std::vector<int> tokens) {
  decideUnit<STokenListDetail>(unit, kind, STokenListDetail(std::move(tokens)));
}

std::string joinWithoutBlanks(const CSourceUnit& unit, const std::vector<int>& indices) {
  return joinTokenText(*unit.tokenVector, indices, false);
}

}  // namespace plotra::parser
