#include "host/project_loader.h"

#include <iostream>

#include "frontend/console_line.h"
#include "host/dsp_reader.h"
#include "host/engine_options.h"
#include "host/solution_reader.h"
#include "host/vcproj_reader.h"
#include "host/vcxproj_reader.h"
#include "platform/paths.h"
#include "project_files.h"

namespace {

// What one project file gave.
struct SProjectResult {
  std::set<std::string> defines;
  std::vector<std::string> includeFolders;  // full paths
  std::vector<std::string> files;
};

// Reads one project; a reader that could not open its file gives nothing.
// Its include folders are made full paths; those naming what is not known
// here are left out, with one line that names them.
template <class Reader>
SProjectResult readProject(const std::string& projectPath, const std::string& solutionFolder) {
  Reader reader(projectPath);
  reader.read();
  SProjectResult result{std::move(reader.defines), {}, std::move(reader.fullSourcePaths)};
  const std::string projectFolder = plotra_host::projectFolderOf(projectPath);
  std::string dropped;
  for (const std::string& folder : reader.includeFolders) {
    // MSBuild's "and the folders set before": none here, and no folder left
    // out.
    if (platform::equalsNoCase(folder, "%(AdditionalIncludeDirectories)")) continue;
    const std::string full = plotra_host::resolveIncludeFolder(folder, projectFolder, solutionFolder);
    if (!full.empty())
      plotra_host::appendFolder(result.includeFolders, full);
    else
      dropped += (dropped.empty() ? "" : "; ") + folder;
  }
  if (!dropped.empty())
    std::cout << "Project: " + consolePath(projectPath) + " : include folders left out (not known here): " +
                     dropped + "\n";
  return result;
}

// Hands the projects' results on: the words and folders first, so that the
// files that follow are analysed with them.
void handOn(const std::vector<SProjectResult>& projects, const std::string& builderPath, CEngineOptions& options,
            IProjectTarget& target) {
  for (const SProjectResult& project : projects) {
    options.addProjectDefines(project.defines);
    options.addProjectIncludeFolders(project.includeFolders);
  }
  for (const SProjectResult& project : projects) {
    target.setProjectFiles(project.files);
    target.setBuilderProjectPath(builderPath);
  }
}

}  // namespace

void CProjectLoader::vcprojToListAndDefine(const std::string& path) {
  target_.setProjectPath(path);
  options_.clearProjectSettings();
  handOn({readProject<CVcprojReader>(path, std::string())}, path, options_, target_);
}

void CProjectLoader::solutionToListAndDefine(const std::string& path) {
  target_.setProjectPath(path);
  options_.clearProjectSettings();
  CSolutionReader solution(path);
  solution.read();
  const std::string folder = plotra_host::projectFolderOf(path);
  std::vector<SProjectResult> projects;
  // A solution that names both kinds is read through its .vcproj projects.
  if (!solution.vcprojPaths.empty()) {
    for (const std::string& project : solution.vcprojPaths)
      if (!project.empty()) projects.push_back(readProject<CVcprojReader>(project, folder));
  } else {
    for (const std::string& project : solution.vcxprojPaths)
      projects.push_back(readProject<CVcxprojReader>(project, folder));
  }
  handOn(projects, path, options_, target_);
}

void CProjectLoader::workspaceToListAndDefine(const std::string& path) {
  target_.setProjectPath(path);
  handOn({readProject<CDspReader>(path, std::string())}, path, options_, target_);
}
