#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frontend/buffered_file_reader.h"
#include "frontend/cpp_scanner.h"
#include "frontend/source_unit.h"
#include "frontend/token_store.h"
#include "frontend/unit_text.h"
#include "plotra_test/temp_dir.h"

namespace {

// "NAME" or "NAME:text" per token, blank-separated.
std::string describe(const TokenVector& tokens) {
  std::string out;
  for (const SToken& t : tokens) {
    if (!out.empty()) out += ' ';
    out += tokenName(t.type);
    if (t.text() != nullptr) out += std::string(":") + t.text();
  }
  return out;
}

std::string utf16(const std::u16string& text, bool littleEndian) {
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t c : text) {
    char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
    bytes += littleEndian ? low : high;
    bytes += littleEndian ? high : low;
  }
  return bytes;
}

TEST(TokenStore, EveryByteOrderMarkGivesTheSameTokens) {
  plotra_test::TempDir dir;
  const std::string expected = "IDENTIFIER:int_ ENDLINE STRINGS:\xC3\xA4 SEMI";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no mark", "int_\r\n\"\xC3\xA4\";"},
      {"no mark, LF only", "int_\n\"\xC3\xA4\";"},
      {"UTF-8 mark", "\xEF\xBB\xBFint_\r\n\"\xC3\xA4\";"},
      {"UTF-16 LE", utf16(u"int_\r\n\"\u00e4\";", true)},
      {"UTF-16 BE", utf16(u"int_\n\"\u00e4\";", false)},
  };
  for (const auto& c : cases) {
    dir.write("a.cpp", c.bytes);
    CTokenStore store;
    ASSERT_TRUE(store.loadFile(dir.win("a.cpp"))) << c.what;
    EXPECT_EQ(describe(store.tokens), expected) << c.what;
    EXPECT_EQ(store.path, dir.win("a.cpp"));
  }
  // EF BB without BF is no mark: the two bytes stay and cannot be scanned.
  dir.write("b.cpp", "\xEF\xBBx");
  CTokenStore store;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(store.loadFile(dir.win("b.cpp")));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(describe(store.tokens), "LEXERROR LEXERROR IDENTIFIER:x");
}

TEST(TokenStore, BackslashBeforeALineEndJoinsTheLines) {
  plotra_test::TempDir dir;
  const struct {
    const char* source;
    const char* tokens;
  } cases[] = {
      {"x \\\r\ny", "IDENTIFIER:x IDENTIFIER:y"},
      {"x \\  \t\r\ny", "IDENTIFIER:x IDENTIFIER:y"},  // the line end took the blanks
      {"#define A 1 + \\\n  2\nA", "SHARP WORD_DEFINE IDENTIFIER:A INTEGERNUMBER:1 PLUS INTEGERNUMBER:2 ENDLINE IDENTIFIER:A"},
      {"x \\ y\r\n", "IDENTIFIER:x SLASH IDENTIFIER:y ENDLINE"},
      {"x \\\\\r\ny", "IDENTIFIER:x SLASH IDENTIFIER:y"},
      // A string continued with a backslash falls apart; the pieces join.
      {"\"ab\\\r\ncd\"", "LEXERROR IDENTIFIER:ab IDENTIFIER:cd LEXERROR"},
      {"x \\", "IDENTIFIER:x SLASH"},
  };
  for (const auto& c : cases) {
    dir.write("a.cpp", c.source);
    CTokenStore store;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(store.loadFile(dir.win("a.cpp")));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(describe(store.tokens), c.tokens) << c.source;
  }
}

TEST(TokenStore, TokensCarryTheirLines) {
  plotra_test::TempDir dir;
  dir.write("a.cpp", "a\r\nb \\\r\nc\r\n\r\nd");
  CTokenStore store;
  ASSERT_TRUE(store.loadFile(dir.win("a.cpp")));
  ASSERT_EQ(describe(store.tokens), "IDENTIFIER:a ENDLINE IDENTIFIER:b IDENTIFIER:c ENDLINE ENDLINE IDENTIFIER:d");
  const int lines[] = {1, 2, 2, 3, 4, 5, 5};
  for (size_t i = 0; i < store.tokens.size(); ++i) EXPECT_EQ(store.tokens[i].line, lines[i]) << i;
}

