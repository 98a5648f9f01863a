// How much of what Universal Ctags finds in a folder of C/C++ files the code
// model holds, and why it misses the rest. The folder is analysed as one
// project, the way the Macro Project view does (every file listed and
// shown, quoted includes followed, no include folders); ctags has run over
// the same files (bench/recall.sh runs both).
//
// A ctags tag of a class, struct, union, enum, function definition or
// namespace counts as held when the model has an element of that name, of a
// matching kind, declared or defined in the tag's file. Tags of what stands
// inside a function body (which the model leaves out by design) and of
// nameless types (which ctags and the model name each their own way) are
// not counted. Every miss is put down to one cause:
//   if       the preprocessor removed the line: a conditional group not taken
//   macro    a unit parses as the declaration once the names that look like
//            macros it does not know (ALL_CAPS, with their argument lists)
//            are taken out of it
//   grammar  the unit holds a construct the grammar does not know
//            (constexpr, noexcept, decltype, attributes, rvalue references,
//            parameter packs, enum class, alias declarations, values as
//            template arguments, brace initialisers, ...)
//   other    anything else, listed one by one
// The unit that decides is the outermost one on the way to the tag whose
// members the analysis did not take as declarations (a class head that did
// not parse leaves its members unanalysed), else the unit of the name.
//
// Usage: model_recall --list FILE path...            writes the files, one host path a line
//        model_recall --tags FILE --label TEXT [--others N] path...
//   prints markdown table rows: per kind, the tags, those held, the share
//   and the misses by cause; then up to N (default 40) misses of cause
//   "other", one a line.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "analysis/statement_analyzer.h"
#include "frontend/analysis_context.h"
#include "frontend/source_unit.h"
#include "frontend/token_store.h"
#include "frontend/unit_kind.h"
#include "frontend/unit_text.h"
#include "parser/detail_records.h"
#include "parser_corpus/source_corpus.h"
#include "platform/paths.h"

namespace {

enum Group { kClass, kEnum, kFunction, kNamespace, kGroups };
const char* const kGroupNames[kGroups] = {"class/struct/union", "enum", "function", "namespace"};

enum Cause { kIf, kMacro, kGrammar, kOther, kCauses, kExcluded = kCauses };

int groupOfTagKind(const std::string& kind) {
  if (kind == "class" || kind == "struct" || kind == "union") return kClass;
  if (kind == "enum") return kEnum;
  if (kind == "function") return kFunction;
  if (kind == "namespace") return kNamespace;
  return -1;
}

int groupOfElementKind(int kind) {
  switch (kind) {
    case UNIT_CLASS:
    case UNIT_STRUCT:
    case UNIT_UNION: return kClass;
    case UNIT_ENUM: return kEnum;
    case UNIT_FUNCTION: return kFunction;
    case UNIT_NAMESPACE: return kNamespace;
    default: return -1;
  }
}

// Names compared without blanks and without the word operator: ctags writes
// "operator ==", the model "==".
std::string normalName(std::string name) {
  if (name.rfind("operator", 0) == 0 && name.size() > 8 && !std::isalnum(static_cast<unsigned char>(name[8])) &&
      name[8] != '_')
    name.erase(0, 8);
  name.erase(std::remove_if(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
             name.end());
  return name;
}

struct Tag {
  std::string name;
  int group = -1;
  std::string file;
  int line = 0;
};

// Paths as one form: the tags name files as listed, the model as the
// engine resolved them.
class PathForms {
 public:
  const std::string& canonical(const std::string& hostPath) {
    auto found = forms_.find(hostPath);
    if (found != forms_.end()) return found->second;
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(hostPath, error);
    return forms_.emplace(hostPath, error ? hostPath : path.string()).first->second;
  }

 private:
  std::unordered_map<std::string, std::string> forms_;
};

struct Held {
  std::unordered_set<std::string> keys;  // group, name, file
  static std::string key(int group, const std::string& name, const std::string& file) {
    return std::to_string(group) + '\t' + name + '\t' + file;
  }
};

void collect(const CClassRecord& element, Held& held, PathForms& paths) {
  if (element.children == nullptr) return;
  for (const auto& child : *element.children) {
    const int group = groupOfElementKind(child->kind);
    if (group >= 0) {
      const std::string name = normalName(child->name);
      for (const auto* files : {&child->declarationFiles, &child->definitionFiles})
        for (const std::string& file : *files)
          held.keys.insert(Held::key(group, name, paths.canonical(platform::toHostPath(file).value_or(file))));
    }
    collect(*child, held, paths);
  }
}

std::vector<Tag> readTags(const std::string& file) {
  // ctags -x with the format "%N\t%K\t%F\t%n\t%s\t%{scopeKind}".
  std::vector<Tag> tags;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) fields.push_back(field);
    if (fields.size() < 4) continue;
    Tag tag;
    tag.name = fields[0];
    tag.group = groupOfTagKind(fields[1]);
    if (tag.group < 0) continue;
    if (fields.size() >= 6 && fields[5] == "function") continue;  // inside a function body
    if (tag.name.rfind("__anon", 0) == 0) continue;              // a nameless type
    tag.file = fields[2];
    tag.line = std::atoi(fields[3].c_str());
    tags.push_back(std::move(tag));
  }
  return tags;
}

