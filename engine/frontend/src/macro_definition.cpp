#include "frontend/macro_definition.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

struct MacroTable::SFilter {
  static constexpr size_t kBits = size_t{1} << 15;  // 4 KB: a few thousand names
  std::array<uint64_t, kBits / 64> words{};

  void add(uint64_t hash) {
    set(hash);
    set(hash >> 32);
  }
  bool has(uint64_t hash) const { return test(hash) && test(hash >> 32); }

 private:
  void set(uint64_t bits) { words[(bits % kBits) / 64] |= uint64_t{1} << (bits % 64); }
  bool test(uint64_t bits) const { return (words[(bits % kBits) / 64] >> (bits % 64)) & 1; }
};

namespace {

// A hash of the name's length and of its first and last eight bytes: cheap
// for the short names of code, and names alike in the middle only share
// their bits. The two bits of a name come from its upper and lower half.
uint64_t nameHash(std::string_view name) {
  const size_t n = name.size();
  const size_t edge = std::min<size_t>(n, 8);
  uint64_t first = 0;
  uint64_t last = 0;
  std::memcpy(&first, name.data(), edge);
  std::memcpy(&last, name.data() + n - edge, edge);
  uint64_t hash = (first * 0x9E3779B97F4A7C15ull) ^ (last * 0xC2B2AE3D27D4EB4Full) ^ (n * 0x165667B19E3779F9ull);
  return hash ^ (hash >> 29);
}

}  // namespace

void MacroTable::note(std::string_view name) {
  if (filter_) filter_->add(nameHash(name));
}

bool MacroTable::mayDefine(const char* name) const {
  if (map_.empty()) return false;
  if (!filter_) {
    filter_ = std::make_shared<SFilter>();
    for (const auto& entry : map_) filter_->add(nameHash(entry.first));
  }
  return filter_->has(nameHash(name));
}
