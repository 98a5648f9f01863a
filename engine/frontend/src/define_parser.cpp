#include "frontend/define_parser.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "frontend/console_line.h"
#include "frontend/macro_expander.h"
#include "frontend/unit_text.h"
#include "platform/engine_error.h"

namespace {

const char* const kCannotComplete = "#define Analysis - (Cannot Complete Analysis)";

}  // namespace

std::string directiveName(const TokenVector& tokens, int index) {
  if (index < 0 || index >= static_cast<int>(tokens.size())) throw std::out_of_range("directive name");
  const SToken& token = tokens[index];
  if (token.type == IDENTIFIER && token.text() != nullptr) return token.text();
  return tokenText(tokens, index);
}

int CDefineParser::run(int s) {
  try {
    return captureBody(parseParameters(parseName(s)));
  } catch (const CEngineError& error) {
    if (console) writeConsoleLine(error.what());
  } catch (const std::out_of_range&) {
    // The directive ends before the definition does: the line says so.
    if (console) writeConsoleLine(kCannotComplete);
  } catch (...) {
    if (console) logCaught(kCannotComplete);
  }
  complete = false;
  return s;
}

int CDefineParser::parseName(int s) {
  definition.name = directiveName(tokens, s + 2);
  return s + 3;
}

int CDefineParser::parseParameters(int position) {
  const int size = static_cast<int>(tokens.size());
  if (position >= size || tokens[position].type != LP) return position;
  // (), (a, b), and lists that end in `...`: (...), (a, ...) and (a...),
  // whose last parameter (__VA_ARGS__, or the name before the `...`) takes
  // the rest of a call's arguments.
  const auto endsAt = [&](int i) { return i < size && tokens[i].type == RP; };
  if (endsAt(position + 1)) {
    definition.functionLike = true;
    return position + 2;
  }
  bool afterName = false;
  for (int i = position + 1; i < size; ++i) {
    const SToken& token = tokens[i];
    if (token.type == IDENTIFIER && !afterName) {
      definition.parameters.push_back(token.text() != nullptr ? token.text() : "");
      afterName = true;
    } else if (token.type == ELLIPSIS && endsAt(i + 1)) {
      if (!afterName) definition.parameters.push_back("__VA_ARGS__");
      definition.functionLike = true;
      definition.variadic = true;
      return i + 2;
    } else if (token.type == COMMA && afterName) {
      afterName = false;
    } else if (token.type == RP && afterName) {
      definition.functionLike = true;
      return i + 1;
    } else {
      break;
    }
  }
  // No parameter list: F(a,), F(a b), F(,...) are object-like, body from
  // the LP.
  definition.parameters.clear();
  return position;
}

int CDefineParser::captureBody(int position) {
  const int size = static_cast<int>(tokens.size());
  int lineEnd = position;
  while (lineEnd < size && tokens[lineEnd].type != ENDLINE) ++lineEnd;
  definition.body.reserve(static_cast<size_t>(lineEnd - position));
  int i = position;
  for (; i < size; ++i) {
    const SToken& token = tokens[i];
    if (token.type == ENDLINE) {
      complete = true;
      finishBody();
      return i;
    }
    definition.body.push_back(token);
  }
  return size - 1;
}

void CDefineParser::finishBody() {
  TokenVector& body = definition.body;
  definition.pastes = std::any_of(body.begin(), body.end(), [](const SToken& token) { return token.type == SHARPSHARP; });
  definition.indexParameters();
  if (!definition.pastes || definition.functionLike) return;
  // An object-like body knows all it joins: the joins are made now. A name
  // a join made is looked at where the macro is used.
  const SPasting pasting;
  TokenVector joined;
  std::vector<bool> fromArgument;
  expandPasting(definition, {}, tokens, pasting, [](const MacroArgument&) { return false; }, joined, fromArgument);
  body.swap(joined);
  definition.pastes = std::any_of(body.begin(), body.end(), [](const SToken& token) { return token.type == SHARPSHARP; });
}

namespace {

// The index of the ENDLINE that ends the line from index on, or the last
// index when the vector ends first.
int lineEnd(const TokenVector& tokens, int index) {
  const int size = static_cast<int>(tokens.size());
  for (int i = index; i < size; ++i)
    if (tokens[i].type == ENDLINE) return i;
  return size - 1;
}

}  // namespace

int defineDirective(const TokenVector& tokens, MacroTable& macros, SMacroEffect* effect, int s, bool console) {
  if (s + 1 < static_cast<int>(tokens.size()) && tokens[s + 1].type == WORD_UNDEF) {
    try {
      std::string name = directiveName(tokens, s + 2);
      macros.erase(name);
      if (effect != nullptr) effect->noteDefinition(name, nullptr, false);
    } catch (const std::out_of_range&) {
      // #undef without a name removes nothing.
    }
    return lineEnd(tokens, s);
  }
  // A #define that names nothing defines nothing: its line end is no name,
  // and the next line stays code.
  if (s + 2 < static_cast<int>(tokens.size()) && tokens[s + 2].type == ENDLINE) return s + 2;
  CDefineParser parser(tokens, console);
  int next = parser.run(s);
  if (!parser.complete) return next;
  auto definition = std::make_shared<const SMacroDefinition>(std::move(parser.definition));
  const bool fresh = macros.find(definition->name) == nullptr;
  macros.define(definition->name, definition);
  if (effect != nullptr) effect->noteDefinition(definition->name, definition, fresh);
  return next;
}
