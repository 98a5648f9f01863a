#include "frontend/token.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace token_text_pool {

namespace {

// The first chunk, whose first byte is the empty text: zero bytes that take
// no memory until texts are written to them.
char firstChunk[kChunkSize];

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
    uint64_t word = 0;
    std::memcpy(&word, text, length);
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
    if (2 * (count_ + 1) > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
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

 private:
  struct SSlot {
    uint32_t hash = 0;
    uint32_t handle = 0;  // 0: empty
  };

  void grow() {
    std::vector<SSlot> larger(std::max<size_t>(slots_.size() * 2, 1024));
    const size_t mask = larger.size() - 1;
    for (const SSlot& slot : slots_) {
      if (slot.handle == 0) continue;
      size_t at = slot.hash & mask;
      while (larger[at].handle != 0) at = (at + 1) & mask;
      larger[at] = slot;
    }
    slots_.swap(larger);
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
      char* block = new char[chunkCount << kChunkBits];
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
  std::vector<SSlot> slots_;
  size_t count_ = 0;
  uint64_t used_ = 1;  // the empty text at 0
};

// Kept for the whole process: a thread may read or add texts while the
// process ends.
CPool& pool() {
  static CPool* const shared = new CPool;
  return *shared;
}

// The texts a thread met last, by hash, so that a text the thread keeps
// meeting costs no lock.
struct SRecent {
  uint32_t hash = 0;
  uint32_t handle = 0;
};
constexpr size_t kRecentCount = 2048;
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
