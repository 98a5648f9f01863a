#include "frontend/include_registry.h"

#include <gtest/gtest.h>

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
