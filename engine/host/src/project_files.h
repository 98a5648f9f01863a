// What the project readers share: reading a project file's lines, the
// project's folder, and turning relative source paths into full ones.
//
// The readers never change the process's current folder (worker threads
// open files meanwhile): relative paths are joined to the project's folder.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace plotra_host {

// Replaces lines with those of a project file read as text (a byte-order
// mark is honoured); false when the file does not open.
bool readProjectLines(const std::string& path, std::vector<std::string>& lines);

// The folder of a project file as a full path, with its last backslash.
std::string projectFolderOf(const std::string& projectPath);

// Each path, joined to the folder when relative, that names a file which
// opens is appended to full (in order); for each other one, reportMissing
// is called with the full path as the host writes it.
void resolveSourcePaths(const std::string& folder, const std::vector<std::string>& relative,
                        std::vector<std::string>& full,
                        const std::function<void(const std::string&)>& reportMissing);

// Writes the full paths to the standard output as the host writes them, one
// a line that says what it is, in pieces of about 64,000 characters.
void printFullPaths(const std::vector<std::string>& full);

// Adds a definition text of a project as the compiler takes it: without the
// blanks and line ends around it. An empty text, or one whose name is empty
// or holds a property reference of the project system ("$(Name)",
// "%(Name)"), adds nothing; a value holding one is not known here, and the
// name is added alone.
void insertDefine(const std::string& text, std::set<std::string>& defines);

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

// Appends a folder to a list of folders unless it already holds it (folders
// are compared without regard to case, as Windows compares them).
void appendFolder(std::vector<std::string>& folders, const std::string& folder);

// An include folder as a project file names it, as a full Windows path: the
// IDE's macros $(ProjectDir) and $(SolutionDir) (each a folder with its last
// backslash; without a solution the project's folder) are put in, and a
// relative folder is taken from the project's folder. Empty for a folder
// that holds another macro or property reference ($(IntDir),
// %(AdditionalIncludeDirectories)): what it stands for is not known here.
std::string resolveIncludeFolder(const std::string& folder, const std::string& projectFolder,
                                 const std::string& solutionFolder);

// The upper-cased text ends in ".CPP", ".CC" or ".C".
bool hasCppExtension(const std::string& text);

}  // namespace plotra_host
