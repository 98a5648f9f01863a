// What happens when the IDE opens a project: the project readers turn a
// .vcproj, a .sln or a Developer Studio .dsp into source files, defines and
// include folders, and hand them on. The defines go to the options' project
// words and the folders to the options' project include folders, before
// the files go to a target that the application object implements (so that
// the files are analysed with them).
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
  // add to what the views already know. Called once the options hold the
  // words and folders of every project of the read.
  virtual void setProjectFiles(const std::vector<std::string>& paths) = 0;
  // The project path that the Dodir Ivarezu builds its folder from.
  virtual void setBuilderProjectPath(const std::string& path) = 0;
};

class CProjectLoader {
 public:
  CProjectLoader(CEngineOptions& options, IProjectTarget& target) : options_(options), target_(target) {}

  // A .vcproj: the project words and folders are emptied first.
  void vcprojToListAndDefine(const std::string& path);
  // A .sln: the project words and folders are emptied once, then every
  // .vcproj project it names is read; a solution without any reads its
  // .vcxproj projects instead. A project that cannot be read adds nothing;
  // the others are still read. $(SolutionDir) is the solution's folder.
  void solutionToListAndDefine(const std::string& path);
  // The .dsp of Developer Studio's active project; the project words and
  // folders are kept and added to.
  void workspaceToListAndDefine(const std::string& path);

 private:
  CEngineOptions& options_;
  IProjectTarget& target_;
};
