// The #define and #undef step of the preprocessor.
//
// A macro's body is kept as written (an object-like body with its joins
// made); replacement in code expands what it names where the macro is
// used, against the macros known there, as a compiler does.
#pragma once

#include <string>
#include <vector>

#include "frontend/macro_arguments.h"
#include "frontend/macro_definition.h"

// The worker of one #define line.
class CDefineParser {
 public:
  // console false: a failure is not written.
  CDefineParser(const TokenVector& tokens, bool console = true) : tokens(tokens), console(console) {}

  // Reads the #define line whose SHARP is at s and answers the index of the
  // line's ENDLINE (the last index when the vector ends first). When the
  // line was complete, `definition` is for the caller to store. A failure
  // writes its console line and answers s.
  int run(int s);

  int parseName(int s);
  int parseParameters(int position);
  int captureBody(int position);
  // Marks whether the body pastes, and makes the joins of an object-like
  // body.
  void finishBody();

  const TokenVector& tokens;
  bool console;
  SMacroDefinition definition;  // name, functionLike, parameters, body as built
  bool complete = false;        // the line's ENDLINE was reached
};

// The #define or #undef line whose SHARP is at s: defines (or removes) the
// macro in the table in use and, for an included file, notes it in the
// file's effect (null for a project file). The line stays; answers the
// index after which the pass goes on. console false: a failed definition
// writes nothing and defines nothing.
int defineDirective(const TokenVector& tokens, MacroTable& macros, SMacroEffect* effect, int s,
                    bool console = true);

// The name a #define or #undef line gives: the text of an IDENTIFIER at
// index, else that token's spelling. Throws std::out_of_range past the end.
std::string directiveName(const TokenVector& tokens, int index);
