// The token tests that stand in for the grammar's guesses answer as the
// guesses do. Each helper and the guess it replaces, the guess run the way
// the generated code runs one (its rules called, its tokens matched, a
// recognition error caught, the input rewound), are asked at every position
// of every unit the statement analysis gives the parser in the GoogleTest
// sources, and of generated token sequences.
// Their answers must agree, and so must the rules they enter and the work the
// guard counts, since that work bounds how long a unit's parse may take.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <antlr/NoViableAltException.hpp>
#include <antlr/RecognitionException.hpp>

#include "analysis/statement_analyzer.h"
#include "frontend/source_object.h"
#include "frontend/source_unit.h"
#include "frontend/token_type.h"
#include "frontend/unit_text.h"
#include "parser/unit_parser.h"
#include "parser/unit_token_stream.h"
#include "parser_corpus/declaration_walk.h"
#include "parser_corpus/source_corpus.h"
#include "unit_snippet.h"

namespace {

// A parser that lets the test ask the helpers and run guesses anywhere.
class CProbe : public CUnitParser {
 public:
  using CUnitParser::CUnitParser;
  using CUnitParser::classTypeCastFollows;
  using CUnitParser::functionNameFollows;
  using CUnitParser::namedTypeFollows;
  using CUnitParser::scopedTemplateFollows;
  using CUnitParser::scopedTypeFollows;
  using CUnitParser::skipTemplateArguments;
  using CUnitParser::tokensFollow;
  using CUnitParser::typedefOfNoKeywordDeclaration;
  using CUnitParser::sizeofTypeIdFollows;
  using CUnitParser::typeIdCastFollows;

