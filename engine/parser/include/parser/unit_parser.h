// The parser the statement analysis builds for one unit: the generated
// CppParser with an error flag, silent error reports and a token-name lookup
// that answers null outside the table.
//
// Use: build it over a stream armed on the unit, set currentUnit, call
// startRule, read errorFlag, then drop the parser. One parser per unit.
#pragma once

#include <string>

#include <antlr/RecognitionException.hpp>
#include <antlr/TokenStream.hpp>

#include "CppParser.hpp"

class CUnitParser : public CppParser {
 public:
  explicit CUnitParser(antlr::TokenStream& stream) : CppParser(stream) {}

  // Set by the first error report, never cleared.
  bool errorFlag = false;

  // A syntax error only tells the parser that a rule failed: nothing is
  // printed (the runtime's own reports write to the error stream).
  void reportError(const antlr::RecognitionException&) override { errorFlag = true; }
  void reportError(const std::string&) override { errorFlag = true; }
  void reportWarning(const std::string&) override {}

  // The name of a token code; null for every code outside the table.
  const char* getTokenName(int type) const override;
};
