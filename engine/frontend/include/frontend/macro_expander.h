// Replacement of macro names in code, and the token list of an #if or #elif
// condition, with `defined` answered and unknown names turned into 0.
//
// A replacement inserts the macro's body, with the arguments (themselves
// macro-expanded) put in for the parameters, and looks at what it inserted
// again, as a compiler rescans: a name there that names another macro is
// replaced too, and a function-like one may take its arguments from the
// code after the call. A macro is never replaced inside its own
// replacement, so no macro can expand without end. An argument's tokens
// keep their lines; the body's tokens take the line of the use, so that
// whatever a view shows or opens of an expansion lies where it was used:
// the name's line, or, in a call over several lines, that of the argument
// before them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/macro_arguments.h"
#include "frontend/macro_definition.h"
#include "frontend/token_type.h"

// A condition list: tokens of the file, of macro bodies in the table and the
// two constant tokens. It owns none of them and lives only while the
// condition is evaluated.
using ConditionList = std::vector<const SToken*>;

class CMacroExpander {
 public:
  // Replacements stop growing a file beyond this many tokens: past it a
  // macro name stays as written, so no file can exhaust memory.
  static constexpr size_t kMaxFileTokens = 16u << 20;

  // Without a budget, expansion is bounded only by kMaxFileTokens.
  CMacroExpander(TokenVector& tokens, const MacroTable& macros, CExpansionBudget* budget = nullptr)
      : tokens(tokens), macros(macros), budget(budget) {}

  // The name at i in code (an IDENTIFIER, or a keyword a macro is named
  // by), when it names a macro (a function-like one only when an argument
  // list follows): appends the expansion (the body, with the arguments put
  // in for the parameters, rescanned) to out, and answers the last index it
  // replaces (i, the call's closing RP, or the last token a call made in
  // the rescan took from the code after it). kept is the number
  // of the file's tokens before i that stay (the size the file has up to
  // there). -1 when the name stays as written (also once the expansion
  // budget is spent). Throws a CEngineError with the unclosed-argument text, or
  // std::out_of_range when the body uses an argument the call lacks; out is
  // then unchanged. acrossLines: the name stands in code (not in a
  // directive), where a call's "(" may stand on a later line.
  int replaceMacro(int i, TokenVector& out, size_t kept, bool acrossLines = true) const;
  // As above, out holding the file's tokens before i.
  int replaceMacro(int i, TokenVector& out) const { return replaceMacro(i, out, out.size()); }
  // The file's tokens that follow the vector's and are not in it yet (a
  // file taken in stretches): kMaxFileTokens counts them as the rest of the
  // file.
  void setUnseen(size_t tokens) { unseen_ = tokens; }
  // Whether the token at i is a name the table defines.
  bool isMacro(int i) const { return !macros.empty() && macroNamed(i) != nullptr; }
  // As collectMacroArguments, with the failure text of code and conditions.
  int collectArguments(int i, MacroArguments& arguments, size_t restFrom = SIZE_MAX) const;
  // The condition from index f up to the line's ENDLINE, whose index it
  // answers; throws a CEngineError ("#if #elif no condition") when the vector
  // ends first. The condition is expanded as code is, on its own line:
  // function-like macros, `#` and `##`, and the rescan of what they make,
  // within the same budget; the operand of `defined` and of
  // `__has_include` stays as written, and `defined` is answered after the
  // expansion, also where a macro's body holds it. The list points at the
  // expansion, which this expander keeps until the next condition; throws
  // as replaceMacro does for a call the line does not close.
  int collectCondition(int f, ConditionList& list) const;
  // `defined` at i of the vector: appends the constant 1 or 0; answers the
  // last index consumed. `defined` with no name before the line end (or the
  // vector's end) gives 0.
  int definedOperator(const TokenVector& line, int i, ConditionList& list) const;
  // Every IDENTIFIER left in the list becomes the constant 0, and with it
  // the parenthesised list that follows one (a call no macro answers).
  static void zeroUnknownIdentifiers(ConditionList& list);

  // Whether a name counts as defined: a macro of the table, or a word the
  // condition answers itself (__has_include).
  bool isDefined(std::string_view name) const {
    return macros.count(name) != 0 || name == "__has_include" || name == "__has_include_next";
  }
  // Each `__has_include ( header )` in the list becomes the constant 1 when
  // exists(quoted, name) finds the header, else 0.
  template <class Exists>
  static void answerHasInclude(ConditionList& list, Exists exists);

