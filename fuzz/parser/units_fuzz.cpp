// Any sequence of tokens, under any context token and with or without a brace
// body, parses to an end: syntax errors are reported and recovered, a unit
// too deep or too costly is given up, and nothing but a standard exception
// for a bad unit position leaves the parser. Every token list the records
// of a decided unit hold names tokens of the unit.
//
// The first byte chooses the context token and the body; every further byte
// is one token code, so the fuzzer works on the parser's own alphabet.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/source_unit.h"
#include "frontend/token.h"
#include "frontend/token_type.h"
#include "parser/detail_records.h"
#include "parser/unit_parser.h"
#include "parser/unit_token_stream.h"

namespace {

class CRecordCheck {
 public:
  explicit CRecordCheck(const CSourceUnit& unit) : unit_(unit) {}

  void check() const {
    if (const auto* declaration = unit_.detailAs<SDeclaration>()) checkDeclaration(*declaration);
    if (const auto* function = unit_.detailAs<SFunctionDeclaration>()) {
      checkList(function->typeTokens);
      checkList(function->ctorInitializerTokens);
      for (const SParameter& parameter : function->parameters) {
        checkList(parameter.tokens);
      }
    }
    if (const auto* head = unit_.detailAs<STemplateHead>()) checkList(head->parameterTokens);
    if (const UnitTokenList* tokens = unit_.detailTokens()) checkList(*tokens);
  }

 private:
  void checkDeclaration(const SDeclaration& declaration) const {
    checkList(declaration.typeTokens);
    checkList(declaration.declaratorTokens);
    checkList(declaration.initializerTokens);
    checkList(declaration.typeNameTokens);
    for (const SDeclaration& next : declaration.moreDeclarators) checkDeclaration(next);
  }

  // A file index outside the unit's tokens is a fault of the actions.
  template <class List>
  void checkList(const List& indices) const {
    for (int index : indices)
      if (index < unit_.firstToken || index > unit_.lastToken) __builtin_trap();
  }

  const CSourceUnit& unit_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const int contexts[] = {DECLARATION, DECLARATION2, INCLASS, INSTRUCT, INENUM, STATEMENT};
  const int context = contexts[data[0] % 6];

  TokenVector tokens;
  for (size_t i = 1; i < size; ++i) {
    // Codes 12 to 186: everything the scanner and the preprocessor can leave.
    const int type = 12 + data[i] % (kTokenTypeCount - 12);
    const std::string text = "t" + std::to_string(i);
    tokens.emplace_back(1, type, carriesText(type) ? text.c_str() : nullptr);
  }
  CSourceUnit unit(&tokens);
  unit.hasBody = (data[0] / 6) % 2 == 1;
  for (int index = 0; index < static_cast<int>(tokens.size()); ++index)
    if (tokens[index].type != ENDLINE) unit.tokens.push_back(index);
  if (!unit.tokens.empty()) {
    unit.firstToken = unit.tokens.front();
    unit.lastToken = unit.tokens.back();
  }

  CUnitTokenStream stream;
  stream.arm(context, &unit);
  // The statement analysis takes the stream's word for an entry rule that
  // fails at once and builds no parser then: the parser must fail there.
  const bool failsAtOnce = stream.entryFailsAtOnce();
  CUnitParser parser(stream);
  parser.currentUnit = &unit;
  try {
    parser.startRule();
  } catch (const std::exception&) {
    // The statement analysis catches these; the unit keeps what was set.
    if (failsAtOnce) __builtin_trap();
  }
  if (failsAtOnce && (!parser.errorFlag || unit.kindDecided || unit.detail != nullptr)) __builtin_trap();
  CRecordCheck(unit).check();
  return 0;
}
