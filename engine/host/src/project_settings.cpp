/*
 * Picks a project's reader by its path's ending, and reads a solution as the settings of the
 * projects it names. A solution is read for its paths first; each path then goes through
 * readProjectSettings with the configuration the solution builds that project in. An XML project
 * or a solution that does not open comes back as settings that hold a problem text.
 */
#include "host/project_settings.h"

#include "host/dsp_reader.h"
#include "host/solution_reader.h"
#include "host/vcproj_reader.h"
#include "host/vcxproj_reader.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "project_files.h"

namespace {

bool endsWithNoCase(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() && platform::equalsNoCase(text.substr(text.size() - ending.size()), ending);
}

}  // namespace

SProjectSettings CXmlProjectReader::read(const std::string& configuration, const std::string& solutionFolder) {
  // readTree runs only on a document that loaded; a failed load ends here with the problem alone.
  if (const std::string problem = plotra_host::loadProjectXml(document, path); !problem.empty()) {
    plotra_host::CProjectSettingsMaker failed(path, solutionFolder);
    failed.fail(problem);
    return failed.take();
  }
  return readTree(configuration, solutionFolder);
}

SProjectSettings readProjectSettings(const std::string& projectPath, const std::string& configuration,
                                     const std::string& solutionFolder) {
  // A path with neither ending, whatever it is, goes to CDspReader, which takes no solution
  // folder.
  if (endsWithNoCase(projectPath, ".vcxproj")) return CVcxprojReader(projectPath).read(configuration, solutionFolder);
  if (endsWithNoCase(projectPath, ".vcproj")) return CVcprojReader(projectPath).read(configuration, solutionFolder);
  return CDspReader(projectPath).read(configuration);
}

std::vector<SProjectSettings> readSolutionSettings(const std::string& solutionPath, const std::string& configuration) {
  CSolutionReader solution(solutionPath);
  if (!solution.isOpened()) {
    SProjectSettings failed;
    failed.path = solutionPath;
    failed.problem = platform::fileExists(solutionPath) ? "cannot be read" : "cannot be opened";
    return {failed};
  }
  solution.read();
  const std::string folder = plotra_host::projectFolderOf(solutionPath);
  // A solution that names both kinds is read through its .vcproj projects.
  const std::vector<std::string>& paths = solution.vcprojPaths.empty() ? solution.vcxprojPaths : solution.vcprojPaths;
  std::vector<SProjectSettings> projects;
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    // An empty request stays empty, so each project falls back to its own default; otherwise the
    // solution's "Release|Win32" may become "Release|x64" for this project.
    const std::string asked = configuration.empty() ? configuration : solution.projectConfiguration(path, configuration);
    projects.push_back(readProjectSettings(path, asked, folder));
  }
  return projects;
}
