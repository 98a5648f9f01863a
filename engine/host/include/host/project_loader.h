// What happens when the IDE opens a project: the project readers turn a
// .vcproj, a .sln or a Developer Studio .dsp into source files and defines,
// and hand them on. The defines go to the options' project words; the rest
// goes to a target that the application object implements.
#pragma once

#include <string>
#include <vector>

class CEngineOptions;

// The parts of the engine that receive a project's results.
class IProjectTarget {
 public:
  virtual ~IProjectTarget() = default;
  // The application's project path.
  virtual void setProjectPath(const std::string& path) = 0;
  // The full paths of a project's C/C++ sources, for the Macro views; they
  // add to what the views already know.
  virtual void setProjectFiles(const std::vector<std::string>& paths) = 0;
  // The project path that the Dodir Ivarezu builds its folder from.
  virtual void setBuilderProjectPath(const std::string& path) = 0;
};

class CProjectLoader {
 public:
  CProjectLoader(CEngineOptions& options, IProjectTarget& target) : options_(options), target_(target) {}

  // A .vcproj: the project words are emptied first.
  void vcprojToListAndDefine(const std::string& path);
  // A .sln: the project words are emptied once, then every .vcproj project
  // it names is read; a solution without any reads its .vcxproj projects
  // instead. A project that cannot be read adds nothing; the others are
  // still read.
  void solutionToListAndDefine(const std::string& path);
  // The .dsp of Developer Studio's active project; the project words are
  // kept and added to.
  void workspaceToListAndDefine(const std::string& path);

 private:
  CEngineOptions& options_;
  IProjectTarget& target_;
};
