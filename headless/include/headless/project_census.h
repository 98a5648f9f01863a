// What a solution or project gives the engine's Macro views: the project
// readers' own reading of it, counted, without the console lines the engine
// prints as it reads. The headless host warns when nothing is there to show,
// saying what it found instead (no project named, a project that cannot be
// read, one that lists no source, sources that do not exist).
#pragma once

#include <cstddef>
#include <string>

namespace headless {

struct SProjectCensus {
  size_t sources = 0;  // C/C++ source files listed that exist
  // What was found, in words, the file itself being "it" ("lists no C/C++
  // source file", "names 1 project: /a/App.vcxproj lists ...").
  std::string found;
  // The configuration asked for, where a project lacks it: which project,
  // and the configurations it has ("/a/App.vcproj has no configuration
  // "Profile|Win32"; it has Debug|Win32, Release|Win32"); empty when every
  // project has it.
  std::string missingConfiguration;
};

// A .sln, .vcproj, .vcxproj or .dsp, read as the engine reads it (Windows
// form), for the configuration of that name (empty: each project's
// default). A solution counts the projects the engine reads: its .vcproj
// projects, else its .vcxproj projects.
SProjectCensus takeProjectCensus(const std::string& projectPath, const std::string& configuration = std::string());

}  // namespace headless
