// Reads a text file line by line and hands every line over as 8-bit text in
// the system code page (UTF-8), whatever the file's encoding: a file without a
// byte-order mark is taken byte for byte; UTF-16 (either order) and UTF-8
// files with a mark are decoded and converted.
//
// Only regular files open (a device or FIFO named by a path reads as a file
// that did not open), so a reader never blocks on one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/files.h"

enum FileEncoding {
  ENCODING_ANSI = 0,      // no mark: bytes as they stand
  ENCODING_UTF16_BE = 1,  // FE FF
  ENCODING_UTF16_LE = 2,  // FF FE
  ENCODING_UTF8 = 3,      // EF BB BF
};

class CBufferedFileReader {
 public:
  static constexpr int kBufferSize = 1024;

  // Opens the file (Windows-form path); a file that does not open reads as
  // empty: atEnd is set and readLine and readAll answer false.
  explicit CBufferedFileReader(const std::string& path);
  // Reads a file already opened, which stands at its start; a null or closed
  // one reads as a file that did not open.
  explicit CBufferedFileReader(std::unique_ptr<platform::ReadFile> opened);
  virtual ~CBufferedFileReader();
  CBufferedFileReader(const CBufferedFileReader&) = delete;
  CBufferedFileReader& operator=(const CBufferedFileReader&) = delete;

  virtual void close();
  bool isOpen() const { return file != nullptr && file->isOpen(); }

  // The next byte, or 0 with atEnd set.
  char readByte();
  // The next character in the file's encoding (a pushed-back one first).
  char16_t readWideChar();
  // Reads the byte-order mark and sets encoding; without one, rewinds.
  void detectEncoding();
  // Back to the first byte of the file.
  void rewind();
  // The next line without its line end; false at the end of the file. A lone
  // CR, a lone LF and CR LF each end one line.
  bool readLine(std::string& line);
  // The rest of the file, lines joined by the separator; false when the file
  // is not open.
  bool readAll(std::string& text, const std::string& separator);
  // The whole of a file without a byte-order mark, read from its start, into
  // bytes as it stands (its line ends unchanged): what readAll turns into
  // its text. False, with the reader rewound, when readAll would take the
  // line by line way instead (a mark, a read begun, a NUL in the file that
  // nulAsBlank does not make a blank).
  // A string that has to grow for the file gets room for a line end byte
  // more every 16 bytes, unused until then, so that its line ends can be
  // made CR LF in place.
  bool readPlainBytes(std::string& bytes);
  // A NUL-terminated UTF-16 text in the system code page. A character that
  // cannot be converted becomes defaultChar (or '?') and sets
  // usedDefaultChar; a text the conversion refuses gives the empty text.
  void toSystemCodePage(const char16_t* wide, std::string& out);

  FileEncoding encoding = ENCODING_ANSI;
  std::unique_ptr<platform::ReadFile> file;  // owned; null once closed
  bool atEnd = false;
  unsigned char buffer[kBufferSize] = {};
  int32_t position = -1;  // last byte handed out; -1 before the first read
  int32_t bytesInBuffer = 0;
  char defaultChar = 0;  // 0: the system's default
  bool usedDefaultChar = false;
  uint32_t codePage = 0;  // 0: the system code page
  bool hasPushedBack = false;
  bool firstLine = true;
  // A NUL reads as a blank instead of ending the text of its line: source
  // text loses nothing after a stray NUL (the end of a comment with one in
  // it, say).
  bool nulAsBlank = false;
  char16_t pushedBack = 0;  // the line end that stopped the previous line

 private:
  // readAll for a file without a byte-order mark, read from its start;
  // false, with the reader rewound, when the file holds a NUL.
  bool readAllPlain(std::string& text, const std::string& separator);
  template <class Text, class ReadChar>
  void gatherLine(Text& line, ReadChar readChar);

  // The file stands at its start: nothing read since it opened or was sought.
  bool fileAtStart_ = true;
  // The buffer holds the file's first bytes, and the file stands past them.
  bool bufferHoldsStart_ = false;
  // Rewound over those bytes: the next byte is the buffer's first.
  bool replayStart_ = false;
};
