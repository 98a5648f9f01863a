#include "frontend/macro_expander.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "frontend/token_type.h"
#include "frontend/unit_text.h"
#include "platform/engine_error.h"

namespace {

// Made as the library loads, not at their first use in a worker's pass: a
// static made then would be destroyed at exit before the workers have
// stopped.
const SToken one(0, INTEGERNUMBER, "1");
const SToken zero(0, INTEGERNUMBER, "0");

// What a call whose argument list the code does not close throws.
const char* const kUnclosedCall = "#define get content parameter Error - End";

// Splits a call's argument list into arguments as it reads its tokens from
// the one after the "(" on: each as it will stand in the call's tokens, the
// name first and the "(" at 1.
struct SCallReader {
  MacroArguments& arguments;
  size_t restFrom;
  size_t at;  // where the "(" stands, counted from the name
  int depth = 0;
  int first = 2;  // where the current argument starts in the call

  // Reads the token k places after the name; true at the ")" that closes
  // the call, which then takes `taken` tokens.
  [[gnu::always_inline]] bool operator()(const SToken& token, size_t k, size_t& taken) {
    const int c = static_cast<int>(k - at + 1);
    switch (token.type) {
      case RP:
        if (depth-- != 0) return false;
        arguments.emplace_back(first, c);
        if (arguments.size() == restFrom) arguments.emplace_back(c, c);
        taken = k + 1;
        return true;
      case COMMA:
        if (depth == 0 && arguments.size() != restFrom) {
          arguments.emplace_back(first, c);
          first = c + 1;
        }
        return false;
      case LP:
        ++depth;
        return false;
      default:
        return false;
    }
  }
};

// Whether a macro is active, over the list of active macros as a rescan
// grows and shrinks it. A chain of macros each replaced by the next keeps
// every one of them active: walking that list for every name cost time in
// the square of the chain's length, so a long list is answered from counts
// kept beside it.
template <class ActiveList>
class CActiveMacros {
 public:
  explicit CActiveMacros(ActiveList& active) : active_(active) {}

  bool has(const SMacroDefinition* macro) {
    if (!counting_) {
      if (active_.size() < kWalked)
        return std::any_of(active_.begin(), active_.end(), [&](const auto& a) { return a.macro == macro; });
      counting_ = true;
      for (const auto& a : active_) ++counts_[a.macro];
    }
    return counts_.find(macro) != counts_.end();
  }
  void pop() {
    if (counting_) {
      const auto found = counts_.find(active_.back().macro);
      if (--found->second == 0) counts_.erase(found);
    }
    active_.pop_back();
  }
  void push(const SMacroDefinition* macro, size_t base) {
    active_.push_back({macro, base});
    if (counting_) ++counts_[macro];
  }

 private:
  static constexpr size_t kWalked = 32;
  ActiveList& active_;
  std::unordered_map<const SMacroDefinition*, uint32_t> counts_;
  bool counting_ = false;
};

}  // namespace

const SToken& CMacroExpander::oneToken() { return one; }

const SToken& CMacroExpander::zeroToken() { return zero; }

const SMacroDefinition* CMacroExpander::lookUpMacro(const SToken& name, SKnownName* known, uint64_t key) const {
  // A keyword's token carries no text, only the fixed spelling.
  const char* text = name.type == IDENTIFIER ? name.text() : tokenSpelling(name.type);
  const MacroTable::Entry* found =
      text != nullptr && macros.mayDefine(text) ? macros.find(std::string_view(text)) : nullptr;
  const SMacroDefinition* macro = found != nullptr ? found->second.get() : nullptr;
  if (known != nullptr) {
    *known = {key, macro, macros.generation(), found != nullptr ? &found->second : nullptr, 0};
    if (recording_ != 0) note(*known);
  } else if (recording_ != 0) {
    noted_.push_back({key, found != nullptr ? found->second : nullptr});
  }
  return macro;
}

void CMacroExpander::note(SKnownName& known) const {
  noted_.push_back({known.key, known.owner != nullptr ? *known.owner : nullptr});
  known.notedIn = recording_;
}

bool CMacroExpander::stillAnswers(const std::vector<SDependency>& dependencies) const {
  // Asked as a name in code is, without noting it anywhere.
  const uint64_t recording = recording_;
  recording_ = 0;
  bool same = true;
  for (const SDependency& dependency : dependencies) {
    const SToken name = SToken::withTextKey(0, static_cast<int32_t>(dependency.key >> 32),
                                            static_cast<uint32_t>(dependency.key));
    if (macroOf(name) != dependency.macro.get()) {
      same = false;
      break;
    }
  }
  recording_ = recording;
  return same;
}

bool CMacroExpander::sameLevelFor(const SRemembered& run, int level) {
  // The level counts only where an argument nested as deep as the bound
  // goes in as written.
  return run.level == level ||
         (run.level + run.depth < kMaxNestedArguments && level + run.depth < kMaxNestedArguments);
}

bool CMacroExpander::sameActiveFor(const SRemembered& run, const ActiveList& active) {
  if (std::equal(active.begin(), active.end(), run.active.begin(), run.active.end(),
                 [](const SActive& a, const SMacroDefinition* macro) { return a.macro == macro; }))
    return true;
  // A macro the run never met can be active or not: the rescan asks
  // whether a macro is active only of one a name it met names.
  for (const SDependency& dependency : run.dependencies) {
    const SMacroDefinition* macro = dependency.macro.get();
    if (macro == nullptr) continue;
    const bool was = std::find(run.active.begin(), run.active.end(), macro) != run.active.end();
    const bool is = std::any_of(active.begin(), active.end(), [&](const SActive& a) { return a.macro == macro; });
    if (was != is) return false;
  }
  return true;
}

std::unique_ptr<std::unique_ptr<CMacroExpander::SRemembered[]>[]>& CMacroExpander::rememberedGroups() {
  thread_local std::unique_ptr<std::unique_ptr<SRemembered[]>[]> groups;
  return groups;
}

void CMacroExpander::forgetRemembered() {
  rememberedGroups().reset();
  patterns().reset();
}

