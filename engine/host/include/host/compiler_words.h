// The words the IDE's compiler predefines (_MSC_VER, _WIN32, _M_IX86, ...),
// by the compiler a project builds with.
//
// They live among the user's common words: a new settings store starts with
// each of them, its value the text kCompilerValue, which stands for what the
// compiler of the open project gives the word (nothing, when that compiler
// does not define it: _M_IX86 for a 64-bit configuration). Such a word ranks
// below the project's defines and the user's words; a user who builds with
// another compiler gives the word a value of its own, or deletes it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/predefined_word.h"

// The value text of a word the open project's compiler decides.
inline constexpr const char* kCompilerValue = "$(Compiler)";

// The compiler a project builds with, as its project file says.
struct SProjectCompiler {
  // _MSC_VER: 1200 for Visual C++ 6, 1300 and 1310 for Visual Studio .NET
  // 2002 and 2003, 1400 for 2005, 1500 for 2008, and so on by toolset. With
  // no project open, the newest of the IDEs the engine runs in (2008).
  int version = 1500;
  bool x64 = false;  // the configuration's platform is x64 (else Win32)
  // _MSVC_LANG (the C++ standard chosen), 0 for a compiler older than
  // Visual Studio 2015, which does not define it.
  long languageVersion = 0;
  // /Zc:__cplusplus: __cplusplus says the standard chosen, not 199711L.
  bool reportsLanguage = false;

  bool operator==(const SProjectCompiler&) const = default;
};

// The compiler words, each with the value kCompilerValue, in name order.
std::vector<SPredefinedWord> defaultCompilerWords();

// What the compiler gives the word: its value, or nullopt when it does not
// define it (a name that is no compiler word among them).
std::optional<std::string> compilerWordValue(const std::string& name, const SProjectCompiler& compiler);
// Whether the compiler defines the word for C++ files alone.
bool isCppCompilerWord(const std::string& name);
// Whether a word's value is kCompilerValue (blanks around it allowed).
bool isCompilerValue(const std::string& value);

// _MSC_VER by project format: a .dsp's "Format Version" (5.00, 6.00), a
// .vcproj's Version (7.00 to 9.00), a .vcxproj's PlatformToolset (v90 to
// v143), or without one its ToolsVersion (4.0 to 17.0). 0 for a text not
// known.
int compilerVersionOfDsp(const std::string& formatVersion);
int compilerVersionOfVcproj(const std::string& version);
int compilerVersionOfToolset(const std::string& toolset);
int compilerVersionOfToolsVersion(const std::string& toolsVersion);
// _MSVC_LANG of a .vcxproj's LanguageStandard (stdcpp14, stdcpp17, ...),
// for a compiler of that version (0 before 1900); the compiler's default
// for an empty or unknown text.
long languageVersionOf(const std::string& languageStandard, int compilerVersion);