// ---------------------------------------------------------------- causes

bool isMacroLike(const char* text) {
  if (text == nullptr || text[0] == '\0' || text[1] == '\0') return false;
  bool letter = false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (std::isupper(static_cast<unsigned char>(*c))) letter = true;
    else if (*c != '_' && !std::isdigit(static_cast<unsigned char>(*c))) return false;
  }
  return letter;
}

bool isUnknownConstructWord(const std::string& text) {
  static const std::set<std::string> words = {
      "constexpr", "consteval", "constinit", "decltype", "noexcept", "static_assert", "alignas", "alignof",
      "thread_local", "override", "final", "nullptr", "concept", "requires", "co_await", "co_return",
      "co_yield", "__attribute__", "__attribute", "__extension__", "__restrict", "__restrict__", "restrict",
      "__inline__", "__asm__", "__asm", "_Noreturn", "_Static_assert", "_Alignas", "_Atomic", "_Thread_local",
      "__typeof__", "__typeof", "typeof", "__volatile__", "__const", "__signed__", "_Bool", "_Complex",
      "__int128", "__auto_type", "__label__", "__thread", "char8_t", "char16_t", "char32_t"};
  return words.count(text) != 0;
}

// What in a unit's tokens the grammar does not know; empty when nothing.
std::string unknownConstruct(const CSourceUnit& unit) {
  const TokenVector& tokens = *unit.tokenVector;
  const int n = static_cast<int>(unit.tokens.size());
  auto type = [&](int p) { return p >= 0 && p < n ? tokens[unit.tokens[p]].type : -1; };
  auto text = [&](int p) -> std::string {
    const char* t = p >= 0 && p < n ? tokens[unit.tokens[p]].text() : nullptr;
    return t != nullptr ? t : "";
  };
  int angle = 0;  // template argument or parameter lists open
  int parenthesis = 0;
  for (int p = 0; p < n; ++p) {
    const int t = type(p);
    if (t == IDENTIFIER && isUnknownConstructWord(text(p))) return text(p);
    if (t == ANDAND && (type(p + 1) == IDENTIFIER || type(p + 1) == RP || type(p + 1) == COMMA || type(p + 1) == GT ||
                        type(p + 1) == ELLIPSIS))
      return "&& (rvalue reference)";
    if (t == ELLIPSIS && !(type(p + 1) == RP && (type(p - 1) == COMMA || type(p - 1) == LP)))
      return "... (parameter pack)";
    if (t == LB && type(p + 1) == LB) return "[[ (attribute)";
    if (t == WORD_ENUM && (type(p + 1) == WORD_CLASS || type(p + 1) == WORD_STRUCT)) return "enum class";
    if (t == WORD_ENUM && type(p + 1) == IDENTIFIER && type(p + 2) == COLON) return "enum base";
    if (t == WORD_USING && type(p + 1) == IDENTIFIER && type(p + 2) == ASSIGN) return "alias declaration";
    if (t == ASSIGN && (type(p + 1) == WORD_DELETE || type(p + 1) == WORD_DEFAULT)) return "= default/delete";
    if (t == RP && type(p + 1) == ARROW) return "-> (trailing return)";
    if ((t == RP || t == WORD_CONST) && type(p + 1) == AND) return "& (ref-qualifier)";
    if (t == WORD_OPERATOR && type(p + 1) == STRINGS) return "operator\"\" (literal operator)";
    if (t == LC || t == RC) return "{ } inside the declaration";
    if (t == CLCL && type(p + 1) == STAR) return "::* (pointer to member)";
    if (t == WORD_INLINE && type(p + 1) == WORD_NAMESPACE) return "inline namespace";
    if (t == WORD_FRIEND) return "friend before a named type";
    if (t == GT && type(p + 1) == CLCL) return "A<T>::B (a name through a template-id)";
    if (t == WORD_NEW && type(p + 1) == IDENTIFIER) return "new of a class type";
    if ((t == WORD_STATIC_CAST || t == WORD_CONST_CAST || t == WORD_REINTERPRET_CAST || t == WORD_DYNAMIC_CAST) &&
        type(p + 1) == LT_ && type(p + 2) == IDENTIFIER)
      return "a cast to a class type";
    if (t == WORD_OPERATOR && (type(p + 1) == CLCL || (type(p + 1) == IDENTIFIER && type(p + 2) == LT_) ||
                               (type(p + 1) == WORD_CONST && type(p + 2) == IDENTIFIER)))
      return "a conversion to a type the conversion rule does not take";
    if (t == IDENTIFIER && type(p + 1) == WORD_OPERATOR && type(p - 1) == CLCL) return "N::T operator (a scoped type before operator)";
    if (t == ASSIGN && angle > 0 && (type(p + 1) == IDENTIFIER || type(p + 1) == WORD_TYPENAME || type(p + 1) == CLCL))
      return "a template parameter's default naming a class";
    if (p == 0 && (t == CLCL || t == GT)) return "a template head cut at a > inside it";
    if ((t == WORD_STATIC || t == WORD_EXTERN || t == WORD_CONST || t == WORD_VOLATILE) &&
        (type(p + 1) == WORD_ENUM || type(p + 1) == WORD_STRUCT || type(p + 1) == WORD_UNION ||
         type(p + 1) == WORD_CLASS) && unit.hasBody)
      return "a specifier before a class or enum body";
    if (t >= WORD_AND && t <= WORD___W64 && (type(p - 1) == WORD_STRUCT || type(p - 1) == WORD_UNION ||
                                             type(p - 1) == WORD_ENUM || type(p - 1) == WORD_CLASS))
      return "a C++ keyword as a C name";
    if (t == LP && parenthesis > 0 && (type(p + 1) == STAR || type(p + 1) == AND) && type(p - 1) != LP &&
        type(p - 1) != COMMA)
      return "a parameter's declarator in parentheses";
    if (t == CLCL && type(p - 1) != IDENTIFIER && type(p - 1) != GT) {
      int q = p;
      while (type(q) == CLCL && type(q + 1) == IDENTIFIER) q += 2;
      if (q > p && type(q) == LT_) return "::N::T<...> (a template-id named from the global scope)";
    }
    if (t == LP) ++parenthesis;
    if (t == RP) --parenthesis;
    if (t == LT_ && p > 0 && (type(p - 1) == IDENTIFIER || type(p - 1) == WORD_TEMPLATE)) {
      ++angle;
      // A template argument that is a value: a literal, true/false, sizeof, a
      // parenthesis, an operator.
      for (int q = p + 1, depth = 0; q < n; ++q) {
        const int a = type(q);
        if (a == LT_) ++depth;
        if ((a == GT || a == RS) && depth-- == 0) break;
        if (a == INTEGERNUMBER || a == HEXNUMBER || a == OCTALNUMBER || a == FLOATNUMBER || a == CHARS ||
            a == WORD_TRUE || a == WORD_FALSE || a == WORD_SIZEOF || a == NOT || a == ANDAND || a == OROR ||
            a == EQ || a == NE || a == LP)
          return "a value as template argument";
      }
    }
    if (t == GT && angle > 0) --angle;
    if (t == RS && angle > 0) return ">> closing two template argument lists";
    if (t == RP && type(p + 1) == WORD_THROW) return "throw ( ) after the parameters";
    if (angle > 0 && t >= WORD_AND && t <= WORD___W64 && t != WORD_CLASS && t != WORD_TYPENAME &&
        (type(p + 1) == GT || type(p + 1) == COMMA) && (type(p - 1) == LT_ || type(p - 1) == COMMA))
      return "an unnamed template parameter of a built-in type";
  }
  if (unit.hasBody) {
    // A brace initialiser: the name (or = / ,) right before the braces.
    const int last = type(n - 1);
    if (last == IDENTIFIER || last == RB || last == GT || last == COMMA || last == LP) {
      if (n >= 2 && (type(n - 2) == IDENTIFIER || type(n - 2) == GT || type(n - 2) == STAR || type(n - 2) == AND ||
                     type(n - 2) == RB))
        return "brace initialiser";
    }
  }
  return "";
}

