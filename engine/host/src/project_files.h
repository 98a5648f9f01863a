// What the project readers share: reading a project file's lines, the
// project's folder, and collecting one project's settings as a reader finds
// them.
//
// The readers never change the process's current folder (worker threads
// open files meanwhile): relative paths are joined to the project's folder.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/project_settings.h"
#include "host/xml_document.h"

namespace plotra_host {

// Replaces lines with those of a project file read as text (a byte-order
// mark is honoured); false when the file does not open.
bool readProjectLines(const std::string& path, std::vector<std::string>& lines);

// The folder of a project file as a full path, with its last backslash.
std::string projectFolderOf(const std::string& projectPath);

// Writes the full paths to the standard output as the host writes them, one
// a line that says what it is, in pieces of about 64,000 characters.
void printFullPaths(const std::vector<std::string>& full);

// A definition text of a project as the compiler takes it, without the
// blanks and line ends around it: "NAME" is 1, "NAME=" empty, "NAME=text"
// the text. An empty text, or one whose name is empty or holds a property
// reference of the project system ("$(Name)", "%(Name)"), gives none; a
// value holding one is not known here, and the name is defined alone.
std::optional<SPredefinedWord> parseDefine(const std::string& text);

// A text of a project file's attribute or element with XML's references
// (&amp; &quot; &lt; &gt; &apos;, &#N; and &#xN;) as the characters they
// stand for; a reference not understood stays as written.
std::string decodeXmlReferences(const std::string& text);

// Each piece of a list of a project file between the separators, without
// the characters of `around` at its ends (blanks by default; folders also
// lose their double quotes); empty pieces are left out.
void forEachListPiece(const std::string& list, const char* separators,
                      const std::function<void(const std::string&)>& piece, const char* around = " \t\r\n");
// What a folder of a list loses at its ends.
inline constexpr const char* kFolderAround = " \t\r\n\"";

// What the IDE's macros in an include folder stand for: the project's and
// the solution's folders (each with its last backslash), the
// configuration's name and its platform.
struct SFolderMacros {
  std::string projectFolder;
  std::string solutionFolder;  // empty: the project's folder
  std::string configuration;   // "Release" of "Release|Win32"
  std::string platform;        // "Win32"
};

// An include folder as a project file names it, as a full Windows path:
// the macros of SFolderMacros ($(ProjectDir), $(SolutionDir),
// $(Configuration) or $(ConfigurationName), $(Platform) or $(PlatformName))
// are put in, and a relative folder is taken from the project's folder.
// Empty for a folder that holds another macro or property reference
// ($(IntDir), %(AdditionalIncludeDirectories)): what it stands for is not
// known here.
std::string resolveIncludeFolder(const std::string& folder, const SFolderMacros& macros);

// Loads a project file of XML into the document. The XML declaration may be
// left out, as XML allows. Empty when it read; else why not ("cannot be
// opened", "cannot be read (... error at line N)").
std::string loadProjectXml(CXmlDocument& document, const std::string& path);

// The upper-cased text ends in ".CPP", ".CC" or ".C".
bool hasCppExtension(const std::string& text);

// Collects one project's settings as its reader finds them.
class CProjectSettingsMaker {
 public:
  CProjectSettingsMaker(const std::string& projectPath, const std::string& solutionFolder);

  // The project's configurations; the one read is the one asked for (found
  // without regard to case, taken as the file writes it), else the default
  // (one of them; empty: the first).
  void chooseConfiguration(std::vector<std::string> names, const std::string& asked,
                           const std::string& defaultName = std::string());
  const std::string& configuration() const { return settings_.configuration; }
  // Whether the project names configurations; without them every setting
  // counts, whatever configuration it is for.
  bool namesConfigurations() const { return !settings_.configurations.empty(); }
  // Whether a configuration's name is the one read (without regard to case).
  bool isChosen(const std::string& name) const;
  // The parts of the configuration read: "Release" and "x64" of
  // "Release|x64"; "Release" and "Win32" of "app - Win32 Release".
  std::string configurationName() const;
  std::string platform() const;

  SProjectCompiler& compiler() { return settings_.compiler; }
  void define(const std::string& text);
  void includeFolder(const std::string& folder);
  // A source path as the file writes it, relative to the project's folder.
  void source(const std::string& path);
  void fail(const std::string& problem) { settings_.problem = problem; }

  // The settings made (the maker is spent).
  SProjectSettings take();

 private:
  SProjectSettings settings_;
  std::string solutionFolder_;
  std::string projectFolder_;
  std::unordered_set<std::string> folderKeys_;
  std::unordered_map<std::string, size_t> defineAt_;
};

}  // namespace plotra_host
