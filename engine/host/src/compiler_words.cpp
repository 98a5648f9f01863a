/*
 * Keeps a table of the macros a compiler defines by itself and works out their values from a
 * project's compiler version, target and language version. compilerWordValue finds a row by name
 * and runs its function, while defaultCompilerWords lists the same rows with the marker
 * kCompilerValue in place of a value. The compilerVersionOf functions turn the version texts of
 * project files into the _MSC_VER numbers that the table and languageVersionOf compare, with 0 for
 * a text they do not know.
 */
#include "host/compiler_words.h"


#include "platform/paths.h"

namespace {

// value returns either a literal or a pointer into the text it is given, so that string has to
// live as long as the result is used.
struct SCompilerWord {
  const char* name;
  bool cppOnly;
  // The value, or null when the compiler does not define the word.
  const char* (*value)(const SProjectCompiler& compiler, std::string& text);
};

const char* number(std::string& text, long value) {
  text = std::to_string(value);
  return text.c_str();
}

// The suffix makes the value a long literal, as in "201703L".
const char* language(std::string& text, long value) {
  text = std::to_string(value) + "L";
  return text.c_str();
}

// In name order, as the common words are kept.
const SCompilerWord kWords[] = {
    {"_CPPRTTI", true,
     [](const SProjectCompiler& c, std::string&) -> const char* { return c.version >= 1400 ? "1" : nullptr; }},
    {"_CPPUNWIND", true, [](const SProjectCompiler&, std::string&) -> const char* { return "1"; }},
    {"_INTEGRAL_MAX_BITS", false, [](const SProjectCompiler&, std::string&) -> const char* { return "64"; }},
    {"_MSC_EXTENSIONS", false, [](const SProjectCompiler&, std::string&) -> const char* { return "1"; }},
    {"_MSC_VER", false, [](const SProjectCompiler& c, std::string& text) { return number(text, c.version); }},
    {"_MSVC_LANG", true,
     [](const SProjectCompiler& c, std::string& text) -> const char* {
       // languageVersionOf gives 0 for compilers before 1900, and the word then counts as not
       // defined.
       return c.languageVersion != 0 ? language(text, c.languageVersion) : nullptr;
     }},
    {"_M_AMD64", false, [](const SProjectCompiler& c, std::string&) -> const char* { return c.x64 ? "100" : nullptr; }},
    {"_M_IX86", false, [](const SProjectCompiler& c, std::string&) -> const char* { return c.x64 ? nullptr : "600"; }},
    {"_M_X64", false, [](const SProjectCompiler& c, std::string&) -> const char* { return c.x64 ? "100" : nullptr; }},
    {"_WIN32", false, [](const SProjectCompiler&, std::string&) -> const char* { return "1"; }},
    {"_WIN64", false, [](const SProjectCompiler& c, std::string&) -> const char* { return c.x64 ? "1" : nullptr; }},
    {"__cplusplus", true,
     [](const SProjectCompiler& c, std::string& text) -> const char* {
       // MSVC holds __cplusplus at 199711L unless /Zc:__cplusplus is given, so the real language
       // version shows only when reportsLanguage is set and the version is known.
       return language(text, c.reportsLanguage && c.languageVersion != 0 ? c.languageVersion : 199711L);
     }},
};

const SCompilerWord* findWord(const std::string& name) {
  for (const SCompilerWord& word : kWords)
    if (name == word.name) return &word;
  return nullptr;
}

struct SNamedVersion {
  const char* text;
  int version;
};

// Only the text is lowered, not the table, so the entries must be written in lower case to be
// found.
int lookUp(const std::string& text, std::initializer_list<SNamedVersion> table) {
  const std::string key = platform::toLowerAscii(text);
  for (const SNamedVersion& entry : table)
    if (key == entry.text) return entry.version;
  return 0;
}

std::string trimmed(const std::string& text) {
  const char* const blanks = " \t";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  // For " 7.10 " the first kept character is at 1 and the last at 4, which gives a length of 4.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::vector<SPredefinedWord> defaultCompilerWords() {
  std::vector<SPredefinedWord> words;
  for (const SCompilerWord& word : kWords) words.push_back({word.name, kCompilerValue, true});
  return words;
}

// nullopt has two causes: the name is not in the table, or this compiler does not define the word,
// such as _WIN64 when x64 is false.
std::optional<std::string> compilerWordValue(const std::string& name, const SProjectCompiler& compiler) {
  const SCompilerWord* word = findWord(name);
  if (word == nullptr) return std::nullopt;
  std::string text;
  const char* value = word->value(compiler, text);
  if (value == nullptr) return std::nullopt;
  // The copy is needed because value may point into the local text.
  return std::string(value);
}

bool isCppCompilerWord(const std::string& name) {
  const SCompilerWord* word = findWord(name);
  return word != nullptr && word->cppOnly;
}

bool isCompilerValue(const std::string& value) { return trimmed(value) == kCompilerValue; }

int compilerVersionOfDsp(const std::string& formatVersion) {
  return lookUp(trimmed(formatVersion), {{"5.00", 1100}, {"6.00", 1200}});
}

// The whole text has to match: "7.1" is not "7.10" and gives 0.
int compilerVersionOfVcproj(const std::string& version) {
  return lookUp(trimmed(version), {{"7.00", 1300}, {"7.10", 1310}, {"8.00", 1400}, {"9.00", 1500}});
}

// "v141_XP" loses its last three characters and is found as v141, which gives 1910. The size test
// keeps the subtraction from wrapping on shorter names.
int compilerVersionOfToolset(const std::string& toolset) {
  std::string name = trimmed(toolset);
  // The Windows XP flavours build with the same compiler.
  if (name.size() > 3 && platform::toLowerAscii(name.substr(name.size() - 3)) == "_xp") name.resize(name.size() - 3);
  return lookUp(name, {{"v80", 1400},
                       {"v90", 1500},
                       {"v100", 1600},
                       {"v110", 1700},
                       {"v120", 1800},
                       {"v140", 1900},
                       {"v141", 1910},
                       {"v142", 1920},
                       {"v143", 1930}});
}

int compilerVersionOfToolsVersion(const std::string& toolsVersion) {
  return lookUp(trimmed(toolsVersion),
                {{"4.0", 1600}, {"12.0", 1800}, {"14.0", 1900}, {"15.0", 1910}, {"16.0", 1920}, {"17.0", 1930}});
}

// An unknown compiler, which the lookups report as 0, gets 0 here as well. A standard that is
// empty or not listed gets the C++14 value.
long languageVersionOf(const std::string& languageStandard, int compilerVersion) {
  // _MSVC_LANG came with Visual Studio 2015 (its third update); C++14 is
  // the default since.
  if (compilerVersion < 1900) return 0;
  const std::string name = platform::toLowerAscii(trimmed(languageStandard));
  if (name == "stdcpp17") return 201703L;
  if (name == "stdcpp20") return 202002L;
  // From 1920 on, the latest standard reports a number above that of C++20; older compilers get
  // the C++17 number.
  if (name == "stdcpplatest") return compilerVersion >= 1920 ? 202004L : 201703L;
  return 201402L;
}
