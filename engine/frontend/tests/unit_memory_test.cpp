#include "frontend/unit_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

struct SBlock {
  unsigned char* data;
  size_t bytes;
  unsigned char mark;
};

SBlock take(size_t bytes, unsigned char mark) {
  auto* data = static_cast<unsigned char*>(allocateUnitMemory(bytes));
  std::memset(data, mark, bytes);
  return {data, bytes, mark};
}

// Whether every byte of the block still holds its mark: a block handed out
// twice, or overlapping another, has been written over.
bool intact(const SBlock& block) {
  for (size_t i = 0; i < block.bytes; ++i)
    if (block.data[i] != block.mark) return false;
  return true;
}

// Sizes on both sides of every kind of class edge, the general heap's (over
// 64 KB) and the blocks mapped on their own (from 1 MB).
const size_t kSizes[] = {1,    8,    15,   16,   17,   48,    255,   256,   257,   320,    321,     448,
                         511,  512,  513,  1000, 1024, 1025,  4096,  9000,  16384, 65536,  65537,   100000,
                         1048575, 1048576, 1572864, 1572865, 2097152, 2097153};

}  // namespace

TEST(UnitMemory, BlocksAreAlignedApartAndReusedWithoutOverlap) {
  std::vector<SBlock> blocks;
  unsigned char mark = 1;
  for (int round = 0; round < 3; ++round) {
    for (size_t bytes : kSizes)
      for (int i = 0; i < (bytes > 65536 ? 3 : 20); ++i) blocks.push_back(take(bytes, mark++ | 1));
    for (const SBlock& block : blocks) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block.data) % 16, 0u) << block.bytes;
      ASSERT_TRUE(intact(block)) << block.bytes;
    }
    // Every other block back, so the next round mixes freed and fresh ones.
    std::vector<SBlock> kept;
    for (size_t i = 0; i < blocks.size(); ++i) {
      if (i % 2 == 0) freeUnitMemory(blocks[i].data, blocks[i].bytes);
      else kept.push_back(blocks[i]);
    }
    blocks.swap(kept);
  }
  for (const SBlock& block : blocks) {
    ASSERT_TRUE(intact(block)) << block.bytes;
    freeUnitMemory(block.data, block.bytes);
  }
  freeUnitMemory(nullptr, 16);
  EXPECT_THROW(CUnitAllocator<int>().allocate(SIZE_MAX / 2), std::bad_array_new_length);
}

// Threads allocate, hand blocks to each other and free what they are handed,
// and end while others go on: every block stays whole until it is freed.
TEST(UnitMemory, ThreadsAllocateAndFreeEachOthersBlocks) {
  std::mutex lock;
  std::vector<SBlock> handed;
  auto work = [&](int seed) {
    std::vector<SBlock> own;
    uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1;
    for (int step = 0; step < 4000; ++step) {
      state = state * 1103515245u + 12345u;
      const size_t bytes = kSizes[(state >> 8) % 24];
      own.push_back(take(bytes, static_cast<unsigned char>(seed * 16 + step % 16)));
      if (step % 3 == 0) {
        std::lock_guard<std::mutex> hold(lock);
        handed.push_back(own.back());
        own.pop_back();
        if (handed.size() > 8) {
          const SBlock other = handed.front();
          handed.erase(handed.begin());
          ASSERT_TRUE(intact(other));
          freeUnitMemory(other.data, other.bytes);
        }
      }
      if (own.size() > 50) {
        ASSERT_TRUE(intact(own.front()));
        freeUnitMemory(own.front().data, own.front().bytes);
        own.erase(own.begin());
      }
    }
    for (const SBlock& block : own) {
      ASSERT_TRUE(intact(block));
      freeUnitMemory(block.data, block.bytes);
    }
  };
  for (int wave = 0; wave < 3; ++wave) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(work, wave * 4 + t + 1);
    for (std::thread& thread : threads) thread.join();
  }
  for (const SBlock& block : handed) {
    EXPECT_TRUE(intact(block));
    freeUnitMemory(block.data, block.bytes);
  }
}

