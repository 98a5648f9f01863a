// Writes everything an analysis leaves behind as text, so that two builds
// can be compared byte for byte: the console lines, then per analysed file
// (the project files in their order, then the registered headers by number)
// its include list, its macro table, its tokens after preprocessing and its
// unit tree with every detail record, then the code model and the function
// index. A check for work on the front end's speed, which must change none
// of it.
// See --help.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "analysis/function_body.h"
#include "frontend/analysis_context.h"
#include "frontend/source_object.h"
#include "frontend/source_unit.h"
#include "frontend/unit_kind.h"
#include "parser/detail_records.h"
#include "platform/paths.h"
#include "platform/program_options.h"

namespace {

// main looks the options up by these same strings, so an option renamed here must be renamed there
// too.
const platform::SProgramUsage kUsage{
    "analysis_dump",
    "[options] LIST",
    "Writes everything an analysis of the files LIST names (one path a line,\n"
    "analysed as one project, as the Macro Project view does) leaves behind, as\n"
    "text to compare between builds byte for byte: the console lines, then per\n"
    "analysed file its include list, macro table, tokens after preprocessing and\n"
    "unit tree with every detail record, then the code model and the function\n"
    "index.",
    {{"--include", "FOLDER",
      "a folder searched for #include \"...\" after the includer's own folder;\n"
      "again for more"},
     {"--angle-include", "FOLDER",
      "a folder searched for #include \"...\" and #include <...> (as the\n"
      "system's include folders are); again for more"},
     {"--same-name-files", "", "preprocesses a header again wherever it is included"},
     {"--workers", "N", "how many threads analyse the files side by side (default: one per core)"}},
    "The exit code is 0, 1 when LIST cannot be read or the dump not written and\n"
    "2 for a wrong command line."};

// Output has to depend on the analysis alone: addresses are not written, and lists without an
// order of their own are sorted by name first. Anything added here must keep to that, or two equal
// analyses would give different dumps.
class CDump {
 public:
  CDump(std::ostream& out, const CAnalysisContext& context) : out_(out), context_(context) {}

  // Writes one file's section: a head line, the include numbers, the macros, one token a line,
  // then the unit tree from depth 1.
  void file(const CSourceObject& file) {
    out_ << "file " << file.path << " size " << file.size << " split " << file.split << " analysed " << file.analysed
         << "\n  includes";
    for (int number : file.includeList) out_ << ' ' << number;
    out_ << '\n';
    // The table keeps no order: its macros are written in byte order of
    // their names.
    std::vector<const SMacroDefinition*> macros;
    // The pointers are borrowed from the file's table, which keeps owning the definitions; they
    // serve just for sorting and writing.
    file.macros.forEach([&](const MacroTable::Entry& entry) { macros.push_back(entry.second.get()); });
    std::sort(macros.begin(), macros.end(),
              [](const SMacroDefinition* a, const SMacroDefinition* b) { return a->name < b->name; });
    for (const SMacroDefinition* shared : macros) {
      const SMacroDefinition& macro = *shared;
      const std::string& name = macro.name;
      // The parentheses tell a function-like macro without parameters from an object-like one: F()
      // gives "macro F () =", a plain F gives "macro F =". Each parameter is followed by a comma,
      // so two of them print as "(a,b,)".
      out_ << "  macro " << name << (macro.functionLike ? " (" : "");
      for (const std::string& parameter : macro.parameters) out_ << parameter << ',';
      out_ << (macro.functionLike ? ")" : "") << " =";
      for (const SToken& token : macro.body) token_(token);
      out_ << '\n';
    }
    const TokenVector& tokens = *tokensOf(&file.tokenStore.tokens);
    out_ << "  tokens " << tokens.size() << '\n';
    for (const SToken& token : tokens) {
      out_ << ' ';
      token_(token);
      out_ << '\n';
    }
    units(file.units, 1);
  }

