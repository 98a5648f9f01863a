// The C/C++ scanner: a table-driven scanner generated from cpp_scanner.l.
//
// One scanner is made for one file's text, asked for tokens until it answers
// 0 and then deleted. All its state, the current token text included, is its
// own; the generated tables are constant and shared, so scanners on several
// threads never meet.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#ifndef __FLEX_LEXER_H
#include <FlexLexer.h>
#endif

#include "frontend/token_type.h"

// Text the scanner reads in pieces instead of reading an input stream.
class CScanSource {
 public:
  virtual ~CScanSource() = default;
  // Copies up to size bytes of the text that follows to buffer; answers how
  // many, 0 at the end of the text.
  virtual int read(char* buffer, int size) = 0;
};

class CCppScanner : public yyFlexLexer {
 public:
  // A scanner at line 1 over the input; a null output means the standard
  // output (echo is never used: every character is matched by some rule).
  CCppScanner(std::istream* input, std::ostream* output);
  // A scanner at line 1 over a source, which outlives it.
  explicit CCppScanner(CScanSource* source);
  ~CCppScanner() override;

  // The next token's code, 0 at the end of the input. A fatal condition of
  // the scanner machinery (a token longer than the input buffer, no memory,
  // a failed read) writes its line to the standard error stream and then
  // counts as the end of the input: this and every later call answer 0.
  int nextToken();

  // The generated rule matcher; nextToken is the safe way in.
  int yylex() override;

  // The line count: 1 at the start, raised by every line end matched so far.
  int lineNumber() const { return yylineno; }
  // The text of the last literal, name or header name (codes 40 to 49),
  // within the scanner's buffer: valid until the next token is read.
  std::string_view currentText() const { return currentText_; }
  // Whether a character no rule accepts is reported on the standard output
  // (on by default); the fatal line goes to the error stream regardless.
  void setConsole(bool console) { console_ = console; }

  // The input buffer's size in bytes (besides its two end markers): the
  // scan from the start of one token never reaches further.
  static constexpr int kInputBufferSize = 16384;

 protected:
  // Called by the generated code on a fatal condition. Never returns: the
  // default would end the process.
  [[noreturn]] void LexerError(const char* message) override;
  // The generated code's read of more input; a fatal overflow when the
  // match in progress has filled the input buffer.
  int LexerInput(char* buffer, int maxSize) override;

 private:
  void reportUnknownCharacter(char c);

  std::string_view currentText_;  // within the scanner's buffer
  CScanSource* source_ = nullptr;  // null: the input stream
  bool failed_ = false;
  bool console_ = true;
};
