// Any file reads as a Macro View theme, as XML and as text, without a crash
// or a hang; an XML theme that reads and is written again reads back as the
// same theme with the same fonts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

#include "host/font_set.h"
#include "macroviews/macro_theme.h"
#include "macroviews/macro_theme_file.h"
#include "platform/paths.h"

namespace {

// Files in memory-backed storage, one set per process, rewritten for each
// input.
std::string scratch(const char* suffix) {
  return platform::toWindowsPath("/dev/shm/plotra-fuzz-theme-" + std::to_string(::getpid()) + suffix);
}

const int kKinds[] = {4, 5, 6, 7, 8, 12, 18};

bool sameFont(const CFontSpec& a, const CFontSpec& b) {
  return a.faceName() == b.faceName() && a.pointSize() == b.pointSize() && a.bold() == b.bold();
}

// A theme and fonts with an entry for every kind, as the application makes
// them, so that each item of a file lands in a place of its own.
struct SThemeFixture {
  SThemeFixture() {
    fonts.defaultFont.create("Arial", 10, false);
    for (int kind : kKinds) {
      theme.setColor(kind, {0, 0xFFFFFF, 0xFFFFFF});
      fonts.setFont(kind, fonts.defaultFont);
    }
  }
  CMacroTheme theme;
  CFontSet fonts;
};

bool sameFonts(CFontSet& a, CFontSet& b) {
  if (!sameFont(a.defaultFont, b.defaultFont)) return false;
  for (int kind : kKinds)
    if (!sameFont(a.fontFor(kind), b.fontFor(kind))) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.setstate(std::ios::failbit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = scratch(".mcx");
  static const std::string written = scratch("-saved.mcx");
  {
    std::ofstream out(platform::toHostPath(input).value(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  static const SThemeFixture prototype;

  SThemeFixture text = prototype;
  loadThemeText(input, text.theme, text.fonts);

  SThemeFixture read = prototype;
  if (!loadThemeXml(input, read.theme, read.fonts)) return 0;
  if (!saveThemeXml(written, read.theme, read.fonts)) return 0;  // a value the dialect cannot hold
  SThemeFixture again = prototype;
  if (!loadThemeXml(written, again.theme, again.fonts)) __builtin_trap();
  if (!(again.theme == read.theme) || !sameFonts(again.fonts, read.fonts)) __builtin_trap();
  return 0;
}