CMacroExpander::SRemembered* CMacroExpander::rememberedRun(uint64_t hash, bool make) {
  // The slots come in groups of a page, each made when a run is first
  // remembered in it: a project whose macros repeat few runs leaves most
  // of the table untouched.
  constexpr unsigned kGroupBits = 5;
  using Group = std::unique_ptr<SRemembered[]>;
  std::unique_ptr<Group[]>& groups = rememberedGroups();
  const size_t index = hash >> (64 - kRememberedBits);
  if (groups == nullptr) {
    if (!make) return nullptr;
    groups = std::make_unique<Group[]>(size_t{1} << (kRememberedBits - kGroupBits));
  }
  Group& group = groups[index >> kGroupBits];
  if (group == nullptr) {
    if (!make) return nullptr;
    group = std::make_unique<SRemembered[]>(size_t{1} << kGroupBits);
  }
  return &group[index & ((size_t{1} << kGroupBits) - 1)];
}

int CMacroExpander::collectArguments(int i, MacroArguments& arguments, size_t restFrom) const {
  return collectMacroArguments(tokens, i, arguments, kUnclosedCall, restFrom);
}

int CMacroExpander::replaceMacro(int i, TokenVector& out, size_t kept, bool acrossLines) const {
  if (macros.empty()) return -1;
  const SMacroDefinition* macro = macroNamed(i);
  if (macro == nullptr) return -1;
  int last = i;
  // In code the argument list may start on a later line; the line ends
  // before it go with the call.
  int open = i + 1;
  CLease<MacroArguments> arguments(argumentLists_);
  if (macro->functionLike) {
    const int size = static_cast<int>(tokens.size());
    while (acrossLines && open < size && tokens[static_cast<size_t>(open)].type == ENDLINE) ++open;
    if (!startsArgumentList(tokens, open)) return -1;
    last = collectArguments(open, *arguments, macro->restFrom());
    // As they stand in the call below, where the "(" is the second token.
    for (MacroArgument& argument : *arguments) argument = MacroArgument(argument.from - open + 1, argument.to - open + 1);
  }
  // The lists come from the pools, which the next replacement takes them
  // back from with their room.
  CLease<TokenVector> call(tokenLists_);
  call->reserve(static_cast<size_t>(last - open + 2));
  call->push_back(tokens[static_cast<size_t>(i)]);
  call->insert(call->end(), tokens.begin() + open, tokens.begin() + last + 1);
  if (knownNames_ == nullptr) knownNames_ = std::make_unique<SKnownName[]>(size_t{1} << kKnownNameBits);
  if (!inCondition_ && recording_ == 0) {
    const size_t start = out.size();
    if (expandFromPattern(*call, *macro, *arguments, {}, out, nullptr)) {
      if (kept + (tokens.size() - static_cast<size_t>(last) - 1) + unseen_ + (out.size() - start) > kMaxFileTokens) {
        out.resize(start);
        return -1;
      }
      return last;
    }
  }
  CLease<TokenVector> pending(tokenLists_);
  if (!substitute(*call, *macro, *arguments, {}, 0, *pending)) return -1;
  std::reverse(pending->begin(), pending->end());
  CLease<ActiveList> active(activeLists_);
  active->push_back({macro, 0});
  const size_t start = out.size();
  const bool made = rescan(*pending, *active, 0, 0, out, &last, acrossLines);
  if (!made || kept + (tokens.size() - static_cast<size_t>(last) - 1) + unseen_ + (out.size() - start) > kMaxFileTokens) {
    if (budget != nullptr && !made) budget->spend(SIZE_MAX);
    out.resize(start);
    return -1;
  }
  return last;
}

namespace {

// The stand-ins' names: a name no code uses, which scans as a name
// wherever a join puts it.
constexpr std::string_view kStandInPrefix = "__plotra_argument_";
constexpr std::string_view kStandInSuffix = "__";

std::string standInSpelling(size_t argument) {
  return std::string(kStandInPrefix) + std::to_string(argument) + std::string(kStandInSuffix);
}

// Whether a spelling is a keyword's, which a join of names makes as the
// scanner would.
bool isKeywordSpelling(std::string_view text) {
  static const std::unordered_set<std::string_view> keywords = [] {
    std::unordered_set<std::string_view> words;
    for (int code = WORD_AND; code < kTokenTypeCount; ++code)
      if (const char* spelling = tokenSpelling(code)) words.insert(spelling);
    return words;
  }();
  return keywords.count(text) != 0;
}

}  // namespace

std::unique_ptr<CMacroExpander::SPattern[]>& CMacroExpander::patterns() {
  thread_local std::unique_ptr<SPattern[]> slots;
  return slots;
}

CMacroExpander::SPattern& CMacroExpander::patternSlot(uint64_t hash) {
  std::unique_ptr<SPattern[]>& slots = patterns();
  if (slots == nullptr) slots = std::make_unique<SPattern[]>(size_t{1} << kPatternBits);
  return slots[hash >> (64 - kPatternBits)];
}

