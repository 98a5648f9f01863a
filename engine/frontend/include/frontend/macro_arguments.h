// What #define and replacement in code share: reading a call's argument list
// and putting the arguments in for a macro's parameters.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/macro_definition.h"

// How many tokens macro expansion may still add in one pass over a project
// file and the headers it includes, in code, in #define bodies and in #if
// conditions: a kilobyte of nested macros can expand into millions of
// tokens. Once a replacement would pass it, the budget is spent: that name
// and every later one stay as written.
class CExpansionBudget {
 public:
  explicit CExpansionBudget(size_t tokens = SIZE_MAX) : left_(tokens) {}
  void grant(size_t tokens) { left_ = tokens > SIZE_MAX - left_ ? SIZE_MAX : left_ + tokens; }
  // False, and spent from then on, when the tokens are more than is left.
  bool spend(size_t tokens) {
    if (spent_ || tokens > left_) {
      spent_ = true;
      return false;
    }
    left_ -= tokens;
    return true;
  }
  size_t left() const { return spent_ ? 0 : left_; }
  bool spent() const { return spent_; }

  bool reported = false;  // the console line saying so is written
  // How often each header (by its file's identity) was entered in the
  // project file's pass: a header is entered at most
  // CPreprocessor::kMaxInclusionsPerFile times.
  std::unordered_map<std::string, int> inclusions;

 private:
  size_t left_;
  bool spent_ = false;
};

// One argument: the run of token indices it takes, from `from` up to
// before `to`, which the commas and parentheses of the call leave out. An
// empty argument is an empty run, so F(,x) has two arguments and F() one.
struct MacroArgument {
  struct iterator {
    using iterator_category = std::forward_iterator_tag;
    using value_type = int;
    using difference_type = std::ptrdiff_t;
    using pointer = const int*;
    using reference = int;
    int at = 0;
    int operator*() const { return at; }
    iterator& operator++() {
      ++at;
      return *this;
    }
    iterator operator++(int) { return {at++}; }
    bool operator==(const iterator&) const = default;
  };

  MacroArgument() = default;
  MacroArgument(int from, int to) : from(from), to(to) {}
  iterator begin() const { return {from}; }
  iterator end() const { return {to}; }
  size_t size() const { return static_cast<size_t>(to - from); }
  bool empty() const { return to == from; }

  int from = 0;
  int to = 0;
};
using MacroArguments = std::vector<MacroArgument>;

// Whether an argument list starts at index i.
inline bool startsArgumentList(const TokenVector& tokens, int i) {
  return i >= 0 && i < static_cast<int>(tokens.size()) && tokens[i].type == LP;
}

// From index i: when no LP stands there, i (no argument list). Otherwise the
// arguments, split at the commas outside inner parentheses (only parentheses
// nest), and the index of the closing RP. When the vector ends first,
// failureText is thrown as a CEngineError. The argument at index restFrom (a
// variadic macro's last parameter) takes the rest of the list, its commas
// included, and is there, empty, when the call ends before it.
int collectMacroArguments(const TokenVector& tokens, int i, MacroArguments& arguments,
                          const char* failureText, size_t restFrom = SIZE_MAX);

// The index of the parameter that a body token names, or -1.
int parameterIndex(const SMacroDefinition& macro, const SToken& bodyToken);
// The same for the body token at bodyIndex, as the definition indexed it.
inline int bodyParameter(const SMacroDefinition& macro, size_t bodyIndex) {
  if (bodyIndex < macro.parameterAt.size()) return macro.parameterAt[bodyIndex];
  return parameterIndex(macro, macro.body[bodyIndex]);
}

// The text of the string literal that `#` before a parameter makes of an
// argument: the tokens' spellings, a blank only where two words would
// otherwise run together, line ends left out, and every double quote and
// backslash of a string or character literal escaped.
std::string stringizedArgument(const TokenVector& tokens, const MacroArgument& argument);

// Whether a body token is a `#` that turns the argument of the parameter
// after it into a string; answers that parameter's index, or -1.
inline int stringizedParameter(const SMacroDefinition& macro, size_t bodyIndex) {
  if (macro.body[bodyIndex].type != SHARP || bodyIndex + 1 >= macro.body.size()) return -1;
  return bodyParameter(macro, bodyIndex + 1);
}

// Whether an argument holds no token but line ends.
bool isEmptyArgument(const TokenVector& tokens, const MacroArgument& argument);

// In a variadic macro's body, the number of body tokens from b on that
// stand for what the rest of the arguments (`rest`) makes of them:
// `__VA_OPT__ (` and its closing `)` when the rest has tokens, the whole of
// `__VA_OPT__ ( ... )` when it has none, and in `, ## rest` the `##`, or all
// three when the rest is empty; 0 for any other token. keep tells whether
// the first of those tokens (the comma) stays; closeAt is where the `)` of
// a `__VA_OPT__` kept stands.
size_t variadicSpecial(const SMacroDefinition& macro, size_t b, bool restEmpty, bool& keep, size_t& closeAt);
// The same, answering 0 at once for a token that starts neither form.
inline size_t variadicSpecialAt(const SMacroDefinition& macro, size_t b, bool restEmpty, bool& keep, size_t& closeAt) {
  const TokenVector& body = macro.body;
  if (b + 1 >= body.size()) return 0;
  const unsigned type = body[b].type;
  const unsigned next = body[b + 1].type;
  if ((type != COMMA || next != SHARPSHARP) && (type != IDENTIFIER || next != LP)) return 0;
  return variadicSpecial(macro, b, restEmpty, keep, closeAt);
}

