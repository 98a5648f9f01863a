// What happens when the IDE opens a project: the project readers turn a
// .vcproj, a .sln or a Developer Studio .dsp into each project's settings
// for the configuration read (see project_settings.h); the loader checks
// which of their sources exist, says on the console what the user must
// know about them, and hands them to a target that the application object
// implements.
#pragma once

#include <string>
#include <vector>

#include "host/project_settings.h"

// The parts of the engine that receive a project's results.
class IProjectTarget {
 public:
  virtual ~IProjectTarget() = default;
  // The application's project path.
  virtual void setProjectPath(const std::string& path) = 0;
  // What one read gives: each project's settings, its sources those that
  // exist; the project words, folders and compiler held so far are
  // forgotten first when fresh. The builder's project path is builderPath.
  virtual void takeProjects(const std::vector<SProjectSettings>& projects, bool fresh,
                            const std::string& builderPath) = 0;
};

class CProjectLoader {
 public:
  // configuration: the one to read (its name as the project file writes
  // it, or a solution configuration of a .sln); empty: each project's
  // default.
  explicit CProjectLoader(IProjectTarget& target, std::string configuration = std::string())
      : target_(target), configuration_(std::move(configuration)) {}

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
  // Checks and reports the projects read, then hands them on.
  void handOn(std::vector<SProjectSettings> projects, bool fresh, const std::string& builderPath);

  IProjectTarget& target_;
  std::string configuration_;
};
