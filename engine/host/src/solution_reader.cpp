/*
 * Collects from a solution's lines the full paths of its .vcproj and .vcxproj projects and the
 * configuration each is built in. The constructor loads the lines and read() parses them, so
 * read() must run before the paths or projectConfiguration() are used. That lookup goes through
 * two maps, from path to identifier and from identifier plus solution configuration to the
 * project's configuration, so it needs the path spelled as the lists hold it.
 */
#include "host/solution_reader.h"

#include <set>

#include "platform/paths.h"
#include "project_files.h"

namespace {

// The quoted path in a project line that ends in the given extension, as a
// full path: a relative one is taken from the solution's folder, an absolute
// one (a project on another drive, say) as it stands. Empty when there is
// none.
std::string projectPath(const std::string& line, const std::string& extension, const std::string& folder) {
  // The closing quote is part of the search, so ".vcproj" inside "app.vcproj.old" does not match.
  // In `"app", "src\app.vcproj", "{B}"` the match is the dot, the quote before it opens the path,
  // and src\app.vcproj is cut out.
  size_t match = line.find(extension + "\"");
  if (match == std::string::npos || match == 0) return std::string();
  size_t open = line.rfind('"', match - 1);
  if (open == std::string::npos) return std::string();
  std::string relative = line.substr(open + 1, match + extension.size() - open - 1);
  return platform::isAbsoluteWindowsPath(relative) ? relative : folder + "\\" + relative;
}

// The last quoted text of a line: a project line's identifier.
std::string lastQuoted(const std::string& line) {
  const size_t close = line.rfind('"');
  // With the quote at position 0, close - 1 would wrap round and search the whole line again.
  const size_t open = close == std::string::npos || close == 0 ? std::string::npos : line.rfind('"', close - 1);
  return open == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

CSolutionReader::CSolutionReader(const std::string& path) {
  folder_ = plotra_host::projectFolderOf(path);
  // projectPath() puts its own backslash between folder and relative path.
  if (!folder_.empty()) folder_.pop_back();
  opened_ = plotra_host::readProjectLines(path, lines_);
}

void CSolutionReader::read() {
  if (opened_) readLines(lines_);
}

void CSolutionReader::readLines(const std::vector<std::string>& lines) {
  // The sets start with the paths already held, drop duplicates, and give the lists back sorted by
  // path, not in the solution's order.
  std::set<std::string> vcproj(vcprojPaths.begin(), vcprojPaths.end());
  std::set<std::string> vcxproj(vcxprojPaths.begin(), vcxprojPaths.end());
  bool projectConfigurations = false;
  for (const std::string& line : lines) {
    if (line.find("GlobalSection(ProjectConfigurationPlatforms)") != std::string::npos) projectConfigurations = true;
    if (line.find("EndGlobalSection") != std::string::npos) projectConfigurations = false;
    if (projectConfigurations) {
      // "{ID}.Release|Win32.ActiveCfg = Release|x64"
      const size_t active = line.find(".ActiveCfg");
      // Without ".ActiveCfg" the search starts at the line's end and finds nothing, so ".Build.0"
      // lines and the section's heading are skipped.
      const size_t equals = line.find('=', active == std::string::npos ? line.size() : active);
      const size_t dot = line.find('.');
      if (equals == std::string::npos || dot == std::string::npos || dot > active) continue;
      // The key becomes "{ID}.RELEASE|WIN32", the form projectConfiguration() builds, so case does
      // not matter on either side.
      const std::string key = platform::toUpperAscii(trimmed(line.substr(0, active)));
      builds_[key] = trimmed(line.substr(equals + 1));
      continue;
    }
    if (line.size() <= 12 || line.compare(0, 7, "Project") != 0) continue;
    for (const auto& [extension, paths] : {std::pair{".vcproj", &vcproj}, std::pair{".vcxproj", &vcxproj}}) {
      std::string path = projectPath(line, extension, folder_);
      if (path.empty()) continue;
      identifiers_[path] = platform::toUpperAscii(lastQuoted(line));
      paths->insert(std::move(path));
    }
  }
  vcprojPaths.assign(vcproj.begin(), vcproj.end());
  vcxprojPaths.assign(vcxproj.begin(), vcxproj.end());
}

std::string CSolutionReader::projectConfiguration(const std::string& projectPath,
                                                  const std::string& solutionConfiguration) const {
  auto identifier = identifiers_.find(projectPath);
  // A project or configuration the solution does not map is read under the solution's own
  // configuration name.
  if (identifier == identifiers_.end()) return solutionConfiguration;
  auto build = builds_.find(identifier->second + "." + platform::toUpperAscii(solutionConfiguration));
  return build != builds_.end() ? build->second : solutionConfiguration;
}