  // The constant tokens 1 and 0 (INTEGERNUMBER, line 0), shared and only read.
  static const SToken& oneToken();
  static const SToken& zeroToken();

  // Forgets the runs the thread's expansions remembered, and frees their
  // room: for the end of a pass. What is expanded later is made anew.
  static void forgetRemembered();

  TokenVector& tokens;
  size_t unseen_ = 0;
  const MacroTable& macros;
  // Not owned; may be null. A call's pattern is made with a budget of its
  // own in its place.
  mutable CExpansionBudget* budget;

 private:
  // Takes tokens from the budget; false when it is spent.
  bool spend(size_t count) const { return budget == nullptr || budget->spend(count); }
  size_t left() const { return budget == nullptr ? SIZE_MAX : budget->left(); }
  const SMacroDefinition* macroNamed(int i) const { return macroOf(tokens.at(i)); }

  // The names known, by their code and the key of their text (the same for
  // every token of a text), each with the table's generation it was looked
  // up in: it holds while the table stays as it is, across replacements,
  // and a definition or removal forgets them all. A rescan asks again of
  // every copy of a body it inserted, and the pass of every name in code.
  struct SKnownName {
    uint64_t key = 0;
    const SMacroDefinition* macro = nullptr;
    uint64_t generation = 0;  // none has 0
    // The table's hold on the macro (null for none), while the generation
    // holds.
    const std::shared_ptr<const SMacroDefinition>* owner = nullptr;
    uint64_t notedIn = 0;  // the recording that noted the name last
  };
  static constexpr unsigned kKnownNameBits = 9;
  // The macro a name or keyword token names, or null. A keyword names a
  // macro as any name does (`#define template(...)`).
  const SMacroDefinition* macroOf(const SToken& name) const {
    if (name.type == IDENTIFIER ? name.textKey() == 0 : !isKeyword(name.type)) return nullptr;
    // The code and the text's key tell one name from every other.
    const uint64_t key = uint64_t{name.type} << 32 | name.textKey();
    SKnownName* known = nullptr;
    if (knownNames_ != nullptr) {
      known = &knownNames_[(key * 0x9E3779B97F4A7C15u) >> (64 - kKnownNameBits)];
      if (known->key == key && known->generation == macros.generation()) {
        if (recording_ != 0 && known->notedIn != recording_) note(*known);
        return known->macro;
      }
    }
    return lookUpMacro(name, known, key);
  }
  // macroOf when the name is not known: asks the table, and fills the slot
  // known (when not null).
  const SMacroDefinition* lookUpMacro(const SToken& name, SKnownName* known, uint64_t key) const;
  // Made at the first replacement: most included files replace nothing.
  mutable std::unique_ptr<SKnownName[]> knownNames_;

  // What an expansion made follows from what the table answered for each
  // name it asked about: a name and the macro it named then (null: none).
  // The macro is held, so that no later definition takes its place in
  // memory and passes for it.
  struct SDependency {
    uint64_t key = 0;  // as SKnownName's
    std::shared_ptr<const SMacroDefinition> macro;
  };
  // While a run is expanded to be remembered, every name asked about is
  // noted here, once for each run being recorded (recording_ the innermost
  // one, 0 none); the runs inside it note theirs here too, which are the
  // outer runs' as well.
  mutable std::vector<SDependency> noted_;
  mutable uint64_t recording_ = 0;
  mutable uint64_t recordings_ = 0;
  // The deepest level a call's arguments were expanded at, since the
  // innermost run being made started.
  mutable int deepest_ = 0;
  void note(SKnownName& known) const;
  // Whether the table answers for every name as it did.
  bool stillAnswers(const std::vector<SDependency>& dependencies) const;

