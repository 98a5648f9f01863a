#include "host/solution_reader.h"

#include <set>

#include "platform/paths.h"
#include "project_files.h"

namespace {

// The quoted path in a project line that ends in the given extension, as a
// full path: a relative one is taken from the solution's folder, an absolute
// one (a project on another drive, say) as it stands.
void collectProject(const std::string& line, const std::string& extension, const std::string& folder,
                    std::set<std::string>& paths) {
  size_t match = line.find(extension + "\"");
  if (match == std::string::npos || match == 0) return;
  size_t open = line.rfind('"', match - 1);
  if (open == std::string::npos) return;
  std::string relative = line.substr(open + 1, match + extension.size() - open - 1);
  paths.insert(platform::isAbsoluteWindowsPath(relative) ? relative : folder + "\\" + relative);
}

}  // namespace

CSolutionReader::CSolutionReader(const std::string& path) {
  folder_ = plotra_host::projectFolderOf(path);
  if (!folder_.empty()) folder_.pop_back();
  opened_ = plotra_host::readProjectLines(path, lines_);
}

void CSolutionReader::read() {
  if (opened_) readLines(lines_);
}

void CSolutionReader::readLines(const std::vector<std::string>& lines) {
  std::set<std::string> vcproj(vcprojPaths.begin(), vcprojPaths.end());
  std::set<std::string> vcxproj(vcxprojPaths.begin(), vcxprojPaths.end());
  for (const std::string& line : lines) {
    if (line.size() <= 12 || line.compare(0, 7, "Project") != 0) continue;
    collectProject(line, ".vcproj", folder_, vcproj);
    collectProject(line, ".vcxproj", folder_, vcxproj);
  }
  vcprojPaths.assign(vcproj.begin(), vcproj.end());
  vcxprojPaths.assign(vcxproj.begin(), vcxproj.end());
}
