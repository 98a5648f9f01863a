// The preprocessor pass over one file's token vector, rewritten in place:
// conditional groups that are not taken go with their directive lines,
// #pragma lines go, #define/#undef update the macro table and #include
// preprocesses the header (their lines stay for the unit splitter), macro
// names are replaced, the MFC declaration macros are removed, and directive
// words outside directives become names again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "frontend/include_registry.h"
#include "frontend/macro_definition.h"
#include "frontend/macro_expander.h"
#include "frontend/token_store.h"

class CAnalysisContext;
class CIncludedFile;
class CProjectFile;
class CSourceObject;

class CPreprocessor {
 public:
  // A file on the way in: its identity (CAnalysisContext::fileIdentity) and
  // its path.
  struct SOpenFile {
    std::string key;
    std::string path;
  };

  // Headers nest at most this deep; an #include below it is not followed.
  static constexpr int kMaxIncludeDepth = 200;
  // The times one header may be entered in a project file's pass (each a
  // fresh read with "Preprocessing Same Name File" on); past it the header
  // is left out and said so once.
  static constexpr int kMaxInclusionsPerFile = 1000;
  // What macro expansion may add in one pass over a project file and its
  // headers: this many tokens, and this many more for every token the files
  // hold. Real code stays far below it; past it expansion stops, with one
  // console line, and names stay as written.
  static constexpr size_t kMinExpansionBudget = size_t{1} << 16;
  static constexpr size_t kExpansionBudgetPerToken = 32;

  // A project file: its own macro table and #pragma once set.
  CPreprocessor(CProjectFile& file, CAnalysisContext& context, CIncludeRegistry& includes);

  // A project file taken in stretches: the pass reads the stretch's tokens
  // and keeps what it keeps after what earlier stretches kept, in the
  // file's vector. fileTokens: the tokens the scan of the whole file makes.
  CPreprocessor(CProjectFile& file, CAnalysisContext& context, CIncludeRegistry& includes, TokenVector& stretch,
                size_t fileTokens);

  // The pass; every failure ends it with the console line of message 1 and
  // leaves the vector as far as it got.
  void run();
  // With a stretch: the pass over its tokens before limit, which must end
  // a line outside any conditional group, macro call or directive, with
  // unseen more tokens of the file still to come after the stretch. What
  // the pass has not reached (a directive or call it read past limit took
  // more) stays at the front of the stretch for the next one. A failure
  // ends the pass as run() ends it: the rest of the file is kept as it is.
  void runStretch(size_t limit, size_t unseen);
  // With a stretch: the file has ended.
  void endStretches();
  // A second #pragma once in the file dropped every token kept so far and
  // all that follows.
  bool droppedAll() const { return droppedAll_; }
  // The pass itself; throws what ends it.
  void process();
  // The pass reads on from `next` to limit; answers where it stopped
  // (limit, or past it when a handler read further).
  int walk(size_t limit);

  // Directive handlers: each gets the index of the SHARP and answers the
  // index after which the pass goes on (the SHARP's index minus 1 when the
  // handler removed its tokens).
  int directive(int s);
  int ifDirective(int s, bool elif);
  int ifdefDirective(int s, bool ifndef);
  int elseDirective(int s);
  int endifDirective(int s);
  int pragmaDirective(int s);
  int includeDirective(int s);

  // Removes a group that is not taken, from the directive at s to what ends
  // it. False when no #endif, #elif or #else ends it (nothing is removed).
  bool skipGroup(int s);
  // Removes the tokens from index through the next ENDLINE (or to the end).
  void eraseLine(int index);
  // Removes the tokens first..last, both included. The pass removes only
  // from the token it is at onwards; nothing before that is touched.
  void eraseRange(int first, int last);
  // The MFC macro or word at the IDENTIFIER i, removed; false when none.
  bool removeMfcMacro(int i);
  // False for a name that cannot be one of those removeMfcMacro removes.
  static bool mayBeMfcMacro(const SToken& name);
  // The token becomes an IDENTIFIER spelled as given.
  static void makeIdentifier(SToken& token, const char* spelling);

  // The candidate next to the including file for an #include "name"; the
  // empty path when the including path holds no backslash. Nothing here
  // changes the process's current folder. With lookups, folders are looked
  // up through the pass's answers.
  static std::string relativeIncludePath(const std::string& includer, const std::string& name,
                                         CAnalysisContext* lookups = nullptr);

 private:
  // A project file's pass over input, with the budget of budgetTokens;
  // fileTokens is null for a whole file, else the vector stretches keep in.
  CPreprocessor(CProjectFile& file, CAnalysisContext& context, CIncludeRegistry& includes, TokenVector& input,
                size_t budgetTokens, TokenVector* fileTokens);
  // An included file, preprocessed with the table of its includer.
  CPreprocessor(CIncludedFile& file, CAnalysisContext& context, CIncludeRegistry& includes,
                std::set<std::string>& pragmaOnceFiles, MacroTable& macros,
                std::vector<SOpenFile>& includeChain, CExpansionBudget& budget,
                std::unordered_set<const CSourceObject*>& macrosTaken);

