#include "model_fixture.h"

#include "analysis/function_body.h"
#include "analysis/statement_analyzer.h"
#include "frontend/token_store.h"
#include "frontend/unit_splitter.h"
#include "frontend/unit_text.h"
#include "parser/detail_records.h"

namespace model_test {
namespace {

void describeDetail(const CSourceUnit& unit, std::string& out) {
  if (const std::string* text = unit.detailText()) {
    out += "(" + *text + ")";
  } else if (const UnitTokenList* tokens = unit.detailTokens()) {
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
    const std::string name = prefix.empty() ? child->name.str() : prefix + "::" + child->name;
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
  file->analysed = true;
  return file;
}

std::string describeUnits(const UnitList& units) {
  std::string out;
  for (const CSourceUnit& unit : units) {
    if (!out.empty()) out += " / ";
    out += std::to_string(unit.kind);
    describeDetail(unit, out);
    const CFunctionBody body(unit);
    if (!body.units().empty()) out += "{" + describeUnits(body.units()) + "}";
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
  const CSourceUnit* unit = element.firstUnit();
  if (unit == nullptr || unit->tokens.empty()) return 0;
  return unit->tokenAt(0).line;
}

}  // namespace model_test
