#include "frontend/buffered_file_reader.h"

#include <algorithm>
#include <cstring>

#include "frontend/large_block.h"
#include "platform/codepage.h"

namespace {

constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';

}  // namespace

CBufferedFileReader::CBufferedFileReader(const std::string& path) : file(std::make_unique<platform::ReadFile>()) {
  atEnd = !file->open(path);
  if (!atEnd) detectEncoding();
}

CBufferedFileReader::CBufferedFileReader(std::unique_ptr<platform::ReadFile> opened) : file(std::move(opened)) {
  atEnd = !isOpen();
  if (!atEnd) detectEncoding();
}

CBufferedFileReader::~CBufferedFileReader() { close(); }

void CBufferedFileReader::close() {
  if (file != nullptr) file->close();
  file.reset();
}

char CBufferedFileReader::readByte() {
  if (hasPushedBack) {
    hasPushedBack = false;
    return static_cast<char>(pushedBack);
  }
  if (position == -1 || position == kBufferSize - 1) {
    if (replayStart_) {
      // Rewound over the file's first bytes, which the buffer still holds.
      replayStart_ = false;
      position = 0;
      return static_cast<char>(buffer[0]);
    }
    size_t got = file != nullptr ? file->read(buffer, kBufferSize) : 0;
    bufferHoldsStart_ = fileAtStart_ && got > 0;
    fileAtStart_ = fileAtStart_ && got == 0;
    if (got == 0) {
      atEnd = true;
      return 0;
    }
    bytesInBuffer = static_cast<int32_t>(got);
    position = 0;
  } else if (++position >= bytesInBuffer) {
    position = bytesInBuffer;
    atEnd = true;
    return 0;
  }
  return static_cast<char>(buffer[position]);
}

char16_t CBufferedFileReader::readWideChar() {
  if (hasPushedBack) {
    hasPushedBack = false;
    return pushedBack;
  }
  auto next = [this] { return static_cast<unsigned char>(readByte()); };
  switch (encoding) {
    case ENCODING_UTF8: {
      unsigned b = next();
      if (b < 0x80) return static_cast<char16_t>(b);
      int ones = 0;
      while (ones < 8 && (b & (0x80u >> ones)) != 0) ++ones;
      if (ones == 2) {
        unsigned c = next();
        return static_cast<char16_t>(((b & 0x1F) << 6) | (c & 0x3F));
      }
      if (ones == 3) {
        unsigned c = next();
        unsigned d = next();
        return static_cast<char16_t>(((b & 0x0F) << 12) | ((c & 0x3F) << 6) | (d & 0x3F));
      }
      return u'\uFFFD';  // a stray continuation byte, or a four-byte lead
    }
    case ENCODING_UTF16_BE: {
      unsigned high = next();
      unsigned low = next();
      return static_cast<char16_t>((high << 8) | low);
    }
    case ENCODING_UTF16_LE: {
      unsigned low = next();
      unsigned high = next();
      return static_cast<char16_t>((high << 8) | low);
    }
    case ENCODING_ANSI:
      break;
  }
  return static_cast<char16_t>(next());
}

void CBufferedFileReader::detectEncoding() {
  if (!isOpen()) return;
  unsigned b0 = static_cast<unsigned char>(readByte());
  unsigned b1 = static_cast<unsigned char>(readByte());
  if (b0 == 0xFF && b1 == 0xFE) {
    encoding = ENCODING_UTF16_LE;
  } else if (b0 == 0xFE && b1 == 0xFF) {
    encoding = ENCODING_UTF16_BE;
  } else if (b0 == 0xEF && b1 == 0xBB && static_cast<unsigned char>(readByte()) == 0xBF) {
    encoding = ENCODING_UTF8;
  } else {
    encoding = ENCODING_ANSI;
    rewind();
  }
}

void CBufferedFileReader::rewind() {
  // Bytes the buffer holds from the file's start are read again from it: the
  // encoding's probe costs no seek.
  replayStart_ = bufferHoldsStart_;
  if (!replayStart_ && !fileAtStart_ && file != nullptr) fileAtStart_ = file->seek(0);
  position = -1;
  firstLine = true;
  atEnd = false;
  hasPushedBack = false;
}

// Both line readers: skip the line end that stopped the previous line, gather
// characters up to the next CR or LF or the end of the file, and push back
// the character that stopped the line. A NUL ends the text of its chunk, as
// the lines are NUL-terminated texts, unless it reads as a blank.
template <class Text, class ReadChar>
void CBufferedFileReader::gatherLine(Text& line, ReadChar readChar) {
  using Char = typename Text::value_type;
  Char c = readChar();
  if (firstLine) {
    firstLine = false;
  } else {
    if (c == static_cast<Char>(kCR)) c = readChar();
    if (c == static_cast<Char>(kLF)) c = readChar();
  }
  Char chunk[kBufferSize];
  int count = 0;
  auto flush = [&] {
    int length = 0;
    if (nulAsBlank) {
      for (; length < count; ++length)
        if (chunk[length] == 0) chunk[length] = static_cast<Char>(' ');
    }
    while (length < count && chunk[length] != 0) ++length;
    line.append(chunk, length);
    count = 0;
  };
  while (c != static_cast<Char>(kCR) && c != static_cast<Char>(kLF) && !atEnd) {
    chunk[count++] = c;
    if (count == kBufferSize - 1) flush();
    c = readChar();
  }
  flush();
  hasPushedBack = true;
  pushedBack = static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c));
}