  void resolveInclude(bool quoted, std::string name);
  // Where an #include of that form and name finds its header, as the
  // compiler searches: a quoted name beside this file, then beside each file
  // that includes it, innermost first, then in the quoted folders; an angle
  // name in the angle folders. Empty when nowhere.
  std::string findHeader(bool quoted, const std::string& name);
  // Whether an #include of that form and name would find its header.
  bool headerExists(bool quoted, std::string name);
  // found false: the header was looked for and not found.
  void includeFile(const std::string& path, bool quoted, bool found = true);
  // What the include step asked the registry for a header to take over:
  // the key it asked with and the answer.
  struct STakeOver {
    SIncludeKey key;
    int32_t number = -1;
    bool made = false;
  };
  int32_t runIncluded(const STakeOver& asked);
  // What a registered header did to the macros, and the headers it
  // includes in their place among its lines, is done again to the table in
  // use (SMacroEffect): each header once a pass, as its guard would have
  // it. Each header replayed grants the expansion budget its tokens, as a
  // first read does, so that no file's expansion depends on which file read
  // a header first.
  void replayMacros(int32_t fileNumber);
  // Writes the console line once the expansion budget is spent.
  void reportSpentBudget();
  // acrossLines: the name stands in code, not on a directive's line.
  int replaceMacro(int i, bool acrossLines);
  // A call in code was replaced by the tokens kept from first on.
  void noteMacroUse(size_t first, bool acrossLines);
  // The pass keeps the tokens up to last (those it has not removed).
  void keepThrough(int last);
  // The room the second vector takes when it must hold needed tokens and
  // has room for capacity.
  size_t outputRoom(size_t needed, size_t capacity) const;
  // The second vector gets room for at least needed tokens.
  void roomForOutput(size_t needed);
  // Once the pass writes to its second vector: appends what it keeps there.
  template <class Iterator>
  void appendKept(Iterator first, Iterator last);
  // What was kept so far moves to the second vector, with room for an
  // expansion of the given length and more.
  void spill(size_t expansion);
  // Once spilled_: gives back the pages of the file's vector that the pass
  // has left well behind.
  void dropRead();
  // Nothing of what the pass kept so far stays.
  void dropKept();
  // The file's vector becomes what the pass kept and what it did not reach.
  void finishPass();
  void failed(const char* text);
  // In a handler of what ended the pass: the line saying so, which names
  // what was caught unless failed() wrote its own line already or the
  // tokens ran out (std::out_of_range).
  void reportStop() const;
  bool console() const;

  // The file's tokens. While the pass runs, those before `next` have been
  // dealt with: the first `kept` of them are those kept (and expansions),
  // the rest until `next` wait to be written over or freed. Once spilled_,
  // what is kept is in output_ instead, `kept` tokens.
  TokenVector& tokens;
  size_t kept = 0;
  int next = 0;
  TokenVector expansion_;  // a replacement's tokens, before they take their place
  TokenVector output_;
  bool spilled_ = false;
  size_t dropped_ = 0;  // once spilled_: the file's tokens whose pages went back
  std::list<int>& includeList;
  CAnalysisContext& context;
  CIncludeRegistry& includes;
  MacroTable& macros;
  // An included file's effect, which its #define and #undef lines and its
  // includes are noted in; null for a project file.
  SMacroEffect* effect;
  std::deque<uint8_t> openGroups;
  std::deque<uint8_t> groupTaken;
  std::string path;
  CSourceObject& file;
  std::set<std::string>& pragmaOnceFiles;
  // The files being preprocessed, outermost first, this one last: a header
  // that is already on the way (by its identity) is not entered again, so
  // include cycles without guards end; #include "..." looks beside each of
  // them, innermost first.
  std::vector<SOpenFile> ownChain;
  std::vector<SOpenFile>& includeChain;
  // Shared by the passes over the project file and the headers it includes.
  CExpansionBudget ownBudget;
  CExpansionBudget& budget;
  // The header analyses whose effect has reached the table in this pass.
  // An analysis counts by itself, not by its number: a file analysed beside
  // others may meet one analysis under a number of the view it was made in
  // and under the number it was taken in with, which a walk on one thread
  // knows by the one number.
  std::unordered_set<const CSourceObject*> ownMacrosTaken;
  std::unordered_set<const CSourceObject*>& macrosTaken;
  CMacroExpander expander;
  // Between two stretches: the last code read, and whether it stands on a
  // directive's line.
  int previous_ = -1;
  bool directiveLine_ = false;
  // With a stretch: the file's vector, what is kept goes to; the pass has
  // failed (the rest follows as it is); a second #pragma once dropped all.
  TokenVector* fileTokens_ = nullptr;
  // A project file's record of the macros its code calls, when the
  // analysis keeps one; null for a header.
  std::vector<SMacroUse>* macroUses_ = nullptr;
  bool stopped_ = false;
  bool droppedAll_ = false;
};
