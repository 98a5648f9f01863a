#include "frontend/token_store.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "frontend/buffered_file_reader.h"
#include "frontend/cpp_scanner.h"
#include "frontend/console_line.h"
#include "frontend/large_block.h"
#include "frontend/log_prefix.h"
#include "frontend/source_unit.h"
#include "frontend/unit_text.h"

namespace {

constexpr int kMessageProjectFile = 3;

// The last c in the size bytes from data, looked for in windows that double
// backwards from the end: the bytes compared are about as many as stand
// after it. One memrchr over all the bytes would read no more, but the
// address sanitizer checks the whole range it is given, which for each of a
// file's line ends is the file up to it.
const char* lastOf(const char* data, char c, size_t size) {
  size_t end = size;
  for (size_t window = 64; end > 0; window *= 2) {
    const size_t from = end > window ? end - window : 0;
    if (const void* found = memrchr(data + from, c, end - from)) return static_cast<const char*>(found);
    end = from;
  }
  return nullptr;
}

// Makes every line end of the file's bytes (CR LF, a lone CR, a lone LF)
// CR LF, as CBufferedFileReader::readAll makes them, in place: each lone CR
// or LF gains its partner and the bytes after it move up.
void makeLineEnds(std::string& bytes) {
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  size_t missing = 0;
  for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr; ++p)
    missing += p == begin || p[-1] != '\r';
  bool hasCr = false;
  for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\r', end - p))) != nullptr; ++p) {
    hasCr = true;
    missing += p + 1 == end || p[1] != '\n';
  }
  if (missing == 0) return;
  // From the last line end to the first one that lacks a partner: what
  // follows a line end moves to its place, then the line end is written
  // whole before it.
  size_t read = bytes.size();
  size_t write = read + missing;
  bytes.resize(write);
  char* const data = bytes.data();
  while (write != read) {
    const char* lf = lastOf(data, '\n', read);
    const size_t afterLf = lf != nullptr ? static_cast<size_t>(lf - data) + 1 : 0;
    const char* cr = hasCr ? static_cast<const char*>(memrchr(data + afterLf, '\r', read - afterLf)) : nullptr;
    // The last line end: a CR after the last LF stands alone.
    const size_t at = cr != nullptr ? static_cast<size_t>(cr - data) : afterLf - 1;
    const size_t tail = read - (at + 1);
    write -= tail;
    std::memmove(data + write, data + at + 1, tail);
    write -= 2;
    data[write] = '\r';
    data[write + 1] = '\n';
    read = cr == nullptr && at > 0 && data[at - 1] == '\r' ? at - 1 : at;
  }
}

}  // namespace

// The buffers of loading a file, kept by each thread from file to file so
// that loading touches no fresh memory for files of a usual size.
struct CTokenStore::SLoadBuffers {
  // Token vectors larger than this are not kept for the next file, nor more
  // than this many (a file and the headers it includes are loaded into one
  // each, until their pass ends).
  static constexpr size_t kSpareTokens = size_t{1} << 16;
  static constexpr size_t kSpareVectors = 8;

  // The buffer for the file's bytes is kept up to this size.
  static constexpr size_t kKeptBytes = size_t{4} << 20;

  std::string bytes;  // the file as it stands
  std::vector<TokenVector> spareTokens;  // empty vectors to load files into

  // A buffer grown for a very large file is given back.
  void release() {
    if (bytes.capacity() > kKeptBytes) std::string().swap(bytes);
  }
};

CTokenStore::SLoadBuffers& CTokenStore::loadBuffers() {
  thread_local SLoadBuffers buffers;
  return buffers;
}

TokenVector CTokenStore::spareVector() {
  std::vector<TokenVector>& spare = loadBuffers().spareTokens;
  TokenVector vector;
  if (!spare.empty()) {
    vector.swap(spare.back());
    spare.pop_back();
  }
  return vector;
}

void CTokenStore::releaseLoadBuffers() {
  SLoadBuffers& buffers = loadBuffers();
  std::vector<TokenVector>().swap(buffers.spareTokens);
  std::string().swap(buffers.bytes);
}

void CTokenStore::recycle(TokenVector&& vector) {
  std::vector<TokenVector>& spare = loadBuffers().spareTokens;
  TokenVector recycled(std::move(vector));
  recycled.clear();
  if (recycled.capacity() != 0 && recycled.capacity() <= SLoadBuffers::kSpareTokens &&
      spare.size() < SLoadBuffers::kSpareVectors)
    spare.push_back(std::move(recycled));
}