// A call of a function on a token list, made through a callable the hook
// refers to (and which outlives it), without a copy on the heap. An empty
// hook calls nothing.
class CListHook {
 public:
  CListHook() = default;
  template <class Callable>
  explicit CListHook(const Callable& callable)
      : callable_(&callable),
        call_([](const void* callable, TokenVector& list) { (*static_cast<const Callable*>(callable))(list); }) {}
  explicit operator bool() const { return call_ != nullptr; }
  void operator()(TokenVector& list) const { call_(callable_, list); }

 private:
  const void* callable_ = nullptr;
  void (*call_)(const void*, TokenVector&) = nullptr;
};

// The lists an expansion that joins tokens works in, which a place that
// makes many such expansions keeps for the next one.
struct SPastingLists {
  TokenVector pieces;
  std::vector<char> pieceFromArgument;
  std::vector<char> joinsBefore;
  std::vector<size_t> joinedNames;
  TokenVector expanded;  // an argument or a joined name being expanded
  // Each parameter's argument as the hook expanded it, for the parameter's
  // later uses in the same body, and the budget that expansion took; only
  // those marked expanded hold one of this expansion.
  std::vector<TokenVector> argumentExpansions;
  std::vector<size_t> argumentCosts;
  std::vector<char> argumentExpanded;
  size_t largestExpansion = 0;  // the largest room one of them took
  // What forEachExpandedToken visits.
  TokenVector out;
  std::vector<bool> fromArgument;

  size_t capacity() const {
    return std::max({pieces.capacity(), expanded.capacity(), out.capacity(), largestExpansion});
  }
  void clear() {
    pieces.clear();
    pieceFromArgument.clear();
    joinsBefore.clear();
    joinedNames.clear();
    expanded.clear();
    argumentExpanded.clear();
    out.clear();
    fromArgument.clear();
  }
};

// What an expansion that joins tokens with `##` asks of the place it is
// made in; the hook may be empty.
struct SPasting {
  // Replaces the macros in the tokens, in place: for an argument that goes
  // in macro-expanded (see expandArguments), and for a name that a paste
  // made.
  CListHook expand;
  // Arguments away from a `##` go in through expand as well: in code, where
  // a call's arguments are macro-expanded before they take their places.
  bool expandArguments = false;
  // The lists to work in; without, the expansion makes its own.
  SPastingLists* lists = nullptr;
  // The budget the hook spends, if any. A parameter used more than once
  // is expanded at its first use; each later use takes that expansion and
  // spends again what it cost, as expanding it anew would.
  CExpansionBudget* budget = nullptr;
};

// The expansion of a macro whose body pastes, as forEachExpandedToken
// visits it: the tokens, and for each whether it came from an argument.
// `a ## b` joins the last token of a's side and the first of b's into the
// one token their spellings make, an empty argument leaving the other side
// as it is; arguments beside a `##` go in as written. A join whose spelling makes no single token leaves
// both tokens as they are; a name a join made that names a macro is
// replaced through pasting.expand.
void expandPasting(const SMacroDefinition& macro, const MacroArguments& arguments, const TokenVector& tokens,
                   const SPasting& pasting, const std::function<bool(const MacroArgument&)>& stringize,
                   TokenVector& out, std::vector<bool>& fromArgument);

// While watched is set (a text no code holds), the thread's joins with a
// side whose spelling holds it count unless they join a name and a name or
// a number into a name: how many, so far.
void watchJoins(const char* watched);
size_t unlikeJoins();

// The tokens of a body that pastes, as expandPasting makes them, each
// visited with whether an argument put it in.
template <class Visit, class Stringize>
void visitPasted(const SMacroDefinition& macro, const MacroArguments& asWritten, const TokenVector& tokens,
                 const SPasting& pasting, Visit& visit, Stringize& stringize) {
  // Lists of its own only when the caller keeps none.
  std::unique_ptr<SPastingLists> ownLists;
  if (pasting.lists == nullptr) ownLists = std::make_unique<SPastingLists>();
  SPastingLists& lists = pasting.lists != nullptr ? *pasting.lists : *ownLists;
  TokenVector& out = lists.out;
  std::vector<bool>& fromArgument = lists.fromArgument;
  expandPasting(macro, asWritten, tokens, pasting, stringize, out, fromArgument);
  for (size_t k = 0; k < out.size(); ++k) visit(out[k], fromArgument[k]);
}

