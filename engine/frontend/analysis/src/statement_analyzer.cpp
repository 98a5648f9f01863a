#include "analysis/statement_analyzer.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "analysis/statement_classifier.h"
#include "analysis/unknown_macros.h"
#include "frontend/analysis_context.h"
#include "frontend/element_kinds.h"
#include "frontend/source_object.h"
#include "frontend/source_unit.h"
#include "frontend/statement_kinds.h"
#include "frontend/token_type.h"
#include "frontend/unit_kind.h"
#include "parser/detail_records.h"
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
// grammar leaves out: inline namespace N {, namespace A::B {, namespace
// A::inline B {, and a name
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
  while (p + 1 < count && typeAt(unit, p) == CLCL) {
    const int name = typeAt(unit, p + 1) == WORD_INLINE ? p + 2 : p + 1;
    if (name >= count || typeAt(unit, name) != IDENTIFIER) break;
    names.push_back(name);
    p = name + 1;
  }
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

// The type of the unit's token at a position; 0 outside the unit.
int typeOrNone(const CSourceUnit& unit, int position) {
  return position >= 0 && position < static_cast<int>(unit.tokens.size()) ? typeAt(unit, position) : 0;
}

bool isWord(const CSourceUnit& unit, int position, std::string_view word) {
  if (typeOrNone(unit, position) != IDENTIFIER) return false;
  const char* text = unit.tokenAt(position).text();
  return text != nullptr && word == text;
}

// Whether the unit is a declaration that declares no element, which the
// grammar would take for one: a static assertion (static_assert(...); or
// C's _Static_assert, never a function), a concept's definition (concept
// C = ...;, never a variable) and, at namespace scope, a deduction guide
// (A(const char*) -> A<std::string>;, never a function).
bool declaresNothing(const CSourceUnit& unit, int contextToken) {
  const int first = typeOrNone(unit, 0);
  if (first != IDENTIFIER && first != WORD_EXPLICIT) return false;
  const int second = typeOrNone(unit, 1);
  if (second == LP && (isWord(unit, 0, "static_assert") || isWord(unit, 0, "_Static_assert"))) return true;
  if (second == IDENTIFIER && typeOrNone(unit, 2) == ASSIGN && isWord(unit, 0, "concept")) return true;
  if (contextToken != DECLARATION || unit.hasBody) return false;
  const int name = first == WORD_EXPLICIT ? 1 : 0;
  if (typeOrNone(unit, name) != IDENTIFIER || typeOrNone(unit, name + 1) != LP) return false;
  const int close = unit.matchingParen(name + 2);
  return close > 0 && typeOrNone(unit, close + 1) == ARROW;
}

// Whether a unit decided as a variable is a friend declaration of a type,
// whose only specifier is friend: the name the parser took for the
// variable's is the type's.
bool befriendsType(const CSourceUnit& unit) {
  const auto* declaration = unit.kind == UNIT_VARIABLE ? unit.detailAs<SDeclaration>() : nullptr;
  if (declaration == nullptr || declaration->typeTokens.empty() || declaration->hasMoreDeclarators) return false;
  const TokenVector& tokens = *unit.tokenVector;
  return std::all_of(declaration->typeTokens.begin(), declaration->typeTokens.end(), [&](int index) {
    return index >= 0 && static_cast<size_t>(index) < tokens.size() && tokens[static_cast<size_t>(index)].type == WORD_FRIEND;
  });
}

// The keywords of C++ that C does not reserve. bool, true, false and
// wchar_t stay keywords: C code has them from its headers.
bool isCppOnlyKeyword(int type) {
  switch (type) {
    case WORD_AND: case WORD_AND_EQ: case WORD_BITAND: case WORD_BITOR: case WORD_CATCH: case WORD_CLASS:
    case WORD_COMPL: case WORD_CONST_CAST: case WORD_DELETE: case WORD_DYNAMIC_CAST: case WORD_EXPLICIT:
    case WORD_EXPORT: case WORD_FRIEND: case WORD_MUTABLE: case WORD_NAMESPACE: case WORD_NEW: case WORD_NOT:
    case WORD_NOT_EQ: case WORD_OPERATOR: case WORD_OR: case WORD_OR_EQ: case WORD_PRIVATE: case WORD_PROTECTED:
    case WORD_PUBLIC: case WORD_REINTERPRET_CAST: case WORD_STATIC_CAST: case WORD_TEMPLATE: case WORD_THIS:
    case WORD_THROW: case WORD_TRY: case WORD_TYPEID: case WORD_TYPENAME: case WORD_USING: case WORD_VIRTUAL:
    case WORD_XOR: case WORD_XOR_EQ:
      return true;
    default:
      return false;
  }
}