bool CMacroExpander::expandFromPattern(const TokenVector& call, const SMacroDefinition& macro,
                                       const MacroArguments& arguments, const ActiveList& active, TokenVector& out,
                                       size_t* grown) const {
  // A long chain of active macros is left to the rescan, which counts them.
  if (active.size() > kLongestActiveForPattern) return false;
  const SToken& name = call.front();
  const int32_t line = name.line;
  // The call on one line, its arguments naming no macro, none starting
  // with "(" or holding a comma outside parentheses.
  shape_.clear();
  if (macro.functionLike) {
    for (const SToken& token : call)
      if (token.line != line || token.type == ENDLINE) return false;
    for (const MacroArgument& argument : arguments) {
      const SToken* first = call.data() + argument.from;
      const SToken* end = first + argument.size();
      if (first != end && first->type == LP) return false;
      int depth = 0;
      for (const SToken* token = first; token != end; ++token) {
        if (token->type == LP) ++depth;
        else if (token->type == RP) --depth;
        else if (token->type == COMMA && depth == 0) return false;
        if (macroOf(*token) != nullptr) return false;
      }
      shape_.push_back(first == end ? 0 : argument.size() == 1 && first->type == IDENTIFIER ? 1 : 2);
    }
  }
  const uint64_t key = uint64_t{name.type} << 32 | name.textKey();
  uint64_t hash = key * 0x9E3779B97F4A7C15u;
  for (uint8_t argument : shape_) hash = (hash ^ (argument + 1u)) * 0xC2B2AE3D27D4EB4Fu;
  hash ^= hash >> 29;
  hash |= 1;  // none has 0
  SPattern& pattern = patternSlot(hash);
  const bool same = pattern.hash == hash && pattern.name == key && pattern.shape == shape_;
  if (!same || (pattern.usable && pattern.generation != macros.generation() &&
                !stillAnswers(pattern.dependencies))) {
    // One the budget cut short is made again at the next call.
    pattern.hash = makePattern(pattern, name, macro) ? hash : 0;
    pattern.name = key;
    pattern.shape = shape_;
  }
  if (!pattern.usable || pattern.cost > kMaxFileTokens) return false;
  // It was made with no other macro active: it holds where none of the
  // macros its names named is.
  for (const SActive& a : active)
    for (const SDependency& dependency : pattern.dependencies)
      if (dependency.macro.get() == a.macro) return false;
  // What the arguments' lengths add, where stand-ins went in.
  const auto lengthened = [&](size_t total, const std::vector<size_t>& uses, size_t& result) {
    for (size_t k = 0; k < uses.size(); ++k) {
      const size_t length = arguments[k].size();
      if (length <= 1 || uses[k] == 0) continue;
      if ((kMaxFileTokens - total) / uses[k] < length - 1) return false;
      total += uses[k] * (length - 1);
    }
    result = total;
    return true;
  };
  size_t cost = 0;
  size_t replaced = 0;
  if (!lengthened(pattern.cost, pattern.uses, cost) || (budget != nullptr && (budget->spent() || budget->left() < cost)))
    return false;
  if (grown != nullptr && (pattern.grown > kMaxFileTokens || !lengthened(pattern.grown, pattern.grownUses, replaced)))
    return false;
  if (!fillPattern(pattern, call, arguments, line, out)) return false;
  spend(cost);
  if (grown != nullptr) *grown = replaced;
  pattern.generation = macros.generation();
  return true;
}

bool CMacroExpander::makePattern(SPattern& pattern, const SToken& name, const SMacroDefinition& macro) const {
  pattern.usable = false;
  pattern.made.clear();
  pattern.pieces.clear();
  pattern.dependencies.clear();
  pattern.uses.clear();
  pattern.grownUses.clear();
  const int32_t line = name.line;
  // The call with a stand-in for each argument that has tokens.
  SPatternMaking making;
  CLease<TokenVector> call(tokenLists_);
  CLease<MacroArguments> standIns(argumentLists_);
  call->push_back(name);
  if (macro.functionLike) {
    call->emplace_back(line, LP, nullptr);
    for (size_t k = 0; k < shape_.size(); ++k) {
      if (k != 0) call->emplace_back(line, COMMA, nullptr);
      const int from = static_cast<int>(call->size());
      if (shape_[k] != 0) {
        call->emplace_back(line, IDENTIFIER, standInSpelling(k).c_str());
        if (macroOf(call->back()) != nullptr) return true;
      }
      standIns->emplace_back(from, static_cast<int>(call->size()));
      making.standIns.push_back(shape_[k] != 0 ? call->back().textKey() : 0);
    }
    call->emplace_back(line, RP, nullptr);
  }
  making.uses.assign(making.standIns.size(), 0);
  making.grownUses.assign(making.standIns.size(), 0);
  // Made with a budget of its own, no larger than what is left, every name
  // asked about noted.
  const size_t given = left();
  CExpansionBudget own(given);
  CExpansionBudget* const spentFrom = budget;
  watchJoins(kStandInPrefix.data());
  const size_t joinsUnlike = unlikeJoins();
  int codeAfter = static_cast<int>(tokens.size());
  making.last = &codeAfter;
  budget = &own;
  making_ = &making;
  recording_ = ++recordings_;
  CLease<TokenVector> made(tokenLists_);
  bool whole = false;
  try {
    macroOf(name);  // noted
    CLease<TokenVector> pending(tokenLists_);
    if (substitute(*call, macro, *standIns, {}, 0, *pending)) {
      making.noteReplacement(*pending);
      std::reverse(pending->begin(), pending->end());
      CLease<ActiveList> active(activeLists_);
      active->push_back({&macro, 0});
      whole = rescan(*pending, *active, 0, 0, *made, &codeAfter, false);
    }
  } catch (...) {
    whole = false;
  }
  watchJoins(nullptr);
  budget = spentFrom;
  making_ = nullptr;
  recording_ = 0;
  const size_t cost = given - own.left();
  std::vector<SDependency> noted;
  noted.swap(noted_);
  if (own.spent()) return false;
  if (!whole || making.peeked || cost != making.counted || unlikeJoins() != joinsUnlike ||
      made->size() > kLongestPattern)
    return true;
  // Where the arguments go in.
  for (size_t at = 0; at < made->size(); ++at) {
    const SToken& token = (*made)[at];
    if (token.line != line) return true;
    const char* text = token.textKey() != 0 ? token.text() : nullptr;
    if (text == nullptr || std::string_view(text).find(kStandInPrefix) == std::string_view::npos) continue;
    const std::string_view spelling(text);
    const auto standIn = std::find(making.standIns.begin(), making.standIns.end(), token.textKey());
    if (token.type == IDENTIFIER && standIn != making.standIns.end()) {
      pattern.pieces.push_back({static_cast<uint32_t>(at), static_cast<uint16_t>(standIn - making.standIns.begin()), kPutIn});
      continue;
    }
    bool stringized = false;
    for (size_t k = 0; k < making.standIns.size() && !stringized; ++k)
      stringized = making.standIns[k] != 0 && spelling == standInSpelling(k);
    if (token.type == STRINGS && stringized) {
      size_t k = 0;
      while (spelling != standInSpelling(k)) ++k;
      pattern.pieces.push_back({static_cast<uint32_t>(at), static_cast<uint16_t>(k), kStringized});
      continue;
    }
    if (token.type != IDENTIFIER) return true;
    // A name joined from stand-ins: each must stand for a single name.
    for (size_t from = spelling.find(kStandInPrefix); from != std::string_view::npos;
         from = spelling.find(kStandInPrefix, from + 1)) {
      size_t k = 0;
      size_t digits = from + kStandInPrefix.size();
      const size_t firstDigit = digits;
      while (digits < spelling.size() && spelling[digits] >= '0' && spelling[digits] <= '9')
        k = k * 10 + static_cast<size_t>(spelling[digits++] - '0');
      if (digits == firstDigit || spelling.substr(digits, kStandInSuffix.size()) != kStandInSuffix ||
          k >= shape_.size() || shape_[k] != 1)
        return true;
    }
    pattern.pieces.push_back({static_cast<uint32_t>(at), 0, kJoined});
  }
  // Each name once.
  std::sort(noted.begin(), noted.end(), [](const SDependency& a, const SDependency& b) { return a.key < b.key; });
  noted.erase(std::unique(noted.begin(), noted.end(), [](const SDependency& a, const SDependency& b) { return a.key == b.key; }),
              noted.end());
  pattern.dependencies = std::move(noted);
  pattern.made.assign(made->begin(), made->end());
  pattern.cost = cost;
  pattern.uses = std::move(making.uses);
  pattern.grown = making.grown;
  pattern.grownUses = std::move(making.grownUses);
  pattern.generation = macros.generation();
  pattern.usable = true;
  return true;
}

