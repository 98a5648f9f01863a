// Any text either reads as a tree or fails with one of the reader's texts,
// within the nesting bound and without reading past the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CXmlDocument document;
  try {
    document.parse(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::string&) {
  }
  return 0;
}
