#include "frontend/macro_arguments.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string_view>

#include "frontend/token_store.h"
#include "frontend/unit_text.h"
#include "platform/engine_error.h"

int collectMacroArguments(const TokenVector& tokens, int i, MacroArguments& arguments, const char* failureText,
                          size_t restFrom) {
  if (!startsArgumentList(tokens, i)) return i;
  const int size = static_cast<int>(tokens.size());
  arguments.clear();
  int first = i + 1;  // where the current argument starts
  int depth = 0;
  for (int j = i + 1; j < size; ++j) {
    int type = tokens[j].type;
    if (type == RP && depth == 0) {
      arguments.emplace_back(first, j);
      if (arguments.size() == restFrom) arguments.emplace_back(j, j);
      return j;
    }
    if (type == COMMA && depth == 0 && arguments.size() != restFrom) {
      arguments.emplace_back(first, j);
      first = j + 1;
      continue;
    }
    if (type == LP) ++depth;
    if (type == RP) --depth;
  }
  throw CEngineError(failureText);
}

bool isEmptyArgument(const TokenVector& tokens, const MacroArgument& argument) {
  for (int index : argument)
    if (tokens.at(static_cast<size_t>(index)).type != ENDLINE) return false;
  return true;
}

namespace {

bool isName(const SToken& token, std::string_view name) {
  return token.type == IDENTIFIER && token.text() != nullptr && name == token.text();
}

}  // namespace

size_t variadicSpecial(const SMacroDefinition& macro, size_t b, bool restEmpty, bool& keep, size_t& closeAt) {
  const TokenVector& body = macro.body;
  const size_t size = body.size();
  const SToken& token = body[b];
  if (token.type == COMMA) {
    // , ## rest: the comma stays only before a rest that has tokens.
    if (b + 2 >= size || body[b + 1].type != SHARPSHARP || !isName(body[b + 2], macro.parameters.back())) return 0;
    keep = !restEmpty;
    return restEmpty ? 3 : 2;
  }
  if (b + 1 >= size || body[b + 1].type != LP || !isName(token, "__VA_OPT__")) return 0;
  size_t close = b + 2;
  for (int depth = 0; close < size; ++close) {
    if (body[close].type == LP) ++depth;
    if (body[close].type == RP && depth-- == 0) break;
  }
  keep = false;
  if (restEmpty || close >= size) return close >= size ? size - b : close + 1 - b;
  closeAt = close;
  return 2;
}

int parameterIndex(const SMacroDefinition& macro, const SToken& bodyToken) {
  if (bodyToken.type != IDENTIFIER || bodyToken.text() == nullptr) return -1;
  // Asked for every body token of every expansion: the first byte tells
  // most names apart.
  const char* text = bodyToken.text();
  for (size_t p = 0; p < macro.parameters.size(); ++p) {
    const std::string& name = macro.parameters[p];
    if (name[0] == text[0] && std::strcmp(name.c_str(), text) == 0) return static_cast<int>(p);
  }
  return -1;
}

namespace {

bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

}  // namespace

std::string stringizedArgument(const TokenVector& tokens, const MacroArgument& argument) {
  std::string text;
  for (int index : argument) {
    const SToken& token = tokens.at(static_cast<size_t>(index));
    if (token.type == ENDLINE || token.type == LEXERROR) continue;
    const bool literal = token.type == STRINGS || token.type == CHARS || token.type == H_CHAR;
    if (!literal && token.type != Q_CHAR && token.type >= SHARP && token.type < kTokenTypeCount) {
      // Spelled by its code or its text as it stands: nothing to quote.
      const char* spelling = tokenSpelling(static_cast<int>(token.type));
      if (spelling == nullptr) spelling = token.text() != nullptr ? token.text() : "";
      if (*spelling == 0) continue;
      if (!text.empty() && isWordCharacter(text.back()) && isWordCharacter(*spelling)) text += ' ';
      text += spelling;
      continue;
    }
    const std::string spelling = tokenText(tokens, index);
    if (spelling.empty()) continue;
    if (!text.empty() && isWordCharacter(text.back()) && isWordCharacter(spelling.front())) text += ' ';
    for (char c : spelling) {
      if (literal && (c == '"' || c == '\\')) text += '\\';
      text += c;
    }
  }
  return text;
}

