// The packed form of a file's tokens, which CTokenStore keeps once their
// analysis is done and writes stretch by stretch for a file too large to
// hold whole: each token in two to ten bytes, and a run that repeats one
// shortly before as a reference to it. The store's files share these parts;
// token_codec.cpp holds the rest of the codec.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "frontend/token.h"

namespace token_codec {

// A token of the packed stream: two bytes, its type over six bits of its
// line's change from the token before and two of the kind of its text, then
// the text: none (kind 0), its four bytes when they are a pool handle (1),
// the one byte (2) or the three bytes (3) kept in place. A change outside
// -31..31 reads kEscape and follows the text as four bytes. Four bytes of
// padding end the stream, so that a text is always read as four bytes and
// cut to its kind's length, without a branch on the kind.
constexpr uint32_t kEscape = 63;
constexpr int32_t kMostChange = 31;
constexpr size_t kMostBytesPerToken = 2 + 4 + 4;
constexpr size_t kPadding = 4;
constexpr uint32_t kTextLength[4] = {0, 4, 1, 3};
constexpr uint32_t kTextMask[4] = {0, 0xffffffffu, 0xffu, 0xffffffu};

// Encodes the tokens from..to after those before them, the last of which
// stood on the given line, which is updated; answers the end of what it
// wrote, the padding not included. The four bytes after that end may be
// written over.
unsigned char* encodeTokens(const SToken* from, const SToken* to, unsigned char* out, int32_t& line);

// Tokens repeat: the expansions of a macro, the same declarations written
// again. A run of at least kLeastRepeat tokens whose types, texts and line
// changes are those of a run that stood at most kReach tokens before is
// written as a reference to it: over the Boost headers the stream takes a
// quarter of the bytes it takes with every token written (131 MB to 33 MB,
// 0.8 bytes a token, a tenth of the tokens' size).
constexpr size_t kLeastRepeat = 3;
constexpr size_t kReach = size_t{1} << 16;

// What a repeat compares of the token at a position: its type, its text and
// its line's change from the token before (lines stay within 24 bits).
inline uint64_t repeatKey(const SToken* tokens, size_t at) {
  const int32_t before = at == 0 ? 0 : tokens[at - 1].line;
  const uint32_t change = static_cast<uint32_t>(tokens[at].line - before) & 0xffffffu;
  return uint64_t{tokens[at].textKey()} | uint64_t{tokens[at].type} << 32 | uint64_t{change} << 40;
}

// A count in seven bits a byte, the lowest first; the top bit tells that
// more follow.
inline unsigned char* writeCount(unsigned char* out, size_t value) {
  for (; value >= 0x80; value >>= 7) *out++ = static_cast<unsigned char>(value | 0x80);
  *out++ = static_cast<unsigned char>(value);
  return out;
}

// The stream of a file's tokens: runs of tokens written one by one (their
// count, then each as encodeTokens writes it), each but the last followed by
// a repeat (its length less kLeastRepeat, then how far back it starts, less
// one). A repeat is found through a table of the last position of each hash
// of three tokens' keys. leave(upTo) is told from time to time that the
// tokens before upTo are read no more. streamRoomFor is the most bytes the
// stream of count tokens takes, its padding included.
size_t streamRoomFor(size_t count);
unsigned char* encodeFile(const SToken* tokens, size_t count, unsigned char* out,
                          const std::function<void(size_t)>& leave);
// Decodes the stream of count tokens into the array from out on.
void decodeFile(const unsigned char* in, size_t count, SToken* out);

// The repeats of a file's tokens, asked for at rising positions. A position
// is found by the three tokens from it on, through a table of 2^(64 - shift)
// slots that remembers where each hash of their keys stood last. The keys of
// the three tokens are carried from one position to the next, so that a
// step computes the key of one token only.
class CRepeatFinder {
 public:
  // The repeat that starts at `at` and ends by `end` (at + kLeastRepeat <=
  // end): its length, 0 when it is shorter than kLeastRepeat, and in `seen`
  // one past the start of the run it repeats.
  size_t find(const SToken* tokens, size_t at, size_t end, uint32_t* table, int shift, size_t& seen) {
    if (at + kLeastRepeat == keyedEnd_ + 1) {
      keys_[0] = keys_[1];
      keys_[1] = keys_[2];
      keys_[2] = repeatKey(tokens, at + 2);
    } else if (at + kLeastRepeat != keyedEnd_) {
      for (size_t n = 0; n < kLeastRepeat; ++n) keys_[n] = repeatKey(tokens, at + n);
    }
    keyedEnd_ = at + kLeastRepeat;
    const uint64_t mixed =
        keys_[0] * 0x9E3779B97F4A7C15ull ^ keys_[1] * 0xC2B2AE3D27D4EB4Full ^ keys_[2] * 0x165667B19E3779F9ull;
    uint32_t& slot = table[mixed >> shift];
    seen = slot;  // its position + 1, 0 for none
    slot = static_cast<uint32_t>(at + 1);
    if (seen == 0 || at - (seen - 1) > kReach || repeatKey(tokens, seen - 1) != keys_[0]) return 0;
    // Past the first token, the lines of the run and of its repeat change
    // alike while they stay the same distance apart: a token matches when
    // its type and text are those of the one it repeats and its line stands
    // that distance after the other's. Both are told by one subtraction of
    // the tokens' words with the line on top, as lines stay within
    // 0..SToken::kMaxLine (half the field), so that a distance is equal
    // where its low 24 bits are.
    const SToken* const before = tokens + (seen - 1);
    const SToken* const now = tokens + at;
    const uint64_t apart = uint64_t{static_cast<uint32_t>(now->line - before->line) & 0xffffffu} << 40;
    const size_t most = end - at;
    size_t length = 1;
    while (length < most && lineOnTop(now[length]) - lineOnTop(before[length]) == apart) ++length;
    return length < kLeastRepeat ? 0 : length;
  }

 private:
  static_assert(sizeof(SToken) == 8 && SToken::kMaxLine < (1 << 23), "a token is a word with a 24-bit line");
  // The token's word turned so that its line is the top 24 bits and its
  // type and text the 40 below.
  static uint64_t lineOnTop(const SToken& token) noexcept {
    uint64_t word;
    std::memcpy(&word, &token, sizeof word);
    return std::rotl(word, 40);
  }

  static_assert(kLeastRepeat == 3, "a position is found by the keys of three tokens");
  uint64_t keys_[kLeastRepeat] = {};  // of the tokens before keyedEnd_
  size_t keyedEnd_ = 0;               // 0 before the first position
};

// Room to write a stream of at most the given bytes into: a block mapped on
// its own from kStraightRoom on, else scratch, up to kKeptScratch the
// thread's own, which it keeps.
class CStreamRoom {
 public:
  explicit CStreamRoom(size_t bytes);
  ~CStreamRoom();
  CStreamRoom(const CStreamRoom&) = delete;
  CStreamRoom& operator=(const CStreamRoom&) = delete;

  unsigned char* data() const { return data_; }
  bool mapped() const { return mapped_ != nullptr; }
  // The stream's first bytes as a block of the unit heap; the pages of a
  // mapped block beyond them go back to the kernel and the block is handed
  // over whole. Answers the block and its room.
  std::pair<unsigned char*, size_t> keep(size_t bytes);

 private:
  size_t room_;
  unsigned char* data_ = nullptr;
  unsigned char* mapped_ = nullptr;
  std::unique_ptr<unsigned char[]> once_;
};

}  // namespace token_codec
