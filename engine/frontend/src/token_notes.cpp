// The notes a reader of every file takes from a file's tokens while they
// are unpacked, kept as runs over units that stand one after another.
#include <algorithm>
#include <functional>
#include <iterator>
#include <stdexcept>

#include "frontend/source_unit.h"
#include "frontend/token_store.h"

void CTokenNotes::clear() {
  std::vector<SRun>().swap(runs_);
  std::fill(std::begin(open_), std::end(open_), size_t{0});
  count_ = 0;
  taken_ = false;
}

void CTokenNotes::add(const CSourceUnit* unit, uint32_t topic, uint32_t textKey) {
  if (textKey == 0) return;
  if (topic >= kTopics) throw std::out_of_range("token note topic");
  ++count_;
  if (topic < kOpenTopics && open_[topic] != 0) {
    // The unit after the run's last, in the same list: the run grows.
    SRun& run = runs_[open_[topic] - 1];
    const uintptr_t apart = reinterpret_cast<uintptr_t>(unit) - reinterpret_cast<uintptr_t>(run.unit);
    if (run.textKey == textKey && run.count < kMostRun && apart == run.count * sizeof(CSourceUnit)) {
      ++run.count;
      return;
    }
  }
  runs_.push_back({unit, textKey, topic, 1});
  if (topic < kOpenTopics) open_[topic] = runs_.size();
}

namespace {

// Runs by topic, then by their first unit's address.
template <class Run>
bool runBefore(const Run& a, const Run& b) {
  return a.topic < b.topic || (a.topic == b.topic && std::less<>()(a.unit, b.unit));
}

}  // namespace

void CTokenNotes::seal() {
  std::sort(runs_.begin(), runs_.end(), runBefore<SRun>);
  runs_.shrink_to_fit();
  std::fill(std::begin(open_), std::end(open_), size_t{0});
  taken_ = true;
}

void CTokenNotes::rebase(const void* from, size_t bytes, const void* to) {
  // A run lies in one list: it moves whole or not at all.
  const auto begin = reinterpret_cast<uintptr_t>(from);
  const auto target = reinterpret_cast<uintptr_t>(to);
  for (SRun& run : runs_) {
    const auto at = reinterpret_cast<uintptr_t>(run.unit);
    if (at >= begin && at - begin < bytes) run.unit = reinterpret_cast<const CSourceUnit*>(target + (at - begin));
  }
}

uint32_t CTokenNotes::find(const CSourceUnit* unit, uint32_t topic) const {
  if (topic >= kTopics) return 0;
  // The runs of one topic do not overlap (a unit and topic are noted once):
  // only the last run that starts at or before the unit can hold it.
  const SRun key{unit, 0, topic, 0};
  auto found = std::upper_bound(runs_.begin(), runs_.end(), key, runBefore<SRun>);
  if (found == runs_.begin()) return 0;
  --found;
  if (found->topic != topic) return 0;
  const uintptr_t apart = reinterpret_cast<uintptr_t>(unit) - reinterpret_cast<uintptr_t>(found->unit);
  if (apart % sizeof(CSourceUnit) != 0 || apart / sizeof(CSourceUnit) >= found->count) return 0;
  return found->textKey;
}