bool CMacroExpander::fillPattern(const SPattern& pattern, const TokenVector& call, const MacroArguments& arguments,
                                 int32_t line, TokenVector& out) const {
  const size_t start = out.size();
  // A test's head strings and joins the same arguments many times over:
  // each string, and each joined name, is made once for the call.
  constexpr size_t kKept = 8;
  std::pair<uint64_t, SToken> filled[kKept];
  size_t filledCount = 0;
  const auto madeBefore = [&](uint64_t key) -> const SToken* {
    for (size_t k = 0; k < filledCount; ++k)
      if (filled[k].first == key) return &filled[k].second;
    return nullptr;
  };
  const auto keep = [&](uint64_t key, const SToken& token) {
    if (filledCount < kKept) filled[filledCount++] = {key, token};
  };
  size_t from = 0;
  const auto copyMade = [&](size_t end) {
    const size_t at = out.size();
    out.insert(out.end(), pattern.made.begin() + static_cast<std::ptrdiff_t>(from),
               pattern.made.begin() + static_cast<std::ptrdiff_t>(end));
    for (auto token = out.begin() + static_cast<std::ptrdiff_t>(at); token != out.end(); ++token) token->line = line;
  };
  for (const SPatternPiece& piece : pattern.pieces) {
    copyMade(piece.at);
    from = piece.at + 1;
    if (piece.kind == kPutIn) {
      const MacroArgument& argument = arguments[piece.argument];
      out.insert(out.end(), call.begin() + argument.from, call.begin() + argument.to);
    } else if (piece.kind == kStringized) {
      const uint64_t key = uint64_t{1} << 32 | piece.argument;
      if (const SToken* before = madeBefore(key)) {
        out.push_back(*before);
        continue;
      }
      out.emplace_back(line, STRINGS, stringizedArgument(call, arguments[piece.argument]).c_str());
      keep(key, out.back());
    } else {
      const uint64_t key = pattern.made[piece.at].textKey();
      if (const SToken* before = madeBefore(key)) {
        out.push_back(*before);
        continue;
      }
      // The stand-ins' names in the joined name become the arguments'.
      const std::string_view spelling(pattern.made[piece.at].text());
      std::string joined;
      for (size_t at = 0; at < spelling.size();) {
        const size_t standIn = spelling.find(kStandInPrefix, at);
        joined.append(spelling.substr(at, standIn - at));
        if (standIn == std::string_view::npos) break;
        size_t k = 0;
        size_t digits = standIn + kStandInPrefix.size();
        while (spelling[digits] >= '0' && spelling[digits] <= '9') k = k * 10 + static_cast<size_t>(spelling[digits++] - '0');
        joined.append(call[static_cast<size_t>(arguments[k].from)].text());
        at = digits + kStandInSuffix.size();
      }
      // A keyword, or a macro's name, the join would have made otherwise.
      const SToken name(line, IDENTIFIER, joined.c_str());
      if (isKeywordSpelling(joined) || macroOf(name) != nullptr) {
        out.resize(start);
        return false;
      }
      out.push_back(name);
      keep(key, name);
    }
  }
  copyMade(pattern.made.size());
  return true;
}

bool CMacroExpander::substitute(TokenVector& call, const SMacroDefinition& macro, const MacroArguments& written,
                                const ActiveList& active, int level, TokenVector& out) const {
  // The body's tokens take the line of the use: that of the name, or of the
  // argument before them when the call runs over several lines.
  int line = call.front().line;
  if (!macro.functionLike) {
    if (!spend(macro.body.size())) return false;
    if (making_ != nullptr) making_->counted += macro.body.size();
    const size_t start = out.size();
    out.insert(out.end(), macro.body.begin(), macro.body.end());
    for (auto token = out.begin() + static_cast<std::ptrdiff_t>(start); token != out.end(); ++token) token->line = line;
    return true;
  }
  // Each argument goes in macro-expanded (its expansion kept after the
  // call), but as written for `#`; a body that pastes expands the
  // arguments away from its `##` itself. An argument that names no macro
  // is its own expansion.
  const bool nested = level < kMaxNestedArguments;
  deepest_ = std::max(deepest_, level);
  if (budget != nullptr && budget->spent() && !macro.pastes) {
    // Once the budget is spent no call is replaced: its arguments are not
    // expanded nor the body filled in, which for calls nested thousands
    // deep took time in the square of their depth. The body is walked
    // only as far as it tells a call that does not fit it, which fails as
    // it always did.
    const auto none = [](const SToken*, const SToken*) {};
    forEachExpandedRun(
        macro, written, call, [](const SToken&, bool) {}, none, none, [](const MacroArgument&) { return true; },
        nullptr, &written);
    return false;
  }
  CLease<MacroArguments> expanded(argumentLists_);
  if (nested && !macro.pastes) expandArguments(call, written, active, level, *expanded);
  return fillBody(call, macro, expanded->empty() ? written : *expanded, written, active, level, line, out);
}

