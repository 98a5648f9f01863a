#include "frontend/token.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include <sys/mman.h>

namespace token_text_pool {

namespace {

// The first chunk, which holds the empty text alone.
constexpr char kEmptyText[1] = {};

// Fresh zeroed pages for the pool. The pool's memory is mapped, not taken
// from the heap: it is never given back, and a library unloaded with the
// pool must not leave heap blocks that no pointer reaches.
void* mapPages(size_t bytes) {
  void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) throw std::bad_alloc();
  return pages;
}

uint64_t mix(uint64_t h) {
  h ^= h >> 31;
  h *= 0x9E3779B97F4A7C15u;
  return h ^ (h >> 29);
}

uint32_t hashText(const char* text, size_t length) {
  uint64_t h = 0xC2B2AE3D27D4EB4Fu ^ length;
  for (; length >= 8; text += 8, length -= 8) {
    uint64_t word;
    std::memcpy(&word, text, sizeof word);
    h = mix(h ^ word);
  }
  if (length != 0) {
    // The last bytes as memcpy would lay them into a word, without a call.
    uint64_t word = 0;
    unsigned shift = 0;
    if (length & 4) {
      uint32_t four;
      std::memcpy(&four, text, 4);
      word = four;
      text += 4;
      shift = 32;
    }
    if (length & 2) {
      uint16_t two;
      std::memcpy(&two, text, 2);
      word |= uint64_t{two} << shift;
      text += 2;
      shift += 16;
    }
    if (length & 1) word |= uint64_t{static_cast<unsigned char>(*text)} << shift;
    h = mix(h ^ word);
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

bool holds(uint32_t handle, const char* text, size_t length) {
  const char* kept = at(handle);
  // The text holds no NUL, so a kept text of the same bytes followed by its
  // NUL is the same text: compared as a block, as long as the bytes read lie
  // in the kept text's chunk. A text's chunk (or run of chunks) is mapped
  // whole, so only a kept text near its chunk's end needs the compare that
  // stops at its NUL.
  const uint32_t offset = (handle - kFirstHandle) & (kChunkSize - 1);
  if (length < kChunkSize - offset) return kept[length] == '\0' && std::memcmp(kept, text, length) == 0;
  return std::strncmp(kept, text, length) == 0 && kept[length] == '\0';
}

// The texts and their index. The index is split by the hash's top bits into
// shards, each with its own lock, so that threads adding texts side by side
// (the analysis workers) seldom wait for one another. A shard places its
// texts in chunks of its own, taken from one count of chunks; a chunk notes
// the shard it serves, so that a shard can make its index again from its
// own texts.
constexpr unsigned kShardBits = 5;
constexpr size_t kShardCount = size_t{1} << kShardBits;
// Each chunk's shard and one (0: the chunk serves none yet), or kContinued
// for a chunk that continues the one before it (a text longer than a
// chunk). Chunk 0 holds the empty text alone.
constexpr uint8_t kContinued = 0xFF;
static_assert(kShardCount < kContinued);
constinit std::atomic<uint8_t> chunkShards[kChunkCount] = {};
constinit std::atomic<uint64_t> nextChunk{1};

class alignas(64) CShard {
 public:
  explicit CShard(uint8_t number) : number_(number) {}

  uint32_t intern(const char* text, size_t length, uint32_t hash) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (slots_ == nullptr && count_ != 0) rebuild();
    // Filled up to three quarters: a slot takes 8 bytes, a text about as
    // many, and the index of a file of a million distinct names would
    // otherwise take 32 MB. A probe compares hashes side by side in a line.
    if (4 * (count_ + 1) > 3 * slotCount_) grow();
    const size_t mask = slotCount_ - 1;
    size_t at = hash & mask;
    for (; slots_[at].handle != 0; at = (at + 1) & mask) {
      if (slots_[at].hash == hash && holds(slots_[at].handle, text, length)) return slots_[at].handle;
    }
    const uint32_t handle = place(text, length);
    slots_[at] = {hash, handle};
    ++count_;
    bytes_ += length + 1;
    return handle;
  }

  void addTo(SStatistics& statistics) {
    std::lock_guard<std::mutex> lock(mutex_);
    statistics.texts += count_;
    statistics.bytes += bytes_;
  }

  void releaseIndex() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (slots_ != nullptr) munmap(slots_, slotCount_ * sizeof(SSlot));
    slots_ = nullptr;
    slotCount_ = 0;
  }

 private:
  struct SSlot {
    uint32_t hash = 0;
    uint32_t handle = 0;  // 0: empty
  };
  static constexpr size_t kLeastSlots = 512;  // a page

  void grow() {
    const size_t largerCount = std::max(slotCount_ * 2, kLeastSlots);
    auto* larger = static_cast<SSlot*>(mapPages(largerCount * sizeof(SSlot)));  // zeros: empty slots
    const size_t mask = largerCount - 1;
    for (size_t i = 0; i < slotCount_; ++i) {
      const SSlot& slot = slots_[i];
      if (slot.handle == 0) continue;
      size_t at = slot.hash & mask;
      while (larger[at].handle != 0) at = (at + 1) & mask;
      larger[at] = slot;
    }
    if (slots_ != nullptr) munmap(slots_, slotCount_ * sizeof(SSlot));
    slots_ = larger;
    slotCount_ = largerCount;
  }

  // The index made again from the shard's texts, as large as the growth
  // from an empty one would have made it. In each chunk the shard took, its
  // texts lie one after the other from the chunk's start (a text longer
  // than a chunk runs on into the chunks after it, and texts follow it in
  // the last one); the bytes after the last text are zeros, and a text never
  // begins with one.
  void rebuild() {
    size_t slotCount = kLeastSlots;
    while (4 * (count_ + 1) > 3 * slotCount) slotCount *= 2;
    slots_ = static_cast<SSlot*>(mapPages(slotCount * sizeof(SSlot)));
    slotCount_ = slotCount;
    const size_t mask = slotCount_ - 1;
    const uint64_t chunkEnd = nextChunk.load(std::memory_order_acquire);
    for (uint64_t chunk = 1; chunk < chunkEnd && chunk < kChunkCount; ++chunk) {
      if (chunkShards[chunk].load(std::memory_order_relaxed) != number_ + 1) continue;
      for (uint64_t offset = chunk << kChunkBits;;) {
        const char* text = at(static_cast<uint32_t>(offset + kFirstHandle));
        if (*text == '\0') break;
        const size_t length = std::strlen(text);
        const uint32_t hash = hashText(text, length);
        size_t slot = hash & mask;
        while (slots_[slot].handle != 0) slot = (slot + 1) & mask;
        slots_[slot] = {hash, static_cast<uint32_t>(offset + kFirstHandle)};
        offset += length + 1;
        if ((offset & (kChunkSize - 1)) == 0) break;  // the chunk is full
      }
    }
  }

  // Copies the text into the shard's chunk and returns its handle.
  uint32_t place(const char* text, size_t length) {
    const uint64_t size = uint64_t{length} + 1;
    if (size > end_ - next_) {
      // A fresh run of chunks, as many as the text needs (one for most);
      // the rest of the last one serves the texts after it.
      const uint64_t chunkCount = (size + kChunkSize - 1) >> kChunkBits;
      const uint64_t first = nextChunk.fetch_add(chunkCount, std::memory_order_relaxed);
      if (first + chunkCount > kChunkCount) throw std::bad_alloc();
      char* block = static_cast<char*>(mapPages(chunkCount << kChunkBits));
      for (uint64_t i = 0; i < chunkCount; ++i) {
        chunks[first + i].store(block + (i << kChunkBits), std::memory_order_release);
        chunkShards[first + i].store(i == 0 ? number_ + 1 : kContinued, std::memory_order_relaxed);
      }
      next_ = first << kChunkBits;
      end_ = (first + chunkCount) << kChunkBits;
    }
    const uint64_t offset = next_;
    char* target = const_cast<char*>(chunks[offset >> kChunkBits].load(std::memory_order_relaxed)) +
                   (offset & (kChunkSize - 1));
    std::memcpy(target, text, length);
    target[length] = '\0';
    next_ = offset + size;
    return static_cast<uint32_t>(offset + kFirstHandle);
  }

  const uint8_t number_;
  std::mutex mutex_;
  SSlot* slots_ = nullptr;  // slotCount_ of them, a power of two
  size_t slotCount_ = 0;
  size_t count_ = 0;
  size_t bytes_ = 0;
  uint64_t next_ = 0;  // where the next text goes, up to end_
  uint64_t end_ = 0;
};

// Kept for the whole process: a thread may read or add texts while the
// process ends.
CShard* shards() {
  alignas(CShard) static unsigned char storage[kShardCount * sizeof(CShard)];
  static CShard* const made = [] {
    auto* shard = reinterpret_cast<CShard*>(storage);
    for (size_t n = 0; n < kShardCount; ++n) new (shard + n) CShard(static_cast<uint8_t>(n));
    return shard;
  }();
  return made;
}

// The texts a thread met last, by hash, so that a text the thread keeps
// meeting costs no lock.
struct SRecent {
  uint32_t hash = 0;
  uint32_t handle = 0;
};
constexpr size_t kRecentCount = 8192;
thread_local SRecent recent[kRecentCount];

}  // namespace

