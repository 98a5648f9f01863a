#include "frontend/token_store.h"

#include <algorithm>

#include <istream>
#include <streambuf>

#include "frontend/buffered_file_reader.h"
#include "frontend/cpp_scanner.h"
#include "frontend/console_line.h"
#include "frontend/log_prefix.h"

namespace {

constexpr int kMessageProjectFile = 3;

// An input stream buffer over text that is already in memory, so the scanner
// reads it without a copy.
class CTextBuffer : public std::streambuf {
 public:
  explicit CTextBuffer(const std::string& text) {
    char* begin = const_cast<char*>(text.data());  // only ever read
    setg(begin, begin, begin + text.size());
  }
};

}  // namespace

void writeUnreadableFileLine(int message, const std::string& path) {
  writeConsoleLine(logPrefix(message) + ": " + path + " : " + logPrefix(303));
}

void scanText(const std::string& original, TokenVector& tokens, bool console) {
  // The generated scanner cannot take a NUL inside a token (its backing-up
  // state walk runs off its buffer); a NUL is no C/C++ text anyway, so it
  // reads as a blank.
  std::string withoutNul;
  const bool hasNul = original.find('\0') != std::string::npos;
  if (hasNul) {
    withoutNul = original;
    std::replace(withoutNul.begin(), withoutNul.end(), '\0', ' ');
  }
  const std::string& text = hasNul ? withoutNul : original;
  CTextBuffer buffer(text);
  std::istream input(&buffer);
  CCppScanner scanner(&input, nullptr);
  scanner.setConsole(console);
  tokens.reserve(tokens.size() + text.size() / 5);
  int previous = 0;
  while (int code = scanner.nextToken()) {
    // A backslash at the end of a line joins the two lines: the SLASH (the
    // last token this scan appended) and the line end both go. The line end
    // has taken any blanks before it.
    if (previous == SLASH && code == ENDLINE) {
      tokens.pop_back();
    } else {
      if (carriesText(code)) {
        const std::string_view text = scanner.currentText();
        tokens.emplace_back(scanner.lineNumber(), code, text.data(), text.size());
      } else {
        tokens.emplace_back(scanner.lineNumber(), code, nullptr);
      }
    }
    previous = code;
  }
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
  scanText(text, tokens, console);
  return true;
}
