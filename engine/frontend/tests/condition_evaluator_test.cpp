/*
 * Runs preprocessor conditions through CConditionEvaluator and checks the 32-bit result, the error
 * text or the printed output. Conditions written as text are split at blanks into tokens, turned
 * into a list of token pointers and evaluated; tests that need particular token kinds or repeated
 * pointers build their tokens by hand. Failures arrive as CEngineError, whose message is compared
 * with the evaluator's own constants. Every operator and operand in a text condition must be set
 * apart by blanks, because a word is matched as a whole.
 */
#include "frontend/condition_evaluator.h"
#include "platform/engine_error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

// Turns "1 + ( 2 )" (blank-separated) into tokens as the scanner would.
std::vector<SToken> tokensOf(const std::string& text) {
  std::vector<SToken> tokens;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    // The first code whose spelling equals the word wins. SLASH is passed over, so "/" can only
    // take another code with the same spelling.
    int type = -1;
    for (int code = 0; code < kTokenTypeCount && type < 0; ++code) {
      const char* spelling = tokenSpelling(code);
      if (spelling != nullptr && word == spelling && code != SLASH) type = code;
    }
    if (type >= 0) {
      tokens.emplace_back(1, type, nullptr);
    } else if (word[0] == '\'') {
      tokens.emplace_back(1, CHARS, word.substr(1, word.size() - 2).c_str());
    } else if (word.find('.') != std::string::npos) {
      // Tested before the leading-zero branch, so "0.5" becomes a float and not an octal number.
      // The size check further down keeps a lone "0" decimal.
      tokens.emplace_back(1, FLOATNUMBER, word.c_str());
    } else if (word.rfind("0x", 0) == 0) {
      tokens.emplace_back(1, HEXNUMBER, word.c_str());
    } else if (word.size() > 1 && word[0] == '0') {
      tokens.emplace_back(1, OCTALNUMBER, word.c_str());
    } else {
      tokens.emplace_back(1, INTEGERNUMBER, word.c_str());
    }
  }
  return tokens;
}

int32_t evaluate(const std::vector<SToken>& tokens) {
  std::vector<const SToken*> list;
  // The list points into the caller's vector, which must stay alive and unchanged until evaluation
  // ends. Each position gets its own address.
  for (const SToken& token : tokens) list.push_back(&token);
  return CConditionEvaluator(list).evaluate();
}

int32_t evaluate(const std::string& text) { return evaluate(tokensOf(text)); }

// Returns a marker when nothing is thrown, so a missing error shows up as a text mismatch in
// EXPECT_EQ.
std::string failure(const std::string& text) {
  try {
    evaluate(text);
  } catch (const CEngineError& error) {
    return error.message();
  }
  return "(no failure)";
}

}  // namespace

