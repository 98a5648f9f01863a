/*
 * Reads setting files under a size limit, cuts their text into lines, turns the lines into
 * predefined words or include lists, and formats both back into text. The parsers work on the
 * views that settingLines returns, which point into the caller's text and must not outlive it;
 * what the parsers return is copied into strings. The functions that check a text return a
 * message, or an empty string when there is nothing to object to.
 */
#include "host/setting_lines.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/paths.h"

namespace plotra_settings {

namespace {

// "1.5 MB", "65 MB": a size as a user reads it.
std::string megabytes(std::size_t bytes) {
  char text[32];
  const double value = static_cast<double>(bytes) / double(1 << 20);
  // Sizes below ten get one decimal, so the limit of 4 << 20 bytes prints as "4.0 MB".
  std::snprintf(text, sizeof text, value < 10 ? "%.1f MB" : "%.0f MB", value);
  return text;
}

// A whole count line: optional blanks, an optional sign, digits, optional
// blanks. Its number saturates at the int range.
std::optional<long> countOf(std::string_view line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos) return std::nullopt;
  const size_t start = i;
  if (line[i] == '-' || line[i] == '+') ++i;
  const size_t digits = i;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
  // digits stands after the sign, so a lone "-" has no digits and is no count. "12 a" fails the
  // second test, because something other than blanks follows the number.
  if (i == digits || line.find_first_not_of(" \t", i) != std::string_view::npos) return std::nullopt;
  // The view has no NUL at its end, so strtol gets a copy. It clamps a number that is too large,
  // so a line of thirty digits still counts as a count line.
  return std::strtol(std::string(line.substr(start, i - start)).c_str(), nullptr, 10);
}

// The lists as their counts give them, when every count agrees with the
// lines that follow and nothing is left over: folders that look like
// numbers then stay folders.
std::optional<IncludeLists> countedLists(const std::vector<std::string_view>& lines) {
  IncludeLists lists;
  size_t next = 0;
  for (std::vector<std::string>& list : lists) {
    // A text that ends early leaves the remaining lists empty, so an empty text gives four empty
    // lists.
    if (next >= lines.size()) break;
    const std::optional<long> count = countOf(lines[next++]);
    // next is already past the count line, so the difference is the number of lines left for
    // folders. A "3" with two lines after it fails here, and parseIncludeLists falls back to its
    // looser reading.
    if (!count || *count < 0 || static_cast<size_t>(*count) > lines.size() - next) return std::nullopt;
    for (long i = 0; i < *count; ++i) list.emplace_back(lines[next++]);
  }
  // Empty lines after the fourth list are tolerated; any other line means that the counts do not
  // fit the text.
  for (; next < lines.size(); ++next)
    if (!lines[next].empty()) return std::nullopt;
  return lists;
}

}  // namespace

std::string lineProblem(std::string_view text) {
  if (text.find_first_of("\r\n") != std::string_view::npos) return "it holds a line break";
  if (text.find('\0') != std::string_view::npos) return "it holds a NUL character";
  return "";
}

std::string wordProblem(std::string_view name, std::string_view value) {
  const std::string shown = "the predefined word \"" + platform::printableText(name) + "\": ";
  // substr(3) drops the "it " that both messages of lineProblem begin with, so "it holds a line
  // break" becomes "its name holds a line break". A new message there has to begin the same way.
  if (const std::string problem = lineProblem(name); !problem.empty()) return shown + "its name " + problem.substr(3);
  if (const std::string problem = lineProblem(value); !problem.empty()) return shown + "its value " + problem.substr(3);
  return unusableWordProblem(name, value);
}

std::string unusableWordProblem(std::string_view name, std::string_view value) {
  // Only the first 64 bytes of the name are shown, since the name may itself be the text that is
  // too long.
  const std::string shown = "the predefined word \"" + platform::printableText(name.substr(0, 64)) +
                            (name.size() > 64 ? "..." : "") + "\": ";
  const std::string limit = std::to_string(kLongestWordText) + " bytes the scanner takes";
  if (name.size() > kLongestWordText) return shown + "its name is longer than the " + limit;
  if (value.size() > kLongestWordText)
    return shown + "its value is " + megabytes(value.size()) + ", longer than the " + limit;
  return "";
}

std::string folderProblem(std::string_view folder) {
  if (const std::string problem = lineProblem(folder); !problem.empty())
    return "the include folder \"" + platform::printableText(folder) + "\": " + problem.substr(3);
  return "";
}

