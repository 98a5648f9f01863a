// How much of what Universal Ctags finds in a folder of C/C++ files the code
// model holds, and why it misses the rest. The folder is analysed as one
// project, the way the Macro Project view does (every file listed and
// shown, quoted includes followed), with the include folders given (both
// include forms are then searched in them, as a compiler searches its -I
// folders) and the predefined words given; ctags has run over the same
// files (bench/recall.sh runs both).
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
//            are taken out of it, or the unit uses, before where its parse
//            failed, a function-like macro that a file of the corpus defines
//            and the analysis of this file did not have (counted in the same
//            column, listed apart as macros of headers the file does not
//            reach)
//   grammar  the parser turned the unit down: the construct is named from
//            the token where the parse failed (or, for a unit the parser took
//            as something else, from what the unit holds)
//   other    anything else, listed one by one
// The unit that decides is the outermost one on the way to the tag whose
// members the analysis did not take as declarations (a class head that did
// not parse leaves its members unanalysed), else the unit of the name.
//
// With --referee a compiler (clang) judges what ctags and the analysis
// disagree on, with the same include folders and words:
//   - a line the preprocessor removed that the compiler's preprocessor
//     removes too is left out rightly (another platform's group, an older
//     standard's): counted apart and listed by its condition; one the
//     compiler keeps is a miss, put down to a word the compiler predefines,
//     a macro of a header the analysis did not reach, or a condition the
//     analysis evaluated otherwise;
//   - a macro miss names the macro and the header that defines it;
//   - an "other" miss whose name and kind the compiler's syntax tree does
//     not declare on that line is ctags' mistake: counted apart; so is a
//     unit the model holds under another name (T (min)(...), which ctags
//     names T) when the compiler declares the model's name there.
//
// See --help for the command line and the output.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <thread>
#include <vector>

#include <unistd.h>

#include <antlr/RecognitionException.hpp>

#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "analysis/statement_analyzer.h"
#include "frontend/analysis_context.h"
#include "frontend/source_unit.h"
#include "frontend/token_store.h"
#include "frontend/token_type.h"
#include "frontend/unit_kind.h"
#include "frontend/unit_text.h"
#include "parser/detail_records.h"
#include "parser/unit_parser.h"
#include "parser/unit_token_stream.h"
#include "parser_corpus/source_corpus.h"
#include "platform/paths.h"
#include "platform/program_options.h"

namespace {

enum Group { kClass, kEnum, kFunction, kNamespace, kGroups };
const char* const kGroupNames[kGroups] = {"class/struct/union", "enum", "function", "namespace"};

// The causes of a miss, then the two ways a tag is counted apart.
enum Cause { kIf, kMacro, kGrammar, kOther, kCauses, kRightlyLeftOut = kCauses, kCtagsWrong, kInBody, kVerdicts };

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
// "operator ()", clang "operator()", the model "()"; a conversion is
// "operator bool" to all three.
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

std::string hostPathOf(const std::string& enginePath) { return platform::toHostPath(enginePath).value_or(enginePath); }

// Words that are never the name of a declaration: keywords, the
// specifiers and attributes that newer standards and compilers added, and
// the pragma operators.
bool isKeywordName(const std::string& name) {
  static const std::set<std::string> words = {
      "alignas", "alignof", "asm", "auto", "bool", "break", "case", "catch", "char", "char8_t", "char16_t",
      "char32_t", "class", "co_await", "co_return", "co_yield", "concept", "const", "consteval", "constexpr",
      "constinit", "const_cast", "continue", "decltype", "default", "delete", "do", "double", "dynamic_cast",
      "else", "enum", "explicit", "export", "extern", "false", "final", "float", "for", "friend", "goto", "if",
      "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "nullptr", "override", "private",
      "protected", "public", "register", "reinterpret_cast", "requires", "return", "short", "signed", "sizeof",
      "static", "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local", "throw",
      "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile",
      "wchar_t", "while", "_Alignas", "_Atomic", "_Bool", "_Noreturn", "_Static_assert", "_Thread_local",
      "__attribute__", "__declspec", "__extension__", "__restrict", "__restrict__", "__inline", "__inline__",
      "_Pragma", "__pragma"};
  return words.count(name) != 0;
}

// The same for C, where the words C++ added (class, new, private, ...) are
// names like any other.
bool isCKeywordName(const std::string& name) {
  static const std::set<std::string> words = {
      "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum", "extern",
      "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict", "return", "short", "signed",
      "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void", "volatile", "while",
      "_Alignas", "_Atomic", "_Bool", "_Noreturn", "_Static_assert", "_Thread_local", "__attribute__",
      "__extension__", "__restrict", "__restrict__", "__inline", "__inline__", "_Pragma", "__pragma"};
  return words.count(name) != 0;
}

bool isCFile(const std::string& path, bool headersAsC) {
  const std::string extension = std::filesystem::path(path).extension().string();
  return extension == ".c" || (headersAsC && (extension == ".h" || extension.empty()));
}

struct Nameless {
  size_t empty = 0, keyword = 0;
  std::vector<std::string> shown;  // kind, name, file:line
};

void collect(const CClassRecord& element, Held& held, PathForms& paths, Nameless& nameless, bool headersAsC) {
  if (element.children == nullptr) return;
  for (const auto& child : *element.children) {
    const int group = groupOfElementKind(child->kind);
    if (group >= 0) {
      const std::string name = normalName(child->name.str());
      // An explicit specialisation keeps its arguments (pabsdiff<Packet2f>);
      // ctags names it without them.
      std::string bare = name;
      if (!bare.empty() && bare.back() == '>' && (std::isalpha(static_cast<unsigned char>(bare[0])) != 0 || bare[0] == '_'))
        if (const size_t open = bare.find('<'); open != std::string::npos) bare.erase(open);
      for (const auto* units : {&child->declarations, &child->definitions})
        for (const CSourceUnit* unit : *units) {
          const std::string file = unit->filePath();
          held.keys.insert(Held::key(group, name, paths.canonical(hostPathOf(file))));
          if (bare != name) held.keys.insert(Held::key(group, bare, paths.canonical(hostPathOf(file))));
        }
    }
    const bool empty = child->name.empty();
    // An operator function is named by its spelling: operator new is "new".
    const CSourceUnit* first = child->firstUnit();
    const bool isOperator =
        first != nullptr && std::any_of(first->tokens.begin(), first->tokens.end(),
                                        [&](int token) { return (*first->tokenVector)[token].type == WORD_OPERATOR; });
    const std::string home = first != nullptr ? first->filePath() : std::string();
    const bool keyword = isCFile(hostPathOf(home), headersAsC) ? isCKeywordName(child->name.str()) : isKeywordName(child->name.str());
    if ((empty || (keyword && !isOperator)) && child->kind != UNIT_GLOBAL_VARIABLE &&
        child->kind != UNIT_GLOBAL_FUNCTION && child->kind != UNIT_NAMESPACE) {
      ++(empty ? nameless.empty : nameless.keyword);
      std::string where;
      if (const CSourceUnit* unit = child->firstUnit(); unit != nullptr && !unit->tokens.empty()) {
        where = hostPathOf(home) + ":" + std::to_string(unit->tokenAt(0).line) + " " +
                joinTokenText(*unit->tokenVector, unit->tokens, true);
        if (where.size() > 200) where.resize(200);
      }
      nameless.shown.push_back("kind " + std::to_string(child->kind) + " '" + child->name + "' " + where);
    }
    collect(*child, held, paths, nameless, headersAsC);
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

// ---------------------------------------------------------------- the compiler as referee

// Runs a command and hands every line of its standard output to the reader;
// the exit status.
template <class Reader>
int runLines(const std::string& command, Reader reader) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string line;
  char buffer[65536];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    line += buffer;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      reader(line);
      line.clear();
    }
  }
  if (!line.empty()) reader(line);
  return pclose(pipe);
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// What the compiler's preprocessor makes of one file: the lines of the file
// that keep tokens, and where each macro is defined.
struct Preprocessed {
  bool ran = false;
  std::unordered_set<int> lines;
  std::unordered_map<std::string, std::string> macroFiles;  // "<built-in>" for the compiler's own
};

// A declaration of the compiler's syntax tree.
struct Declared {
  int group = -1;  // -1 for a named declaration of another kind
  std::string name;
};
struct SyntaxTree {
  bool ran = false;
  bool clean = true;  // clang reported no error: a declaration it lacks is not there
  std::unordered_multimap<int, Declared> byLine;
};

class Referee {
 public:
  Referee(std::vector<std::string> includes, std::vector<std::string> defines, bool headersAsC,
          const std::string& scratch)
      : includes_(std::move(includes)), defines_(std::move(defines)), headersAsC_(headersAsC), stubs_(scratch + "/stubs") {
    std::filesystem::create_directories(stubs_);
  }