// The position of the ) that ends an old-style head's list of parameter
// names, f(a, b), when a parameter declaration follows it in the unit and
// the unit ends with its semicolon; 0 for any other unit.
int oldStyleListEnd(const CSourceUnit& unit) {
  const int count = static_cast<int>(unit.tokens.size());
  int p = 1;
  while (p < count && !(typeAt(unit, p) == LP && typeAt(unit, p - 1) == IDENTIFIER)) {
    if (typeAt(unit, p) == LP || typeAt(unit, p) == SEMI || typeAt(unit, p) == ASSIGN) return 0;
    ++p;
  }
  for (++p; p < count; p += 2) {
    if (typeAt(unit, p) != IDENTIFIER) return 0;
    const int next = typeOrNone(unit, p + 1);
    if (next == RP) break;
    if (next != COMMA) return 0;
  }
  const int close = p + 1;
  if (close + 2 >= count || typeAt(unit, count - 1) != SEMI) return 0;
  const int first = typeAt(unit, close + 1);
  return first == IDENTIFIER || (isKeyword(first) && first != WORD_ASM && first != WORD_TRY) ? close : 0;
}

// Gives each parameter of an old-style head that is only a name (which
// the grammar takes for its type) the type its declaration gives it:
// char *b, c; gives b char * and c char. A parameter not declared keeps
// its name as its type.
void typeOldStyleParameters(SFunctionDeclaration& function, const std::vector<const SDeclaration*>& declared,
                            const TokenVector& tokens) {
  for (SParameter& parameter : function.parameters) {
    if (!parameter.name.empty() || parameter.tokens.size() != 1) continue;
    const int index = parameter.tokens.front();
    if (index < 0 || static_cast<size_t>(index) >= tokens.size() || tokens[index].type != IDENTIFIER) continue;
    const char* text = tokens[index].text();
    const std::string name = text != nullptr ? text : "";
    for (const SDeclaration* declaration : declared) {
      // The specifiers the further declarators share: the first one's type
      // without its own pointers.
      UnitTokenList shared = declaration->typeTokens;
      while (!shared.empty() && (tokens[shared.back()].type == STAR || tokens[shared.back()].type == AND))
        shared.pop_back();
      const SDeclaration* match = declaration->name.name == name ? declaration : nullptr;
      for (auto it = declaration->moreDeclarators.begin(); match == nullptr && it != declaration->moreDeclarators.end(); ++it)
        if (it->name.name == name) match = &*it;
      if (match == nullptr) continue;
      UnitTokenList type = match == declaration ? match->typeTokens : shared;
      if (match != declaration) type.insert(type.end(), match->typeTokens.begin(), match->typeTokens.end());
      parameter.setTokens(std::move(type), match->declaratorTokens);
      parameter.name = name;
      break;
    }
  }
}

}  // namespace

CStatementAnalyzer::CStatementAnalyzer(CSourceObject& file, CAnalysisContext* context)
    : file_(file), context_(context), cLanguage_(file.language == SourceLanguage::C) {
  stream_.setCLanguage(cLanguage_);
}

void CStatementAnalyzer::analyseFile() {
  if (cLanguage_) nameCppOnlyKeywords(0, file_.tokenStore.tokens.size());
  analyseUnits(file_.units, DECLARATION, 0);
}

void CStatementAnalyzer::analyseStretch(UnitList& units, size_t first, size_t end) {
  if (cLanguage_) nameCppOnlyKeywords(first, end);
  analyseUnits(units, DECLARATION, 0);
}

void CStatementAnalyzer::nameCppOnlyKeywords(size_t first, size_t end) {
  TokenVector& tokens = file_.tokenStore.tokens;
  end = std::min(end, tokens.size());
  for (size_t i = first; i < end; ++i) {
    SToken& token = tokens[i];
    if (isCppOnlyKeyword(token.type)) token = SToken(token.line, IDENTIFIER, tokenSpelling(token.type));
  }
}

