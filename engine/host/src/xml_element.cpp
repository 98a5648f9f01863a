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

void CXmlElement::clear() {
  name.clear();
  value.clear();
  text.clear();
  attributes.clear();
  children.clear();
}