constinit std::atomic<const char*> chunks[kChunkCount] = {kEmptyText};

uint32_t intern(const char* text, size_t length) {
  if (length == 0) return kFirstHandle;
  const uint32_t hash = hashText(text, length);
  SRecent& entry = recent[hash & (kRecentCount - 1)];
  if (entry.handle != 0 && entry.hash == hash && holds(entry.handle, text, length)) return entry.handle;
  const uint32_t handle = shards()[hash >> (32 - kShardBits)].intern(text, length, hash);
  entry = {hash, handle};
  return handle;
}

SStatistics statistics() {
  SStatistics all;
  for (size_t n = 0; n < kShardCount; ++n) shards()[n].addTo(all);
  return all;
}

void releaseIndex() {
  for (size_t n = 0; n < kShardCount; ++n) shards()[n].releaseIndex();
}

}  // namespace token_text_pool

namespace {

int32_t boundedLine(int32_t line) { return std::clamp(line, int32_t{0}, SToken::kMaxLine); }

}  // namespace

SToken::SToken(int32_t line, int32_t type, const char* text)
    : line(boundedLine(line)), type(static_cast<uint32_t>(type)) {
  if (text != nullptr) assign(text, std::strlen(text));
}

SToken::SToken(int32_t line, int32_t type, const char* text, size_t length)
    : line(boundedLine(line)), type(static_cast<uint32_t>(type)) {
  if (text != nullptr) assign(text, length);
}

void SToken::assign(const char* value, size_t length) {
  length = strnlen(value, length);  // the text ends at a NUL as text() reads it
  if (length != 0 && length <= kLocalTextLength) {
    // In place, NUL-padded (the empty text is the pool's: a token of zeros
    // has none).
    std::memset(storage_, 0, sizeof storage_);
    std::memcpy(storage_, value, length);
    return;
  }
  const uint32_t handle = token_text_pool::intern(value, length);
  std::memcpy(storage_, &handle, sizeof handle);
}

void SToken::setText(const char* value) {
  std::memset(storage_, 0, sizeof storage_);
  if (value != nullptr) assign(value, std::strlen(value));
}
