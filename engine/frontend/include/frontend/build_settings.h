// One build's view of the project, as the analysis takes it: the words every
// project file starts with, made into macros, and the folders #include
// looks in.
//
// A settings object never changes once made. The application makes one
// whenever the user's or the project's settings change and hands the same
// object to every engine; each pass of each engine analyses with the object
// it took, so its macros are made once for all of them, and a later change
// is a new object with a new version, which is how an engine or a cache
// tells that the settings changed without comparing them. Anything that
// works on many files at once (a registry of headers shared by engines,
// workers side by side) can share it as it stands: it is read-only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/predefined_word.h"

struct SMacroDefinition;

// An include folder as the search uses it.
struct SIncludeFolder {
  std::string path;  // a Windows-form full path, as given
  std::string key;   // the path lower-cased (folders are compared without regard to case)
};

class CBuildSettings {
 public:
  // What a settings object is made from. Words come in three tiers, lowest
  // first: a word of a later tier stands above a word of the same name of
  // an earlier one, as a later #define replaces an earlier one; within a
  // tier, too, the later word of a name wins.
  struct SInput {
    std::vector<SPredefinedWord> compilerWords;  // what the build's compiler predefines
    // What it predefines for C++ files alone (__cplusplus, say); a C file
    // is analysed without them.
    std::vector<SPredefinedWord> cppCompilerWords;
    std::vector<SPredefinedWord> projectWords;   // the project's defines
    std::vector<SPredefinedWord> userWords;      // the user's predefined words
    // Searched in order for #include "..." (after the folders of the
    // including files) and for #include <...>; a folder is kept once, where
    // it comes first.
    std::vector<std::string> quotedFolders;
    std::vector<std::string> angleFolders;
  };

  // A user's word that replaced a project word of the same name with
  // another value.
  struct SOverride {
    std::string name;
    std::string projectValue;  // as the project defines it (empty: defined empty)
    std::string userValue;
  };

  static std::shared_ptr<const CBuildSettings> make(SInput input);
  // The settings of no project and no user: no words, no folders. Shared.
  static const std::shared_ptr<const CBuildSettings>& none();
  // Settings of the given words (the user's tier) and folders, the same for
  // both forms of #include; for tools and tests.
  static std::shared_ptr<const CBuildSettings> of(std::vector<SPredefinedWord> words,
                                                  std::vector<std::string> folders = {});

  CBuildSettings(const CBuildSettings&) = delete;
  CBuildSettings& operator=(const CBuildSettings&) = delete;
  ~CBuildSettings();

  // Different for every object made, in the order they were made.
  uint64_t version() const { return version_; }
  // Every word, in the order they are defined (compiler, project, user).
  const std::vector<SPredefinedWord>& words() const { return words_; }
  // The words as macros, in the same order (a later one of a name wins), for
  // a C++ file or for a C file (without the compiler's C++ words); a word
  // whose name and value make no definition is left out.
  const std::vector<std::shared_ptr<const SMacroDefinition>>& macros(bool cpp = true) const {
    return cpp ? macros_ : cMacros_;
  }
  const std::vector<SIncludeFolder>& quotedFolders() const { return quotedFolders_; }
  const std::vector<SIncludeFolder>& angleFolders() const { return angleFolders_; }
  // The project's words that the user's words replace, in name order.
  const std::vector<SOverride>& overrides() const { return overrides_; }

 private:
  CBuildSettings() = default;

  uint64_t version_ = 0;
  std::vector<SPredefinedWord> words_;
  std::vector<std::shared_ptr<const SMacroDefinition>> macros_;
  std::vector<std::shared_ptr<const SMacroDefinition>> cMacros_;
  std::vector<SIncludeFolder> quotedFolders_;
  std::vector<SIncludeFolder> angleFolders_;
  std::vector<SOverride> overrides_;
};

// The macro a predefined word makes: its name (a name, or a name with a
// parameter list: "F(a,b)") and its value, each scanned as code of its own
// line, the value being the body. Null when they make no definition (a name
// that is no name, a parameter list that does not close). What follows a
// line break in either is no part of the word.
std::shared_ptr<const SMacroDefinition> predefinedWordMacro(const SPredefinedWord& word);

