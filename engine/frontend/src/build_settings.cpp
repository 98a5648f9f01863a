#include "frontend/build_settings.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <unordered_set>

#include "frontend/define_parser.h"
#include "frontend/macro_definition.h"
#include "frontend/token_store.h"
#include "platform/paths.h"

namespace {

uint64_t nextVersion() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The tokens of one line of text, without its line end.
void scanLine(std::string text, TokenVector& tokens) {
  text.resize(std::min(text.find_first_of("\r\n"), text.size()));
  TokenVector line;
  scanText(text + "\n", line, false);
  for (SToken& token : line)
    if (token.type != ENDLINE) tokens.push_back(std::move(token));
}

// Each folder once, by its lower-cased path, where it comes first.
std::vector<SIncludeFolder> folderList(const std::vector<std::string>& folders) {
  std::vector<SIncludeFolder> list;
  list.reserve(folders.size());
  std::unordered_set<std::string> held;
  held.reserve(folders.size());
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    std::string key = platform::toLowerAscii(folder);
    if (!held.insert(key).second) continue;
    list.push_back({folder, std::move(key)});
  }
  return list;
}

}  // namespace

std::shared_ptr<const SMacroDefinition> predefinedWordMacro(const SPredefinedWord& word) {
  // The name and its parameter list, then the body, then the line end the
  // parser stops at: a #define line without its first two words.
  TokenVector tokens;
  scanLine(word.name, tokens);
  const size_t nameTokens = tokens.size();
  if (nameTokens == 0 || tokens[0].type != IDENTIFIER || tokens[0].text() == nullptr) return nullptr;
  if (word.hasValue) scanLine(word.value, tokens);
  SToken end;
  end.type = ENDLINE;
  tokens.push_back(end);
  CDefineParser parser(tokens, false);
  parser.definition.name = tokens[0].text();
  // The name part is the name and, when it has one, its parameter list,
  // whole: a value that begins with a parenthesis is no parameter list.
  if (nameTokens > 1 && parser.parseParameters(1) != static_cast<int>(nameTokens)) return nullptr;
  parser.captureBody(static_cast<int>(nameTokens));
  if (!parser.complete) return nullptr;
  return std::make_shared<const SMacroDefinition>(std::move(parser.definition));
}

CBuildSettings::~CBuildSettings() = default;

std::shared_ptr<const CBuildSettings> CBuildSettings::make(SInput input) {
  std::shared_ptr<CBuildSettings> settings(new CBuildSettings());
  settings->version_ = nextVersion();
  std::vector<SPredefinedWord>& words = settings->words_;
  words.reserve(input.compilerWords.size() + input.cppCompilerWords.size() + input.projectWords.size() +
                input.userWords.size());
  const size_t cppFrom = input.compilerWords.size();
  const size_t cppTo = cppFrom + input.cppCompilerWords.size();
  for (auto* tier : {&input.compilerWords, &input.cppCompilerWords, &input.projectWords, &input.userWords})
    words.insert(words.end(), std::make_move_iterator(tier->begin()), std::make_move_iterator(tier->end()));
  settings->macros_.reserve(words.size());
  settings->cMacros_.reserve(words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    auto macro = predefinedWordMacro(words[i]);
    if (macro == nullptr) continue;
    if (i < cppFrom || i >= cppTo) settings->cMacros_.push_back(macro);
    settings->macros_.push_back(std::move(macro));
  }
  // The project's words the user's words of the same name replace with
  // another value (the last of a name in each tier is the one in force).
  const size_t users = input.userWords.size();
  const size_t projects = input.projectWords.size();
  if (users > 0 && projects > 0) {
    std::map<std::string, const SPredefinedWord*> project;
    for (size_t i = words.size() - users - projects; i < words.size() - users; ++i) project[words[i].name] = &words[i];
    std::map<std::string, const SPredefinedWord*> user;
    for (size_t i = words.size() - users; i < words.size(); ++i) user[words[i].name] = &words[i];
    for (const auto& [name, word] : user) {
      auto found = project.find(name);
      if (found == project.end()) continue;
      const std::string projectValue = found->second->hasValue ? found->second->value : std::string();
      const std::string userValue = word->hasValue ? word->value : std::string();
      if (projectValue != userValue) settings->overrides_.push_back({name, projectValue, userValue});
    }
  }
  settings->quotedFolders_ = folderList(input.quotedFolders);
  settings->angleFolders_ = folderList(input.angleFolders);
  return settings;
}

const std::shared_ptr<const CBuildSettings>& CBuildSettings::none() {
  static const std::shared_ptr<const CBuildSettings> empty = make({});
  return empty;
}

std::shared_ptr<const CBuildSettings> CBuildSettings::of(std::vector<SPredefinedWord> words,
                                                         std::vector<std::string> folders) {
  SInput input;
  input.userWords = std::move(words);
  input.quotedFolders = folders;
  input.angleFolders = std::move(folders);
  return make(std::move(input));
}
