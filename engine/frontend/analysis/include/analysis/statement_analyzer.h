// Deciding what every unit of a split file is.
//
// The walk goes down the unit tree with a context token: units at file or
// namespace scope and in class, struct, union and enum bodies are parsed one
// at a time by the declaration parser, which sets their kind and attaches
// their detail record; a unit that fails as a declaration led by a keyword is
// parsed once more as one led by its type, unless it is a namespace head that
// the grammar turns down (inline, A::B, or unknown macro calls or attributes
// after the name), which is decided as its namespace; a unit both tries turn
// down is tried once more without the names of macros the analysis does not
// know (unknown_macros.h). The units of a function
// body are not parsed but classified by their leading tokens. In class bodies
// the access level of each member is recorded as the walk passes the labels.
//
// A file read as C is analysed as C: the words only C++ reserves (class, new,
// template, this, ...) are names there, and an old-style definition,
// int f(a, b) int a; char *b; { ... }, is one function whose parameters
// take their declared types.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "frontend/unit_splitter.h"
#include "frontend/unit_memory.h"
#include "parser/unit_token_stream.h"

class CAnalysisContext;
class CSourceObject;

class CStatementAnalyzer {
 public:
  // No walk goes deeper into a unit tree than this. Brace blocks nest at
  // most as deep as the splitter allows; the rest is room for the children
  // that the parser (template heads, linkage specifications) and the
  // classifier (statements after a condition or label) split off, which
  // outside input could otherwise chain without end. Units below it stay
  // undecided and unsplit.
  static constexpr int kMaxDepth = 2 * static_cast<int>(CUnitSplitter::kMaxNesting);

  // The context is kept for the parser's sake and for its stop switch: once
  // a stop is asked for, the walk leaves the remaining units undecided (the
  // pass drops a file it stopped in).
  CStatementAnalyzer(CSourceObject& file, CAnalysisContext* context);

  // Walks the file's top-level units at file scope.
  void analyseFile();
  // The units of a stretch of the file (the file's tokens first..end),
  // analysed as analyseFile analyses the file's units.
  void analyseStretch(UnitList& units, size_t first, size_t end);
  // Whether a function's body is split and classified with its file. The
  // analysis manager leaves it unsplit wherever CFunctionBody
  // (function_body.h) can make it later exactly as the walk would, and drops
  // a body it had to split once it is classified and can be made again alike:
  // nothing of the model comes from a body's units, and most of a file's
  // units lie in function bodies.
  void keepFunctionBodies(bool keep) { keepBodies_ = keep; }
  // Parses or classifies the units and walks their children; depth is the
  // units' depth in the tree (0 at the top).
  void analyseUnits(UnitList& units, int contextToken, int depth = 0);
  // Parses one unit under the context token. True when the unit was decided
  // before, when the parse reported no syntax error, or when a standard
  // exception ended it (the unit keeps what the actions set and is not tried
  // again); false after a syntax error. leftOut: unit positions the parser
  // does not see (see SPresentationOptions).
  bool parseUnit(CSourceUnit& unit, int contextToken, const std::vector<int>* leftOut = nullptr);
  // A unit both tries turned down, parsed once more without the names of
  // macros the analysis does not know that stand where the declaration has
  // no room for them (unknown_macros.h). True when it landed as a
  // declaration; else the unit is left undecided.
  bool parseWithoutUnknownMacros(CSourceUnit& unit, int contextToken);
  // A namespace head that failed as a declaration at file or namespace scope
  // (inline namespace N, namespace A::B, or a name followed by unknown macro
  // calls or attributes) is decided as the namespace, or as nested ones for
  // A::B, whose body is walked as usual. False, the unit left as it was, for
  // any other unit.
  bool decideNamespaceHead(CSourceUnit& unit, int depth);
  // Class bodies: the labels set the level, members take it.
  static void trackAccess(CSourceUnit& unit, int& level);
  // Classifies body units and the statement units below them.
  void classifyBody(UnitList& units, int depth);
  // The same without an analyser: no stop switch is asked.
  static void classifyStatements(UnitList& units, int depth);
  // Splits every block below the units that the splitter left to be split
  // later (CUnitSplitter::splitTokens), where no walk of the analysis goes.
  static void splitLeftBlocks(UnitList& units);
  // How the children of a unit are walked, by the unit's kind.
  static int childContext(const CSourceUnit& unit);

 private:
  CSourceObject& file_;
  bool stopped() const;

  // In a C file: makes the words only C++ reserves names again, in the
  // file's tokens first..end.
  void nameCppOnlyKeywords(size_t first, size_t end);
  // In a C file: joins each old-style definition (its head, which the
  // splitter ends with the first parameter declaration, the further
  // parameter declarations, then its body, a bare block) into the head,
  // whose parameters take the declared types. The declarations and the
  // block leave the list.
  void joinOldStyleDefinitions(UnitList& units);

  // Drops the body of a function unit just classified when it is made again
  // alike on demand: the opening brace is found from the unit's tokens, and
  // no walk came near a depth limit, which a body made anew, standing
  // higher in its tree, could otherwise not hit the same way.
  void dropRemadeBody(CSourceUnit& function);
  // A function's body the splitter left stays so when the pass keeps no
  // bodies and it can be made alike later.
  bool leavesBody(const CSourceUnit& unit, int childContext, int depth) const;

  CAnalysisContext* context_;
  CUnitTokenStream stream_;
  bool keepBodies_ = true;
  int deepest_ = 0;  // the deepest unit classifyBody reached since reset  // re-armed for every unit parsed
  bool cLanguage_ = false;
  // The name of the class whose members are being walked (its record's),
  // and whether the units walked are a member template's declaration.
  std::string_view enclosingClass_;
  bool memberTemplate_ = false;
};