void CTokenStore::settle() {
  const size_t size = tokens.size();
  if (tokens.capacity() > SLoadBuffers::kSpareTokens) {
    // A large file keeps its vector: the pages of its room beyond the
    // tokens, which the pass may have touched, go back to the kernel
    // instead of the tokens moving to a vector of their size.
    giveBackPages(tokens.data() + size, (tokens.capacity() - size) * sizeof(SToken));
    return;
  }
  if (tokens.capacity() == size) return;
  TokenVector settled;
  settled.reserve(size);
  populatePages(settled.data(), size * sizeof(SToken));
  settled.insert(settled.end(), std::make_move_iterator(tokens.begin()), std::make_move_iterator(tokens.end()));
  tokens.swap(settled);
  recycle(std::move(settled));
}

namespace {

// Every store by the address of its vector: a unit finds its file's path
// there (the code model keeps none of its own), and its token pointer the
// store whose stream holds its tokens. Made once and never destroyed:
// stores may end after the library's statics.
struct SStores {
  struct SEntry {
    CTokenStore* store;
    bool hasStream;  // its stream holds the tokens of the (then empty) vector
  };
  std::mutex mutex;
  std::unordered_map<const TokenVector*, SEntry> stores;
};
SStores& stores() {
  static SStores* const all = new SStores;
  return *all;
}
// The stores with a stream: while there are none, an empty vector needs
// no lookup.
std::atomic<size_t> packedStoreCount{0};

// A store whose stream now holds the tokens of vector, or no longer does.
void notePacked(const TokenVector* vector) {
  SStores& all = stores();
  std::lock_guard<std::mutex> lock(all.mutex);
  all.stores.at(vector).hasStream = true;
  packedStoreCount.fetch_add(1, std::memory_order_relaxed);
}
void forgetPackedAt(const TokenVector* vector) {
  SStores& all = stores();
  std::lock_guard<std::mutex> lock(all.mutex);
  all.stores.at(vector).hasStream = false;
  packedStoreCount.fetch_sub(1, std::memory_order_relaxed);
}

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

// Room to write a stream of at most the given bytes into: a block mapped on
// its own from kStraightRoom on, else scratch, up to kKeptScratch the
// thread's own, which it keeps.
class CStreamRoom {
 public:
  explicit CStreamRoom(size_t bytes) : room_(bytes) {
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
  ~CStreamRoom() {
    if (mapped_ != nullptr) freeUnitMemory(mapped_, room_);
  }
  CStreamRoom(const CStreamRoom&) = delete;
  CStreamRoom& operator=(const CStreamRoom&) = delete;

  unsigned char* data() const { return data_; }
  bool mapped() const { return mapped_ != nullptr; }
  // The stream's first bytes as a block of the unit heap; the pages of a
  // mapped block beyond them go back to the kernel and the block is handed
  // over whole. Answers the block and its room.
  std::pair<unsigned char*, size_t> keep(size_t bytes) {
    if (mapped_ != nullptr) {
      giveBackPages(mapped_ + bytes, room_ - bytes);
      return {std::exchange(mapped_, nullptr), room_};
    }
    auto* block = static_cast<unsigned char*>(allocateUnitMemory(bytes));
    std::memcpy(block, data_, bytes);
    return {block, bytes};
  }

 private:
  size_t room_;
  unsigned char* data_ = nullptr;
  unsigned char* mapped_ = nullptr;
  std::unique_ptr<unsigned char[]> once_;
};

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
unsigned char* writeCount(unsigned char* out, size_t value) {
  for (; value >= 0x80; value >>= 7) *out++ = static_cast<unsigned char>(value | 0x80);
  *out++ = static_cast<unsigned char>(value);
  return out;
}
size_t readCount(const unsigned char*& in) {
  size_t value = 0;
  for (int shift = 0;; shift += 7) {
    const unsigned char byte = *in++;
    value |= size_t{byte & 0x7fu} << shift;
    if (byte < 0x80) return value;
  }
}

// The stream of a file's tokens: runs of tokens written one by one (their
// count, then each as encodeTokens writes it), each but the last followed by
// a repeat (its length less kLeastRepeat, then how far back it starts, less
// one). A repeat is found through a table of the last position of each hash
// of three tokens' keys. leave(upTo) is told from time to time that the
// tokens before upTo are read no more.
size_t streamRoomFor(size_t count) {
  constexpr size_t kMostBytesPerCount = 10;
  return count * kMostBytesPerToken + (count / kLeastRepeat + 1) * 3 * kMostBytesPerCount + kPadding;
}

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

template <class Leave>
unsigned char* encodeFile(const SToken* tokens, size_t count, unsigned char* out, Leave leave) {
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

// Decodes the stream of count tokens into the array from out on.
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

}  // namespace

// A file taken in stretches: its scanner, which goes on where the last
// stretch ended, and the stream its packed stretches make.
struct CTokenStore::SStream {
  explicit SStream(const std::string& bytes) : scanner(bytes) {}
  CCppScanner scanner;
  int previous = 0;          // the code of the last token scanned
  size_t total = 0;          // the tokens the whole scan makes
  size_t scanned = 0;        // those handed out so far
  const char* kept = nullptr;  // the file's bytes from here on are still read
  bool dropBehind = false;
  bool ended = false;
  unsigned char* out = nullptr;  // the stream, a block of the unit heap
  size_t room = 0;
  size_t size = 0;
  // The stream's writer, as encodeFile writes it: the last position of
  // each hash of three tokens' keys, the next position a repeat may start
  // at, the start of the run being gathered, and that run's tokens up to
  // `encoded`, written out already after the line `line`.
  std::vector<uint32_t> table;
  CRepeatFinder finder;
  size_t next = 0;
  size_t runStart = 0;
  size_t encoded = 0;
  int32_t line = 0;
  std::vector<unsigned char> run;
  // The vector's tokens before this one went back with their pages, while
  // the vector stood at `at`.
  size_t givenBack = 0;
  const SToken* at = nullptr;

