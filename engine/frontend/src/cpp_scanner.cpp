#include "frontend/cpp_scanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "frontend/console_line.h"

// The rules, in priority order (for matches of equal length the first one
// wins):
//   1  one or more blanks (space, tab): nothing
//   2  one or more of CR, VT, FF: nothing
//   3  any run of blanks, CR, VT, FF, then LF: ENDLINE
//   4  each keyword of the token table (codes WORD_AND to the table's end),
//      as spelled: its code
//   5  L? " (item | escape)* ", an item any byte but " \ LF, an escape a
//      backslash and one of LF " ' ? \ a b f n r t v 0-7, or \x and hex digits:
//      STRINGS, without L and quotes
//   6  L? ' (item | escape)+ ' with ' for " and no escaped LF: CHARS
//   7  " any bytes but " and LF ": H_CHAR, without quotes
//   8  [A-Za-z_][A-Za-z0-9_]*: IDENTIFIER, where a letter may also be a whole
//      UTF-8 character that can stand in a name (every character beyond
//      ASCII but spaces, punctuation, symbols and controls)
//   9  [1-9][0-9]* S: INTEGERNUMBER, S being ([uU][lL]?|[lL][uU]?)?
//  10  0[0-7]* S: OCTALNUMBER
//  11  0[xX][0-9a-fA-F]+ S: HEXNUMBER
//  12  (([0-9]*\.[0-9]+|[0-9]+\.[0-9]*)E?|[0-9]+E)[fFlL]?, E being
//      [eE][+-]?[0-9]+: FLOATNUMBER
//  13  the punctuators of the token table, one and then two and three
//      characters long: their codes
//  14  /* up to the next */, its line ends counted: nothing; LEXERROR when
//      the text ends first, and then the end
//  15  // up to the next LF, which is left for rule 3: nothing
//  16  include, blanks, <, any bytes but > and LF, >: Q_CHAR, the text
//      between < and >
//  17  any other single character but LF: LEXERROR, reported on the console;
//      a whole UTF-8 character that cannot stand in a name is one such
//      character, a byte that begins none is one too
//
// Every match also has a reach: how far the rules had to look to decide it,
// the byte that ended it included (for the longest rule still possible at
// that byte). A reach of kLongestMatch bytes or more is the overflow.

namespace {

enum : uint16_t {
  kWordStart = 1 << 0,   // [A-Za-z_]
  kWordChar = 1 << 1,    // [A-Za-z0-9_]
  kDigit = 1 << 2,       // [0-9]
  kHexDigit = 1 << 3,    // [0-9a-fA-F]
  kSpace = 1 << 4,       // blank, CR, VT, FF
  kStringItem = 1 << 5,  // any byte but " \ LF NUL
  kCharItem = 1 << 6,    // any byte but ' \ LF NUL
  kEscaped = 1 << 7,     // what may follow a backslash: " ' ? \ a b f n r t v 0-7
  kPunctuator = 1 << 8,  // the first byte of a punctuator
  kUtf8Lead = 1 << 9,    // the first byte of a UTF-8 character of two to four bytes
};

constexpr std::array<uint16_t, 256> kClasses = [] {
  std::array<uint16_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    uint16_t k = 0;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (letter || c == '_') k |= kWordStart | kWordChar;
    if (digit) k |= kWordChar | kDigit;
    if (digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) k |= kHexDigit;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') k |= kSpace;
    if (c != '"' && c != '\\' && c != '\n' && c != 0) k |= kStringItem;
    if (c != '\'' && c != '\\' && c != '\n' && c != 0) k |= kCharItem;
    for (char e : std::string_view("\"'?\\abfnrtv01234567"))
      if (c == e) k |= kEscaped;
    for (char p : std::string_view("#\\{}[]();:?.+-*/%^&|~!=<>,"))
      if (c == p) k |= kPunctuator;
    if (c >= 0xC2 && c <= 0xF4) k |= kUtf8Lead;
    classes[c] = k;
  }
  return classes;
}();

inline bool is(char c, uint16_t mask) { return (kClasses[static_cast<unsigned char>(c)] & mask) != 0; }

// The keywords, found by a hash of their length and three of their bytes.
struct SKeyword {
  const char* spelling = nullptr;
  size_t length = 0;
  int code = 0;
};

constexpr size_t kKeywordSlots = 512;
constexpr size_t kLongestKeyword = 16;

