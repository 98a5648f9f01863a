/*
 * Checks the table of token codes and the token object that holds a type, a line and an optional
 * text. The table tests sweep the codes from 0 to just below kTokenTypeCount and hold names,
 * spellings and code classes against fixed positions, so that inserting or moving a code shows up.
 * The token tests build SToken objects from buffers that then change or go away, and read the
 * texts back. Longer texts live in a pool shared by the whole process, so these tests compare
 * addresses to prove sharing and look at differences between two statistics snapshots, not at
 * totals.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frontend/token.h"
#include "frontend/token_type.h"

namespace {

TEST(TokenTable, EveryCodeHasOneUniqueName) {
  std::set<std::string> names;
  for (int code = 0; code < kTokenTypeCount; ++code) {
    // Asserted, not expected: building a std::string from a null name in the next line would be
    // undefined.
    ASSERT_NE(tokenName(code), nullptr) << code;
    // insert gives false in second when the name is already in the set, so a duplicate is reported
    // at its later code.
    EXPECT_TRUE(names.insert(tokenName(code)).second) << tokenName(code);
  }
  // Codes 0 to 186 (WORD___W64 is the highest one pinned below) make 187 names; more may follow.
  EXPECT_GE(names.size(), 187u);
  // One step outside the range on either side gives null, not a neighbouring name.
  EXPECT_EQ(tokenName(-1), nullptr);
  EXPECT_EQ(tokenName(kTokenTypeCount), nullptr);
}

TEST(TokenTable, NamesSitAtTheirFixedCodes) {
  const std::map<int, std::string> anchors = {
      {0, "<0>"},          {1, "EOF"},           {2, "<2>"},          {3, "NULL_TREE_LOOKAHEAD"},
      {4, "DECLARATION"},  {11, "NOPARSING"},    {12, "LEXERROR"},    {13, "ENDLINE"},
      {15, "SLASH"},       {29, "DIV"},          {37, "LT_"},         {40, "STRINGS"},
      {43, "FLOATNUMBER"}, {47, "NEWLINE"},      {49, "Q_CHAR"},      {51, "CLCL"},
      {75, "SHARPSHARP"},  {76, "WORD_AND"},     {135, "WORD_TRUE"},  {150, "WORD_INCLUDE"},
      {160, "WORD_UNDEF"}, {161, "WORD__BASED"}, {186, "WORD___W64"},
  };
  for (const auto& [code, name] : anchors) EXPECT_EQ(tokenName(code), name) << code;
  // The constants are pinned apart from the names: code 1 is named EOF, while its constant is
  // EOF_.
  EXPECT_EQ(EOF_, 1);
  EXPECT_EQ(WORD_CONST_CAST, 90);
}

TEST(TokenTable, ContextTokensAreCodesFourToEleven) {
  const char* expected[] = {"DECLARATION", "DECLARATION2", "INCLASS", "INSTRUCT",
                            "INENUM",      "STATEMENT",    "EXPRESSION", "NOPARSING"};
  for (int code = 0; code < kTokenTypeCount; ++code) {
    EXPECT_EQ(isContextToken(code), code >= 4 && code <= 11) << code;
    if (isContextToken(code)) {
      // The list starts at code 4, so code 4 compares with entry 0 and code 11 with entry 7.
      EXPECT_STREQ(tokenName(code), expected[code - 4]);
    }
  }
}

TEST(TokenTable, KeywordSpellingIsTheLowerCaseNameAfterItsPrefix) {
  for (int code = 0; code < kTokenTypeCount; ++code) {
    std::string name = tokenName(code);
    // rfind with position 0 can match only at the start, which makes it a prefix test. Both
    // directions count: no keyword without the prefix, no prefixed name that isn't a keyword.
    ASSERT_EQ(isKeyword(code), name.rfind("WORD_", 0) == 0) << name;
    if (!isKeyword(code)) continue;
    // Just the five characters of "WORD_" go; further underscores belong to the spelling, so
    // WORD__BASED gives "_based".
    std::string expected = name.substr(5);
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    for (char& c : expected) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_STREQ(tokenSpelling(code), expected.c_str());
  }
  EXPECT_STREQ(tokenSpelling(WORD__BASED), "_based");
  EXPECT_STREQ(tokenSpelling(WORD___BASED), "__based");
}

TEST(TokenTable, OnlyLiteralsAndNamesCarryText) {
  for (int code = 0; code < kTokenTypeCount; ++code) {
    // Code 47 is NEWLINE, which stands inside the range but has the fixed spelling "\n" and so no
    // text of its own.
    bool expected = code >= 40 && code <= 49 && code != 47;
    EXPECT_EQ(carriesText(code), expected) << tokenName(code);
    // Every scanned token has either a fixed spelling or a text of its own.
    if (code >= SHARP) {
      EXPECT_EQ(tokenSpelling(code) == nullptr, carriesText(code)) << code;
    }
  }
  EXPECT_STREQ(tokenSpelling(SLASH), "/");
  EXPECT_STREQ(tokenSpelling(NEWLINE), "\n");
  EXPECT_STREQ(tokenSpelling(ARROWSTAR), "->*");
}

TEST(TokenTable, VocabularyFileListsEveryNameAtItsCode) {
  std::ifstream in(PLOTRA_TOKEN_VOCABULARY_FILE);
  ASSERT_TRUE(in) << PLOTRA_TOKEN_VOCABULARY_FILE;
  std::string line;
  std::getline(in, line);  // comment
  std::getline(in, line);
  EXPECT_EQ(line.substr(0, line.find(' ')), "Cpp");
  // The entries start at DECLARATION, so the third line has to read "DECLARATION=4", and each line
  // after it is one code higher without a gap.
  int expectedCode = DECLARATION;
  while (std::getline(in, line)) {
    // Stops at a surplus line before tokenName returns null for a code past the table.
    ASSERT_LT(expectedCode, kTokenTypeCount);
    EXPECT_EQ(line, std::string(tokenName(expectedCode)) + "=" + std::to_string(expectedCode));
    ++expectedCode;
  }
  // A file that ends too early passes every comparison in the loop and is caught only here.
  EXPECT_EQ(expectedCode, kTokenTypeCount);
}

TEST(Token, TextsOfEveryLengthOutliveTheTokensTheyCameFrom) {
  // In place up to three bytes, in the pool beyond: both sides of the
  // boundary, the empty text, a text longer than a pool chunk, and texts
  // with a length given that stop before their end or at a NUL.
  const std::string huge((1 << 20) + 5, 'h');
  struct SCase {
    std::string text;
    // Bytes handed to the constructor that takes a length; it may be less than the text has, as
    // with "abcdefgh" and 5, which gives "abcde".
    size_t length;
    std::string expected;
  };
  const SCase cases[] = {
      {"", 0, ""},           {"a", 1, "a"},         {"abc", 3, "abc"},      {"abcd", 4, "abcd"},
      {"abcdefgh", 5, "abcde"}, {std::string(300, 'd'), 300, std::string(300, 'd')},
      {huge, huge.size(), huge}, {std::string("ab\0cdef", 7), 7, "ab"}, {std::string("\0bcdef", 6), 6, ""},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.expected.substr(0, 10) + " of " + std::to_string(c.length));
    TokenVector tokens;
    {
      std::string source = c.text;
      tokens.emplace_back(1, IDENTIFIER, source.data(), c.length);
      // The same text by the other way in, without a length: c_str() ends at the first NUL, so
      // both tokens must come out equal.
      tokens.emplace_back(2, STRINGS, source.substr(0, c.length).c_str());
      source.assign(source.size(), 'z');  // the tokens hold no pointer into it
    }
    for (int i = 0; i < 100; ++i) tokens.emplace_back(1, SEMI, nullptr);  // forces reallocation
    for (const SToken& token : {tokens[0], tokens[1]}) {
      ASSERT_NE(token.text(), nullptr);
      EXPECT_EQ(token.text(), c.expected);
    }
    EXPECT_TRUE(tokens[0].sameText(tokens[1]));
    // Changing a copy must leave the token it was copied from alone, even where both refer to one
    // pooled text.
    SToken replaced = tokens[0];
    replaced.setText("x");
    EXPECT_STREQ(tokens[0].text(), c.expected.c_str());
    replaced.setText(nullptr);
    EXPECT_EQ(replaced.text(), nullptr);
    EXPECT_EQ(replaced.type, IDENTIFIER);
  }
  EXPECT_EQ(SToken().text(), nullptr);
  EXPECT_EQ(SToken(3, IDENTIFIER, nullptr).text(), nullptr);
  // No text and the empty text are different things, and sameText has to tell them apart.
  EXPECT_FALSE(SToken(3, IDENTIFIER, nullptr).sameText(SToken(3, IDENTIFIER, "")));
}

TEST(Token, ALongTextIsKeptOnceAtOnePlace) {
  const std::string text = "a_name_met_only_in_this_test";
  const SToken first(1, IDENTIFIER, text.c_str());
  // Taken after the first token, so that finding its text again must add nothing to the counts.
  const token_text_pool::SStatistics before = token_text_pool::statistics();
  // The buffer is another one and runs on with "!"; the length cuts it back to the same 28
  // characters.
  const SToken again(9, IDENTIFIER, (text + "!").c_str(), text.size());
  // Two char pointers are compared here, so this asks for the same address, not just equal
  // characters.
  EXPECT_EQ(again.text(), first.text());
  EXPECT_TRUE(again.sameText(first));
  EXPECT_FALSE(again.sameText(SToken(1, IDENTIFIER, "a_name_met_only_in_this_tesT")));
  const token_text_pool::SStatistics after = token_text_pool::statistics();
  // Holds only while nothing else in the process has pooled the spelling ending in "tesT" before.
  EXPECT_EQ(after.texts, before.texts + 1);  // only the one that differs
  // The added byte is the NUL that ends the text in the pool.
  EXPECT_EQ(after.bytes, before.bytes + text.size() + 1);
}

TEST(Token, TextsAddedAfterTheIndexIsReleasedAreFoundOnceStill) {
  // Texts that leave a chunk's tail unused, one that fills a chunk to its
  // last byte, one longer than a chunk, and short ones around them; the
  // index is freed (twice, as two passes in a
  // row do) and made again by the next text added. A thread of its own asks
  // again, so that no text is answered from the asking thread's recent ones.
  const std::string nearlyAChunk(token_text_pool::kChunkSize - 100, 'n');
  // With its ending NUL this takes exactly kChunkSize bytes.
  const std::string wholeChunk(token_text_pool::kChunkSize - 1, 'w');
  const std::string longerThanAChunk(token_text_pool::kChunkSize + 3, 'l');
  std::vector<std::string> texts = {nearlyAChunk, "after_the_gap", wholeChunk, "after_the_whole_one", longerThanAChunk,
                                    "after_the_long_one"};
  for (int i = 0; i < 5000; ++i) texts.push_back("released_index_text_" + std::to_string(i));
  std::vector<const char*> first;
  // The tokens are temporaries, but the pointers stay usable because the pool keeps the texts.
  for (const std::string& text : texts) first.push_back(SToken(1, IDENTIFIER, text.c_str()).text());
  token_text_pool::releaseIndex();
  token_text_pool::releaseIndex();
  const token_text_pool::SStatistics before = token_text_pool::statistics();
  std::vector<const char*> again;
  std::thread([&] {
    for (const std::string& text : texts) again.push_back(SToken(1, IDENTIFIER, text.c_str()).text());
    again.push_back(SToken(1, IDENTIFIER, "new_after_the_release").text());
    // Asked twice: the first adds the text to the index made anew, the second must find it there.
    again.push_back(SToken(1, IDENTIFIER, "new_after_the_release").text());
  }).join();
  ASSERT_EQ(again.size(), texts.size() + 2);
  for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(again[i], first[i]) << texts[i].substr(0, 30);
  EXPECT_STREQ(again[texts.size()], "new_after_the_release");
  EXPECT_EQ(again[texts.size() + 1], again[texts.size()]);
  const token_text_pool::SStatistics after = token_text_pool::statistics();
  // All 5006 earlier texts were found again; the one added is "new_after_the_release".
  EXPECT_EQ(after.texts, before.texts + 1);
}

TEST(Token, LinesBeyondTheLastOneATokenCarriesStopThere) {
  const std::pair<int32_t, int32_t> cases[] = {
      {0, 0}, {1, 1}, {SToken::kMaxLine, SToken::kMaxLine}, {SToken::kMaxLine + 1, SToken::kMaxLine},
      {INT32_MAX, SToken::kMaxLine}, {-5, 0},
  };
  for (const auto& [line, expected] : cases) {
    // The highest type code goes with each line, so that a line past the limit or below zero would
    // show if it disturbed the type.
    const SToken token(line, kTokenTypeCount - 1, "text");
    EXPECT_EQ(token.line, expected) << line;
    EXPECT_EQ(token.type, kTokenTypeCount - 1);
    EXPECT_STREQ(token.text(), "text");
  }
}

TEST(Token, ThreadsAddingAndReadingTextsAgreeOnThem) {
  // Each thread makes tokens of texts the others make at the same time and
  // of texts of its own.
  constexpr int kThreads = 4;
  constexpr int kTexts = 3000;
  // One vector per thread, sized before any starts, so the threads share nothing here but the text
  // pool.
  std::vector<std::vector<SToken>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value, since the loop changes it while the threads run.
    threads.emplace_back([t, &made] {
      for (int i = 0; i < kTexts; ++i) {
        made[t].emplace_back(i, IDENTIFIER, ("shared_" + std::to_string(i)).c_str());
        made[t].emplace_back(i, IDENTIFIER, ("own_" + std::to_string(t) + "_" + std::to_string(i)).c_str());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kTexts; ++i) {
      // Shared texts sit at even places, own ones at odd: i = 5 gives 10 and 11. This compares
      // addresses, so racing threads must have ended up with one copy; the next line compares the
      // characters.
      ASSERT_EQ(made[t][2 * i].text(), made[0][2 * i].text());
      ASSERT_EQ(made[t][2 * i].text(), "shared_" + std::to_string(i));
      ASSERT_EQ(made[t][2 * i + 1].text(), "own_" + std::to_string(t) + "_" + std::to_string(i));
    }
  }
}

}  // namespace
