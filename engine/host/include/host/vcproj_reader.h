// Reads a Visual Studio .NET to 2008 project (.vcproj) through the XML
// reader, its attributes in whatever layout the file has them: the C/C++
// source files of its File elements, and for one configuration the defines
// and include folders of its C++ compiler tool (VCCLCompilerTool). The
// resource and interface compilers' settings, and a single file's, do not
// count.
#pragma once

#include <string>

#include "host/xml_project_reader.h"

class CVcprojReader : public CXmlProjectReader {
 public:
  using CXmlProjectReader::CXmlProjectReader;
  SProjectSettings readTree(const std::string& configuration = std::string(),
                            const std::string& solutionFolder = std::string()) const override;
};