  // A macro whose replacement is being rescanned: it stays so while more
  // than `base` tokens wait to be looked at.
  struct SActive {
    const SMacroDefinition* macro;
    size_t base;
  };
  using ActiveList = std::vector<SActive>;
  // Appends to out the replacement of a whole call (the name, and for a
  // function-like macro its argument list, whose arguments as written are
  // those given, by their indices in call), the arguments macro-expanded
  // with the active macros as they stand; not rescanned. False when the
  // budget or the bound on a file's tokens does not allow it; throws as
  // forEachExpandedToken does. The arguments' expansions go at the end of
  // call.
  bool substitute(TokenVector& call, const SMacroDefinition& macro, const MacroArguments& written,
                  const ActiveList& active, int level, TokenVector& out) const;
  // The stages of substitute. expandArguments: each argument as written
  // that names a macro, expanded with the active macros, its expansion put
  // after the call's tokens and its place in expanded (a copy of written)
  // moved there; one that fails stays as written. fillBody: the body with
  // the arguments filled in (written for `#`), its tokens on the line of
  // the use from line on, appended to out; false when the expansion would
  // outgrow the bound or the budget.
  void expandArguments(TokenVector& call, const MacroArguments& written, const ActiveList& active, int level,
                       MacroArguments& expanded) const;
  bool fillBody(TokenVector& call, const SMacroDefinition& macro, const MacroArguments& arguments,
                const MacroArguments& written, const ActiveList& active, int level, int line, TokenVector& out) const;
  // Moves the tokens of pending (the next one last) to out, replacing each
  // name of a macro that is not active. With last given, a call may take
  // its argument list on into the code after index last, which then moves
  // on. False when the replacements grow past the bound.
  // The first `held` active macros stay so throughout.
  // acrossLines: a call's "(" may stand after line ends in the code after
  // last.
  bool rescan(TokenVector& pending, ActiveList& active, size_t held, int level, TokenVector& out, int* last,
              bool acrossLines) const;
  // The stages of a rescan. readCall: the number of tokens a call of the
  // function-like macro named by pending's next token takes, through pending
  // and then the code after last, its arguments split into arguments on the
  // way; 0 when no "(" follows the name (line ends before it passed over
  // in pending, and in the code when acrossLines) or no ")" closes it. at
  // comes in as 1 and leaves where the "(" stands. copyCall: those tokens,
  // the name first, appended to call. passOn: the next token, and the
  // tokens after it that name no macro, moved from pending to out.
  size_t readCall(const TokenVector& pending, const SMacroDefinition& macro, const int* last, bool acrossLines,
                  size_t& at, MacroArguments& arguments) const;
  void copyCall(const TokenVector& pending, size_t taken, size_t at, const int* last, TokenVector& call) const;
  void passOn(TokenVector& pending, TokenVector& out) const;
  // The list's macros replaced, the list taken alone; the list stays as it
  // was when that fails. check: first see whether anything in it would be
  // replaced at all (false when the caller knows it would).
  void expandAlone(TokenVector& list, const ActiveList& active, int level, bool check = true) const;
  // The tokens from first up to end with their macros replaced, taken
  // alone, appended to out; false (out then holds part of it) when that
  // fails. The tokens may lie in out.
  bool expandRun(const SToken* first, const SToken* end, const ActiveList& active, int level, TokenVector& out) const;
  // The stages of expandRun. runHash: the key of a run in the remembered
  // runs. replayRemembered: what the remembered run of these tokens made,
  // appended to out, when it still holds (the budget allows it, the table
  // answers its names as it did, the same of its macros are active); false
  // when there is none. remember: keeps what a run made (made up to
  // madeEnd, at that cost) in its slot, with the names noted from
  // firstNoted on.
  uint64_t runHash(const SToken* first, const SToken* end, bool oneLine) const;
  bool replayRemembered(const SToken* first, const SToken* end, uint64_t hash, bool oneLine, const ActiveList& active,
                        int level, TokenVector& out) const;
  void remember(const TokenVector& run, uint64_t hash, bool oneLine, const ActiveList& active, int level, size_t cost,
                const SToken* made, const SToken* madeEnd, size_t firstNoted) const;

