#include "analysis/class_record.h"

#include <cstring>

#include "frontend/token_type.h"
#include "frontend/unit_kind.h"

namespace {

// -1, 0 or 1 as a compares before, with or after b.
int compareTokens(const SToken& a, const SToken& b) {
  if (a.type != b.type) return a.type < b.type ? -1 : 1;
  if (a.type != IDENTIFIER) return 0;
  const int order = std::strcmp(a.text() != nullptr ? a.text() : "", b.text() != nullptr ? b.text() : "");
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

bool SClassRecordOrder::operator()(const std::unique_ptr<CClassRecord>& a,
                                   const std::unique_ptr<CClassRecord>& b) const {
  return *a < *b;
}
bool SClassRecordOrder::operator()(const std::unique_ptr<CClassRecord>& a, const CClassRecord& b) const {
  return *a < b;
}
bool SClassRecordOrder::operator()(const CClassRecord& a, const std::unique_ptr<CClassRecord>& b) const {
  return a < *b;
}

CClassRecord::CClassRecord(std::string name, int kind) : name(std::move(name)), kind(kind) {}

CClassRecord::CClassRecord(const CClassRecord& other) { copyFrom(other); }

CClassRecord& CClassRecord::operator=(const CClassRecord& other) {
  if (this != &other) copyFrom(other);
  return *this;
}

void CClassRecord::copyFrom(const CClassRecord& other) {
  name = other.name;
  kind = other.kind;
  isTemplate = other.isTemplate;
  shown = other.shown;
  declarations = other.declarations;
  definitions = other.definitions;
  declarationFiles = other.declarationFiles;
  definitionFiles = other.definitionFiles;
  fileNumbers = other.fileNumbers;
  valueUsers.clear();
  pointerUsers.clear();
  parent = other.parent;
  signature = other.signature;
  if (other.children == nullptr) {
    children.reset();
    return;
  }
  auto copy = std::make_unique<ClassRecordSet>();
  for (const auto& child : *other.children) copy->insert(copy->end(), std::make_unique<CClassRecord>(*child));
  children = std::move(copy);
}

bool CClassRecord::operator<(const CClassRecord& other) const {
  if (const int order = name.compare(other.name); order != 0) return order < 0;
  if (signature.size() != other.signature.size()) return signature.size() < other.signature.size();
  for (size_t i = 0; i < signature.size(); ++i) {
    const std::vector<SToken>& mine = signature[i];
    const std::vector<SToken>& theirs = other.signature[i];
    if (mine.size() != theirs.size()) return mine.size() < theirs.size();
    for (size_t t = 0; t < mine.size(); ++t)
      if (const int order = compareTokens(mine[t], theirs[t]); order != 0) return order < 0;
  }
  return false;
}
