// Fonts and text output.
#include <algorithm>
#include <cstring>

#include "fonts.h"
#include "gdi_objects.h"
#include "platform/codepage.h"
#include "platform/gdi.h"
#include "raster.h"

using platform::CFontInstance;
using platform::CFontObject;
using platform::CGdiTable;
using platform::CGlyph;
using platform::CRaster;

namespace {

// Realizes the font at its first use, not when it is created. Threads racing for the same font
// object wait in call_once for one realization and then share its result.
std::shared_ptr<CFontInstance> instanceOf(CFontObject& font) {
  // The flag first: each call_once sets thread-local state before it looks.
  if (!font.ready.load(std::memory_order_acquire))
    std::call_once(font.realized, [&] {
      font.instance = platform::realizeFont(font.description);
      // Set last, with release: a thread that sees the flag through the acquire load also sees the
      // finished instance and may skip call_once.
      font.ready.store(true, std::memory_order_release);
    });
  return font.instance;
}

// The characters of UTF-8 text, each with the byte where it starts; an
// invalid byte stands for U+FFFD.
struct DecodedText {
  std::u32string chars;
  // One entry longer than chars: the last is the byte count, so character i covers the bytes from
  // starts[i] up to starts[i + 1]. A one-byte character followed by a two-byte one gives 0, 1, 3.
  std::vector<size_t> starts;
};

DecodedText decode(LPCSTR text, size_t count) {
  DecodedText out;
  std::string bytes(text, count);
  size_t pos = 0;
  while (pos < bytes.size()) {
    out.starts.push_back(pos);
    out.chars.push_back(platform::decodeUtf8(bytes, pos));
  }
  out.starts.push_back(bytes.size());
  return out;
}

// Each glyph's advance is its own unless the caller gave the advances.
struct Layout {
  std::vector<const CGlyph*> glyphs;
  std::vector<int64_t> advances;  // empty when the glyphs' own
  int64_t width = 0;
  int64_t advance(size_t i) const { return advances.empty() ? glyphs[i]->advance : advances[i]; }
};

// Turns text into glyphs and a total width. When dx is given it holds one advance per byte of the
// text, so it needs at least count entries; the ASCII shortcut is then passed over because it
// would ignore dx.
Layout layOut(CFontInstance& font, LPCSTR text, size_t count, const INT* dx) {
  Layout layout;
  if (dx == nullptr && font.asciiGlyphs(text, count, layout.glyphs)) {
    // Most text is ASCII: no decoding, and the glyphs' own advances.
    for (const CGlyph* glyph : layout.glyphs) layout.width += glyph->advance;
    return layout;
  }
  DecodedText decoded = decode(text, count);
  font.glyphs(decoded.chars, layout.glyphs);
  layout.advances.reserve(layout.glyphs.size());
  for (size_t i = 0; i < layout.glyphs.size(); ++i) {
    int64_t advance = layout.glyphs[i]->advance;
    if (dx != nullptr) {
      advance = 0;
      // A character of several bytes takes the sum of their advances: with dx {7, 4, 5} and a
      // one-byte then a two-byte character, the advances are 7 and 9 and the width is 16.
      for (size_t b = decoded.starts[i]; b < decoded.starts[i + 1]; ++b) advance += dx[b];
    }
    layout.advances.push_back(advance);
    layout.width += advance;
  }
  return layout;
}

struct Selected {
  std::shared_ptr<platform::CDCObject> dc;
  std::shared_ptr<CFontInstance> font;
};

// A font in the result implies a DC, which is why some callers test only the font. Both are held
// by reference, so they last for the caller's whole call even if the handles are deleted
// meanwhile.
Selected selectedFont(HDC handle) {
  Selected s;
  s.dc = CGdiTable::instance().dc(handle);
  if (s.dc && s.dc->state.font) s.font = instanceOf(*s.dc->state.font);
  return s;
}

}  // namespace

