// What the token store's files share: the loader's buffers, the state of a
// file taken in stretches, the registry's note of a store whose stream holds
// its tokens, and the loader's steps that streaming takes too.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/cpp_scanner.h"
#include "frontend/token_store.h"
#include "frontend/unit_memory.h"
#include "token_codec.h"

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
  // The stream's writer, as token_codec::encodeFile writes it: the last position of
  // each hash of three tokens' keys, the next position a repeat may start
  // at, the start of the run being gathered, and that run's tokens up to
  // `encoded`, written out already after the line `line`.
  std::vector<uint32_t> table;
  token_codec::CRepeatFinder finder;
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
    if (size + bytes + token_codec::kPadding <= room) return;
    const size_t grown = std::max(2 * room, size + bytes + token_codec::kPadding);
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
    write(bytes, static_cast<size_t>(token_codec::writeCount(bytes, value) - bytes));
  }
  // The run's tokens up to `to` join its encoded bytes.
  void encodeRun(const SToken* tokens, size_t to) {
    if (to <= encoded) return;
    const size_t before = run.size();
    run.resize(before + (to - encoded) * token_codec::kMostBytesPerToken + token_codec::kPadding);
    unsigned char* end = token_codec::encodeTokens(tokens + encoded, tokens + to, run.data() + before, line);
    run.resize(static_cast<size_t>(end - run.data()));
    encoded = to;
  }
  // The run gathered so far is written, as token_codec::encodeFile writes a run.
  void writeRun(const SToken* tokens, size_t to) {
    encodeRun(tokens, to);
    writeRunCount(to - runStart);
    write(run.data(), run.size());
    run.clear();
  }
};

// The registry notes that the store's stream now holds the tokens of its
// vector (token_store.cpp).
void notePacked(const TokenVector* vector);

// Makes every line end of the file's bytes (CR LF, a lone CR, a lone LF)
// CR LF, as CBufferedFileReader::readAll makes them, in place
// (token_store_loading.cpp).
void makeLineEnds(std::string& bytes);

// Appends the scanner's token of a code that carries text.
[[gnu::noinline]] void appendWithText(TokenVector& tokens, const CCppScanner& scanner, int code);
