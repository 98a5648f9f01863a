#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "frontend/token.h"
#include "frontend/token_type.h"

namespace {

TEST(TokenTable, EveryCodeHasOneUniqueName) {
  std::set<std::string> names;
  for (int code = 0; code < kTokenTypeCount; ++code) {
    ASSERT_NE(tokenName(code), nullptr) << code;
    EXPECT_TRUE(names.insert(tokenName(code)).second) << tokenName(code);
  }
  EXPECT_GE(names.size(), 187u);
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
  EXPECT_EQ(EOF_, 1);
  EXPECT_EQ(WORD_CONST_CAST, 90);
}

TEST(TokenTable, ContextTokensAreCodesFourToEleven) {
  const char* expected[] = {"DECLARATION", "DECLARATION2", "INCLASS", "INSTRUCT",
                            "INENUM",      "STATEMENT",    "EXPRESSION", "NOPARSING"};
  for (int code = 0; code < kTokenTypeCount; ++code) {
    EXPECT_EQ(isContextToken(code), code >= 4 && code <= 11) << code;
    if (isContextToken(code)) {
      EXPECT_STREQ(tokenName(code), expected[code - 4]);
    }
  }
}

TEST(TokenTable, KeywordSpellingIsTheLowerCaseNameAfterItsPrefix) {
  for (int code = 0; code < kTokenTypeCount; ++code) {
    std::string name = tokenName(code);
    ASSERT_EQ(isKeyword(code), name.rfind("WORD_", 0) == 0) << name;
    if (!isKeyword(code)) continue;
    std::string expected = name.substr(5);
    for (char& c : expected) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_STREQ(tokenSpelling(code), expected.c_str());
  }
  EXPECT_STREQ(tokenSpelling(WORD__BASED), "_based");
  EXPECT_STREQ(tokenSpelling(WORD___BASED), "__based");
}

TEST(TokenTable, OnlyLiteralsAndNamesCarryText) {
  for (int code = 0; code < kTokenTypeCount; ++code) {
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
  int expectedCode = DECLARATION;
  while (std::getline(in, line)) {
    ASSERT_LT(expectedCode, kTokenTypeCount);
    EXPECT_EQ(line, std::string(tokenName(expectedCode)) + "=" + std::to_string(expectedCode));
    ++expectedCode;
  }
  EXPECT_EQ(expectedCode, kTokenTypeCount);
}

TEST(Token, CopiesOwnTheirText) {
  SToken none(3, IDENTIFIER, nullptr);
  SToken noneCopy(none);
  EXPECT_EQ(noneCopy.text(), nullptr);

  SToken empty(3, STRINGS, "");
  SToken emptyCopy(empty);
  ASSERT_NE(emptyCopy.text(), nullptr);
  EXPECT_NE(emptyCopy.text(), empty.text());
  EXPECT_STREQ(emptyCopy.text(), "");

  SToken original(7, IDENTIFIER, "name");
  {
    SToken copy(original);
    EXPECT_NE(copy.text(), original.text());
    EXPECT_EQ(copy.line, 7);
    EXPECT_EQ(copy.type, IDENTIFIER);
  }
  EXPECT_STREQ(original.text(), "name");  // the copy's end leaves it intact

  SToken assigned(1, SEMI, nullptr);
  assigned = original;
  EXPECT_STREQ(assigned.text(), "name");
  EXPECT_NE(assigned.text(), original.text());
  assigned = none;
  EXPECT_EQ(assigned.text(), nullptr);
  EXPECT_EQ(assigned.type, IDENTIFIER);
}

TEST(Token, SelfAssignmentKeepsTheText) {
  SToken token(2, IDENTIFIER, "keep");
  const char* before = token.text();
  SToken& alias = token;
  token = alias;
  EXPECT_EQ(token.text(), before);
  EXPECT_STREQ(token.text(), "keep");
  token = std::move(alias);
  EXPECT_STREQ(token.text(), "keep");
}

TEST(Token, MovesAndCopiesKeepTextsOfEveryLength) {
  // Texts up to 8 bytes live in the token, longer ones on the heap: both
  // sides of the boundary, and a text with a NUL-free length given.
  for (const std::string& text : {std::string("a"), std::string(8, 'b'), std::string(9, 'c'), std::string(300, 'd')}) {
    SCOPED_TRACE(text.size());
    TokenVector tokens;
    tokens.emplace_back(1, IDENTIFIER, text.c_str());
    for (int i = 0; i < 100; ++i) tokens.emplace_back(1, SEMI, nullptr);  // forces reallocation
    EXPECT_STREQ(tokens[0].text(), text.c_str());
    SToken moved(std::move(tokens[0]));
    EXPECT_STREQ(moved.text(), text.c_str());
    EXPECT_EQ(tokens[0].text(), nullptr);
    SToken assigned(2, SEMI, "old text that lives on the heap");
    assigned = std::move(moved);
    EXPECT_STREQ(assigned.text(), text.c_str());
    EXPECT_EQ(moved.text(), nullptr);
    SToken copy(assigned);
    assigned.setText("x");
    EXPECT_STREQ(copy.text(), text.c_str());
    EXPECT_STREQ(SToken(3, STRINGS, text.c_str(), text.size() - 1).text(), text.substr(0, text.size() - 1).c_str());
  }
}

TEST(Token, BorrowedTextsAreSharedUntilKept) {
  const std::string longText(40, 'x');
  static const char kReferred[] = "a_text_the_store_keeps";
  SToken kept;
  SToken keptReferred;
  {
    SToken owner(4, IDENTIFIER, longText.c_str());
    SToken borrowed = SToken::borrowing(owner);
    SToken copy(borrowed);
    EXPECT_EQ(borrowed.text(), owner.text());
    EXPECT_EQ(copy.text(), owner.text());
    EXPECT_EQ(copy.line, 4);
    copy.keepText();
    EXPECT_NE(copy.text(), owner.text());
    kept = std::move(copy);

    SToken referred = SToken::referring(5, IDENTIFIER, kReferred);
    SToken again = SToken::borrowing(referred);
    again.keepText();
    EXPECT_EQ(again.text(), kReferred);  // refers again, as the token it came from
    SToken owning(again);
    EXPECT_NE(owning.text(), kReferred);  // a copy of it owns its text
    keptReferred = std::move(again);

    SToken shortOwner(6, IDENTIFIER, "short");
    SToken shortBorrowed = SToken::borrowing(shortOwner);
    EXPECT_NE(shortBorrowed.text(), shortOwner.text());
    EXPECT_STREQ(shortBorrowed.text(), "short");
  }
  // The owners are gone; what was kept stays readable.
  EXPECT_STREQ(kept.text(), longText.c_str());
  EXPECT_STREQ(keptReferred.text(), kReferred);
}

}  // namespace
