#include "frontend/macro_definition.h"

#include <algorithm>
#include <atomic>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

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

// Open addressing with linear probing, at most half full: a slot points
// at the entry that answers for its name, in the table's own entries or in
// a layer; an empty slot has none.
struct MacroTable::SIndex {
  struct SSlot {
    size_t hash = 0;
    const Entry* entry = nullptr;
  };
  std::vector<SSlot> slots;
  size_t used = 0;
  // The slots filled, so that only they are cleared for the next table:
  // the kept slots are as many as the largest table needed, most tables
  // fill few of them.
  std::vector<uint32_t> filledAt;

  SIndex() : slots(std::move(spare().slots)), filledAt(std::move(spare().filledAt)) {
    if (slots.empty()) slots.resize(1024);
    filledAt.clear();
  }
  ~SIndex() {
    // The slots serve the next table in use, cleared.
    SSpare& kept = spare();
    if (slots.capacity() > kept.slots.capacity()) {
      for (const uint32_t at : filledAt) slots[at] = SSlot();
      kept.slots.swap(slots);
      kept.filledAt.swap(filledAt);
    }
  }
  SIndex(const SIndex&) = delete;
  SIndex& operator=(const SIndex&) = delete;

  // The slot of the name: the one that holds it, or the empty one where it
  // goes.
  SSlot& slot(std::string_view name, size_t hash) {
    const size_t mask = slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      SSlot& s = slots[i];
      if (s.entry == nullptr || (s.hash == hash && s.entry->first == name)) return s;
    }
  }
  // The slot of an entry's name, its hash given: the one that holds the
  // name, or the empty one where it goes. The entry is read only where a
  // slot's hash is the same, so that a name new to the index, as most of a
  // header's are, costs no read of its entry, which lies far from the
  // header's list of hashes.
  SSlot& slotOf(const Entry& entry, size_t hash) {
    const size_t mask = slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      SSlot& s = slots[i];
      if (s.entry == nullptr) return s;
      if (s.hash == hash && (s.entry == &entry || s.entry->first == entry.first)) return s;
    }
  }
  // Fetches the first slot a name of the hash is looked for in.
  void prefetch(size_t hash) const { __builtin_prefetch(&slots[hash & (slots.size() - 1)]); }
  // The empty slot got its entry.
  void filled(const SSlot& slot) {
    filledAt.push_back(static_cast<uint32_t>(&slot - slots.data()));
    if (++used * 2 > slots.size()) grow(slots.size() * 2);
  }
  // Room for this many more names without growing: filling them is then
  // noting the slot.
  void reserve(size_t more) {
    size_t size = slots.size();
    while ((used + more) * 2 > size) size *= 2;
    if (size != slots.size()) grow(size);
    if (filledAt.capacity() < used + more) filledAt.reserve(std::max(2 * filledAt.capacity(), used + more));
  }
  void filledInRoom(const SSlot& slot) {
    filledAt.push_back(static_cast<uint32_t>(&slot - slots.data()));
    ++used;
  }

 private:
  void grow(size_t size) {
    std::vector<SSlot> old(size);
    old.swap(slots);
    filledAt.clear();
    const size_t mask = slots.size() - 1;
    for (const SSlot& s : old) {
      if (s.entry == nullptr) continue;
      size_t i = s.hash & mask;
      while (slots[i].entry != nullptr) i = (i + 1) & mask;
      slots[i] = s;
      filledAt.push_back(static_cast<uint32_t>(i));
    }
  }

  struct SSpare {
    std::vector<SSlot> slots;
    std::vector<uint32_t> filledAt;
  };
  static SSpare& spare() {
    thread_local SSpare kept;
    return kept;
  }
};

MacroTable::MacroTable(const MacroTable& other)
    : own_(other.own_ != nullptr ? std::make_shared<Map>(*other.own_) : nullptr), layers_(other.layers_) {}

