/*
 * Writes small files of chosen bytes into a temporary folder and checks what CBufferedFileReader
 * makes of them. The encoding is already known once the reader is constructed, while the text
 * comes afterwards by one of three ways: line by line, joined with a given separator, or as the
 * file's untouched bytes. The three share one position in the file, so several tests mix them or
 * rewind between them. Paths go to the reader in the dir.win form and to the system's own calls in
 * the dir.host form.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "frontend/buffered_file_reader.h"
#include "plotra_test/temp_dir.h"

namespace {

// What one whole read leaves behind, copied out because the reader itself ends with readAllOf.
struct ReadResult {
  bool ok;
  std::string text;
  FileEncoding encoding;
  bool usedDefault;
};

ReadResult readAllOf(const plotra_test::TempDir& dir, const std::string& bytes) {
  dir.write("f.txt", bytes);
  CBufferedFileReader reader(dir.win("f.txt"));
  ReadResult result;
  result.ok = reader.readAll(result.text, "\r\n");
  result.encoding = reader.encoding;
  // Taken after readAll, since a replacement is noticed only while text is converted.
  result.usedDefault = reader.usedDefaultChar;
  return result;
}

// Puts the mark FF FE first, then each code unit with its low byte first: u'a' gives 61 00. A
// character outside the 16-bit range is two units, so U+1F600 (D83D DE00) becomes 3D D8 00 DE.
std::string utf16le(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// The same with the high byte first, after the mark FE FF: U+20AC gives 20 AC.
std::string utf16be(const std::u16string& text) {
  std::string bytes = "\xFE\xFF";
  for (char16_t c : text) {
    bytes += static_cast<char>(c >> 8);
    bytes += static_cast<char>(c & 0xFF);
  }
  return bytes;
}

// Every kind of line end comes out as the separator handed to readAll. In "line ends only" the
// bytes split as CR LF, CR, CR LF, LF, hence four ends. An incomplete mark stays in the text, a
// complete one is taken off.
TEST(BufferedFileReader, ReadsEveryEncodingToTheSameText) {
  plotra_test::TempDir dir;
  const struct {
    const char* what;
    std::string bytes;
    std::string text;
    FileEncoding encoding;
  } cases[] = {
      {"empty", "", "", ENCODING_ANSI},
      {"one byte", "x", "x", ENCODING_ANSI},
      {"final line end", "a\r\nb\r\n", "a\r\nb\r\n", ENCODING_ANSI},
      {"no final line end", "a\r\nb", "a\r\nb", ENCODING_ANSI},
      {"LF and lone CR", "a\nb\rc", "a\r\nb\r\nc", ENCODING_ANSI},
      {"LF CR is two ends", "a\n\rb", "a\r\n\r\nb", ENCODING_ANSI},
      {"high bytes pass", "\xE4\xF6\r\n", "\xE4\xF6\r\n", ENCODING_ANSI},
      {"line ends only", "\r\n\r\r\n\n", "\r\n\r\n\r\n\r\n", ENCODING_ANSI},
      // The lines are NUL-terminated texts: a NUL ends what its line gives.
      {"NUL inside a line", std::string("a\0b\r\nc\0", 7), "a\r\nc", ENCODING_ANSI},
      {"EF BB without BF", "\xEF\xBBx\r\n", "\xEF\xBBx\r\n", ENCODING_ANSI},
      {"EF BB at the end", "\xEF\xBB", "\xEF\xBB", ENCODING_ANSI},
      {"UTF-8 mark", "\xEF\xBB\xBFint \xC3\xA4;\r\n", "int \xC3\xA4;\r\n", ENCODING_UTF8},
      {"UTF-8 three bytes", "\xEF\xBB\xBF\xE2\x82\xAC", "\xE2\x82\xAC", ENCODING_UTF8},
      // Each byte of a four-byte sequence stands for one replacement.
      {"UTF-8 four bytes", "\xEF\xBB\xBF\xF0\x9F\x98\x80",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", ENCODING_UTF8},
      {"UTF-16 LE", utf16le(u"a\r\nb\u00e4\r\n"), "a\r\nb\xC3\xA4\r\n", ENCODING_UTF16_LE},
      {"UTF-16 BE", utf16be(u"a\r\nb\u20ac"), "a\r\nb\xE2\x82\xAC", ENCODING_UTF16_BE},
      {"UTF-16 pair", utf16le(u"\U0001F600"), "\xF0\x9F\x98\x80", ENCODING_UTF16_LE},
      {"UTF-16 mark only", "\xFF\xFE", "", ENCODING_UTF16_LE},
  };
  for (const auto& c : cases) {
    ReadResult result = readAllOf(dir, c.bytes);
    EXPECT_TRUE(result.ok) << c.what;
    EXPECT_EQ(result.text, c.text) << c.what;
    EXPECT_EQ(result.encoding, c.encoding) << c.what;
    // Holds for the four-byte UTF-8 case too: its replacement characters do not count as use of
    // the default character.
    EXPECT_FALSE(result.usedDefault) << c.what;
  }
}

TEST(BufferedFileReader, CharacterTheCodePageLacksBecomesTheDefault) {
  plotra_test::TempDir dir;
  // A lone surrogate has no form in the system code page.
  std::u16string text = u"a";
  // Appended as a number because a string literal may not name a lone surrogate.
  text += static_cast<char16_t>(0xD800);
  text += u"b";
  ReadResult result = readAllOf(dir, utf16le(text));
  EXPECT_EQ(result.text, "a?b");
  EXPECT_TRUE(result.usedDefault);

  dir.write("g.txt", utf16le(text));
  CBufferedFileReader reader(dir.win("g.txt"));
  // Set after construction and still in time, as conversion happens when a line is read.
  reader.defaultChar = '#';
  std::string line;
  ASSERT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "a#b");
}

TEST(BufferedFileReader, LongLinesComeBackWhole) {
  plotra_test::TempDir dir;
  for (size_t length : {1022u, 1023u, 1024u, 3000u}) {
    std::string longLine(length, 'x');
    // A different last character shows a line cut short or joined wrongly at its end.
    longLine[length - 1] = 'y';
    ReadResult result = readAllOf(dir, longLine + "\r\nz");
    EXPECT_EQ(result.text, longLine + "\r\nz") << length;
  }
  std::u16string wide(3000, u'w');
  EXPECT_EQ(readAllOf(dir, utf16le(wide)).text, std::string(3000, 'w'));
}

TEST(BufferedFileReader, LinesOneByOne) {
  plotra_test::TempDir dir;
  dir.write("f.txt", "one\r\n\r\ntwo\n");
  CBufferedFileReader reader(dir.win("f.txt"));
  std::string line;
  std::vector<std::string> lines;
  while (reader.readLine(line)) lines.push_back(line);
  // The line end after "two" opens one more, empty line, and only then does readLine return false.
  // This is how readAll, which puts separators between lines, keeps a final line end.
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "two", ""}));
  reader.rewind();
  ASSERT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "one");
  // The rest of the file after a line read.
  std::string rest;
  // "one" is already consumed, so the lines left are "", "two" and "", which joined by "|" give
  // "|two|".
  ASSERT_TRUE(reader.readAll(rest, "|"));
  EXPECT_EQ(rest, "|two|");
}

// The encoding's probe reads the first buffer; the whole file's bytes
// take those from the buffer and the rest from the file, at every length
// about the buffer's (a start like a UTF-8 mark's that is none included).
TEST(BufferedFileReader, PlainBytesAreTheWholeFileAtAnyLength) {
  plotra_test::TempDir dir;
  constexpr size_t kBuffer = static_cast<size_t>(CBufferedFileReader::kBufferSize);
  for (const std::string start : {"", "a", "\xEF\xBB", "\xEF"}) {
    for (size_t length : {size_t{0}, size_t{1}, size_t{2}, kBuffer - 1, kBuffer, kBuffer + 1, 2 * kBuffer, size_t{5003}}) {
      // A start longer than the wanted length cannot make such a file, as with two bytes for
      // length 0 or 1.
      if (length < start.size()) continue;
      std::string bytes = start;
      // Continues after the start with letters and a bare LF at indexes 60, 121 and so on; these
      // must come back as they are, not as a separator.
      for (size_t i = bytes.size(); i < length; ++i) bytes += i % 61 == 60 ? '\n' : static_cast<char>('a' + i % 26);
      dir.write("f.txt", bytes);
      CBufferedFileReader reader(dir.win("f.txt"));
      ASSERT_EQ(reader.encoding, ENCODING_ANSI);
      // Old content must be replaced, not added to.
      std::string read = "old";
      ASSERT_TRUE(reader.readPlainBytes(read)) << length;
      EXPECT_EQ(read, bytes) << length << " " << start.size();
    }
  }
}

// The length taken when the file opened is only what the read expects: a
// file that grew since is read to its end.
TEST(BufferedFileReader, PlainBytesReadAFileThatGrewToItsEnd) {
  plotra_test::TempDir dir;
  const std::string first(3000, 'o');
  for (size_t added : {size_t{0}, size_t{1}, size_t{2}, size_t{70000}}) {
    dir.write("f.txt", first);
    CBufferedFileReader reader(dir.win("f.txt"));
    {
      // The inner block closes the stream, so the added bytes are in the file before the reader
      // goes on.
      std::ofstream out(dir.host("f.txt"), std::ios::binary | std::ios::app);
      out << std::string(added, 'n');
    }
    std::string read;
    ASSERT_TRUE(reader.readPlainBytes(read));
    EXPECT_EQ(read, first + std::string(added, 'n')) << added;
  }
}

// A NUL past the first buffer turns the whole read down once the bytes are
// read: the line by line way starts again from the file's first byte.
TEST(BufferedFileReader, TextWithANulIsReadAgainFromTheStart) {
  plotra_test::TempDir dir;
  const std::string longLine(2000, 'x');
  // The NUL is added as a string of its own, since a literal would end at it. The "q" behind it is
  // dropped from the line, yet "last" must still follow.
  dir.write("f.txt", "ab\r\n" + longLine + std::string(1, '\0') + "q\r\nlast");
  CBufferedFileReader reader(dir.win("f.txt"));
  std::string bytes;
  EXPECT_FALSE(reader.readPlainBytes(bytes));
  std::string text;
  ASSERT_TRUE(reader.readAll(text, "|"));
  EXPECT_EQ(text, "ab|" + longLine + "|last");
}

TEST(BufferedFileReader, WhatDoesNotOpenReadsAsEmpty) {
  plotra_test::TempDir dir;
  ::mkfifo(dir.host("fifo").c_str(), 0600);
  ::mkdir(dir.host("folder").c_str(), 0700);
  // Opening a fifo for reading normally waits for a writer, and there is none here, so a reader
  // that simply opened it would hang the test. A folder can be opened for reading on POSIX
  // systems, so a successful open alone does not prove a file.
  for (const char* name : {"missing.txt", "fifo", "folder"}) {
    CBufferedFileReader reader(dir.win(name));
    std::string text = "old";
    EXPECT_FALSE(reader.isOpen()) << name;
    EXPECT_TRUE(reader.atEnd) << name;
    EXPECT_FALSE(reader.readLine(text)) << name;
    EXPECT_FALSE(reader.readAll(text, "\r\n")) << name;
  }
}

TEST(BufferedFileReader, FindsTheFileWithoutRegardToCase) {
  plotra_test::TempDir dir;
  dir.write("Sub/StdAfx.h", "x");
  // Both the folder and the file name differ in case from what was written.
  CBufferedFileReader reader(dir.win("sub\\STDAFX.H"));
  std::string text;
  ASSERT_TRUE(reader.readAll(text, "\r\n"));
  EXPECT_EQ(text, "x");
}

}  // namespace
