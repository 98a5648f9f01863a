#include "frontend/include_registry.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "frontend/analysis_context.h"
#include "frontend/source_object.h"

namespace {

CSourceObject* header(CAnalysisContext& context, const char* path, int tokens) {
  auto* file = new CIncludedFile(path, &context, 1);
  file->size = 100;
  file->modifiedTime = 5;
  file->tokenStore.tokens.resize(static_cast<size_t>(tokens));
  return file;
}

}  // namespace

TEST(IncludeRegistry, KeysAnalysesAndCompaction) {
  CAnalysisContext context(false);
  CIncludeRegistry registry;
  const SIncludeKey upper{"C:\\Inc\\A.h", 100, 5};
  const SIncludeKey lower{"c:\\inc\\a.h", 100, 5};
  EXPECT_EQ(registry.firstFile(upper), -1);
  EXPECT_EQ(registry.add(upper, 120, header(context, "C:\\Inc\\A.h", 120)), 0);
  EXPECT_EQ(registry.add(lower, 95, header(context, "c:\\inc\\a.h", 95)), 1);
  EXPECT_TRUE(registry.contains(lower));
  EXPECT_TRUE(registry.containsCount(upper, 95));
  EXPECT_FALSE(registry.contains(SIncludeKey{"c:\\inc\\a.h", 101, 5}));
  EXPECT_EQ(registry.firstFile(upper), 1);  // the fewest tokens
  EXPECT_EQ(registry.fileForCount(lower, 120), 0);
  EXPECT_EQ(registry.fileForCount(lower, 7), -1);

  registry.forget(1);
  registry.forget(0);
  EXPECT_FALSE(registry.contains(upper));
  EXPECT_EQ(registry.fileCount(), 2u);  // the files keep their numbers
  registry.forget(0);                   // nothing there any more: no change

  EXPECT_EQ(registry.add({"Z:\\b.h", 1, 1}, 3, header(context, "Z:\\b.h", 3)), 2);
  registry.compact({true, false});  // another length: nothing changes
  EXPECT_EQ(registry.fileCount(), 3u);
  registry.compact({true, false, true});
  ASSERT_EQ(registry.fileCount(), 2u);
  EXPECT_EQ(registry.file(1)->path, "Z:\\b.h");
  EXPECT_EQ(registry.fileForCount({"Z:\\B.H", 100, 5}, 3), 1);  // keys come from the files
  EXPECT_EQ(registry.firstFile(upper), 0);  // re-registered from its file
  EXPECT_EQ(registry.file(2), nullptr);
}

TEST(IncludeRegistry, WalksFollowTheIncludeListsAcrossCompaction) {
  CAnalysisContext context(false);
  CIncludeRegistry registry;
  auto add = [&](const char* path, std::list<int> includes, size_t scanned) {
    CSourceObject* file = header(context, path, 1);
    file->includeList = std::move(includes);
    file->scannedTokens = scanned;
    return registry.add(CIncludeRegistry::keyOf(*file), 1, file);
  };
  // The numbers a file's walk reads, then its scanned token count.
  auto walk = [&](int32_t number) {
    const CIncludeRegistry::SIncludeWalk made = registry.walkOf(number);
    std::vector<size_t> read;
    for (uint32_t at = made.first; at != made.first + made.count; ++at)
      read.push_back(static_cast<size_t>(registry.includedAt(at)));
    read.push_back(made.scannedTokens);
    return read;
  };
  using Read = std::vector<size_t>;
  add("C:\\a.h", {}, 100);
  add("C:\\b.h", {0}, 101);
  add("C:\\c.h", {0, 1}, 102);
  EXPECT_EQ(walk(2), Read({0, 1, 102}));
  // A file registered after walks were made has its own.
  add("C:\\d.h", {2, 1, 0}, 103);
  EXPECT_EQ(walk(3), Read({2, 1, 0, 103}));
  EXPECT_EQ(walk(0), Read({100}));
  EXPECT_EQ(walk(2), Read({0, 1, 102}));

  // Compaction renumbers the files, and then their lists: the walks are made
  // again from the lists as they stand after it.
  registry.compact({true, false, true, true});
  registry.file(1)->includeList = {0};
  registry.file(2)->includeList = {1, 0};
  EXPECT_EQ(walk(2), Read({1, 0, 103}));
  EXPECT_EQ(walk(1), Read({0, 102}));
}

TEST(IncludeRegistry, AViewAnEarlierFileOvertookGivesUpAtItsNextHeader) {
  // The second file reads a header for itself; the first file reaches it
  // after and reads it for itself as well. The second file gives up at its
  // next header (whatever it is), its next analysis does not, and neither
  // does the first file's or a third's.
  CAnalysisContext context(false);
  CIncludeRegistry shared;
  shared.beginViews();
  const SIncludeKey first{"c:\\inc\\first.h", 10, 1};
  const SIncludeKey next{"c:\\inc\\next.h", 10, 1};
  const SIncludeKey own{"c:\\inc\\own.h", 10, 1};
  {
    CIncludeRegistry earlier(shared, 0, true);
    CIncludeRegistry later(shared, 1, true);
    CIncludeRegistry third(shared, 2, true);
    EXPECT_EQ(later.analysisToTakeOver(first), -1);
    EXPECT_EQ(third.analysisToTakeOver(own), -1);
    EXPECT_EQ(earlier.analysisToTakeOver(first), -1);  // the first file's own now
    EXPECT_THROW(later.analysisToTakeOver(next), CViewOvertaken);
    EXPECT_THROW(later.analysisToTakeOver(first), CViewOvertaken);
    EXPECT_EQ(earlier.analysisToTakeOver(next), -1);
    EXPECT_EQ(third.analysisToTakeOver(SIncludeKey{"c:\\inc\\third.h", 10, 1}), -1);
    shared.viewEnded(later);
    CIncludeRegistry again(shared, 1, true);
    const int32_t made = earlier.add(first, 3, header(context, "c:\\inc\\first.h", 3));
    EXPECT_EQ(again.analysisToTakeOver(first), made);
    shared.stopViews();
  }
  shared.endViews();
}