TEST(TokenStore, LoadingAppends) {
  plotra_test::TempDir dir;
  dir.write("a.cpp", "a long_name_of_a_token \"a string of some length\"");
  dir.write("b.cpp", "another_long_name");
  auto store = std::make_unique<CTokenStore>();
  ASSERT_TRUE(store->loadFile(dir.win("a.cpp")));
  ASSERT_TRUE(store->loadFile(dir.win("b.cpp")));
  ASSERT_TRUE(store->loadFile(dir.win("a.cpp")));
  const std::string a = "IDENTIFIER:a IDENTIFIER:long_name_of_a_token STRINGS:a string of some length";
  EXPECT_EQ(describe(store->tokens), a + " IDENTIFIER:another_long_name " + a);
  // Copies own their texts and outlive the store.
  TokenVector copies = store->tokens;
  store.reset();
  EXPECT_EQ(describe(copies), a + " IDENTIFIER:another_long_name " + a);
}

TEST(TokenStore, AFileScansAsTheTextReadAllMakesOfIt) {
  // Every kind of line end (CR LF, a lone CR, a lone LF, LF CR), in lines of
  // every length so that some fall where the scanner's reads of the file
  // meet, names and literals of every length, and a last line without its
  // line end: the tokens, their lines and texts are those of the text
  // readAll gives.
  const char* const ends[] = {"\r\n", "\r", "\n", "\n\r"};
  std::string source;
  for (int line = 0; source.size() < 70000; ++line) {
    if (line % 100 == 50) {
      // Short lines, so that a CR LF made of a lone line end falls across
      // the end of a read here and there.
      for (int k = 0; k < 500; ++k) source += std::string("s;") + ends[k % 4];
    }
    const std::string name = "n" + std::string(static_cast<size_t>(line % 37), 'x');
    source += name + " = \"" + std::string(static_cast<size_t>(line % 23), 's') + "\" + " +
              std::to_string(line) + ";" + (line % 11 == 0 ? " \\" : "") + ends[line % 4];
  }
  // And a file whose every line end is a lone LF, which has no CR at all,
  // also with lines thousands of bytes long.
  std::string lfOnly = source;
  std::erase(lfOnly, '\r');
  // A file of several megabytes, whose bytes go back to the kernel behind
  // the scan, with the longest comment the scanner takes here and there.
  std::string large;
  while (large.size() < (size_t{6} << 20))
    large += lfOnly + "/*" + std::string(CCppScanner::kLongestMatch - 8, '*') + "*/\n";
  for (const std::string& text :
       {source, source + "last", source + "\r", std::string("\r"), std::string(), lfOnly, "\n" + lfOnly + "x",
        "// " + std::string(5000, 'c') + "\n" + lfOnly + std::string(3000, ' ') + "\n", large}) {
    plotra_test::TempDir dir;
    dir.write("a.cpp", text);
    CTokenStore store;
    ASSERT_TRUE(store.loadFile(dir.win("a.cpp")));
    CBufferedFileReader reader(dir.win("a.cpp"));
    std::string read;
    ASSERT_TRUE(reader.readAll(read, "\r\n"));
    TokenVector expected;
    scanText(read, expected);
    ASSERT_EQ(store.tokens.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(store.tokens[i].type, expected[i].type) << i;
      ASSERT_EQ(store.tokens[i].line, expected[i].line) << i;
      ASSERT_STREQ(store.tokens[i].text(), expected[i].text()) << i;
    }
  }
}

TEST(TokenStore, NulBytesInAFileLoseNothingAfterThem) {
  // A NUL reads as a blank wherever it stands: a comment with one in it
  // still ends at its */, and a line goes on after it, in every encoding.
  using namespace std::string_literals;
  plotra_test::TempDir dir;
  const std::string expected = "WORD_INT IDENTIFIER:a SEMI ENDLINE WORD_INT IDENTIFIER:b SEMI";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"block comment", "int a; /* x\0y */\nint b;"s},
      {"comment of many lines", "int a; /*\0\n\0 */\nint b;"s},
      {"inside a line", "int a;\0\nint\0b;"s},
      {"UTF-8 mark", "\xEF\xBB\xBFint a; /* \0 */\nint b;"s},
      {"UTF-16 LE", utf16(u"int a; /* \0 */\nint b;"s, true)},
  };
  for (const auto& c : cases) {
    dir.write("a.cpp", c.bytes);
    CTokenStore store;
    ASSERT_TRUE(store.loadFile(dir.win("a.cpp"))) << c.what;
    EXPECT_EQ(describe(store.tokens), expected) << c.what;
  }
}

