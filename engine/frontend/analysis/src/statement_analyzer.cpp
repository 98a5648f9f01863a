#include "analysis/statement_analyzer.h"

#include <exception>

#include "analysis/statement_classifier.h"
#include "frontend/analysis_context.h"
#include "frontend/source_object.h"
#include "frontend/source_unit.h"
#include "frontend/token_type.h"
#include "frontend/unit_kind.h"
#include "parser/parser_support.h"
#include "parser/unit_parser.h"

namespace {

int typeAt(const CSourceUnit& unit, int position) { return unit.tokenAt(position).type; }

// From an opening token at a position: the position of the token that closes
// it, at any depth of the same pair; -1 when the list ends first.
int closingPosition(const CSourceUnit& unit, int position, int open, int close) {
  int depth = 0;
  const int count = static_cast<int>(unit.tokens.size());
  for (int p = position; p < count; ++p) {
    const int type = typeAt(unit, p);
    if (type == open) ++depth;
    else if (type == close && --depth == 0) return p;
  }
  return -1;
}

// The positions of the names in a namespace head that the declaration
// grammar leaves out: inline namespace N {, namespace A::B {, and a name
// followed by calls of macros the analysis does not know or by attributes
// (namespace std VISIBILITY(default) {, __attribute__((...)), [[...]]).
// Empty when the unit is no such head.
std::vector<int> namespaceHeadNames(const CSourceUnit& unit) {
  const int count = static_cast<int>(unit.tokens.size());
  if (!unit.hasBody) return {};
  int p = 0;
  if (p < count && typeAt(unit, p) == WORD_INLINE) ++p;
  if (p + 1 >= count || typeAt(unit, p) != WORD_NAMESPACE || typeAt(unit, p + 1) != IDENTIFIER) return {};
  std::vector<int> names{p + 1};
  p += 2;
  for (; p + 1 < count && typeAt(unit, p) == CLCL && typeAt(unit, p + 1) == IDENTIFIER; p += 2) names.push_back(p + 1);
  while (p < count) {
    int close = -1;
    if (p + 1 < count && typeAt(unit, p) == IDENTIFIER && typeAt(unit, p + 1) == LP) {
      close = closingPosition(unit, p + 1, LP, RP);
    } else if (p + 1 < count && typeAt(unit, p) == LB && typeAt(unit, p + 1) == LB) {
      // [[ ... ]]: the inner bracket closes right before the outer one.
      close = closingPosition(unit, p, LB, RB);
      if (close >= 0 && closingPosition(unit, p + 1, LB, RB) != close - 1) close = -1;
    }
    if (close < 0) return {};
    p = close + 1;
  }
  return names;
}

}  // namespace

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

bool CStatementAnalyzer::decideNamespaceHead(CSourceUnit& unit, int depth) {
  const std::vector<int> names = namespaceHeadNames(unit);
  // Each further name of A::B::C nests one unit deeper; the innermost one's
  // children must still be walked.
  if (names.empty() || depth + static_cast<int>(names.size()) >= kMaxDepth) return false;
  // namespace A::B { ... } becomes namespace A holding namespace B, which
  // takes the body; each inner unit's tokens run from its name to the end.
  CSourceUnit* scope = &unit;
  int start = 0;  // the position in the whole head of the scope's first token
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      scope->wrapSpanAsChild(names[i] - start, static_cast<int>(scope->tokens.size()) - 1);
      start = names[i];
      scope = &scope->children.front();
      scope->hasBody = true;
    }
    const SToken& name = scope->tokenAt(names[i] - start);
    const char* text = name.text();
    plotra::parser::decideUnit(*scope, UNIT_NAMESPACE, std::string(text != nullptr ? text : ""));
  }
  return true;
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

void CStatementAnalyzer::analyseUnits(UnitList& units, int contextToken, int depth) {
  int access = ACCESS_PRIVATE;
  for (CSourceUnit& unit : units) {
    if (stopped()) return;
    if (unit.tokens.empty()) {
      unit.kindDecided = true;
      unit.kind = unit.hasBody ? UNIT_JUST_BRACE : UNIT_NOTHING;
    } else if (!parseUnit(unit, contextToken) && !unit.kindDecided &&
               (contextToken == DECLARATION || contextToken == INCLASS || contextToken == INSTRUCT)) {
      if (contextToken != DECLARATION || !decideNamespaceHead(unit, depth)) parseUnit(unit, DECLARATION2);
    }
    if (contextToken == INCLASS) trackAccess(unit, access);
    if (unit.children.empty() || depth + 1 >= kMaxDepth) continue;
    const int inner = childContext(unit);
    if (inner == STATEMENT) classifyBody(unit.children, depth + 1);
    else if (inner != EXPRESSION && inner != NOPARSING) analyseUnits(unit.children, inner, depth + 1);
  }
}

void CStatementAnalyzer::classifyBody(UnitList& units, int depth) {
  for (CSourceUnit& unit : units) {
    if (stopped()) return;
    CStatementClassifier(&unit, depth + 1 < kMaxDepth).analyse();
    if (!unit.children.empty() && depth + 1 < kMaxDepth && childContext(unit) == STATEMENT)
      classifyBody(unit.children, depth + 1);
  }
}
