// Cuts a preprocessed token vector into its tree of source units.
//
// A unit ends at a semicolon outside parentheses, at the colon of an access
// label, at the end of a preprocessing line, or at a brace block, whose units
// become the unit's children. Only preprocessing lines get a kind here; the
// statement analysis decides the rest.
#pragma once

#include <cstddef>
#include <vector>

#include "frontend/source_unit.h"
#include "frontend/token.h"

class CIncludeRegistry;
class CSourceObject;

class CUnitSplitter {
 public:
  // The registry whose file vector the include lists index.
  void setSources(CIncludeRegistry* registry) { registry_ = registry; }

  // Splits a project file, then every file it reaches through its include
  // lists that has not been split yet, each once (a file shared by several
  // project files keeps the units of its first split).
  void splitFile(CSourceObject& file);

  // Blocks nested deeper than this stay inside the unit that holds them as
  // plain tokens, so that no walk over the tree (here or in any later step)
  // goes deeper than this whatever the input.
  static constexpr size_t kMaxNesting = 256;
  // The line of the first block the calling thread's splits left unsplit
  // for its depth since the last call, which forgets it; 0 for none.
  static int takeNestingCutLine();
  // A block left to be split later (below) holds no statement that the
  // classifier could split into more levels than this, its blocks' included.
  static constexpr int kDeferredDepth = 200;

  // Appends the units found from start on to out; answers the index at which
  // the caller goes on (after a block: the index of the SEMI that follows its
  // closing brace, or the index before the next token). With deferBodies,
  // the block after a head that holds parentheses (a function's body,
  // mostly) is walked but not split: its unit has a body and no children
  // until splitBody makes them. A block too deep to be made alike later is
  // split all the same.
  // end: the walk takes the tokens before it as the file's last (-1: all).
  static int splitTokens(const TokenVector& tokens, UnitList& out, int start, bool deferBodies = false, int end = -1);

  // Splits the block of a unit that has a body but no children yet; a unit
  // whose opening brace is not found (see bodyOpening) is left as it is.
  static void splitBody(CSourceUnit& unit, bool deferBodies);
  // The same for a block whose opening brace follows the file index last.
  static void splitBodyAfter(CSourceUnit& unit, int last, bool deferBodies);
  // The file index of the opening brace that is the next token after last,
  // or -1.
  static int openingAfter(const TokenVector& tokens, int last);

  // Splits what the file's include lists reach and is not split yet.
  void splitIncluded(CSourceObject& file);

  // splitFile leaves bodies to be split later (see splitTokens).
  void deferBodies(bool defer) { deferBodies_ = defer; }

  // The file index of the opening brace of a unit's body when it is the next
  // token after the unit's own last one (line ends and characters the
  // scanner took for none may stand between); -1 for a unit without a body,
  // without tokens, or whose tokens were cut back behind other units (an
  // old-style C definition's head).
  static int bodyOpening(const CSourceUnit& unit);

 private:
  CIncludeRegistry* registry_ = nullptr;
  bool deferBodies_ = false;
};