void CMacroExpander::expandArguments(TokenVector& call, const MacroArguments& written, const ActiveList& active,
                                     int level, MacroArguments& expanded) const {
  expanded.assign(written.begin(), written.end());
  for (MacroArgument& argument : expanded) {
    const SToken* from = call.data() + argument.from;
    if (!replacesAlone(from, from + argument.size(), active)) continue;
    // Its expansion goes after the call's tokens; one that fails goes in
    // as written.
    const size_t first = call.size();
    if (!expandRun(from, from + argument.size(), active, level + 1, call)) {
      call.resize(first);
      continue;
    }
    argument = MacroArgument(static_cast<int>(first), static_cast<int>(call.size()));
  }
}

bool CMacroExpander::fillBody(TokenVector& call, const SMacroDefinition& macro, const MacroArguments& arguments,
                              const MacroArguments& written, const ActiveList& active, int level, int line,
                              TokenVector& out) const {
  const bool nested = level < kMaxNestedArguments;
  // The expansion is built only as far as it may grow: a parameter used
  // thousands of times with a long argument must not take the memory first.
  const size_t limit = std::min(kMaxFileTokens, left());
  const size_t start = out.size();
  bool tooLong = false;
  // Only a body that pastes needs the hook and the lists it joins in.
  const auto expandList = [&](TokenVector& list) {
    if (nested) expandAlone(list, active, level + 1);
  };
  SPasting pasting;
  std::optional<CLease<SPastingLists>> pastingLists;
  if (macro.pastes) {
    pasting.expandArguments = nested;
    pasting.expand = CListHook(expandList);
    pasting.lists = &*pastingLists.emplace(pastingLists_);
    pasting.budget = budget;
  }
  try {
    forEachExpandedRun(
        macro, arguments, call,
        [&](const SToken& token, bool fromArgument) {
          if (out.size() - start >= limit) {
            tooLong = true;
          } else if (fromArgument) {
            out.push_back(token);
            line = std::max(line, token.line);
          } else {
            out.push_back(token);
            out.back().line = line;
          }
        },
        [&](const SToken* first, const SToken* end) {
          if (tooLong || out.size() - start + static_cast<size_t>(end - first) > limit) {
            tooLong = true;
            return;
          }
          out.insert(out.end(), first, end);
          for (const SToken* token = first; token != end; ++token) line = std::max(line, token->line);
        },
        [&](const SToken* first, const SToken* end) {
          if (tooLong || out.size() - start + static_cast<size_t>(end - first) > limit) {
            tooLong = true;
            return;
          }
          const size_t at = out.size();
          out.insert(out.end(), first, end);
          for (auto token = out.begin() + static_cast<std::ptrdiff_t>(at); token != out.end(); ++token)
            token->line = line;
        },
        [](const MacroArgument&) { return true; }, &pasting, &written);
  } catch (...) {
    out.resize(start);
    throw;
  }
  if (tooLong) {
    if (budget != nullptr) budget->spend(SIZE_MAX);
    out.resize(start);
    return false;
  }
  if (making_ != nullptr) {
    // What the stand-ins put in counts by the length of the arguments in
    // their place.
    making_->counted += out.size() - start;
    for (auto token = out.begin() + static_cast<std::ptrdiff_t>(start); token != out.end(); ++token) {
      if (token->type != IDENTIFIER) continue;
      const auto standIn = std::find(making_->standIns.begin(), making_->standIns.end(), token->textKey());
      if (standIn != making_->standIns.end()) ++making_->uses[static_cast<size_t>(standIn - making_->standIns.begin())];
    }
  }
  if (!spend(out.size() - start)) {
    out.resize(start);
    return false;
  }
  return true;
}

size_t CMacroExpander::readCall(const TokenVector& pending, const SMacroDefinition& macro, const int* last,
                                bool acrossLines, size_t& at, MacroArguments& arguments) const {
  // The token k places after the next one: in pending, then in the code
  // after last.
  // A pattern is made only of what the call itself holds.
  const bool pattern = making_ != nullptr && last != nullptr && last == making_->last;
  const auto peek = [&](size_t k) -> const SToken* {
    if (k < pending.size()) return &pending[pending.size() - 1 - k];
    if (last == nullptr) return nullptr;
    if (pattern) {
      making_->peeked = true;
      return nullptr;
    }
    const size_t code = static_cast<size_t>(*last) + 1 + (k - pending.size());
    return code < tokens.size() ? &tokens[code] : nullptr;
  };
  const SToken* open = peek(at);
  while (open != nullptr && open->type == ENDLINE && (at < pending.size() || acrossLines)) open = peek(++at);
  size_t taken = 0;
  arguments.clear();
  if (open == nullptr || open->type != LP) return 0;
  const size_t restFrom = macro.restFrom();
  // Through pending (the next token last), then the code after last.
  const size_t size = pending.size();
  SCallReader read{arguments, restFrom, at};
  size_t k = at + 1;
  const SToken* top = pending.data() + size - 1;  // at k = 0
  for (; k < size; ++k)
    if (read(*(top - k), k, taken)) return taken;
  if (pattern) {
    making_->peeked = true;
    return 0;
  }
  if (last != nullptr) {
    const SToken* code = tokens.data() + *last + 1;  // at k = size
    const size_t codeSize = tokens.size() - static_cast<size_t>(*last) - 1;
    for (; k - size < codeSize; ++k)
      if (read(code[k - size], k, taken)) break;
  }
  return taken;
}

