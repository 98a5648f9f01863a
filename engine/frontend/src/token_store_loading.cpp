// Loading a file whole: its bytes read, their line ends made CR LF, and
// its tokens scanned into the store's vector.
#include <algorithm>
#include <cstring>
#include <memory>

#include "frontend/buffered_file_reader.h"
#include "frontend/console_line.h"
#include "frontend/large_block.h"
#include "frontend/log_prefix.h"
#include "token_store_internal.h"

namespace {

constexpr int kMessageProjectFile = 3;

// The last c in the size bytes from data, looked for in windows that double
// backwards from the end: the bytes compared are about as many as stand
// after it. One memrchr over all the bytes would read no more, but the
// address sanitizer checks the whole range it is given, which for each of a
// file's line ends is the file up to it.
const char* lastOf(const char* data, char c, size_t size) {
  size_t end = size;
  for (size_t window = 64; end > 0; window *= 2) {
    const size_t from = end > window ? end - window : 0;
    if (const void* found = memrchr(data + from, c, end - from)) return static_cast<const char*>(found);
    end = from;
  }
  return nullptr;
}

}  // namespace

// Each lone CR or LF gains its partner and the bytes after it move up.
void makeLineEnds(std::string& bytes) {
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  size_t missing = 0;
  for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr; ++p)
    missing += p == begin || p[-1] != '\r';
  bool hasCr = false;
  for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\r', end - p))) != nullptr; ++p) {
    hasCr = true;
    missing += p + 1 == end || p[1] != '\n';
  }
  if (missing == 0) return;
  // From the last line end to the first one that lacks a partner: what
  // follows a line end moves to its place, then the line end is written
  // whole before it.
  size_t read = bytes.size();
  size_t write = read + missing;
  bytes.resize(write);
  char* const data = bytes.data();
  while (write != read) {
    const char* lf = lastOf(data, '\n', read);
    const size_t afterLf = lf != nullptr ? static_cast<size_t>(lf - data) + 1 : 0;
    const char* cr = hasCr ? static_cast<const char*>(memrchr(data + afterLf, '\r', read - afterLf)) : nullptr;
    // The last line end: a CR after the last LF stands alone.
    const size_t at = cr != nullptr ? static_cast<size_t>(cr - data) : afterLf - 1;
    const size_t tail = read - (at + 1);
    write -= tail;
    std::memmove(data + write, data + at + 1, tail);
    write -= 2;
    data[write] = '\r';
    data[write + 1] = '\n';
    read = cr == nullptr && at > 0 && data[at - 1] == '\r' ? at - 1 : at;
  }
}

void writeUnreadableFileLine(int message, const std::string& path) {
  writeConsoleLine(logPrefix(message) + ": " + consolePath(path) + " : " + logPrefix(303));
}

void appendWithText(TokenVector& tokens, const CCppScanner& scanner, int code) {
  const std::string_view text = scanner.currentText();
  tokens.emplace_back(scanner.lineNumber(), code, text.data(), text.size());
}

// Appends the scanner's token: a line, a code and, for the codes that carry
// one, the text. A token without text, most of them, is made in place.
inline void appendScanned(TokenVector& tokens, const CCppScanner& scanner, int code) {
  if (carriesText(code)) return appendWithText(tokens, scanner, code);
  SToken& token = tokens.emplace_back();
  token.line = std::clamp(scanner.lineNumber(), 0, SToken::kMaxLine);
  token.type = static_cast<uint32_t>(code);
}

void scanText(const std::string& original, TokenVector& tokens, bool console) {
  // A NUL is no C/C++ text: it reads as a blank.
  std::string withoutNul;
  const bool hasNul = original.find('\0') != std::string::npos;
  if (hasNul) {
    withoutNul = original;
    std::replace(withoutNul.begin(), withoutNul.end(), '\0', ' ');
  }
  const std::string& text = hasNul ? withoutNul : original;
  CCppScanner scanner(text);
  scanner.setConsole(console);
  tokens.reserve(tokens.size() + text.size() / 5);
  int previous = 0;
  while (int code = scanner.nextToken()) {
    // A backslash at the end of a line joins the two lines: the SLASH (the
    // last token this scan appended) and the line end both go. The line end
    // has taken any blanks before it.
    if (previous == SLASH && code == ENDLINE) tokens.pop_back();
    else appendScanned(tokens, scanner, code);
    previous = code;
  }
}

bool CTokenStore::loadFile(const std::string& filePath) {
  auto file = std::make_unique<platform::ReadFile>();
  file->open(filePath);
  return loadFile(filePath, std::move(file));
}

bool CTokenStore::loadFile(const std::string& filePath, std::unique_ptr<platform::ReadFile> opened) {
  unpack();
  forgetPacked();  // the tokens may change from here on
  notes.clear();
  macroUses.clear();
  if (path != filePath) path = filePath;  // read by other threads through storePathOf
  CBufferedFileReader reader(std::move(opened));
  reader.nulAsBlank = true;  // as the scanner takes it
  if (!reader.isOpen()) {
    if (console) writeUnreadableFileLine(kMessageProjectFile, filePath);
    return false;
  }
  SLoadBuffers& buffers = loadBuffers();
  if (reader.readPlainBytes(buffers.bytes)) {
    reader.close();
    scanPlain(buffers);
    buffers.release();
    return true;
  }
  std::string text;
  if (!reader.readAll(text, "\r\n")) {
    if (console) writeUnreadableFileLine(kMessageProjectFile, filePath);
    return false;
  }
  reader.close();
  scanText(text, tokens, console);
  return true;
}

void CTokenStore::scanPlain(SLoadBuffers& buffers) {
  std::string& bytes = buffers.bytes;
  makeLineEnds(bytes);
  CCppScanner scanner(bytes);
  scanner.setConsole(console);
  const size_t first = tokens.size();
  if (first == 0 && tokens.capacity() == 0) tokens = spareVector();
  // Every token takes a byte at least, and code takes more than two a token
  // (five on average): room for a token per two bytes holds the tokens of
  // all but the densest text without growing, which would copy every token
  // while both blocks stand. Room left untouched costs no memory.
  reserveLarge(tokens, first + bytes.size() / 2 + 16);
  // A buffer that goes once the file is scanned gives its pages back as the
  // scan leaves them behind, so that the file's bytes and its tokens do not
  // stand side by side whole.
  const bool dropBehind = bytes.capacity() > SLoadBuffers::kKeptBytes;
  constexpr size_t kDropStep = size_t{1} << 20;
  const char* kept = bytes.data();
  int previous = 0;
  while (int code = scanner.nextToken()) {
    if (dropBehind && static_cast<size_t>(scanner.position() - kept) > 2 * kDropStep) {
      // A match reads only from its start on; the last token's text, which
      // the append below reads, lies within a step of the position.
      giveBackPages(kept, kDropStep);
      kept += kDropStep;
    }
    // A backslash at the end of a line joins the two lines: the SLASH (the
    // last token this scan appended) and the line end both go. The line end
    // has taken any blanks before it.
    if (tokens.size() == tokens.capacity()) reserveLarge(tokens, 2 * tokens.size());
    if (previous == SLASH && code == ENDLINE) tokens.pop_back();
    else appendScanned(tokens, scanner, code);
    previous = code;
  }
}