// The object keeps its own copy of the description, so the caller's LOGFONT may go away at once.
HFONT CreateFontIndirect(const LOGFONT* font) {
  if (font == nullptr) return nullptr;
  auto object = std::make_shared<CFontObject>();
  object->description = *font;
  // The caller's face name may fill the whole array without a terminator; ending it here lets
  // later code read it as a C string.
  object->description.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(CGdiTable::instance().add(object));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
  // Zeroed first: strncpy below copies at most LF_FACESIZE - 1 characters, so even a long faceName
  // ends in a terminator, and a null one leaves the name empty.
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (faceName != nullptr) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
  // A negative count draws nothing instead of turning into a huge unsigned one.
  return ExtTextOut(dc, x, y, 0, nullptr, text, count < 0 ? 0 : static_cast<UINT>(count), nullptr);
}

// Draws one line of text in layers: opaque rectangle, text background, glyphs, underline,
// strikeout. Later layers cover earlier ones, so the order matters. With count 0 the rectangle is
// still filled under ETO_OPAQUE.
BOOL ExtTextOut(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const INT* dx) {
  Selected s = selectedFont(handle);
  if (!s.dc || !s.font || (text == nullptr && count > 0)) return FALSE;
  platform::DcState& state = s.dc->state;
  const TEXTMETRIC& tm = s.font->metrics();
  Layout layout = layOut(*s.font, text, count, dx);

  // Where the text goes: alignment against the reference point, which is the
  // current position under TA_UPDATECP.
  int64_t refX = x, refY = y;
  if (state.textAlign & TA_UPDATECP) {
    refX = state.position.x;
    refY = state.position.y;
  }
  int64_t left = refX;
  // TA_CENTER contains the TA_RIGHT bit, as TA_BASELINE contains TA_BOTTOM, so the full mask is
  // compared first. At refX 100 and width 40, centred text starts at 80 and right-aligned text at
  // 60.
  if ((state.textAlign & TA_CENTER) == TA_CENTER)
    left = refX - layout.width / 2;
  else if (state.textAlign & TA_RIGHT)
    left = refX - layout.width;
  int64_t baseline = refY + tm.tmAscent;
  if ((state.textAlign & TA_BASELINE) == TA_BASELINE)
    baseline = refY;
  else if (state.textAlign & TA_BOTTOM)
    baseline = refY - tm.tmDescent;
  if (state.textAlign & TA_UPDATECP) {
    // The current position moves to the far end of the text: from 100 with width 40 to 140, or to
    // 60 when right-aligned. Centred text leaves it alone.
    if ((state.textAlign & TA_CENTER) != TA_CENTER)
      state.position.x = static_cast<LONG>(
          (state.textAlign & TA_RIGHT) ? refX - layout.width : refX + layout.width);
  }

  int64_t ox = platform::deviceOffsetX(state), oy = platform::deviceOffsetY(state);
  CRaster raster = platform::rasterOf(*s.dc, R2_COPYPEN);
  RECT deviceRect{};
  if (rect != nullptr) {
    deviceRect = RECT{static_cast<LONG>(rect->left + ox), static_cast<LONG>(rect->top + oy),
                      static_cast<LONG>(rect->right + ox), static_cast<LONG>(rect->bottom + oy)};
    if (options & ETO_OPAQUE) {
      // The fill restricts a copy of the raster, so without ETO_CLIPPED the text may still run
      // outside the rectangle.
      CRaster fill = raster;
      fill.restrict(deviceRect);
      for (LONG row = deviceRect.top; row < deviceRect.bottom && !fill.empty(); ++row)
        fill.span(row, deviceRect.left, deviceRect.right, state.bkColor);
    }
    if (options & ETO_CLIPPED) raster.restrict(deviceRect);
  }
  int64_t dLeft = left + ox, dBaseline = baseline + oy;
  int64_t top = dBaseline - tm.tmAscent;
  if (state.bkMode == OPAQUE)
    for (int64_t row = top; row < top + tm.tmHeight; ++row)
      raster.span(row, dLeft, dLeft + layout.width, state.bkColor);

  COLORREF color = state.textColor;
  int64_t pen = dLeft;
  const RECT& bounds = raster.bounds();
  for (size_t i = 0; i < layout.glyphs.size(); ++i) {
    const CGlyph& glyph = *layout.glyphs[i];
    // Glyphs wholly left or right of the clip area are passed over.
    if (pen + glyph.advance + tm.tmMaxCharWidth >= bounds.left && pen - tm.tmMaxCharWidth < bounds.right)
      for (const platform::GlyphRun& run : glyph.runs)
        raster.span(dBaseline + run.dy, pen + run.x0, pen + run.x1, color);
    // The pen moves on for skipped glyphs too, or those after them would shift.
    pen += layout.advance(i);
  }
  const LOGFONT& lf = s.dc->state.font->description;
  if (lf.lfUnderline)
    for (int i = 0; i < s.font->underlineThickness(); ++i)
      raster.span(dBaseline + s.font->underlinePosition() + i, dLeft, dLeft + layout.width, color);
  if (lf.lfStrikeOut)
    for (int i = 0; i < s.font->strikeoutThickness(); ++i)
      raster.span(dBaseline - s.font->strikeoutPosition() + i, dLeft, dLeft + layout.width, color);
  return TRUE;
}