// The tokens of a unit as text, at most a few dozen.
std::string unitText(const CSourceUnit& unit) {
  std::string text;
  const size_t shown = std::min<size_t>(unit.tokens.size(), 32);
  for (size_t p = 0; p < shown; ++p) text += tokenText(*unit.tokenVector, unit.tokens[p]) + ' ';
  if (unit.tokens.size() > shown) text += "... ";
  if (unit.hasBody) text += "{ }";
  return text;
}

// The unit copied with the names that look like macros taken out, each with
// the argument list that follows it.
CSourceUnit withoutMacroNames(const CSourceUnit& unit, bool& removed) {
  const TokenVector& tokens = *unit.tokenVector;
  CSourceUnit copy(unit.tokenVector);
  copy.hasBody = unit.hasBody;
  copy.firstToken = unit.firstToken;
  copy.lastToken = unit.lastToken;
  removed = false;
  const int n = static_cast<int>(unit.tokens.size());
  for (int p = 0; p < n; ++p) {
    const SToken& token = tokens[unit.tokens[p]];
    // A name before :: or before a name-less scope is a type, not a macro.
    const bool scope = p + 1 < n && tokens[unit.tokens[p + 1]].type == CLCL;
    if (token.type == IDENTIFIER && isMacroLike(token.text()) && !scope) {
      removed = true;
      if (p + 1 < n && tokens[unit.tokens[p + 1]].type == LP) {
        int depth = 0;
        int q = p + 1;
        for (; q < n; ++q) {
          const int t = tokens[unit.tokens[q]].type;
          if (t == LP) ++depth;
          if (t == RP && --depth == 0) break;
        }
        p = q;
      }
      continue;
    }
    copy.tokens.push_back(unit.tokens[p]);
  }
  return copy;
}

