#include "frontend/token_store.h"

#include <iostream>
#include <sstream>

#include "frontend/buffered_file_reader.h"
#include "frontend/cpp_scanner.h"
#include "frontend/log_prefix.h"

namespace {

constexpr int kMessageProjectFile = 3;

}  // namespace

void writeUnreadableFileLine(int message, const std::string& path) {
  // One write, so that lines of other threads cannot cut into it.
  std::string line = logPrefix(message) + ": " + path + " : " + logPrefix(303) + "\n";
  std::cout << line << std::flush;
}

void scanText(const std::string& text, TokenVector& tokens) {
  std::istringstream input(text);
  CCppScanner scanner(&input, nullptr);
  TokenVector gathered;
  gathered.reserve(text.size() / 4);
  int previous = 0;
  while (int code = scanner.nextToken()) {
    // A backslash at the end of a line joins the two lines: the SLASH and
    // the line end both go (the line end has taken any blanks before it).
    if (previous == SLASH && code == ENDLINE) {
      gathered.pop_back();
    } else {
      gathered.emplace_back(scanner.lineNumber(), code,
                            carriesText(code) ? scanner.currentText().c_str() : nullptr);
    }
    previous = code;
  }
  tokens.reserve(tokens.size() + gathered.size());
  for (SToken& token : gathered) tokens.push_back(std::move(token));
}

bool CTokenStore::loadFile(const std::string& filePath) {
  path = filePath;
  CBufferedFileReader reader(filePath);
  std::string text;
  if (!reader.isOpen() || !reader.readAll(text, "\r\n")) {
    if (console) writeUnreadableFileLine(kMessageProjectFile, filePath);
    return false;
  }
  reader.close();
  scanText(text, tokens);
  return true;
}
