// The parser the statement analysis builds for one unit: the generated
// CppParser with an error flag, silent error reports and a token-name lookup
// that answers null outside the table.
//
// Use: build it over a stream armed on the unit, set currentUnit, call
// startRule, read errorFlag, then drop the parser. One parser per unit.
//
// Over a unit token stream the parser reads the unit's tokens in place (see
// CppParser::readInPlace); any other token stream is read through the
// runtime's buffer.
#pragma once

#include <string>

#include <antlr/RecognitionException.hpp>
#include <antlr/TokenStream.hpp>

#include "CppParser.hpp"
#include "parser/unit_token_stream.h"

class CUnitParser : public CppParser {
 public:
  explicit CUnitParser(antlr::TokenStream& stream) : CppParser(inputStateFor(stream)) {
    // A state shared with an earlier parser that a standard exception ended
    // in the middle of a guess would still be guessing.
    inputState->guessing = 0;
    if (auto* unitStream = dynamic_cast<CUnitTokenStream*>(&stream)) readInPlace(unitStream);
  }
  // The same over a stream known to be a unit token stream, without asking.
  explicit CUnitParser(CUnitTokenStream& stream) : CppParser(stream.sharedInputState()) {
    inputState->guessing = 0;
    readInPlace(&stream);
  }

  // Set by the first error report, never cleared.
  bool errorFlag = false;

  // A syntax error only tells the parser that a rule failed: nothing is
  // printed (the runtime's own reports write to the error stream).
  void reportError(const antlr::RecognitionException&) override {
    errorFlag = true;
    noteReport();
  }
  void reportError(const std::string&) override {
    errorFlag = true;
    noteReport();
  }
  void reportWarning(const std::string&) override {}

  // The name of a token code; null for every code outside the table.
  const char* getTokenName(int type) const override;

 private:
  // A unit token stream's shared input state; a fresh one over any other stream.
  static antlr::ParserSharedInputState inputStateFor(antlr::TokenStream& stream);
};