// The name a decided unit gives its element, with the unit that holds the
// declaration (a template's or linkage's child).
const CSourceUnit* declarationOf(const CSourceUnit& unit) {
  const CSourceUnit* u = &unit;
  while ((u->kind == UNIT_TEMPLATE || u->kind == UNIT_EXTERN) && u->children.size() == 1 && !u->hasBody)
    u = &u->children.front();
  return u;
}

bool names(const CSourceUnit& unit, const std::string& name, int group) {
  const CSourceUnit& u = *declarationOf(unit);
  if (groupOfElementKind(u.kind) != group) return false;
  std::string own;
  if (const auto* head = u.detailAs<SClassHead>()) own = head->name.name;
  else if (const auto* function = u.detailAs<SFunctionDeclaration>()) own = function->name.name;
  else if (const std::string* text = u.detailText()) own = *text;
  return normalName(own) == normalName(name);
}

bool opensDeclarations(int context) { return context == DECLARATION || context == INCLASS || context == INSTRUCT; }

// Whether the unit, parsed in the context, lets the analysis reach the tag:
// it names the tag's element itself, or its members are declarations.
bool reaches(CSourceUnit& unit, bool isTagUnit, const std::string& name, int group) {
  if (isTagUnit) return names(unit, name, group);
  return opensDeclarations(CStatementAnalyzer::childContext(*declarationOf(unit)));
}