// Shift counts wrap at 32, so 1 << 33 shifts by 1 and gives 2. Division and remainder by zero give
// 0. 99999999999 saturates to all bits set, read as -1, where wrapping would give 1215752191. In
// "6 & 3 | 8 ^ 1", & gives 2, ^ gives 9, and 2 | 9 is 11.
TEST(ConditionEvaluator, OperatorsAndPrecedence) {
  struct Case {
    const char* condition;
    int32_t value;
  } cases[] = {
      {"1 + 2 * 3", 7},         {"( 1 + 2 ) * 3", 9},      {"10 - 4 - 3", 3},
      {"2 * ( 1 ) + 1", 3},     {"1 ? 2 : 3", 2},          {"0 ? 2 : 0 ? 4 : 5", 5},
      {"- 1 < 0", 1},            {"0xFFFFFFFF == - 1", 1},   {"1 << 33", 2},
      {"- 8 >> 1", -4},          {"7 / 0", 0},              {"7 % 0", 0},
      {"5 && 0", 0},            {"0 || 7", 1},             {"0 && ( 1 / 0 )", 0},
      {"'A' == 65", 1},         {"'\\n'", 92},             {"'ab'", 97},
      {"017", 15},              {"0x1fUL", 31},            {"10L", 10},
      {"~ 0", -1},              {"! 0", 1},                {"3 > 2 == 1", 1},
      {"6 & 3 | 8 ^ 1", 11},    {"99999999999", -1},       {"2147483647 + 1", INT32_MIN},
      {"1 - - 1", 2},           {"( 1 ) - 1", 0},          {"4 / 2 / 2", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(evaluate(c.condition), c.value) << c.condition;
}

TEST(ConditionEvaluator, ArithmeticNeverTraps) {
  // INT_MIN / -1 and INT_MIN % -1 wrap instead of trapping.
  EXPECT_EQ(evaluate("- 2147483647 - 1 == 0x80000000"), 1);
  EXPECT_EQ(evaluate("0x80000000 / - 1"), INT32_MIN);
  EXPECT_EQ(evaluate("0x80000000 % - 1"), 0);
  // The product is 2^62 - 2^32 + 1, whose low 32 bits are 1.
  EXPECT_EQ(evaluate("0x7FFFFFFF * 0x7FFFFFFF"), 1);
  EXPECT_EQ(evaluate("1 << 31"), INT32_MIN);
  EXPECT_EQ(evaluate("- 0x80000000"), INT32_MIN);
}

TEST(ConditionEvaluator, FailuresThrowTheirTexts) {
  // A prefix operator directly after another fails, while "1 - - 1" works because its first minus
  // is binary.
  EXPECT_EQ(failure("! ! 1"), CConditionEvaluator::kOnlyOperatorsUnary);
  EXPECT_EQ(failure("+"), CConditionEvaluator::kOnlyOperatorsUnary);
  EXPECT_EQ(failure("1 +"), CConditionEvaluator::kOnlyOperatorsBinary);
  EXPECT_EQ(failure("1 2"), CConditionEvaluator::kNoExpression);
  EXPECT_EQ(failure(""), CConditionEvaluator::kNoExpression);
  EXPECT_EQ(failure(": 1"), CConditionEvaluator::kOnlyOperatorsTriple);
  // Escapes pin the message's exact bytes, independent of the source file's encoding.
  EXPECT_EQ(std::string(CConditionEvaluator::kNoExpression),
            "#if, #elif \xEB\xAC\xB8\xEC\x97\x90 \xEC\x8B\x9D\xEC\x9D\xB4 "
            "\xEC\x97\x86\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4.");
}

TEST(ConditionEvaluator, RejectedTokensAreReported) {
  struct Case {
    std::vector<SToken> tokens;
    const char* line;
  } cases[] = {
      {tokensOf("1.5 > 1"), "43  is not Allowed By Preprocessing Expression\n"},
      {{SToken(1, WORD_TRUE, nullptr)}, "135  is not Allowed By Preprocessing Expression\n"},
      {{SToken(1, INTEGERNUMBER, "1"), SToken(1, COMMA, nullptr), SToken(1, INTEGERNUMBER, "2")},
       "39  is not Allowed By Preprocessing Expression\n"},
  };
  for (const Case& c : cases) {
    // Each capture must be closed by GetCapturedStdout before the next begins, so the exception is
    // caught inside the loop body.
    testing::internal::CaptureStdout();
    std::string thrown;
    try {
      evaluate(c.tokens);
    } catch (const CEngineError& error) {
      thrown = error.message();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    EXPECT_EQ(thrown, "Unknown Operator");
  }
}

TEST(ConditionEvaluator, SharedTokenObjectsCountByIdentity) {
  // The same minus object twice, as a macro body expanded twice gives it:
  // once recorded as a prefix operator it stays one, so "1 - 1" with that
  // object reads "1 (-1)" and leaves two operands.
  SToken one(0, INTEGERNUMBER, "1");
  SToken minus(0, MINUS, nullptr);
  // Built by hand because evaluate(tokens) cannot repeat a pointer.
  std::vector<const SToken*> list = {&minus, &one, &one, &minus, &one};
  EXPECT_THROW(CConditionEvaluator(list).evaluate(), CEngineError);
}

TEST(ConditionEvaluator, DeepNestingIsRefusedNotOverflowed) {
  std::string open, close;
  for (int i = 0; i < 5000; ++i) open += "- ";
  EXPECT_EQ(failure(open + "1"), CConditionEvaluator::kOnlyOperatorsUnary);  // prefixes group left
  std::string sum = "1";
  for (int i = 0; i < 5000; ++i) sum += " + 1";
  // The two sums bracket the depth limit: 5000 chained additions must be refused and 1000
  // accepted, giving 1 + 1000 = 1001.
  EXPECT_EQ(failure(sum), CConditionEvaluator::kTooDeep);
  std::string shallow = "1";
  for (int i = 0; i < 1000; ++i) shallow += " + 1";
  EXPECT_EQ(evaluate(shallow), 1001);
}