  // A guess as the generated code runs one: the body throws a recognition
  // error where it does not match.
  bool guess(const std::function<void()>& body) {
    const unsigned start = mark();
    ++inputState->guessing;
    bool matched = true;
    try {
      body();
    } catch (antlr::RecognitionException&) {
      matched = false;
    }
    rewind(start);
    --inputState->guessing;
    return matched;
  }
  void noViableAlternative() { throw antlr::NoViableAltException(LT(1), getFilename()); }
  void resetGuessing() { inputState->guessing = 0; }
};

// --- the guesses, as the generated code runs them -------------------------

// ( ( CLCL )? IDENTIFIER ( IDENTIFIER | ptrOperatorTokens | cvQualifier
//   | functionSpecifier | WORD_OPERATOR | LP IDENTIFIER RP LP
//   | LP ( STAR | AND | ANDAND ) ) )
bool namedTypeGuess(CProbe& p) {
  return p.guess([&] {
    if (p.LA(1) == CLCL) p.match(CLCL);
    p.match(IDENTIFIER);
    switch (p.LA(1)) {
      case IDENTIFIER: p.match(IDENTIFIER); break;
      case STAR: case AND: case ANDAND:
      case WORD__CDECL: case WORD___CDECL: case WORD__FASTCALL: case WORD___FASTCALL:
      case WORD__STDCALL: case WORD___STDCALL:
        p.ptrOperatorTokens();
        break;
      case WORD_CONST: case WORD_VOLATILE: p.cvQualifier(); break;
      case WORD_EXPLICIT: case WORD_INLINE: case WORD_VIRTUAL: case WORD__INLINE: case WORD___INLINE:
      case WORD__FORCEINLINE: case WORD___FORCEINLINE:
        p.functionSpecifier();
        break;
      case WORD_OPERATOR: p.match(WORD_OPERATOR); break;
      case LP:
        p.match(LP);
        if (p.LA(1) == STAR || p.LA(1) == AND || p.LA(1) == ANDAND) {
          p.match(p.LA(1));
          break;
        }
        p.match(IDENTIFIER);
        p.match(RP);
        p.match(LP);
        break;
      default: p.noViableAlternative();
    }
  });
}

// The first three alternatives of
// ( WORD_OPERATOR | NEGATE | IDENTIFIER ( LT_ ... GT )? LP
// | LP ( ptrOperatorTokens )* ( nestedNameSpecifier )? IDENTIFIER ( LP | RP LP ) )
// whose fourth the grammar still guesses.
bool functionNameGuess(CProbe& p) {
  return p.guess([&] {
    switch (p.LA(1)) {
      case WORD_OPERATOR: p.match(WORD_OPERATOR); break;
      case NEGATE: p.match(NEGATE); break;
      case IDENTIFIER:
        p.match(IDENTIFIER);
        if (p.LA(1) == LT_) {
          p.match(LT_);
          if (!p.skipTemplateArguments()) p.noViableAlternative();
        }
        p.match(LP);
        break;
      default: p.noViableAlternative();
    }
  });
}

// ( ( CLCL )? nestedNameSpecifier IDENTIFIER LT_ )
bool scopedTemplateGuess(CProbe& p) {
  return p.guess([&] {
    if (p.LA(1) == CLCL) p.match(CLCL);
    p.nestedNameSpecifier();
    p.match(IDENTIFIER);
    p.match(LT_);
  });
}

// ( ( CLCL )? nestedNameSpecifier IDENTIFIER
//   ( STAR | AND | ANDAND | IDENTIFIER | WORD_OPERATOR | WORD_CONST | WORD_VOLATILE
//   | LP ( STAR | AND | ANDAND ) ) )
bool scopedTypeGuess(CProbe& p) {
  return p.guess([&] {
    switch (p.LA(1)) {
      case CLCL: p.match(CLCL); break;
      case IDENTIFIER: break;
      default: p.noViableAlternative();
    }
    p.nestedNameSpecifier();
    p.match(IDENTIFIER);
    switch (p.LA(1)) {
      case STAR: p.match(STAR); break;
      case AND: p.match(AND); break;
      case ANDAND: p.match(ANDAND); break;
      case IDENTIFIER: p.match(IDENTIFIER); break;
      case WORD_OPERATOR: p.match(WORD_OPERATOR); break;
      case WORD_CONST: p.match(WORD_CONST); break;
      case WORD_VOLATILE: p.match(WORD_VOLATILE); break;
      case LP:
        p.match(LP);
        switch (p.LA(1)) {
          case STAR: case AND: case ANDAND: p.match(p.LA(1)); break;
          default: p.noViableAlternative();
        }
        break;
      default: p.noViableAlternative();
    }
  });
}

// ( LP classTypeId RP ( IDENTIFIER | LP | CLCL | STRINGS | CHARS | INTEGERNUMBER
//   | FLOATNUMBER | HEXNUMBER | OCTALNUMBER | WORD_THIS | WORD_TRUE | WORD_FALSE
//   | NOT | NEGATE | WORD_SIZEOF | WORD_NEW ) )
bool classTypeCastGuess(CProbe& p) {
  return p.guess([&] {
    p.match(LP);
    p.classTypeId();
    p.match(RP);
    switch (p.LA(1)) {
      case IDENTIFIER: case LP: case CLCL: case STRINGS: case CHARS: case INTEGERNUMBER: case FLOATNUMBER:
      case HEXNUMBER: case OCTALNUMBER: case WORD_THIS: case WORD_TRUE: case WORD_FALSE: case NOT: case NEGATE:
      case WORD_SIZEOF: case WORD_NEW:
        p.match(p.LA(1));
        break;
      default: p.noViableAlternative();
    }
  });
}

// ( LP typeId ), asked where the rule's decision asks it: after ( and what
// may begin a type-id.
bool typeIdCastAsked(CProbe& p) { return p.LA(1) == LP && CppParser::typeIdFirstTokens().member(p.LA(2)); }
bool typeIdCastGuess(CProbe& p) {
  if (!typeIdCastAsked(p)) return false;
  return p.guess([&] {
    p.match(LP);
    p.typeId();
  });
}

// ( WORD_SIZEOF LP typeId )
bool sizeofTypeIdGuess(CProbe& p) {
  if (p.LA(1) != WORD_SIZEOF || p.LA(2) != LP) return false;
  return p.guess([&] {
    p.match(WORD_SIZEOF);
    p.match(LP);
    p.typeId();
  });
}

// The entry rules' decision at typedef: the guess ( ( WORD_TYPEDEF )?
// classKey ), asked only where the second token may stand second in
// classDeclaration, then ( WORD_ENUM | WORD_TYPEDEF WORD_ENUM ), asked only
// before {, a name or enum; the helper's yes is both guesses failing.
bool typedefOfNoKeywordGuess(CProbe& p) {
  if (p.LA(1) != WORD_TYPEDEF) return false;
  if (CppParser::classDeclarationSecondTokens().member(p.LA(2)) && p.guess([&] {
        p.match(WORD_TYPEDEF);
        p.classKey();
      }))
    return false;
  const int second = p.LA(2);
  if ((second == LC || second == IDENTIFIER || second == WORD_ENUM) && p.guess([&] {
        p.match(WORD_TYPEDEF);
        p.match(WORD_ENUM);
      }))
    return false;
  return true;
}

// A guess over tokens alone, ( T1 T2 ... ).
bool tokensGuess(CProbe& p, const std::vector<int>& types) {
  return p.guess([&] {
    for (const int type : types) p.match(type);
  });
}

struct SGuessCase {
  std::string helper;
  std::function<bool(CProbe&)> quick;
  std::function<bool(CProbe&)> guess;
  // False where the helper's no hands the decision back to the rule, whose
  // guesses then run and count for themselves: only the answer compares.
  bool countsOnNo = true;
};

// The helpers the grammar names, each beside the guess it stands in for.
const std::vector<SGuessCase>& helperCases() {
  static const std::vector<SGuessCase> cases = {
      {"namedTypeFollows", [](CProbe& p) { return p.namedTypeFollows(); }, namedTypeGuess},
      {"functionNameFollows", [](CProbe& p) { return p.functionNameFollows(); }, functionNameGuess},
      {"scopedTemplateFollows", [](CProbe& p) { return p.scopedTemplateFollows(); }, scopedTemplateGuess},
      {"scopedTypeFollows", [](CProbe& p) { return p.scopedTypeFollows(); }, scopedTypeGuess},
      {"classTypeCastFollows", [](CProbe& p) { return p.classTypeCastFollows(); }, classTypeCastGuess},
      {"typeIdCastFollows", [](CProbe& p) { return typeIdCastAsked(p) && p.typeIdCastFollows(); }, typeIdCastGuess},
      {"sizeofTypeIdFollows", [](CProbe& p) { return p.sizeofTypeIdFollows(); }, sizeofTypeIdGuess},
      {"typedefOfNoKeywordDeclaration", [](CProbe& p) { return p.typedefOfNoKeywordDeclaration(); },
       typedefOfNoKeywordGuess, false},
  };
  return cases;
}

// Those and tokensFollow over each token sequence the grammar gives it.
const std::vector<SGuessCase>& allCases() {
  static const std::vector<std::vector<int>> sequences = {
      {STAR, WORD_CONST, WORD_VOLATILE}, {STAR, WORD_VOLATILE, WORD_CONST}, {IDENTIFIER, CLCL, IDENTIFIER, CLCL},
      {WORD_NAMESPACE, IDENTIFIER, ASSIGN}, {NEGATE, IDENTIFIER, LT_}, {ASSIGN, LC}, {ASSIGN},
      {CLCL, IDENTIFIER, CLCL}, {WORD_EXTERN, STRINGS, LC}};
  static const std::vector<SGuessCase> cases = [] {
    std::vector<SGuessCase> all = helperCases();
    for (const std::vector<int>& types : sequences) {
      std::string name = "tokensFollow(";
      for (const int type : types) name += std::string(tokenName(type)) + (&type == &types.back() ? ")" : " ");
      auto quick = [&types](CProbe& p) {
        switch (types.size()) {
          case 1: return p.tokensFollow({types[0]});
          case 2: return p.tokensFollow({types[0], types[1]});
          case 3: return p.tokensFollow({types[0], types[1], types[2]});
          default: return p.tokensFollow({types[0], types[1], types[2], types[3]});
        }
      };
      all.push_back({name, quick, [&types](CProbe& p) { return tokensGuess(p, types); }});
    }
    return all;
  }();
  return cases;
}

// One way's answer at a position: yes or no (or the parse bound reached),
// the rules it entered, the work counted, and where it left the input.
struct SAnswer {
  enum { kNo, kYes, kPastTheBound } answer = kNo;
  long entries = 0;
  long work = 0;
  unsigned leftAt = 0;
  bool operator==(const SAnswer&) const = default;

