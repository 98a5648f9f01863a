/*
 * Turns the text of project files into one SProjectSettings. The free functions load lines or XML
 * and take apart defines, lists, character references and folder macros; CProjectSettingsMaker
 * gathers what they yield. Its constructor fixes the project's folder, against which relative
 * sources and include folders are resolved. chooseConfiguration has to run before isChosen and
 * includeFolder, which depend on the chosen name, and take comes last because it moves the
 * settings out.
 */
#include "project_files.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "frontend/buffered_file_reader.h"
#include "frontend/console_line.h"
#include "platform/engine_error.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace plotra_host {

bool readProjectLines(const std::string& path, std::vector<std::string>& lines) {
  // Cleared before the open, so a failed read leaves no lines of an earlier project behind.
  lines.clear();
  CBufferedFileReader reader(path);
  if (!reader.isOpen()) return false;
  std::string line;
  while (reader.readLine(line)) lines.push_back(line);
  return true;
}

// The result keeps its trailing backslash: "Z:\work\app.dsp" gives "Z:\work\". Text that follows a
// folder macro can therefore be appended directly.
std::string projectFolderOf(const std::string& projectPath) {
  std::string full = projectPath;
  if (!platform::isAbsoluteWindowsPath(full)) {
    // With an error code, current_path returns an empty path on failure instead of throwing.
    std::error_code ignored;
    full = platform::fullWindowsPath(full, platform::toWindowsPath(std::filesystem::current_path(ignored).string()));
  }
  size_t separator = full.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : full.substr(0, separator + 1);
}

// Writes in pieces, so that a project with many sources neither flushes once a line nor builds one
// huge string. A piece can exceed kPiece by the last line added to it.
void printFullPaths(const std::vector<std::string>& full) {
  constexpr size_t kPiece = 64000;
  std::string log;
  for (const std::string& path : full) {
    log += "Project source: " + consolePath(path) + "\n";
    if (log.size() > kPiece) {
      std::cout << log << std::flush;
      log.clear();
    }
  }
  std::cout << log << std::flush;
}

// Accepts "NAME" and "NAME=value"; a bare name gets the value "1", as a compiler's /D does. Only
// the first '=' splits, so "A=b=c" is A with "b=c", and "A=" is A with an empty value. Blank text,
// an empty name or a macro reference in the name gives nullopt.
std::optional<SPredefinedWord> parseDefine(const std::string& text) {
  const char* const blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::nullopt;
  const std::string define = text.substr(first, text.find_last_not_of(blanks) - first + 1);
  auto holdsReference = [](const std::string& part) {
    return part.find("$(") != std::string::npos || part.find("%(") != std::string::npos;
  };
  const size_t equals = define.find('=');
  SPredefinedWord word;
  word.name = define.substr(0, equals);
  if (word.name.find_first_not_of(blanks) == std::string::npos || holdsReference(word.name)) return std::nullopt;
  word.hasValue = true;
  word.value = "1";
  // A value holding a reference such as "$(X)" is not expanded here; the word is still defined,
  // with the "1" set above.
  if (equals != std::string::npos && !holdsReference(define.substr(equals + 1))) word.value = define.substr(equals + 1);
  return word;
}

// Handles the five named references, case-sensitively, and numeric ones: "&#65;" and "&#x41;" both
// become "A", while "&#233;" stays as written. Output is not scanned again, so "&amp;lt;" becomes
// "&lt;".
std::string decodeXmlReferences(const std::string& text) {
  if (text.find('&') == std::string::npos) return text;
  static const struct {
    const char* name;
    char character;
  } kNamed[] = {{"amp", '&'}, {"quot", '"'}, {"lt", '<'}, {"gt", '>'}, {"apos", '\''}};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A reference is short: the ';' is looked for only as far as the
    // longest one reaches, so that a long text of bare '&' is read once.
    const size_t end = text[i] == '&' ? text.substr(i, 11).find(';') : std::string::npos;
    if (end == std::string::npos) {
      out += text[i];
      continue;
    }
    const std::string name = text.substr(i + 1, end - 1);
    bool known = false;
    for (const auto& named : kNamed) {
      if (name == named.name) {
        out += named.character;
        known = true;
      }
    }
    if (!known && name.size() >= 2 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string digits = name.substr(hex ? 2 : 1);
      char* stop = nullptr;
      const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
      // A character of the system code page: the references project files
      // hold are ASCII; others stay as written.
      if (!digits.empty() && stop != nullptr && *stop == '\0' && code > 0 && code < 0x80) {
        out += static_cast<char>(code);
        known = true;
      }
    }
    if (!known) {
      // Only the '&' is copied, and the scan resumes at the next character, so a reference
      // starting inside the rejected text is still found: "&&amp;" gives "&&".
      out += text[i];
      continue;
    }
    // end counts from the '&', so this lands on the ';' and the loop's own step passes it.
    i += end;
  }
  return out;
}