void CMacroExpander::copyCall(const TokenVector& pending, size_t taken, size_t at, const int* last,
                              TokenVector& call) const {
  // The name, the rest of the call's tokens in pending, then those in the
  // code after last.
  const size_t size = pending.size();
  const size_t inPending = std::min(taken, size);
  call.reserve(taken - at + 1);
  call.push_back(pending.back());
  if (at < inPending)
    call.insert(call.end(), std::make_reverse_iterator(pending.data() + size - at),
                std::make_reverse_iterator(pending.data() + size - inPending));
  if (taken > size) {
    const SToken* code = tokens.data() + *last + 1;  // at k = size
    call.insert(call.end(), code + (std::max(at, size) - size), code + (taken - size));
  }
}

void CMacroExpander::passOn(TokenVector& pending, TokenVector& out) const {
  const SToken* top = pending.data() + pending.size();
  const SToken* stop = top - 1;
  while (stop != pending.data() && macroOf(*(stop - 1)) == nullptr &&
         (!inCondition_ || (stop - 1)->type != WORD_DEFINED))
    --stop;
  out.insert(out.end(), std::make_reverse_iterator(top), std::make_reverse_iterator(stop));
  pending.resize(static_cast<size_t>(stop - pending.data()));
}

bool CMacroExpander::rescan(TokenVector& pending, ActiveList& active, size_t held, int level, TokenVector& out,
                           int* last, bool acrossLines) const {
  size_t grown = 0;
  CLease<MacroArguments> arguments(argumentLists_);  // a call's, as it stands in the call's tokens
  CActiveMacros<ActiveList> actives(active);
  while (!pending.empty()) {
    while (active.size() > held && pending.size() <= active.back().base) actives.pop();
    const SToken& name = pending.back();
    if (inCondition_ && name.type == WORD_DEFINED) [[unlikely]] {
      // In a condition a macro's body may hold `defined`: its operand goes
      // out as written, to be answered after the expansion.
      const size_t count = 1 + definedOperandLength(&name - 1, pending.size() - 1);
      const size_t size = pending.size();
      for (size_t k = 0; k < count; ++k) out.push_back(pending[size - 1 - k]);
      pending.resize(size - count);
      continue;
    }
    const SMacroDefinition* macro = macroOf(name);
    const bool inside = macro != nullptr && actives.has(macro);
    size_t taken = macro != nullptr && !inside ? 1 : 0;
    size_t at = 1;  // where the call's LP stands
    // The call: up to the RP that closes the LP after the name, line ends
    // between them passed over (in the code after the expansion only when
    // the call stands in code). Its arguments are split on the way, as they
    // will stand in the call's tokens (the name, then the LP at index 1).
    if (taken != 0 && macro->functionLike) taken = readCall(pending, *macro, last, acrossLines, at, *arguments);
    if (taken != 0) {
      // The call's tokens move out of pending, and back should it stay as
      // written.
      CLease<TokenVector> call(tokenLists_);
      copyCall(pending, taken, at, last, *call);
      // A call within what is being rescanned, of a shape met before, goes
      // out whole from its pattern when nothing after it can change it.
      if (level == 0 && recording_ == 0 && making_ == nullptr && !inCondition_ && taken <= pending.size()) {
        size_t replaced = 0;
        if (expandFromPattern(*call, *macro, *arguments, active, out, &replaced)) {
          grown += replaced;
          if (grown > kMaxFileTokens || (budget != nullptr && budget->spent())) return false;
          pending.resize(pending.size() - taken);
          while (active.size() > held && active.back().base > pending.size()) actives.pop();
          continue;
        }
      }
      CLease<TokenVector> replacement(tokenLists_);
      bool made = false;
      try {
        made = substitute(*call, *macro, *arguments, active, level, *replacement);
      } catch (const CEngineError&) {
      } catch (const std::out_of_range&) {
        // A call with too few arguments stays as written.
      }
      if (!made) {
        size_t from = 0;
        for (size_t k = 0; k < taken && k < pending.size(); k = k == 0 ? at : k + 1)
          pending[pending.size() - 1 - k] = std::move((*call)[from++]);
      }
      // Once the budget is spent, the whole replacement stays as written.
      grown += replacement->size();
      if (making_ != nullptr && level == 0) making_->noteReplacement(*replacement);
      if (grown > kMaxFileTokens || (budget != nullptr && budget->spent())) return false;
      if (made) {
        const size_t fromPending = std::min(taken, pending.size());
        pending.resize(pending.size() - fromPending);
        if (last != nullptr) *last += static_cast<int>(taken - fromPending);
        // A macro stays active over the replacement when the call's last
        // token lay within its own replacement.
        while (active.size() > held && active.back().base > pending.size()) actives.pop();
        actives.push(macro, pending.size());
        pending.insert(pending.end(), std::make_move_iterator(replacement->rbegin()),
                       std::make_move_iterator(replacement->rend()));
        continue;
      }
    }
    // The token goes out as it stands, and with it the tokens after it
    // that name no macro.
    passOn(pending, out);
  }
  return true;
}

bool CMacroExpander::replacesAlone(const SToken* first, const SToken* end, const ActiveList& active) const {
  if (macros.empty()) return false;
  for (const SToken* token = first; token != end; ++token) {
    const SMacroDefinition* macro = macroOf(*token);
    if (macro == nullptr || std::any_of(active.begin(), active.end(), [&](const SActive& a) { return a.macro == macro; }))
      continue;
    if (!macro->functionLike) return true;
    // A call needs its "(" in the list; line ends may stand before it.
    const SToken* open = token + 1;
    while (open != end && open->type == ENDLINE) ++open;
    if (open != end && open->type == LP) return true;
  }
  return false;
}

void CMacroExpander::expandAlone(TokenVector& list, const ActiveList& active, int level, bool check) const {
  if (check && !replacesAlone(list.data(), list.data() + list.size(), active)) return;
  CLease<TokenVector> out(tokenLists_);
  if (expandRun(list.data(), list.data() + list.size(), active, level, *out)) list.swap(*out);
}

