// The token codes every stage of the front end speaks, and the parser's
// token-name table. Both come from token_table.def.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

enum TokenType : int {
#define PLOTRA_RUNTIME_TOKEN(enumerator, code, name) enumerator = code,
#define PLOTRA_TOKEN(enumerator, code, spelling) enumerator = code,
#define PLOTRA_KEYWORD(enumerator, code, spelling, starts, word) enumerator = code,
#include "frontend/token_table.def"
#undef PLOTRA_RUNTIME_TOKEN
#undef PLOTRA_TOKEN
#undef PLOTRA_KEYWORD
};

// Codes run from 0 to kTokenTypeCount - 1.
inline constexpr int kTokenTypeCount = 1 + std::max({
#define PLOTRA_RUNTIME_TOKEN(enumerator, code, name) code,
#define PLOTRA_TOKEN(enumerator, code, spelling) code,
#define PLOTRA_KEYWORD(enumerator, code, spelling, starts, word) code,
#include "frontend/token_table.def"
#undef PLOTRA_RUNTIME_TOKEN
#undef PLOTRA_TOKEN
#undef PLOTRA_KEYWORD
});

// The keyword-led declarations a keyword can begin (see token_table.def).
enum class DeclarationStart : unsigned char { NONE = 0, ENTRY = 1, MEMBER = 2, ANY = 3 };
// Whether a keyword is a built-in type word (see token_table.def).
enum class KeywordWord : unsigned char { PLAIN, TYPE };

namespace token_table_detail {

struct Entry {
  const char* name;      // the token-name table's text
  const char* spelling;  // fixed source text, or nullptr
  bool keyword;
  DeclarationStart starts;
  KeywordWord word;
};

constexpr std::array<Entry, kTokenTypeCount> build() {
  std::array<Entry, kTokenTypeCount> table{};
  table[0] = {"<0>", nullptr, false, DeclarationStart::NONE, KeywordWord::PLAIN};
  table[2] = {"<2>", nullptr, false, DeclarationStart::NONE, KeywordWord::PLAIN};
  int previous = -1;
  bool ordered = true;
  bool keywordsLast = true;
  auto put = [&](int code, const char* name, const char* spelling, bool keyword, DeclarationStart starts,
                 KeywordWord word) {
    if (code <= previous || code >= kTokenTypeCount) ordered = false;
    if (previous >= 0 && table[previous].keyword && !keyword) keywordsLast = false;
    previous = code;
    if (code >= 0 && code < kTokenTypeCount) table[code] = {name, spelling, keyword, starts, word};
  };
#define PLOTRA_RUNTIME_TOKEN(enumerator, code, name) \
  put(code, name, nullptr, false, DeclarationStart::NONE, KeywordWord::PLAIN);
#define PLOTRA_TOKEN(enumerator, code, spelling) \
  put(code, #enumerator, spelling, false, DeclarationStart::NONE, KeywordWord::PLAIN);
#define PLOTRA_KEYWORD(enumerator, code, spelling, starts, word) \
  put(code, #enumerator, spelling, true, DeclarationStart::starts, KeywordWord::word);
#include "frontend/token_table.def"
#undef PLOTRA_RUNTIME_TOKEN
#undef PLOTRA_TOKEN
#undef PLOTRA_KEYWORD
  // A table out of order or with a gap cannot build: the names would no
  // longer sit at their codes. The keywords close the table, so they stay
  // one range of codes.
  if (!ordered) throw "token codes must be listed in increasing order";
  if (!keywordsLast) throw "the keywords must be the last lines of the token table";
  for (const Entry& entry : table)
    if (entry.name == nullptr) throw "every token code needs a line";
  return table;
}

inline constexpr std::array<Entry, kTokenTypeCount> kTable = build();

}  // namespace token_table_detail

// The parser's token-name table: "<0>", "EOF", "<2>", "NULL_TREE_LOOKAHEAD",
// then the enumerator names ("DECLARATION", "DECLARATION2", ...). Indexed by code.
inline constexpr std::array<const char*, kTokenTypeCount> kTokenNames = [] {
  std::array<const char*, kTokenTypeCount> names{};
  for (int i = 0; i < kTokenTypeCount; ++i) names[i] = token_table_detail::kTable[i].name;
  return names;
}();

// The name of a code; nullptr outside 0..kTokenTypeCount - 1.
constexpr const char* tokenName(int code) {
  return code >= 0 && code < kTokenTypeCount ? kTokenNames[code] : nullptr;
}

// The fixed spelling of a punctuator or keyword ("::", "const_cast"; SLASH
// spells "/"); nullptr for every code whose text comes from the token.
constexpr const char* tokenSpelling(int code) {
  return code >= 0 && code < kTokenTypeCount ? token_table_detail::kTable[code].spelling : nullptr;
}

// The context tokens that choose the grammar's entry (never scanned).
constexpr bool isContextToken(int code) { return code >= DECLARATION && code <= NOPARSING; }
// Keywords, preprocessor words and Microsoft words: WORD_AND and every code
// after it.
constexpr bool isKeyword(int code) { return code >= WORD_AND && code < kTokenTypeCount; }
// Whether a keyword begins one of the keyword-led declarations of a file or
// namespace (member false) or of a class (member true).
constexpr bool beginsDeclaration(int code, bool member) {
  if (code < 0 || code >= kTokenTypeCount) return false;
  const auto starts = static_cast<unsigned>(token_table_detail::kTable[code].starts);
  return (starts & static_cast<unsigned>(member ? DeclarationStart::MEMBER : DeclarationStart::ENTRY)) != 0;
}
// Whether a keyword is a built-in type word, one that names a type by itself
// (int, unsigned, __int64, void; not const or __w64).
constexpr bool isTypeWord(int code) {
  return code >= 0 && code < kTokenTypeCount && token_table_detail::kTable[code].word == KeywordWord::TYPE;
}
// The tokens of a pointer operator in a declarator: *, & and && and the
// calling conventions that stand where they stand.
constexpr bool isPointerOperator(int code) {
  switch (code) {
    case STAR: case AND: case ANDAND:
    case WORD__CDECL: case WORD___CDECL: case WORD__FASTCALL: case WORD___FASTCALL: case WORD__STDCALL:
    case WORD___STDCALL:
      return true;
    default:
      return false;
  }
}
// The codes whose tokens carry a text: literals, names and header names.
constexpr bool carriesText(int code) { return code >= STRINGS && code <= Q_CHAR && code != NEWLINE; }

// Group edges the rest of the system counts on.
static_assert(LEXERROR == 12 && ENDLINE == 13 && SHARP == 14 && COMMA == 39);
static_assert(STRINGS == 40 && FLOATNUMBER == 43 && Q_CHAR == 49 && DOTSTAR == 50);
static_assert(SHARPSHARP == 75 && WORD_AND == 76 && WORD_TRUE == 135 && WORD_XOR_EQ == 149);
static_assert(WORD_INCLUDE == 150 && WORD_UNDEF == 160 && WORD__BASED == 161);
static_assert(token_table_detail::kTable[WORD_AND].keyword && !token_table_detail::kTable[WORD_AND - 1].keyword,
              "the keywords begin at WORD_AND");
