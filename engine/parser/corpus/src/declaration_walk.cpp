#include "parser_corpus/declaration_walk.h"

#include <chrono>
#include <exception>

#include "analysis/statement_analyzer.h"
#include "frontend/source_object.h"
#include "frontend/token_type.h"
#include "frontend/unit_kind.h"
#include "frontend/unit_text.h"
#include "parser/unit_parser.h"

void CDeclarationWalk::analyseFile(CSourceObject& file) {
  CStatementAnalyzer analyzer(file, file.context);
  walk(analyzer, file.units, DECLARATION, 0);

}

void CDeclarationWalk::walk(CStatementAnalyzer& analyzer, UnitList& units, int context, int depth) {
  int access = ACCESS_PRIVATE;
  for (CSourceUnit& unit : units) {
    if (unit.tokens.empty()) {
      unit.kindDecided = true;
      unit.kind = unit.hasBody ? UNIT_JUST_BRACE : UNIT_NOTHING;
    } else if (!unit.kindDecided) {
      ++tally_.units;
      tally_.tokens += unit.tokens.size();
      bool parsed = parse(unit, context);
      if (context != INENUM) {
        // As in the analysis, a namespace head the grammar leaves out is
        // decided before the second try.
        if (!parsed && !unit.kindDecided && !(context == DECLARATION && analyzer.decideNamespaceHead(unit, depth)))
          parsed = parse(unit, DECLARATION2);
        ++tally_.declarationUnits;
        if (!parsed) ++tally_.withError;
        if (unit.kindDecided) ++tally_.decided;
      }
    }
    if (context == INCLASS) CStatementAnalyzer::trackAccess(unit, access);
    if (unit.children.empty() || depth + 1 >= CStatementAnalyzer::kMaxDepth) continue;
    const int inner = CStatementAnalyzer::childContext(unit);
    if (inner == STATEMENT) analyzer.classifyBody(unit.children, depth + 1);
    else if (inner != EXPRESSION && inner != NOPARSING) walk(analyzer, unit.children, inner, depth + 1);
  }
}

// The statement analysis's parse of one unit, which also counts the standard
// exceptions it would swallow: an action that reads past a unit's tokens
// ends the parse that way, and only a count shows it.
bool CDeclarationWalk::parse(CSourceUnit& unit, int context) {
  ++tally_.parses;
  stream_.arm(context, &unit);
  CUnitParser parser(stream_);
  parser.currentUnit = &unit;
  parser.setQuickFailures(quickFailures_);
  parser.setRememberedExpressions(rememberedExpressions_);
  const auto start = std::chrono::steady_clock::now();
  bool parsed = true;
  try {
    parser.startRule();
    parsed = !parser.errorFlag;
  } catch (const std::exception&) {
    ++tally_.exceptions;  // the unit counts as parsed and keeps what was set
  }
  tally_.ruleEntries += parser.ruleGuard().entries();
  tally_.ruleWork += parser.ruleGuard().work();
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (took > tally_.slowest) {
    tally_.slowest = took;
    tally_.slowestText = joinTokenText(*unit.tokenVector, unit.tokens, true).substr(0, 100);
  }
  return parsed;
}