namespace {

std::string spelling(const SToken& token) {
  if (token.type == IDENTIFIER && token.text() != nullptr) return token.text();
  TokenVector one;
  one.push_back(token);
  return tokenText(one, 0);
}

// The one token that the spellings of left and right make together, or
// none; its line is left's.
bool scanJoined(const SToken& left, const SToken& right, SToken& joined) {
  TokenVector scanned;
  scanText(spelling(left) + spelling(right), scanned, false);
  if (scanned.size() != 1 || scanned.front().type == LEXERROR || scanned.front().type == ENDLINE) return false;
  joined = scanned.front();
  joined.line = left.line;
  return true;
}

// A token's spelling follows from its code and the key of its text.
uint64_t spellingKey(const SToken& token) { return uint64_t{token.type} << 32 | token.textKey(); }

thread_local const char* joinWatched = nullptr;
thread_local size_t unlikeJoinCount = 0;

void noteWatchedJoin(const SToken& left, const SToken& right, const SToken* joined) {
  const auto holds = [](const SToken& token) {
    return token.text() != nullptr && std::strstr(token.text(), joinWatched) != nullptr;
  };
  if (!holds(left) && !holds(right)) return;
  const bool names = left.type == IDENTIFIER && (right.type == IDENTIFIER || right.type == INTEGERNUMBER) &&
                     joined != nullptr && joined->type == IDENTIFIER;
  if (!names) ++unlikeJoinCount;
}

// What two spellings joined made: the token, or none.
struct SKnownJoin {
  uint64_t left = 0;
  uint64_t right = 0;
  SToken joined;
  uint8_t state = 0;  // 0: no join kept here; 1: none; 2: joined
};

// The one token that the spellings of left and right make together; false
// when they make none or more than one. A macro library joins the same few
// spellings over and over (a prefix and a digit), so each thread keeps what
// the scanner made of the spellings it joined last.
bool joinTokens(const SToken& left, const SToken& right, SToken& joined) {
  constexpr unsigned kKeptBits = 11;
  thread_local std::unique_ptr<SKnownJoin[]> known;
  if (known == nullptr) known = std::make_unique<SKnownJoin[]>(size_t{1} << kKeptBits);
  const uint64_t leftKey = spellingKey(left);
  const uint64_t rightKey = spellingKey(right);
  SKnownJoin& slot = known[((leftKey * 0x9E3779B97F4A7C15u) ^ (rightKey * 0xC2B2AE3D27D4EB4Fu)) >> (64 - kKeptBits)];
  if (slot.state == 0 || slot.left != leftKey || slot.right != rightKey) {
    slot.state = 0;
    slot.state = scanJoined(left, right, slot.joined) ? 2 : 1;
    slot.left = leftKey;
    slot.right = rightKey;
  }
  if (joinWatched != nullptr) noteWatchedJoin(left, right, slot.state == 2 ? &slot.joined : nullptr);
  if (slot.state != 2) return false;
  joined = slot.joined;
  joined.line = left.line;
  return true;
}

}  // namespace

void watchJoins(const char* watched) { joinWatched = watched; }

size_t unlikeJoins() { return unlikeJoinCount; }