constexpr size_t keywordHash(const char* s, size_t n) {
  const auto b = [](char c) { return static_cast<size_t>(static_cast<unsigned char>(c)); };
  return (n * 101 + b(s[0]) * 7 + b(s[n / 2]) * 3 + b(s[n - 1]) * 31) & (kKeywordSlots - 1);
}

constexpr std::array<SKeyword, kKeywordSlots> kKeywords = [] {
  std::array<SKeyword, kKeywordSlots> table{};
  for (int code = WORD_AND; code < kTokenTypeCount; ++code) {
    const char* spelling = tokenSpelling(code);
    size_t length = 0;
    while (spelling[length] != '\0') ++length;
    if (length < 2 || length > kLongestKeyword) throw "a keyword outside the lengths the scanner looks up";
    size_t slot = keywordHash(spelling, length);
    while (table[slot].code != 0) slot = (slot + 1) & (kKeywordSlots - 1);
    table[slot] = {spelling, length, code};
  }
  return table;
}();

// By first byte, the lengths of the keywords that begin with it (bit n for
// length n): most names are told from every keyword by these alone.
constexpr std::array<uint32_t, 256> kKeywordLengths = [] {
  std::array<uint32_t, 256> lengths{};
  for (const SKeyword& keyword : kKeywords)
    if (keyword.code != 0) lengths[static_cast<unsigned char>(keyword.spelling[0])] |= uint32_t{1} << keyword.length;
  return lengths;
}();

// The keyword code of a word, 0 for a name.
inline int keywordCode(const char* s, size_t n) {
  if (n < 2 || n > kLongestKeyword) return 0;
  if ((kKeywordLengths[static_cast<unsigned char>(s[0])] >> n & 1) == 0) return 0;
  for (size_t slot = keywordHash(s, n);; slot = (slot + 1) & (kKeywordSlots - 1)) {
    const SKeyword& keyword = kKeywords[slot];
    if (keyword.code == 0) return 0;
    if (keyword.length == n && std::memcmp(keyword.spelling, s, n) == 0) return keyword.code;
  }
}