  // A run expanded alone: what it made and what it took from the budget.
  // Macro libraries expand the same argument in the same place over and
  // over (a list handed down a chain of helper macros); what a run makes
  // follows from its tokens (their lines too), the macros active, the
  // nesting level and the table as it stands, and the budget only decides
  // whether it may be made at all: with at least the cost left, a run
  // made again spends the same and makes the same. Of the table, only the
  // answers for the names asked about count: a run made under another
  // table, or before definitions of other names, makes the same when
  // those answers are the same. Likewise of the macros active, only
  // whether each of the macros those names named is active counts: the
  // same words met inside other macros (a helper called from many places)
  // make the same when those agree. The nesting level counts only where
  // it stops an argument from being expanded. Lines only pass from
  // the tokens to what they make, so a run on one line (an argument
  // mostly is) is remembered without it, for the same words on any line,
  // when all it made stands on that line too.
  struct SRemembered {
    uint64_t hash = 0;
    uint64_t generation = 0;  // none has 0
    int level = 0;  // as it was made at; not part of the key
    // How much deeper than its level the arguments inside it nested.
    int depth = 0;
    bool oneLine = false;  // tokens and made are on one line, which is not part of the key
    size_t cost = 0;
    std::vector<const SMacroDefinition*> active;  // as it was made with; not part of the key
    // On the general heap: the slots outlive the files whose units the
    // unit heap holds.
    std::vector<SToken> tokens;
    std::vector<SToken> made;
    std::vector<SDependency> dependencies;
  };
  // The runs remembered, shared by every expansion on the thread: files of
  // one library call its helper macros with the same words over and over.
  static constexpr unsigned kRememberedBits = 12;
  // The slot of a run's hash; with make false, null while no run has been
  // remembered near it.
  static SRemembered* rememberedRun(uint64_t hash, bool make);
  static std::unique_ptr<std::unique_ptr<SRemembered[]>[]>& rememberedGroups();
  // Whether a run remembered makes the same with the active macros given:
  // those it was made with, or any that agree with them on every macro a
  // name it met named, active or not.
  static bool sameActiveFor(const SRemembered& run, const ActiveList& active);
  // Whether a run remembered makes the same at the nesting level given: the
  // level it was made at, or any other at which no argument inside it
  // nests as deep as the bound, as none did then.
  static bool sameLevelFor(const SRemembered& run, int level);
  // Longer runs, or runs that make more, are made anew every time.
  static constexpr size_t kLongestRemembered = 256;
  // Whether a rescan of the tokens from first up to end, taken alone with
  // the active macros active throughout, replaces any name: one of a macro
  // not active, a function-like one only where a "(" follows it in the
  // tokens. When not, the tokens are their own expansion.
  bool replacesAlone(const SToken* first, const SToken* end, const ActiveList& active) const;
  // Arguments nested this deep in calls inside arguments go in as written.
  static constexpr int kMaxNestedArguments = 64;

  // A call in code on one line whose arguments name no macro expands to
  // the same tokens, but for what its arguments put in, as any other call
  // of the macro on one line whose arguments are alike in shape (empty, a
  // single name, or other tokens; none starting with "(" or holding a
  // comma outside parentheses): such arguments only ever go where the
  // macro's body puts them, whole, turned into a string by `#`, or a
  // single name joined into a longer one by `##`, and never make or end a
  // call. So the expansion is made once with a stand-in name for each
  // argument, and each later call of that shape fills in its own
  // arguments, while the table answers as it did for every name the
  // expansion asked about. It spends from the budget what expanding the
  // call would: what the pattern took, and for each token a stand-in took
  // the length of the argument in its place. A pattern whose expansion
  // reaches into the code after the call, joins a stand-in in another
  // way, or spends from the budget in a way not counted so, is not made:
  // such calls are expanded as ever.
  struct SPatternPiece {
    uint32_t at;        // the piece's place in the pattern
    uint16_t argument;  // the argument it stands for
    uint8_t kind;       // kPutIn, kStringized or kJoined
  };
  static constexpr uint8_t kPutIn = 0;       // the argument's tokens
  static constexpr uint8_t kStringized = 1;  // the argument as a string
  static constexpr uint8_t kJoined = 2;      // a name joined from stand-ins' names and other text
  struct SPattern {
    uint64_t hash = 0;  // none has 0
    uint64_t name = 0;  // as SKnownName's key
    std::vector<uint8_t> shape;
    bool usable = false;  // false: calls of this shape expand as ever
    uint64_t generation = 0;
    size_t cost = 0;          // what it took from the budget with stand-ins
    std::vector<size_t> uses;  // per argument: the stand-in's tokens among what it took
    // What its rescan's replacements held (which a rescan it stands in
    // counts against kMaxFileTokens), and the stand-ins' tokens among them.
    size_t grown = 0;
    std::vector<size_t> grownUses;
    std::vector<SToken> made;  // the expansion with stand-ins
    std::vector<SPatternPiece> pieces;
    std::vector<SDependency> dependencies;
  };
  // What making a pattern counts as it goes.
  struct SPatternMaking {
    std::vector<uint32_t> standIns;  // the stand-ins' text keys, by argument
    std::vector<size_t> uses;
    size_t counted = 0;  // the tokens spent in substitute and fillBody
    size_t grown = 0;    // the tokens of the replacements of the rescan
    std::vector<size_t> grownUses;
    void noteReplacement(const TokenVector& replacement) {
      grown += replacement.size();
      for (const SToken& token : replacement) {
        if (token.type != IDENTIFIER) continue;
        for (size_t k = 0; k < standIns.size(); ++k)
          if (standIns[k] == token.textKey()) ++grownUses[k];
      }
    }
    bool peeked = false;  // a call looked for its "(" in the code after
    const int* last = nullptr;  // what the pattern's rescan takes for the code after
  };
  mutable SPatternMaking* making_ = nullptr;
  mutable std::vector<uint8_t> shape_;
  // When the call (the name, then for a function-like macro its argument
  // list, the arguments given by their indices in call) is of a shape with
  // a pattern that holds with the active macros given, appends its
  // expansion, rescanned, to out and spends its cost; false (out
  // unchanged) when it is not. grown, when given, gets what a rescan of
  // the call's replacement would count against kMaxFileTokens.
  bool expandFromPattern(const TokenVector& call, const SMacroDefinition& macro, const MacroArguments& arguments,
                         const ActiveList& active, TokenVector& out, size_t* grown) const;
  // Makes the pattern of the call at i's shape (shape_), usable or not;
  // false when the budget cut it short, and it is kept as neither.
  bool makePattern(SPattern& pattern, const SToken& name, const SMacroDefinition& macro) const;
  bool fillPattern(const SPattern& pattern, const TokenVector& call, const MacroArguments& arguments, int32_t line,
                   TokenVector& out) const;
  static SPattern& patternSlot(uint64_t hash);
  static std::unique_ptr<SPattern[]>& patterns();
  static constexpr unsigned kPatternBits = 10;
  // Longer expansions are made anew every time.
  static constexpr size_t kLongestPattern = 1024;
  // Where more macros are active, calls expand as ever.
  static constexpr size_t kLongestActiveForPattern = 32;
  // With the condition's line as its vector: appends its expansion to out.
  void expandCondition(TokenVector& out) const;
  // In a condition, the tokens from i on that are the operand of `defined`
  // at i-1 (a name, or ( name )), as many of them as the vector holds.
  static size_t definedOperandLength(const SToken* first, size_t available);
  // The expander of conditions: its vector is the condition's line, and
  // `defined`'s operand is never replaced.
  mutable std::unique_ptr<CMacroExpander> conditionExpander_;
  mutable TokenVector conditionLine_;
  mutable TokenVector conditionMade_;
  bool inCondition_ = false;

