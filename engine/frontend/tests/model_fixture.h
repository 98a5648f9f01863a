// Test support for the statement analysis and the code model: source text
// turned into an analysed file without touching the disk, and text forms of
// unit trees and models that tests compare against.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/class_record.h"
#include "frontend/analysis_context.h"
#include "frontend/source_object.h"
#include "frontend/source_unit.h"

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

}  // namespace model_test
