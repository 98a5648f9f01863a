#include "host/vcxproj_reader.h"

#include <iostream>

#include "frontend/console_line.h"
#include "host/log_prefix.h"
#include "platform/engine_error.h"
#include "project_files.h"

namespace {

constexpr int kSourceMessage = 3;
constexpr int kMissingSourceMessage = 28;

// Every piece between semicolons, handed to insert.
template <class Insert>
void forEachPiece(const std::string& list, Insert insert) {
  size_t start = 0;
  for (;;) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) {
      insert(list.substr(start));
      return;
    }
    insert(list.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

CVcxprojReader::CVcxprojReader(const std::string& path) : projectPath(path) {}

void CVcxprojReader::read() {
  try {
    document.load(projectPath);
  } catch (const CEngineError& error) {
    std::cout << "Project: " + consolePath(projectPath) + " : cannot be read (" + error.message() + ")\n";
    return;
  }
  readTree(document.root);
  plotra_host::resolveSourcePaths(
      plotra_host::projectFolderOf(projectPath), relativeSourcePaths, fullSourcePaths, [](const std::string& path) {
        std::cout << logPrefix(kSourceMessage) + ": " + path + " " + logPrefix(kMissingSourceMessage) + "\n";
      });
}

void CVcxprojReader::readTree(const CXmlElement& element, const CXmlElement* parent) {
  // The tree's depth is bounded by the XML reader. The reader leaves XML's
  // references in the texts; the project's values are read without them.
  if (element.name == "ClCompile" && element.findAttribute("Include") != nullptr) {
    relativeSourcePaths.push_back(plotra_host::decodeXmlReferences(element.findAttribute("Include")->value));
  } else if (element.name == "PreprocessorDefinitions" && !element.children.empty()) {
    forEachPiece(plotra_host::decodeXmlReferences(element.children.front().text),
                 [this](const std::string& piece) { plotra_host::insertDefine(piece, defines); });
  } else if (element.name == "AdditionalIncludeDirectories" && !element.children.empty() &&
             (parent == nullptr || parent->name == "ClCompile")) {
    // The resource and interface compilers' folders are theirs.
    plotra_host::forEachListPiece(
        plotra_host::decodeXmlReferences(element.children.front().text), ";",
        [this](const std::string& piece) { plotra_host::appendFolder(includeFolders, piece); },
        plotra_host::kFolderAround);
  }
  for (const CXmlElement& child : element.children) readTree(child, &element);
}