std::vector<std::string_view> settingLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // CR LF is skipped as one end: in "a\r\nb" the CR is at 1 and the next line starts at 3. Two
    // CRs in a row give an empty line between them, but a break at the very end of the text adds
    // no empty line.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

SSettingFile readSettingFile(const std::string& windowsPath) {
  SSettingFile file;
  platform::ReadFile in;
  if (!in.open(windowsPath)) {
    // errno is saved at once, because the path checks below may change it before strerror reads
    // it.
    const int error = errno;
    if (!platform::pathExists(windowsPath)) return file;
    file.state = SSettingFile::kRefused;
    file.problem = platform::folderExists(windowsPath) ? "is a folder, not a file"
                                                       : std::string("cannot be read (") + std::strerror(error) + ")";
    return file;
  }
  // Clears the bytes, so a refused file never hands on a part of its content.
  auto refuse = [&](std::string why) {
    file.state = SSettingFile::kRefused;
    file.bytes.clear();
    file.problem = std::move(why);
    return file;
  };
  const std::string tooLarge = ", more than the " + megabytes(kLargestSettingFile) + " a setting file holds";
  if (static_cast<std::size_t>(in.length()) > kLargestSettingFile) return refuse("is " + megabytes(in.length()) + tooLarge);
  // Read no further than the limit even when the file grows meanwhile.
  file.bytes.resize(kLargestSettingFile + 1);
  size_t got = 0;
  // One read may give less than was asked for, so the loop goes on until a read gives nothing,
  // which is the end or an error; failed() tells them apart afterwards. The buffer is one byte
  // longer than the limit, so 4194304 bytes pass while 4194305 show that the file is too large.
  while (got < file.bytes.size()) {
    const size_t count = in.read(file.bytes.data() + got, file.bytes.size() - got);
    if (count == 0) break;
    got += count;
  }
  if (in.failed()) return refuse(std::string("cannot be read (") + std::strerror(errno) + ")");
  if (got > kLargestSettingFile) return refuse("has grown past the " + megabytes(kLargestSettingFile) + " a setting file holds");
  file.bytes.resize(got);
  file.bytes.shrink_to_fit();
  if (file.bytes.find('\0') != std::string::npos) return refuse("holds NUL characters: it is no text file");
  file.state = SSettingFile::kRead;
  return file;
}

std::vector<SWordLines> parsePredefinedWords(std::string_view text) {
  const std::vector<std::string_view> lines = settingLines(text);
  std::vector<SWordLines> words;
  words.reserve(lines.size() / 2 + 1);
  // Lines are paired by position, so an empty name line takes its value line with it: the lines
  // "", "1", "A", "2" give only A with the value 2.
  for (size_t i = 0; i < lines.size(); i += 2) {
    if (lines[i].empty()) continue;
    SWordLines word;
    word.name = lines[i];
    if (i + 1 < lines.size() && !lines[i + 1].empty()) {
      word.value = lines[i + 1];
      word.hasValue = true;
    }
    words.push_back(std::move(word));
  }
  return words;
}

// Both lines are written even without a value. Without the empty second line, parsePredefinedWords
// would take the next word's name as this word's value.
void appendWordLines(std::string& text, std::string_view name, std::string_view value, bool hasValue) {
  text.append(name);
  text += '\n';
  if (hasValue) text.append(value);
  text += '\n';
}

std::optional<IncludeLists> parseIncludeLists(std::string_view text) {
  const std::vector<std::string_view> lines = settingLines(text);
  if (std::optional<IncludeLists> counted = countedLists(lines)) return counted;
  // Counts that lie: each count line begins the next list, and the folder
  // lines after it are that list's, however many the count says.
  IncludeLists lists;
  int list = -1;
  // For the lines "5", "a", "b", "0" the first count is too large. Here "5" opens the first list,
  // which gets a and b, and "0" opens the second.
  for (std::string_view line : lines) {
    // Once the fourth list is open, a line that looks like a count is taken as a folder.
    if (list + 1 < static_cast<int>(kIncludeListCount) && countOf(line)) {
      ++list;
      continue;
    }
    if (list < 0) {
      if (line.empty()) continue;
      return std::nullopt;
    }
    if (!line.empty()) lists[static_cast<size_t>(list)].emplace_back(line);
  }
  return lists;
}

// The counts written here match their lists, so a folder named "7" is read back as a folder and
// not as a count.
std::string includeListsText(const IncludeLists& lists) {
  std::string text;
  for (const std::vector<std::string>& list : lists) {
    text += std::to_string(list.size()) + "\n";
    for (const std::string& folder : list) text += folder + "\n";
  }
  return text;
}

}  // namespace plotra_settings