// A list grows through every kind of block up to those mapped on their own,
// which grow by moving their pages: every element stays, in its place, and
// owns what it owned; a list of any other block does not grow that way.
TEST(UnitMemory, ListsKeepTheirElementsAsTheyGrow) {
  CUnitArray<std::unique_ptr<int>> list;
  EXPECT_FALSE(list.growMapped(16));
  int grownMapped = 0;
  for (size_t room = 16; room <= (size_t{1} << 20); room *= 2) {
    if (list.growMapped(room)) {
      ++grownMapped;
    } else {
      list.reserve(room);
    }
    ASSERT_GE(list.capacity(), room);
    while (list.size() < room) list.push_back(std::make_unique<int>(static_cast<int>(list.size())));
  }
  for (size_t i = 0; i < list.size(); ++i) ASSERT_EQ(*list[i], static_cast<int>(i));
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(grownMapped, 3);  // the block of 1 MB to 2, 4 and 8 MB
#else
  EXPECT_EQ(grownMapped, 0);  // every block from the general heap
#endif
}

#if !defined(__SANITIZE_ADDRESS__)
// What a thread freed is not lost when it ends, also when the thread only
// freed what another made: a later thread gets it back.
TEST(UnitMemory, AnEndedThreadsBlocksGoToLaterThreads) {
  constexpr size_t kBytes = 176;  // a class nothing else here uses
  std::vector<void*> made;
  std::thread([&] {
    for (int i = 0; i < 64; ++i) made.push_back(allocateUnitMemory(kBytes));
  }).join();
  const std::set<void*> freedByOther(made.begin(), made.end());
  std::thread([&] {
    for (void* block : made) freeUnitMemory(block, kBytes);
  }).join();
  int reused = 0;
  std::thread([&] {
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i) blocks.push_back(allocateUnitMemory(kBytes));
    for (void* block : blocks) {
      reused += freedByOther.count(block) != 0 ? 1 : 0;
      freeUnitMemory(block, kBytes);
    }
  }).join();
  EXPECT_EQ(reused, 64);
}

// The user-interface thread drops a closed solution's analysis, which the
// worker made; handed back, its blocks serve the worker's next analysis,
// which otherwise maps fresh memory for every solution opened.
TEST(UnitMemory, BlocksAThreadFreedAndHandedBackServeAnotherThread) {
  constexpr size_t kBytes = 240;  // a class nothing else here uses
  std::vector<void*> made;
  std::thread([&] {
    for (int i = 0; i < 64; ++i) made.push_back(allocateUnitMemory(kBytes));
  }).join();
  const std::set<void*> freedHere(made.begin(), made.end());
  for (void* block : made) freeUnitMemory(block, kBytes);
  handUnitBlocksBack();
  int reused = 0;
  std::thread([&] {
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i) blocks.push_back(allocateUnitMemory(kBytes));
    for (void* block : blocks) {
      reused += freedHere.count(block) != 0 ? 1 : 0;
      freeUnitMemory(block, kBytes);
    }
  }).join();
  EXPECT_EQ(reused, 64);
  // This thread goes on allocating as before.
  void* later = allocateUnitMemory(kBytes);
  EXPECT_NE(later, nullptr);
  freeUnitMemory(later, kBytes);
}
#endif

