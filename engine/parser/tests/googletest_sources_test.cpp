// The GoogleTest sources installed on the machine, scanned, preprocessed,
// split and analysed, the parser given one unit at a time: real code in
// quantity, much of it newer C++ than the grammar knows. Nothing may escape a
// parse, and the share of declaration units left with a reported error is
// bounded, so that a change that makes the parser turn down more real code
// shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/source_object.h"
#include "frontend/source_unit.h"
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

// The failures the parser takes without an exception end as the generated
// handlers end them, unit for unit over real code.
TEST(GoogleTestSources, QuickFailuresChangeNothing) {
  const std::vector<std::string> paths = CSourceCorpus::findFiles({kGoogleTestSources});
  if (paths.size() < 50) GTEST_SKIP() << "the GoogleTest sources are not installed in " << kGoogleTestSources;

  auto analyse = [&](bool quick, std::vector<std::string>& kinds) {
    testing::internal::CaptureStdout();
    CSourceCorpus corpus(paths);
    testing::internal::GetCapturedStdout();
    SWalkTally tally;
    CDeclarationWalk walk(tally);
    walk.setQuickFailures(quick);
    for (auto& file : corpus.files()) {
      walk.analyseFile(*file);
      std::string line;
      collectKinds(file->units, line);
      kinds.push_back(file->path + ": " + line);
    }
    return tally;
  };
  std::vector<std::string> quickKinds, handlerKinds;
  const SWalkTally quick = analyse(true, quickKinds);
  const SWalkTally handler = analyse(false, handlerKinds);
  EXPECT_EQ(quick.parses, handler.parses);
  EXPECT_EQ(quick.withError, handler.withError);
  EXPECT_EQ(quick.decided, handler.decided);
  EXPECT_EQ(quick.ruleEntries, handler.ruleEntries);
  EXPECT_EQ(quick.ruleWork, handler.ruleWork);
  ASSERT_EQ(quickKinds.size(), handlerKinds.size());
  for (size_t i = 0; i < quickKinds.size(); ++i) EXPECT_EQ(quickKinds[i], handlerKinds[i]);
}

}  // namespace
