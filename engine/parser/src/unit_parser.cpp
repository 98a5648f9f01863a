#include "parser/unit_parser.h"

#include <antlr/TokenBuffer.hpp>

#include "frontend/token_type.h"

const char* CUnitParser::getTokenName(int type) const {
  // The generated lookup checks only the upper end of the table.
  return type >= 0 && type < getNumTokens() ? getTokenNames()[type] : nullptr;
}

antlr::ParserSharedInputState CUnitParser::inputStateFor(antlr::TokenStream& stream) {
  if (auto* unitStream = dynamic_cast<CUnitTokenStream*>(&stream)) return unitStream->sharedInputState();
  return antlr::ParserSharedInputState(new antlr::ParserInputState(new antlr::TokenBuffer(stream)));
}
