/*
 * Turns a loaded .vcxproj tree into project settings by weighing its MSBuild conditions for one
 * configuration. The configurations are collected and one is chosen first; SWalk then goes down
 * the tree, skips whatever has a condition that fails, and passes sources, defines and include
 * folders to the maker. The toolset and language standard stay in the walk until it ends, since
 * the compiler version comes from the one and the language version needs both.
 */
#include "host/vcxproj_reader.h"

#include "platform/paths.h"
#include "project_files.h"

namespace {

std::string trimmed(const std::string& text, const char* around = " \t\r\n") {
  const size_t first = text.find_first_not_of(around);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(around) - first + 1);
}

// The text an element holds, XML's references read; empty when it holds
// none.
std::string textOf(const CXmlElement& element) {
  // Text is held as a child without a name, and only the first child is looked at.
  if (element.children.empty() || !element.children.front().name.empty()) return std::string();
  return plotra_host::decodeXmlReferences(element.children.front().text);
}

// The condition split at a word ("and", "or") that stands outside quotes,
// without regard to case.
std::vector<std::string> splitAtWord(const std::string& text, const std::string& word) {
  std::vector<std::string> parts;
  const std::string lower = platform::toLowerAscii(text);
  // The blanks on both sides keep "or" within a longer word, such as "Vector", from splitting the
  // text.
  const std::string key = " " + word + " ";
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') quoted = !quoted;
    if (!quoted && lower.compare(i, key.size(), key) == 0) {
      parts.push_back(text.substr(start, i - start));
      start = i + key.size();
      // The loop's ++i then lands on start, the first character after the word.
      i = start - 1;
    }
  }
  // The rest is added even when empty, so there is always at least one part.
  parts.push_back(text.substr(start));
  return parts;
}

// Weighs one term without "and" or "or". A term with neither "==" nor "!=", such as
// Exists('x.props'), counts as true, so what it guards is read rather than lost.
bool comparisonHolds(std::string term) {
  term = trimmed(term);
  while (term.size() >= 2 && term.front() == '(' && term.back() == ')') term = trimmed(term.substr(1, term.size() - 2));
  if (platform::equalsNoCase(term, "false")) return false;
  bool quoted = false;
  for (size_t i = 0; i + 1 < term.size(); ++i) {
    if (term[i] == '\'') quoted = !quoted;
    if (quoted || (term[i] != '=' && term[i] != '!') || term[i + 1] != '=') continue;
    // Blanks and quotes go from both sides, so 'Debug' == Debug holds; for "!=" the result of the
    // same comparison is turned round.
    const std::string left = trimmed(term.substr(0, i), " \t'");
    const std::string right = trimmed(term.substr(i + 2), " \t'");
    return platform::equalsNoCase(left, right) == (term[i] == '=');
  }
  return true;  // a form not read here
}

}  // namespace

// With "Release" and "Win32", '$(Configuration)|$(Platform)'=='Debug|Win32' becomes
// 'Release|Win32'=='Debug|Win32' and fails.
bool msbuildConditionHolds(const std::string& condition, const std::string& configuration,
                           const std::string& platformName) {
  // The properties put in: the configuration's two, the others empty.
  std::string text;
  // Lower-casing ASCII keeps the length, so positions in condition also fit lower.
  const std::string lower = platform::toLowerAscii(condition);
  for (size_t i = 0; i < condition.size();) {
    if (condition.compare(i, 2, "$(") != 0) {
      text += condition[i++];
      continue;
    }
    const size_t close = condition.find(')', i);
    // A reference that is never closed is kept as written, and the scan ends.
    if (close == std::string::npos) {
      text += condition.substr(i);
      break;
    }
    const std::string name = lower.substr(i + 2, close - i - 2);
    if (name == "configuration") text += configuration;
    if (name == "platform") text += platformName;
    // Any other property has added nothing by now, so '$(Other)'=='' holds.
    i = close + 1;
  }
  // Splitting at "or" first makes "and" bind tighter: "a and b or c" holds when c does, or when a
  // and b both do.
  for (const std::string& alternative : splitAtWord(text, "or")) {
    bool all = true;
    for (const std::string& term : splitAtWord(alternative, "and")) all = all && comparisonHolds(term);
    if (all) return true;
  }
  return false;
}

