// What a project file gives the views for one of its configurations: the
// defines and include folders of its C++ compiler, the compiler itself, and
// its C/C++ sources. The project readers make it and do nothing else: they
// print nothing and open no source; the project loader checks the sources,
// says what it must and hands the settings on.
#pragma once

#include <string>
#include <vector>

#include "frontend/predefined_word.h"
#include "host/compiler_words.h"

struct SProjectSettings {
  std::string path;  // the project file, as given (Windows form)
  // The file could not be opened or parsed: why, in words ("cannot be
  // opened", "cannot be read (...)"); nothing else is filled then.
  std::string problem;
  // The configurations the file names, as it writes them ("Release|Win32",
  // "app - Win32 Release"), in its order; none for a file that names none,
  // whose settings are read whatever configuration they are for.
  std::vector<std::string> configurations;
  // The one read: the one asked for, else the project's default (a .dsp's
  // CFG= line, the first a .vcproj or .vcxproj lists).
  std::string configuration;
  // A configuration asked for that the file does not name (its default was
  // read in its place); empty when none was asked for or it was found.
  std::string missingConfiguration;
  SProjectCompiler compiler;
  // The compiler's defines for the configuration, in the order written, a
  // name once (a later one replaces an earlier one, as the compiler takes
  // them). "NAME" alone is 1; "NAME=" is defined empty.
  std::vector<SPredefinedWord> defines;
  // The compiler's include folders, full paths in search order, each once.
  std::vector<std::string> includeFolders;
  // Include folders as written that name what is not known here (an IDE
  // macro other than the project's and solution's folders, the
  // configuration and the platform); left out.
  std::vector<std::string> unknownFolders;
  // The full paths of the C/C++ sources the file lists, in its order,
  // whether they exist or not.
  std::vector<std::string> sources;
};

// Reads one .dsp, .vcproj or .vcxproj (by its ending) for the configuration
// of that name (empty: its default); solutionFolder is what $(SolutionDir)
// stands for (with its last backslash; empty: the project's folder).
SProjectSettings readProjectSettings(const std::string& projectPath, const std::string& configuration,
                                     const std::string& solutionFolder = std::string());

// The projects of a .sln the views read (its .vcproj projects, else its
// .vcxproj projects), each for the configuration of that name: a solution
// configuration is taken to the configuration the solution builds of each
// project, another name is looked for in each project as it stands.
// Unreadable: a project of one entry whose problem says why.
std::vector<SProjectSettings> readSolutionSettings(const std::string& solutionPath, const std::string& configuration);