void CStatementAnalyzer::joinOldStyleDefinitions(UnitList& units) {
  for (size_t i = 0; i < units.size(); ++i) {
    CSourceUnit& head = units[i];
    if (head.hasBody || head.kindDecided) continue;
    const int close = oldStyleListEnd(head);
    if (close == 0) continue;
    // The declarations run up to the body, a block without tokens.
    size_t body = i + 1;
    while (body < units.size() && !units[body].hasBody && !units[body].tokens.empty() &&
           typeAt(units[body], static_cast<int>(units[body].tokens.size()) - 1) == SEMI)
      ++body;
    if (body >= units.size() || !units[body].hasBody || !units[body].tokens.empty()) continue;
    // The head's first declaration becomes a unit of its own, before the others.
    CSourceUnit first(head.tokenVector);
    first.tokens.assign(head.tokens.begin() + close + 1, head.tokens.end());
    first.firstToken = first.tokens.front();
    first.lastToken = first.tokens.back();
    head.tokens.resize(static_cast<size_t>(close) + 1);
    // Each declaration, parsed as at file scope, types the parameters it names.
    std::vector<const SDeclaration*> declared;
    auto parse = [this](CSourceUnit& unit) {
      if (!parseUnit(unit, DECLARATION) && !unit.kindDecided) parseUnit(unit, DECLARATION2);
    };
    std::vector<CSourceUnit*> declarations{&first};
    for (size_t d = i + 1; d < body; ++d) declarations.push_back(&units[d]);
    for (CSourceUnit* declaration : declarations) {
      parse(*declaration);
      if (const auto* record = declaration->kind == UNIT_VARIABLE ? declaration->detailAs<SDeclaration>() : nullptr)
        declared.push_back(record);
    }
    head.children = std::move(units[body].children);
    head.hasBody = true;
    head.lastToken = units[body].lastToken;
    parse(head);
    if (auto* function = head.kind == UNIT_FUNCTION ? head.detailAs<SFunctionDeclaration>() : nullptr)
      typeOldStyleParameters(*function, declared, *head.tokenVector);
    units.erase(units.begin() + static_cast<std::ptrdiff_t>(i) + 1, units.begin() + static_cast<std::ptrdiff_t>(body) + 1);
  }
}

int CStatementAnalyzer::childContext(const CSourceUnit& unit) {
  if (const SStatementKind* statement = findStatementKind(unit.kind)) return statement->childContext;
  return elementKind(unit.kind).childContext;
}

bool CStatementAnalyzer::parseUnit(CSourceUnit& unit, int contextToken, const std::vector<int>* leftOut) {
  if (unit.kindDecided) return true;
  stream_.arm(contextToken, &unit, leftOut);
  // A first try that the entry rule fails at once leaves the unit as it is.
  if (stream_.entryFailsAtOnce()) return false;
  CUnitParser parser(stream_);
  parser.currentUnit = &unit;
  parser.setCLanguage(cLanguage_);
  parser.setRememberedExpressions(true);
  try {
    parser.startRule();
  } catch (const std::exception&) {
    // An index out of range or a length error inside an action: the unit
    // counts as parsed with what the actions set so far.
    return true;
  }
  return !parser.errorFlag;
}

bool CStatementAnalyzer::parseWithoutUnknownMacros(CSourceUnit& unit, int contextToken) {
  SUnitScope scope;
  scope.member = contextToken == INCLASS || contextToken == INSTRUCT || memberTemplate_;
  scope.enclosing = enclosingClass_;
  scope.cLanguage = cLanguage_;
  const SMacroFallback fallback = unknownMacroPositions(unit, scope);
  const std::vector<int>& leftOut = fallback.leftOut;
  if (leftOut.empty()) return false;
  // What the tries before made of the unit, should this one land nowhere.
  const int kind = unit.kind;
  const bool decided = unit.kindDecided;
  std::unique_ptr<SDetailRecord> detail = std::move(unit.detail);
  unit.kind = UNIT_UNKNOWN;
  unit.kindDecided = false;
  // The keyword-led declarations first (MACRO class X { ... }), then the
  // others, as the unit's own tries go.
  bool parsed = parseUnit(unit, contextToken, &leftOut);
  if (!parsed && !unit.kindDecided) parsed = parseUnit(unit, DECLARATION2, &leftOut);
  if (parsed && landsWithoutMacros(unit, scope, fallback)) return true;
  unit.kind = kind;
  unit.kindDecided = decided;
  unit.detail = std::move(detail);
  return false;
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
  if (cLanguage_ && contextToken == DECLARATION) joinOldStyleDefinitions(units);
  int access = ACCESS_PRIVATE;
  for (CSourceUnit& unit : units) {
    if (stopped()) return;
    if (unit.tokens.empty()) {
      unit.kindDecided = true;
      unit.kind = unit.hasBody ? UNIT_JUST_BRACE : UNIT_NOTHING;
    } else if (contextToken != INENUM && declaresNothing(unit, contextToken)) {
      unit.kindDecided = true;  // left without a kind: it adds no element
    } else if (!parseUnit(unit, contextToken) && !unit.kindDecided &&
               (contextToken == DECLARATION || contextToken == INCLASS || contextToken == INSTRUCT)) {
      // The second try may decide the unit and still report an error (a
      // macro's call taken for a variable, ALIGN_AS(64) char b[64];), or
      // leave it undecided without one.
      if ((contextToken != DECLARATION || !decideNamespaceHead(unit, depth)) &&
          (!parseUnit(unit, DECLARATION2) || !unit.kindDecided))
        parseWithoutUnknownMacros(unit, contextToken);
    }
    if (befriendsType(unit)) {
      // friend Other; and friend decltype(x); name a type, no variable.
      unit.kind = UNIT_UNKNOWN;
      unit.detail.reset();
    }
    if (contextToken == INCLASS) trackAccess(unit, access);
    // A head the parser split off with nothing after it (a template's) left
    // its block to a child without tokens: split it from the head's end.
    if (!unit.hasBody && unit.children.size() == 1 && !unit.tokens.empty()) {
      CSourceUnit& child = unit.children.front();
      if (child.hasBody && child.tokens.empty() && child.children.empty())
        CUnitSplitter::splitBodyAfter(child, unit.tokens.back(), false);
    }
    const int inner = childContext(unit);
    const bool walked = depth + 1 < kMaxDepth && inner != EXPRESSION && inner != NOPARSING;
    if (unit.hasBody && unit.children.empty()) {
      // A block the splitter left: a function's body stays so, to be made
      // when a view asks for it.
      if (leavesBody(unit, inner, depth)) continue;
      CUnitSplitter::splitBody(unit, walked && inner != STATEMENT);
    }
    if (unit.children.empty()) continue;
    if (!walked) {
      splitLeftBlocks(unit.children);
      continue;
    }
    if (inner == STATEMENT) {
      deepest_ = 0;
      classifyBody(unit.children, depth + 1);
      dropRemadeBody(unit);
    } else {
      // The members of a class know its name (a constructor has no type),
      // and so does the declaration of a member template.
      const std::string_view outer = enclosingClass_;
      const bool outerTemplate = memberTemplate_;
      if (inner == INCLASS || inner == INSTRUCT) {
        const auto* head = unit.detailAs<SClassHead>();
        enclosingClass_ = head != nullptr ? head->name.name.view() : std::string_view();
      }
      memberTemplate_ = unit.kind == UNIT_TEMPLATE &&
                        (contextToken == INCLASS || contextToken == INSTRUCT || memberTemplate_);
      analyseUnits(unit.children, inner, depth + 1);
      enclosingClass_ = outer;
      memberTemplate_ = outerTemplate;
    }
  }
}

