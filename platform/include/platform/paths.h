// Windows-form paths inside the engine, host paths outside.
//
// The engine builds and compares paths as Windows does (backslashes, a drive,
// no regard to case). Host paths map to drive Z: ("/home/a/b.cpp" is
// "Z:\home\a\b.cpp") and back. Opening a path tries the exact name first and
// then resolves each component without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// "/a/b" -> "Z:\a\b". A relative host path is taken from the current folder.
std::string toWindowsPath(const std::string& hostPath);

// "Z:\a\b" (or "z:/a/b") -> "/a/b". A path with no drive and no leading
// separator stays relative ("a\b" -> "a/b"); a rooted path without a drive
// ("\a\b") is on Z:. A path on any other drive has no host form: nullopt.
std::optional<std::string> toHostPath(const std::string& windowsPath);

// The host path of an existing file system entry named by a Windows-form
// path: the exact name when it exists, else each component matched without
// regard to case. When several entries differ only in case, the exact one
// wins, else the first in byte order, so the answer never depends on the
// order in which the folder lists them. nullopt when nothing matches.
std::optional<std::string> resolveHostPath(const std::string& windowsPath);

// True for "C:..." and for paths that begin with a backslash or slash.
bool isAbsoluteWindowsPath(const std::string& path);

// GetFullPathName semantics, lexically: join a relative path to base (a
// Windows-form folder), turn '/' into '\', drop "." and resolve "..". Never
// touches the file system or the current folder; links are not followed.
std::string fullWindowsPath(const std::string& path, const std::string& base);

// The part after the last backslash or slash.
std::string fileNamePart(const std::string& path);
// Everything before the last backslash or slash ("" when there is none).
std::string folderPart(const std::string& path);
// A name that stays one file of the folder it is joined to: not empty, not
// "." or "..", and holding no \ / : * ? " < > | or control character.
bool isPlainFileName(const std::string& name);
// Joins a folder and a name with one backslash.
std::string joinWindowsPath(const std::string& folder, const std::string& name);

// A text for one console line: every control character written as an
// escape ("\n", "\r", "\t", "\x1b"), so that a name decoded from a file can
// neither end the line nor forge another one.
std::string printableText(std::string_view text);

// ASCII case folding, byte by byte (the C locale).
std::string toLowerAscii(std::string text);
std::string toUpperAscii(std::string text);
bool equalsNoCase(const std::string& a, const std::string& b);

}  // namespace platform
