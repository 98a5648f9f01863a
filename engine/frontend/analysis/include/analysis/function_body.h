// The units of a function's body, as the views that draw one function and
// the tools that check them read it.
//
// The analysis keeps the declarations of a file but leaves a function's
// body unsplit: the unit has its body's extent and no children, unless the
// block nested too deep to be made alike later, which is split with its file
// (see CUnitSplitter::splitTokens). A body asked for is made from the file's
// tokens as the pass would have made it: split from its opening brace, then
// classified. It belongs to whoever asked; the function's own unit is not
// changed, so threads may ask for the bodies of the same file.
#pragma once

#include "frontend/source_unit.h"
#include "frontend/unit_memory.h"

class CFunctionBody {
 public:
  // The body of a function unit: the units the analysis kept, or units made
  // anew. A unit that is no function answers its own children.
  explicit CFunctionBody(const CSourceUnit& function);
  // The file index of the opening brace of the body that the constructor
  // would make, or -1 when it answers the unit's own children (a body
  // split with its file, an old-style C definition, a unit that is no
  // function).
  static int opening(const CSourceUnit& function);
  CFunctionBody(const CFunctionBody&) = delete;
  CFunctionBody& operator=(const CFunctionBody&) = delete;

  // In place for as long as this object lives.
  const UnitList& units() const { return kept_ != nullptr ? *kept_ : made_; }

 private:
  const UnitList* kept_ = nullptr;
  UnitList made_;
};
