// Any text either fails to read as a document or is applied to the style
// without overflowing a number, a font description or the stack.
#include <cstddef>
#include <cstdint>
#include <string>

#include "functionviews/nsd_style.h"
#include "host/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One style for the whole run: its fonts are made once, and each input is
  // applied over what the ones before left.
  static SNSDStyle style;
  CXmlDocument document;
  try {
    document.parse(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::string&) {
    return 0;
  }
  applyNSDStyle(document.root, style, size % 2 == 0);
  return 0;
}