struct Miss {
  Tag tag;
  int cause = kOther;
  std::string detail;
};

class CauseFinder {
 public:
  CauseFinder(CAnalysisManager& manager, PathForms& paths) {
    for (auto& file : manager.projectFiles)
      files_[paths.canonical(platform::toHostPath(file->path).value_or(file->path))] = file.get();
  }

  void explain(Miss& miss) {
    const Tag& tag = miss.tag;
    auto found = files_.find(tag.file);
    if (found == files_.end()) {
      miss.detail = "file not analysed";
      return;
    }
    CSourceObject& file = *found->second;
    const std::string bare = bareName(tag.name);
    const int index = findName(file.tokenStore.tokens, bare, tag.line);
    if (index < 0) {
      explainVanished(file, bare, tag, miss);
      return;
    }
    std::vector<CSourceUnit*> path;
    if (!findUnit(file.units, index, path)) {
      miss.detail = "the name stands in no unit";
      return;
    }
    // The outermost unit whose members the analysis did not take as
    // declarations, else the unit of the name.
    int context = DECLARATION;
    size_t blocking = path.size() - 1;
    for (size_t k = 0; k + 1 < path.size(); ++k) {
      const int inner = CStatementAnalyzer::childContext(*path[k]);
      if (!opensDeclarations(inner)) {
        blocking = k;
        break;
      }
      context = inner;
    }
    CSourceUnit& unit = *path[blocking];
    const bool isTagUnit = blocking + 1 == path.size();
    if (!isTagUnit && unit.kindDecided && CStatementAnalyzer::childContext(unit) == STATEMENT) {
      // A class of a function body: ctags names the class, not the function.
      miss.cause = kExcluded;
      return;
    }
    if (isTagUnit && names(unit, tag.name, tag.group)) {
      miss.detail = "decided as the element, which the model files under another kind or name";
      return;
    }
    if (isMacroLike(bare.c_str()) && !unit.tokens.empty() && tokenText(*unit.tokenVector, unit.tokens[0]) == bare) {
      // ctags takes the use of a macro for a declaration of its name.
      if (file.macros.count(bare) != 0) {
        miss.detail = "a known macro's use, which ctags takes for a declaration";
      } else {
        miss.cause = kMacro;
      }
      return;
    }
    bool removed = false;
    UnitList trial;
    trial.push_back(withoutMacroNames(unit, removed));
    if (removed) {
      CStatementAnalyzer analyzer(file, nullptr);
      analyzer.analyseUnits(trial, context);
      if (reaches(trial.front(), isTagUnit, tag.name, tag.group)) {
        miss.cause = kMacro;
        return;
      }
    }
    // The unit's own tokens, then those of the template heads around it.
    for (size_t k = blocking + 1; k-- > 0;) {
      if (k < blocking && path[k]->kind != UNIT_TEMPLATE) break;
      const std::string construct = unknownConstruct(*path[k]);
      if (!construct.empty()) {
        miss.cause = kGrammar;
        miss.detail = construct;
        return;
      }
    }
    miss.detail = std::string(isTagUnit ? "its unit" : "a unit around it") +
                  (unit.kindDecided ? " is decided as kind " + std::to_string(unit.kind) : " is not decided") + ": " +
                  unitText(unit);
  }