  // Lists a replacement fills and drops by the dozen, kept emptied for the
  // next one rather than freed. Leases end in the reverse order they were
  // taken (each lives in one scope), so the pool is a stack: the first
  // `used` lists are leased.
  template <class List>
  struct SPool {
    std::vector<std::unique_ptr<List>> lists;
    size_t used = 0;
  };
  // A list from the pool for as long as the lease; it goes back emptied,
  // and freed when it grew too large to keep.
  template <class List>
  class CLease {
   public:
    explicit CLease(SPool<List>& pool) : pool_(pool) {
      if (pool.used == pool.lists.size()) pool.lists.push_back(std::make_unique<List>());
      list_ = pool.lists[pool.used++].get();
    }
    CLease(const CLease&) = delete;
    CLease& operator=(const CLease&) = delete;
    ~CLease() {
      --pool_.used;
      if (list_->capacity() > kLargestKept) *list_ = List();
      else list_->clear();
    }
    List& operator*() { return *list_; }
    List* operator->() { return list_; }

   private:
    static constexpr size_t kLargestKept = 4096;
    SPool<List>& pool_;
    List* list_;
  };
  mutable SPool<TokenVector> tokenLists_;
  mutable SPool<MacroArguments> argumentLists_;
  mutable SPool<ActiveList> activeLists_;
  mutable SPool<SPastingLists> pastingLists_;
};

// The header a `__has_include` at list position i names, its form (quoted),
// and the position of its closing RP; false when no header name in
// parentheses follows.
bool hasIncludeOperand(const ConditionList& list, size_t i, bool& quoted, std::string& name, size_t& close);

template <class Exists>
void CMacroExpander::answerHasInclude(ConditionList& list, Exists exists) {
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    bool quoted = false;
    std::string name;
    size_t close = 0;
    if (hasIncludeOperand(list, i, quoted, name, close)) {
      list[kept++] = exists(quoted, name) ? &oneToken() : &zeroToken();
      i = close;
      continue;
    }
    list[kept++] = list[i];
  }
  list.resize(kept);
}