uint64_t CMacroExpander::runHash(const SToken* first, const SToken* end, bool oneLine) const {
  // Tokens are plain bytes: a token's eight say all there is of it, its
  // code and text all there is of it but its line.
  // A condition's runs leave `defined`'s operand as written, code's not.
  uint64_t hash = (oneLine ? 1 : 0) | (inCondition_ ? 2 : 0);
  for (const SToken* token = first; token != end; ++token) {
    uint64_t bytes;
    if (oneLine) {
      bytes = uint64_t{token->type} << 32 | token->textKey();
    } else {
      std::memcpy(&bytes, token, sizeof bytes);
    }
    hash = (hash ^ bytes) * 0xC2B2AE3D27D4EB4Fu;
  }
  return hash ^ (hash >> 29);
}

bool CMacroExpander::replayRemembered(const SToken* first, const SToken* end, uint64_t hash, bool oneLine,
                                      const ActiveList& active, int level, TokenVector& out) const {
  const auto count = static_cast<size_t>(end - first);
  const int32_t line = count != 0 ? first->line : 0;
  SRemembered* slot = rememberedRun(hash, false);  // none while its group is unmade
  const auto sameTokens = [&] {
    if (!oneLine) return std::memcmp(slot->tokens.data(), first, count * sizeof(SToken)) == 0;
    return std::equal(first, end, slot->tokens.begin(), [](const SToken& a, const SToken& b) {
      return a.type == b.type && a.textKey() == b.textKey();
    });
  };
  const bool same = slot != nullptr && slot->generation != 0 && slot->hash == hash && sameLevelFor(*slot, level) &&
                    slot->oneLine == oneLine && slot->tokens.size() == count && sameTokens();
  if (!same || (budget != nullptr && (budget->spent() || budget->left() < slot->cost)) ||
      (slot->generation != macros.generation() && !stillAnswers(slot->dependencies)) || !sameActiveFor(*slot, active))
    return false;
  // It holds for the table as it stands, until its next change.
  slot->generation = macros.generation();
  if (budget != nullptr) budget->spend(slot->cost);
  deepest_ = std::max(deepest_, level + slot->depth);
  if (recording_ != 0) noted_.insert(noted_.end(), slot->dependencies.begin(), slot->dependencies.end());
  const size_t start = out.size();
  out.insert(out.end(), slot->made.begin(), slot->made.end());
  if (oneLine)
    for (auto token = out.begin() + static_cast<std::ptrdiff_t>(start); token != out.end(); ++token) token->line = line;
  return true;
}

void CMacroExpander::remember(const TokenVector& run, uint64_t hash, bool oneLine, const ActiveList& active,
                              int level, size_t cost, const SToken* made, const SToken* madeEnd,
                              size_t firstNoted) const {
  SRemembered* slot = rememberedRun(hash, true);
  slot->hash = hash;
  slot->oneLine = oneLine;
  slot->generation = macros.generation();
  slot->level = level;
  slot->depth = deepest_ - level;
  slot->cost = cost;
  slot->active.clear();
  for (const SActive& a : active) slot->active.push_back(a.macro);
  // In the room they take: a slot keeps no room a longer run once took.
  std::vector<SToken>(run.begin(), run.end()).swap(slot->tokens);
  std::vector<SToken>(made, madeEnd).swap(slot->made);
  // Each name once (the runs inside noted theirs as well).
  const auto from = noted_.begin() + static_cast<std::ptrdiff_t>(firstNoted);
  std::sort(from, noted_.end(), [](const SDependency& a, const SDependency& b) { return a.key < b.key; });
  noted_.erase(std::unique(from, noted_.end(), [](const SDependency& a, const SDependency& b) { return a.key == b.key; }),
               noted_.end());
  std::vector<SDependency>(from, noted_.end()).swap(slot->dependencies);
}

bool CMacroExpander::expandRun(const SToken* first, const SToken* end, const ActiveList& active, int level,
                               TokenVector& out) const {
  const auto count = static_cast<size_t>(end - first);
  const int32_t line = count != 0 ? first->line : 0;
  // A short run is looked for among the runs remembered, and goes to its
  // slot once made.
  // A pattern being made counts what each expansion spends.
  const bool remembering = count <= kLongestRemembered && making_ == nullptr;
  const bool oneLine =
      remembering && std::all_of(first, end, [&](const SToken& token) { return token.line == line; });
  const uint64_t hash = remembering ? runHash(first, end, oneLine) : 0;
  if (remembering && replayRemembered(first, end, hash, oneLine, active, level, out)) return true;
  // The run as it stands, for the slot: the tokens may lie in out, and the
  // rescan empties the pending list.
  CLease<TokenVector> run(tokenLists_);
  if (remembering) run->assign(first, end);
  CLease<TokenVector> pending(tokenLists_);
  pending->assign(std::make_reverse_iterator(end), std::make_reverse_iterator(first));
  // The macros active where the tokens stand stay so for all of them.
  CLease<ActiveList> inner(activeLists_);
  inner->assign(active.begin(), active.end());
  const size_t before = left();
  const size_t start = out.size();
  // What the table answers while a run to remember is made is noted from
  // here on (a run not remembered notes only for the runs around it); the
  // outermost run forgets it all once done.
  const uint64_t outer = recording_;
  const size_t firstNoted = noted_.size();
  if (remembering) recording_ = ++recordings_;
  // The deepest argument nesting the run reaches, from its own level.
  const int outerDeepest = deepest_;
  deepest_ = level;
  const auto stopRecording = [&] {
    recording_ = outer;
    if (outer == 0) noted_.clear();
    deepest_ = std::max(deepest_, outerDeepest);
  };
  bool made = false;
  try {
    made = rescan(*pending, *inner, inner->size(), level, out, nullptr, false);
  } catch (...) {
    stopRecording();
    throw;
  }
  if (!made) {
    stopRecording();
    return false;
  }
  // Remembered only when made whole with the budget still holding. A run
  // expanded inside this one may have taken the slot meanwhile.
  const auto madeOnLine = [&] {
    return std::all_of(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                       [&](const SToken& token) { return token.line == line; });
  };
  if (remembering && out.size() - start <= kLongestRemembered && (budget == nullptr || !budget->spent()) &&
      (!oneLine || madeOnLine()))
    remember(*run, hash, oneLine, active, level, before - left(), out.data() + start, out.data() + out.size(),
             firstNoted);
  stopRecording();
  return true;
}

