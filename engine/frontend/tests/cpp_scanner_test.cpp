#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "frontend/cpp_scanner.h"

namespace {

struct Scanned {
  int code;
  std::string text;  // only for the codes that carry text
  int line;
};

std::vector<Scanned> scan(const std::string& source) {
  CCppScanner scanner(source);
  std::vector<Scanned> out;
  while (int code = scanner.nextToken()) {
    out.push_back({code, carriesText(code) ? std::string(scanner.currentText()) : std::string(), scanner.lineNumber()});
    if (out.size() > 100000) break;  // a scanner that never ends must not hang the test
  }
  return out;
}

// "NAME" or "NAME:text" per token, blank-separated.
std::string describe(const std::vector<Scanned>& tokens) {
  std::string out;
  for (const Scanned& t : tokens) {
    if (!out.empty()) out += ' ';
    out += tokenName(t.code);
    if (carriesText(t.code)) out += ":" + t.text;
  }
  return out;
}

std::string scanQuietly(const std::string& source) {
  testing::internal::CaptureStdout();
  std::string result = describe(scan(source));
  testing::internal::GetCapturedStdout();
  return result;
}

TEST(CppScanner, RuleTable) {
  const struct {
    std::string source;
    const char* tokens;
  } cases[] = {
      // keywords against names
      {"if ifx", "WORD_IF IDENTIFIER:ifx"},
      {"include includex", "WORD_INCLUDE IDENTIFIER:includex"},
      {"nullptr __thiscall _asm __w64", "IDENTIFIER:nullptr IDENTIFIER:__thiscall WORD__ASM WORD___W64"},
      {"else define", "WORD_ELSE WORD_DEFINE"},
      // numbers
      {"0", "OCTALNUMBER:0"},
      {"09", "OCTALNUMBER:0 INTEGERNUMBER:9"},
      {"0x", "OCTALNUMBER:0 IDENTIFIER:x"},
      {"0x1Ful 017", "HEXNUMBER:0x1Ful OCTALNUMBER:017"},
      {"1LL 2ull 3LLU 4uLL 5lL", "INTEGERNUMBER:1LL INTEGERNUMBER:2ull INTEGERNUMBER:3LLU INTEGERNUMBER:4uLL INTEGERNUMBER:5l IDENTIFIER:L"},
      {"10i32", "INTEGERNUMBER:10 IDENTIFIER:i32"},
      {"1e", "INTEGERNUMBER:1 IDENTIFIER:e"},
      {"1e5 1.e-3 .5", "FLOATNUMBER:1e5 FLOATNUMBER:1.e-3 FLOATNUMBER:.5"},
      {"1.5fl", "FLOATNUMBER:1.5f IDENTIFIER:l"},
      {"1.2.3", "FLOATNUMBER:1.2 FLOATNUMBER:.3"},
      // literals
      {R"("a\"b")", R"(STRINGS:a\"b)"},
      {R"("dir\")", R"(H_CHAR:dir\)"},
      {R"("c:\dir\file.h")", R"(H_CHAR:c:\dir\file.h)"},
      {R"(L"ab" "")", "STRINGS:ab STRINGS:"},
      {R"("\x4a\101\n")", R"(STRINGS:\x4a\101\n)"},
      {"'ab' L'x' '\\''", "CHARS:ab CHARS:x CHARS:\\'"},
      {"''", "LEXERROR LEXERROR"},
      {"\"a\xE4\"", "STRINGS:a\xE4"},
      // today's literals: one token each
      {"u8\"a\" u\"b\" U\"c\" L\"d\" u8'e' u'f' U'g'", "STRINGS:a STRINGS:b STRINGS:c STRINGS:d CHARS:e CHARS:f CHARS:g"},
      {"u8 u U8\"x\"", "IDENTIFIER:u8 IDENTIFIER:u IDENTIFIER:U8 STRINGS:x"},
      {"1'000'000 0x7f'ff 0.000'5 1e1'0 0b1010'0101u", "INTEGERNUMBER:1'000'000 HEXNUMBER:0x7f'ff FLOATNUMBER:0.000'5 FLOATNUMBER:1e1'0 INTEGERNUMBER:0b1010'0101u"},
      {"1'a' 1''", "INTEGERNUMBER:1 CHARS:a INTEGERNUMBER:1 LEXERROR LEXERROR"},
      {"0b 0b2", "OCTALNUMBER:0 IDENTIFIER:b OCTALNUMBER:0 IDENTIFIER:b2"},
      {"10_km 1.5_m 2ms 3s 1i 0x10_u 7q", "INTEGERNUMBER:10_km FLOATNUMBER:1.5_m INTEGERNUMBER:2ms INTEGERNUMBER:3s INTEGERNUMBER:1i HEXNUMBER:0x10_u INTEGERNUMBER:7 IDENTIFIER:q"},
      {"\"a\"_s \"b\"sv 'c'_ch \"d\"PRId64", "STRINGS:a STRINGS:b CHARS:c STRINGS:d IDENTIFIER:PRId64"},
      {"R\"(a\\b\"c)\" LR\"x(1)\")x\" u8R\"()\"_s", "STRINGS:a\\b\"c STRINGS:1)\" STRINGS:"},
      {"R\"(a\r\nb)\" x", "STRINGS:a\r\nb IDENTIFIER:x"},
      {"R\"(no end", "IDENTIFIER:R LEXERROR LP IDENTIFIER:no IDENTIFIER:end"},
      {"R\"abcdefghijklmnopq(x)abcdefghijklmnopq\"", "IDENTIFIER:R STRINGS:abcdefghijklmnopq(x)abcdefghijklmnopq"},
      {"R \"a\" XR\"(b)\"", "IDENTIFIER:R STRINGS:a IDENTIFIER:XR STRINGS:(b)"},
      // punctuators
      {":::", "CLCL COLON"},
      {"..", "DOT DOT"},
      {"...", "ELLIPSIS"},
      {"###", "SHARPSHARP SHARP"},
      {"->* -> .* <<= >>= a>>b", "ARROWSTAR ARROW DOTSTAR LSASSIGN RSASSIGN IDENTIFIER:a RS IDENTIFIER:b"},
      {"\\", "SLASH"},
      {"a/b", "IDENTIFIER:a DIV IDENTIFIER:b"},
      // comments
      {"x/**/y", "IDENTIFIER:x IDENTIFIER:y"},
      {"x/***/y", "IDENTIFIER:x IDENTIFIER:y"},
      {"x/* a * b **/y", "IDENTIFIER:x IDENTIFIER:y"},
      {"x/*" + std::string(64, '*') + "/y", "IDENTIFIER:x IDENTIFIER:y"},
      {"x/*" + std::string(65, '*') + "/y", "IDENTIFIER:x IDENTIFIER:y"},
      {"x/*" + std::string(128, '*') + "/y", "IDENTIFIER:x IDENTIFIER:y"},
      {"/*/ x", "LEXERROR"},
      {"a // b */ c\r\nd", "IDENTIFIER:a ENDLINE IDENTIFIER:d"},
      {"a //", "IDENTIFIER:a"},
      // include header names
      {"#include <stdio.h>", "SHARP Q_CHAR:stdio.h"},
      {"#include <a b.h>", "SHARP Q_CHAR:a b.h"},
      {"#include\t <x>", "SHARP Q_CHAR:x"},
      {"#include <a\r\n", "SHARP WORD_INCLUDE LT_ IDENTIFIER:a ENDLINE"},
      {"#include \"a.h\"", "SHARP WORD_INCLUDE STRINGS:a.h"},
      {"#include\v<x>", "SHARP WORD_INCLUDE LT_ IDENTIFIER:x GT"},
      // blanks and line ends
      {"a \t\r\n", "IDENTIFIER:a ENDLINE"},
      {"a\rb", "IDENTIFIER:a IDENTIFIER:b"},
      {"\f\v\n", "ENDLINE"},
      // characters no rule takes
      {"$ @ `", "LEXERROR LEXERROR LEXERROR"},
      // UTF-8 letters stand in names, anywhere in them
      {"int caf\xC3\xA9 = 1;", "WORD_INT IDENTIFIER:caf\xC3\xA9 ASSIGN INTEGERNUMBER:1 SEMI"},
      {"\xC3\xA4x \xE5\x90\x8D\xE5\x89\x8D \xF0\x9D\x91\x8E_1", "IDENTIFIER:\xC3\xA4x IDENTIFIER:\xE5\x90\x8D\xE5\x89\x8D IDENTIFIER:\xF0\x9D\x91\x8E_1"},
      {"if\xC3\xA4 L\xC3\xA4", "IDENTIFIER:if\xC3\xA4 IDENTIFIER:L\xC3\xA4"},
      {"1\xC3\xA4", "INTEGERNUMBER:1 IDENTIFIER:\xC3\xA4"},
      // a character that cannot stand in a name, or a byte that begins no
      // character, is one error token, and what follows it scans as usual
      {"a\xC2\xA0" "b", "IDENTIFIER:a LEXERROR IDENTIFIER:b"},            // no-break space
      {"\xE2\x80\x9Cx\xE2\x80\x9D", "LEXERROR IDENTIFIER:x LEXERROR"},  // quotation marks
      {"a\xE2\x86\x92" "b", "IDENTIFIER:a LEXERROR IDENTIFIER:b"},      // an arrow
      {"\xEF\xBB\xBFint", "LEXERROR WORD_INT"},                       // a mark within the text
      {"a\xE9 b", "IDENTIFIER:a LEXERROR IDENTIFIER:b"},               // Latin-1, not UTF-8
      {"\x80\xBF\xFF;", "LEXERROR LEXERROR LEXERROR SEMI"},
      {"\xC0\xAFx \xE0\x80\xAF \xED\xA0\x80", "LEXERROR LEXERROR IDENTIFIER:x LEXERROR LEXERROR LEXERROR LEXERROR LEXERROR LEXERROR"},
      {"\xF4\x90\x80\x80", "LEXERROR LEXERROR LEXERROR LEXERROR"},  // past U+10FFFF
      {"\xE5\x90", "LEXERROR LEXERROR"},                               // cut off by the end
  };
  for (const auto& c : cases) EXPECT_EQ(scanQuietly(c.source), c.tokens) << c.source;
}

TEST(CppScanner, EveryKeywordScansToItsOwnCode) {
  for (int code = WORD_AND; code < kTokenTypeCount; ++code) {
    std::vector<Scanned> tokens = scan(tokenSpelling(code));
    ASSERT_EQ(tokens.size(), 1u) << tokenSpelling(code);
    EXPECT_EQ(tokens[0].code, code) << tokenSpelling(code);
    // With one more letter it is a name.
    tokens = scan(std::string(tokenSpelling(code)) + "z");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].code, IDENTIFIER);
  }
}

