// One token of a source file. The file's token vector owns its tokens and
// every token owns its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/token_type.h"

struct SToken {
  // The scanner's line count when the token was matched (from 1). The count
  // has already taken in the line ends inside the match, so an ENDLINE carries
  // the number of the line after it.
  int32_t line = 0;
  int32_t type = 0;  // a TokenType code
  // Owned, NUL-terminated text in the system code page, or null. Only the
  // codes that carryText() have one (and a directive word the preprocessor
  // turned into a name).
  char* text = nullptr;

  // An empty token: line and type 0, no text.
  SToken() = default;
  SToken(int32_t line, int32_t type, const char* text);
  // As above with a text of the given length (no NUL needed within it).
  SToken(int32_t line, int32_t type, const char* text, size_t length);
  SToken(const SToken& other);
  SToken& operator=(const SToken& other);
  // The moves and the destructor are inline: the preprocessor's erasures
  // and the vectors' growth move tokens by the million.
  SToken(SToken&& other) noexcept : line(other.line), type(other.type), text(other.text) { other.text = nullptr; }
  SToken& operator=(SToken&& other) noexcept {
    if (this != &other) {
      delete[] text;
      text = other.text;
      other.text = nullptr;
      line = other.line;
      type = other.type;
    }
    return *this;
  }
  ~SToken() { delete[] text; }

  // Replaces the text with a fresh copy of value (null clears it).
  void setText(const char* value);
};

using TokenVector = std::vector<SToken>;
