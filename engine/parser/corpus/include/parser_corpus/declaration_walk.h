// Runs the statement analysis over split files and counts how the units the
// parser is given come out.
//
// The walk takes the statement analysis's steps in its order: units
// at file and namespace scope are parsed under DECLARATION, members under
// INCLASS or INSTRUCT, enum bodies under INENUM, and a unit whose parse
// reported an error and left it undecided gets the second try under
// DECLARATION2 (enum bodies excepted); class members take their access
// levels and function bodies are classified. Between the steps it counts what
// the analysis keeps to itself: whether a unit's last parse reported an
// error, and the standard exceptions that ended a parse.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "frontend/unit_memory.h"
#include "parser/unit_token_stream.h"

class CSourceObject;
class CStatementAnalyzer;

struct SWalkTally {
  size_t parses = 0;
  size_t units = 0;             // units handed to the parser, enum bodies included
  size_t tokens = 0;            // their tokens
  size_t declarationUnits = 0;  // those parsed under DECLARATION, INCLASS or INSTRUCT
  size_t withError = 0;         // declaration units whose last parse reported an error
  size_t decided = 0;           // declaration units with a kind
  size_t exceptions = 0;        // parses a standard exception ended
  long ruleEntries = 0;         // rules the parses entered
  long ruleWork = 0;            // the work the rule guard counted (entries and unwound rules)
  double slowest = 0;           // the slowest parse (seconds)
  std::string slowestText;      // the start of its unit

  // The share of declaration units whose last parse reported an error.
  double errorShare() const { return declarationUnits == 0 ? 0 : double(withError) / double(declarationUnits); }
};

class CDeclarationWalk {
 public:
  explicit CDeclarationWalk(SWalkTally& tally) : tally_(tally) {}

  // Analyses a split file's units.
  void analyseFile(CSourceObject& file);
  // Whether the parsers take their common failures without the exception
  // (on by default, as in the analysis); off, for comparing the two ways.
  void setQuickFailures(bool on) { quickFailures_ = on; }
  // Whether initialisers parsed before are taken as remembered (on by
  // default, as in the analysis).
  void setRememberedExpressions(bool on) { rememberedExpressions_ = on; }

 private:
  void walk(CStatementAnalyzer& analyzer, UnitList& units, int context, int depth);
  bool parse(CSourceUnit& unit, int context);

  SWalkTally& tally_;
  CUnitTokenStream stream_;  // one stream serves every unit, re-armed per unit
  bool quickFailures_ = true;
  bool rememberedExpressions_ = true;
};
