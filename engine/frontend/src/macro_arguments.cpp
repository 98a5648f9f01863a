#include "frontend/macro_arguments.h"

#include <cctype>
#include <cstring>

#include "frontend/unit_text.h"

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
  if (bodyToken.type != IDENTIFIER || bodyToken.text() == nullptr) return -1;
  for (size_t p = 0; p < macro.parameters.size(); ++p)
    if (macro.parameters[p] == bodyToken.text()) return static_cast<int>(p);
  return -1;
}

namespace {

bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

}  // namespace

std::string stringizedArgument(const TokenVector& tokens, const MacroArgument& argument) {
  std::string text;
  for (int index : argument) {
    const SToken& token = tokens.at(static_cast<size_t>(index));
    if (token.type == ENDLINE || token.type == LEXERROR) continue;
    const std::string spelling = tokenText(tokens, index);
    if (spelling.empty()) continue;
    if (!text.empty() && isWordCharacter(text.back()) && isWordCharacter(spelling.front())) text += ' ';
    const bool literal = token.type == STRINGS || token.type == CHARS || token.type == H_CHAR;
    for (char c : spelling) {
      if (literal && (c == '"' || c == '\\')) text += '\\';
      text += c;
    }
  }
  return text;
}
