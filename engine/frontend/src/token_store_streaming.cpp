// A file too large to hold its tokens whole, taken in stretches: scanned a
// stretch at a time as the preprocessor asks, each stretch packed onto the
// file's stream once analysed, and the stream closed as the store's packed
// tokens.
#include <algorithm>
#include <cstring>
#include <memory>

#include "frontend/buffered_file_reader.h"
#include "frontend/large_block.h"
#include "token_store_internal.h"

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
  macroUses.clear();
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
  if (stream.out == nullptr) stream.roomFor(token_codec::streamRoomFor(std::max(stream.total + stream.total / 8, to)));
  if (stream.table.empty()) stream.table.assign(size_t{1} << 16, 0);
  // As token_codec::encodeFile, over the tokens it has by now: a repeat may reach back
  // into earlier stretches, whose last kReach tokens stay.
  const SToken* const all = tokens.data();
  constexpr int kShift = 64 - 16;
  for (size_t& at = stream.next; at + token_codec::kLeastRepeat <= to;) {
    size_t seen = 0;
    const size_t length = stream.finder.find(all, at, to, stream.table.data(), kShift, seen);
    if (length == 0) {
      ++at;
      continue;
    }
    stream.writeRun(all, at);
    stream.writeRunCount(length - token_codec::kLeastRepeat);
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
  const size_t done = stream.next > token_codec::kReach + 1 ? std::min(stream.encoded, stream.next - token_codec::kReach - 1) : 0;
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
  stream.finder = token_codec::CRepeatFinder();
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
  std::memset(stream.out + stream.size, 0, token_codec::kPadding);
  const size_t size = stream.size + token_codec::kPadding;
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
