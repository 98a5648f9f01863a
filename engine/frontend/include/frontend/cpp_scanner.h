// The C/C++ scanner: turns the text of one source file into token codes.
//
// The rules are tried on the rest of the text; the longest match wins and,
// among matches of equal length, the rule listed first (cpp_scanner.cpp
// lists them). The scanner knows nothing of preprocessing or of the
// grammar: '#' is just SHARP, and the preprocessor words are keywords
// wherever they stand. It keeps only the code of the token before: after
// the word operator, the suffix of "" is a name of its own (operator""sv
// names the operator ""sv).
//
// One scanner is made for one file's text, asked for tokens until it answers
// 0 and then dropped. All its state, the current token text included, is its
// own; its tables are constant and shared, so scanners on several threads
// never meet.
#pragma once

#include <string>
#include <string_view>

#include "frontend/token_type.h"

class CCppScanner {
 public:
  // A scanner at line 1 over the text, which outlives it. The text holds no
  // NUL (the loader reads a NUL as a blank before scanning).
  explicit CCppScanner(const std::string& text);

  // The next token's code, 0 at the end of the text. A match that has to
  // look at more than kLongestMatch bytes (a token, or a run of blanks, of
  // that length or more) writes the overflow line to the standard error
  // stream and then counts as the end of the text: this and every later
  // call answer 0.
  int nextToken();

  // Where the next match starts. The scanner reads nothing before it again.
  const char* position() const { return p_; }
  // The line count: 1 at the start, raised by every line end matched so far.
  int lineNumber() const { return line_; }
  // The text of the last literal, name or header name (codes 40 to 49),
  // within the scanned text.
  std::string_view currentText() const { return currentText_; }
  // Whether a character no rule accepts is reported on the standard output
  // (on by default); the overflow line goes to the error stream regardless.
  // The first kShownUnknownTokens of a text are reported, its bytes that do
  // not print as \xNN; the scanner's end says how many more there were.
  void setConsole(bool console) { console_ = console; }
  static constexpr int kShownUnknownTokens = 20;
  ~CCppScanner();
  CCppScanner(const CCppScanner&) = delete;
  CCppScanner& operator=(const CCppScanner&) = delete;
  // Whether the overflow line is written (on by default): a second scan of
  // a text that a first scan reported on already stays silent.
  void setOverflowLine(bool write) { overflowLine_ = write; }

  // The input buffer the scanner's rules were made for holds 16,384 bytes
  // besides its end markers: a match may look at most this many bytes from
  // its start, the byte that ends it included.
  static constexpr int kLongestMatch = 16383;

 private:
  int scan();
  int blanks(const char* q);
  int word(const char* q);
  int number(const char* q);
  // A string or character literal at q after an encoding prefix of the
  // given length.
  int quoted(const char* q, size_t prefix);
  int character(const char* q, size_t prefix);
  // A raw string whose prefix starts at q and whose quote is at quote; -1
  // when none stands there, 0 when the scan ends on it.
  int rawString(const char* q, const char* quote);
  // The L before a quote that opens no literal: a name.
  int lonePrefix(const char* q, size_t prefix, const char* reach);
  int punctuator(const char* q);
  int blockComment(const char* q);
  // A character of length bytes that no rule takes, reported on the
  // console; reach as in take.
  int unknown(const char* q, const char* reach, int length = 1);
  // Takes the match [p_, end) that was decided by looking at the bytes up
  // to reach; false on an overflow.
  bool take(const char* end, const char* reach) {
    if (reach - p_ >= kLongestMatch) return overflow();
    p_ = end;
    return true;
  }
  // Reports the overflow and ends the scan: false.
  bool overflow();

  const char* p_;
  const char* const end_;
  int line_ = 1;
  std::string_view currentText_;
  int previous_ = 0;  // the code of the last token answered
  bool failed_ = false;
  bool console_ = true;
  bool overflowLine_ = true;
  long unknownTokens_ = 0;  // reported or not
};
