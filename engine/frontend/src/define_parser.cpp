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
  // Room for the body as written; only expansions of other macros need more.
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
    if (token.type == IDENTIFIER) {
      i = appendExpanded(i);
    } else {
      definition.body.push_back(token);
    }
  }
  return size - 1;
}

int CDefineParser::appendExpanded(int index) {
  const SToken& name = tokens.at(index);
  if (isParameter(index) || !isMacro(index)) {
    definition.body.push_back(name);
    return index;
  }
  const SMacroDefinition& macro = *macros.find(std::string_view(name.text()))->second;  // isMacro found it
  TokenVector& body = definition.body;
  if (!macro.functionLike) {
    if (body.size() + macro.body.size() > kMaxBodyTokens || (budget != nullptr && !budget->spend(macro.body.size()))) {
      body.push_back(name);
    } else {
      body.insert(body.end(), macro.body.begin(), macro.body.end());
    }
    return index;
  }
  if (!startsArgumentList(tokens, index + 1)) {
    body.push_back(name);
    return index;
  }
  MacroArguments arguments;
  int close = collectArguments(index + 1, arguments, macro.restFrom());
  if (definition.variadic && passesRest(arguments)) {
    // How many arguments the rest makes is known only where this macro is
    // used: the call stays as written.
    body.push_back(name);
    return index;
  }
  TokenVector expansion;
  // A parameter name of this definition that the call's arguments pass in
  // is marked: beside a `##` of the called body, it still takes its
  // argument macro-expanded, as the call would have given it.
  std::vector<size_t> passedParameters;
  // `#` before an argument that is one of this definition's own parameters
  // waits for this macro's use, where that argument is known, and so does
  // `##` beside one.
  SPasting pasting;
  pasting.expand = [this](TokenVector& list) { CMacroExpander::expandAll(list, macros, budget, 1); };
  pasting.waits = [this](const SToken& token) { return isParameterName(token); };
  forEachExpandedToken(
      macro, arguments, tokens,
      [&](const SToken& token, bool fromArgument) {
        if (body.size() + expansion.size() > kMaxBodyTokens) return;
        if (fromArgument && isParameterName(token)) passedParameters.push_back(body.size() + expansion.size());
        expansion.push_back(token);
      },
      [&](const MacroArgument& argument) { return !(argument.size() == 1 && isParameter(argument.front())); },
      &pasting);
  if (body.size() + expansion.size() > kMaxBodyTokens || (budget != nullptr && !budget->spend(expansion.size()))) {
    body.push_back(name);  // the arguments follow as written
    return index;
  }
  for (SToken& token : expansion) body.push_back(std::move(token));
  if (!passedParameters.empty()) {
    definition.expandsArgument.resize(body.size());
    for (size_t at : passedParameters) definition.expandsArgument[at] = true;
  }
  return close;
}

void CDefineParser::finishBody() {
  TokenVector& body = definition.body;
  definition.pastes = std::any_of(body.begin(), body.end(), [](const SToken& token) { return token.type == SHARPSHARP; });
  if (!definition.expandsArgument.empty()) definition.expandsArgument.resize(body.size());
  if (!definition.pastes || definition.functionLike) return;
  // An object-like body knows all it joins: the joins are made now.
  SPasting pasting;
  pasting.expand = [this](TokenVector& list) { CMacroExpander::expandAll(list, macros, budget, 1); };
  TokenVector joined;
  std::vector<bool> fromArgument;
  expandPasting(definition, {}, tokens, pasting, [](const MacroArgument&) { return false; }, joined, fromArgument);
  body.swap(joined);
  definition.pastes = std::any_of(body.begin(), body.end(), [](const SToken& token) { return token.type == SHARPSHARP; });
}

bool CDefineParser::isParameterName(const SToken& token) const {
  if (token.type != IDENTIFIER || token.text() == nullptr) return false;
  for (const std::string& parameter : definition.parameters)
    if (parameter == token.text()) return true;
  return false;
}

bool CDefineParser::isParameter(int index) const {
  const SToken& token = tokens.at(index);
  if (token.text() == nullptr) return false;
  for (const std::string& parameter : definition.parameters)
    if (parameter == token.text()) return true;
  return false;
}

bool CDefineParser::isMacro(int index) const {
  const SToken& token = tokens.at(index);
  return token.text() != nullptr && macros.mayDefine(token.text()) && macros.count(token.text()) != 0;
}

int CDefineParser::collectArguments(int index, MacroArguments& arguments, size_t restFrom) const {
  return collectMacroArguments(tokens, index, arguments, "#define get content parameter Error - End2", restFrom);
}

bool CDefineParser::passesRest(const MacroArguments& arguments) const {
  const std::string& rest = definition.parameters.back();
  for (const MacroArgument& argument : arguments)
    for (int index : argument) {
      const SToken& token = tokens.at(static_cast<size_t>(index));
      if (token.type == IDENTIFIER && token.text() != nullptr && rest == token.text()) return true;
    }
  return false;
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

int defineDirective(const TokenVector& tokens, MacroTable& macros, MacroTable* ownMacros, int s, bool console,
                    CExpansionBudget* budget) {
  if (s + 1 < static_cast<int>(tokens.size()) && tokens[s + 1].type == WORD_UNDEF) {
    try {
      std::string name = directiveName(tokens, s + 2);
      macros.erase(name);
      if (ownMacros != nullptr) ownMacros->erase(name);
    } catch (const std::out_of_range&) {
      // #undef without a name removes nothing.
    }
    return lineEnd(tokens, s);
  }
  CDefineParser parser(tokens, macros, console, budget);
  int next = parser.run(s);
  if (!parser.complete && (ownMacros == nullptr || parser.definition.name.empty())) return next;
  auto definition = std::make_shared<const SMacroDefinition>(std::move(parser.definition));
  if (parser.complete) macros.define(definition->name, definition);
  if (ownMacros != nullptr && !definition->name.empty()) ownMacros->define(definition->name, definition);
  return next;
}
