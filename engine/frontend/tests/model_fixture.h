// Test support for the statement analysis and the code model: source text
// turned into an analysed file without touching the disk, and text forms of
// unit trees and models that tests compare against.
#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "frontend/analysis_context.h"
#include "frontend/include_registry.h"
#include "frontend/source_object.h"
#include "frontend/source_unit.h"
#include "frontend/unit_kind.h"

namespace model_test {

// A project file whose tokens come from a text: scanned, split and analysed.
std::unique_ptr<CProjectFile> analysedFile(const std::string& path, const std::string& code,
                                           CAnalysisContext* context);

// "kind:detail{child / child}" per unit: the kind, the text or token-list
// detail, then the children.
std::string describeUnits(const UnitList& units);

// One line per element below the root, depth first in the model's order:
// "<kind> <qualified name>".
std::string describeModel(const CClassRecord& root);

// The element at a qualified name ("A::B::f"; the first of equal names), or
// null.
const CClassRecord* findElement(const CClassRecord& root, const std::string& qualifiedName);

// The source line of an element's first declaration (else definition).
int elementLine(const CClassRecord& element);

// Files analysed from text and handed to a manager, whose rebuild is under
// test. Every file added with add() is a project file; headers are
// registered includes of the project file that names them.
class Model {
 public:
  Model() : manager(&context) { context.console = false; }

  CProjectFile& add(const std::string& path, const std::string& code, bool shown = true) {
    context.addFile(path, true, shown);
    manager.projectFiles.push_back(analysedFile(path, code, &context));
    return *manager.projectFiles.back();
  }
  // A header the project file includes.
  void include(CProjectFile& includer, const std::string& path, const std::string& code) {
    std::unique_ptr<CProjectFile> header = analysedFile(path, code, &context);
    const int32_t count = static_cast<int32_t>(header->tokenStore.count());
    const SIncludeKey key = CIncludeRegistry::keyOf(*header);
    const int32_t number = manager.includes.add(key, count, header.release());
    includer.includeList.push_back(number);
  }
  std::string build(int filter = UNIT_ALL) {
    manager.rebuildModel(filter);
    return describeModel(*manager.root);
  }
  const CClassRecord& at(const std::string& name) {
    const CClassRecord* element = findElement(*manager.root, name);
    if (element == nullptr) throw std::runtime_error("no element " + name);
    return *element;
  }
  int count(const std::string& name) {
    const auto& children = *manager.root->children;
    return static_cast<int>(
        std::count_if(children.begin(), children.end(), [&](const auto& e) { return e->name == name; }));
  }

  CAnalysisContext context{false};
  CAnalysisManager manager;
};

}  // namespace model_test
