// What #define and replacement in code share: reading a call's argument list
// and putting the arguments in for a macro's parameters.
#pragma once

#include <string>
#include <vector>

#include "frontend/macro_definition.h"

// One argument: file token indices. An empty argument is kept as an empty
// list, so F(,x) has two arguments and F() one.
using MacroArgument = std::vector<int>;
using MacroArguments = std::vector<MacroArgument>;

// Whether an argument list starts at index i.
inline bool startsArgumentList(const TokenVector& tokens, int i) {
  return i >= 0 && i < static_cast<int>(tokens.size()) && tokens[i].type == LP;
}

// From index i: when no LP stands there, i (no argument list). Otherwise the
// arguments, split at the commas outside inner parentheses (only parentheses
// nest), and the index of the closing RP. When the vector ends first,
// failureText is thrown as a std::string.
int collectMacroArguments(const TokenVector& tokens, int i, MacroArguments& arguments,
                          const char* failureText);

// The index of the parameter that a body token names, or -1.
int parameterIndex(const SMacroDefinition& macro, const SToken& bodyToken);

// Calls visit(token) for every token of the macro's expansion: body tokens,
// and for each body name that is a parameter the tokens of the argument in
// that parameter's place. An argument missing for a parameter the body uses
// throws std::out_of_range.
template <class Visit>
void forEachExpandedToken(const SMacroDefinition& macro, const MacroArguments& arguments,
                          const TokenVector& tokens, Visit visit) {
  for (const SToken& bodyToken : macro.body) {
    int parameter = parameterIndex(macro, bodyToken);
    if (parameter < 0) {
      visit(bodyToken);
      continue;
    }
    for (int index : arguments.at(static_cast<size_t>(parameter))) visit(tokens.at(static_cast<size_t>(index)));
  }
}
