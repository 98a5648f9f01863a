#include "host/project_loader.h"

#include <iostream>

#include "frontend/console_line.h"
#include "host/log_prefix.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "project_files.h"

namespace {

constexpr int kSourceMessage = 3;
constexpr int kCannotOpenMessage = 303;

bool endsWithNoCase(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() && platform::equalsNoCase(text.substr(text.size() - ending.size()), ending);
}

// The names of a list, joined for a console line.
std::string joined(const std::vector<std::string>& names, const char* separator) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : separator) + name;
  return text;
}

// Says what the user must know about one project read: a file that could
// not be read, a configuration it lacks, folders not known here; leaves out
// the sources that do not open, each with its line, and lists those that
// do (the .dsp's and .vcproj's as their readers always did).
void check(SProjectSettings& project) {
  const std::string shown = consolePath(project.path);
  if (!project.problem.empty()) {
    std::cout << "Project: " + shown + " : " + project.problem + "\n";
    return;
  }
  if (!project.missingConfiguration.empty())
    std::cout << "Project: " + shown + " : no configuration \"" + platform::printableText(project.missingConfiguration) +
                     "\" (it has " + platform::printableText(joined(project.configurations, ", ")) + "); read as \"" +
                     platform::printableText(project.configuration) + "\"\n";
  if (!project.unknownFolders.empty())
    std::cout << "Project: " + shown + " : include folders left out (not known here): " +
                     platform::printableText(joined(project.unknownFolders, "; ")) + "\n";
  const bool vcproj = endsWithNoCase(project.path, ".vcproj");
  std::vector<std::string> found;
  for (const std::string& source : project.sources) {
    platform::ReadFile file;
    if (file.open(source)) {
      found.push_back(source);
    } else if (vcproj) {
      std::cout << "Project File Open Error: " + consolePath(source) + "\n";
    } else {
      std::cout << logPrefix(kSourceMessage) + ": " + consolePath(source) + " " + logPrefix(kCannotOpenMessage) + "\n";
    }
  }
  if (!endsWithNoCase(project.path, ".vcxproj")) plotra_host::printFullPaths(found);
  project.sources = std::move(found);
}

}  // namespace

void CProjectLoader::handOn(std::vector<SProjectSettings> projects, bool fresh, const std::string& builderPath) {
  for (SProjectSettings& project : projects) check(project);
  target_.takeProjects(projects, fresh, builderPath);
}

void CProjectLoader::vcprojToListAndDefine(const std::string& path) {
  target_.setProjectPath(path);
  handOn({readProjectSettings(path, configuration_)}, true, path);
}

void CProjectLoader::solutionToListAndDefine(const std::string& path) {
  target_.setProjectPath(path);
  handOn(readSolutionSettings(path, configuration_), true, path);
}

void CProjectLoader::workspaceToListAndDefine(const std::string& path) {
  target_.setProjectPath(path);
  handOn({readProjectSettings(path, configuration_)}, false, path);
}
