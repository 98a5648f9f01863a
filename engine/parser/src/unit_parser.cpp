#include "parser/unit_parser.h"

#include "frontend/token_type.h"

const char* CUnitParser::getTokenName(int type) const {
  // The generated lookup checks only the upper end of the table.
  return type >= 0 && type < getNumTokens() ? getTokenNames()[type] : nullptr;
}
