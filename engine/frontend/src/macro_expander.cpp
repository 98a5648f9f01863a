#include "frontend/macro_expander.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "frontend/unit_text.h"
#include "platform/engine_error.h"

namespace {

// Made as the library loads, not at their first use in a worker's pass: a
// static made then would be destroyed at exit before the workers have
// stopped.
const SToken one(0, INTEGERNUMBER, "1");
const SToken zero(0, INTEGERNUMBER, "0");

}  // namespace

const SToken& CMacroExpander::oneToken() { return one; }

const SToken& CMacroExpander::zeroToken() { return zero; }

const SMacroDefinition* CMacroExpander::macroNamed(int i) const {
  const SToken& name = tokens.at(i);
  if (name.text() == nullptr || !macros.mayDefine(name.text())) return nullptr;
  const MacroTable::Entry* found = macros.find(std::string_view(name.text()));
  return found != nullptr ? found->second.get() : nullptr;
}

int CMacroExpander::collectArguments(int i, MacroArguments& arguments, size_t restFrom) const {
  return collectMacroArguments(tokens, i, arguments, "#define get content parameter Error - End", restFrom);
}

int CMacroExpander::replaceMacro(int i, TokenVector& out, size_t kept) const {
  const SMacroDefinition* macro = macroNamed(i);
  if (macro == nullptr) return -1;
  const size_t after = tokens.size() - static_cast<size_t>(i);  // from i to the end
  // The body's tokens take the line of the use: that of the name, or of the
  // argument before them when the call runs over several lines.
  int line = tokens[static_cast<size_t>(i)].line;
  if (!macro->functionLike) {
    if (kept + after - 1 + macro->body.size() > kMaxFileTokens) return -1;
    if (!spend(macro->body.size())) return -1;
    const size_t start = out.size();
    out.insert(out.end(), macro->body.begin(), macro->body.end());
    for (size_t k = start; k < out.size(); ++k) out[k].line = line;
    return i;
  }
  if (!startsArgumentList(tokens, i + 1)) return -1;
  MacroArguments arguments;
  const int last = collectArguments(i + 1, arguments, macro->restFrom());
  // The expansion is built only as far as it may grow: a parameter used
  // thousands of times with a long argument must not take the memory first.
  const size_t limit = std::min(kMaxFileTokens, left());
  const size_t start = out.size();
  bool tooLong = false;
  SPasting pasting;
  pasting.expand = [this](TokenVector& list) { expandAll(list, macros, budget, depth + 1); };
  try {
    forEachExpandedToken(
        *macro, arguments, tokens,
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
        [](const MacroArgument&) { return true; }, &pasting);
  } catch (...) {
    out.resize(start);
    throw;
  }
  const size_t expansion = out.size() - start;
  const size_t replaced = static_cast<size_t>(last - i + 1);
  if (tooLong || kept + after - replaced + expansion > kMaxFileTokens) {
    if (budget != nullptr && tooLong) budget->spend(SIZE_MAX);
    out.resize(start);
    return -1;
  }
  if (!spend(expansion)) {
    out.resize(start);
    return -1;
  }
  return last;
}

void CMacroExpander::expandAll(TokenVector& list, const MacroTable& macros, CExpansionBudget* budget, int depth) {
  if (depth > kMaxJoinDepth || macros.empty()) return;
  CMacroExpander inner(list, macros, budget, depth);
  TokenVector out;
  try {
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
      const int last = list[static_cast<size_t>(i)].type == IDENTIFIER ? inner.replaceMacro(i, out, out.size()) : -1;
      if (last >= 0) {
        i = last;
      } else {
        out.push_back(list[static_cast<size_t>(i)]);
      }
    }
  } catch (...) {
    // Silent on purpose: a call inside an argument that cannot be completed
    // (its list runs past the argument) leaves the argument as written, and
    // the outer expansion goes on with it; nothing is lost.
    return;
  }
  list.swap(out);
}

int CMacroExpander::collectCondition(int f, ConditionList& list) const {
  const int size = static_cast<int>(tokens.size());
  for (int i = f; i < size; ++i) {
    const SToken& token = tokens[i];
    if (token.type == ENDLINE) return i;
    if (token.type == IDENTIFIER) {
      i = expandInList(i, list);
    } else if (token.type == WORD_DEFINED) {
      i = definedOperator(i, list);
    } else {
      list.push_back(&token);
    }
  }
  throw CEngineError("#if #elif no condition");
}

int CMacroExpander::expandInList(int i, ConditionList& list) const {
  const SMacroDefinition* macro = macroNamed(i);
  if (macro == nullptr || (macro->functionLike && !startsArgumentList(tokens, i + 1))) {
    list.push_back(&tokens[i]);
    return i;
  }
  if (!macro->functionLike) {
    // A name the budget does not allow to expand stays a name, which the
    // condition reads as 0.
    if (!spend(macro->body.size())) {
      list.push_back(&tokens[i]);
      return i;
    }
    std::vector<const SMacroDefinition*> chain{macro};
    for (const SToken& token : macro->body) appendRescanned(token, list, chain);
    return i;
  }
  MacroArguments arguments;
  int close = collectArguments(i + 1, arguments, macro->restFrom());
  // The list points at tokens that outlive it, so a `#` stays as it is here;
  // the evaluator rejects it as it would a string.
  const size_t start = list.size();
  const size_t limit = left();
  bool tooLong = false;
  std::vector<const SMacroDefinition*> chain{macro};
  forEachExpandedToken(
      *macro, arguments, tokens,
      [&](const SToken& token, bool) {
        if (list.size() - start < limit) appendRescanned(token, list, chain);
        else tooLong = true;
      },
      [](const MacroArgument&) { return false; });
  if (tooLong || !spend(list.size() - start)) {
    if (budget != nullptr) budget->spend(SIZE_MAX);
    list.resize(start);
    list.push_back(&tokens[i]);
  }
  return close;
}

void CMacroExpander::appendRescanned(const SToken& token, ConditionList& list,
                                     std::vector<const SMacroDefinition*>& chain) const {
  // A name in an expansion that names an object-like macro defined since
  // (#define A B before #define B 1) is replaced too, as a compiler
  // rescans; never by a macro it is already inside of.
  const SMacroDefinition* macro = nullptr;
  if (token.type == IDENTIFIER && token.text() != nullptr && chain.size() < kMaxRescanDepth &&
      macros.mayDefine(token.text())) {
    const MacroTable::Entry* found = macros.find(std::string_view(token.text()));
    if (found != nullptr && !found->second->functionLike &&
        std::find(chain.begin(), chain.end(), found->second.get()) == chain.end())
      macro = found->second.get();
  }
  if (macro == nullptr || !spend(macro->body.size())) {
    list.push_back(&token);
    return;
  }
  chain.push_back(macro);
  for (const SToken& inner : macro->body) appendRescanned(inner, list, chain);
  chain.pop_back();
}

int CMacroExpander::definedOperator(int i, ConditionList& list) const {
  const int size = static_cast<int>(tokens.size());
  // The token at k, or null past the end or at the line end: the condition
  // never reaches into the next line.
  auto at = [&](int k) -> const SToken* {
    return k < size && tokens[k].type != ENDLINE ? &tokens[k] : nullptr;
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
      name = tokenText(tokens, i + 1);  // "(": names no macro
    } else if (y->type == IDENTIFIER) {
      name = y->text() != nullptr ? y->text() : "";
    } else {
      name = tokenText(tokens, i + 2);
    }
    last = i + 3;
  } else {
    name = tokenText(tokens, i + 1);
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
