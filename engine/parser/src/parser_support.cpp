#include "parser/parser_support.h"

#include <cctype>

#include "frontend/token_type.h"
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

std::string joinAsWritten(const CSourceUnit& unit, const UnitTokenList& indices) {
  auto isWordCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  std::string out;
  int before = 0;
  for (const int index : indices) {
    const std::string text = tokenText(*unit.tokenVector, index);
    const int type = (*unit.tokenVector)[static_cast<size_t>(index)].type;
    // A global :: after a keyword (const ::ns::T) keeps its blank; after a
    // name it joins a scope (ns::T).
    if (!out.empty() && !text.empty() && isWordCharacter(out.back()) &&
        (isWordCharacter(text.front()) || (type == CLCL && before != IDENTIFIER)))
      out += ' ';
    out += text;
    before = type;
  }
  return out;
}

}  // namespace plotra::parser