TEST(CppScanner, EveryPunctuatorScansToItsOwnCode) {
  for (int code = SHARP; code < kTokenTypeCount; ++code) {
    if (isKeyword(code) || carriesText(code) || code == NEWLINE) continue;
    std::string source = code == SLASH ? "\\" : tokenSpelling(code);
    std::vector<Scanned> tokens = scan(source);
    ASSERT_EQ(tokens.size(), 1u) << source;
    EXPECT_EQ(tokens[0].code, code) << source;
  }
}

TEST(CppScanner, UnknownCharacterIsReportedOnTheConsole) {
  testing::internal::CaptureStdout();
  std::vector<Scanned> tokens = scan("a $");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(describe(tokens), "IDENTIFIER:a LEXERROR");
  EXPECT_EQ(out, "---------- Error Unkonwn Token  ---------- \n<$>");

  testing::internal::CaptureStdout();
  tokens = scan("\xE2\x86\x92");
  EXPECT_EQ(describe(tokens), "LEXERROR");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "---------- Error Unkonwn Token  ---------- \n<\xE2\x86\x92>");
}

// A binary file read as source: the first unknown tokens are reported,
// their bytes that do not print as \xNN, then a count of the rest.
TEST(CppScanner, UnknownTokensOfOneTextAreReportedUpToACapThenCounted) {
  testing::internal::CaptureStdout();
  std::vector<Scanned> tokens = scan(std::string(25, '\x01') + "\xff");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(tokens.size(), 26u);
  std::string expected;
  for (int i = 0; i < CCppScanner::kShownUnknownTokens; ++i)
    expected += "---------- Error Unkonwn Token  ---------- \n<\\x01>";
  expected += "\n---------- 6 more unknown tokens not shown ----------\n";
  EXPECT_EQ(out, expected);
  testing::internal::CaptureStdout();
  scan("\xff");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "---------- Error Unkonwn Token  ---------- \n<\\xff>");
}

