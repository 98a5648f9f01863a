// Reads a Visual Studio project of the .vcxproj kind through the XML reader:
// the "Include" of every ClCompile item, and for one configuration the
// defines, include folders and language standard of the item definitions'
// ClCompile, and the platform toolset. An element whose Condition does not
// hold for the configuration is passed over with all it holds; the
// resource compiler's settings (ResourceCompile) and a single item's do
// not count.
#pragma once

#include <string>

#include "host/xml_project_reader.h"

class CVcxprojReader : public CXmlProjectReader {
 public:
  using CXmlProjectReader::CXmlProjectReader;
  SProjectSettings readTree(const std::string& configuration = std::string(),
                            const std::string& solutionFolder = std::string()) const override;
};

// Whether an MSBuild condition holds for a configuration ("Debug") and
// platform ("Win32"): comparisons of quoted texts with == and != (without
// regard to case), joined by `and` and `or`, with $(Configuration) and
// $(Platform) put in and other properties empty. A condition of another
// form holds.
bool msbuildConditionHolds(const std::string& condition, const std::string& configuration,
                           const std::string& platformName);
