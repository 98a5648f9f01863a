#include "frontend/macro_arguments.h"

#include <cstring>

int collectMacroArguments(const TokenVector& tokens, int i, MacroArguments& arguments, const char* failureText) {
  if (!startsArgumentList(tokens, i)) return i;
  const int size = static_cast<int>(tokens.size());
  arguments.clear();
  MacroArgument current;
  int depth = 0;
  for (int j = i + 1; j < size; ++j) {
    int type = tokens[j].type;
    if (type == RP && depth == 0) {
      arguments.push_back(std::move(current));
      return j;
    }
    if (type == COMMA && depth == 0) {
      arguments.push_back(std::move(current));
      current.clear();
      continue;
    }
    if (type == LP) ++depth;
    if (type == RP) --depth;
    current.push_back(j);
  }
  throw std::string(failureText);
}

int parameterIndex(const SMacroDefinition& macro, const SToken& bodyToken) {
  if (bodyToken.type != IDENTIFIER || bodyToken.text == nullptr) return -1;
  for (size_t p = 0; p < macro.parameters.size(); ++p)
    if (macro.parameters[p] == bodyToken.text) return static_cast<int>(p);
  return -1;
}