  // Room for more bytes of the stream, which a block of the unit heap holds.
  void roomFor(size_t bytes) {
    if (size + bytes + kPadding <= room) return;
    const size_t grown = std::max(2 * room, size + bytes + kPadding);
    auto* block = static_cast<unsigned char*>(allocateUnitMemory(grown));
    if (out != nullptr) {
      std::memcpy(block, out, size);
      freeUnitMemory(out, room);
    }
    out = block;
    room = grown;
  }
  void write(const unsigned char* bytes, size_t count) {
    roomFor(count);
    std::memcpy(out + size, bytes, count);
    size += count;
  }
  void writeRunCount(size_t value) {
    unsigned char bytes[10];
    write(bytes, static_cast<size_t>(writeCount(bytes, value) - bytes));
  }
  // The run's tokens up to `to` join its encoded bytes.
  void encodeRun(const SToken* tokens, size_t to) {
    if (to <= encoded) return;
    const size_t before = run.size();
    run.resize(before + (to - encoded) * kMostBytesPerToken + kPadding);
    unsigned char* end = encodeTokens(tokens + encoded, tokens + to, run.data() + before, line);
    run.resize(static_cast<size_t>(end - run.data()));
    encoded = to;
  }
  // The run gathered so far is written, as encodeFile writes a run.
  void writeRun(const SToken* tokens, size_t to) {
    encodeRun(tokens, to);
    writeRunCount(to - runStart);
    write(run.data(), run.size());
    run.clear();
  }
};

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

CTokenStore::CTokenStore() {
  SStores& all = stores();
  std::lock_guard<std::mutex> lock(all.mutex);
  all.stores.emplace(&tokens, SStores::SEntry{this, false});
}

std::string storePathOf(const TokenVector* vector) {
  SStores& all = stores();
  std::lock_guard<std::mutex> lock(all.mutex);
  const auto found = all.stores.find(vector);
  return found == all.stores.end() ? std::string() : found->second.store->path;
}

std::vector<const TokenVector*> storeVectorsOfPath(const std::string& lowerPath) {
  std::vector<const TokenVector*> vectors;
  SStores& all = stores();
  std::lock_guard<std::mutex> lock(all.mutex);
  for (const auto& [vector, entry] : all.stores)
    if (entry.store->path.size() == lowerPath.size() && toLowerCopy(entry.store->path) == lowerPath)
      vectors.push_back(vector);
  return vectors;
}

CTokenStore::~CTokenStore() {
  if (stream_ != nullptr && stream_->out != nullptr) freeUnitMemory(stream_->out, stream_->room);
  forgetPacked();
  SStores& all = stores();
  std::lock_guard<std::mutex> lock(all.mutex);
  all.stores.erase(&tokens);
}

void CTokenStore::pack() {
  if (packedNow_) return;
  if (packed_ == nullptr) {
    if (tokens.empty()) return;
    const size_t count = tokens.size();
    CStreamRoom encoded(streamRoomFor(count));
    const char* givenBack = reinterpret_cast<const char*>(tokens.data());
    unsigned char* out = encodeFile(tokens.data(), count, encoded.data(), [&](size_t upTo) {
      if (!encoded.mapped()) return;
      const char* passed = reinterpret_cast<const char*>(tokens.data() + upTo);
      if (passed > givenBack) giveBackPages(givenBack, static_cast<size_t>(passed - givenBack)), givenBack = passed;
    });
    std::memset(out, 0, kPadding);
    out += kPadding;
    // The tokens go before the stream is copied out.
    TokenVector().swap(tokens);
    packedSize_ = static_cast<size_t>(out - encoded.data());
    std::tie(packed_, packedRoom_) = encoded.keep(packedSize_);
    count_ = count;
    notePacked(&tokens);
  }
  TokenVector().swap(tokens);
  packedNow_ = true;
}

void CTokenStore::unpack() {
  if (!packedNow_) return;
  TokenVector decoded(count_);
  decodeFile(packed_, count_, decoded.data());
  tokens.swap(decoded);
  packedNow_ = false;
  ++unpacks_;
}

void CTokenStore::forgetPacked() {
  if (packed_ == nullptr) return;
  forgetPackedAt(&tokens);
  freeUnitMemory(packed_, packedRoom_);
  packed_ = nullptr;
  packedSize_ = packedRoom_ = 0;
  count_ = 0;
  packedNow_ = false;
}

namespace {

CTokenStore* storeWithStream(const TokenVector* vector) {
  if (packedStoreCount.load(std::memory_order_relaxed) == 0) return nullptr;
  SStores& all = stores();
  std::lock_guard<std::mutex> lock(all.mutex);
  const auto found = all.stores.find(vector);
  return found != all.stores.end() && found->second.hasStream ? found->second.store : nullptr;
}

}  // namespace

void unpackTokensAt(const TokenVector* vector) {
  if (CTokenStore* store = storeWithStream(vector)) store->unpack();
}

void writeUnreadableFileLine(int message, const std::string& path) {
  writeConsoleLine(logPrefix(message) + ": " + consolePath(path) + " : " + logPrefix(303));
}

// Appends the scanner's token of a code that carries text.
[[gnu::noinline]] void appendWithText(TokenVector& tokens, const CCppScanner& scanner, int code) {
  const std::string_view text = scanner.currentText();
  tokens.emplace_back(scanner.lineNumber(), code, text.data(), text.size());
}

// Appends the scanner's token: a line, a code and, for the codes that carry
// one, the text. A token without text, most of them, is made in place.
inline void appendScanned(TokenVector& tokens, const CCppScanner& scanner, int code) {
  if (carriesText(code)) return appendWithText(tokens, scanner, code);
  SToken& token = tokens.emplace_back();
  token.line = std::clamp(scanner.lineNumber(), 0, SToken::kMaxLine);
  token.type = static_cast<uint32_t>(code);
}

void scanText(const std::string& original, TokenVector& tokens, bool console) {
  // A NUL is no C/C++ text: it reads as a blank.
  std::string withoutNul;
  const bool hasNul = original.find('\0') != std::string::npos;
  if (hasNul) {
    withoutNul = original;
    std::replace(withoutNul.begin(), withoutNul.end(), '\0', ' ');
  }
  const std::string& text = hasNul ? withoutNul : original;
  CCppScanner scanner(text);
  scanner.setConsole(console);
  tokens.reserve(tokens.size() + text.size() / 5);
  int previous = 0;
  while (int code = scanner.nextToken()) {
    // A backslash at the end of a line joins the two lines: the SLASH (the
    // last token this scan appended) and the line end both go. The line end
    // has taken any blanks before it.
    if (previous == SLASH && code == ENDLINE) tokens.pop_back();
    else appendScanned(tokens, scanner, code);
    previous = code;
  }
}

bool CTokenStore::loadFile(const std::string& filePath) {
  auto file = std::make_unique<platform::ReadFile>();
  file->open(filePath);
  return loadFile(filePath, std::move(file));
}

bool CTokenStore::loadFile(const std::string& filePath, std::unique_ptr<platform::ReadFile> opened) {
  unpack();
  forgetPacked();  // the tokens may change from here on
  notes.clear();
  if (path != filePath) path = filePath;  // read by other threads through storePathOf
  CBufferedFileReader reader(std::move(opened));
  reader.nulAsBlank = true;  // as the scanner takes it
  if (!reader.isOpen()) {
    if (console) writeUnreadableFileLine(kMessageProjectFile, filePath);
    return false;
  }
  SLoadBuffers& buffers = loadBuffers();
  if (reader.readPlainBytes(buffers.bytes)) {
    reader.close();
    scanPlain(buffers);
    buffers.release();
    return true;
  }
  std::string text;
  if (!reader.readAll(text, "\r\n")) {
    if (console) writeUnreadableFileLine(kMessageProjectFile, filePath);
    return false;
  }
  reader.close();
  scanText(text, tokens, console);
  return true;
}

void CTokenStore::scanPlain(SLoadBuffers& buffers) {
  std::string& bytes = buffers.bytes;
  makeLineEnds(bytes);
  CCppScanner scanner(bytes);
  scanner.setConsole(console);
  const size_t first = tokens.size();
  if (first == 0 && tokens.capacity() == 0) tokens = spareVector();
  // Every token takes a byte at least, and code takes more than two a token
  // (five on average): room for a token per two bytes holds the tokens of
  // all but the densest text without growing, which would copy every token
  // while both blocks stand. Room left untouched costs no memory.
  reserveLarge(tokens, first + bytes.size() / 2 + 16);
  // A buffer that goes once the file is scanned gives its pages back as the
  // scan leaves them behind, so that the file's bytes and its tokens do not
  // stand side by side whole.
  const bool dropBehind = bytes.capacity() > SLoadBuffers::kKeptBytes;
  constexpr size_t kDropStep = size_t{1} << 20;
  const char* kept = bytes.data();
  int previous = 0;
  while (int code = scanner.nextToken()) {
    if (dropBehind && static_cast<size_t>(scanner.position() - kept) > 2 * kDropStep) {
      // A match reads only from its start on; the last token's text, which
      // the append below reads, lies within a step of the position.
      giveBackPages(kept, kDropStep);
      kept += kDropStep;
    }
    // A backslash at the end of a line joins the two lines: the SLASH (the
    // last token this scan appended) and the line end both go. The line end
    // has taken any blanks before it.
    if (tokens.size() == tokens.capacity()) reserveLarge(tokens, 2 * tokens.size());
    if (previous == SLASH && code == ENDLINE) tokens.pop_back();
    else appendScanned(tokens, scanner, code);
    previous = code;
  }
}

bool CTokenStore::openStream(const std::string& filePath) {
  CBufferedFileReader reader(filePath);
  reader.nulAsBlank = true;
  if (!reader.isOpen()) return false;
  SLoadBuffers& buffers = loadBuffers();
  if (!reader.readPlainBytes(buffers.bytes)) {
    buffers.release();
    return false;
  }
  reader.close();
  unpack();
  forgetPacked();
  notes.clear();
  if (path != filePath) path = filePath;  // read by other threads through storePathOf
  std::string& bytes = buffers.bytes;
  makeLineEnds(bytes);
  // The count the whole scan makes, which the preprocessor's limits are
  // taken from; the complaints go out now, as a whole load writes them
  // before anything else of the file.
  size_t total = 0;
  {
    CCppScanner counter(bytes);
    counter.setConsole(console);
    int previous = 0;
    while (int code = counter.nextToken()) {
      if (previous == SLASH && code == ENDLINE) --total;
      else ++total;
      previous = code;
    }
  }
  stream_ = std::make_unique<SStream>(bytes);
  SStream& stream = *stream_;
  stream.scanner.setConsole(false);
  stream.scanner.setOverflowLine(false);
  stream.total = total;
  stream.kept = bytes.data();
  stream.dropBehind = bytes.capacity() > SLoadBuffers::kKeptBytes;
  // Room for what preprocessing keeps: pages the stretches never reach cost
  // nothing.
  tokens.clear();
  reserveLarge(tokens, total + total / 8 + 16);
  return true;
}

size_t CTokenStore::streamTotal() const { return stream_ != nullptr ? stream_->total : 0; }

size_t CTokenStore::streamScanned() const { return stream_ != nullptr ? stream_->scanned : 0; }

bool CTokenStore::streamEnded() const { return stream_ == nullptr || stream_->ended; }

void CTokenStore::scanStream(TokenVector& stretch, size_t least) {
  SStream& stream = *stream_;
  if (stream.ended) return;
  constexpr size_t kDropStep = size_t{1} << 20;
  const size_t target = stretch.size() + least;
  if (stretch.capacity() < target + 16) stretch.reserve(target + 16);
  while (stretch.size() < target) {
    const int code = stream.scanner.nextToken();
    if (code == 0) {
      stream.ended = true;
      loadBuffers().release();
      break;
    }
    if (stream.dropBehind && static_cast<size_t>(stream.scanner.position() - stream.kept) > 2 * kDropStep) {
      giveBackPages(stream.kept, kDropStep);
      stream.kept += kDropStep;
    }
    if (stream.previous == SLASH && code == ENDLINE) {
      stretch.pop_back();
      --stream.scanned;
    } else {
      // As appendScanned, which stays inlined where a whole file is scanned.
      if (carriesText(code)) {
        appendWithText(stretch, stream.scanner, code);
      } else {
        SToken token;
        token.line = std::clamp(stream.scanner.lineNumber(), 0, SToken::kMaxLine);
        token.type = static_cast<uint32_t>(code);
        stretch.push_back(token);
      }
      ++stream.scanned;
    }
    stream.previous = code;
  }
}

void CTokenStore::packStretch(size_t from, size_t to) {
  SStream& stream = *stream_;
  if (to <= from) return;
  if (stream.out == nullptr) stream.roomFor(streamRoomFor(std::max(stream.total + stream.total / 8, to)));
  if (stream.table.empty()) stream.table.assign(size_t{1} << 16, 0);
  // As encodeFile, over the tokens it has by now: a repeat may reach back
  // into earlier stretches, whose last kReach tokens stay.
  const SToken* const all = tokens.data();
  constexpr int kShift = 64 - 16;
  for (size_t& at = stream.next; at + kLeastRepeat <= to;) {
    size_t seen = 0;
    const size_t length = stream.finder.find(all, at, to, stream.table.data(), kShift, seen);
    if (length == 0) {
      ++at;
      continue;
    }
    stream.writeRun(all, at);
    stream.writeRunCount(length - kLeastRepeat);
    stream.writeRunCount(at - seen);
    at += length;
    stream.line = all[at - 1].line;
    stream.runStart = at;
    stream.encoded = at;
  }
  stream.encodeRun(all, stream.next);
  // The whole pages of what is written and lies beyond a repeat's reach go
  // back, a megabyte or more at once. A vector that moved gives back its
  // copy of what went back before.
  if (tokens.data() != stream.at) {
    stream.at = tokens.data();
    stream.givenBack = 0;
  }
  const size_t done = stream.next > kReach + 1 ? std::min(stream.encoded, stream.next - kReach - 1) : 0;
  constexpr size_t kStep = (size_t{1} << 20) / sizeof(SToken);
  if (done > stream.givenBack && done - stream.givenBack >= kStep) {
    giveBackPages(tokens.data() + stream.givenBack, (done - stream.givenBack) * sizeof(SToken));
    constexpr uintptr_t kPage = 4096;
    const auto end = reinterpret_cast<uintptr_t>(tokens.data() + done) & ~(kPage - 1);
    stream.givenBack = (end - reinterpret_cast<uintptr_t>(tokens.data())) / sizeof(SToken);
  }
}

void CTokenStore::dropStream() {
  SStream& stream = *stream_;
  stream.size = 0;
  stream.table.clear();
  stream.finder = CRepeatFinder();
  stream.next = stream.runStart = stream.encoded = 0;
  stream.line = 0;
  stream.run.clear();
  tokens.clear();
  stream.givenBack = 0;
}

void CTokenStore::closeStream() {
  SStream& stream = *stream_;
  const size_t count = tokens.size();
  if (count == 0 || stream.out == nullptr) {
    if (stream.out != nullptr) freeUnitMemory(stream.out, stream.room);
    stream_.reset();
    TokenVector().swap(tokens);
    return;
  }
  // The last run, which no repeat follows.
  stream.writeRun(tokens.data(), count);
  stream.roomFor(0);
  std::memset(stream.out + stream.size, 0, kPadding);
  const size_t size = stream.size + kPadding;
  giveBackPages(stream.out + size, stream.room - size);
  packed_ = stream.out;
  packedRoom_ = stream.room;
  packedSize_ = size;
  count_ = count;
  stream_.reset();
  notePacked(&tokens);
  TokenVector().swap(tokens);
  packedNow_ = true;
}
