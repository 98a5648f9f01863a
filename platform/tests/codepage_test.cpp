/*
 * Checks the text conversions between UTF-16, UTF-8 and the Win32 code page calls, mostly at their
 * edges: surrogates, bad bytes, short buffers and counted lengths.
 */
#include <gtest/gtest.h>

#include "platform/codepage.h"

using namespace platform;

TEST(CodePage, Utf16BothByteOrdersWithSurrogates) {
  // "aé€😀" then a lone high surrogate, then "z", then a lone low surrogate.
  const char16_t units[] = {u'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00, 0xD800, u'z', 0xDC00};
  std::string le, be;
  for (char16_t u : units) {
    // The same units are written low byte first and high byte first, so both decoders must give
    // one result.
    le += static_cast<char>(u & 0xFF);
    le += static_cast<char>(u >> 8);
    be += static_cast<char>(u >> 8);
    be += static_cast<char>(u & 0xFF);
  }
  // The pair D83D DE00 becomes the four bytes F0 9F 98 80, while each lone surrogate becomes a
  // question mark and sets the flag.
  const std::string expected = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80?z?";
  bool used = false;
  EXPECT_EQ(utf16leToUtf8(le.data(), le.size(), &used), expected);
  EXPECT_TRUE(used);
  EXPECT_EQ(utf16beToUtf8(be.data(), be.size(), &used), expected);
  EXPECT_TRUE(used);
  // The flag is still true from the call before, so this also shows that a clean conversion resets
  // it.
  EXPECT_EQ(utf16leToUtf8("a\0b", 3, &used), "a");  // an odd last byte is dropped
  EXPECT_FALSE(used);
}

TEST(CodePage, Win32ConversionsCountAndReplace) {
  const WCHAR text[] = {u'h', 0xD800, u'i', 0};
  BOOL used = FALSE;
  // Size query counts the NUL.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, &used), 4);
  char out[8] = {};
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof out, "#", &used), 4);
  EXPECT_STREQ(out, "h#i");
  EXPECT_TRUE(used);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, out, 2, nullptr, nullptr), 0);  // too small

  WCHAR wide[8] = {};
  // Two bytes make one unit here: é, x and the NUL give 3.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC3\xA9x", -1, nullptr, 0), 3);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC3\xA9x", -1, wide, 8), 3);
  EXPECT_EQ(wide[0], 0x00E9);
  EXPECT_EQ(wide[1], u'x');
  EXPECT_EQ(wide[2], 0);
  // With an explicit length of 2 no NUL is counted.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xFFz", 2, wide, 8), 2);  // invalid byte
  EXPECT_EQ(wide[0], 0xFFFD);
  EXPECT_EQ(MultiByteToWideChar(949, 0, "a", -1, wide, 8), 0);  // unknown code page
}

TEST(CodePage, DecodesUtf8WithReplacement) {
  std::string text = "A\xE2\x82\xAC\xC0\xAF\xED\xA0\x80";  // overlong and surrogate forms
  size_t pos = 0;
  EXPECT_EQ(decodeUtf8(text, pos), U'A');
  EXPECT_EQ(decodeUtf8(text, pos), U'\u20AC');
  // C0 is refused alone, moving the position from 4 to 5; AF and ED then take one byte each,
  // ending at 7.
  EXPECT_EQ(decodeUtf8(text, pos), 0xFFFDu);
  EXPECT_EQ(pos, 5u);
  EXPECT_EQ(decodeUtf8(text, pos), 0xFFFDu);
  EXPECT_EQ(decodeUtf8(text, pos), 0xFFFDu);
  EXPECT_EQ(pos, 7u);
}