TEST(TokenStore, UnreadableFileWritesItsLineAndKeepsTheTokens) {
  plotra_test::TempDir dir;
  ::mkfifo(dir.host("fifo.cpp").c_str(), 0600);
  ::mkdir(dir.host("folder.cpp").c_str(), 0700);
  for (const char* name : {"missing.cpp", "fifo.cpp", "folder.cpp"}) {
    CTokenStore store;
    store.tokens.emplace_back(1, IDENTIFIER, "kept");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(store.loadFile(dir.win(name))) << name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Source file: " + dir.host(name) + " : cannot be opened\n");
    EXPECT_EQ(describe(store.tokens), "IDENTIFIER:kept");
  }
}

TEST(TokenStore, OverflowKeepsTheTokensBeforeIt) {
  plotra_test::TempDir dir;
  dir.write("a.cpp", "int a;\r\nchar* s = \"" + std::string(20000, 'x') + "\";\r\nint b;\r\n");
  CTokenStore store;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(store.loadFile(dir.win("a.cpp")));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "input buffer overflow, can't enlarge buffer because scanner uses REJECT\n");
  EXPECT_EQ(describe(store.tokens), "WORD_INT IDENTIFIER:a SEMI ENDLINE WORD_CHAR STAR IDENTIFIER:s ASSIGN");
}

// Tokens of every text form (none, one to three bytes in place, the empty
// text and longer ones in the pool) and line changes of every size, back
// and forth.
TokenVector mixedTokens() {
  TokenVector tokens;
  const struct {
    int line;
    int type;
    const char* text;
  } made[] = {
      {1, IDENTIFIER, "a"},           {1, ASSIGN, nullptr},        {1, INTEGERNUMBER, "42"},
      {1, IDENTIFIER, "abc"},         {2, ENDLINE, nullptr},       {2, STRINGS, ""},
      {33, IDENTIFIER, "longer_name"}, {2, IDENTIFIER, "back"},    {2, SEMI, nullptr},
      {SToken::kMaxLine, IDENTIFIER, "last_line"}, {0, IDENTIFIER, "zero"}, {0, 255, "x"},
  };
  for (const auto& token : made) tokens.emplace_back(token.line, token.type, token.text);
  return tokens;
}

// The first token that differs is reported.
void expectSameTokens(const TokenVector& actual, const TokenVector& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    if (actual[i].line == expected[i].line && actual[i].type == expected[i].type && actual[i].sameText(expected[i]))
      continue;
    ADD_FAILURE() << "token " << i << ": line " << actual[i].line << " type " << actual[i].type << ", expected line "
                  << expected[i].line << " type " << expected[i].type;
    return;
  }
}

}  // namespace

TEST(TokenStore, NulBytesReadAsBlanks) {
  TokenVector tokens;
  scanText(std::string("a\0b\0\0#in\0clude", 14), tokens);
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_STREQ(tokens[0].text(), "a");
  EXPECT_STREQ(tokens[1].text(), "b");
  EXPECT_EQ(tokens[2].type, SHARP);
  EXPECT_STREQ(tokens[3].text(), "in");
  EXPECT_STREQ(tokens[4].text(), "clude");
}

// Tokens that repeat little: names from a few thousand, types and line
// changes (escaped ones among them) drawn at random.
TokenVector variedTokens(size_t count) {
  TokenVector tokens;
  uint32_t state = 12345;
  auto next = [&state] { return state = state * 1103515245u + 12345u, state >> 8; };
  int line = 1;
  for (size_t i = 0; i < count; ++i) {
    line = std::clamp(line + static_cast<int>(next() % 101) - 40, 0, SToken::kMaxLine);
    const uint32_t pick = next();
    if (pick % 3 == 0) tokens.emplace_back(line, static_cast<int>(pick % 200) + 1, nullptr);
    else tokens.emplace_back(line, IDENTIFIER, ("name" + std::to_string(pick % 5000)).c_str());
  }
  return tokens;
}