int CMacroExpander::collectCondition(int f, ConditionList& list) const {
  const int size = static_cast<int>(tokens.size());
  int end = f;
  while (end < size && tokens[end].type != ENDLINE) ++end;
  if (end >= size) throw CEngineError("#if #elif no condition");
  // The line is expanded alone, by an expander of its own whose vector it
  // is, as code would be.
  conditionLine_.assign(tokens.begin() + f, tokens.begin() + end);
  if (conditionExpander_ == nullptr) {
    conditionExpander_ = std::make_unique<CMacroExpander>(conditionLine_, macros, budget);
    conditionExpander_->inCondition_ = true;
  }
  conditionMade_.clear();
  conditionExpander_->expandCondition(conditionMade_);
  const int made = static_cast<int>(conditionMade_.size());
  for (int i = 0; i < made; ++i) {
    if (conditionMade_[i].type == WORD_DEFINED) i = definedOperator(conditionMade_, i, list);
    else list.push_back(&conditionMade_[i]);
  }
  return end;
}

size_t CMacroExpander::definedOperandLength(const SToken* first, size_t available) {
  if (available == 0) return 0;
  if (first->type != LP) return 1;
  return std::min<size_t>(3, available);
}

void CMacroExpander::expandCondition(TokenVector& out) const {
  const int size = static_cast<int>(tokens.size());
  for (int i = 0; i < size; ++i) {
    const SToken& token = tokens[i];
    int last = -1;
    if (token.type == WORD_DEFINED) {
      // The operand is a name as written, never its macro's expansion.
      last = i + static_cast<int>(definedOperandLength(&token + 1, static_cast<size_t>(size - i - 1)));
    } else if (token.type == IDENTIFIER && i + 1 < size && tokens[i + 1].type == LP && token.text() != nullptr &&
               (std::strcmp(token.text(), "__has_include") == 0 || std::strcmp(token.text(), "__has_include_next") == 0)) {
      // So is the header name of __has_include.
      int depth = 0;
      for (last = i + 1; last + 1 < size; ++last) {
        if (tokens[last].type == LP) ++depth;
        else if (tokens[last].type == RP && --depth == 0) break;
      }
    } else if (token.type == IDENTIFIER || isKeyword(token.type)) {
      const int replaced = replaceMacro(i, out, out.size(), false);
      if (replaced >= 0) {
        i = replaced;
        continue;
      }
    }
    if (last < 0) last = i;
    out.insert(out.end(), tokens.begin() + i, tokens.begin() + last + 1);
    i = last;
  }
}

int CMacroExpander::definedOperator(const TokenVector& line, int i, ConditionList& list) const {
  const int size = static_cast<int>(line.size());
  // The token at k, or null past the end or at the line end: the condition
  // never reaches into the next line.
  auto at = [&](int k) -> const SToken* {
    return k < size && line[k].type != ENDLINE ? &line[k] : nullptr;
  };
  const SToken* x = at(i + 1);
  if (x == nullptr) {
    list.push_back(&zeroToken());
    return i;
  }
  std::string name;
  int last = i + 1;
  if (x->type == IDENTIFIER) {
    name = x->text() != nullptr ? x->text() : "";
  } else if (x->type == LP) {
    const SToken* y = at(i + 2);
    const SToken* z = y != nullptr ? at(i + 3) : nullptr;
    if (z == nullptr) {  // "defined (" cut off by the line end
      list.push_back(&zeroToken());
      return y != nullptr ? i + 2 : i + 1;
    }
    if (z->type != RP) {
      name = tokenText(line, i + 1);  // "(": names no macro
    } else if (y->type == IDENTIFIER) {
      name = y->text() != nullptr ? y->text() : "";
    } else {
      name = tokenText(line, i + 2);
    }
    last = i + 3;
  } else {
    name = tokenText(line, i + 1);
  }
  list.push_back(isDefined(name) ? &oneToken() : &zeroToken());
  return last;
}

void CMacroExpander::zeroUnknownIdentifiers(ConditionList& list) {
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const SToken* token = list[i];
    if (token->type == IDENTIFIER) {
      // A name no macro has is 0, and so is a call of one with its
      // arguments (__has_include(<x>), __has_builtin(f)): an answer not
      // known is no.
      if (i + 1 < list.size() && list[i + 1]->type == LP) {
        size_t close = i + 2;
        for (int depth = 0; close < list.size(); ++close) {
          if (list[close]->type == LP) ++depth;
          if (list[close]->type == RP && depth-- == 0) break;
        }
        i = close;
      }
      token = &zeroToken();
    }
    list[kept++] = token;
  }
  list.resize(kept);
}

bool hasIncludeOperand(const ConditionList& list, size_t i, bool& quoted, std::string& name, size_t& close) {
  const SToken* word = list[i];
  if (word->type != IDENTIFIER || word->text() == nullptr) return false;
  const std::string_view text(word->text());
  if (text != "__has_include" && text != "__has_include_next") return false;
  if (i + 3 >= list.size() || list[i + 1]->type != LP) return false;
  const SToken* first = list[i + 2];
  if ((first->type == STRINGS || first->type == H_CHAR) && list[i + 3]->type == RP) {
    quoted = true;
    name = first->text() != nullptr ? first->text() : "";
    close = i + 3;
    return true;
  }
  if (first->type != LT_) return false;
  // <a/b.h>: the spellings up to the `>`, as written.
  name.clear();
  for (size_t k = i + 3; k + 1 < list.size(); ++k) {
    if (list[k]->type == GT) {
      if (list[k + 1]->type != RP) return false;
      quoted = false;
      close = k + 1;
      return !name.empty();
    }
    TokenVector one;
    one.push_back(*list[k]);
    name += tokenText(one, 0);
  }
  return false;
}
