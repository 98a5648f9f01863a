#include "headless/project_census.h"

#include <optional>
#include <vector>

#include "host/dsp_reader.h"
#include "host/solution_reader.h"
#include "host/vcproj_reader.h"
#include "host/vcxproj_reader.h"
#include "platform/engine_error.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace headless {

namespace {

// A path as the host writes it; one far longer than any real path (a name
// of megabytes in a solution) is shortened to its two ends and its length.
std::string shown(const std::string& windowsPath) {
  std::optional<std::string> host = platform::toHostPath(windowsPath);
  std::string path = host ? *host : windowsPath;
  constexpr size_t kLongest = 160;
  if (path.size() > kLongest)
    path = path.substr(0, 80) + "..." + path.substr(path.size() - 40) + " (" + std::to_string(path.size()) +
           " characters)";
  return path;
}

bool endsWithNoCase(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() && platform::equalsNoCase(text.substr(text.size() - ending.size()), ending);
}

std::string count(size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// How many of the sources a project lists, taken from its folder, are files.
size_t existing(const std::string& projectPath, const std::vector<std::string>& relative) {
  const std::string folder = platform::folderPart(projectPath);
  size_t found = 0;
  for (const std::string& path : relative)
    if (platform::fileExists(platform::fullWindowsPath(path, folder))) ++found;
  return found;
}

// The files a project imports (property sheets, targets), whose items the
// readers do not follow.
size_t imports(const CXmlElement& element) {
  size_t found = element.name == "Import" && element.findAttribute("Project") != nullptr ? 1 : 0;
  for (const CXmlElement& child : element.children) found += imports(child);
  return found;
}

// One project's sources, read as its reader collects them; what was found
// says what the project holds ("lists ...").
SProjectCensus projectCensus(const std::string& path) {
  SProjectCensus census;
  std::vector<std::string> listed;
  std::string note;
  if (endsWithNoCase(path, ".vcxproj")) {
    CVcxprojReader reader(path);
    try {
      reader.document.load(path);
    } catch (const CEngineError& error) {
      census.found = "cannot be read (" + error.message() + ")";
      return census;
    }
    reader.readTree(reader.document.root);
    listed = reader.relativeSourcePaths;
    if (const size_t imported = imports(reader.document.root); imported > 0)
      note = " (its items may lie in the " + count(imported, "file", "files") +
             " it imports, which the project readers do not follow)";
  } else {
    std::optional<std::vector<std::string>> lines = platform::readTextLines(path);
    if (!lines) {
      census.found = platform::fileExists(path) ? "cannot be read" : "does not exist";
      return census;
    }
    if (endsWithNoCase(path, ".dsp")) {
      CDspReader reader(path);
      reader.readLines(*lines);
      listed = reader.relativeSourcePaths;
    } else {
      CVcprojReader reader(path);
      reader.readLines(*lines);
      listed = reader.relativeSourcePaths;
    }
  }
  census.sources = existing(path, listed);
  if (listed.empty())
    census.found = "lists no C/C++ source file" + note;
  else if (census.sources == 0)
    census.found = "lists " + count(listed.size(), "C/C++ source file", "C/C++ source files") + ", none of which exists";
  else
    census.found = "lists " + count(listed.size(), "C/C++ source file", "C/C++ source files") + ", " +
                   std::to_string(census.sources) + " of which " + (census.sources == 1 ? "exists" : "exist");
  return census;
}

}  // namespace

SProjectCensus takeProjectCensus(const std::string& projectPath) {
  if (!endsWithNoCase(projectPath, ".sln")) return projectCensus(projectPath);
  SProjectCensus census;
  CSolutionReader solution(projectPath);
  if (!solution.isOpened()) {
    census.found = platform::fileExists(projectPath) ? "cannot be read" : "does not exist";
    return census;
  }
  solution.read();
  // The engine reads a solution's .vcproj projects, and its .vcxproj
  // projects only when it names none.
  const bool vcproj = !solution.vcprojPaths.empty();
  const std::vector<std::string>& projects = vcproj ? solution.vcprojPaths : solution.vcxprojPaths;
  if (projects.empty()) {
    census.found = "names no .vcproj or .vcxproj project";
    return census;
  }
  census.found = "names " + count(projects.size(), "project", "projects") + ": ";
  for (size_t i = 0; i < projects.size(); ++i) {
    const SProjectCensus project = projectCensus(projects[i]);
    census.sources += project.sources;
    census.found += (i > 0 ? "; " : "") + shown(projects[i]) + " " + project.found;
  }
  if (vcproj && !solution.vcxprojPaths.empty())
    census.found += "; its " + count(solution.vcxprojPaths.size(), ".vcxproj project is", ".vcxproj projects are") +
                    " not read, as it names .vcproj projects";
  return census;
}

}  // namespace headless
