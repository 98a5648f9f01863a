#include "host/dsp_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "project_files.h"

namespace {

bool beginsWith(const std::string& line, const char* start) { return line.rfind(start, 0) == 0; }

// The configuration an `!IF` or `!ELSEIF` line opens: the name it compares
// $(CFG) with; nullopt for a line of another form.
std::optional<std::string> configurationOf(const std::string& line) {
  if (!beginsWith(line, "!IF ") && !beginsWith(line, "!ELSEIF ")) return std::nullopt;
  const size_t cfg = line.find("\"$(CFG)\"");
  const size_t equals = cfg == std::string::npos ? std::string::npos : line.find("==", cfg);
  const size_t open = equals == std::string::npos ? std::string::npos : line.find('"', equals);
  const size_t close = open == std::string::npos ? std::string::npos : line.find('"', open + 1);
  if (close == std::string::npos) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

// The text between the first pair of double quotes after start, or the rest
// of the line without its blanks when there are none.
std::string quotedOrRest(const std::string& line, size_t start) {
  const size_t open = line.find('"', start);
  const size_t close = open == std::string::npos ? std::string::npos : line.find('"', open + 1);
  if (close != std::string::npos) return line.substr(open + 1, close - open - 1);
  const size_t first = line.find_first_not_of(" \t", start);
  return first == std::string::npos ? std::string() : line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::vector<std::string> commandLineWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  bool inWord = false;
  for (char c : line) {
    if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    if (c == '"') quoted = !quoted;
    word += c;
    inWord = true;
  }
  if (inWord) words.push_back(word);
  return words;
}

CDspReader::CDspReader(const std::string& path) : path(path) {
  opened_ = plotra_host::readProjectLines(path, lines_);
}

SProjectSettings CDspReader::read(const std::string& configuration) const {
  if (!opened_) {
    SProjectSettings failed;
    failed.path = path;
    failed.problem = "cannot be opened";
    return failed;
  }
  return readLines(lines_, configuration);
}

SProjectSettings CDspReader::readLines(const std::vector<std::string>& lines, const std::string& configuration) const {
  plotra_host::CProjectSettingsMaker maker(path, std::string());
  // The configurations, in the order of their blocks, and the default.
  std::vector<std::string> names;
  std::string defaultName;
  for (const std::string& line : lines) {
    std::optional<std::string> name = configurationOf(line);
    if (!name && beginsWith(line, "# Name ")) name = quotedOrRest(line, 7);
    if (name && !name->empty() && std::find(names.begin(), names.end(), *name) == names.end()) names.push_back(*name);
    if (beginsWith(line, "CFG=") && defaultName.empty()) defaultName = quotedOrRest(line, 4);
    const char* const format = "# Microsoft Developer Studio Generated Build File, Format Version ";
    if (beginsWith(line, format))
      if (const int version = compilerVersionOfDsp(line.substr(std::strlen(format))); version != 0)
        maker.compiler().version = version;
  }
  if (maker.compiler().version == SProjectCompiler{}.version) maker.compiler().version = 1200;
  maker.chooseConfiguration(std::move(names), configuration, defaultName);

  // nullopt: outside every configuration's block, whose lines count for all.
  std::optional<std::string> block;
  bool inSourceFile = false;
  for (const std::string& line : lines) {
    if (std::optional<std::string> name = configurationOf(line)) {
      block = *name;
    } else if (beginsWith(line, "!ELSE")) {
      block = std::string();  // a block of no configuration named here
    } else if (beginsWith(line, "!ENDIF")) {
      block.reset();
    } else if (beginsWith(line, "# Begin Source File")) {
      inSourceFile = true;
    } else if (beginsWith(line, "# End Source File")) {
      inSourceFile = false;
    } else if (beginsWith(line, "SOURCE=") && line.size() >= 8) {
      // The path may stand in double quotes (when it holds blanks).
      const std::string ending = line.back() == '"' ? line.substr(0, line.size() - 1) : line;
      if (!plotra_host::hasCppExtension(ending)) continue;
      maker.source(line[7] == '"' ? line.substr(8, line.size() - 9) : line.substr(7));
    } else if (beginsWith(line, "# ADD CPP ") && !inSourceFile && (!block || maker.isChosen(*block))) {
      // A value is taken in double quotes, whole, blanks and all.
      const std::vector<std::string> words = commandLineWords(line);
      for (size_t i = 1; i + 1 < words.size(); ++i) {
        const std::string& option = words[i];
        const std::string& value = words[i + 1];
        if ((option != "/D" && option != "/I") || value.size() < 2 || value.front() != '"' || value.back() != '"')
          continue;
        const std::string text = value.substr(1, value.size() - 2);
        if (option == "/D")
          maker.define(text);
        else
          maker.includeFolder(text);
        ++i;
      }
    }
  }
  return maker.take();
}
