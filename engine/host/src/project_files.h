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

// The upper-cased text ends in ".CPP", ".CC" or ".C".
bool hasCppExtension(const std::string& text);

}  // namespace plotra_host