TEST(TokenStore, PackedTokensComeBackAsTheyWere) {
  // A large file's stream is written straight, step by step, with the line
  // carried from step to step: many copies of the mixed tokens, each moved
  // a few lines on, cross several steps.
  TokenVector large;
  for (int copy = 0; copy < 20000; ++copy)
    for (SToken token : mixedTokens()) {
      token.line = std::min(token.line + copy % 7, SToken::kMaxLine);
      large.push_back(token);
    }
  const TokenVector small = mixedTokens();
  // Streams that repeat little are written into the thread's scratch, room
  // of their own or a block mapped for them, by their size.
  const TokenVector varied = variedTokens(20000);
  const TokenVector variedLarge = variedTokens(300000);
  // A run that repeats the tokens just before it, overlapping them; then the
  // same tokens, each a line further on, which repeat nothing.
  TokenVector repeated;
  for (int n = 0; n < 5000; ++n) repeated.emplace_back(7, IDENTIFIER, "x");
  for (int n = 0; n < 5000; ++n) repeated.emplace_back(8 + n, IDENTIFIER, "x");
  for (const TokenVector* expectedTokens : {&small, &std::as_const(large), &varied, &variedLarge, &std::as_const(repeated)}) {
    const TokenVector& expected = *expectedTokens;
    SCOPED_TRACE(expected.size());
    CTokenStore store;
    store.tokens = expected;
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      store.pack();
      EXPECT_TRUE(store.isPacked());
      EXPECT_TRUE(store.tokens.empty());
      EXPECT_EQ(store.tokens.capacity(), 0u);
      EXPECT_EQ(store.count(), expected.size());
      EXPECT_LT(store.packedBytes(), expected.size() * sizeof(SToken));
      store.unpack();
      EXPECT_FALSE(store.isPacked());
      expectSameTokens(store.tokens, expected);
    }
    EXPECT_EQ(store.unpacks(), 2u);
  }
  // A store without tokens has nothing to pack.
  CTokenStore empty;
  empty.pack();
  EXPECT_FALSE(empty.isPacked());
  EXPECT_EQ(empty.packedBytes(), 0u);
}