  // Writes each unit on a line of its own, then its body one level deeper, so depth 3 is indented
  // by six spaces. The recursive call needs "this->" because the parameter hides the method's
  // name. The CFunctionBody it goes through is a temporary that lives until that call returns,
  // which keeps a body made just for it valid throughout.
  void units(const UnitList& units, int depth) {
    for (const CSourceUnit& unit : units) {
      // The marks "d" and "b" appear just when their flag is set; the token range and the
      // bracketed list are indices, not text.
      out_ << std::string(static_cast<size_t>(depth) * 2, ' ') << "unit " << unit.kind << (unit.kindDecided ? " d" : "")
           << (unit.hasBody ? " b" : "") << ' ' << unit.firstToken << '-' << unit.lastToken << " [";
      indices(unit.tokens);
      out_ << ']';
      detail(unit);
      out_ << '\n';
      // A function's body as the views get it: kept, or made again.
      this->units(CFunctionBody(unit).units(), depth + 1);
    }
  }

  // Writes the elements below the given one, not that element itself, depth first: a child's whole
  // subtree comes before its next sibling. With an empty prefix at the root, B inside A is named
  // "::A::B". A null child list ends the descent.
  void model(const CClassRecord& element, const std::string& prefix) {
    if (element.children == nullptr) return;
    for (const auto& child : *element.children) {
      const std::string name = prefix + "::" + child->name;
      out_ << "element " << child->kind << ' ' << name << " t" << child->isTemplate << " s" << child->shown
           << " p" << child->indexedParameters << " sig";
      // Signature bytes may be unprintable, so they are written as numbers. Going through unsigned
      // char keeps them from 0 to 255: the byte 0xC8 prints as 200, not -56.
      for (unsigned char c : signatureBytes(child->signature)) out_ << ' ' << int(c);
      out_ << "\n  declarations";
      // Each place is written as file@token, where the token is the index of the unit's first
      // token and not a line number.
      for (size_t i = 0; i < child->declarations.size(); ++i)
        out_ << ' ' << child->declarationFile(i) << '@' << child->declarations[i]->firstToken;
      out_ << "\n  definitions";
      for (size_t i = 0; i < child->definitions.size(); ++i)
        out_ << ' ' << child->definitionFile(i) << '@' << child->definitions[i]->firstToken;
      out_ << "\n  files";
      for (int number : child->fileNumbers(context_)) out_ << ' ' << number;
      // The user sets are ordered by address, which says nothing of the
      // analysis: their names are written in byte order.
      out_ << "\n  value users";
      users(child->valueUsers());
      out_ << "\n  pointer users";
      users(child->pointerUsers());
      out_ << "\n  parent " << (child->parent != nullptr ? child->parent->name : "-") << '\n';
      // The full name built here becomes the prefix for the next level.
      model(*child, name);
    }
  }

