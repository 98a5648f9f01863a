/*
 * Turns a loaded .vcproj tree into project settings. readTree chooses one configuration, hands the
 * defines and include folders of its compiler tool to a CProjectSettingsMaker, then adds the
 * sources from the whole Files tree. The sources do not depend on the configuration chosen.
 */
#include "host/vcproj_reader.h"

#include "project_files.h"

namespace {

// An attribute's value with XML's references read; empty when it is absent.
std::string attributeOf(const CXmlElement& element, const char* name) {
  const CXmlAttribute* attribute = element.findAttribute(name);
  return attribute != nullptr ? plotra_host::decodeXmlReferences(attribute->value) : std::string();
}

// The sources of the File elements at any depth (inside Filter elements).
void collectSources(const CXmlElement& element, plotra_host::CProjectSettingsMaker& maker) {
  for (const CXmlElement& child : element.children) {
    if (child.name == "File") {
      const std::string path = attributeOf(child, "RelativePath");
      // Headers and other files are listed as File elements too; only C and C++ extensions count
      // as sources.
      if (!path.empty() && plotra_host::hasCppExtension(path)) maker.source(path);
    } else if (child.name == "Filter") {
      collectSources(child, maker);
    }
  }
}

}  // namespace

SProjectSettings CVcprojReader::readTree(const std::string& configuration, const std::string& solutionFolder) const {
  plotra_host::CProjectSettingsMaker maker(path, solutionFolder);
  const CXmlElement& root = document.root;
  // A version of 0 leaves the maker's own value in place.
  if (const int version = compilerVersionOfVcproj(attributeOf(root, "Version")); version != 0)
    maker.compiler().version = version;
  // Runs parallel to names: names[i] is the name of configurations[i]. The pointers lead into the
  // document, which does not change here.
  std::vector<const CXmlElement*> configurations;
  std::vector<std::string> names;
  if (const CXmlElement* list = root.findChild("Configurations"))
    for (const CXmlElement& child : list->children)
      if (child.name == "Configuration") {
        configurations.push_back(&child);
        names.push_back(attributeOf(child, "Name"));
      }
  // Must come before the loop, as isChosen() compares with the configuration settled here.
  maker.chooseConfiguration(names, configuration);
  for (size_t i = 0; i < configurations.size(); ++i) {
    if (!maker.isChosen(names[i])) continue;
    for (const CXmlElement& tool : configurations[i]->children) {
      if (tool.name != "Tool" || attributeOf(tool, "Name") != "VCCLCompilerTool") continue;
      // Separated by semicolons or commas.
      plotra_host::forEachListPiece(attributeOf(tool, "PreprocessorDefinitions"), ";,",
                                    [&](const std::string& piece) { maker.define(piece); });
      plotra_host::forEachListPiece(
          attributeOf(tool, "AdditionalIncludeDirectories"), ";,",
          [&](const std::string& piece) { maker.includeFolder(piece); }, plotra_host::kFolderAround);
    }
    // Only the first configuration of the chosen name counts; a second one of that name would add
    // its defines and folders to the first's.
    break;
  }
  if (const CXmlElement* files = root.findChild("Files")) collectSources(*files, maker);
  return maker.take();
}
