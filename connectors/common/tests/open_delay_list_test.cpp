// The open-delay list every options dialog shows: its texts, the entry a
// stored delay selects and the delay an entry chooses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connectors/open_delay_list.h"

namespace {

TEST(OpenDelayListTest, EntriesStandHalfASecondApartAndOnlyTheirOwnDelaysSelectThem) {
  std::vector<std::string> texts;
  for (int entry = 0; entry < kOpenDelayEntries; ++entry) texts.push_back(openDelayText(entry));
  EXPECT_EQ(texts, (std::vector<std::string>{"0", "0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5"}));

  const std::pair<int, int> shown[] = {{0, 0},    {500, 1},  {1000, 2}, {4500, 9}, {5000, 0},
                                       {1200, 0}, {250, 0},  {-500, 0}, {60000, 0}};
  for (const auto& [milliseconds, entry] : shown) EXPECT_EQ(openDelayEntry(milliseconds), entry) << milliseconds;

  const std::pair<LRESULT, int> chosen[] = {{CB_ERR, 0}, {0, 0}, {1, 500}, {2, 1000}, {9, 4500}, {10, 0}};
  for (const auto& [entry, milliseconds] : chosen) EXPECT_EQ(openDelayOfEntry(entry), milliseconds) << entry;
  EXPECT_EQ(openDelayOfEntry(kDefaultOpenDelayEntry), 1000);
}

}  // namespace
