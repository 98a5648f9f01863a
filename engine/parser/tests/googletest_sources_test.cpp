// The GoogleTest sources installed on the machine, scanned, preprocessed,
// split and analysed, the parser given one unit at a time: real code in
// quantity, much of it newer C++ than the grammar knows. Nothing may escape a
// parse, and the share of declaration units left with a reported error is
// bounded, so that a change that makes the parser turn down more real code
// shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "frontend/source_object.h"
#include "frontend/source_unit.h"
#include "frontend/unit_kind.h"
#include "parser/detail_records.h"
#include "parser_corpus/declaration_walk.h"
#include "parser_corpus/source_corpus.h"

namespace {

constexpr const char* kGoogleTestSources = "/usr/src/googletest";

// About a quarter of GoogleTest's declaration units use what the grammar does
// not take (override, noexcept, constexpr, non-type template arguments,
// unexpanded macros of headers it cannot reach); the bound leaves a little
// room above that.
constexpr double kMaxErrorShare = 0.30;
// Most of the rest become variables, functions, classes and the like.
constexpr double kMinDecidedShare = 0.75;

// Every unit's kind and whether it was decided, depth first, one file a line.
void collectKinds(const UnitList& units, std::string& out) {
  for (const CSourceUnit& unit : units) {
    out += std::to_string(unit.kind) + (unit.kindDecided ? "d " : " ");
    if (!unit.children.empty()) {
      out += "{ ";
      collectKinds(unit.children, out);
      out += "} ";
    }
  }
}

// The initialisers' file indices of every variable, depth first.
void collectInitialisers(const UnitList& units, std::string& out) {
  for (const CSourceUnit& unit : units) {
    if (const auto* variable = unit.kind == UNIT_VARIABLE ? unit.detailAs<SDeclaration>() : nullptr) {
      for (int index : variable->initializerTokens) out += std::to_string(index) + " ";
      for (const SDeclaration& further : variable->moreDeclarators)
        for (int index : further.initializerTokens) out += std::to_string(index) + " ";
      out += "; ";
    }
    collectInitialisers(unit.children, out);
  }
}

TEST(GoogleTestSources, AnalyseUnitByUnit) {
  const std::vector<std::string> paths = CSourceCorpus::findFiles({kGoogleTestSources});
  if (paths.size() < 50) GTEST_SKIP() << "the GoogleTest sources are not installed in " << kGoogleTestSources;

  // The scanner's complaints about stray characters go to the console.
  testing::internal::CaptureStdout();
  CSourceCorpus corpus(paths);
  testing::internal::GetCapturedStdout();

  SWalkTally tally;
  CDeclarationWalk walk(tally);
  for (auto& file : corpus.files()) {
    SCOPED_TRACE(file->path);
    EXPECT_NO_THROW(walk.analyseFile(*file));
  }
  std::printf("%zu declaration units, %.1f %% decided, %.1f %% with a reported error\n", tally.declarationUnits,
              100.0 * double(tally.decided) / double(tally.declarationUnits), 100.0 * tally.errorShare());
  ASSERT_GT(tally.declarationUnits, 5000u);
  EXPECT_EQ(tally.exceptions, 0u);
  EXPECT_LT(tally.errorShare(), kMaxErrorShare);
  EXPECT_GT(double(tally.decided) / double(tally.declarationUnits), kMinDecidedShare);
}

// The corpus walked with the walk set up as given: the tally, and each
// file's outcome (every unit's kind, then every variable's initialiser) one
// line a file.
struct SCorpusOutcome {
  SWalkTally tally;
  std::vector<std::string> files;
};
SCorpusOutcome walkCorpus(const std::vector<std::string>& paths, const std::function<void(CDeclarationWalk&)>& setUp) {
  testing::internal::CaptureStdout();
  CSourceCorpus corpus(paths);
  testing::internal::GetCapturedStdout();
  SCorpusOutcome outcome;
  CDeclarationWalk walk(outcome.tally);
  setUp(walk);
  for (auto& file : corpus.files()) {
    walk.analyseFile(*file);
    std::string line;
    collectKinds(file->units, line);
    collectInitialisers(file->units, line);
    outcome.files.push_back(file->path + ": " + line);
  }
  return outcome;
}

// Two walks that must end alike, unit for unit, the guard's counts included.
void expectSameOutcome(const SCorpusOutcome& a, const SCorpusOutcome& b) {
  EXPECT_EQ(a.tally.parses, b.tally.parses);
  EXPECT_EQ(a.tally.withError, b.tally.withError);
  EXPECT_EQ(a.tally.decided, b.tally.decided);
  EXPECT_EQ(a.tally.ruleEntries, b.tally.ruleEntries);
  EXPECT_EQ(a.tally.ruleWork, b.tally.ruleWork);
  ASSERT_EQ(a.files.size(), b.files.size());
  for (size_t i = 0; i < a.files.size(); ++i) EXPECT_EQ(a.files[i], b.files[i]);
}

// The failures the parser takes without an exception end as the generated
// handlers end them, unit for unit over real code.
TEST(GoogleTestSources, QuickFailuresChangeNothing) {
  const std::vector<std::string> paths = CSourceCorpus::findFiles({kGoogleTestSources});
  if (paths.size() < 50) GTEST_SKIP() << "the GoogleTest sources are not installed in " << kGoogleTestSources;
  expectSameOutcome(walkCorpus(paths, [](CDeclarationWalk& walk) { walk.setQuickFailures(true); }),
                    walkCorpus(paths, [](CDeclarationWalk& walk) { walk.setQuickFailures(false); }));
}

// Initialisers taken as remembered end as parsed ones, over real code in
// which they repeat: the second walk that remembers takes every initialiser
// the first one parsed.
TEST(GoogleTestSources, RememberedExpressionsChangeNothing) {
  const std::vector<std::string> paths = CSourceCorpus::findFiles({kGoogleTestSources});
  if (paths.size() < 50) GTEST_SKIP() << "the GoogleTest sources are not installed in " << kGoogleTestSources;
  const SCorpusOutcome parsed =
      walkCorpus(paths, [](CDeclarationWalk& walk) { walk.setRememberedExpressions(false); });
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk);
    expectSameOutcome(walkCorpus(paths, [](CDeclarationWalk& w) { w.setRememberedExpressions(true); }), parsed);
  }
}

}  // namespace