 private:
  static std::string bareName(const std::string& name) {
    // An operator's word; the name without ~.
    if (name.rfind("operator", 0) == 0) return "operator";
    return !name.empty() && name[0] == '~' ? name.substr(1) : name;
  }

  // A name, or a keyword spelled as the name (C code names a struct export).
  static bool matches(const TokenVector& tokens, size_t i, const std::string& bare) {
    const SToken& token = tokens[i];
    if (bare == "operator") return token.type == WORD_OPERATOR;
    if (token.type == IDENTIFIER) return token.text() != nullptr && bare == token.text();
    return token.type >= WORD_AND && token.type <= WORD___W64 && tokenText(tokens, static_cast<int>(i)) == bare;
  }

  // The tokens of a vector by line, made once per vector: a corpus has many
  // misses per file.
  using LineIndex = std::unordered_map<int, std::vector<int>>;
  const LineIndex& linesOf(const TokenVector& tokens) {
    auto found = lines_.find(&tokens);
    if (found != lines_.end()) return found->second;
    LineIndex& index = lines_[&tokens];
    for (size_t i = 0; i < tokens.size(); ++i) index[tokens[i].line].push_back(static_cast<int>(i));
    return index;
  }

  int findName(const TokenVector& tokens, const std::string& bare, int line) {
    const LineIndex& index = linesOf(tokens);
    auto found = index.find(line);
    if (found == index.end()) return -1;
    for (int i : found->second)
      if (matches(tokens, static_cast<size_t>(i), bare)) return i;
    return -1;
  }

  void explainVanished(CSourceObject& file, const std::string& bare, const Tag& tag, Miss& miss) {
    // The file as written, before the preprocessor.
    std::unique_ptr<CTokenStore>& raw = raw_[&file];
    if (raw == nullptr) {
      raw = std::make_unique<CTokenStore>();
      raw->console = false;
      raw->loadFile(file.path);
    }
    if (findName(raw->tokens, bare, tag.line) < 0) {
      miss.detail = "ctags' line does not hold the name";
      return;
    }
    // The line is gone when no token of it is left; a line whose other
    // tokens are left had the name replaced by a macro.
    const LineIndex& kept = linesOf(file.tokenStore.tokens);
    if (kept.count(tag.line) != 0 && file.macros.count(bare) != 0) {
      miss.detail = "a known macro's use, which ctags takes for a declaration";
      return;
    }
    miss.cause = kIf;
  }

  static bool findUnit(UnitList& units, int index, std::vector<CSourceUnit*>& path) {
    for (CSourceUnit& unit : units) {
      if (index < unit.firstToken || index > unit.lastToken) {
        // Extents are where the splitter put them; a unit split off later
        // may reach past its parent's, so a miss here is searched below.
        if (unit.children.empty() || index < unit.firstToken) continue;
      }
      path.push_back(&unit);
      if (std::binary_search(unit.tokens.begin(), unit.tokens.end(), index)) return true;
      if (findUnit(unit.children, index, path)) return true;
      path.pop_back();
    }
    return false;
  }

