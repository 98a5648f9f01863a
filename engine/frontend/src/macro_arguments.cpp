#include "frontend/macro_arguments.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "frontend/unit_text.h"

int collectMacroArguments(const TokenVector& tokens, int i, MacroArguments& arguments, const char* failureText,
                          size_t restFrom) {
  if (!startsArgumentList(tokens, i)) return i;
  const int size = static_cast<int>(tokens.size());
  arguments.clear();
  MacroArgument current;
  int depth = 0;
  for (int j = i + 1; j < size; ++j) {
    int type = tokens[j].type;
    if (type == RP && depth == 0) {
      arguments.push_back(std::move(current));
      if (arguments.size() == restFrom) arguments.emplace_back();
      return j;
    }
    if (type == COMMA && depth == 0 && arguments.size() != restFrom) {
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

bool isEmptyArgument(const TokenVector& tokens, const MacroArgument& argument) {
  for (int index : argument)
    if (tokens.at(static_cast<size_t>(index)).type != ENDLINE) return false;
  return true;
}

namespace {

bool isName(const SToken& token, std::string_view name) {
  return token.type == IDENTIFIER && token.text() != nullptr && name == token.text();
}

}  // namespace

size_t variadicSpecial(const SMacroDefinition& macro, size_t b, bool restEmpty, bool& keep, size_t& closeAt) {
  const TokenVector& body = macro.body;
  const size_t size = body.size();
  const SToken& token = body[b];
  if (token.type == COMMA) {
    // , ## rest: the comma stays only before a rest that has tokens.
    if (b + 2 >= size || body[b + 1].type != SHARPSHARP || !isName(body[b + 2], macro.parameters.back())) return 0;
    keep = !restEmpty;
    return restEmpty ? 3 : 2;
  }
  if (b + 1 >= size || body[b + 1].type != LP || !isName(token, "__VA_OPT__")) return 0;
  size_t close = b + 2;
  for (int depth = 0; close < size; ++close) {
    if (body[close].type == LP) ++depth;
    if (body[close].type == RP && depth-- == 0) break;
  }
  keep = false;
  if (restEmpty || close >= size) return close >= size ? size - b : close + 1 - b;
  closeAt = close;
  return 2;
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