 private:
  // A template, so that it takes the value users and the pointer users whatever their set types
  // are. Two users with the same name are both written, so a change in their number still shows.
  template <class Set>
  void users(const Set& set) {
    std::vector<std::string> names;
    for (const CClassRecord* user : set) names.push_back(user->name.str());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) out_ << ' ' << name;
  }
  void token_(const SToken& token) {
    out_ << token.line << ':' << token.type;
    if (token.text() != nullptr) out_ << ':' << token.text();
  }
  // Puts blanks between the numbers but none at the ends: 3, 4, 5 become "3 4 5" and an empty list
  // writes nothing, leaving the caller's brackets as "[]".
  template <class List>
  void indices(const List& list) {
    for (size_t i = 0; i < list.size(); ++i) out_ << (i == 0 ? "" : " ") << list[i];
  }
  // A name that is not relative gets a leading "::", so ::a::b and a::b stay apart in the dump.
  void name(const SQualifiedName& name) {
    out_ << (name.isRelative ? "" : "::");
    for (std::string_view scope : name.scopes) out_ << scope << "::";
    out_ << name.name;
  }
  // Calls itself for the further declarators held in the record, each in its own braces, so their
  // nesting shows in the text.
  void declaration(const SDeclaration& d) {
    out_ << " type[";
    indices(d.typeTokens);
    out_ << "] name ";
    name(d.name);
    out_ << " declarator[";
    indices(d.declaratorTokens);
    out_ << "] init[";
    indices(d.initializerTokens);
    out_ << "] access " << d.access << " more " << d.hasMoreDeclarators << " prefix " << d.hasDeclaratorPrefix
         << " typename[";
    indices(d.typeNameTokens);
    out_ << ']';
    for (const SDeclaration& more : d.moreDeclarators) {
      out_ << " {";
      declaration(more);
      out_ << " }";
    }
  }
  // Tries the known record types in turn and writes the first that fits. A unit without a detail
  // adds nothing to its line. A new record type needs a branch of its own here to have its fields
  // compared.
  void detail(const CSourceUnit& unit) {
    if (unit.detail == nullptr) return;
    if (const auto* d = unit.detailAs<SFunctionDeclaration>()) {
      out_ << " function ";
      name(d->name);
      out_ << " type[";
      indices(d->typeTokens);
      out_ << "] ctor[";
      indices(d->ctorInitializerTokens);
      // The conversion to int makes a char-sized field print as a number instead of a character.
      out_ << "] access " << int{d->access} << " pure " << d->isPure;
      for (const SParameter& parameter : d->parameters) {
        // A parameter prints as the declaration it is.
        SDeclaration shown;
        // Just the type, the name and the declarator are carried over; the remaining fields print
        // as a new SDeclaration has them.
        shown.typeTokens = parameter.typeTokens();
        shown.name.name = parameter.name;
        shown.declaratorTokens = parameter.declaratorTokens();
        out_ << " (";
        declaration(shown);
        out_ << " )";
      }
    } else if (const auto* d = unit.detailAs<SDeclaration>()) {
      out_ << " declaration";
      declaration(*d);
    } else if (const auto* d = unit.detailAs<SClassHead>()) {
      out_ << " class ";
      name(d->name);
      for (const SBaseSpecifier& base : d->bases) {
        out_ << " base " << base.isVirtual << ' ' << base.access << ' ';
        name(base.name);
      }
    } else if (const auto* d = unit.detailAs<SUsingDeclaration>()) {
      out_ << " using ";
      name(d->name);
    } else if (const auto* d = unit.detailAs<SNamespaceAlias>()) {
      out_ << " alias " << d->alias << ' ';
      name(d->target);
    } else if (const auto* d = unit.detailAs<STemplateHead>()) {
      out_ << " template " << d->isExported << " [";
      indices(d->parameterTokens);
      out_ << ']';
    } else if (const auto* d = unit.detailAs<SForHeader>()) {
      out_ << " for [";
      indices(d->initTokens);
      out_ << "] [";
      indices(d->conditionTokens);
      out_ << "] [";
      indices(d->stepTokens);
      out_ << ']';
    } else if (const auto* d = unit.detailAs<SUsingDirective>()) {
      out_ << " name ";
      name(d->name);
    } else if (const auto* d = unit.detailAs<STextDetail>()) {
      out_ << " text " << d->text;
    } else if (const auto* d = unit.detailAs<STokenListDetail>()) {
      out_ << " tokens [";
      indices(d->tokens);
      out_ << ']';
    } else {
      // Marks that a record is there although its fields are not written.
      out_ << " detail of another type";
    }
  }

  // Both are references, so the stream and the context must outlive the dump.
  std::ostream& out_;
  const CAnalysisContext& context_;
};

}  // namespace