// Calls visit(token, fromArgument) for every token of the macro's
// expansion: body tokens (fromArgument false), and for each body name that
// is a parameter the tokens of the argument in that parameter's place
// (fromArgument true). A `#` before a parameter turns that argument into
// one string literal (a STRINGS token on the line of the `#`), so that no
// `#` of a body reaches the code, where it would read as a directive; it
// does so when stringize(argument) answers true, and otherwise visits the
// `#` and the argument as they stand. In a variadic macro's body,
// `__VA_OPT__ ( ... )` gives what stands between its parentheses only when
// the rest of the arguments holds tokens, and the comma of `, ## rest` goes
// when it holds none. An argument missing for a parameter the body uses
// throws std::out_of_range. With pasting given, a body that pastes is
// expanded by expandPasting; without, its `##` are visited as they stand.
// With written given, arguments are what goes in for a parameter (the
// arguments macro-expanded) and written the same arguments as the call
// wrote them, which `#` and __VA_OPT__ look at.
//
// forEachExpandedRun is the same, but visits the tokens an argument puts in
// for a parameter as one run, visitRun(first, end), and the body tokens
// between the parameters, `#` and variadic forms as runs too,
// visitBody(first, end), where the body does not paste.
template <class Visit, class VisitRun, class VisitBody, class Stringize>
void forEachExpandedRun(const SMacroDefinition& macro, const MacroArguments& arguments, const TokenVector& tokens,
                        Visit visit, VisitRun visitRun, VisitBody visitBody, Stringize stringize,
                        const SPasting* pasting = nullptr, const MacroArguments* written = nullptr) {
  const MacroArguments& asWritten = written != nullptr ? *written : arguments;
  if (pasting != nullptr && macro.pastes) {
    visitPasted(macro, asWritten, tokens, *pasting, visit, stringize);
    return;
  }
  const size_t size = macro.body.size();
  const bool restEmpty = macro.variadic && (asWritten.size() <= macro.restFrom() ||
                                            isEmptyArgument(tokens, asWritten[macro.restFrom()]));
  size_t optionalClose = SIZE_MAX;  // the `)` of the __VA_OPT__ being expanded
  // The body tokens from plainFrom on that go in as they stand wait to be
  // visited as one run, before whatever else the body puts in.
  const SToken* body = macro.body.data();
  size_t plainFrom = 0;
  const auto visitPlain = [&](size_t end) {
    if (plainFrom < end) visitBody(body + plainFrom, body + end);
  };
  // With the parameters indexed, the tokens that can only go in as they
  // stand are passed over at once: those that name no parameter, are no
  // `#`, and in a variadic body start no variadic form.
  const uint32_t* plainEnd =
      macro.parameterAt.size() == size && macro.plainEnd.size() == size ? macro.plainEnd.data() : nullptr;
  for (size_t b = 0; b < size; ++b) {
    if (plainEnd != nullptr) {
      // The `)` of a __VA_OPT__ being expanded ends a run as well.
      const size_t end = plainEnd[b];
      b = optionalClose >= b && optionalClose < end ? optionalClose : end;
      if (b == size) break;
    }
    const SToken& bodyToken = body[b];
    if (macro.variadic) {
      if (b == optionalClose) {
        visitPlain(b);
        plainFrom = b + 1;
        optionalClose = SIZE_MAX;
        continue;
      }
      bool keep = false;
      size_t closeAt = SIZE_MAX;
      if (const size_t special = variadicSpecialAt(macro, b, restEmpty, keep, closeAt)) {
        visitPlain(b);
        if (keep) visit(bodyToken, false);
        if (closeAt != SIZE_MAX) optionalClose = closeAt;
        b += special - 1;
        plainFrom = b + 1;
        continue;
      }
    }
    const int stringized = stringizedParameter(macro, b);
    if (stringized >= 0) {
      visitPlain(b);
      plainFrom = b;
      const MacroArgument& argument = asWritten.at(static_cast<size_t>(stringized));
      if (stringize(argument)) {
        const SToken literal(bodyToken.line, STRINGS, stringizedArgument(tokens, argument).c_str());
        visit(literal, false);
        ++b;
        plainFrom = b + 1;
        continue;
      }
    }
    int parameter = bodyParameter(macro, b);
    if (parameter < 0) continue;
    visitPlain(b);
    plainFrom = b + 1;
    const MacroArgument& argument = arguments.at(static_cast<size_t>(parameter));
    if (static_cast<size_t>(argument.to) > tokens.size() || argument.from < 0 || argument.from > argument.to)
      throw std::out_of_range("argument beyond the call");
    visitRun(tokens.data() + argument.from, tokens.data() + argument.to);
  }
  visitPlain(size);
}

template <class Visit, class Stringize>
void forEachExpandedToken(const SMacroDefinition& macro, const MacroArguments& arguments,
                          const TokenVector& tokens, Visit visit, Stringize stringize,
                          const SPasting* pasting = nullptr, const MacroArguments* written = nullptr) {
  forEachExpandedRun(
      macro, arguments, tokens, visit,
      [&](const SToken* first, const SToken* end) {
        for (const SToken* token = first; token != end; ++token) visit(*token, true);
      },
      [&](const SToken* first, const SToken* end) {
        for (const SToken* token = first; token != end; ++token) visit(*token, false);
      },
      stringize, pasting, written);
}
