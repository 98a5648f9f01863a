#include "frontend/token.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include <sys/mman.h>

namespace token_text_pool {

namespace {

// The first chunk, whose first byte is the empty text: zero bytes that take
// no memory until texts are written to them.
char firstChunk[kChunkSize];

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
  return std::strncmp(kept, text, length) == 0 && kept[length] == '\0';
}

// The texts and their index, shared by all threads under one lock.
class CPool {
 public:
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
    return handle;
  }

  SStatistics statistics() {
    std::lock_guard<std::mutex> lock(mutex_);
    return {count_, used_};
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

  void grow() {
    const size_t largerCount = std::max<size_t>(slotCount_ * 2, 1024);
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

  // The index made again from the texts, as large as the growth from an
  // empty one would have made it. The texts lie one after the other from the
  // first chunk on; a chunk's bytes after its last text are zeros, and a
  // text never begins with one.
  void rebuild() {
    size_t slotCount = 1024;
    while (4 * (count_ + 1) > 3 * slotCount) slotCount *= 2;
    slots_ = static_cast<SSlot*>(mapPages(slotCount * sizeof(SSlot)));
    slotCount_ = slotCount;
    const size_t mask = slotCount_ - 1;
    for (uint64_t offset = 1; offset < used_;) {
      const char* text = at(static_cast<uint32_t>(offset + kFirstHandle));
      if (*text == '\0') {
        offset = (offset + kChunkSize) & ~uint64_t{kChunkSize - 1};
        continue;
      }
      const size_t length = std::strlen(text);
      const uint32_t hash = hashText(text, length);
      size_t slot = hash & mask;
      while (slots_[slot].handle != 0) slot = (slot + 1) & mask;
      slots_[slot] = {hash, static_cast<uint32_t>(offset + kFirstHandle)};
      offset += length + 1;
    }
  }

  // Copies the text into the chunks and returns its handle.
  uint32_t place(const char* text, size_t length) {
    const uint64_t size = uint64_t{length} + 1;
    uint64_t offset = used_;
    const uint64_t room = ((offset + kChunkSize - 1) & ~uint64_t{kChunkSize - 1}) - offset;
    if (size > room) {
      // A fresh run of chunks from the next chunk boundary, as many as the
      // text needs (one for most); the rest of the last one serves the texts
      // after it.
      offset += room;
      const uint64_t chunkCount = (size + kChunkSize - 1) >> kChunkBits;
      const uint64_t first = offset >> kChunkBits;
      if (first + chunkCount > kChunkCount) throw std::bad_alloc();
      char* block = static_cast<char*>(mapPages(chunkCount << kChunkBits));
      for (uint64_t i = 0; i < chunkCount; ++i) chunks[first + i].store(block + (i << kChunkBits), std::memory_order_release);
    }
    char* target = const_cast<char*>(chunks[offset >> kChunkBits].load(std::memory_order_relaxed)) +
                   (offset & (kChunkSize - 1));
    std::memcpy(target, text, length);
    target[length] = '\0';
    used_ = offset + size;
    return static_cast<uint32_t>(offset + kFirstHandle);
  }

  std::mutex mutex_;
  SSlot* slots_ = nullptr;  // slotCount_ of them, a power of two
  size_t slotCount_ = 0;
  size_t count_ = 0;
  uint64_t used_ = 1;  // the empty text at 0
};

// Kept for the whole process: a thread may read or add texts while the
// process ends.
CPool& pool() {
  alignas(CPool) static unsigned char storage[sizeof(CPool)];
  static CPool* const shared = new (storage) CPool;
  return *shared;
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

constinit std::atomic<const char*> chunks[kChunkCount] = {firstChunk};

uint32_t intern(const char* text, size_t length) {
  if (length == 0) return kFirstHandle;
  const uint32_t hash = hashText(text, length);
  SRecent& entry = recent[hash & (kRecentCount - 1)];
  if (entry.handle != 0 && entry.hash == hash && holds(entry.handle, text, length)) return entry.handle;
  const uint32_t handle = pool().intern(text, length, hash);
  entry = {hash, handle};
  return handle;
}

SStatistics statistics() { return pool().statistics(); }

void releaseIndex() { pool().releaseIndex(); }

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