TEST(CppScanner, LineCount) {
  // An ENDLINE carries the number of the line after it; a token that spans
  // lines carries the number of its last line.
  std::vector<Scanned> tokens = scan("a\n/*\n\n*/ b\nc\r\nd // x\ne \"s\\\nt\" f");
  ASSERT_EQ(describe(tokens),
            "IDENTIFIER:a ENDLINE IDENTIFIER:b ENDLINE IDENTIFIER:c ENDLINE IDENTIFIER:d ENDLINE "
            "IDENTIFIER:e STRINGS:s\\\nt IDENTIFIER:f");
  const int lines[] = {1, 2, 4, 5, 5, 6, 6, 7, 7, 8, 8};
  for (size_t i = 0; i < tokens.size(); ++i) EXPECT_EQ(tokens[i].line, lines[i]) << i;

  // A raw string runs over its lines as written.
  std::vector<Scanned> raw = scan("R\"(a\n\nb)\" c");
  ASSERT_EQ(raw.size(), 2u);
  EXPECT_EQ(raw[1].line, 3);

  std::vector<Scanned> third = scan("x\ny\nz\n");
  EXPECT_EQ(third[5].code, ENDLINE);
  EXPECT_EQ(third[5].line, 4);  // the ENDLINE at the end of line 3
}