// Calls piece for each part with the characters of around trimmed from both ends. Parts left empty
// are skipped: "a; ;b" split at ";" with blanks trimmed gives "a" and "b".
void forEachListPiece(const std::string& list, const char* separators,
                      const std::function<void(const std::string&)>& piece, const char* around) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find_first_of(separators, start);
    if (end == std::string::npos) end = list.size();
    const std::string part = list.substr(start, end - start);
    const size_t first = part.find_first_not_of(around);
    if (first != std::string::npos) piece(part.substr(first, part.find_last_not_of(around) - first + 1));
    start = end + 1;
  }
}

// Returns a full path without a trailing backslash, except at a drive root such as "C:\". An empty
// result means that the folder cannot be resolved, and includeFolder records it as unknown.
std::string resolveIncludeFolder(const std::string& folder, const SFolderMacros& macros) {
  // The IDE's macros are named without regard to case.
  const struct {
    const char* name;
    const std::string& value;
  } known[] = {
      {"$(projectdir)", macros.projectFolder},
      {"$(solutiondir)", macros.solutionFolder.empty() ? macros.projectFolder : macros.solutionFolder},
      {"$(configurationname)", macros.configuration},
      {"$(configuration)", macros.configuration},
      {"$(platformname)", macros.platform},
      {"$(platform)", macros.platform},
  };
  std::string resolved;
  const std::string lower = platform::toLowerAscii(folder);
  for (size_t i = 0; i < folder.size();) {
    if ((folder[i] == '$' || folder[i] == '%') && i + 1 < folder.size() && folder[i + 1] == '(') {
      const auto* macro = std::find_if(std::begin(known), std::end(known), [&](const auto& entry) {
        return lower.compare(i, std::strlen(entry.name), entry.name) == 0;
      });
      // One unknown or empty macro rejects the whole folder, since a path with a part missing
      // would name another place. The table has no "%(" names, so such a reference ends here too.
      if (macro == std::end(known) || macro->value.empty()) return std::string();
      resolved += macro->value;
      i += std::strlen(macro->name);
    } else {
      resolved += folder[i++];
    }
  }
  // Must precede the loop below, which looks for doubled backslashes only. That loop starts at
  // index 1, so the leading pair of a "\\server" path survives.
  std::replace(resolved.begin(), resolved.end(), '/', '\\');
  // A macro's folder ends in a backslash, and the text after it begins with
  // one as often as not.
  for (size_t twice = resolved.find("\\\\", 1); twice != std::string::npos; twice = resolved.find("\\\\", twice))
    resolved.erase(twice, 1);
  if (resolved.empty()) return std::string();
  std::string full = platform::fullWindowsPath(resolved, macros.projectFolder);
  while (full.size() > 3 && full.back() == '\\') full.pop_back();
  return full;
}

// Returns an empty string on success, otherwise the problem as text; parser errors do not leave as
// exceptions.
std::string loadProjectXml(CXmlDocument& document, const std::string& path) {
  std::string text;
  CBufferedFileReader reader(path);
  if (!reader.readAll(text, "\r\n")) return "cannot be opened";
  reader.close();
  const size_t first = text.find_first_not_of(" \t\r\n");
  // A declaration is put in front only when the first nonblank character is '<' and does not begin
  // "<?". Other text reaches the parser unchanged.
  if (text.compare(0, 5, "<?xml") != 0 && first != std::string::npos && text[first] == '<' &&
      text.compare(first, 2, "<?") != 0)
    text.insert(0, "<?xml?>");
  try {
    document.parse(std::move(text));
  } catch (const CEngineError& error) {
    return "cannot be read (" + error.message() + ")";
  }
  return std::string();
}

bool hasCppExtension(const std::string& text) {
  const std::string upper = platform::toUpperAscii(text);
  auto endsWith = [&](const std::string& ending) {
    return upper.size() >= ending.size() && upper.compare(upper.size() - ending.size(), ending.size(), ending) == 0;
  };
  return endsWith(".CPP") || endsWith(".CC") || endsWith(".C");
}