// Measures text as ExtTextOut lays it out without dx: cx is the sum of the advances, cy the font's
// tmHeight, even for an empty text.
BOOL GetTextExtentPoint32(HDC handle, LPCSTR text, int count, LPSIZE size) {
  Selected s = selectedFont(handle);
  if (!s.font || size == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
  // Most text is ASCII: its width without a list of its glyphs.
  int64_t width = 0;
  if (!s.font->asciiWidth(text, static_cast<size_t>(count), width))
    width = layOut(*s.font, text, static_cast<size_t>(count), nullptr).width;
  size->cx = static_cast<LONG>(width);
  size->cy = s.font->metrics().tmHeight;
  return TRUE;
}

BOOL GetTextMetrics(HDC handle, LPTEXTMETRIC metrics) {
  Selected s = selectedFont(handle);
  if (!s.font || metrics == nullptr) return FALSE;
  *metrics = s.font->metrics();
  // These three come from the requested description and overwrite what the realized instance
  // reports.
  const LOGFONT& lf = s.dc->state.font->description;
  metrics->tmUnderlined = lf.lfUnderline ? 1 : 0;
  metrics->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  metrics->tmCharSet = lf.lfCharSet;
  return TRUE;
}

// With a null buffer, returns the size needed including the terminator, otherwise the characters
// copied without it. For an 8-letter family name that is 9, then 8, or 4 with a count of 5.
int GetTextFace(HDC handle, int count, LPSTR faceName) {
  Selected s = selectedFont(handle);
  if (!s.font) return 0;
  const std::string& family = s.font->family();
  if (faceName == nullptr) return static_cast<int>(family.size()) + 1;
  if (count <= 0) return 0;
  size_t n = std::min(family.size(), static_cast<size_t>(count - 1));
  std::memcpy(faceName, family.data(), n);
  faceName[n] = '\0';
  return static_cast<int>(n);
}

namespace platform {

// Converts tenths of a point to pixels, 720 tenths to the inch: 90 at 96 dpi gives 96 * 90 / 720 =
// 12, returned as -12. A negative lfHeight asks for character height rather than cell height, so
// the result is made negative whatever the input's sign.
LONG pointSizeToHeight(int tenthsOfPoint, HDC dc) {
  int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  int pixels = MulDiv(dpi, tenthsOfPoint, 720);
  return -static_cast<LONG>(pixels < 0 ? -pixels : pixels);
}

// Here lfHeight comes in as tenths of a point; it is converted in a copy and the caller's LOGFONT
// stays as it was.
HFONT createPointFontIndirect(const LOGFONT& font, HDC dc) {
  LOGFONT lf = font;
  lf.lfHeight = pointSizeToHeight(static_cast<int>(font.lfHeight), dc);
  return CreateFontIndirect(&lf);
}

}  // namespace platform