  // The answers for many files at once, on a few threads: each file costs
  // the compiler a second or more.
  void prefetch(const std::set<std::string>& toPreprocess, const std::set<std::string>& toTree) {
    std::vector<std::pair<std::string, bool>> jobs;
    for (const std::string& file : toPreprocess)
      if (preprocessed_.count(file) == 0) jobs.emplace_back(file, false);
    for (const std::string& file : toTree)
      if (trees_.count(file) == 0) jobs.emplace_back(file, true);
    std::atomic<size_t> next{0};
    std::mutex lock;
    auto work = [&] {
      for (size_t k; (k = next++) < jobs.size();) {
        const auto& [file, tree] = jobs[k];
        if (tree) {
          SyntaxTree result = readTree(file);
          std::lock_guard<std::mutex> hold(lock);
          trees_.emplace(file, std::move(result));
        } else {
          Preprocessed result = readPreprocessed(file);
          std::lock_guard<std::mutex> hold(lock);
          preprocessed_.emplace(file, std::move(result));
        }
      }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(work);
    for (std::thread& thread : threads) thread.join();
  }

  const Preprocessed& preprocess(const std::string& file) {
    auto found = preprocessed_.find(file);
    if (found == preprocessed_.end()) found = preprocessed_.emplace(file, readPreprocessed(file)).first;
    return found->second;
  }

  const SyntaxTree& syntaxTree(const std::string& file) {
    auto found = trees_.find(file);
    if (found == trees_.end()) found = trees_.emplace(file, readTree(file)).first;
    return found->second;
  }

 private:
  Preprocessed readPreprocessed(const std::string& file) {
    Preprocessed result;
    std::string current;
    int line = 0;
    result.ran = run(file, "-E -dD", [&](const std::string& text) {
      if (text.size() > 2 && text[0] == '#' && text[1] == ' ' && std::isdigit(static_cast<unsigned char>(text[2]))) {
        // # LINE "FILE" FLAGS
        line = std::atoi(text.c_str() + 2);
        const size_t open = text.find('"');
        const size_t close = text.rfind('"');
        if (open != std::string::npos && close > open) current = text.substr(open + 1, close - open - 1);
        return;
      }
      if (text.rfind("#define ", 0) == 0) {
        size_t end = 8;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
        result.macroFiles.emplace(text.substr(8, end - 8), current);
      } else if (current == file && text.find_first_not_of(" \t") != std::string::npos && text[0] != '#') {
        result.lines.insert(line);
      }
      ++line;
    });
    return result;
  }

  SyntaxTree readTree(const std::string& file) {
    SyntaxTree tree;
    std::string current;
    int line = 0;
    tree.ran = run(
        file, "-fsyntax-only -Xclang -ast-dump",
        [&](const std::string& text) { readTreeLine(text, file, current, line, tree); }, &tree.clean);
    return tree;
  }

  // Runs clang on the file with the corpus' folders and words; a header that
  // exists nowhere becomes an empty one among the stubs, and the run is
  // repeated, so that one missing header does not end it.
  template <class Reader>
  bool run(const std::string& file, const std::string& what, Reader reader, bool* clean = nullptr) {
    const bool c = isC(file);
    std::string base = std::string(c ? "clang -x c -std=gnu17" : "clang++ -x c++ -std=c++17") +
                       " -nostdinc -fno-color-diagnostics -ferror-limit=0 -w " + what;
    for (const std::string& folder : includes_) base += " -I" + quoted(folder);
    base += " -I" + quoted(stubs_.string());
    for (const std::string& define : defines_) base += " -D" + quoted(define);
    static std::atomic<int> runs{0};
    const std::string errors = (stubs_.parent_path() / ("clang" + std::to_string(runs++) + ".err")).string();
    for (int attempt = 0; attempt < 40; ++attempt) {
      if (clean != nullptr) *clean = true;
      std::vector<std::string> lines;
      runLines(base + " " + quoted(file) + " 2>" + quoted(errors), [&](const std::string& text) { lines.push_back(text); });
      std::ifstream err(errors);
      std::string missing;
      for (std::string text; std::getline(err, text);) {
        const size_t at = text.find("fatal error: '");
        const size_t end = text.find("' file not found");
        if (at != std::string::npos && end != std::string::npos) missing = text.substr(at + 14, end - at - 14);
        if (clean != nullptr && text.find("error: ") != std::string::npos) *clean = false;
      }
      if (missing.empty() || missing.find("..") != std::string::npos || missing[0] == '/') {
        for (const std::string& text : lines) reader(text);
        return true;
      }
      const std::filesystem::path stub = stubs_ / missing;
      std::filesystem::create_directories(stub.parent_path());
      std::ofstream(stub.string()).flush();
    }
    return false;
  }

  bool isC(const std::string& file) const { return isCFile(file, headersAsC_); }

  // One line of the text dump of the syntax tree. Locations are written
  // relative to the one written before them (a file only when it changes, a
  // line only when it changes), so every location of every line is read in
  // order.
  static void readTreeLine(const std::string& text, const std::string& file, std::string& current, int& line,
                           SyntaxTree& tree) {
    size_t p = text.find_first_not_of("|-` ");
    if (p == std::string::npos) return;
    size_t kindEnd = text.find(' ', p);
    const std::string kind = text.substr(p, kindEnd == std::string::npos ? std::string::npos : kindEnd - p);
    // The tokens between blanks, angle brackets and commas, up to the first
    // quote (a type in quotes may hold anything).
    const size_t quote = text.find('\'', p);
    const std::string head = text.substr(0, quote);
    int nameLine = -1;
    std::string nameFile;
    size_t rangeEnd = std::string::npos;
    {
      int depth = 0;
      const size_t open = head.find('<', kindEnd == std::string::npos ? head.size() : kindEnd);
      if (open != std::string::npos)
        for (size_t q = open; q < head.size(); ++q) {
          if (head[q] == '<') ++depth;
          if (head[q] == '>' && --depth == 0) {
            rangeEnd = q;
            break;
          }
        }
    }
    size_t q = 0;
    while (q < head.size()) {
      while (q < head.size() && (head[q] == ' ' || head[q] == '<' || head[q] == '>' || head[q] == ',')) ++q;
      size_t end = q;
      while (end < head.size() && head[end] != ' ' && head[end] != '<' && head[end] != '>' && head[end] != ',') ++end;
      std::string token = head.substr(q, end - q);
      const bool afterRange = rangeEnd != std::string::npos && q > rangeEnd;
      q = end;
      if (token.rfind("Spelling=", 0) == 0) token.erase(0, 9);
      if (token.empty()) continue;
      int at = -1;
      if (token.rfind("line:", 0) == 0) {
        at = std::atoi(token.c_str() + 5);
        line = at;
      } else if (token.rfind("col:", 0) == 0) {
        at = line;
      } else {
        // FILE:LINE:COLUMN
        const size_t last = token.rfind(':');
        const size_t middle = last == std::string::npos || last == 0 ? std::string::npos : token.rfind(':', last - 1);
        if (middle == std::string::npos || middle == 0) continue;
        auto digits = [](const std::string& s) {
          return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
        };
        if (!digits(token.substr(middle + 1, last - middle - 1)) || !digits(token.substr(last + 1))) continue;
        current = token.substr(0, middle);
        at = line = std::atoi(token.c_str() + middle + 1);
      }
      if (afterRange && nameLine < 0) {
        nameLine = at;
        nameFile = current;
        // The name and the words before it follow the location.
        std::string rest = text.substr(q);
        std::stringstream words(rest);
        std::string word, name;
        static const std::set<std::string> flags = {"implicit", "used", "referenced", "invalid", "constexpr",
                                                    "hidden", "inline", "struct", "class", "union", "enum",
                                                    "definition", "consteval", "explicit", "static"};
        while (words >> word) {
          if (word == "prev" || word == "parent") {
            words >> word;
            continue;
          }
          if (word.rfind("<Spelling=", 0) == 0) continue;
          if (flags.count(word) != 0 && name.empty()) continue;
          if (word[0] == '\'' || word[0] == '(' || word == "definition" || word == "cinit" || word == "callinit")
            break;
          name += (name.empty() ? "" : " ") + word;
          if (name.rfind("operator", 0) != 0) break;
        }
        if (nameFile != file || name.empty()) return;
        int group = -1;
        if (kind == "CXXRecordDecl" || kind == "RecordDecl" || kind == "ClassTemplateDecl" ||
            kind == "ClassTemplateSpecializationDecl" || kind == "ClassTemplatePartialSpecializationDecl")
          group = kClass;
        else if (kind == "EnumDecl") group = kEnum;
        else if (kind == "FunctionDecl" || kind == "CXXMethodDecl" || kind == "CXXConstructorDecl" ||
                 kind == "CXXDestructorDecl" || kind == "CXXConversionDecl" || kind == "FunctionTemplateDecl" ||
                 kind == "CXXDeductionGuideDecl")
          group = kFunction;
        else if (kind == "NamespaceDecl") group = kNamespace;
        else if (kind.size() < 4 || kind.compare(kind.size() - 4, 4, "Decl") != 0) return;
        tree.byLine.emplace(nameLine, Declared{group, name});
        return;
      }
    }
  }

  std::vector<std::string> includes_;
  std::vector<std::string> defines_;
  bool headersAsC_;
  std::filesystem::path stubs_;
  std::unordered_map<std::string, Preprocessed> preprocessed_;
  std::unordered_map<std::string, SyntaxTree> trees_;
};

// The conditional groups of a file as written: for a line, the directive of
// the innermost group that holds it ("#ifdef _WIN32", "#else of #if X").
class Conditions {
 public:
  explicit Conditions(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> stack;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
      ++number;
      int lines = 1;
      while (!text.empty() && text.back() == '\\') {
        std::string more;
        if (!std::getline(in, more)) break;
        text.pop_back();
        text += more;
        ++lines;
      }
      const size_t hash = text.find_first_not_of(" \t");
      if (hash != std::string::npos && text[hash] == '#') {
        std::string directive = text.substr(hash + 1);
        directive.erase(0, directive.find_first_not_of(" \t"));
        // Comments after the condition go.
        for (const char* comment : {"//", "/*"})
          if (size_t at = directive.find(comment); at != std::string::npos) directive.resize(at);
        while (!directive.empty() && std::isspace(static_cast<unsigned char>(directive.back()))) directive.pop_back();
        auto word = [&](const char* w) {
          const size_t n = std::strlen(w);
          return directive.compare(0, n, w) == 0 && (directive.size() == n || !std::isalnum(static_cast<unsigned char>(directive[n])));
        };
        if (word("if") || word("ifdef") || word("ifndef")) {
          stack.push_back("#" + directive);
        } else if (word("elif") || word("else")) {
          if (!stack.empty()) {
            const std::string opening = stack.back().rfind("#else of ", 0) == 0 ? stack.back().substr(9) : stack.back();
            stack.back() = word("else") ? "#else of " + opening : "#" + directive;
          }
        } else if (word("endif")) {
          if (!stack.empty()) stack.pop_back();
        }
      }
      for (int k = 0; k < lines; ++k) byLine_.push_back(stack.empty() ? std::string() : stack.back());
      number += lines - 1;
    }
  }
  std::string at(int line) const {
    return line >= 1 && static_cast<size_t>(line) <= byLine_.size() ? byLine_[static_cast<size_t>(line - 1)] : std::string();
  }

