// The tree of the system's XML dialect: elements with a name, an optional
// value of their own, attributes and children, and nameless text elements
// that hold character content.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

class CXmlElement;

class CXmlAttribute {
 public:
  CXmlAttribute() = default;
  CXmlAttribute(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}

  std::string name;
  // Without the quotes; empty when the attribute was written without "=".
  std::string value;
};

// One entry of a list of a catalogue file (the help pages' links and code
// samples, the class builder's categories and items): its element and the
// values of the attributes asked for, in the order asked.
struct SXmlListEntry {
  const CXmlElement* element;
  std::vector<std::string> values;
};

// A value type: copying an element copies its whole subtree.
class CXmlElement {
 public:
  CXmlElement() = default;
  explicit CXmlElement(std::string name) : name(std::move(name)) {}
  CXmlElement(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}

  // The first child or attribute whose name equals the given one byte for
  // byte (case matters); nullptr when there is none.
  const CXmlElement* findChild(const std::string& childName) const;
  CXmlElement* findChild(const std::string& childName);
  const CXmlAttribute* findAttribute(const std::string& attributeName) const;
  // The children of the first child of that name which carry every one of
  // the required attributes, in their order; a child lacking one is passed
  // over. None without such a child.
  std::vector<SXmlListEntry> listEntries(const std::string& listName,
                                         std::initializer_list<const char*> required) const;

  // Appends a copy at the end of the lists.
  void appendAttribute(const CXmlAttribute& attribute) { attributes.push_back(attribute); }
  void appendChild(const CXmlElement& child) { children.push_back(child); }

  void clear();

  // Empty for a text element.
  std::string name;
  // The element's own value, written after its name as ="...".
  std::string value;
  // The character content of a text element; empty for named elements.
  std::string text;
  std::vector<CXmlAttribute> attributes;
  std::vector<CXmlElement> children;
};