uint64_t MacroTable::nextGeneration() noexcept {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

const std::vector<MacroTable::SHashed>& MacroTable::hashed() const {
  if (hashed_.empty() && own_ != nullptr) {
    hashed_.reserve(own_->size());
    for (const Entry& entry : *own_)
      if (entry.second) hashed_.push_back({SMacroNameHash{}(entry.first), nameHash(entry.first), &entry});
  }
  return hashed_;
}

MacroTable& MacroTable::operator=(const MacroTable& other) {
  if (this == &other) return *this;
  own_ = other.own_ != nullptr ? std::make_shared<Map>(*other.own_) : nullptr;
  layers_ = other.layers_;
  changed();
  index_.reset();
  filter_.reset();
  hashed_.clear();
  return *this;
}

void SMacroDefinition::indexParameters() {
  parameterAt.clear();
  plainEnd.clear();
  if (parameters.empty() || parameters.size() > INT16_MAX) return;
  parameterAt.reserve(body.size());
  for (const SToken& token : body) {
    const char* text = token.type == IDENTIFIER ? token.text() : nullptr;
    const auto named = text == nullptr ? parameters.end() : std::find(parameters.begin(), parameters.end(), text);
    parameterAt.push_back(named == parameters.end() ? int16_t{-1} : static_cast<int16_t>(named - parameters.begin()));
  }
  plainEnd.assign(body.size(), 0);
  auto end = static_cast<uint32_t>(body.size());
  for (size_t b = body.size(); b-- > 0;) {
    const unsigned type = body[b].type;
    const bool plain = parameterAt[b] < 0 && type != SHARP && (!variadic || (type != COMMA && type != IDENTIFIER));
    if (!plain) end = static_cast<uint32_t>(b);
    plainEnd[b] = end;
  }
}

MacroTable::MacroTable() = default;
MacroTable::MacroTable(MacroTable&& other) noexcept
    : own_(std::move(other.own_)),
      layers_(std::move(other.layers_)),
      index_(std::move(other.index_)),
      filter_(std::move(other.filter_)),
      hashed_(std::move(other.hashed_)) {
  other.changed();
}

MacroTable& MacroTable::operator=(MacroTable&& other) noexcept {
  if (this == &other) return *this;
  own_ = std::move(other.own_);
  layers_ = std::move(other.layers_);
  index_ = std::move(other.index_);
  filter_ = std::move(other.filter_);
  hashed_ = std::move(other.hashed_);
  changed();
  other.changed();
  return *this;
}
MacroTable::~MacroTable() = default;

MacroTable::Map& MacroTable::own() {
  if (own_ == nullptr) own_ = std::make_shared<Map>();
  return *own_;
}

MacroTable::SIndex& MacroTable::index() {
  if (index_ != nullptr) return *index_;
  index_ = std::make_unique<SIndex>();
  SIndex& index = *index_;
  auto add = [&](const Entry& entry) {
    const size_t hash = SMacroNameHash{}(entry.first);
    SIndex::SSlot& slot = index.slot(entry.first, hash);
    if (slot.entry != nullptr) return;
    slot = {hash, &entry};
    index.filled(slot);
  };
  if (own_ != nullptr)
    for (const Entry& entry : *own_) add(entry);
  for (const auto& layer : layers_)
    for (const Entry& entry : *layer) add(entry);
  return index;
}

void MacroTable::define(const std::string& name, std::shared_ptr<const SMacroDefinition> definition) {
  changed();
  note(name);
  hashed_.clear();
  const Entry& entry = *own().insert_or_assign(name, std::move(definition)).first;
  if (index_ == nullptr) return;
  const size_t hash = SMacroNameHash{}(name);
  SIndex::SSlot& slot = index_->slot(name, hash);
  const bool empty = slot.entry == nullptr;
  slot = {hash, &entry};
  if (empty) index_->filled(slot);
}

void MacroTable::erase(const std::string& name) {
  changed();
  hashed_.clear();
  if (layers_.empty()) {
    if (own_ != nullptr) own_->erase(name);
    return;
  }
  if (index_ == nullptr) {
    own().insert_or_assign(name, nullptr);
    return;
  }
  // A name no layer or entry answers for needs no entry.
  const size_t hash = SMacroNameHash{}(name);
  SIndex::SSlot& slot = index_->slot(name, hash);
  if (slot.entry == nullptr) return;
  slot.entry = &*own().insert_or_assign(name, nullptr).first;
}

void MacroTable::takeOver(const MacroTable& header) {
  if (header.own_ == nullptr || header.own_->empty()) return;
  changed();
  SIndex& index = this->index();
  // The names that join are added with the hashes the header made once,
  // not hashed again by the first mayDefine.
  SFilter& filter = this->filter();
  layers_.push_back(header.own_);
  const std::vector<SHashed>& names = header.hashed();
  index.reserve(names.size());
  // The slots the names go to lie anywhere in the index: each is fetched a
  // few names ahead (the index does not grow within the loop).
  constexpr size_t kSlotsAhead = 8;
  for (size_t at = 0; at < names.size(); ++at) {
    if (at + kSlotsAhead < names.size()) index.prefetch(names[at + kSlotsAhead].hash);
    const SHashed& hashed = names[at];
    const Entry& entry = *hashed.entry;
    SIndex::SSlot& slot = index.slotOf(entry, hashed.hash);
    if (slot.entry == nullptr) {
      slot = {hashed.hash, &entry};
      index.filledInRoom(slot);
      filter.add(hashed.filterHash);
    } else if (!slot.entry->second) {
      // Taken out here before: the header brings it back, and the entry
      // here says so, as it shadows the layers.
      own_->insert_or_assign(entry.first, entry.second);
    }
  }
}

void MacroTable::takeOverAll(const std::vector<const MacroTable*>& headers) {
  // A table's own fields are fetched first; a few tables later its entries'
  // map (the size read first, beside the count a layer's copy raises) and
  // their hashes, which the fields point at.
  constexpr size_t kFieldsAhead = 8;
  constexpr size_t kEntriesAhead = 4;
  const size_t count = headers.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + kFieldsAhead < count) {
      const MacroTable& later = *headers[i + kFieldsAhead];
      __builtin_prefetch(&later.own_);
      __builtin_prefetch(&later.hashed_);
    }
    if (i + kEntriesAhead < count) {
      const MacroTable& next = *headers[i + kEntriesAhead];
      if (next.own_ != nullptr) __builtin_prefetch(reinterpret_cast<const char*>(next.own_.get()) - 16, 1);
      if (!next.hashed_.empty()) __builtin_prefetch(next.hashed_.data());
    }
    takeOver(*headers[i]);
  }
}

