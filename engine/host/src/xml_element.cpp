/*
 * Finds children and attributes of an element by exact, case-sensitive name; the first match in
 * document order wins and null means there is none. On top of these lookups it turns a named child
 * into rows of attribute values. The pointers it returns lead into the element's own containers,
 * so they must not be used after clear().
 */
#include "host/xml_element.h"

#include <algorithm>

const CXmlElement* CXmlElement::findChild(const std::string& childName) const {
  auto found = std::find_if(children.begin(), children.end(),
                            [&](const CXmlElement& child) { return child.name == childName; });
  return found == children.end() ? nullptr : &*found;
}

CXmlElement* CXmlElement::findChild(const std::string& childName) {
  return const_cast<CXmlElement*>(static_cast<const CXmlElement*>(this)->findChild(childName));
}

const CXmlAttribute* CXmlElement::findAttribute(const std::string& attributeName) const {
  auto found = std::find_if(attributes.begin(), attributes.end(),
                            [&](const CXmlAttribute& attribute) { return attribute.name == attributeName; });
  return found == attributes.end() ? nullptr : &*found;
}

std::vector<SXmlListEntry> CXmlElement::listEntries(const std::string& listName,
                                                    std::initializer_list<const char*> required) const {
  std::vector<SXmlListEntry> entries;
  const CXmlElement* list = findChild(listName);
  // An absent list and a list without children give the same empty result.
  if (list == nullptr) return entries;
  for (const CXmlElement& child : list->children) {
    SXmlListEntry entry{&child, {}};
    for (const char* name : required) {
      const CXmlAttribute* attribute = child.findAttribute(name);
      if (attribute == nullptr) break;
      entry.values.push_back(attribute->value);
    }
    // A break above leaves the row short: with two names required and the second absent, values
    // holds one of two and the child is dropped.
    if (entry.values.size() == required.size()) entries.push_back(std::move(entry));
  }
  return entries;
}

void CXmlElement::clear() {
  name.clear();
  value.clear();
  text.clear();
  attributes.clear();
  children.clear();
}
