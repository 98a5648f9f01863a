#include "host/project_loader.h"

#include "host/dsp_reader.h"
#include "host/engine_options.h"
#include "host/solution_reader.h"
#include "host/vcproj_reader.h"
#include "host/vcxproj_reader.h"

namespace {

// Reads one project and hands its defines, its files and the builder's
// project path on; a reader that could not open its file hands on nothing
// but the path.
template <class Reader>
void readAndHandOn(const std::string& projectPath, const std::string& builderPath, CEngineOptions& options,
                   IProjectTarget& target) {
  Reader reader(projectPath);
  reader.read();
  options.addProjectDefines(reader.defines);
  target.setProjectFiles(reader.fullSourcePaths);
  target.setBuilderProjectPath(builderPath);
}

}  // namespace

void CProjectLoader::vcprojToListAndDefine(const std::string& path) {
  target_.setProjectPath(path);
  options_.projectPredefinedWords.clear();
  readAndHandOn<CVcprojReader>(path, path, options_, target_);
}

void CProjectLoader::solutionToListAndDefine(const std::string& path) {
  target_.setProjectPath(path);
  options_.projectPredefinedWords.clear();
  CSolutionReader solution(path);
  solution.read();
  // A solution that names both kinds is read through its .vcproj projects.
  if (!solution.vcprojPaths.empty()) {
    for (const std::string& project : solution.vcprojPaths)
      if (!project.empty()) readAndHandOn<CVcprojReader>(project, path, options_, target_);
  } else {
    for (const std::string& project : solution.vcxprojPaths)
      readAndHandOn<CVcxprojReader>(project, path, options_, target_);
  }
}

void CProjectLoader::workspaceToListAndDefine(const std::string& path) {
  target_.setProjectPath(path);
  readAndHandOn<CDspReader>(path, path, options_, target_);
}