namespace {

// A piece of a pasting body's expansion, not joined to the one before (yet).
void pushPiece(SPastingLists& lists, const SToken& token, bool argument) {
  lists.pieces.push_back(token);
  lists.pieceFromArgument.push_back(argument);
  lists.joinsBefore.push_back(false);
}

// The pieces of a parameter p that is no operand of `##`: its argument as
// the hook expands it, once per expansion of the body and then as kept
// while the budget allows it again, else as written.
void pushExpandedArgument(SPastingLists& lists, const SPasting& pasting, const TokenVector& tokens,
                          const MacroArgument& argument, size_t p) {
  if (lists.argumentExpanded.size() <= p) {
    lists.argumentExpanded.resize(p + 1, 0);
    if (lists.argumentExpansions.size() <= p) lists.argumentExpansions.resize(p + 1);
    if (lists.argumentCosts.size() <= p) lists.argumentCosts.resize(p + 1, 0);
  }
  TokenVector& argumentTokens = lists.argumentExpansions[p];
  if (lists.argumentExpanded[p] == 0) {
    argumentTokens.clear();
    for (int index : argument) argumentTokens.push_back(tokens.at(static_cast<size_t>(index)));
    const size_t before = pasting.budget != nullptr ? pasting.budget->left() : 0;
    pasting.expand(argumentTokens);
    lists.argumentCosts[p] = pasting.budget != nullptr ? before - pasting.budget->left() : 0;
    lists.argumentExpanded[p] = 1;
    lists.largestExpansion = std::max(lists.largestExpansion, argumentTokens.capacity());
    for (const SToken& token : argumentTokens) pushPiece(lists, token, true);
  } else if (pasting.budget == nullptr || pasting.budget->spend(lists.argumentCosts[p])) {
    for (const SToken& token : argumentTokens) pushPiece(lists, token, true);
  } else {
    // The budget does not allow it again: the argument goes in as
    // written, as an expansion that fails leaves it.
    for (int index : argument) pushPiece(lists, tokens.at(static_cast<size_t>(index)), true);
  }
}

// The pieces of the body as forEachExpandedToken gives them, each marked
// when it joins the one before.
void collectPieces(const SMacroDefinition& macro, const MacroArguments& arguments, const TokenVector& tokens,
                   const SPasting& pasting, const std::function<bool(const MacroArgument&)>& stringize,
                   SPastingLists& lists) {
  const TokenVector& body = macro.body;
  const size_t size = body.size();
  const bool restEmpty = macro.variadic && (arguments.size() <= macro.restFrom() ||
                                            isEmptyArgument(tokens, arguments[macro.restFrom()]));
  size_t optionalClose = SIZE_MAX;
  size_t chainStart = 0;    // the first piece of the operand being joined onto
  bool afterPaste = false;  // the body token before is a `##`
  for (size_t b = 0; b < size; ++b) {
    const SToken& bodyToken = body[b];
    if (macro.variadic) {
      bool keep = false;
      size_t closeAt = SIZE_MAX;
      const size_t special = b == optionalClose ? 1 : variadicSpecialAt(macro, b, restEmpty, keep, closeAt);
      if (special != 0) {
        if (b == optionalClose) optionalClose = SIZE_MAX;
        chainStart = lists.pieces.size() + (keep ? 1 : 0);
        afterPaste = false;
        if (keep) pushPiece(lists, bodyToken, false);
        if (closeAt != SIZE_MAX) optionalClose = closeAt;
        b += special - 1;
        continue;
      }
    }
    if (bodyToken.type == SHARPSHARP && b > 0 && b + 1 < size) {
      afterPaste = true;
      continue;
    }
    const bool operand = afterPaste || (b + 2 < size && body[b + 1].type == SHARPSHARP);
    const size_t before = lists.pieces.size();
    const bool join = afterPaste && before > chainStart;
    if (!afterPaste) chainStart = before;
    afterPaste = false;
    const int stringized = stringizedParameter(macro, b);
    const int parameter = bodyParameter(macro, b);
    if (stringized >= 0 && stringize(arguments.at(static_cast<size_t>(stringized)))) {
      const MacroArgument& argument = arguments.at(static_cast<size_t>(stringized));
      pushPiece(lists, SToken(bodyToken.line, STRINGS, stringizedArgument(tokens, argument).c_str()), false);
      ++b;
    } else if (parameter >= 0) {
      const MacroArgument& argument = arguments.at(static_cast<size_t>(parameter));
      if (!operand && pasting.expandArguments && pasting.expand) {
        pushExpandedArgument(lists, pasting, tokens, argument, static_cast<size_t>(parameter));
      } else {
        for (int index : argument) {
          const SToken& token = tokens.at(static_cast<size_t>(index));
          if (!operand || token.type != ENDLINE) pushPiece(lists, token, true);
        }
      }
    } else {
      pushPiece(lists, bodyToken, false);
    }
    if (join && lists.pieces.size() > before) lists.joinsBefore[before] = true;
  }
}

// The pieces to out, each marked to join the one before joined to it when
// their spellings make one token; the places of the names joins made go to
// the lists' joinedNames.
void joinPieces(SPastingLists& lists, TokenVector& out, std::vector<bool>& fromArgument) {
  out.clear();
  fromArgument.clear();
  std::vector<size_t>& joinedNames = lists.joinedNames;
  joinedNames.clear();
  for (size_t k = 0; k < lists.pieces.size(); ++k) {
    if (lists.joinsBefore[k] && !out.empty()) {
      SToken joined;
      if (joinTokens(out.back(), lists.pieces[k], joined)) {
        out.back() = std::move(joined);
        fromArgument.back() = false;
        if (joinedNames.empty() || joinedNames.back() != out.size() - 1) joinedNames.push_back(out.size() - 1);
        continue;
      }
    }
    out.push_back(std::move(lists.pieces[k]));
    fromArgument.push_back(lists.pieceFromArgument[k]);
  }
}

// A name a join made is looked at once more, as a compiler looks at it.
void expandJoinedNames(SPastingLists& lists, const SPasting& pasting, TokenVector& out,
                       std::vector<bool>& fromArgument) {
  const std::vector<size_t>& joinedNames = lists.joinedNames;
  for (auto at = joinedNames.rbegin(); at != joinedNames.rend(); ++at) {
    if (out[*at].type != IDENTIFIER) continue;
    TokenVector& name = lists.expanded;
    name.assign(1, out[*at]);
    pasting.expand(name);
    if (name.size() == 1 && name.front().type == IDENTIFIER && std::string_view(name.front().text()) == out[*at].text())
      continue;
    const auto position = static_cast<std::ptrdiff_t>(*at);
    out.erase(out.begin() + position);
    fromArgument.erase(fromArgument.begin() + position);
    out.insert(out.begin() + position, name.begin(), name.end());
    fromArgument.insert(fromArgument.begin() + position, name.size(), false);
  }
}

}  // namespace

void expandPasting(const SMacroDefinition& macro, const MacroArguments& arguments, const TokenVector& tokens,
                   const SPasting& pasting, const std::function<bool(const MacroArgument&)>& stringize,
                   TokenVector& out, std::vector<bool>& fromArgument) {
  // First the pieces as forEachExpandedToken gives them, each marked when
  // it joins the one before; then the joins.
  // Lists of its own only when the caller keeps none.
  std::unique_ptr<SPastingLists> ownLists;
  if (pasting.lists == nullptr) ownLists = std::make_unique<SPastingLists>();
  SPastingLists& lists = pasting.lists != nullptr ? *pasting.lists : *ownLists;
  lists.pieces.clear();
  lists.pieceFromArgument.clear();
  lists.joinsBefore.clear();
  lists.argumentExpanded.clear();
  collectPieces(macro, arguments, tokens, pasting, stringize, lists);
  joinPieces(lists, out, fromArgument);
  if (pasting.expand) expandJoinedNames(lists, pasting, out, fromArgument);
}
