#include <gtest/gtest.h>

#include <vector>

#include "frontend/token_index_list.h"

namespace {

std::vector<int> valuesOf(const CTokenIndexList& list) { return std::vector<int>(list.begin(), list.end()); }

// Every read of the list agrees with a plain vector of the same indices.
void expectSame(const CTokenIndexList& list, const std::vector<int>& expected) {
  ASSERT_EQ(list.size(), expected.size());
  EXPECT_EQ(list.empty(), expected.empty());
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(list[k], expected[k]) << "position " << k;
  EXPECT_EQ(valuesOf(list), expected);
  if (!expected.empty()) {
    EXPECT_EQ(list.front(), expected.front());
    EXPECT_EQ(list.back(), expected.back());
  }
}

// Lists that make one run, several, runs of one index, a gap of one index,
// falling and repeated indices, negative and very large ones.
const std::vector<std::vector<int>> kLists = {
    {},
    {7},
    {3, 4, 5, 6},
    {0, 1, 2, 4, 5, 9, 10, 11, 12, 20},
    {1, 3, 5, 7, 9, 11, 13},
    {9, 8, 7, 7, 7, 8},
    {100, 101, 102, 103, 104, 0, 1, 2, 50, 51, 52, 53, 54, 55, 56, 57, 60},
    {-3, -2, -1, 0},
    {2147483640, 2147483641, 2147483642},
};

TEST(TokenIndexList, ReadsAsThePlainListItWasBuiltFrom) {
  for (const std::vector<int>& indices : kLists) {
    SCOPED_TRACE(testing::PrintToString(indices));
    CTokenIndexList pushed;
    for (int index : indices) pushed.push_back(index);
    expectSame(pushed, indices);
    expectSame(CTokenIndexList(indices.begin(), indices.end()), indices);
    // Copies and moves keep the indices; the source of a move is empty.
    CTokenIndexList copy = pushed;
    expectSame(copy, indices);
    EXPECT_TRUE(copy == pushed);
    CTokenIndexList moved = std::move(copy);
    expectSame(moved, indices);
    expectSame(copy, {});
    copy = moved;
    expectSame(copy, indices);
  }
}

TEST(TokenIndexList, CutsAndAppendsKeepEveryPosition) {
  for (const std::vector<int>& indices : kLists) {
    SCOPED_TRACE(testing::PrintToString(indices));
    const CTokenIndexList whole(indices.begin(), indices.end());
    for (size_t cut = 0; cut <= indices.size(); ++cut) {
      CTokenIndexList list = whole;
      list.resize(cut);
      std::vector<int> expected(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(cut));
      expectSame(list, expected);
      // Appending after a cut continues the runs as a fresh list would.
      list.appendRange(whole, cut, indices.size());
      expectSame(list, indices);
      EXPECT_TRUE(list == whole);
      // An insertion in the middle.
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(cut), indices.begin(), indices.end());
      std::vector<int> inserted = indices;
      inserted.insert(inserted.begin() + static_cast<std::ptrdiff_t>(cut), indices.begin(), indices.end());
      expectSame(list, inserted);
    }
    // A list appended to itself reads its own positions as they were.
    CTokenIndexList twice = whole;
    twice.appendRange(twice, 0, twice.size());
    std::vector<int> doubled = indices;
    doubled.insert(doubled.end(), indices.begin(), indices.end());
    expectSame(twice, doubled);
  }
}

TEST(TokenIndexList, EqualityComparesIndicesNotHowTheyWereBuilt) {
  CTokenIndexList grown{1, 2, 3, 8};
  grown.push_back(9);
  grown.pop_back();
  EXPECT_TRUE(grown == (CTokenIndexList{1, 2, 3, 8}));
  EXPECT_FALSE(grown == (CTokenIndexList{1, 2, 3, 9}));
  EXPECT_FALSE(grown == (CTokenIndexList{1, 2, 3}));
  EXPECT_FALSE((CTokenIndexList{}) == (CTokenIndexList{0}));
  CTokenIndexList emptied{4, 6};
  emptied.clear();
  EXPECT_TRUE(emptied == CTokenIndexList());
  // A longer resize pads with zeros, as a vector does.
  CTokenIndexList padded{5};
  padded.resize(3);
  expectSame(padded, {5, 0, 0});
}

}  // namespace