  std::string text() const {
    static const char* const answers[] = {"no", "yes", "past the bound"};
    return std::string(answers[answer]) + ", " + std::to_string(entries) + " rules, " + std::to_string(work) +
           " work, input left at " + std::to_string(leftAt);
  }
};

SAnswer answerAt(CProbe& parser, unsigned position, const std::function<bool(CProbe&)>& ask) {
  parser.rewind(position);
  const long entries = parser.ruleGuard().entries();
  const long work = parser.ruleGuard().work();
  SAnswer answer;
  try {
    answer.answer = ask(parser) ? SAnswer::kYes : SAnswer::kNo;
  } catch (const plotra::parser::ParseLimitExceeded&) {
    parser.resetGuessing();
    answer.answer = SAnswer::kPastTheBound;
  }
  answer.entries = parser.ruleGuard().entries() - entries;
  answer.work = parser.ruleGuard().work() - work;
  answer.leftAt = parser.mark();
  return answer;
}

// Asks every helper and its guess at every position of the unit, from its
// first token to the first token the stream adds after them. Differences
// are counted per helper, the first few described.
struct SComparison {
  explicit SComparison(const std::vector<SGuessCase>& cases) : cases(cases) {}
  const std::vector<SGuessCase>& cases;
  std::vector<long> asked = std::vector<long>(cases.size());
  std::vector<long> differing = std::vector<long>(cases.size());
  std::vector<std::string> examples;

