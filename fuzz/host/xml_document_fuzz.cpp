// Any text either reads as a tree or fails with one of the reader's texts,
// within the nesting bound and without reading past the text; a tree read
// that the writer takes reads back from its file as the same tree.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/xml_document.h"
#include "platform/engine_error.h"
#include "platform/paths.h"

namespace {

bool sameTree(const CXmlElement& a, const CXmlElement& b) {
  if (a.name != b.name || a.value != b.value || a.text != b.text || a.attributes.size() != b.attributes.size() ||
      a.children.size() != b.children.size())
    return false;
  for (size_t i = 0; i < a.attributes.size(); ++i)
    if (a.attributes[i].name != b.attributes[i].name || a.attributes[i].value != b.attributes[i].value) return false;
  for (size_t i = 0; i < a.children.size(); ++i)
    if (!sameTree(a.children[i], b.children[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A file in memory-backed storage, one per process.
  static const std::string written =
      platform::toWindowsPath("/dev/shm/plotra-fuzz-xml-" + std::to_string(::getpid()) + ".xml");
  CXmlDocument document;
  try {
    document.parse(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const CEngineError&) {
    return 0;
  }
  try {
    document.save(written);
  } catch (const CEngineError&) {
    return 0;  // a text the dialect cannot hold
  }
  CXmlDocument again;
  try {
    again.load(written);
  } catch (const CEngineError&) {
    __builtin_trap();
  }
  if (!sameTree(again.root, document.root)) __builtin_trap();
  return 0;
}
