// The #define and #undef step of the preprocessor.
//
// A macro's body is expanded once, when the macro is defined, against the
// macros known at that moment; replacement in code later inserts the body as
// it stands.
#pragma once

#include <string>
#include <vector>

#include "frontend/macro_arguments.h"
#include "frontend/macro_definition.h"

// The worker of one #define line.
class CDefineParser {
 public:
  // A body never grows beyond this many tokens through expansion: a name whose
  // expansion would pass it is kept as written, so definitions that double
  // their body (#define X X X, again and again) cannot exhaust memory.
  static constexpr size_t kMaxBodyTokens = 65536;

  // console false: a failure is not written.
  CDefineParser(const TokenVector& tokens, const MacroTable& macros, bool console = true,
                CExpansionBudget* budget = nullptr)
      : tokens(tokens), macros(macros), console(console), budget(budget) {}

  // Reads the #define line whose SHARP is at s and answers the index of the
  // line's ENDLINE (the last index when the vector ends first). When the
  // line was complete, `definition` is for the caller to store. A failure
  // writes its console line and answers s.
  int run(int s);

  int parseName(int s);
  int parseParameters(int position);
  int captureBody(int position);
  int appendExpanded(int index);
  bool isParameter(int index) const;
  bool isParameterName(const SToken& token) const;
  // Marks whether the body pastes, and makes the joins of an object-like
  // body.
  void finishBody();
  bool isMacro(int index) const;
  int collectArguments(int index, MacroArguments& arguments, size_t restFrom = SIZE_MAX) const;
  // Whether a call's arguments pass on the rest of this variadic
  // definition's arguments.
  bool passesRest(const MacroArguments& arguments) const;

  const TokenVector& tokens;
  const MacroTable& macros;
  bool console;
  CExpansionBudget* budget;     // what expansion in the body may add; may be null
  SMacroDefinition definition;  // name, functionLike, parameters, body as built
  bool complete = false;        // the line's ENDLINE was reached
};

// The #define or #undef line whose SHARP is at s: defines (or removes) the
// macro in the table in use and, for an included file, in its own table
// too. The line stays; answers the index after which the pass goes on.
// console false: a failed definition writes nothing.
int defineDirective(const TokenVector& tokens, MacroTable& macros, MacroTable* ownMacros, int s,
                    bool console = true, CExpansionBudget* budget = nullptr);

// The name a #define or #undef line gives: the text of an IDENTIFIER at
// index, else that token's spelling. Throws std::out_of_range past the end.
std::string directiveName(const TokenVector& tokens, int index);
