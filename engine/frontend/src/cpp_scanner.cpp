#include "frontend/cpp_scanner.h"

#include <iostream>
#include <string>

namespace {

// Thrown by LexerError out of the generated code; caught in nextToken.
struct ScannerFatal {};

}  // namespace

CCppScanner::CCppScanner(std::istream* input, std::ostream* output)
    : yyFlexLexer(input, output != nullptr ? output : &std::cout) {
  yylineno = 1;
}

CCppScanner::CCppScanner(CScanSource* source) : yyFlexLexer(nullptr, &std::cout), source_(source) { yylineno = 1; }

CCppScanner::~CCppScanner() = default;

int CCppScanner::nextToken() {
  if (failed_) return 0;
  try {
    return yylex();
  } catch (const ScannerFatal&) {
    failed_ = true;
    return 0;
  }
}

void CCppScanner::LexerError(const char* message) {
  std::string line = std::string(message) + "\n";
  std::cerr << line << std::flush;
  throw ScannerFatal{};
}

void CCppScanner::reportUnknownCharacter(char c) {
  if (!console_) return;
  // One write, so lines of scanners on other threads cannot cut into it.
  std::string text = "---------- Error Unkonwn Token  ---------- \n<";
  text += c;
  text += '>';
  std::cout << text;
}
