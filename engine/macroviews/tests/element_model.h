// A small code model built by hand for the element-box tests: elements with
// a kind, a shown flag, file numbers and units whose access level and body
// the tests choose.
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/class_record.h"
#include "frontend/detail_record.h"
#include "frontend/source_unit.h"
#include "frontend/token_store.h"
#include "frontend/unit_kind.h"
#include "host/font_set.h"
#include "macroviews/element_box.h"

namespace macroviews_test {

struct SAccessDetail : SDetailRecord {
  explicit SAccessDetail(int level) : level(level) {}
  int accessLevel() const override { return level; }
  int level;
};

class CModel {
 public:
  CModel() : root(std::make_unique<CClassRecord>("", UNIT_GLOBAL_SCOPE)) {}

  // A child element of the parent (the root by default); overloads of one
  // name differ in their signature.
  CClassRecord& add(const std::string& name, int kind, CClassRecord* parent = nullptr,
                    std::string_view signature = {}) {
    if (parent == nullptr) parent = root.get();
    if (!parent->children) parent->children = std::make_unique<ClassRecordSet>();
    auto element = std::make_unique<CClassRecord>(name, kind);
    element->signature = signature;
    element->parent = parent;
    CClassRecord& added = *element;
    parent->children->insert(std::move(element));
    return added;
  }
  // A declaration (no body) or definition unit of the element's own kind,
  // with an access level, at a line of a file.
  const CSourceUnit& declare(CClassRecord& element, int access, bool definition = false, int line = 1,
                             const std::string& file = "Z:\\a.cpp") {
    std::unique_ptr<CTokenStore>& store = files_[file];
    if (store == nullptr) {
      store = std::make_unique<CTokenStore>();
      store->path = file;
    }
    TokenVector& tokens = store->tokens;
    auto unit = std::make_unique<CSourceUnit>(&tokens);
    unit->kind = element.kind;
    unit->hasBody = definition;
    unit->detail = std::make_unique<SAccessDetail>(access);
    tokens.push_back(SToken{});
    tokens.back().line = line;
    unit->tokens.push_back(static_cast<int>(tokens.size()) - 1);
    if (definition)
      element.definitions.push_back(unit.get());
    else
      element.declarations.push_back(unit.get());
    units_.push_back(std::move(unit));
    return *units_.back();
  }

  // The files' tokens packed, as a pass leaves them.
  void packFiles() {
    for (auto& [path, store] : files_) store->pack();
  }
  const CTokenStore& file(const std::string& path) const { return *files_.at(path); }

  std::unique_ptr<CClassRecord> root;

 private:
  // A file's tokens, whose store gives its units their path. The stores
  // outlive the units, which point at them.
  std::map<std::string, std::unique_ptr<CTokenStore>> files_;
  std::vector<std::unique_ptr<CSourceUnit>> units_;
};

// Arial, bold for the scopes, as the views' fonts are made.
inline CFontSet testFonts() {
  CFontSet fonts;
  fonts.defaultFont.create("Arial", 10, false);
  fonts.secondFont.create("Arial", 11, true);
  for (int kind : {UNIT_CLASS, UNIT_STRUCT, UNIT_UNION, UNIT_NAMESPACE}) {
    CFontSpec font;
    font.create("Arial", 10, true);
    fonts.setFont(kind, font);
  }
  return fonts;
}

// The names of a level of boxes, in order.
inline std::vector<std::string> names(const ElementTree& tree) {
  std::vector<std::string> out;
  for (const SElementBox& box : tree) out.push_back(box.element->name.str());
  return out;
}

}  // namespace macroviews_test