bool CStatementAnalyzer::leavesBody(const CSourceUnit& unit, int childContext, int depth) const {
  // Made anew, the body stands at the top of its own tree: the walks over
  // it then meet their depth limit nowhere they did not here.
  return !keepBodies_ && childContext == STATEMENT && unit.kind == UNIT_FUNCTION &&
         depth + CUnitSplitter::kDeferredDepth + 2 < kMaxDepth;
}

void CStatementAnalyzer::splitLeftBlocks(UnitList& units) {
  std::vector<UnitList*> pending{&units};
  while (!pending.empty()) {
    UnitList* list = pending.back();
    pending.pop_back();
    for (CSourceUnit& unit : *list) {
      if (unit.hasBody && unit.children.empty()) CUnitSplitter::splitBody(unit, false);
      if (!unit.children.empty()) pending.push_back(&unit.children);
    }
  }
}

namespace {

// Classifies the units and the statement units below them, as deep as the
// tree may go; answers the deepest depth of a unit it classified (the
// units' own depth when the list is empty).
template <class Stopped>
int classifyUnits(UnitList& units, int depth, const Stopped& stopped) {
  int deepest = depth;
  for (CSourceUnit& unit : units) {
    if (stopped()) break;
    // A block left by the splitter is split before its unit is decided.
    if (unit.hasBody && unit.children.empty()) CUnitSplitter::splitBody(unit, false);
    CStatementClassifier(&unit, depth + 1 < CStatementAnalyzer::kMaxDepth).analyse();
    if (unit.children.empty()) continue;
    if (depth + 1 < CStatementAnalyzer::kMaxDepth && CStatementAnalyzer::childContext(unit) == STATEMENT)
      deepest = std::max(deepest, classifyUnits(unit.children, depth + 1, stopped));
    else
      CStatementAnalyzer::splitLeftBlocks(unit.children);
  }
  return deepest;
}

// A body whose units reach no deeper than this from the file's top came near
// neither the splitter's nesting limit nor the walks' depth limit.
constexpr int kRemadeDepth = static_cast<int>(CUnitSplitter::kMaxNesting) - 8;

}  // namespace

void CStatementAnalyzer::classifyBody(UnitList& units, int depth) {
  deepest_ = std::max(deepest_, classifyUnits(units, depth, [this] { return stopped(); }));
}

void CStatementAnalyzer::classifyStatements(UnitList& units, int depth) {
  classifyUnits(units, depth, [] { return false; });
}

void CStatementAnalyzer::dropRemadeBody(CSourceUnit& function) {
  if (keepBodies_ || function.kind != UNIT_FUNCTION || function.children.empty() || stopped()) return;
  if (deepest_ >= kRemadeDepth) return;
  // The body's first unit starts right after its opening brace.
  if (CUnitSplitter::bodyOpening(function) != function.children.front().firstToken - 1) return;
  function.children = UnitList();
}
