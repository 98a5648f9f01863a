// The text of the two setting files (predefined.ini, Include.ini) and what
// may enter them. Both are files of lines, so a word's name or value and a
// folder are one line each: a line break or a NUL in one cannot be written
// and read back, and is refused where it enters (the dialogs, the flat API,
// the host's command line), before it reaches a file.
//
// Plain text helpers over the platform layer: the engine's options and the
// headless host, which writes a run's words before the engine loads, share
// them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plotra_settings {

// The largest setting file read. Words and folders are a line or two each,
// so a file the settings can use is far smaller; a larger one is named and
// left as it is, never loaded whole.
constexpr std::size_t kLargestSettingFile = std::size_t{4} << 20;
// The longest name or value of a predefined word the views take: the
// scanner reads no token longer than this, and a word is one line.
constexpr std::size_t kLongestWordText = 16383;

// Why a text cannot be one line of a setting file ("it holds a line break",
// "it holds a NUL character"), or "".
std::string lineProblem(std::string_view text);
// Why a predefined word cannot be kept, its name shown ("the predefined
// word \"A\": its value holds a line break"; a name or value longer than the
// scanner takes, as below), or "".
std::string wordProblem(std::string_view name, std::string_view value);
// Why a word the files hold is left out of the views (a name or value longer
// than the scanner takes), its name shown, or "".
std::string unusableWordProblem(std::string_view name, std::string_view value);
// Why an include folder cannot be kept, or "".
std::string folderProblem(std::string_view folder);

// The lines of a setting file: each CR LF, LF or lone CR ends one (files
// written on any system read alike); the last line needs no end.
std::vector<std::string_view> settingLines(std::string_view text);

// A setting file as read: missing; read (its bytes); or refused, because it
// cannot be read as setting lines (too large, not text, not a regular file,
// unreadable), with why. A refused file is left as it is.
struct SSettingFile {
  enum State { kMissing, kRead, kRefused };
  State state = kMissing;
  std::string bytes;
  std::string problem;  // "is 65 MB, more than the 4 MB a setting file holds"
};
SSettingFile readSettingFile(const std::string& windowsPath);

// predefined.ini: line pairs, a name and then its value (an empty line for a
// word without one). A last name without its value line keeps its name,
// without a value; an empty name line is no word.
struct SWordLines {
  std::string name;
  std::string value;
  bool hasValue = false;
};
std::vector<SWordLines> parsePredefinedWords(std::string_view text);
void appendWordLines(std::string& text, std::string_view name, std::string_view value, bool hasValue);

// Include.ini: four lists, each a count line and that many folder lines.
// Counts that disagree with the lines that follow (negative, too large, too
// small) read the lines there are: each count line begins the next list.
// nullopt when the text is no include lists (a line other than a count
// comes first).
constexpr std::size_t kIncludeListCount = 4;
using IncludeLists = std::array<std::vector<std::string>, kIncludeListCount>;
std::optional<IncludeLists> parseIncludeLists(std::string_view text);
std::string includeListsText(const IncludeLists& lists);

}  // namespace plotra_settings
