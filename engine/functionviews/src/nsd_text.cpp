#include "nsd_text.h"

#include <stdexcept>

#include "frontend/source_unit.h"
#include "frontend/unit_text.h"

namespace nsd_text {

namespace {

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string unitRange(const CSourceUnit& unit, int first, int fromEnd) {
  const int last = static_cast<int>(unit.tokens.size()) - 1 - fromEnd;
  if (unit.tokenVector == nullptr || last < first) return {};
  try {
    return joinTokenRange(*unit.tokenVector, unit.tokens, first, last, true);
  } catch (const std::out_of_range&) {
    return {};
  }
}

std::string ifCondition(const CSourceUnit& unit, int first) {
  const UnitTokenList* condition = unit.detailTokens();
  if (condition == nullptr || unit.tokenVector == nullptr) return unitRange(unit, first, 1);
  try {
    return joinTokenText(*unit.tokenVector, *condition, true);
  } catch (const std::out_of_range&) {
    return {};
  }
}

size_t boundary(const std::string& text, size_t position) {
  if (position >= text.size()) return text.size();
  while (position > 0 && continuationByte(text[position])) --position;
  return position;
}

std::string prefix(const std::string& text, size_t bytes) { return text.substr(0, boundary(text, bytes)); }

std::vector<size_t> characterEnds(const std::string& text) {
  std::vector<size_t> ends;
  for (size_t i = 1; i <= text.size(); ++i)
    if (i == text.size() || !continuationByte(text[i])) ends.push_back(i);
  return ends;
}

}  // namespace nsd_text
