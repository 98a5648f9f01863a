// Test support: C/C++ source text turned into analysed units without the
// disk, and the function units found in it by name.
#pragma once

#include <memory>
#include <string>

#include "analysis/statement_analyzer.h"
#include "frontend/source_object.h"
#include "frontend/token_store.h"
#include "frontend/unit_splitter.h"

namespace flow_test {

class CFunctionSource {
 public:
  explicit CFunctionSource(const std::string& code) : file_(std::make_unique<CProjectFile>("Z:\\t.cpp", nullptr)) {
    scanText(code, file_->tokenStore.tokens);
    CUnitSplitter::splitTokens(file_->tokenStore.tokens, file_->units, 0);
    file_->split = true;
    CStatementAnalyzer(*file_, nullptr).analyseFile();
  }

  // The first function unit of the name at any depth, or the first function
  // of the file for an empty name; null when there is none.
  const CSourceUnit* function(const std::string& name = "") const { return find(file_->units, name); }
  const TokenVector& tokens() const { return file_->tokenStore.tokens; }

 private:
  static const CSourceUnit* find(const UnitList& units, const std::string& name) {
    for (const CSourceUnit& unit : units) {
      if (unit.kind == UNIT_FUNCTION && (name.empty() || functionName(unit) == name)) return &unit;
      if (unit.kind != UNIT_FUNCTION)
        if (const CSourceUnit* found = find(unit.children, name)) return found;
    }
    return nullptr;
  }

  std::unique_ptr<CProjectFile> file_;
};

// A function "void f() { <body> }" of its own.
inline std::string inFunction(const std::string& body) { return "void f() {\n" + body + "\n}\n"; }

}  // namespace flow_test