  std::map<std::string, CSourceObject*> files_;
  std::unordered_map<const TokenVector*, LineIndex> lines_;
  std::unordered_map<const CSourceObject*, std::unique_ptr<CTokenStore>> raw_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string tagsFile, listFile, label = "files";
  size_t shownOthers = 40;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--tags" && i + 1 < argc) tagsFile = argv[++i];
    else if (arg == "--list" && i + 1 < argc) listFile = argv[++i];
    else if (arg == "--label" && i + 1 < argc) label = argv[++i];
    else if (arg == "--others" && i + 1 < argc) shownOthers = static_cast<size_t>(std::atoi(argv[++i]));
    else paths.push_back(arg);
  }
  const std::vector<std::string> files = CSourceCorpus::findFiles(paths);
  if (!listFile.empty()) {
    std::ofstream list(listFile);
    for (const std::string& file : files) list << file << '\n';
    return 0;
  }
  if (tagsFile.empty()) {
    std::fprintf(stderr, "usage: model_recall --list FILE path... | --tags FILE [--label TEXT] path...\n");
    return 2;
  }

  std::vector<std::string> engineFiles;
  for (const std::string& file : files) engineFiles.push_back(platform::toWindowsPath(file));
  CAnalysisContext context(false);
  context.console = false;
  context.reanalyseIncludes = false;
  context.addFiles(engineFiles);
  CAnalysisManager manager(&context);
  manager.parseFiles();
  manager.clearNullObjects();
  manager.rebuildModel(UNIT_ALL);

  PathForms forms;
  Held held;
  collect(*manager.root, held, forms);
  CauseFinder finder(manager, forms);

  size_t total[kGroups] = {}, holds[kGroups] = {}, causes[kGroups][kCauses] = {}, excluded = 0;
  std::vector<Miss> others;
  std::map<std::string, size_t> constructs;
  for (Tag& tag : readTags(tagsFile)) {
    tag.file = forms.canonical(tag.file);
    ++total[tag.group];
    if (held.keys.count(Held::key(tag.group, normalName(tag.name), tag.file)) != 0) {
      ++holds[tag.group];
      continue;
    }
    Miss miss;
    miss.tag = tag;
    finder.explain(miss);
    if (miss.cause == kExcluded) {
      --total[tag.group];
      ++excluded;
      continue;
    }
    ++causes[tag.group][miss.cause];
    if (miss.cause == kOther) others.push_back(miss);
    if (miss.cause == kGrammar) ++constructs[miss.detail];
  }

  size_t all = 0, allHeld = 0, allCauses[kCauses] = {};
  auto row = [&](const char* kind, size_t tags, size_t holding, const size_t* by) {
    std::printf("| %s | %s | %zu | %zu | %.1f%% | %zu | %zu | %zu | %zu |\n", label.c_str(), kind, tags, holding,
                tags == 0 ? 100.0 : 100.0 * static_cast<double>(holding) / static_cast<double>(tags), by[kIf],
                by[kMacro], by[kGrammar], by[kOther]);
  };
  for (int g = 0; g < kGroups; ++g) {
    row(kGroupNames[g], total[g], holds[g], causes[g]);
    all += total[g];
    allHeld += holds[g];
    for (int c = 0; c < kCauses; ++c) allCauses[c] += causes[g][c];
  }
  row("all", all, allHeld, allCauses);
  std::string grammar;
  std::vector<std::pair<size_t, std::string>> byCount;
  for (const auto& [construct, count] : constructs) byCount.emplace_back(count, construct);
  std::sort(byCount.rbegin(), byCount.rend());
  for (const auto& [count, construct] : byCount) grammar += (grammar.empty() ? "" : ", ") + construct + " " + std::to_string(count);
  std::fprintf(stderr, "%s: grammar misses by construct: %s\n", label.c_str(), grammar.empty() ? "none" : grammar.c_str());
  std::fprintf(stderr, "%s: %zu tags of classes inside function bodies left out\n", label.c_str(), excluded);
  // The other misses by reason, then one a line.
  std::map<std::string, size_t> reasons;
  for (const Miss& miss : others) reasons[miss.detail.substr(0, miss.detail.find(':'))]++;
  for (const auto& [reason, count] : reasons) std::fprintf(stderr, "%s: other, %zu: %s\n", label.c_str(), count, reason.c_str());
  for (size_t k = 0; k < others.size() && k < shownOthers; ++k)
    std::fprintf(stderr, "%s: other: %s %s:%d %s\n", label.c_str(), others[k].tag.name.c_str(),
                 others[k].tag.file.c_str(), others[k].tag.line, others[k].detail.c_str());
  if (others.size() > shownOthers) std::fprintf(stderr, "%s: other: %zu more\n", label.c_str(), others.size() - shownOthers);
  return 0;
}