const MacroTable::Entry* MacroTable::find(std::string_view name) const {
  if (index_ != nullptr) {
    const Entry* entry = index_->slot(name, SMacroNameHash{}(name)).entry;
    return entry != nullptr && entry->second ? entry : nullptr;
  }
  if (own_ != nullptr) {
    auto found = own_->find(name);
    if (found != own_->end()) return found->second ? &*found : nullptr;
  }
  for (const auto& layer : layers_) {
    auto found = layer->find(name);
    if (found != layer->end() && found->second) return &*found;
  }
  return nullptr;
}

const std::shared_ptr<const SMacroDefinition>& MacroTable::at(std::string_view name) const {
  const Entry* entry = find(name);
  if (entry == nullptr) throw std::out_of_range("no macro " + std::string(name));
  return entry->second;
}

size_t MacroTable::size() const {
  size_t count = 0;
  forEach([&](const Entry&) { ++count; });
  return count;
}

void MacroTable::releaseFilter() {
  filter_.reset();
  index_.reset();
}

void MacroTable::note(std::string_view name) {
  if (filter_) filter_->add(nameHash(name));
}

MacroTable::SFilter& MacroTable::filter() const {
  if (!filter_) {
    filter_ = std::make_shared<SFilter>();
    if (own_ != nullptr)
      for (const Entry& entry : *own_) filter_->add(nameHash(entry.first));
    for (const auto& layer : layers_)
      for (const Entry& entry : *layer) filter_->add(nameHash(entry.first));
  }
  return *filter_;
}

bool MacroTable::mayDefine(const char* name) const {
  if (empty()) return false;
  return filter().has(nameHash(name));
}

void SMacroRun::note(const std::string& name, std::shared_ptr<const SMacroDefinition> definition, bool fresh) {
  // Once redefined or taken out, a name's last line decides it.
  if (auto at = forcedAt_.find(name); at != forcedAt_.end()) {
    forced[at->second].second = std::move(definition);
    return;
  }
  if (fresh && definition != nullptr) {
    defaults.define(name, std::move(definition));
    return;
  }
  // A name defined here before and now redefined or taken out: what this
  // run leaves of it no longer depends on the includer.
  if (defaults.find(name) != nullptr) defaults.erase(name);
  forcedAt_.emplace(name, forced.size());
  forced.emplace_back(name, std::move(definition));
}

void SMacroEffect::noteDefinition(const std::string& name, std::shared_ptr<const SMacroDefinition> definition,
                                  bool fresh) {
  if (steps.empty() || steps.back() == nullptr) steps.push_back(std::make_unique<SMacroRun>());
  steps.back()->note(name, std::move(definition), fresh);
}