// Reads the command line, analyses the listed files as one project with the console output caught,
// then writes the dump. Wrong arguments and an unreadable list return before standard output is
// redirected.
int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  // A value here means the program is to end at once with that exit code.
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  if (arguments.operands().size() != 1) return platform::usageError(kUsage.name, "needs one LIST");
  const std::string& listFile = arguments.operands().front();
  // The folders in the order given: an angle folder is searched for quoted
  // includes too, in its place among the others.
  std::vector<std::string> includeFolders, angleFolders;
  for (const auto& [name, folder] : arguments.given()) {
    // An angle folder goes into both lists. The next line takes it back from the end of this one,
    // so the two must stay in this order: "--include a --angle-include b --include c" gives a, b,
    // c for quoted includes and b for angle ones.
    if (name == "--include" || name == "--angle-include") includeFolders.push_back(platform::toWindowsPath(folder));
    if (name == "--angle-include") angleFolders.push_back(includeFolders.back());
  }
  const bool sameNameFiles = arguments.has("--same-name-files");
  std::string error;
  // Without the option the result is empty and the manager keeps its own number of workers; a bad
  // value is reported through error.
  const auto workers = arguments.number("--workers", 1, 1024, error);
  if (!error.empty()) return platform::usageError(kUsage.name, error);
  if (const std::optional<int> end = platform::refuseMissingPaths(kUsage.name, {listFile})) return *end;
  std::ifstream list(listFile);
  if (!list) return platform::programError(kUsage.name, "cannot read " + listFile);
  std::vector<std::string> paths;
  // Empty lines are skipped, and the others keep their order from the list.
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) paths.push_back(platform::toWindowsPath(line));

  // The console lines are part of what is compared.
  std::ostringstream console;
  // Standard output writes into the string buffer from here until the analysis is done. The old
  // buffer must be put back before console is destroyed, or std::cout would be left with a
  // dangling one.
  std::streambuf* const standardOutput = std::cout.rdbuf(console.rdbuf());
  // The flag is true as soon as one angle folder is given.
  CAnalysisContext context(!angleFolders.empty());
  context.reanalyseIncludes = sameNameFiles;
  context.keepProjectMacros = true;  // written out with each file
  CBuildSettings::SInput input;
  input.quotedFolders = includeFolders;
  input.angleFolders = angleFolders;
  // The settings take over input, which is not to be read afterwards, and are applied before any
  // file is added.
  context.applySettings(CBuildSettings::make(std::move(input)));
  context.addFiles(paths);
  CAnalysisManager manager(&context);
  if (workers) manager.analysisWorkers = static_cast<unsigned>(*workers);
  manager.modelFilterAhead = UNIT_ALL;  // as the engines' passes begin the model
  // The three steps run in this order, and the dump comes after them: it dereferences each project
  // file and the model's root without a test.
  manager.parseFiles();
  manager.clearNullObjects();
  manager.rebuildModel(UNIT_ALL);
  // Restored before the first line of the dump, which goes to the real standard output and starts
  // with the caught text.
  std::cout.rdbuf(standardOutput);

  std::ostream& out = std::cout;
  out << "console\n" << console.str();
  CDump dump(out, context);
  for (const auto& file : manager.projectFiles) dump.file(*file);
  // The number is written even when there is no file under it, so a gap shows as a "registered"
  // line with nothing below it.
  for (size_t n = 0; n < manager.includes.fileCount(); ++n) {
    out << "registered " << n << '\n';
    if (const CSourceObject* file = manager.includes.file(static_cast<int32_t>(n))) dump.file(*file);
  }
  // The empty prefix makes each full name start with "::".
  dump.model(*manager.root, "");
  // Entries come in the index's own order. Each function must have a parent here, while the
  // model's lines write "-" for a missing one.
  for (const auto& [key, function] : manager.functionIndex)
    out << "index " << key.first << ' ' << key.second << ' ' << function->parent->name << "::" << function->name << '\n';
  // The exit code is settled last, so that a dump that could not be written fully does not end as
  // a success.
  return platform::finishOutput(kUsage.name, 0);
}
