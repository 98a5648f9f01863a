/*
 * Works out how many of the C/C++ sources named by a project or solution exist as files, and words
 * the finding as a phrase that follows a subject, as in "it lists 3 C/C++ source files, 1 of which
 * exists". A path ending in .sln is expanded into its projects, whose counts are summed and whose
 * phrases are joined; any other path is read as a single project. Failures to read come back in
 * that phrase too, and a configuration that a project lacks is reported in a separate field.
 */
#include "headless/project_census.h"

#include <optional>
#include <vector>

#include "host/project_settings.h"
#include "host/solution_reader.h"
#include "host/xml_document.h"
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
  // A path of exactly 160 characters stays whole; one of 1000 becomes its first 80, "...", its
  // last 40 and " (1000 characters)".
  if (path.size() > kLongest)
    path = path.substr(0, 80) + "..." + path.substr(path.size() - 40) + " (" + std::to_string(path.size()) +
           " characters)";
  return path;
}

bool endsWithNoCase(const std::string& text, const std::string& ending) {
  // The size test must come first: without it the subtraction would wrap for a text shorter than
  // the ending, and substr would throw.
  return text.size() >= ending.size() && platform::equalsNoCase(text.substr(text.size() - ending.size()), ending);
}

std::string count(size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// How many of the sources are files.
size_t existing(const std::vector<std::string>& sources) {
  size_t found = 0;
  for (const std::string& path : sources)
    if (platform::fileExists(path)) ++found;
  return found;
}

// The files a project imports (property sheets, targets), whose items the
// readers do not follow.
size_t imports(const CXmlElement& element) {
  // Recurses through the whole tree, so an Import nested inside a group counts as well; one
  // without a Project attribute does not.
  size_t found = element.name == "Import" && element.findAttribute("Project") != nullptr ? 1 : 0;
  for (const CXmlElement& child : element.children) found += imports(child);
  return found;
}

// What one project read gives, said in words ("lists ...").
SProjectCensus projectCensus(const SProjectSettings& project) {
  SProjectCensus census;
  if (!project.problem.empty()) {
    // Matches the reader's problem text word for word, so rewording it there would lose the "does
    // not exist" answer.
    census.found = project.problem == "cannot be opened" && !platform::fileExists(project.path) ? "does not exist"
                                                                                                 : project.problem;
    return census;
  }
  // Does not end the census: the sources are still counted, and the caller gets both findings.
  if (!project.missingConfiguration.empty()) {
    std::string names;
    for (const std::string& name : project.configurations) names += (names.empty() ? "" : ", ") + name;
    census.missingConfiguration = shown(project.path) + " has no configuration \"" + project.missingConfiguration +
                                  "\"; " + (names.empty() ? "it names none" : "it has " + names);
  }
  const std::vector<std::string>& listed = project.sources;
  std::string note;
  if (listed.empty() && endsWithNoCase(project.path, ".vcxproj")) {
    CXmlDocument document;
    // The note is only an extra, so a document that fails to load here must not cost the caller
    // the census.
    try {
      document.load(project.path);
    } catch (const CEngineError&) {
    }
    if (const size_t imported = imports(document.root); imported > 0)
      note = " (its items may lie in the " + count(imported, "file", "files") +
             " it imports, which the project readers do not follow)";
  }
  census.sources = existing(listed);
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

SProjectCensus takeProjectCensus(const std::string& projectPath, const std::string& configuration) {
  if (!endsWithNoCase(projectPath, ".sln")) return projectCensus(readProjectSettings(projectPath, configuration));
  SProjectCensus census;
  CSolutionReader solution(projectPath);
  if (!solution.isOpened()) {
    census.found = platform::fileExists(projectPath) ? "cannot be read" : "does not exist";
    return census;
  }
  solution.read();
  const bool vcproj = !solution.vcprojPaths.empty();
  const std::vector<SProjectSettings> projects = readSolutionSettings(projectPath, configuration);
  if (projects.empty()) {
    census.found = "names no .vcproj or .vcxproj project";
    return census;
  }
  census.found = "names " + count(projects.size(), "project", "projects") + ": ";
  for (size_t i = 0; i < projects.size(); ++i) {
    const SProjectCensus project = projectCensus(projects[i]);
    // A source listed by two projects counts twice, as the sums are simply added.
    census.sources += project.sources;
    census.found += (i > 0 ? "; " : "") + shown(projects[i].path) + " " + project.found;
    // Keeps the first project's complaint; those of later projects are dropped.
    if (census.missingConfiguration.empty()) census.missingConfiguration = project.missingConfiguration;
  }
  // With both kinds named, only the .vcproj projects are in the census, so the phrase says how
  // many were passed over.
  if (vcproj && !solution.vcxprojPaths.empty())
    census.found += "; its " + count(solution.vcxprojPaths.size(), ".vcxproj project is", ".vcxproj projects are") +
                    " not read, as it names .vcproj projects";
  return census;
}

}  // namespace headless