#if !defined(__SANITIZE_ADDRESS__)
// Blocks a thread gave back serve its requests of a slightly smaller class
// before fresh memory does, each block whole and handed out once, and the
// rest of each serves requests of its own size; a request far smaller does
// not take them. Threads other tests ended leave their blocks on shared
// lists that a new thread may take first, so the scenario runs in a process
// of its own and says by its exit code whether every check held.
namespace {
bool freedBlocksServeTheClassesJustBelow() {
  bool held = true;
  auto check = [&held](bool condition) { held = held && condition; };
  constexpr size_t kFreedBytes = 3000;  // the 3,072-byte class
  constexpr size_t kCloseBytes = 2100;  // the 2,560-byte class, one below
  constexpr size_t kRestBytes = 500;    // the 512-byte class, what is left
  constexpr size_t kFarBytes = 1600;    // the 1,792-byte class, three below
  std::thread([&] {
    std::vector<void*> freed;
    for (int i = 0; i < 16; ++i) freed.push_back(allocateUnitMemory(kFreedBytes));
    for (void* block : freed) freeUnitMemory(block, kFreedBytes);
    const std::set<void*> given(freed.begin(), freed.end());
    void* far = allocateUnitMemory(kFarBytes);
    check(given.count(far) == 0);
    std::vector<SBlock> close;
    for (int i = 0; i < 16; ++i) close.push_back(take(kCloseBytes, static_cast<unsigned char>(i + 1)));
    std::set<void*> taken;
    std::vector<SBlock> rests;
    for (int i = 0; i < 16; ++i) rests.push_back(take(kRestBytes, static_cast<unsigned char>(i + 101)));
    for (const SBlock& block : close) {
      check(given.count(block.data) == 1);
      check(taken.insert(block.data).second);
      check(intact(block));
    }
    for (const SBlock& block : rests) {
      check(given.count(block.data - 2560) == 1);
      check(taken.insert(block.data).second);
      check(intact(block));
    }
    for (const SBlock& block : close) freeUnitMemory(block.data, block.bytes);
    for (const SBlock& block : rests) freeUnitMemory(block.data, block.bytes);
    freeUnitMemory(far, kFarBytes);
  }).join();
  return held;
}
}  // namespace

TEST(UnitMemory, FreedBlocksServeRequestsOfTheClassesJustBelow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(freedBlocksServeTheClassesJustBelow() ? 0 : 1), testing::ExitedWithCode(0), "");
}
#endif

#if !defined(__SANITIZE_ADDRESS__)
// In a large heap, when a block does not fit in what is left of a thread's
// span, the rest serves later requests of smaller classes instead of being
// dropped: the first block past the last one that fitted is handed out.
TEST(UnitMemory, TheRestOfASpanServesSmallerRequests) {
  constexpr size_t kLargeBytes = 40000;  // the 40,960-byte class
  constexpr size_t kFillBytes = 65536;
  std::thread([&] {
    std::vector<void*> fill;  // 12 MB: the heap is large from here on
    for (int i = 0; i < 192; ++i) fill.push_back(allocateUnitMemory(kFillBytes));
    std::vector<unsigned char*> large;
    for (int i = 0; i < 24; ++i) large.push_back(static_cast<unsigned char*>(allocateUnitMemory(kLargeBytes)));
    // Where a span ended: past a block that the next does not follow.
    std::set<unsigned char*> spanRests;
    for (size_t i = 0; i + 1 < large.size(); ++i)
      if (large[i + 1] != large[i] + 40960) spanRests.insert(large[i] + 40960);
    ASSERT_FALSE(spanRests.empty());
    std::vector<SBlock> smaller;
    int reused = 0;
    for (size_t bytes = 32768; bytes >= 16; bytes /= 2) {
      for (int i = 0; i < 3; ++i) {
        smaller.push_back(take(bytes, static_cast<unsigned char>(smaller.size() + 1)));
        reused += spanRests.count(smaller.back().data) != 0 ? 1 : 0;
      }
    }
    EXPECT_GT(reused, 0);
    for (const SBlock& block : smaller) {
      EXPECT_TRUE(intact(block));
      freeUnitMemory(block.data, block.bytes);
    }
    for (unsigned char* block : large) freeUnitMemory(block, kLargeBytes);
    for (void* block : fill) freeUnitMemory(block, kFillBytes);
  }).join();
}
#endif
