// Reads a Visual Studio project of the .vcxproj kind through the XML
// reader: the "Include" of every ClCompile item, and the defines and
// include folders of every PreprocessorDefinitions and
// AdditionalIncludeDirectories element, merged over every configuration.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "host/xml_document.h"

class CVcxprojReader {
 public:
  explicit CVcxprojReader(const std::string& path);

  // Loads and walks the document, then resolves the source paths against the
  // project's folder; a missing source is reported on the standard output
  // and left out. A file that cannot be read or parsed gives nothing.
  void read();
  // The walk alone, over a tree already loaded.
  void readTree(const CXmlElement& element, const CXmlElement* parent = nullptr);

  std::string projectPath;
  CXmlDocument document;
  std::vector<std::string> relativeSourcePaths;
  std::vector<std::string> fullSourcePaths;
  std::set<std::string> defines;
  // The compiler's (ClCompile's), as written, in the order the compiler
  // searches them, each once.
  std::vector<std::string> includeFolders;
};
