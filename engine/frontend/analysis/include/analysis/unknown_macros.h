// Declarations behind macros the analysis does not know.
//
// A macro whose header the analysis did not reach (a folder not given, a
// header of another platform) stays a name in the code, and a declaration
// with such a name in front of it, or among its specifiers, is no
// declaration to the grammar: MYLIB_API int f(int);, SUPPRESS bool
// enabled() const;, ALIGN_AS(64) int x;, JNIEXPORT void JNICALL f();. Once
// both tries of the declaration parser turned such a unit down, the names
// (and the calls, a name with its argument list) that stand where the
// declaration has no room for them are left out, and the unit is parsed
// once more; it lands only as a declaration with a name of its own, and a
// variable or function only with a type (or as a constructor, destructor
// or conversion). A name that may be the declaration's type stays its
// type: of the names before the declarator where no other type stands,
// one is kept, the one not written in capitals when only one is not, else
// the last (API Widget make();). After a function's parameters, names (and
// calls) before its end or body are left out as well (void f() OVERRIDE;),
// and a variable's name written in capitals after one that is not is taken
// for such a name (LV2_URID Blank DEPRECATED;).
#pragma once

#include <string_view>
#include <vector>

class CSourceUnit;

struct SUnitScope {
  bool member = false;           // the unit stands in a class, struct or union body
  std::string_view enclosing;    // that class's name (empty when none or nameless)
  bool cLanguage = false;        // the unit is C
};

struct SMacroFallback {
  // The unit positions, ascending, of the names and calls to leave out;
  // empty when the unit has none that a declaration could stand without.
  std::vector<int> leftOut;
  // The declaration's own name as the unit writes it; empty when the
  // unit does not tell (an operator, a destructor, a keyword-led
  // declaration).
  std::string_view name;
};

// What to leave out of a unit the parser turned down.
SMacroFallback unknownMacroPositions(const CSourceUnit& unit, const SUnitScope& scope);

// Whether a unit parsed without those positions landed as a declaration
// with a name of its own, the one the fallback found where it found one
// (and a type, for a variable or a function that is no constructor,
// destructor or conversion).
bool landsWithoutMacros(const CSourceUnit& unit, const SUnitScope& scope, const SMacroFallback& fallback);
