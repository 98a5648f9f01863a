// The token codec: a token's bytes in the packed stream, the runs and
// repeats of a file's stream, and the room a stream is written into.
#include "token_codec.h"

#include <algorithm>
#include <vector>

#include "frontend/large_block.h"
#include "frontend/unit_memory.h"

namespace token_codec {

namespace {

// A stream that may need this much room or more is written straight into
// a block of that room, which is mapped on its own and whose pages beyond
// the stream are never touched; while the encoder writes, the tokens' pages
// go back to the kernel as it leaves them behind: a large file never holds
// its tokens and its stream whole at once. A smaller stream is written into
// scratch room and copied out at its size.
constexpr size_t kStraightRoom = size_t{1} << 20;
// The scratch a thread keeps for the streams of small files (most files).
constexpr size_t kKeptScratch = size_t{1} << 16;
// The tokens encoded between two givings back.
constexpr size_t kStepTokens = size_t{1} << 16;

// Decodes count tokens into the array from out on, after a token on the
// given line, which is updated; answers where the input goes on.
const unsigned char* decodeTokens(const unsigned char* in, size_t count, SToken* out, int32_t& line) {
  for (SToken* const end = out + count; out != end; ++out) {
    const uint32_t type = in[0];
    const uint32_t kind = in[1] & 3u;
    const uint32_t field = in[1] >> 2;
    uint32_t key;
    std::memcpy(&key, in + 2, sizeof key);
    key &= kTextMask[kind];
    in += 2 + kTextLength[kind];
    if (field == kEscape) [[unlikely]] {
      int32_t change;
      std::memcpy(&change, in, sizeof change);
      in += sizeof change;
      line += change;
    } else {
      line += static_cast<int32_t>(field) - kMostChange;
    }
    *out = SToken::withTextKey(line, static_cast<int32_t>(type), key);
  }
  return in;
}

size_t readCount(const unsigned char*& in) {
  size_t value = 0;
  for (int shift = 0;; shift += 7) {
    const unsigned char byte = *in++;
    value |= size_t{byte & 0x7fu} << shift;
    if (byte < 0x80) return value;
  }
}

}  // namespace

unsigned char* encodeTokens(const SToken* from, const SToken* to, unsigned char* out, int32_t& line) {
  for (; from != to; ++from) {
    const SToken& token = *from;
    const int32_t change = token.line - line;
    line = token.line;
    const uint32_t key = token.textKey();
    // None 0, one byte 2, three bytes 3, a handle (whose top byte is set) 1.
    const uint32_t kind = (uint32_t{key != 0} << 1 | uint32_t{key > 0xff}) ^ uint32_t{key >= token_text_pool::kFirstHandle} << 1;
    const uint32_t biased = static_cast<uint32_t>(change + kMostChange);
    const bool escaped = biased > 2 * kMostChange;
    const uint32_t field = escaped ? kEscape : biased;
    out[0] = static_cast<unsigned char>(token.type);
    out[1] = static_cast<unsigned char>(field << 2 | kind);
    std::memcpy(out + 2, &key, sizeof key);
    out += 2 + kTextLength[kind];
    if (escaped) {
      std::memcpy(out, &change, sizeof change);
      out += sizeof change;
    }
  }
  return out;
}

size_t streamRoomFor(size_t count) {
  constexpr size_t kMostBytesPerCount = 10;
  return count * kMostBytesPerToken + (count / kLeastRepeat + 1) * 3 * kMostBytesPerCount + kPadding;
}

unsigned char* encodeFile(const SToken* tokens, size_t count, unsigned char* out,
                          const std::function<void(size_t)>& leave) {
  // The table of a small file is the thread's, kept for the next; a larger
  // one goes with its file.
  constexpr int kKeptBits = 12;
  thread_local std::vector<uint32_t> kept;
  std::vector<uint32_t> own;
  const int bits = std::clamp(static_cast<int>(std::bit_width(count)), 10, 16);
  std::vector<uint32_t>& table = bits <= kKeptBits ? kept : own;
  table.assign(size_t{1} << bits, 0);
  const int shift = 64 - bits;
  int32_t line = 0;
  size_t runStart = 0;
  size_t nextLeave = kReach + kStepTokens;
  CRepeatFinder finder;
  for (size_t at = 0; at + kLeastRepeat <= count;) {
    if (at >= nextLeave) {
      leave(std::min(runStart, at - kReach - 1));
      nextLeave = at + kStepTokens;
    }
    size_t seen = 0;
    const size_t length = finder.find(tokens, at, count, table.data(), shift, seen);
    if (length == 0) {
      ++at;
      continue;
    }
    out = writeCount(out, at - runStart);
    out = encodeTokens(tokens + runStart, tokens + at, out, line);
    out = writeCount(out, length - kLeastRepeat);
    out = writeCount(out, at - seen);
    at += length;
    line = tokens[at - 1].line;
    runStart = at;
  }
  out = writeCount(out, count - runStart);
  return encodeTokens(tokens + runStart, tokens + count, out, line);
}

void decodeFile(const unsigned char* in, size_t count, SToken* out) {
  const SToken* const begin = out;
  const SToken* const end = out + count;
  int32_t line = 0;
  for (;;) {
    const size_t run = readCount(in);
    in = decodeTokens(in, run, out, line);
    out += run;
    if (out == end) return;
    const size_t length = readCount(in) + kLeastRepeat;
    const SToken* from = out - (readCount(in) + 1);
    for (size_t n = 0; n < length; ++n, ++from, ++out) {
      line += from->line - (from == begin ? 0 : from[-1].line);
      *out = SToken::withTextKey(line, static_cast<int32_t>(from->type), from->textKey());
    }
  }
}

CStreamRoom::CStreamRoom(size_t bytes) : room_(bytes) {
  if (bytes >= kStraightRoom) {
    mapped_ = static_cast<unsigned char*>(allocateUnitMemory(bytes));
    data_ = mapped_;
  } else if (bytes <= kKeptScratch) {
    thread_local std::vector<unsigned char> kept;
    if (kept.size() < kKeptScratch) kept.resize(kKeptScratch);
    data_ = kept.data();
  } else {
    once_.reset(new unsigned char[bytes]);
    data_ = once_.get();
  }
}

CStreamRoom::~CStreamRoom() {
  if (mapped_ != nullptr) freeUnitMemory(mapped_, room_);
}

std::pair<unsigned char*, size_t> CStreamRoom::keep(size_t bytes) {
  if (mapped_ != nullptr) {
    giveBackPages(mapped_ + bytes, room_ - bytes);
    return {std::exchange(mapped_, nullptr), room_};
  }
  auto* block = static_cast<unsigned char*>(allocateUnitMemory(bytes));
  std::memcpy(block, data_, bytes);
  return {block, bytes};
}

}  // namespace token_codec
