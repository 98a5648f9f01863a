#include "model_fixture.h"

#include "analysis/statement_analyzer.h"
#include "frontend/token_store.h"
#include "frontend/unit_splitter.h"
#include "frontend/unit_text.h"
#include "parser/detail_records.h"

namespace model_test {
namespace {

struct Stand {
  const CSourceUnit& unit;
  int type(int p) const { return p >= 0 && p < static_cast<int>(unit.tokens.size()) ? unit.tokenAt(p).type : 0; }
  std::string text(int p) const {
    const char* t = unit.tokenAt(p).text;
    return t != nullptr ? t : "";
  }
  std::vector<int> span(int from, int to) const {
    std::vector<int> out;
    unit.copySpan(from, to, out);
    return out;
  }
  // Splits from..to at commas outside parentheses and brackets.
  std::vector<std::pair<int, int>> commaSpans(int from, int to) const {
    std::vector<std::pair<int, int>> spans;
    int depth = 0, start = from;
    for (int p = from; p <= to; ++p) {
      if (type(p) == LP || type(p) == LB) ++depth;
      if (type(p) == RP || type(p) == RB) --depth;
      if (type(p) == COMMA && depth == 0) {
        spans.emplace_back(start, p - 1);
        start = p + 1;
      }
    }
    spans.emplace_back(start, to);
    return spans;
  }
};

bool isPointerOperator(int type) { return type == STAR || type == AND; }
bool isQualifier(int type) {
  return type == WORD_CONST || type == WORD_VOLATILE || type == WORD_STATIC || type == WORD_MUTABLE ||
         type == WORD_EXTERN;
}

bool declareFunction(CSourceUnit& unit, int lp) {
  Stand s{unit};
  int name = lp - 1;
  if (s.type(name) != IDENTIFIER) return false;
  SFunctionDeclaration function;
  function.name.name = s.text(name);
  int start = name;
  if (s.type(start - 1) == NEGATE) {
    function.name.name = "~" + function.name.name;
    --start;
  }
  while (s.type(start - 1) == CLCL && s.type(start - 2) == IDENTIFIER) {
    function.name.scopes.insert(function.name.scopes.begin(), s.text(start - 2));
    start -= 2;
  }
  function.typeTokens = s.span(0, start - 1);
  const int rp = unit.matchingParen(lp + 1);
  if (rp == 0) return false;
  if (rp > lp + 1) {
    for (auto [from, to] : s.commaSpans(lp + 1, rp - 1)) {
      if (from > to) continue;
      SDeclaration parameter;
      const bool named = to > from && s.type(to) == IDENTIFIER && s.type(to - 1) != CLCL;
      parameter.typeTokens = s.span(from, named ? to - 1 : to);
      if (named) parameter.name.name = s.text(to);
      function.parameters.push_back(std::move(parameter));
    }
  }
  unit.makeDetail<SFunctionDeclaration>(std::move(function));
  unit.kind = UNIT_FUNCTION;
  unit.kindDecided = true;
  return true;
}

// One declarator of from..to: its pointer operators, name and array bounds.
bool fillDeclarator(const Stand& s, int from, int to, SDeclaration& declaration, int& nameAt) {
  int end = to;
  for (int p = from; p <= to; ++p)
    if (s.type(p) == ASSIGN || s.type(p) == LB) {
      end = p - 1;
      break;
    }
  nameAt = -1;
  for (int p = end; p >= from; --p)
    if (s.type(p) == IDENTIFIER) {
      nameAt = p;
      break;
    }
  if (nameAt < 0) return false;
  declaration.name.name = s.text(nameAt);
  for (int p = nameAt + 1; p <= to && s.type(p) == LB; ++p) {
    const int rb = p;
    int close = rb;
    while (close <= to && s.type(close) != RB) ++close;
    for (int q = rb; q <= close && q <= to; ++q) declaration.declaratorTokens.push_back(s.unit.tokens[q]);
    p = close;
  }
  return true;
}

// class A : public B { ... }, struct { ... }, typedef union U { ... },
// class A; with the record of its head (its name only).
bool declareClass(CSourceUnit& unit) {
  Stand s{unit};
  const int n = static_cast<int>(unit.tokens.size());
  int key = s.type(0) == WORD_TYPEDEF ? 1 : 0;
  const int keyType = s.type(key);
  const int kind = keyType == WORD_CLASS ? UNIT_CLASS : keyType == WORD_STRUCT ? UNIT_STRUCT
                   : keyType == WORD_UNION ? UNIT_UNION : 0;
  if (kind == 0) return false;
  SClassHead head;
  if (unit.hasBody) {
    for (int p = key + 1; p < n && s.type(p) != COLON; ++p) {
      if (s.type(p) == LP || s.type(p) == SEMI) return false;
      if (s.type(p) == IDENTIFIER) head.name.name = s.text(p);
    }
  } else {
    if (n != key + 3 || s.type(key + 1) != IDENTIFIER || s.type(key + 2) != SEMI) return false;
    head.name.name = s.text(key + 1);
  }
  unit.makeDetail<SClassHead>(std::move(head));
  unit.kind = kind;
  unit.kindDecided = true;
  CProjectFile scratch("", nullptr);
  CStatementAnalyzer(scratch, nullptr).analyseUnits(unit.children, kind == UNIT_CLASS ? INCLASS : INSTRUCT, 1);
  return true;
}

bool declareVariable(CSourceUnit& unit) {
  Stand s{unit};
  const int n = static_cast<int>(unit.tokens.size());
  const int last = s.type(n - 1) == SEMI ? n - 2 : n - 1;
  if (last < 1) return false;
  auto spans = s.commaSpans(0, last);
  SDeclaration first;
  int nameAt = -1;
  if (!fillDeclarator(s, spans[0].first, spans[0].second, first, nameAt)) return false;
  int typeEnd = nameAt - 1;
  while (typeEnd >= 0 && (isPointerOperator(s.type(typeEnd)) || s.type(typeEnd) == WORD_CONST)) {
    first.hasDeclaratorPrefix = true;
    --typeEnd;
  }
  if (typeEnd < 0) return false;
  first.typeTokens = s.span(0, nameAt - 1);
  for (int p = 0; p <= typeEnd; ++p)
    if (!isQualifier(s.type(p))) first.typeNameTokens.push_back(unit.tokens[p]);
  // Each further declarator holds the ones after it.
  SDeclaration* tail = &first;
  for (size_t i = 1; i < spans.size(); ++i) {
    SDeclaration next;
    int at = -1;
    if (!fillDeclarator(s, spans[i].first, spans[i].second, next, at)) return false;
    next.typeTokens = s.span(spans[i].first, at - 1);
    tail->hasMoreDeclarators = true;
    tail->moreDeclarators.push_back(std::move(next));
    tail = &tail->moreDeclarators.back();
  }
  unit.makeDetail<SDeclaration>(std::move(first));
  unit.kind = UNIT_VARIABLE;
  unit.kindDecided = true;
  return true;
}

void describeDetail(const CSourceUnit& unit, std::string& out) {
  if (const std::string* text = unit.detailText()) {
    out += "(" + *text + ")";
  } else if (const std::vector<int>* tokens = unit.detailTokens()) {
    out += "(" + joinTokenText(*unit.tokenVector, *tokens, true) + ")";
  } else if (const auto* header = unit.detailAs<SForHeader>()) {
    const TokenVector& v = *unit.tokenVector;
    out += "(" + joinTokenText(v, header->initTokens, true) + "|" + joinTokenText(v, header->conditionTokens, true) +
           "|" + joinTokenText(v, header->stepTokens, true) + ")";
  }
}

void describeElements(const CClassRecord& element, const std::string& prefix, std::string& out) {
  if (element.children == nullptr) return;
  for (const auto& child : *element.children) {
    const std::string name = prefix.empty() ? child->name : prefix + "::" + child->name;
    out += std::to_string(child->kind) + " " + name + "\n";
    describeElements(*child, name, out);
  }
}

}  // namespace

std::unique_ptr<CProjectFile> analysedFile(const std::string& path, const std::string& code,
                                           CAnalysisContext* context) {
  auto file = std::make_unique<CProjectFile>(path, context);
  scanText(code, file->tokenStore.tokens);
  CUnitSplitter::splitTokens(file->tokenStore.tokens, file->units, 0);
  file->split = true;
  CStatementAnalyzer(*file, context).analyseFile();
  declareRest(file->units);
  file->analysed = true;
  return file;
}

void declareRest(std::vector<CSourceUnit>& units) {
  for (CSourceUnit& unit : units) {
    if (!unit.kindDecided && !unit.tokens.empty()) {
      int lp = -1;
      for (int p = 0; p < static_cast<int>(unit.tokens.size()); ++p)
        if (unit.tokenAt(p).type == LP || unit.tokenAt(p).type == ASSIGN) {
          lp = unit.tokenAt(p).type == LP ? p : -1;
          break;
        }
      if (!declareClass(unit) && (lp > 0 ? declareFunction(unit, lp) : declareVariable(unit))) {
        // A function body is classified as the analysis would have done.
        if (unit.kind == UNIT_FUNCTION && !unit.children.empty()) {
          CProjectFile scratch("", nullptr);
          CStatementAnalyzer(scratch, nullptr).classifyBody(unit.children, 1);
        }
      }
    }
    const int kind = unit.kind;
    if (kind == UNIT_CLASS || kind == UNIT_STRUCT || kind == UNIT_UNION || kind == UNIT_NAMESPACE ||
        kind == UNIT_TEMPLATE)
      declareRest(unit.children);
  }
}

std::string describeUnits(const std::vector<CSourceUnit>& units) {
  std::string out;
  for (const CSourceUnit& unit : units) {
    if (!out.empty()) out += " / ";
    out += std::to_string(unit.kind);
    describeDetail(unit, out);
    if (!unit.children.empty()) out += "{" + describeUnits(unit.children) + "}";
  }
  return out;
}

std::string describeModel(const CClassRecord& root) {
  std::string out;
  describeElements(root, "", out);
  return out;
}

const CClassRecord* findElement(const CClassRecord& root, const std::string& qualifiedName) {
  const CClassRecord* at = &root;
  size_t from = 0;
  while (at != nullptr) {
    const size_t sep = qualifiedName.find("::", from);
    const std::string part = qualifiedName.substr(from, sep == std::string::npos ? std::string::npos : sep - from);
    const CClassRecord* next = nullptr;
    if (at->children != nullptr)
      for (const auto& child : *at->children)
        if (child->name == part) {
          next = child.get();
          break;
        }
    at = next;
    if (sep == std::string::npos) break;
    from = sep + 2;
  }
  return at;
}

int elementLine(const CClassRecord& element) {
  const CSourceUnit* unit = !element.declarations.empty()  ? element.declarations.front()
                            : !element.definitions.empty() ? element.definitions.front()
                                                           : nullptr;
  if (unit == nullptr || unit->tokens.empty()) return 0;
  return unit->tokenAt(0).line;
}

}  // namespace model_test
