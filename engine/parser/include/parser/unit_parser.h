// The parser the statement analysis builds for one unit: the generated
// CppParser with an error flag, silent error reports and a token-name lookup
// that answers null outside the table.
//
// Use: build it over a stream armed on the unit, set currentUnit, call
// startRule, read errorFlag, then drop the parser. One parser per unit.
//
// Over a unit token stream the parser reads the unit's tokens in place by
// position, where the runtime would copy every token into its buffer and
// make an object of it: lookahead, consuming, marking and rewinding are
// position arithmetic, with the same tokens in the same order. Any other
// token stream is read through the runtime's buffer.
#pragma once

#include <string>

#include <antlr/RecognitionException.hpp>
#include <antlr/TokenStream.hpp>

#include "CppParser.hpp"
#include "parser/unit_token_stream.h"

class CUnitParser : public CppParser {
 public:
  explicit CUnitParser(antlr::TokenStream& stream)
      : CppParser(inputStateFor(stream)), unitStream_(dynamic_cast<CUnitTokenStream*>(&stream)) {
    // A state shared with an earlier parser that a standard exception ended
    // in the middle of a guess would still be guessing.
    inputState->guessing = 0;
    if (unitStream_ != nullptr) position_ = static_cast<unsigned>(unitStream_->nextPosition());
  }

  int LA(unsigned int i) override {
    return unitStream_ != nullptr ? unitStream_->typeAt(static_cast<int>(position_ + i - 1)) : CppParser::LA(i);
  }
  antlr::RefToken LT(unsigned int i) override {
    return unitStream_ != nullptr ? unitStream_->tokenAt(static_cast<int>(position_ + i - 1)) : CppParser::LT(i);
  }
  void consume() override {
    if (unitStream_ != nullptr) ++position_;
    else CppParser::consume();
  }
  unsigned int mark() override { return unitStream_ != nullptr ? position_ : CppParser::mark(); }
  void rewind(unsigned int marker) override {
    if (unitStream_ != nullptr) position_ = marker;
    else CppParser::rewind(marker);
  }

  // Set by the first error report, never cleared.
  bool errorFlag = false;

  // A syntax error only tells the parser that a rule failed: nothing is
  // printed (the runtime's own reports write to the error stream).
  void reportError(const antlr::RecognitionException&) override { errorFlag = true; }
  void reportError(const std::string&) override { errorFlag = true; }
  void reportWarning(const std::string&) override {}

  // The name of a token code; null for every code outside the table.
  const char* getTokenName(int type) const override;

 private:
  // A unit token stream's shared input state; a fresh one over any other stream.
  static antlr::ParserSharedInputState inputStateFor(antlr::TokenStream& stream);

  CUnitTokenStream* unitStream_;
  unsigned position_ = 0;  // of LA(1) in the unit token stream
};