TEST(TokenStore, ARepeatTakesOnlyTokensOfTheSameTypeTextAndLineChange) {
  // A run, then the run again with one token changed in one way: what
  // follows the change may not be taken as the run's repeat.
  struct SMade {
    int line;
    int type;
    const char* text;
  };
  const std::vector<SMade> run = {{10, IDENTIFIER, "alpha_name"}, {10, LP, nullptr},   {10, INTEGERNUMBER, "ab"},
                                  {11, 255, "x"},                 {11, 0, "longer_text"}, {12, SEMI, nullptr}};
  const struct {
    const char* change;
    size_t at;
    SMade token;
  } cases[] = {
      {"the next type", 1, {10, LP + 1, nullptr}},
      {"type 0 for type 255", 3, {11, 0, "x"}},
      {"type 255 for type 0", 4, {11, 255, "longer_text"}},
      {"the last byte of a text held in place", 2, {10, INTEGERNUMBER, "ac"}},
      {"the last byte of a pooled text", 0, {10, IDENTIFIER, "alpha_namf"}},
      {"no text", 2, {10, INTEGERNUMBER, nullptr}},
      {"a line further on", 4, {12, 0, "longer_text"}},
      {"a line back", 5, {11, SEMI, nullptr}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    // The copy stands at lines from the first on, then at the last lines
    // a token can carry, where a token past the end carries the last one.
    for (int shift : {-10, 0, SToken::kMaxLine - 12}) {
      SCOPED_TRACE(shift);
      TokenVector expected;
      for (const SMade& made : run) expected.emplace_back(made.line, made.type, made.text);
      for (int copy = 0; copy < 3; ++copy)
        for (size_t n = 0; n < run.size(); ++n) {
          const SMade& made = copy == 1 && n == c.at ? c.token : run[n];
          expected.emplace_back(made.line + shift, made.type, made.text);
        }
      CTokenStore store;
      store.tokens = expected;
      store.pack();
      store.unpack();
      expectSameTokens(store.tokens, expected);
    }
  }
}

TEST(TokenStore, ARunRepeatedFromTheFirstTokenOnIsWrittenOnce) {
  // Each further copy of the run is part of one repeat of what stands
  // before it, which costs a few bytes (its length and distance). The
  // run stays on line 0, where the first token's line change is counted
  // from, so that the first copy matches the ones after it.
  auto packedBytes = [](int copies) {
    CTokenStore store;
    for (int copy = 0; copy < copies; ++copy) {
      store.tokens.emplace_back(0, IDENTIFIER, "first_name");
      store.tokens.emplace_back(0, IDENTIFIER, "second_name");
      store.tokens.emplace_back(0, SEMI, nullptr);
    }
    store.pack();
    return store.packedBytes();
  };
  EXPECT_LE(packedBytes(10), packedBytes(1) + 4);
}

TEST(TokenStore, AUnitReadsThePackedTokensOfItsFile) {
  CTokenStore store;
  store.tokens = mixedTokens();
  CSourceUnit unit(&store.tokens);
  unit.tokens = {6, 7};
  store.pack();
  EXPECT_STREQ(unit.tokenAt(0).text(), "longer_name");
  EXPECT_FALSE(store.isPacked());
  EXPECT_STREQ(unit.tokenAt(1).text(), "back");
  // Packed again, the file reads through the unit's pointer as well.
  store.pack();
  expectSameTokens(*unit.tokenVector, mixedTokens());
  // An empty vector no store packed reads as empty.
  TokenVector none;
  CSourceUnit bare(&none);
  EXPECT_TRUE(bare.tokenVector->empty());
  EXPECT_THROW(bare.tokenAt(0), std::out_of_range);
}

TEST(TokenStore, LoadingAPackedStoreAppendsToItsTokens) {
  plotra_test::TempDir dir;
  dir.write("a.cpp", "first_file\nb");
  dir.write("b.cpp", "second_file");
  CTokenStore store;
  ASSERT_TRUE(store.loadFile(dir.win("a.cpp")));
  store.pack();
  ASSERT_TRUE(store.loadFile(dir.win("b.cpp")));
  EXPECT_FALSE(store.isPacked());
  const std::string both = "IDENTIFIER:first_file ENDLINE IDENTIFIER:b IDENTIFIER:second_file";
  EXPECT_EQ(describe(store.tokens), both);
  // The stream of the tokens before is gone: packing again packs them all.
  store.pack();
  EXPECT_EQ(store.count(), 4u);
  store.unpack();
  EXPECT_EQ(describe(store.tokens), both);
}

// Notes on units of two lists, as a file's notes come: per list in order,
// several topics on one unit, keys that repeat, units without a note between
// noted ones. Every unit and topic reads back what was noted (0 for none),
// also after the first list moved; units that stand one after another share
// a record.
TEST(TokenNotes, ReadBackWhatWasNotedPerUnitAndTopic) {
  struct SCase {
    const char* name;
    // Per unit of the first list, then of the second: its keys under topics
    // 0, 1 and 2 (0: no note).
    std::vector<std::array<uint32_t, 3>> first;
    std::vector<std::array<uint32_t, 3>> second;
    size_t records;
  };
  const SCase cases[] = {
      {"one key on every unit", {{7, 0, 0}, {7, 0, 0}, {7, 0, 0}, {7, 0, 0}}, {{7, 0, 0}, {7, 0, 0}}, 2},
      {"a unit without a note splits a run", {{7, 0, 0}, {0, 0, 0}, {7, 0, 0}, {7, 0, 0}}, {}, 2},
      {"a changed key splits a run", {{7, 0, 0}, {8, 0, 0}, {8, 0, 0}, {7, 0, 0}}, {}, 3},
      {"topics interleave on one unit",
       {{7, 5, 0}, {7, 5, 9}, {7, 0, 9}, {0, 5, 9}},
       {{0, 5, 9}, {7, 5, 0}},
       7},
      {"no notes", {{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}}, 0},
      {"large keys (pool handles)", {{0x1000005u, 0, 0}, {0x1000005u, 0, 0}, {0x1000006u, 0, 0}}, {}, 2},
  };
  for (const SCase& c : cases) {
    UnitList first;
    UnitList second;
    for (size_t i = 0; i < c.first.size(); ++i) first.emplace_back(nullptr);
    for (size_t i = 0; i < c.second.size(); ++i) second.emplace_back(nullptr);
    CTokenNotes notes;
    auto noteAll = [&](const UnitList& units, const std::vector<std::array<uint32_t, 3>>& keys) {
      for (size_t i = 0; i < keys.size(); ++i)
        for (uint32_t topic = 0; topic < 3; ++topic) notes.add(&units[i], topic, keys[i][topic]);
    };
    noteAll(first, c.first);
    // The first list grows and moves, as a stretched file's does between
    // its stretches; the notes follow.
    const CSourceUnit* old = first.data();
    UnitList moved;
    moved.reserve(first.size() + 64);
    for (CSourceUnit& unit : first) moved.push_back(std::move(unit));
    notes.rebase(old, first.size() * sizeof(CSourceUnit), moved.data());
    noteAll(second, c.second);
    notes.seal();
    ASSERT_TRUE(notes.taken()) << c.name;
    EXPECT_EQ(notes.records(), c.records) << c.name;
    auto check = [&](const UnitList& units, const std::vector<std::array<uint32_t, 3>>& keys, const char* list) {
      for (size_t i = 0; i < keys.size(); ++i)
        for (uint32_t topic = 0; topic < 4; ++topic)
          EXPECT_EQ(notes.find(&units[i], topic), topic < 3 ? keys[i][topic] : 0u)
              << c.name << ": " << list << " unit " << i << " topic " << topic;
    };
    check(moved, c.first, "first");
    check(second, c.second, "second");
    // Units past a list's noted ones have none.
    if (!c.first.empty()) {
      EXPECT_EQ(notes.find(moved.data() + c.first.size(), 0), 0u) << c.name;
    }
  }
}