bool CBufferedFileReader::readLine(std::string& line) {
  line.clear();
  if (atEnd) return false;
  if (encoding == ENCODING_ANSI) {
    gatherLine(line, [this] { return readByte(); });
    return true;
  }
  std::u16string wide;
  gatherLine(wide, [this] { return readWideChar(); });
  toSystemCodePage(wide.c_str(), line);
  return true;
}

bool CBufferedFileReader::readPlainBytes(std::string& bytes) {
  bytes.clear();
  if (!isOpen() || encoding != ENCODING_ANSI || position != -1 || !firstLine || hasPushedBack || atEnd) return false;
  if (!replayStart_ && !fileAtStart_) return false;
  // The first bytes, read by the encoding's probe, come from the buffer.
  const size_t held = replayStart_ ? static_cast<size_t>(bytesInBuffer) : 0;
  const int64_t length = file->length();
  const size_t expected = std::max(length > 0 ? static_cast<size_t>(length) : 0, held);
  // A byte of room more than the file's length: a read that fills it says
  // the file grew since its length was taken.
  if (expected + 1 > bytes.capacity()) {
    bytes.reserve(expected + expected / 16 + 1);
    adviseHugePages(bytes.data(), bytes.capacity());
    populatePages(bytes.data(), expected);
  }
  bytes.resize(expected + 1);
  std::memcpy(bytes.data(), buffer, held);
  size_t got = held;
  // A read of a regular file that gives less than asked has met the end: so
  // has the probe's read when it did not fill the buffer.
  bool ended = replayStart_ && held < kBufferSize;
  while (!ended) {
    if (got == bytes.size()) bytes.resize(got + std::max<size_t>(got / 2, kBufferSize));  // read on to the end
    const size_t asked = bytes.size() - got;
    const size_t n = file->read(bytes.data() + got, asked);
    got += n;
    ended = n < asked;
  }
  bytes.resize(got);
  // The file stands at its end now, past what the buffer holds.
  replayStart_ = bufferHoldsStart_ = fileAtStart_ = false;
  if (std::memchr(bytes.data(), '\0', bytes.size()) != nullptr) {
    if (nulAsBlank) {
      std::replace(bytes.begin(), bytes.end(), '\0', ' ');
      return true;
    }
    rewind();
    return false;
  }
  return true;
}

bool CBufferedFileReader::readAllPlain(std::string& text, const std::string& separator) {
  std::string bytes;
  if (!readPlainBytes(bytes)) return false;
  text.reserve(bytes.size() + bytes.size() / 16);
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    // The line ends at the first CR or LF: the LF found first, then a CR
    // looked for only before it.
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (lf == nullptr) lf = end;
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(lf - p)));
    const char* lineEnd = cr != nullptr ? cr : lf;
    text.append(p, lineEnd);
    if (lineEnd == end) break;
    text += separator;
    p = lineEnd + 1;
    if (*lineEnd == '\r' && p < end && *p == '\n') ++p;
  }
  atEnd = true;
  return true;
}

bool CBufferedFileReader::readAll(std::string& text, const std::string& separator) {
  text.clear();
  if (!isOpen()) return false;
  // A plain file read from its start: the whole text in one go, its line
  // ends replaced by the separator. Line by line below gives the same text;
  // a NUL (which ends the text of its chunk there) takes that way.
  if (readAllPlain(text, separator)) return true;
  int64_t expected = file->length();
  if (encoding == ENCODING_UTF16_BE || encoding == ENCODING_UTF16_LE) expected /= 2;
  text.reserve(static_cast<size_t>(expected) + 2);
  std::string line;
  bool first = true;
  while (!atEnd) {
    if (!readLine(line)) break;
    if (!first) text += separator;
    first = false;
    text += line;
  }
  return true;
}

void CBufferedFileReader::toSystemCodePage(const char16_t* wide, std::string& out) {
  out.clear();
  int size = WideCharToMultiByte(codePage, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size == 0) return;
  std::string converted(static_cast<size_t>(size) + 2, '\0');
  const char replacement[2] = {defaultChar, 0};
  BOOL usedDefault = FALSE;
  int written = WideCharToMultiByte(codePage, 0, wide, -1, converted.data(), size + 2,
                                    defaultChar != 0 ? replacement : nullptr, &usedDefault);
  if (written == 0) return;
  if (usedDefault) usedDefaultChar = true;
  out.assign(converted.c_str());
}
