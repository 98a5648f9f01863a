/*
 * Turns tokens back into text. tokenText renders one token of a file's vector, and the join
 * functions call it for each index in a list and append the results to one string. Two templates
 * hold the loops, so the span and CTokenIndexList overloads give the same text. The case and
 * number helpers at the end don't touch tokens.
 */
#include "frontend/unit_text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

std::string quoted(const char* text, char quote) {
  std::string out(1, quote);
  if (text != nullptr) out += text;
  out += quote;
  return out;
}

}  // namespace

// A bad index throws, while a token type outside the known range gives "Error Token".
std::string tokenText(const TokenVector& tokens, int index) {
  if (index < 0 || index >= static_cast<int>(tokens.size())) throw std::out_of_range("file token index out of range");
  const SToken& token = tokens[index];
  if (token.type < SHARP || token.type >= kTokenTypeCount) return "Error Token";
  switch (token.type) {
    case STRINGS:
    case H_CHAR:
      return quoted(token.text(), '"');
    case CHARS:
      return quoted(token.text(), '\'');
    case Q_CHAR:
      return std::string("include<") + (token.text() != nullptr ? token.text() : "") + ">";
    default:
      break;
  }
  // A fixed spelling for the type wins over the token's own text; a null text becomes an empty
  // string.
  if (const char* spelling = tokenSpelling(token.type)) return spelling;
  return token.text() != nullptr ? token.text() : "";
}

namespace {

template <class Indices>
std::string joinText(const TokenVector& tokens, const Indices& indices, bool withBlanks) {
  std::string out;
  for (size_t i = 0; i < indices.size(); ++i) {
    if (withBlanks && i > 0) out += ' ';
    out += tokenText(tokens, indices[i]);
  }
  return out;
}

template <class Indices>
std::string joinRange(const TokenVector& tokens, const Indices& indices, int first, int last, bool withBlanks) {
  std::string out;
  // first and last are inclusive positions in indices, not token indices. With five entries, first
  // -1 and last 9 cover positions 0 to 4.
  for (int position = first < 0 ? 0 : first; position <= last && position < static_cast<int>(indices.size());
       ++position) {
    out += tokenText(tokens, indices[static_cast<size_t>(position)]);
    if (withBlanks && position != last) out += ' ';
  }
  return out;
}

}  // namespace

std::string joinTokenText(const TokenVector& tokens, std::span<const int> indices, bool withBlanks) {
  return joinText(tokens, indices, withBlanks);
}

std::string joinTokenText(const TokenVector& tokens, const CTokenIndexList& indices, bool withBlanks) {
  return joinText(tokens, indices, withBlanks);
}

std::string joinTokenRange(const TokenVector& tokens, std::span<const int> indices, int first, int last,
                           bool withBlanks) {
  return joinRange(tokens, indices, first, last, withBlanks);
}

std::string joinTokenRange(const TokenVector& tokens, const CTokenIndexList& indices, int first, int last,
                           bool withBlanks) {
  return joinRange(tokens, indices, first, last, withBlanks);
}

void toLowerInPlace(std::string& text) {
  // std::tolower is undefined for negative values other than EOF, and char may be signed, hence
  // the cast.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string toLowerCopy(const std::string& text) {
  std::string copy = text;
  toLowerInPlace(copy);
  return copy;
}

std::string intToString(int value) { return std::to_string(value); }

std::string intToHex6(int value) {
  char buffer[16];
  // Six digits is a minimum: 255 gives "0000ff", but -1 gives "ffffffff".
  std::snprintf(buffer, sizeof buffer, "%06x", static_cast<unsigned>(value));
  return buffer;
}

// Parsing stops at the first character that isn't a hex digit; text without digits gives 0.
int hexToInt(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 16)); }
