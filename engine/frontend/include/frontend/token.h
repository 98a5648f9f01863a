// One token of a source file in 8 bytes: its line, its type and its text.
// A text of up to three bytes lives in the token; a longer one is kept once
// for the whole process in the token text pool, and the token holds its
// handle, so that tokens copy, move and free as plain bytes.
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frontend/token_type.h"
#include "frontend/unit_memory.h"

static_assert(kTokenTypeCount <= 256, "a token keeps its type in a byte");
static_assert(std::endian::native == std::endian::little, "a token reads the top byte of a handle as its fourth");

// The token text pool: every distinct text of four bytes or more that a token
// ever held, NUL-terminated, at a handle that stays valid, and the same
// handle for the same text, as long as the process. It grows with the
// distinct texts only: analysing the same files again adds nothing. Reading a
// text takes no lock; adding one takes a lock only when the thread has not
// met the text lately.
namespace token_text_pool {

// Handles count from kFirstHandle (their top byte is never 0), so that a
// token can tell a handle from a text kept in place (whose fourth byte is
// its NUL).
inline constexpr uint32_t kFirstHandle = uint32_t{1} << 24;
// The pool's bytes lie in chunks of this size; a text longer than a chunk
// takes several consecutive ones.
inline constexpr unsigned kChunkBits = 20;
inline constexpr uint32_t kChunkSize = uint32_t{1} << kChunkBits;
inline constexpr size_t kChunkCount = ((uint64_t{1} << 32) - kFirstHandle) >> kChunkBits;

extern constinit std::atomic<const char*> chunks[kChunkCount];

// The handle of the text of the given length (with no NUL within it), added
// to the pool if it is not there yet. Throws std::bad_alloc when the
// pool's handles or the memory are exhausted.
uint32_t intern(const char* text, size_t length);

inline const char* at(uint32_t handle) noexcept {
  const uint32_t offset = handle - kFirstHandle;
  return chunks[offset >> kChunkBits].load(std::memory_order_acquire) + (offset & (kChunkSize - 1));
}

// The pool's size: distinct texts and the bytes they take (with their NULs).
struct SStatistics {
  size_t texts = 0;
  size_t bytes = 0;
};
SStatistics statistics();

// Frees the index that finds a text's handle by its text (8 bytes a slot,
// 16 MB for a million texts) while no texts are added: the analysis drops it
// when a pass has built its model, and the next text added makes it again
// from the texts. Handles and texts stay as they are.
void releaseIndex();

}  // namespace token_text_pool

struct SToken {
  // The last line a token can carry: a token beyond it carries this one.
  static constexpr int32_t kMaxLine = (int32_t{1} << 23) - 1;

  // The scanner's line count when the token was matched (from 1). The count
  // has already taken in the line ends inside the match, so an ENDLINE carries
  // the number of the line after it.
  int32_t line : 24 = 0;
  uint32_t type : 8 = 0;  // a TokenType code

  // An empty token: line and type 0, no text.
  SToken() = default;
  // The line is taken into 0..kMaxLine.
  SToken(int32_t line, int32_t type, const char* text);
  // As above with a text of the given length (no NUL needed within it).
  SToken(int32_t line, int32_t type, const char* text, size_t length);

  // Texts up to this length live in the token itself.
  static constexpr size_t kLocalTextLength = 3;

  // The token's NUL-terminated text in the system code page, or null. Only
  // the codes that carryText() have one (and a directive word the
  // preprocessor turned into a name). A text of up to kLocalTextLength bytes
  // is read from the token itself; a longer one stays where it is for the
  // whole process, and is the same pointer for every token of the same text.
  const char* text() const noexcept {
    if (storage_[3] == 0) return storage_[0] == 0 ? nullptr : storage_;
    uint32_t handle;
    std::memcpy(&handle, storage_, sizeof handle);
    return token_text_pool::at(handle);
  }
  // Replaces the text with value (null clears it).
  void setText(const char* value);

  // Whether the two tokens have the same text (or both none), without
  // reading the texts.
  bool sameText(const SToken& other) const noexcept { return std::memcmp(storage_, other.storage_, sizeof storage_) == 0; }
  // The text as four bytes that tell it apart as sameText does: equal for
  // every token of the same text, 0 for none.
  uint32_t textKey() const noexcept {
    uint32_t key;
    std::memcpy(&key, storage_, sizeof key);
    return key;
  }
  // The token of the line and type whose text is the one textKey() gave.
  static SToken withTextKey(int32_t line, int32_t type, uint32_t key) noexcept {
    SToken token;
    token.line = line;
    token.type = static_cast<uint32_t>(type);
    std::memcpy(token.storage_, &key, sizeof key);
    return token;
  }


 private:
  // storage_[3] is 0 for no text (storage_[0] 0 too) and for a text kept in
  // place (up to three bytes and its NUL); otherwise the four bytes are a
  // handle into the pool (in the machine's byte order).
  void assign(const char* value, size_t length);

  char storage_[4] = {};
};

static_assert(sizeof(SToken) == 8, "a token vector holds tokens by the million");
static_assert(std::is_trivially_copyable_v<SToken>, "tokens move as plain bytes");

// A file's tokens; those of a small file on the unit heap with its units.
using TokenVector = std::vector<SToken, CUnitAllocator<SToken>>;