// The length of the whole UTF-8 character of two to four bytes at s (a
// lead byte and its continuation bytes, no overlong form, no surrogate,
// nothing past U+10FFFF), 0 when none stands there; its code point in cp.
inline int utf8Character(const char* s, char32_t& cp) {
  const auto b = [s](int i) { return static_cast<unsigned char>(s[i]); };
  const auto follows = [&](int i) { return (b(i) & 0xC0) == 0x80; };
  const unsigned lead = b(0);
  if (lead < 0xC2 || lead > 0xF4 || !follows(1)) return 0;
  if (lead < 0xE0) {
    cp = ((lead & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    return 2;
  }
  if (!follows(2)) return 0;
  if (lead < 0xF0) {
    cp = ((lead & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    return cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF) ? 3 : 0;
  }
  if (!follows(3)) return 0;
  cp = ((lead & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
  return cp >= 0x10000 && cp <= 0x10FFFF ? 4 : 0;
}

// Whether a character beyond ASCII may stand in a name: not a control, a
// space, punctuation or a symbol of the blocks code and its comments use
// (Latin-1's signs, general punctuation, arrows, mathematical and technical
// signs, box drawing, shapes and dingbats, CJK punctuation, specials, emoji).
inline bool mayStandInName(char32_t cp) {
  if (cp <= 0xBF) return cp == 0xAA || cp == 0xB5 || cp == 0xB7 || cp == 0xBA;
  if (cp == 0xD7 || cp == 0xF7) return false;
  if (cp >= 0x2000 && cp <= 0x206F) return false;
  if (cp >= 0x2190 && cp <= 0x23FF) return false;
  if (cp >= 0x2500 && cp <= 0x27BF) return false;
  if (cp >= 0x3000 && cp <= 0x3003) return false;
  if (cp == 0xFEFF || (cp >= 0xFFF0 && cp <= 0xFFFF)) return false;
  return cp < 0x1F000 || cp > 0x1FAFF;
}

// The length of a UTF-8 character at s that may stand in a name, else 0.
inline int nameCharacter(const char* s) {
  char32_t cp = 0;
  const int length = utf8Character(s, cp);
  return length != 0 && mayStandInName(cp) ? length : 0;
}

// The end of a long or long long suffix (l, L, ll, LL) at s.
inline const char* longSuffix(const char* s) {
  if (*s == 'l' || *s == 'L') return s[1] == *s ? s + 2 : s + 1;
  return s;
}

// The end of an integer suffix ([uU]L?|L[uU]?)?, L a long or long long
// suffix, that starts at s.
inline const char* integerSuffix(const char* s) {
  if (*s == 'u' || *s == 'U') return longSuffix(s + 1);
  const char* l = longSuffix(s);
  if (l > s && (*l == 'u' || *l == 'U')) ++l;
  return l;
}

// The end of a run of digits of the class at s, a single quote between two
// digits (1'000'000) taken in.
inline const char* digitRun(const char* s, uint16_t digit) {
  for (;;) {
    while (is(*s, digit)) ++s;
    if (*s != '\'' || !is(s[-1], digit) || !is(s[1], digit)) return s;
    ++s;
  }
}

// The end of a literal's user suffix at s (a name that starts with an
// underscore, or one of the standard library's), or s when none stands
// there. A name may follow a number only where it is one of these.
inline const char* userSuffix(const char* s, bool number) {
  if (!is(*s, kWordStart)) return s;
  const char* e = s + 1;
  while (is(*e, kWordChar)) ++e;
  if (*s == '_') return e;
  const std::string_view name(s, static_cast<size_t>(e - s));
  static constexpr std::string_view kNumberSuffixes[] = {"h", "min", "s", "ms", "us", "ns", "d", "y", "i", "il", "if"};
  static constexpr std::string_view kStringSuffixes[] = {"s", "sv"};
  if (number) {
    for (std::string_view suffix : kNumberSuffixes)
      if (name == suffix) return e;
  } else {
    for (std::string_view suffix : kStringSuffixes)
      if (name == suffix) return e;
  }
  return s;
}

// The length of a literal's encoding prefix (L, u8, u, U) that the word of
// the given length at q is, or 0.
inline size_t encodingPrefix(const char* q, size_t length) {
  if (length == 1 && (*q == 'L' || *q == 'u' || *q == 'U')) return 1;
  if (length == 2 && q[0] == 'u' && q[1] == '8') return 2;
  return 0;
}

}  // namespace

CCppScanner::CCppScanner(const std::string& text) : p_(text.data()), end_(text.data() + text.size()) {}

int CCppScanner::nextToken() {
  if (failed_) return 0;
  previous_ = scan();
  return previous_;
}

bool CCppScanner::overflow() {
  // One write, so lines of scanners on other threads cannot cut into it.
  if (overflowLine_)
    std::cerr << std::string("input buffer overflow, can't enlarge buffer because scanner uses REJECT\n") << std::flush;
  failed_ = true;
  return false;
}

int CCppScanner::scan() {
  for (;;) {
    const char* q = p_;
    const char c = *q;
    const uint16_t k = kClasses[static_cast<unsigned char>(c)];
    if (k & kWordStart) return word(q);
    if (k & kSpace) {
      if (int code = blanks(q)) return code;
      if (failed_) return 0;
      continue;
    }
    if (c == '\n') {
      p_ = q + 1;
      ++line_;
      return ENDLINE;
    }
    if (k & kDigit) return number(q);
    if (c == '"') return quoted(q, 0);
    if (c == '\'') return character(q, 0);
    if (c == '/' && q[1] == '/') {
      // A line comment: up to its line end, which rule 3 takes.
      const void* lf = std::memchr(q + 2, '\n', static_cast<size_t>(end_ - (q + 2)));
      p_ = lf != nullptr ? static_cast<const char*>(lf) : end_;
      continue;
    }
    if (c == '/' && q[1] == '*') {
      if (int code = blockComment(q)) return code;
      continue;
    }
    if (k & kPunctuator) return punctuator(q);
    if (c == '\0') {
      if (q == end_) return 0;
      p_ = q + 1;  // no NUL is handed in; one would read as a blank
      continue;
    }
    if (k & kUtf8Lead) {
      // A letter of a name, or one character no rule takes, however many
      // bytes it has.
      if (nameCharacter(q) != 0) return word(q);
      char32_t cp = 0;
      if (const int length = utf8Character(q, cp)) return unknown(q, q + length, length);
    }
    return unknown(q, q + 1);
  }
}

int CCppScanner::blanks(const char* q) {
  const char* r = q + 1;
  while (is(*r, kSpace)) ++r;
  if (*r == '\n') {
    if (!take(r + 1, r + 1)) return 0;
    ++line_;
    return ENDLINE;
  }
  // Blanks, and runs of CR, VT and FF, that no LF ends: nothing.
  take(r, r);
  return 0;
}

int CCppScanner::word(const char* q) {
  const char* r = q + (is(*q, kWordStart) ? 1 : nameCharacter(q));
  for (;;) {
    while (is(*r, kWordChar)) ++r;
    if (!is(*r, kUtf8Lead)) break;
    const int letter = nameCharacter(r);
    if (letter == 0) break;
    r += letter;
  }
  const size_t length = static_cast<size_t>(r - q);
  if (*r == '"' || *r == '\'') {
    if (const size_t prefix = encodingPrefix(q, length)) {
      return *r == '"' ? quoted(q, prefix) : character(q, prefix);
    }
    if (*r == '"' && q[length - 1] == 'R' && (length == 1 || encodingPrefix(q, length - 1) != 0)) {
      if (const int code = rawString(q, r); code >= 0) return code;
    }
  }
  const int code = keywordCode(q, length);
  const char* reach = r;
  if (code == WORD_INCLUDE && (*r == ' ' || *r == '\t')) {
    // A header name in angle brackets after include and blanks.
    const char* open = r + 1;
    while (*open == ' ' || *open == '\t') ++open;
    reach = open;
    if (*open == '<') {
      const char* close = open + 1;
      while (*close != '>' && *close != '\n' && *close != '\0') ++close;
      if (*close == '>') {
        if (!take(close + 1, close + 1)) return 0;
        currentText_ = std::string_view(open + 1, static_cast<size_t>(close - (open + 1)));
        return Q_CHAR;
      }
      reach = close;
    }
  }
  if (!take(r, reach)) return 0;
  if (code != 0) return code;
  currentText_ = std::string_view(q, length);
  return IDENTIFIER;
}

int CCppScanner::number(const char* q) {
  // Every number rule that fits, the longest match (the first rule among
  // equals) taken; reach is where the last rule still possible ended.
  const char* best = nullptr;
  int bestCode = 0;
  const char* reach = q + 1;
  const auto consider = [&](const char* end, int code) {
    if (best == nullptr || end > best) {
      best = end;
      bestCode = code;
    }
    reach = std::max(reach, end);
  };
  const char* digits = digitRun(q, kDigit);
  if (digits > q) {
    if (*q != '0') {
      consider(integerSuffix(digits), INTEGERNUMBER);
    } else {
      const char* octal = q + 1;
      while (*octal >= '0' && *octal <= '7') ++octal;
      consider(integerSuffix(octal), OCTALNUMBER);
      if (q[1] == 'x' || q[1] == 'X') {
        const char* hex = digitRun(q + 2, kHexDigit);
        if (hex > q + 2) consider(integerSuffix(hex), HEXNUMBER);
        else reach = std::max(reach, q + 2);
      } else if ((q[1] == 'b' || q[1] == 'B') && (q[2] == '0' || q[2] == '1')) {
        // A binary number (0b1010) reads as an integer of its spelling.
        const char* binary = q + 2;
        while (*binary == '0' || *binary == '1' || (*binary == '\'' && (binary[1] == '0' || binary[1] == '1'))) ++binary;
        consider(integerSuffix(binary), INTEGERNUMBER);
      }
    }
  }
  // A float: digits, a point and digits (not both empty), an exponent; or
  // digits and an exponent; then an optional suffix.
  const char* f = digits;
  bool mantissa = false;
  if (*f == '.') {
    const char* fraction = is(f[1], kDigit) ? digitRun(f + 1, kDigit) : f + 1;
    if (digits > q || fraction > f + 1) {
      mantissa = true;
      f = fraction;
    }
  }
  bool exponent = false;
  if (*f == 'e' || *f == 'E') {
    const char* sign = f + 1;
    if (*sign == '+' || *sign == '-') ++sign;
    const char* power = is(*sign, kDigit) ? digitRun(sign, kDigit) : sign;
    if (power > sign) {
      exponent = true;
      f = power;
    } else {
      reach = std::max(reach, sign);
    }
  }
  if (mantissa || exponent) {
    if (*f == 'f' || *f == 'F' || *f == 'l' || *f == 'L') ++f;
    consider(f, FLOATNUMBER);
  } else {
    reach = std::max(reach, f);
  }
  // A user suffix (10_km, 5ms) belongs to the number.
  const char* suffixed = userSuffix(best, true);
  if (!take(suffixed, std::max(reach, suffixed))) return 0;
  currentText_ = std::string_view(q, static_cast<size_t>(suffixed - q));
  return bestCode;
}

namespace {

// The items and escapes of a literal after its opening quote, up to its
// closing quote: that quote, or null with death set to the byte where the
// rule fails (a LF, a backslash and a byte that makes no escape, the end).
// items is the class of the bytes that stand for themselves; an escaped LF
// is counted in lineEnds when escapedLf allows one.
const char* closingQuote(const char* open, uint16_t items, bool escapedLf, int& lineEnds, const char*& death) {
  const char quote = *open;
  for (const char* s = open + 1;;) {
    while (is(*s, items)) ++s;
    if (*s == quote) return s;
    if (*s != '\\') {
      death = s;  // LF, or the end
      return nullptr;
    }
    const char next = s[1];
    if (next == '\n' && escapedLf) {
      ++lineEnds;
      s += 2;
    } else if (next != '\n' && is(next, kEscaped)) {
      s += 2;
    } else if (next == 'x' && is(s[2], kHexDigit)) {
      s += 3;
    } else {
      death = next == 'x' ? s + 2 : s + 1;
      return nullptr;
    }
  }
}

}  // namespace

int CCppScanner::quoted(const char* q, size_t prefix) {
  const char* open = q + prefix;
  int lineEnds = 0;
  const char* death = nullptr;
  if (const char* close = closingQuote(open, kStringItem, true, lineEnds, death)) {
    const bool literalOperator = previous_ == WORD_OPERATOR && prefix == 0 && close == open + 1;
    const char* end = literalOperator ? close + 1 : userSuffix(close + 1, false);
    if (!take(end, end)) return 0;
    line_ += lineEnds;
    currentText_ = std::string_view(open + 1, static_cast<size_t>(close - (open + 1)));
    return STRINGS;
  }
  if (prefix != 0) return lonePrefix(q, prefix, death);
  // A header name in quotes: any bytes up to the first quote on the line.
  const char* h = open + 1;
  while (*h != '"' && *h != '\n' && *h != '\0') ++h;
  if (*h == '"') {
    if (!take(h + 1, std::max(death, h + 1))) return 0;
    currentText_ = std::string_view(open + 1, static_cast<size_t>(h - (open + 1)));
    return H_CHAR;
  }
  return unknown(q, std::max(death, h));
}

int CCppScanner::character(const char* q, size_t prefix) {
  const char* open = q + prefix;
  int lineEnds = 0;
  const char* death = nullptr;
  const char* close = closingQuote(open, kCharItem, false, lineEnds, death);
  if (close == open + 1) {
    death = close;  // no item
    close = nullptr;
  }
  if (close != nullptr) {
    const char* end = userSuffix(close + 1, false);
    if (!take(end, end)) return 0;
    currentText_ = std::string_view(open + 1, static_cast<size_t>(close - (open + 1)));
    return CHARS;
  }
  return prefix != 0 ? lonePrefix(q, prefix, death) : unknown(q, death);
}

int CCppScanner::lonePrefix(const char* q, size_t prefix, const char* reach) {
  if (!take(q + prefix, reach)) return 0;
  currentText_ = std::string_view(q, prefix);
  return IDENTIFIER;
}

int CCppScanner::rawString(const char* q, const char* quote) {
  // R"delimiter( ... )delimiter": the delimiter is up to 16 bytes, none of
  // them a blank, a parenthesis, a backslash or a line end; the text runs
  // over lines as written, escapes and all.
  const char* open = quote + 1;
  const char* delimiterEnd = open;
  while (delimiterEnd - open <= 16 && *delimiterEnd != '(' && *delimiterEnd != '\0' &&
         std::strchr(" ()\\\t\v\f\r\n\"", *delimiterEnd) == nullptr)
    ++delimiterEnd;
  if (*delimiterEnd != '(' || delimiterEnd - open > 16) return -1;
  const std::string_view delimiter(open, static_cast<size_t>(delimiterEnd - open));
  const char* text = delimiterEnd + 1;
  for (const char* r = text; r < end_; ++r) {
    if (*r != ')' || static_cast<size_t>(end_ - (r + 1)) < delimiter.size() + 1) continue;
    if (std::string_view(r + 1, delimiter.size()) != delimiter || r[1 + delimiter.size()] != '"') continue;
    const char* close = r + 1 + delimiter.size();
    const char* end = userSuffix(close + 1, false);
    if (!take(end, end)) return 0;
    line_ += static_cast<int>(std::count(text, r, '\n'));
    currentText_ = std::string_view(text, static_cast<size_t>(r - text));
    return STRINGS;
  }
  return -1;  // no end: the prefix is a name
}

int CCppScanner::punctuator(const char* q) {
  const char c = q[0];
  const char d = q[1];
  int length = 1;
  int code = 0;
  switch (c) {
    case '#': code = d == '#' ? (length = 2, SHARPSHARP) : SHARP; break;
    case '\\': code = SLASH; break;
    case '{': code = LC; break;
    case '}': code = RC; break;
    case '[': code = LB; break;
    case ']': code = RB; break;
    case '(': code = LP; break;
    case ')': code = RP; break;
    case ';': code = SEMI; break;
    case '?': code = QUESTION; break;
    case ',': code = COMMA; break;
    case '~': code = NEGATE; break;
    case ':': code = d == ':' ? (length = 2, CLCL) : COLON; break;
    case '.':
      if (is(d, kDigit)) return number(q);
      if (d == '.' && q[2] == '.') code = (length = 3, ELLIPSIS);
      else if (d == '*') code = (length = 2, DOTSTAR);
      else code = DOT;
      break;
    case '+': code = d == '=' ? (length = 2, PLUSASSIGN) : d == '+' ? (length = 2, ICR) : PLUS; break;
    case '-':
      if (d == '>') code = q[2] == '*' ? (length = 3, ARROWSTAR) : (length = 2, ARROW);
      else code = d == '=' ? (length = 2, MINUSASSIGN) : d == '-' ? (length = 2, DECR) : MINUS;
      break;
    case '*': code = d == '=' ? (length = 2, MULTASSIGN) : STAR; break;
    case '/': code = d == '=' ? (length = 2, DIVASSIGN) : DIV; break;
    case '%': code = d == '=' ? (length = 2, MODASSIGN) : MOD; break;
    case '^': code = d == '=' ? (length = 2, ERASSIGN) : XOR; break;
    case '&': code = d == '=' ? (length = 2, ANDASSIGN) : d == '&' ? (length = 2, ANDAND) : AND; break;
    case '|': code = d == '=' ? (length = 2, ORASSIGN) : d == '|' ? (length = 2, OROR) : OR; break;
    case '!': code = d == '=' ? (length = 2, NE) : NOT; break;
    case '=': code = d == '=' ? (length = 2, EQ) : ASSIGN; break;
    case '<':
      if (d == '<') code = q[2] == '=' ? (length = 3, LSASSIGN) : (length = 2, LS);
      else code = d == '=' ? (length = 2, LE) : LT_;
      break;
    case '>':
      if (d == '>') code = q[2] == '=' ? (length = 3, RSASSIGN) : (length = 2, RS);
      else code = d == '=' ? (length = 2, GE) : GT;
      break;
    default: return unknown(q, q + 1);
  }
  p_ = q + length;
  return code;
}

int CCppScanner::blockComment(const char* q) {
  for (const char* r = q + 2;; ++r) {
    const char c = *r;
    if (c == '*') {
      if (r[1] == '/') {
        p_ = r + 2;
        return 0;
      }
    } else if (c == '\n') {
      ++line_;
    } else if (c == '\0' && r == end_) {
      p_ = end_;
      return LEXERROR;
    }
  }
}

int CCppScanner::unknown(const char* q, const char* reach, int length) {
  if (!take(q + length, reach)) return 0;
  if (console_ && ++unknownTokens_ <= kShownUnknownTokens) {
    // One write, so lines of scanners on other threads cannot cut into it.
    std::string text = "---------- Error Unkonwn Token  ---------- \n<";
    for (int i = 0; i < length; ++i) {
      const auto byte = static_cast<unsigned char>(q[i]);
      // A character of several bytes prints as it is; control bytes and a
      // lone byte past ASCII (a binary file's) as \xNN.
      if ((byte >= 0x20 && byte != 0x7f) && (byte < 0x80 || length > 1)) {
        text += static_cast<char>(byte);
      } else {
        static const char kDigits[] = "0123456789abcdef";
        text += "\\x";
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
      }
    }
    text += '>';
    writeConsoleText(text);
  }
  return LEXERROR;
}

CCppScanner::~CCppScanner() {
  // A binary file read as source has an unknown token every few bytes: the
  // console gets the first few and a count, not the file.
  if (console_ && unknownTokens_ > kShownUnknownTokens)
    writeConsoleText("\n---------- " + std::to_string(unknownTokens_ - kShownUnknownTokens) +
                     " more unknown tokens not shown ----------\n");
}
