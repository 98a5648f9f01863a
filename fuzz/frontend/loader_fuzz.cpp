// Any bytes in a file load into tokens: byte-order marks, UTF-16 of either
// order, broken surrogates and anything the scanner cannot take end in a
// token vector (maybe with LEXERROR tokens), never a crash or a hang. The
// tokens are those of the text the reader's readAll makes of the file, a
// NUL read as a blank as the loader reads it, scanned as a whole.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "frontend/buffered_file_reader.h"
#include "frontend/token_store.h"
#include "platform/paths.h"

namespace {

// One file per process in memory-backed storage, rewritten for each input.
const std::string& inputPath() {
  static const std::string path = "/dev/shm/plotra-fuzz-loader-" + std::to_string(::getpid()) + ".cpp";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.setstate(std::ios::failbit);  // the loader's console lines
  std::cerr.setstate(std::ios::failbit);  // the scanner's overflow line
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(inputPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CTokenStore store;
  store.loadFile(platform::toWindowsPath(inputPath()));
  for (const SToken& token : store.tokens)
    if (token.type < 0 || token.type >= kTokenTypeCount) __builtin_trap();
  CBufferedFileReader reader(platform::toWindowsPath(inputPath()));
  reader.nulAsBlank = true;
  std::string text;
  TokenVector expected;
  if (reader.readAll(text, "\r\n")) scanText(text, expected, false);
  if (expected.size() != store.tokens.size()) __builtin_trap();
  for (size_t i = 0; i < expected.size(); ++i) {
    const SToken& a = store.tokens[i];
    const SToken& b = expected[i];
    if (a.type != b.type || a.line != b.line || (a.text() == nullptr) != (b.text() == nullptr) ||
        (a.text() != nullptr && std::strcmp(a.text(), b.text()) != 0))
      __builtin_trap();
  }
  return 0;
}
