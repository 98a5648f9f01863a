// What a shipped library exports is its interface and nothing more: every
// name its version script lists, and no other defined name in its dynamic
// symbol table, read with the system's symbol reader (C++ names demangled,
// as the script writes them).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

struct SExported {
  const char* name;
  const char* file;
  const char* script;
};

const SExported kLibraries[] = {
#include "exported_libraries.inc"
};

// The script's names: a C name or a quoted C++ signature, one a line and
// ending with ';'. The closing "*;" of the local part is no name.
std::set<std::string> listedNames(const std::string& script) {
  std::ifstream in(script);
  std::set<std::string> names;
  auto isNameChar = [](char c, bool first) {
    return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (!first && c >= '0' && c <= '9');
  };
  for (std::string line; std::getline(in, line);) {
    const size_t begin = line.find_first_not_of(" \t");
    const size_t end = line.find_last_not_of(" \t\r");
    if (begin == std::string::npos || line[end] != ';') continue;
    std::string entry = line.substr(begin, end - begin);
    if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"' &&
        entry.find('"', 1) == entry.size() - 1) {
      names.insert(entry.substr(1, entry.size() - 2));
      continue;
    }
    bool plain = !entry.empty() && isNameChar(entry[0], true);
    for (char c : entry) plain = plain && isNameChar(c, false);
    if (plain) names.insert(entry);
  }
  return names;
}

// The defined names of the dynamic symbol table; "<failed>" when the
// reader did not run.
std::set<std::string> exportedNames(const std::string& file) {
  const std::string command = std::string(PLOTRA_NM) + " -D --defined-only --demangle '" + file + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {"<failed>"};
  std::string output;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
  if (::pclose(pipe) != 0) return {"<failed>"};
  std::set<std::string> names;
  std::istringstream lines(output);
  // "<address> <type> <name>"; the name may hold spaces.
  for (std::string line; std::getline(lines, line);)
    if (const size_t name = line.find(' ', line.find(' ') + 1); name != std::string::npos)
      names.insert(line.substr(name + 1));
  return names;
}

std::string joined(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "\n  " + name;
  return text;
}

TEST(ExportsTest, EachLibraryExportsExactlyItsInterface) {
  for (const SExported& library : kLibraries) {
    SCOPED_TRACE(library.name);
    const std::set<std::string> listed = listedNames(library.script);
    const std::set<std::string> exported = exportedNames(library.file);
    std::set<std::string> extra;
    std::set<std::string> missing;
    for (const std::string& name : exported)
      if (listed.count(name) == 0) extra.insert(name);
    for (const std::string& name : listed)
      if (exported.count(name) == 0) missing.insert(name);
    EXPECT_TRUE(extra.empty()) << "exported beyond the interface:" << joined(extra);
    EXPECT_TRUE(missing.empty()) << "listed but not exported:" << joined(missing);
  }
}

}  // namespace