TEST(CppScanner, UnterminatedBlockCommentIsAnErrorThenTheEnd) {
  const std::string text = "a /* b\n c";
  CCppScanner scanner(text);
  EXPECT_EQ(scanner.nextToken(), IDENTIFIER);
  EXPECT_EQ(scanner.nextToken(), LEXERROR);
  EXPECT_EQ(scanner.lineNumber(), 2);
  EXPECT_EQ(scanner.nextToken(), 0);
  EXPECT_EQ(scanner.nextToken(), 0);
}

TEST(CppScanner, OverlongTokenEndsTheScanWithTheOverflowLine) {
  const std::string overflow = "input buffer overflow, can't enlarge buffer because scanner uses REJECT\n";
  const struct {
    std::string source;
    std::string tokens;
    bool overflows;
  } cases[] = {
      {"a ; \"" + std::string(20000, 'x') + "\" b", "IDENTIFIER:a SEMI", true},
      {"a" + std::string(20000, ' ') + "b", "IDENTIFIER:a", true},
      {"a \"" + std::string(10000, 'x') + "\" b", "IDENTIFIER:a STRINGS:" + std::string(10000, 'x') + " IDENTIFIER:b",
       false},
      // Comments are read in pieces: a long one is no token.
      {"a /*" + std::string(40000, '*') + std::string(40000, 'c') + "*/ b", "IDENTIFIER:a IDENTIFIER:b", false},
      {"a /*" + std::string(40000, '*') + "/ b", "IDENTIFIER:a IDENTIFIER:b", false},
      {"a //" + std::string(40000, '/') + "\nb", "IDENTIFIER:a ENDLINE IDENTIFIER:b", false},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    CCppScanner scanner(c.source);
    std::vector<Scanned> tokens;
    while (int code = scanner.nextToken())
      tokens.push_back({code, carriesText(code) ? std::string(scanner.currentText()) : std::string(), scanner.lineNumber()});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(describe(tokens), c.tokens);
    EXPECT_EQ(err, c.overflows ? overflow : "");
    EXPECT_EQ(scanner.nextToken(), 0);  // and it stays at the end
  }
}

