// A project file of XML (.vcproj, .vcxproj), read through the XML reader.
#pragma once

#include <string>

#include "host/project_settings.h"
#include "host/xml_document.h"

class CXmlProjectReader {
 public:
  explicit CXmlProjectReader(const std::string& path) : path(path) {}
  virtual ~CXmlProjectReader() = default;

  // Loads the file (its XML declaration may be left out, as XML allows) and
  // reads it for the configuration of that name (empty: the first it
  // lists); solutionFolder is what $(SolutionDir) stands for. A file that
  // cannot be read or parsed gives its problem and nothing else.
  SProjectSettings read(const std::string& configuration = std::string(),
                        const std::string& solutionFolder = std::string());
  // The same over a tree already loaded into the document.
  virtual SProjectSettings readTree(const std::string& configuration = std::string(),
                                    const std::string& solutionFolder = std::string()) const = 0;

  std::string path;
  CXmlDocument document;
};
