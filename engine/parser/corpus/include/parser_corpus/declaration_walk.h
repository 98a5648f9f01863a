// Walks a file's unit tree the way the statement analysis hands units to the
// parser, and counts how the units come out.
//
// Units at file and namespace scope are parsed under DECLARATION, members
// under INCLASS or INSTRUCT, enum bodies under INENUM; a unit whose parse
// reported an error and left it undecided gets the second try under
// DECLARATION2 (enum bodies excepted). A standard exception ends a unit's
// parse, which then counts as parsed. The walk descends into the bodies of
// classes, structs, unions, enums, namespaces and template heads and leaves
// every other body alone.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "frontend/source_unit.h"
#include "parser/unit_token_stream.h"

struct SWalkTally {
  size_t parses = 0;
  size_t units = 0;             // units handed to the parser, enum bodies included
  size_t tokens = 0;            // their tokens
  size_t declarationUnits = 0;  // those parsed under DECLARATION, INCLASS or INSTRUCT
  size_t withError = 0;         // declaration units whose last parse reported an error
  size_t decided = 0;           // declaration units with a kind
  size_t exceptions = 0;        // parses a standard exception ended
  double slowest = 0;           // the slowest parse (seconds)
  std::string slowestText;      // the start of its unit

  // The share of declaration units whose last parse reported an error.
  double errorShare() const { return declarationUnits == 0 ? 0 : double(withError) / double(declarationUnits); }
};

class CDeclarationWalk {
 public:
  explicit CDeclarationWalk(SWalkTally& tally) : tally_(tally) {}

  // Walks units whose context token is given (DECLARATION for a file's
  // top-level units).
  void walk(std::vector<CSourceUnit>& units, int context);

 private:
  bool parse(CSourceUnit& unit, int context);

  SWalkTally& tally_;
  CUnitTokenStream stream_;  // one stream serves every unit, re-armed per unit
};
