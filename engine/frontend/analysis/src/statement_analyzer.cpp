#include "analysis/statement_analyzer.h"

#include <exception>

#include "analysis/statement_classifier.h"
#include "frontend/analysis_context.h"
#include "frontend/source_object.h"
#include "frontend/source_unit.h"
#include "frontend/token_type.h"
#include "frontend/unit_kind.h"
#include "parser/unit_parser.h"

CStatementAnalyzer::CStatementAnalyzer(CSourceObject& file, CAnalysisContext* context)
    : file_(file), context_(context) {}

void CStatementAnalyzer::analyseFile() { analyseUnits(file_.units, DECLARATION, 0); }

int CStatementAnalyzer::childContext(const CSourceUnit& unit) {
  switch (unit.kind) {
    case UNIT_JUST_BRACE:
    case UNIT_FUNCTION:
    case UNIT_IF:
    case UNIT_ELSE_IF:
    case UNIT_ELSE:
    case UNIT_FOR:
    case UNIT_WHILE:
    case UNIT_DO:
    case UNIT_SWITCH:
    case UNIT_LABEL:
    case UNIT_CASE:
    case UNIT_DEFAULT:
    case UNIT_TRY:
    case UNIT_CATCH:
    case UNIT_THROW:
      return STATEMENT;
    case UNIT_CLASS:
      return INCLASS;
    case UNIT_STRUCT:
    case UNIT_UNION:
      return INSTRUCT;
    case UNIT_ENUM:
      return INENUM;
    case UNIT_NAMESPACE:
    case UNIT_TEMPLATE:
    case UNIT_EXTERN:  // extern "C" { ... } holds file-scope declarations
      return DECLARATION;
    case UNIT_EXPRESSION_STATEMENT:
      return EXPRESSION;
    default:
      return NOPARSING;
  }
}

bool CStatementAnalyzer::parseUnit(CSourceUnit& unit, int contextToken) {
  if (unit.kindDecided) return true;
  stream_.arm(contextToken, &unit);
  CUnitParser parser(stream_);
  parser.currentUnit = &unit;
  try {
    parser.startRule();
  } catch (const std::exception&) {
    // An index out of range or a length error inside an action: the unit
    // counts as parsed with what the actions set so far.
    return true;
  }
  return !parser.errorFlag;
}

void CStatementAnalyzer::trackAccess(CSourceUnit& unit, int& level) {
  switch (unit.kind) {
    case UNIT_PUBLIC: level = ACCESS_PUBLIC; break;
    case UNIT_PRIVATE: level = ACCESS_PRIVATE; break;
    case UNIT_PROTECTED: level = ACCESS_PROTECTED; break;
    case UNIT_VARIABLE:
    case UNIT_FUNCTION:
      if (unit.detail != nullptr) unit.detail->setAccessLevel(level);
      break;
    default: break;
  }
}

bool CStatementAnalyzer::stopped() const { return context_ != nullptr && context_->stop.load(); }

void CStatementAnalyzer::analyseUnits(std::vector<CSourceUnit>& units, int contextToken, int depth) {
  int access = ACCESS_PRIVATE;
  for (CSourceUnit& unit : units) {
    if (stopped()) return;
    if (unit.tokens.empty()) {
      unit.kindDecided = true;
      unit.kind = unit.hasBody ? UNIT_JUST_BRACE : UNIT_NOTHING;
    } else if (!parseUnit(unit, contextToken) && !unit.kindDecided &&
               (contextToken == DECLARATION || contextToken == INCLASS || contextToken == INSTRUCT)) {
      parseUnit(unit, DECLARATION2);
    }
    if (contextToken == INCLASS) trackAccess(unit, access);
    if (unit.children.empty() || depth + 1 >= kMaxDepth) continue;
    const int inner = childContext(unit);
    if (inner == STATEMENT) classifyBody(unit.children, depth + 1);
    else if (inner != EXPRESSION && inner != NOPARSING) analyseUnits(unit.children, inner, depth + 1);
  }
}

void CStatementAnalyzer::classifyBody(std::vector<CSourceUnit>& units, int depth) {
  for (CSourceUnit& unit : units) {
    if (stopped()) return;
    CStatementClassifier(&unit, depth + 1 < kMaxDepth).analyse();
    if (!unit.children.empty() && depth + 1 < kMaxDepth && childContext(unit) == STATEMENT)
      classifyBody(unit.children, depth + 1);
  }
}
