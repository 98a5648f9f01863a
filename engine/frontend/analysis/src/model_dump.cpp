/*
 * Prints the tree of class records as text, one line per element with tab-separated kind,
 * qualified name, file and line, going depth first so that an element's line comes before those of
 * its children.
 */
#include "analysis/model_dump.h"

#include <string>

#include "analysis/class_record.h"
#include "frontend/element_kinds.h"
#include "frontend/source_unit.h"
#include "platform/paths.h"

const char* modelKindName(int kind) { return elementKind(kind).dumpName; }

namespace {

void writeElement(const CClassRecord& element, const std::string& name, std::ostream& out) {
  // Where the element is defined (a class's body, not its first forward
  // declaration), else where it is first declared: the place a click opens.
  const CSourceUnit* unit = !element.definitions.empty()  ? element.definitions.front()
                            : element.declarations.empty() ? nullptr
                                                           : element.declarations.front();
  std::string file;
  int line = 0;
  if (unit != nullptr) {
    const std::string path = unit->filePath();
    // Without a host form, the path is written as the unit gives it.
    file = platform::toHostPath(path).value_or(path);
    if (!unit->tokens.empty()) line = unit->tokenAt(0).line;
  }
  out << modelKindName(element.kind) << '\t' << name << '\t' << file << '\t' << line << '\n';
}

void writeChildren(const CClassRecord& element, const std::string& prefix, std::ostream& out) {
  if (element.children == nullptr) return;
  for (const auto& child : *element.children) {
    // Prefix "net" and child "Node" give "net::Node"; the empty prefix at the top avoids a leading
    // "::".
    const std::string name = prefix.empty() ? child->name.str() : prefix + "::" + child->name;
    writeElement(*child, name, out);
    writeChildren(*child, name, out);
  }
}

}  // namespace

// The root itself gets no row.
void writeModelText(const CClassRecord& root, std::ostream& out) { writeChildren(root, "", out); }