TEST(CppScanner, OverflowCountsHowFarAMatchLooks) {
  // A match may look at 16,383 bytes from its start, the byte that ends it
  // included: a name of 16,382 bytes fits, one byte more does not, also at
  // the end of the text. What counts is how far the rules had to look, not
  // the token they found: a quote whose line runs on without a closing one
  // is one LEXERROR, but its line is read to the end first.
  const std::string fits(16382, 'n');
  const std::string over(16383, 'n');
  const struct {
    std::string source;
    size_t tokens;
    bool overflows;
  } cases[] = {
      {fits + " x", 2, false},
      {fits, 1, false},
      {over + " x", 0, true},
      {over, 0, true},
      {"a" + std::string(16382, ' ') + "b", 2, false},
      {"a" + std::string(16383, ' ') + "b", 1, true},
      {"a \"" + std::string(16380, 's') + "\" b", 3, false},
      {"a \"" + std::string(16381, 's') + "\" b", 1, true},
      {"a \"" + std::string(16381, 's') + "\n", 4, false},
      {"a \"" + std::string(16382, 's') + "\n", 1, true},
      {"include <" + std::string(16373, 'h') + "\n", 4, false},
      {"include <" + std::string(16374, 'h') + "\n", 0, true},
      {"1" + std::string(16379, '0') + "e+x", 4, false},
      {"1" + std::string(16380, '0') + "e+x", 0, true},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const size_t tokens = scan(c.source).size();
    const bool overflowed = !testing::internal::GetCapturedStderr().empty();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tokens, c.tokens) << c.source.substr(0, 12) << " " << c.source.size();
    EXPECT_EQ(overflowed, c.overflows) << c.source.substr(0, 12) << " " << c.source.size();
  }
}

TEST(CppScanner, ScannersOnSeveralThreadsKeepTheirOwnState) {
  // Texts of different shapes, each scanned alone first and then on four
  // threads at once: every scanner must give what it gave alone.
  const std::string texts[] = {
      "int a = 1;\n/* c\n */ b",
      "#include <x.h>\n\"s\" 'c' 0x1F\n",
      std::string(3000, 'x') + " + 1.5f\n// end",
      "class A { public: A(); };\n",
  };
  std::vector<std::string> alone;
  for (const std::string& text : texts) alone.push_back(describe(scan(text)));
  std::vector<std::string> together(std::size(texts));
  std::vector<std::thread> threads;
  for (size_t t = 0; t < std::size(texts); ++t)
    threads.emplace_back([&, t] {
      std::string result;
      for (int round = 0; round < 50; ++round) result = describe(scan(texts[t]));
      together[t] = result;
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(together, alone);
}

TEST(CppScanner, RealWorldSourcesScanWithoutErrors) {
  // Headers and sources of the installed test framework: plain modern C++.
  int files = 0;
  for (const char* folder : {"/usr/src/googletest/googletest/src", "/usr/src/googletest/googletest/include"}) {
    if (!std::filesystem::exists(folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      std::string ext = entry.path().extension();
      if (ext != ".cc" && ext != ".h") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), {});
      std::vector<Scanned> tokens = scan(text);
      int lexErrors = 0;
      for (const Scanned& t : tokens) lexErrors += t.code == LEXERROR;
      EXPECT_EQ(lexErrors, 0) << entry.path();
      EXPECT_GT(tokens.size(), 10u) << entry.path();
      ++files;
    }
  }
  if (files == 0) GTEST_SKIP() << "the GoogleTest sources are not installed";
}

}  // namespace
