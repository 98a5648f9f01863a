// Fonts: LOGFONT descriptions mapped to installed faces through fontconfig,
// glyphs rendered by FreeType, hinted and one bit deep, and kept.
//
// A realised font is shared by every HFONT with the same face and pixel size,
// and its glyphs are rendered once, so drawing text never loads a face again.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi.h"

namespace platform {

// A horizontal run of a glyph's pixels, relative to the pen position on the
// baseline (dy < 0 is above it).
struct GlyphRun {
  int16_t dy;
  int16_t x0;
  int16_t x1;  // one past the last pixel
};

struct CGlyph {
  int advance = 0;
  std::vector<GlyphRun> runs;
};

class CFontFace;

class CFontInstance {
 public:
  const TEXTMETRIC& metrics() const { return metrics_; }
  const std::string& family() const { return family_; }
  int pixelsPerEm() const { return ppem_; }
  // The character cell with the ascent and the descent each rounded up to
  // whole pixels (tmHeight rounds them to the nearest).
  int cellHeight() const { return cellHeight_; }
  // Underline: rows below the baseline where it starts, and its thickness;
  // strike-out: rows above the baseline where it starts, and its thickness.
  int underlinePosition() const { return underlinePosition_; }
  int underlineThickness() const { return underlineThickness_; }
  int strikeoutPosition() const { return strikeoutPosition_; }
  int strikeoutThickness() const { return strikeoutThickness_; }

  // The glyph of each character; rendered on first use and kept for the life
  // of the instance. Control characters have no pixels and no advance.
  void glyphs(const std::u32string& text, std::vector<const CGlyph*>& out);
  // The same for text of ASCII bytes alone, which stand for themselves;
  // false, with out unchanged, for any other byte.
  bool asciiGlyphs(const char* text, size_t count, std::vector<const CGlyph*>& out);
  // The width of such text, its glyphs' advances added, without listing
  // them; false, with width unchanged, for any other byte.
  bool asciiWidth(const char* text, size_t count, int64_t& width);

 private:
  friend class CFontCache;
  void glyphsLocked(const std::u32string& text, std::vector<const CGlyph*>& out);
  const CGlyph& glyphLocked(char32_t c);
  // The glyph of an ASCII byte: once rendered, read without the lock.
  const CGlyph& asciiGlyph(unsigned char c) {
    if (const CGlyph* glyph = ascii_[c].load(std::memory_order_acquire)) return *glyph;
    return renderAscii(c);
  }
  const CGlyph& renderAscii(unsigned char c);
  CGlyph render(CFontFace& face, void* size, uint32_t glyphIndex) const;

  std::shared_ptr<CFontFace> face_;
  void* size_ = nullptr;  // the FreeType size object of this pixel size
  int ppem_ = 0;
  bool emboldenSynthetic_ = false;
  bool slantSynthetic_ = false;
  std::string family_;
  TEXTMETRIC metrics_{};
  int cellHeight_ = 0;
  int underlinePosition_ = 1, underlineThickness_ = 1;
  int strikeoutPosition_ = 1, strikeoutThickness_ = 1;
  std::unordered_map<char32_t, CGlyph> glyphs_;
  // The glyphs of the ASCII bytes once rendered, each set once under the lock.
  std::array<std::atomic<const CGlyph*>, 128> ascii_{};
};

// The realised font for a description; null only when no face at all can be
// found on the system.
std::shared_ptr<CFontInstance> realizeFont(const LOGFONT& font);

// The families installed and the names the system's documents use for them,
// one name each, sorted.
std::vector<std::string> installedFontFamilies();

}  // namespace platform