 private:
  std::vector<std::string> byLine_;
};

// The identifiers of a directive's condition, without the directive word
// and defined.
std::vector<std::string> conditionWords(const std::string& condition) {
  std::vector<std::string> words;
  std::string text = condition.rfind("#else of ", 0) == 0 ? condition.substr(9) : condition;
  for (size_t p = 0; p < text.size();) {
    if (std::isalpha(static_cast<unsigned char>(text[p])) || text[p] == '_') {
      size_t end = p;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
      const std::string word = text.substr(p, end - p);
      if (word != "if" && word != "ifdef" && word != "ifndef" && word != "elif" && word != "defined") words.push_back(word);
      p = end;
    } else if (std::isdigit(static_cast<unsigned char>(text[p]))) {
      while (p < text.size() && std::isalnum(static_cast<unsigned char>(text[p]))) ++p;
    } else {
      ++p;
    }
  }
  return words;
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

// Words of newer standards and of compilers that the grammar does not know:
// the scanner gives them as names.
bool isUnknownConstructWord(const std::string& text) {
  static const std::set<std::string> words = {
      "constexpr", "consteval", "constinit", "decltype", "noexcept", "static_assert", "alignas", "alignof",
      "thread_local", "override", "final", "nullptr", "concept", "requires", "co_await", "co_return",
      "co_yield", "__attribute__", "__attribute", "__extension__", "__restrict", "__restrict__", "restrict",
      "__inline__", "__asm__", "__asm", "_Noreturn", "_Static_assert", "_Alignas", "_Atomic", "_Thread_local",
      "__typeof__", "__typeof", "typeof", "__volatile__", "__const", "__signed__", "_Bool", "_Complex",
      "__int128", "__auto_type", "__label__", "__thread", "char8_t", "char16_t", "char32_t", "__declspec"};
  return words.count(text) != 0;
}

// A unit's tokens by position, with what lies past them (the body's braces)
// as -1.
class UnitTokens {
 public:
  explicit UnitTokens(const CSourceUnit& unit) : unit_(unit), n_(static_cast<int>(unit.tokens.size())) {}
  int size() const { return n_; }
  int type(int p) const { return p >= 0 && p < n_ ? (*unit_.tokenVector)[unit_.tokens[p]].type : -1; }
  std::string text(int p) const {
    if (p < 0 || p >= n_) return "";
    const char* t = (*unit_.tokenVector)[unit_.tokens[p]].text();
    return t != nullptr ? t : "";
  }
  std::string spelling(int p) const { return p >= 0 && p < n_ ? tokenText(*unit_.tokenVector, unit_.tokens[p]) : ""; }
  bool isWord(int p, const char* word) const { return type(p) == IDENTIFIER && text(p) == word; }

 private:
  const CSourceUnit& unit_;
  int n_;
};

bool isClassKey(int t) { return t == WORD_CLASS || t == WORD_STRUCT || t == WORD_UNION; }
bool isLiteral(int t) {
  return t == INTEGERNUMBER || t == HEXNUMBER || t == OCTALNUMBER || t == FLOATNUMBER || t == CHARS ||
         t == WORD_TRUE || t == WORD_FALSE || t == STRINGS;
}

// The depth of template argument or parameter lists open before position p.
int angleDepth(const UnitTokens& u, int p) {
  int angle = 0;
  for (int q = 0; q < p; ++q) {
    const int t = u.type(q);
    if (t == LT_ && q > 0 && (u.type(q - 1) == IDENTIFIER || u.type(q - 1) == WORD_TEMPLATE)) ++angle;
    else if (t == GT && angle > 0) --angle;
    else if (t == RS) angle = std::max(0, angle - 2);
  }
  return angle;
}

// The construct the parse failed at, from the tokens around the position
// where it failed (p; the unit's size when it failed at the body).
std::string constructAt(const CSourceUnit& unit, int p) {
  const UnitTokens u(unit);
  const int n = u.size();
  const int e = u.type(p);
  const int before = u.type(p - 1);
  // The parser often reports a failure where the alternative it could not
  // finish began, so the tokens after the position count as well as those
  // right before it.
  const int from = std::max(0, p - 4), to = std::min(n, p + 8);
  for (int q = from; q < to; ++q) {
    if (u.type(q) == WORD_OPERATOR && u.type(q + 1) == STRINGS) return "operator\"\" (literal operator)";
    if (u.type(q) == RP && u.type(q + 1) == ARROW) return "-> trailing return type";
    if (u.spelling(q) == "Error Token") return "a stray or non-ASCII byte (an error token)";
  }
  for (int q = std::max(0, p - 3); q < std::min(n, p + 4); ++q)
    if (u.type(q) == IDENTIFIER && isUnknownConstructWord(u.text(q))) {
      const std::string word = u.text(q);
      if (word == "__attribute__" || word == "__attribute" || word == "__declspec") return "__attribute__/__declspec";
      return word;
    }
  if (p == 0 && (e == CLCL || e == GT || e == ASSIGN || e == COMMA)) {
    for (int q = 0; q < n && u.type(q) != LT_; ++q)
      if (u.type(q) == GT) return "a unit that begins inside a template head (the head was cut at a >)";
  }
  // Whole-unit shapes that fail wherever the parser stops.
  if (u.type(0) == WORD_USING && u.type(1) == IDENTIFIER && u.type(2) == ASSIGN) return "using alias";
  if (u.type(0) == WORD_TEMPLATE || u.type(0) == WORD_EXTERN)
    for (int q = 0; q < n; ++q)
      if (u.type(q) == WORD_USING && u.type(q + 1) == IDENTIFIER && u.type(q + 2) == ASSIGN) return "alias template";
  for (int q = 0; q < n; ++q)
    if (u.isWord(q, "concept")) return "concept";
  for (int q = from; q < to; ++q)
    if (u.type(q) == CLCL && u.type(q + 1) == STAR) return "::* (pointer to member)";
  for (int q = from; q < to; ++q) {
    const int t = u.type(q);
    if (t == RS) return ">> closing two template argument lists";
    if (t == ANDAND && q > 0 && u.type(q - 1) != RP) return "&& (rvalue or forwarding reference)";
    if (t == ELLIPSIS && !(u.type(q + 1) == RP && (u.type(q - 1) == COMMA || u.type(q - 1) == LP)))
      return "... (parameter pack)";
    if (t == LB && u.type(q + 1) == LB) return "[[attribute]]";
    if (t == WORD_ENUM && isClassKey(u.type(q + 1))) return "enum class";
    if (t == ASSIGN && (u.type(q + 1) == WORD_DEFAULT || u.type(q + 1) == WORD_DELETE)) return "= default / = delete";
    if (t == RP && u.type(q + 1) == ARROW) return "-> trailing return type";
    if (t == SHARP || t == SHARPSHARP) return "# or ## left in the code (a macro not expanded)";
  }
  if (p == 0 && e == LP) return "( ) left where a macro stood";
  if (e == WORD_THROW) return "throw ( ) after the parameters";
  if (angleDepth(u, p) > 0) {
    // A template parameter's default: an = at this depth since the last < or ,.
    for (int q = p - 1, depth = 0; q >= 0; --q) {
      const int t = u.type(q);
      if (t == GT) ++depth;
      else if (t == RS) depth += 2;
      else if (t == LT_ && depth-- == 0) break;
      else if (t == COMMA && depth == 0) break;
      else if (t == ASSIGN && depth == 0) return "a template parameter's default (a type or value after =)";
    }
  }
  for (int q = std::max(0, p - 1); q < to; ++q)
    if (u.type(q) == GT && u.type(q + 1) == CLCL) {
      for (int r = q + 2; r < n; ++r) {
        if (u.type(r) == LP) return "a class template's member defined outside its class (A<T>::f)";
        if (u.type(r) != IDENTIFIER && u.type(r) != CLCL && u.type(r) != NEGATE) break;
      }
      return "A<T>::B (a name through a template-id)";
    }
  if ((u.type(0) == WORD_STATIC || u.type(0) == WORD_CONST || u.type(0) == WORD_EXTERN || u.type(0) == WORD_TYPEDEF) &&
      (u.type(1) == WORD_ENUM || isClassKey(u.type(1))) && unit.hasBody)
    return "a specifier before a class or enum body";
  for (int q = std::max(0, p - 4); q <= p + 1 && q < n; ++q) {
    const int t = u.type(q);
    if (t == WORD_TYPENAME && u.type(q + 1) == IDENTIFIER &&
        (u.type(q + 2) == CLCL || u.type(q + 2) == LT_) && u.type(q - 1) != LT_ && u.type(q - 1) != COMMA)
      return "typename A<T>::B as a type";
    if (t == CLCL && u.type(q + 1) == STAR) return "::* (pointer to member)";
    if (t == WORD_OPERATOR && u.type(q + 1) == IDENTIFIER && u.type(q + 2) == LT_)
      return "operator T<...> (a conversion to a template-id)";
    if (t == WORD_NEW && u.type(q - 1) == LP) return "new in a member initialiser";
  }
  for (int q = p; q < to; ++q)
    if (u.type(q) == WORD_OPERATOR) return "a qualified type before operator";
  if (angleDepth(u, p) > 0)
    for (int q = p; q < to; ++q) {
      if (u.type(q) == AND && (u.type(q + 1) == GT || u.type(q + 1) == COMMA)) return "a reference as template argument";
      if (u.type(q) == GT || u.type(q) == RS) break;
    }
  if ((e == LP && (u.type(p + 1) == AND || u.type(p + 1) == STAR)) ||
      (before == LP && (e == AND || e == STAR)))
    return "a declarator in parentheses (pointer or reference to array or function)";
  if (e == CLCL && (p == 0 || isKeyword(before))) return "::N::T (a type named from the global scope)";
  if (e == LB && u.type(p + 1) == LB) return "[[attribute]]";
  if (before == LB && u.type(p - 2) == LB) return "[[attribute]]";
  if (before == WORD_ENUM && isClassKey(e)) return "enum class";
  if ((u.type(p - 2) == WORD_ENUM && e == COLON) || (before == WORD_ENUM && e == COLON) ||
      (u.type(p - 2) == WORD_ENUM && isClassKey(before)))
    return "enum with an underlying type";
  for (int q = 0; q + 1 < n && q <= p; ++q)
    if (u.type(q) == WORD_ENUM && isClassKey(u.type(q + 1))) return "enum class";
  if ((e == WORD_DEFAULT || e == WORD_DELETE) && before == ASSIGN) return "= default / = delete";
  if (e == ASSIGN && (u.type(p + 1) == WORD_DEFAULT || u.type(p + 1) == WORD_DELETE)) return "= default / = delete";
  if (e == ARROW) return "-> trailing return type";
  if ((e == AND || e == ANDAND) && (before == RP || before == WORD_CONST)) return "& ref-qualifier";
  if (before == WORD_OPERATOR && e == STRINGS) return "operator\"\" (literal operator)";
  if (e == WORD_OPERATOR || before == WORD_OPERATOR) return "operator (conversion or scoped operator)";
  if (e == LP && u.type(p + 1) == STAR) return "function pointer declarator";
  if (e == STAR && before == LP) return "function pointer declarator";
  if (e == CLCL && before == GT) return "A<T>::B (a name through a template-id)";
  if (e == STAR && before == CLCL) return "::* (pointer to member)";
  if (e == WORD_TYPENAME || before == WORD_TYPENAME) return "typename A<T>::B as a type";
  if (e == WORD_NAMESPACE && before == WORD_INLINE) return "inline namespace";
  if (e == WORD_FRIEND || before == WORD_FRIEND) return "friend declaration";
  if (e == WORD_TEMPLATE && (before == CLCL || before == DOT || before == ARROW)) return "::template (a dependent template name)";
  if (e == LC || (p == n && unit.hasBody && (before == IDENTIFIER || before == RB || before == GT || before == ASSIGN))) {
    // Braces where the grammar expects none.
    if (p == n && u.type(0) != WORD_TEMPLATE && before == RP) return "a function definition's head";
    return "brace initialiser";
  }
  const int angle = angleDepth(u, p);
  if (angle > 0) {
    if (e == LP && (isKeyword(before) || before == IDENTIFIER || before == GT)) return "a function type as template argument";
    if (isLiteral(e) || e == LP || e == WORD_SIZEOF || e == NOT || e == EQ || e == NE || e == LT_ ||
        e == OROR || e == LE || e == GE || e == PLUS || e == MINUS)
      return "a value as template argument";
    if (e == ASSIGN) return "a template parameter's default";
    if (isKeyword(before) && (e == GT || e == COMMA)) return "an unnamed template parameter of a built-in type";
    if (e == GT || e == COMMA) return "a template parameter or argument";
    if (e == CLCL) return "A<T>::B (a name through a template-id)";
  }
  if (p == 0 && (e == CLCL || e == GT)) return "a unit that begins inside a template head";
  if (e == IDENTIFIER && before == IDENTIFIER && isClassKey(u.type(p - 2))) return "a word between the class key and the name";
  if (isClassKey(before) && isKeyword(e)) return "a C++ keyword as a C name";
  if (e == IDENTIFIER && before == RP && p < n) return "a word after the parameters";
  if (e == LP && before == RP) return "a K&R or macro parameter list";
  if ((e == WORD_STATIC || e == WORD_CONST || e == WORD_VOLATILE) && isClassKey(u.type(p + 1)))
    return "a specifier before a class or enum body";
  if (e == WORD_THROW && before == RP) return "throw ( ) after the parameters";
  if (e == LP && before == IDENTIFIER && u.type(p - 2) == IDENTIFIER) return "a parameter of function type";
  if (p >= n) return "the end of the unit (something before it left the declaration unfinished)";
  return "unrecognised";
}

// The parser with the position of its first error kept.
class ErrorPlaceParser : public CUnitParser {
 public:
  using CUnitParser::CUnitParser;
  int errorPosition = -1;  // the unit position of the token the parse failed at
  void reportError(const antlr::RecognitionException&) override { keepPlace(); }
  void reportError(const std::string&) override { keepPlace(); }

 private:
  void keepPlace() {
    if (errorFlag) return;
    errorFlag = true;
    errorPosition = LT(1)->getLine();
  }
};

// Parses a copy of the unit (the unit itself is decided and kept) under the
// context token and, as the analysis does for a declaration that fails, as
// one led by its type; the furthest position where a parse failed, or -1
// when a parse went through.
int failurePosition(const CSourceUnit& unit, int context) {
  int furthest = -1;
  for (int token : {context, static_cast<int>(DECLARATION2)}) {
    CSourceUnit copy(unit.tokenVector);
    copy.tokens = unit.tokens;
    copy.hasBody = unit.hasBody;
    copy.firstToken = unit.firstToken;
    copy.lastToken = unit.lastToken;
    CUnitTokenStream stream;
    stream.arm(token, &copy);
    ErrorPlaceParser parser(stream);
    parser.currentUnit = &copy;
    try {
      parser.startRule();
    } catch (const std::exception&) {
      return -1;
    }
    if (!parser.errorFlag) return -1;
    // Positions past the unit's tokens are its body's braces or the end.
    const int at = parser.errorPosition < 0 || parser.errorPosition > static_cast<int>(unit.tokens.size())
                       ? static_cast<int>(unit.tokens.size())
                       : parser.errorPosition;
    furthest = std::max(furthest, at);
    if (context != DECLARATION && context != INCLASS && context != INSTRUCT) break;
  }
  return furthest;
}

// What in a unit's tokens the grammar does not know when the parser took the
// unit as something else; empty when nothing stands out.
std::string misreadConstruct(const CSourceUnit& unit) {
  const UnitTokens u(unit);
  for (int p = 0; p < u.size(); ++p) {
    const int t = u.type(p);
    if (t == IDENTIFIER && isUnknownConstructWord(u.text(p))) return u.text(p);
    if (t == LP && (u.type(p + 1) == STAR || u.type(p + 1) == AND) && u.type(p + 2) == IDENTIFIER && u.type(p + 3) == RP)
      return "function pointer declarator";
    if (t == WORD_ENUM && isClassKey(u.type(p + 1))) return "enum class";
    if (t == RS) return ">> closing two template argument lists";
    if (t == ANDAND) return "&& (rvalue or forwarding reference)";
    if (t == LB && u.type(p + 1) == LB) return "[[attribute]]";
    if (t == CLCL && p > 0 && u.type(p - 1) == GT) return "A<T>::B (a name through a template-id)";
  }
  return "";
}

// The tokens of a unit as text, at most a few dozen, with the position the
// parse failed at marked.
std::string unitText(const CSourceUnit& unit, int mark = -1) {
  std::string text;
  const int n = static_cast<int>(unit.tokens.size());
  const int from = mark > 24 ? mark - 16 : 0;
  const int to = std::min(n, std::max(from + 32, mark + 8));
  if (from > 0) text += "... ";
  for (int p = from; p < to; ++p) {
    if (p == mark) text += "<<HERE>> ";
    text += tokenText(*unit.tokenVector, unit.tokens[p]) + ' ';
  }
  if (to < n) text += "... ";
  if (mark >= n) text += "<<HERE>> ";
  if (unit.hasBody) text += "{ }";
  return text;
}

// The unit copied with the names that look like macros taken out, each with
// the argument list that follows it; the first name taken out.
CSourceUnit withoutMacroNames(const CSourceUnit& unit, std::string& removed) {
  const TokenVector& tokens = *unit.tokenVector;
  CSourceUnit copy(unit.tokenVector);
  copy.hasBody = unit.hasBody;
  copy.firstToken = unit.firstToken;
  copy.lastToken = unit.lastToken;
  removed.clear();
  const int n = static_cast<int>(unit.tokens.size());
  for (int p = 0; p < n; ++p) {
    const SToken& token = tokens[unit.tokens[p]];
    // A name before :: or before a name-less scope is a type, not a macro.
    const bool scope = p + 1 < n && tokens[unit.tokens[p + 1]].type == CLCL;
    if (token.type == IDENTIFIER && isMacroLike(token.text()) && !scope) {
      if (removed.empty()) removed = token.text();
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

std::string ownName(const CSourceUnit& unit) {
  const CSourceUnit& u = *declarationOf(unit);
  if (const auto* head = u.detailAs<SClassHead>()) return head->name.name.str();
  if (const auto* function = u.detailAs<SFunctionDeclaration>()) return function->name.name.str();
  if (const std::string* text = u.detailText()) return *text;
  return "";
}

// A name of the compiler's syntax tree without its scopes (an operator's
// name may hold :: itself).
std::string unscopedName(std::string declared) {
  const size_t scope = declared.rfind("::");
  if (scope != std::string::npos && declared.rfind("operator", 0) != 0) declared.erase(0, scope + 2);
  return declared;
}

bool names(const CSourceUnit& unit, const std::string& name, int group) {
  return groupOfElementKind(declarationOf(unit)->kind) == group && normalName(ownName(unit)) == normalName(name);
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
  std::string detail;  // the construct, the macro, the condition or the reason
  std::string text;    // the unit, with where the parse failed marked
  bool unreached = false;  // a macro miss: the macro's header is one this file does not reach
};

class CauseFinder {
 public:
  CauseFinder(CAnalysisManager& manager, PathForms& paths, Referee* referee) : referee_(referee) {
    for (auto& file : manager.projectFiles) files_[paths.canonical(hostPathOf(file->path))] = file.get();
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
    file.tokenStore.unpack();
    const int index = findName(file.tokenStore.tokens, bare, tag.line);
    if (index < 0) {
      explainVanished(file, bare, miss);
      return;
    }
    std::vector<CSourceUnit*> path;
    if (!findUnit(file, index, path)) {
      miss.detail = "the name stands in no unit";
      // Where the file's units end, when they end before the name: the
      // splitter or the preprocessor gave up on the rest of the file.
      int last = -1;
      std::function<void(const UnitList&)> walk = [&](const UnitList& units) {
        for (const CSourceUnit& unit : units) {
          for (int token : unit.tokens) last = std::max(last, token);
          walk(unit.children);
        }
      };
      walk(file.units);
      if (last < index) {
        const TokenVector& tokens = file.tokenStore.tokens;
        miss.text = "the file's units end at token " + std::to_string(last) + " of " + std::to_string(tokens.size());
        if (last >= 0) {
          miss.text += ", near:";
          for (int t = std::max(0, last - 8); t < last + 24 && t < static_cast<int>(tokens.size()); ++t)
            miss.text += " " + tokenText(tokens, t);
        }
      }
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
      miss.cause = kInBody;
      return;
    }
    if (isTagUnit && names(unit, tag.name, tag.group)) {
      miss.detail = "decided as the element, which the model files under another kind or name";
      miss.text = unitText(unit);
      refereeOther(miss);
      return;
    }
    if (isMacroLike(bare.c_str()) && !unit.tokens.empty() && tokenText(*unit.tokenVector, unit.tokens[0]) == bare) {
      // ctags takes the use of a macro for a declaration of its name.
      if (file.macros.count(bare) != 0) {
        miss.cause = kCtagsWrong;
        miss.detail = "a known macro's use, which ctags takes for a declaration";
      } else {
        macroMiss(miss, bare);
      }
      return;
    }
    std::string removed;
    UnitList trial;
    trial.push_back(withoutMacroNames(unit, removed));
    if (!removed.empty()) {
      CStatementAnalyzer analyzer(file, nullptr);
      analyzer.analyseUnits(trial, context);
      if (reaches(trial.front(), isTagUnit, tag.name, tag.group)) {
        miss.text = unitText(unit);
        macroMiss(miss, removed);
        return;
      }
    }
    // Where the parse of the unit failed, else of the template heads around it.
    for (size_t k = blocking + 1; k-- > 0;) {
      if (k < blocking && path[k]->kind != UNIT_TEMPLATE) break;
      int around = DECLARATION;
      for (size_t j = 0; j < k; ++j) around = CStatementAnalyzer::childContext(*path[j]);
      const int at = failurePosition(*path[k], around);
      if (at >= 0) {
        // A word that looks like a macro the file does not know, where the
        // parse failed: the macro's miss, with more to mend behind it.
        const UnitTokens near(*path[k]);
        for (int q = std::max(0, at - 1); q <= at && q < near.size(); ++q)
          if (near.type(q) == IDENTIFIER && isMacroLike(near.text(q).c_str()) && file.macros.count(near.text(q)) == 0) {
            miss.text = unitText(*path[k], at);
            macroMiss(miss, near.text(q));
            return;
          }
        if (unreachedMacro(file, *path[k], at, miss)) return;
        miss.cause = kGrammar;
        miss.detail = constructAt(*path[k], at);
        miss.text = unitText(*path[k], at);
        return;
      }
    }
    const std::string misread = misreadConstruct(unit);
    miss.text = unitText(unit);
    if (!misread.empty() && unit.kindDecided) {
      if (compilerSidesWithModel(unit, miss)) return;
      miss.cause = kGrammar;
      miss.detail = "read as kind " + std::to_string(declarationOf(unit)->kind) + ": " + misread;
      return;
    }
    miss.detail = std::string(isTagUnit ? "its unit" : "a unit around it") +
                  (unit.kindDecided ? " is decided as kind " + std::to_string(declarationOf(unit)->kind)
                                    : " is not decided");
    refereeOther(miss);
  }

 private:
  static std::string bareName(const std::string& name) {
    // An operator's word; the name without ~.
    if (name.rfind("operator", 0) == 0) return "operator";
    return !name.empty() && name[0] == '~' ? name.substr(1) : name;
  }

  // A unit the parse failed in, up to the failure, that uses a function-like
  // macro which a file of the corpus defines but the analysis of this file
  // did not have (a header that only other headers include before this
  // one): a macro miss, counted apart, unless the compiler reaches the
  // definition from this file.
  bool unreachedMacro(CSourceObject& file, const CSourceUnit& unit, int at, Miss& miss) {
    const UnitTokens u(unit);
    for (int q = 0; q <= at && q < u.size(); ++q) {
      if (u.type(q) != IDENTIFIER || u.type(q + 1) != LP || file.macros.count(u.text(q)) != 0) continue;
      auto defined = corpusMacros().find(u.text(q));
      if (defined == corpusMacros().end()) continue;
      miss.text = unitText(unit, at);
      macroMiss(miss, u.text(q));
      if (referee_ == nullptr || referee_->preprocess(miss.tag.file).macroFiles.count(u.text(q)) == 0) {
        miss.unreached = true;
        miss.detail = u.text(q) + " (defined in " + defined->second + ", which this file does not reach)";
      }
      return true;
    }
    return false;
  }

  // The function-like macros the corpus' files define, each with the first
  // file that defines it.
  const std::map<std::string, std::string>& corpusMacros() {
    if (corpusMacrosRead_) return corpusMacros_;
    corpusMacrosRead_ = true;
    auto identifierEnd = [](const std::string& text, size_t p) {
      while (p < text.size() && (std::isalnum(static_cast<unsigned char>(text[p])) || text[p] == '_')) ++p;
      return p;
    };
    for (const auto& entry : files_) {
      std::ifstream in(entry.first);
      for (std::string text; std::getline(in, text);) {
        size_t p = text.find_first_not_of(" \t");
        if (p == std::string::npos || text[p] != '#') continue;
        p = text.find_first_not_of(" \t", p + 1);
        if (p == std::string::npos || text.compare(p, 6, "define") != 0) continue;
        const size_t name = text.find_first_not_of(" \t", p + 6);
        if (name == std::string::npos || name == p + 6) continue;
        const size_t end = identifierEnd(text, name);
        if (end > name && end < text.size() && text[end] == '(')
          corpusMacros_.emplace(text.substr(name, end - name), entry.first);
      }
    }
    return corpusMacros_;
  }

  // A unit the model holds as an element of the tag's kind under another
  // name: ctags' mistake when the compiler declares the model's name on the
  // tag's line and nothing by ctags' (T (min)(...), which ctags names T).
  bool compilerSidesWithModel(const CSourceUnit& unit, Miss& miss) {
    if (referee_ == nullptr || groupOfElementKind(declarationOf(unit)->kind) != miss.tag.group) return false;
    const std::string own = normalName(ownName(unit));
    const SyntaxTree& tree = referee_->syntaxTree(miss.tag.file);
    if (own.empty() || !tree.ran) return false;
    bool model = false;
    auto [from, to] = tree.byLine.equal_range(miss.tag.line);
    for (auto it = from; it != to; ++it) {
      const std::string declared = unscopedName(it->second.name);
      if (normalName(declared) == normalName(miss.tag.name)) return false;
      if (normalName(declared) == own && it->second.group == miss.tag.group) model = true;
    }
    if (!model) return false;
    miss.cause = kCtagsWrong;
    miss.detail = "ctags and the model disagree on the name; the compiler sides with the model";
    miss.text = unitText(unit);
    return true;
  }

  // A macro miss: the macro, and where the compiler finds it defined.
  void macroMiss(Miss& miss, const std::string& macro) {
    miss.cause = kMacro;
    miss.detail = macro;
    if (referee_ == nullptr) return;
    const Preprocessed& seen = referee_->preprocess(miss.tag.file);
    auto defined = seen.macroFiles.find(macro);
    if (defined == seen.macroFiles.end()) miss.detail += " (defined nowhere the compiler looks)";
    else if (defined->second == "<built-in>") miss.detail += " (the compiler predefines it)";
    else miss.detail += " (defined in " + defined->second + ", which the analysis did not reach or did not finish)";
  }

  // An "other" miss: ctags' mistake when the compiler declares nothing of
  // that name on the line.
  void refereeOther(Miss& miss) {
    if (referee_ == nullptr) return;
    const SyntaxTree& tree = referee_->syntaxTree(miss.tag.file);
    if (!tree.ran) return;
    const std::string name = normalName(miss.tag.name);
    bool named = false, sameKind = false;
    auto [from, to] = tree.byLine.equal_range(miss.tag.line);
    for (auto it = from; it != to; ++it) {
      const std::string declared = unscopedName(it->second.name);
      if (normalName(declared) != name) continue;
      named = true;
      if (it->second.group == miss.tag.group) sameKind = true;
    }
    // A conversion operator: clang names it by the type the name stands for.
    const bool conversion = miss.tag.name.rfind("operator ", 0) == 0 && miss.tag.name.size() > 9 &&
                            (std::isalpha(static_cast<unsigned char>(miss.tag.name[9])) || miss.tag.name[9] == '_');
    if (conversion)
      for (auto it = from; it != to; ++it)
        if (it->second.name.rfind("operator ", 0) == 0) {
          named = true;
          sameKind = sameKind || it->second.group == kFunction;
        }
    if (!named && !tree.clean) {
      miss.detail += " (clang found errors in the file and could not judge)";
    } else if (!named) {
      miss.cause = kCtagsWrong;
      miss.detail = "the compiler declares no " + std::string(kGroupNames[miss.tag.group]) + " of that name there";
    } else if (!sameKind) {
      miss.cause = kCtagsWrong;
      miss.detail = "the compiler declares the name there as another kind";
    } else {
      miss.detail += " (the compiler declares it)";
    }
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

  void explainVanished(CSourceObject& file, const std::string& bare, Miss& miss) {
    const Tag& tag = miss.tag;
    // The file as written, before the preprocessor.
    std::unique_ptr<CTokenStore>& raw = raw_[&file];
    if (raw == nullptr) {
      raw = std::make_unique<CTokenStore>();
      raw->console = false;
      raw->loadFile(file.path);
    }
    if (findName(raw->tokens, bare, tag.line) < 0) {
      miss.detail = "ctags' line does not hold the name";
      refereeOther(miss);
      return;
    }
    // The line is gone when no token of it is left; a line whose other
    // tokens are left had the name replaced by a macro.
    const LineIndex& kept = linesOf(file.tokenStore.tokens);
    if (kept.count(tag.line) != 0 && file.macros.count(bare) != 0) {
      miss.cause = kCtagsWrong;
      miss.detail = "a known macro's use, which ctags takes for a declaration";
      return;
    }
    miss.cause = kIf;
    auto conditions = conditions_.find(tag.file);
    if (conditions == conditions_.end()) conditions = conditions_.emplace(tag.file, Conditions(tag.file)).first;
    const std::string condition = conditions->second.at(tag.line);
    miss.detail = condition.empty() ? "no conditional group (a macro of the file removed it)" : condition;
    if (referee_ == nullptr) return;
    const Preprocessed& seen = referee_->preprocess(tag.file);
    if (!seen.ran) return;
    if (seen.lines.count(tag.line) == 0) {
      miss.cause = kRightlyLeftOut;
      return;
    }
    // The compiler keeps the line: why the analysis did not.
    std::string why = "the analysis evaluated the condition otherwise";
    for (const std::string& word : conditionWords(condition)) {
      auto defined = seen.macroFiles.find(word);
      if (defined == seen.macroFiles.end() || file.macros.count(word) != 0) continue;
      why = defined->second == "<built-in>" ? "a word the compiler predefines: " + word
                                             : "a macro the analysis did not get: " + word + " (" + defined->second + ")";
      break;
    }
    miss.detail = why + " | " + miss.detail;
  }

  // The units from the top down to the one that holds the token: every
  // unit of the file is indexed by its tokens once (extents are where the
  // splitter put them, and a unit split off later, or tokens a macro brought
  // in, may lie outside its parent's).
  struct Owners {
    std::unordered_map<int, CSourceUnit*> byToken;
    std::unordered_map<const CSourceUnit*, CSourceUnit*> parent;
  };
  static void index(UnitList& units, CSourceUnit* parent, Owners& owners) {
    for (CSourceUnit& unit : units) {
      owners.parent[&unit] = parent;
      for (int token : unit.tokens) owners.byToken.emplace(token, &unit);
      index(unit.children, &unit, owners);
    }
  }
  bool findUnit(CSourceObject& file, int token, std::vector<CSourceUnit*>& path) {
    auto known = owners_.find(&file);
    if (known == owners_.end()) {
      known = owners_.emplace(&file, Owners()).first;
      index(file.units, nullptr, known->second);
    }
    const Owners& owners = known->second;
    auto found = owners.byToken.find(token);
    if (found == owners.byToken.end()) return false;
    for (CSourceUnit* unit = found->second; unit != nullptr; unit = owners.parent.at(unit)) path.push_back(unit);
    std::reverse(path.begin(), path.end());
    return true;
  }

  Referee* referee_;
  std::map<std::string, CSourceObject*> files_;
  std::unordered_map<const TokenVector*, LineIndex> lines_;
  std::unordered_map<const CSourceObject*, std::unique_ptr<CTokenStore>> raw_;
  std::unordered_map<std::string, Conditions> conditions_;
  std::unordered_map<const CSourceObject*, Owners> owners_;
  std::map<std::string, std::string> corpusMacros_;
  bool corpusMacrosRead_ = false;
};

std::string byCountText(const std::map<std::string, size_t>& counts, size_t limit = 0) {
  std::vector<std::pair<size_t, std::string>> byCount;
  for (const auto& [what, count] : counts) byCount.emplace_back(count, what);
  std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::string text;
  size_t shown = 0;
  for (const auto& [count, what] : byCount) {
    if (limit != 0 && shown++ == limit) {
      text += "; ...";
      break;
    }
    text += (text.empty() ? "" : "; ") + what + " " + std::to_string(count);
  }
  return text.empty() ? "none" : text;
}

const platform::SProgramUsage kUsage{
    "model_recall",
    "--list FILE PATH... | --tags FILE [options] PATH...",
    "How much of what Universal Ctags finds in C/C++ files the code model holds,\n"
    "and why it misses the rest (bench/recall.sh runs both). A PATH is a file or\n"
    "a folder searched for C/C++ files; they are analysed as one project.\n"
    "\n"
    "With --list it writes the files, one path a line, for ctags to read. With\n"
    "--tags it prints markdown table rows: per kind, the tags, those left out\n"
    "rightly, ctags' mistakes, the tags counted, those held, the share and the\n"
    "misses by cause; on the standard error stream, each line beginning with the\n"
    "label, every grammar, #if, macro and other miss one a line with summary\n"
    "lines.",
    {{"--list", "FILE", "writes the files to analyse into FILE and ends"},
     {"--tags", "FILE", "the tags ctags wrote for the files (its -x form)"},
     {"--label", "TEXT", "names the files in the rows and lines (default \"files\")"},
     {"--others", "N", "misses listed of each cause but grammar, #if and macro\n(default 40)"},
     {"--referee", "", "lets clang judge what ctags and the analysis disagree on"},
     {"--c", "", "takes headers as C (a C code base)"},
     {"-I", "FOLDER", "an include folder, for both include forms; again for more"},
     {"-D", "NAME[=VALUE]", "a predefined word; again for more"},
     {"--summary", "FILE",
      "appends one markdown row of the grammar misses' share and the elements\n"
      "without a name"}},
    "The exit code is 0, 1 when a file cannot be read or written and 2 for a\n"
    "wrong command line."};

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  const std::string tagsFile = arguments.value("--tags").value_or("");
  const std::string listFile = arguments.value("--list").value_or("");
  const std::string summaryFile = arguments.value("--summary").value_or("");
  const std::string label = arguments.value("--label").value_or("files");
  std::string error;
  const size_t shownOthers = static_cast<size_t>(arguments.number("--others", 0, 1000000, error).value_or(40));
  if (!error.empty()) return platform::usageError(kUsage.name, error);
  const bool useReferee = arguments.has("--referee"), headersAsC = arguments.has("--c");
  const std::vector<std::string> includes = arguments.values("-I"), defines = arguments.values("-D");
  const std::vector<std::string>& paths = arguments.operands();
  if (listFile.empty() == tagsFile.empty()) return platform::usageError(kUsage.name, "needs --list or --tags");
  if (paths.empty()) return platform::usageError(kUsage.name, "needs a PATH");
  if (const std::optional<int> end = platform::refuseMissingPaths(kUsage.name, paths)) return *end;
  if (!tagsFile.empty())
    if (const std::optional<int> end = platform::refuseMissingPaths(kUsage.name, {tagsFile})) return *end;
  const std::vector<std::string> files = CSourceCorpus::findFiles(paths);
  if (!listFile.empty()) {
    std::ofstream list(listFile);
    for (const std::string& file : files) list << file << '\n';
    list.close();
    return list ? 0 : platform::programError(kUsage.name, "cannot write " + listFile);
  }

  std::vector<std::string> engineFiles;
  for (const std::string& file : files) engineFiles.push_back(platform::toWindowsPath(file));
  CAnalysisContext context(!includes.empty());
  context.console = false;
  context.reanalyseIncludes = false;
  context.keepProjectMacros = true;  // a miss is put down to a macro by them
  std::vector<std::string> folders;
  for (const std::string& folder : includes) folders.push_back(platform::toWindowsPath(folder));
  std::vector<SPredefinedWord> words;
  for (const std::string& define : defines) words.push_back(predefinedWordOf(define));
  context.applySettings(CBuildSettings::of(std::move(words), std::move(folders)));
  context.addFiles(engineFiles);
  CAnalysisManager manager(&context);
  manager.parseFiles();
  manager.clearNullObjects();
  manager.rebuildModel(UNIT_ALL);

  PathForms forms;
  Held held;
  Nameless nameless;
  collect(*manager.root, held, forms, nameless, headersAsC);
  std::unique_ptr<Referee> referee;
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("model_recall." + std::to_string(static_cast<long>(getpid())));
  if (useReferee) referee = std::make_unique<Referee>(includes, defines, headersAsC, scratch.string());
  // The tags and the misses without the referee first, so that the compiler
  // runs for the files that need it all at once.
  std::vector<Tag> tags = readTags(tagsFile);
  for (Tag& tag : tags) tag.file = forms.canonical(tag.file);
  if (referee != nullptr) {
    CauseFinder plain(manager, forms, nullptr);
    std::set<std::string> toPreprocess, toTree;
    for (const Tag& tag : tags) {
      if (held.keys.count(Held::key(tag.group, normalName(tag.name), tag.file)) != 0) continue;
      Miss miss;
      miss.tag = tag;
      plain.explain(miss);
      if (miss.cause == kIf || miss.cause == kMacro) toPreprocess.insert(tag.file);
      if ((miss.cause == kOther && miss.detail.rfind("the name stands in no unit", 0) != 0 &&
           miss.detail != "file not analysed") ||
          (miss.cause == kGrammar && miss.detail.rfind("read as kind", 0) == 0))
        toTree.insert(tag.file);
    }
    referee->prefetch(toPreprocess, toTree);
  }
  CauseFinder finder(manager, forms, referee.get());

  size_t total[kGroups] = {}, holds[kGroups] = {}, verdicts[kGroups][kVerdicts] = {};
  std::vector<Miss> misses;
  std::map<std::string, size_t> constructs, rightly, ifKept, macros, unreachedMacros, others, ctagsWrong;
  for (const Tag& tag : tags) {
    ++total[tag.group];
    if (held.keys.count(Held::key(tag.group, normalName(tag.name), tag.file)) != 0) {
      ++holds[tag.group];
      continue;
    }
    Miss miss;
    miss.tag = tag;
    finder.explain(miss);
    ++verdicts[tag.group][miss.cause];
    switch (miss.cause) {
      case kGrammar: ++constructs[miss.detail]; break;
      case kRightlyLeftOut: ++rightly[miss.detail]; break;
      case kIf: ++ifKept[miss.detail.substr(0, miss.detail.find(" | "))]; break;
      case kMacro: ++(miss.unreached ? unreachedMacros : macros)[miss.detail]; break;
      case kOther: ++others[miss.detail]; break;
      case kCtagsWrong: ++ctagsWrong[miss.detail]; break;
      default: break;
    }
    misses.push_back(std::move(miss));
  }
  if (referee != nullptr) std::filesystem::remove_all(scratch);

  size_t all = 0, allHeld = 0, allVerdicts[kVerdicts] = {};
  auto row = [&](const char* kind, size_t tags, size_t holding, const size_t* by) {
    const size_t counted = tags - by[kRightlyLeftOut] - by[kCtagsWrong] - by[kInBody];
    std::printf("| %s | %s | %zu | %zu | %zu | %zu | %zu | %.1f%% | %zu | %zu | %zu | %zu |\n", label.c_str(), kind, tags,
                by[kRightlyLeftOut], by[kCtagsWrong] + by[kInBody], counted, holding,
                counted == 0 ? 100.0 : 100.0 * static_cast<double>(holding) / static_cast<double>(counted), by[kIf],
                by[kMacro], by[kGrammar], by[kOther]);
  };
  for (int g = 0; g < kGroups; ++g) {
    row(kGroupNames[g], total[g], holds[g], verdicts[g]);
    all += total[g];
    allHeld += holds[g];
    for (int c = 0; c < kVerdicts; ++c) allVerdicts[c] += verdicts[g][c];
  }
  row("all", all, allHeld, allVerdicts);
  if (!summaryFile.empty()) {
    std::ofstream summary(summaryFile, std::ios::app);
    char share[32];
    std::snprintf(share, sizeof share, "%.2f%%",
                  all == 0 ? 0.0 : 100.0 * static_cast<double>(allVerdicts[kGrammar]) / static_cast<double>(all));
    summary << "| " << label << " | " << allVerdicts[kGrammar] << " | " << share << " | " << nameless.empty << " | "
            << nameless.keyword << " |\n";
  }

  // The summary lines, then every miss one a line (those of cause other and
  // the ones counted apart at most N of each).
  auto say = [&](const std::string& text) { std::fprintf(stderr, "%s: %s\n", label.c_str(), text.c_str()); };
  say("grammar misses by construct: " + byCountText(constructs));
  say("#if misses the compiler keeps too, by reason: " + (referee ? byCountText(ifKept) : "(no referee)"));
  if (!referee) say("#if misses by condition: " + byCountText(ifKept, 30));
  say("macro misses by macro: " + byCountText(macros, 30));
  say("macro misses of headers this file does not reach, by macro: " + byCountText(unreachedMacros, 30));
  say("left out rightly (the compiler leaves the line out too), by condition: " + byCountText(rightly, 40));
  say("ctags' mistakes (the compiler's syntax tree declares no such thing there): " + byCountText(ctagsWrong));
  say("other misses by reason: " + byCountText(others));
  say(std::to_string(allVerdicts[kInBody]) + " tags of classes inside function bodies left out");
  say("elements with an empty name: " + std::to_string(nameless.empty) +
      ", with a keyword for a name: " + std::to_string(nameless.keyword));
  std::map<int, size_t> shown;
  for (const Miss& miss : misses) {
    if (miss.cause == kInBody) continue;
    static const char* const kCauseNames[] = {"if", "macro", "grammar", "other", "left out rightly", "ctags wrong"};
    if (miss.cause != kGrammar && miss.cause != kIf && miss.cause != kMacro && shown[miss.cause]++ >= shownOthers)
      continue;
    std::string line = std::string(kCauseNames[miss.cause]) + ": " + miss.detail + ": " + miss.tag.name + " " +
                       miss.tag.file + ":" + std::to_string(miss.tag.line);
    if (!miss.text.empty()) line += ": " + miss.text;
    say(line);
  }
  for (const auto& [cause, count] : shown)
    if (count > shownOthers) say(std::to_string(count - shownOthers) + " more of cause " + std::to_string(cause));
  for (size_t k = 0; k < nameless.shown.size() && k < shownOthers; ++k) say("nameless: " + nameless.shown[k]);
  return platform::finishOutput(kUsage.name, 0);
}