  void compareUnit(CSourceUnit& unit) {
    CUnitTokenStream stream;
    stream.arm(DECLARATION, &unit);
    CProbe parser(stream);
    parser.currentUnit = &unit;
    parser.setRuleLimits(plotra::parser::CRuleGuard::kDefaultMaxDepth, LONG_MAX);
    const unsigned last = static_cast<unsigned>(unit.tokens.size()) + 1;
    for (unsigned position = 1; position <= last; ++position) {
      for (size_t i = 0; i < cases.size(); ++i) {
        const SGuessCase& c = cases[i];
        const SAnswer quick = answerAt(parser, position, c.quick);
        const SAnswer guess = answerAt(parser, position, c.guess);
        ++asked[i];
        if (quick == guess || (!c.countsOnNo && quick.answer == SAnswer::kNo && guess.answer == SAnswer::kNo)) continue;
        ++differing[i];
        if (examples.size() < 12) {
          UnitTokenList rest;
          unit.copySpan(static_cast<int>(position) - 1, static_cast<int>(unit.tokens.size()) - 1, rest);
          examples.push_back(c.helper + " at \"" + joinTokenText(*unit.tokenVector, rest, true).substr(0, 60) +
                             "\": helper " + quick.text() + "; guess " + guess.text());
        }
      }
    }
  }

  void expectAgreement() const {
    for (size_t i = 0; i < cases.size(); ++i) {
      EXPECT_GT(asked[i], 0) << cases[i].helper;
      EXPECT_EQ(differing[i], 0) << cases[i].helper << " answers otherwise than its guess at " << differing[i]
                                 << " of " << asked[i] << " positions";
    }
    for (const std::string& example : examples) ADD_FAILURE() << example;
  }
};

// The units the statement analysis gives the parser, found as it finds them
// once the walk has decided their kinds: function bodies are classified
// without the parser and are left out.
void compareParsedUnits(UnitList& units, int depth, SComparison& comparison) {
  for (CSourceUnit& unit : units) {
    if (!unit.tokens.empty()) comparison.compareUnit(unit);
    if (unit.children.empty() || depth + 1 >= CStatementAnalyzer::kMaxDepth) continue;
    const int inner = CStatementAnalyzer::childContext(unit);
    if (inner != STATEMENT && inner != EXPRESSION && inner != NOPARSING)
      compareParsedUnits(unit.children, depth + 1, comparison);
  }
}

TEST(GuessAnswers, AgreeOverTheGoogleTestSources) {
  const std::vector<std::string> paths = CSourceCorpus::findFiles({"/usr/src/googletest"});
  if (paths.size() < 50) GTEST_SKIP() << "the GoogleTest sources are not installed in /usr/src/googletest";
  testing::internal::CaptureStdout();  // the scanner's complaints
  CSourceCorpus corpus(paths);
  testing::internal::GetCapturedStdout();

  SWalkTally tally;
  CDeclarationWalk walk(tally);
  // The helpers only: tokensFollow's guesses are tokens alone, for the
  // generated sequences to cover.
  SComparison comparison(helperCases());
  for (auto& file : corpus.files()) {
    walk.analyseFile(*file);
    compareParsedUnits(file->units, 0, comparison);
  }
  comparison.expectAgreement();
}

// Token sequences from a vocabulary that leans on what the helpers tell
// apart: names, scopes, pointers and qualifiers, specifiers, brackets,
// comparisons, literals and keywords no declaration goes on with.
TEST(GuessAnswers, AgreeOverGeneratedTokenSequences) {
  static const std::vector<std::string> words = {
      "A", "B", "A", "::", "*", "*", "&", "const", "volatile", "operator", "(", ")", "<", ">", ">>", "<<",
      "<=", ">=", ",", ";", "~", "typedef", "class", "struct", "union", "enum", "inline", "virtual",
      "explicit", "__cdecl", "__stdcall", "__fastcall", "1", "0", "\"s\"", "'c'", "[", "]", "=", "...",
      "static", "int", "sizeof", "!", "+", "-", "{", "}", "template", "typename", "->", ".", "new", "this",
      "namespace"};
  std::mt19937 random(2024);
  std::uniform_int_distribution<size_t> pick(0, words.size() - 1);
  std::uniform_int_distribution<int> length(1, 10);
  SComparison comparison(allCases());
  for (int sequence = 0; sequence < 8000; ++sequence) {
    std::string code;
    for (int n = length(random); n > 0; --n) code += words[pick(random)] + " ";
    parser_test::UnitSnippet snippet(code);
    comparison.compareUnit(snippet.unit());
  }
  comparison.expectAgreement();
}

}  // namespace
