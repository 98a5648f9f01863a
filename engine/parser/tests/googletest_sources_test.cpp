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

}  // namespace