namespace {

// What a walk over the tree finds for the configuration read.
struct SWalk {
  // Held by reference: the maker must outlive the walk.
  plotra_host::CProjectSettingsMaker& maker;
  std::string configuration;  // "Debug" of "Debug|Win32"
  std::string platformName;
  bool conditions;  // the project names configurations: conditions are weighed
  // A later value that applies replaces an earlier one, here and in languageStandard, so the last
  // in document order counts.
  std::string toolset;
  std::string languageStandard;

  bool holds(const CXmlElement& element) const {
    const CXmlAttribute* condition = element.findAttribute("Condition");
    return !conditions || condition == nullptr ||
           msbuildConditionHolds(plotra_host::decodeXmlReferences(condition->value), configuration, platformName);
  }

  // The compiler's settings of an item definition.
  void compilerSettings(const CXmlElement& clCompile) {
    for (const CXmlElement& setting : clCompile.children) {
      if (!holds(setting)) continue;
      if (setting.name == "PreprocessorDefinitions") {
        plotra_host::forEachListPiece(textOf(setting), ";", [&](const std::string& piece) { maker.define(piece); });
      } else if (setting.name == "AdditionalIncludeDirectories") {
        plotra_host::forEachListPiece(
            textOf(setting), ";", [&](const std::string& piece) { maker.includeFolder(piece); },
            plotra_host::kFolderAround);
      } else if (setting.name == "LanguageStandard") {
        languageStandard = trimmed(textOf(setting));
      } else if (setting.name == "AdditionalOptions") {
        if (platform::toLowerAscii(textOf(setting)).find("/zc:__cplusplus") != std::string::npos)
          maker.compiler().reportsLanguage = true;
      }
    }
  }

  // A condition that fails drops the element with all below it, so children need only their own
  // conditions weighed.
  void walk(const CXmlElement& element, const CXmlElement* parent) {
    if (!holds(element)) return;
    if (element.name == "ClCompile") {
      // ClCompile has two roles: with Include it names a source file, without it, directly in an
      // ItemDefinitionGroup, it holds settings for the project's sources.
      if (const CXmlAttribute* include = element.findAttribute("Include")) {
        maker.source(plotra_host::decodeXmlReferences(include->value));
        return;  // a single item's settings are its own
      }
      if (parent != nullptr && parent->name == "ItemDefinitionGroup") compilerSettings(element);
      return;
    }
    if (element.name == "PlatformToolset" && parent != nullptr && parent->name == "PropertyGroup") {
      toolset = trimmed(textOf(element));
      return;
    }
    // The resource and interface compilers' settings are theirs.
    if (element.name == "ResourceCompile" || element.name == "Midl") return;
    for (const CXmlElement& child : element.children) walk(child, &element);
  }
};

// The configurations the project's ProjectConfiguration items name, in
// their order.
void collectConfigurations(const CXmlElement& element, std::vector<std::string>& names) {
  // Conditions are not weighed here, as no configuration is chosen yet.
  if (element.name == "ProjectConfiguration") {
    if (const CXmlAttribute* include = element.findAttribute("Include"))
      names.push_back(plotra_host::decodeXmlReferences(include->value));
    return;
  }
  for (const CXmlElement& child : element.children) collectConfigurations(child, names);
}

}  // namespace

SProjectSettings CVcxprojReader::readTree(const std::string& configuration, const std::string& solutionFolder) const {
  plotra_host::CProjectSettingsMaker maker(path, solutionFolder);
  std::vector<std::string> names;
  collectConfigurations(document.root, names);
  maker.chooseConfiguration(names, configuration);
  // Built only after the choice, since it copies the parts: "Release|x64" gives "Release" and
  // "x64".
  SWalk walk{maker, maker.configurationName(), maker.platform(), maker.namesConfigurations(), {}, {}};
  walk.walk(document.root, nullptr);
  // The compiler by the toolset, or without one by the tools' version (the
  // toolset the IDE of that version builds with).
  int version = compilerVersionOfToolset(walk.toolset);
  if (version == 0) {
    const CXmlAttribute* tools = document.root.findAttribute("ToolsVersion");
    version = tools != nullptr ? compilerVersionOfToolsVersion(tools->value) : 0;
  }
  // 1600 stands in when neither the toolset nor the tools' version gives a version. It must be set
  // before the next line, which reads it back.
  maker.compiler().version = version != 0 ? version : 1600;
  maker.compiler().languageVersion = languageVersionOf(walk.languageStandard, maker.compiler().version);
  return maker.take();
}