CProjectSettingsMaker::CProjectSettingsMaker(const std::string& projectPath, const std::string& solutionFolder)
    : solutionFolder_(solutionFolder), projectFolder_(projectFolderOf(projectPath)) {
  settings_.path = projectPath;
}

// Tries the asked name, then the default, then the first in the list, ignoring case. With no names
// the configuration stays empty.
void CProjectSettingsMaker::chooseConfiguration(std::vector<std::string> names, const std::string& asked,
                                                const std::string& defaultName) {
  settings_.configurations = std::move(names);
  const std::vector<std::string>& all = settings_.configurations;
  auto find = [&](const std::string& name) {
    return std::find_if(all.begin(), all.end(), [&](const std::string& known) { return ::platform::equalsNoCase(known, name); });
  };
  auto chosen = asked.empty() ? all.end() : find(asked);
  // Noted even though a fallback is chosen next, so the caller can tell that the settings belong
  // to another configuration.
  if (!asked.empty() && chosen == all.end()) settings_.missingConfiguration = asked;
  if (chosen == all.end() && !defaultName.empty()) chosen = find(defaultName);
  if (chosen == all.end() && !all.empty()) chosen = all.begin();
  settings_.configuration = chosen != all.end() ? *chosen : std::string();
  // platform() reads settings_.configuration, so this has to follow its assignment.
  settings_.compiler.x64 = ::platform::equalsNoCase(platform(), "x64");
}

bool CProjectSettingsMaker::isChosen(const std::string& name) const {
  return ::platform::equalsNoCase(name, settings_.configuration);
}

// "Debug|Win32" and "plotra - Win32 Debug" both give "Debug". A name in neither form is returned
// whole.
std::string CProjectSettingsMaker::configurationName() const {
  const std::string& name = settings_.configuration;
  if (const size_t bar = name.find('|'); bar != std::string::npos) return name.substr(0, bar);
  // "project - Platform Name"
  const size_t dash = name.find(" - ");
  if (dash == std::string::npos) return name;
  const size_t blank = name.find(' ', dash + 3);
  return blank == std::string::npos ? std::string() : name.substr(blank + 1);
}

std::string CProjectSettingsMaker::platform() const {
  const std::string& name = settings_.configuration;
  if (const size_t bar = name.find('|'); bar != std::string::npos) return name.substr(bar + 1);
  const size_t dash = name.find(" - ");
  if (dash == std::string::npos) return std::string();
  // For "plotra - Win32 Debug" the dash is at 6 and the next blank at 14, so five characters from
  // 9 give "Win32". Without that blank the count is huge and substr stops at the end of the name.
  return name.substr(dash + 3, name.find(' ', dash + 3) - (dash + 3));
}

void CProjectSettingsMaker::define(const std::string& text) {
  std::optional<SPredefinedWord> word = parseDefine(text);
  if (!word) return;
  // A later definition of a name replaces the earlier one, in its place.
  auto [at, added] = defineAt_.emplace(word->name, settings_.defines.size());
  // After A=1, B=2, A=3 the list is A=3, B=2. The stored indexes stay valid because this list only
  // grows here.
  if (added)
    settings_.defines.push_back(std::move(*word));
  else
    settings_.defines[at->second] = std::move(*word);
}

void CProjectSettingsMaker::includeFolder(const std::string& folder) {
  // MSBuild's "and the folders set before": none here, and no folder left
  // out.
  if (folder.find_first_not_of(" \t") == std::string::npos ||
      ::platform::equalsNoCase(folder, "%(AdditionalIncludeDirectories)"))
    return;
  const SFolderMacros macros{projectFolder_, solutionFolder_, configurationName(), platform()};
  std::string full = resolveIncludeFolder(folder, macros);
  if (full.empty()) {
    settings_.unknownFolders.push_back(folder);
    return;
  }
  // Folders differing only in case count as one; the first spelling and its place in the search
  // order are kept.
  if (folderKeys_.insert(::platform::toLowerAscii(full)).second) settings_.includeFolders.push_back(std::move(full));
}

void CProjectSettingsMaker::source(const std::string& path) {
  settings_.sources.push_back(::platform::fullWindowsPath(path, projectFolder_));
}

// If a problem was noted, only the path and the problem are handed over, not partly gathered
// settings. Otherwise the settings are moved out, so the maker is not to be used afterwards.
SProjectSettings CProjectSettingsMaker::take() {
  if (!settings_.problem.empty()) {
    SProjectSettings failed;
    failed.path = settings_.path;
    failed.problem = settings_.problem;
    return failed;
  }
  return std::move(settings_);
}

}  // namespace plotra_host
