// Test support: turns a line of C/C++ into one source unit and parses it.
//
// The snippet is cut into tokens by a small table-driven tokenizer (names,
// keywords, numbers, strings, characters, punctuators, line ends), so tests
// need no scanner. A trailing "{}" stands for the unit's brace body. Filler
// line ends can be put in front so that file indices and unit positions
// differ, as they do in a real file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/source_unit.h"
#include "frontend/token.h"
#include "parser/detail_records.h"
#include "parser/unit_parser.h"
#include "parser/unit_token_stream.h"

namespace parser_test {

// The tokens of a snippet; a newline gives an ENDLINE token.
TokenVector tokenize(const std::string& code);

// A unit parser whose guessing level a test can raise, to see what rules
// return while a guess runs.
class TestParser : public CUnitParser {
 public:
  using CUnitParser::CUnitParser;
  void setGuessing(int level) { inputState->guessing = level; }

  // Every syntax error reported, as the runtime words it with its position.
  std::vector<std::string> reports;
  void reportError(const antlr::RecognitionException& error) override {
    reports.push_back(error.toString());
    CUnitParser::reportError(error);
  }
};

class UnitSnippet {
 public:
  explicit UnitSnippet(const std::string& code, int filler = 0);

  CSourceUnit& unit() { return *unit_; }
  const TokenVector& tokens() const { return *tokens_; }
  // The file indices of a position range of the unit, for expectations.
  UnitTokenList indices(int from, int to) const;
  // The source text of a list of file indices, blank-separated.
  std::string text(const UnitTokenList& indices) const;
  // A declaration record as text: its type tokens, its qualified name, its
  // bounds and "= initialiser"; further declarators follow as
  // "-> [ ... ]", nested as they hang (int a, *b gives "int a -> [* b]").
  std::string describe(const SDeclaration& declaration) const;
  // A function record as text: type tokens, qualified name and the
  // parameters, each its type tokens and name ("int f ( int a , ... )").
  std::string describe(const SFunctionDeclaration& function) const;

  // Runs the entry rule under the context token; true when no error was
  // reported.
  bool parse(int contextToken);
  // Parses the unit the way the statement analysis does: under the context
  // token, then once more under DECLARATION2 when that reported an error
  // and left the unit undecided (enum bodies get no second try). True when
  // the last parse reported no error.
  bool analyse(int contextToken);
  // Analyses the unit as analyse does and tells how it ended: every report
  // of both parses, the rules each entered and the work its guard counted,
  // the kind, and the record as describe gives it.
  std::string outcome(int contextToken, bool quickFailures);

  // A parser over the unit whose context token is already consumed, for
  // calling one rule directly.
  TestParser& ruleParser(int contextToken = DECLARATION);

 private:
  std::unique_ptr<TokenVector> tokens_;
  std::unique_ptr<CSourceUnit> unit_;
  std::unique_ptr<CUnitTokenStream> stream_;
  std::unique_ptr<TestParser> parser_;
};

// A snippet and whether a rule takes it whole.
struct SyntaxCase {
  const char* code;
  bool accepted;
};

// True when the rule, called on the snippet after the context token, took
// every token without reporting an error.
bool takesAll(const std::string& code, const std::function<void(TestParser&)>& rule, int contextToken = DECLARATION);

}  // namespace parser_test
