/*
 * Finds a face for a LOGFONT through fontconfig, sizes it with FreeType and turns its glyphs into
 * horizontal pixel runs for drawing. realizeFont and installedFontFamilies lead to the single
 * CFontCache, which keeps faces, matches, sized instances and fallbacks in maps under one mutex.
 * Text then goes through an instance's glyph methods to glyphLocked, which renders a character on
 * first use and keeps the result. Methods named Locked, and the cache's private helpers, need that
 * mutex held. ASCII glyphs are also published through atomic pointers.
 */
#include "fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "lazy_library.h"
#include "platform/paths.h"

// A function of either library that is called through fc_api or ft_api needs its own line in this
// list.
PLOTRA_LAZY_LIBRARY(fc_api, PLOTRA_FONTCONFIG_SONAME)
PLOTRA_LAZY_FUNCTION(fc_api, FcCharSetAddChar)
PLOTRA_LAZY_FUNCTION(fc_api, FcCharSetCreate)
PLOTRA_LAZY_FUNCTION(fc_api, FcCharSetDestroy)
PLOTRA_LAZY_FUNCTION(fc_api, FcConfigSubstitute)
PLOTRA_LAZY_FUNCTION(fc_api, FcDefaultSubstitute)
PLOTRA_LAZY_FUNCTION(fc_api, FcFontList)
PLOTRA_LAZY_FUNCTION(fc_api, FcFontMatch)
PLOTRA_LAZY_FUNCTION(fc_api, FcFontSetDestroy)
PLOTRA_LAZY_FUNCTION(fc_api, FcInitLoadConfigAndFonts)
PLOTRA_LAZY_FUNCTION(fc_api, FcObjectSetBuild)
PLOTRA_LAZY_FUNCTION(fc_api, FcObjectSetDestroy)
PLOTRA_LAZY_FUNCTION(fc_api, FcPatternAddBool)
PLOTRA_LAZY_FUNCTION(fc_api, FcPatternAddCharSet)
PLOTRA_LAZY_FUNCTION(fc_api, FcPatternAddInteger)
PLOTRA_LAZY_FUNCTION(fc_api, FcPatternAddString)
PLOTRA_LAZY_FUNCTION(fc_api, FcPatternCreate)
PLOTRA_LAZY_FUNCTION(fc_api, FcPatternDestroy)
PLOTRA_LAZY_FUNCTION(fc_api, FcPatternGetInteger)
PLOTRA_LAZY_FUNCTION(fc_api, FcPatternGetString)
PLOTRA_LAZY_LIBRARY(ft_api, PLOTRA_FREETYPE_SONAME)
PLOTRA_LAZY_FUNCTION(ft_api, FT_Activate_Size)
PLOTRA_LAZY_FUNCTION(ft_api, FT_Get_Char_Index)
PLOTRA_LAZY_FUNCTION(ft_api, FT_Get_Sfnt_Table)
PLOTRA_LAZY_FUNCTION(ft_api, FT_Init_FreeType)
PLOTRA_LAZY_FUNCTION(ft_api, FT_Load_Glyph)
PLOTRA_LAZY_FUNCTION(ft_api, FT_New_Face)
PLOTRA_LAZY_FUNCTION(ft_api, FT_New_Size)
PLOTRA_LAZY_FUNCTION(ft_api, FT_Outline_EmboldenXY)
PLOTRA_LAZY_FUNCTION(ft_api, FT_Outline_Transform)
PLOTRA_LAZY_FUNCTION(ft_api, FT_Render_Glyph)
PLOTRA_LAZY_FUNCTION(ft_api, FT_Set_Pixel_Sizes)

namespace platform {

// One face of a font file, shared by the instances of different sizes and styles made from it.
// openFace leaves family empty, which tells matchFace that the name and style are still to be
// filled in.
class CFontFace {
 public:
  FT_Face face = nullptr;
  std::string path;
  // The number of the face within its file, since a collection holds several.
  int index = 0;
  std::string family;
  bool bold = false;    // the face itself is bold
  bool italic = false;  // the face itself slants
};

namespace {

// Faces the system's documents ask for, mapped to the free faces installed
// with it: metric-compatible ones where they exist, DejaVu for the rest.
struct Alias {
  const char* name;
  const char* family;
};
const Alias kAliases[] = {
    {"Arial", "Liberation Sans"},       {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"}, {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"}, {"Courier", "Liberation Mono"},
    {"Tahoma", "DejaVu Sans"},          {"Verdana", "DejaVu Sans"},
    {"MS Shell Dlg", "Liberation Sans"}, {"MS Shell Dlg 2", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},   {"Segoe UI", "DejaVu Sans"},
    {"System", "DejaVu Sans"},          {"Consolas", "DejaVu Sans Mono"},
    {"Lucida Console", "DejaVu Sans Mono"},
};

// Names are compared without regard to case. One that is not in the table goes to fontconfig
// unchanged, which then offers its nearest face.
std::string mappedFamily(const std::string& requested) {
  if (requested.empty()) return "DejaVu Sans";
  for (const Alias& alias : kAliases)
    if (equalsNoCase(requested, alias.name)) return alias.family;
  return requested;
}

// Converts font units to pixels, rounded to the nearest: 1854 units at 13 pixels per em, with 2048
// units to the em, are 11.77 and give 12.
int scaled(long fontUnits, int ppem, int unitsPerEm) {
  if (unitsPerEm <= 0) return 0;
  return static_cast<int>(std::lround(static_cast<double>(fontUnits) * ppem / unitsPerEm));
}

// The cast matters where char is signed: bytes from 0x80 up would be negative there and pass as
// ASCII.
bool allAscii(const char* text, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

}  // namespace

// One per process, never destroyed: faces and glyphs stay valid for every
// font handle until the process ends.
class CFontCache {
 public:
  static CFontCache& instance() {
    static CFontCache* cache = new CFontCache;
    return *cache;
  }

  // Guards the maps and also FreeType's state, since the active size and the glyph slot of a face
  // are shared by its instances. It is not recursive: code that holds it must call glyphsLocked,
  // not glyphs.
  std::mutex mutex;

  std::shared_ptr<CFontInstance> realize(const LOGFONT& font) {
    std::lock_guard<std::mutex> guard(mutex);
    if (library_ == nullptr) return nullptr;
    // A face name that fills the whole array has no terminating null, so the search for its end is
    // bounded.
    std::string name(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    bool bold = font.lfWeight >= FW_SEMIBOLD;
    bool italic = font.lfItalic != 0;
    auto face = matchFace(mappedFamily(name), bold, italic, 0);
    if (!face) return nullptr;
    int ppem = pixelsPerEm(*face, font.lfHeight);
    // Weight and slant are imitated only where the matched face lacks them; a face that is bold
    // itself is not emboldened again.
    auto made = instanceLocked(face, ppem, bold && !face->bold, italic && !face->italic);
    return made;
  }

  // The glyph of a character the primary face lacks, from the face
  // fontconfig offers for it at the same size; null when none has it.
  std::shared_ptr<CFontInstance> fallbackLocked(const CFontInstance& primary, char32_t c) {
    auto key = std::make_tuple(primary.face_.get(), primary.ppem_, static_cast<uint32_t>(c));
    auto it = fallbacks_.find(key);
    if (it != fallbacks_.end()) return it->second;
    std::shared_ptr<CFontInstance> found;
    auto face = matchFace(primary.face_->family, primary.face_->bold, primary.face_->italic, c);
    // fontconfig answers with its nearest face even when that face lacks the character, so the
    // glyph index is checked. The primary face itself is passed over, as its own look-up has
    // already failed.
    if (face && face.get() != primary.face_.get() && ft_api::FT_Get_Char_Index(face->face, c) != 0)
      found = instanceLocked(face, primary.ppem_, primary.emboldenSynthetic_,
                             primary.slantSynthetic_);
    // A miss is stored as null, so the search is not repeated for a character that has no
    // fallback.
    fallbacks_[key] = found;
    return found;
  }

  std::vector<std::string> families() {
    std::lock_guard<std::mutex> guard(mutex);
    // The set sorts the names and drops repeats, as a family is listed for several of its styles.
    // The alias names are offered although no font of that name need be installed.
    std::set<std::string> names;
    for (const Alias& alias : kAliases) names.insert(alias.name);
    if (config_ == nullptr) return std::vector<std::string>(names.begin(), names.end());
    FcPattern* pattern = fc_api::FcPatternCreate();
    FcObjectSet* objects = fc_api::FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = fc_api::FcFontList(config_, pattern, objects);
    if (set != nullptr) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        // The string belongs to the font set, so it is copied into names before the set is
        // destroyed.
        if (fc_api::FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
          names.insert(reinterpret_cast<const char*>(family));
      }
      fc_api::FcFontSetDestroy(set);
    }
    fc_api::FcObjectSetDestroy(objects);
    fc_api::FcPatternDestroy(pattern);
    return std::vector<std::string>(names.begin(), names.end());
  }

 private:
  CFontCache() {
    // A null library_ makes realize return null; without config_, families still gives the alias
    // names.
    if (ft_api::FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    config_ = fc_api::FcInitLoadConfigAndFonts();
  }

  // The face fontconfig picks for a family, weight and slant (and, when c is
  // not 0, a character it must hold).
  std::shared_ptr<CFontFace> matchFace(const std::string& family, bool bold, bool italic,
                                       char32_t c) {
    // The family is lower-cased so that requests that differ only in case share one entry.
    auto key = std::make_tuple(toLowerAscii(family), bold, italic, static_cast<uint32_t>(c));
    auto known = matches_.find(key);
    if (known != matches_.end()) return known->second;
    std::shared_ptr<CFontFace> result;
    if (config_ != nullptr) {
      FcPattern* pattern = fc_api::FcPatternCreate();
      if (!family.empty())
        fc_api::FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
      fc_api::FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
      fc_api::FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
      // Any pixel size may be asked for, so fonts with fixed bitmap sizes are ruled out.
      fc_api::FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
      FcCharSet* chars = nullptr;
      if (c != 0) {
        chars = fc_api::FcCharSetCreate();
        fc_api::FcCharSetAddChar(chars, c);
        fc_api::FcPatternAddCharSet(pattern, FC_CHARSET, chars);
      }
      // Both substitutions must come before FcFontMatch, the configuration's rules first and then
      // the defaults for whatever is still unset.
      fc_api::FcConfigSubstitute(config_, pattern, FcMatchPattern);
      fc_api::FcDefaultSubstitute(pattern);
      FcResult outcome;
      FcPattern* match = fc_api::FcFontMatch(config_, pattern, &outcome);
      if (match != nullptr) {
        FcChar8* file = nullptr;
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcChar8* matchedFamily = nullptr;
        // file and matchedFamily point into match, so they are used up before it is destroyed.
        if (fc_api::FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
          fc_api::FcPatternGetInteger(match, FC_INDEX, 0, &index);
          fc_api::FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
          fc_api::FcPatternGetInteger(match, FC_SLANT, 0, &slant);
          fc_api::FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily);
          result = openFace(reinterpret_cast<const char*>(file), index);
          // Different requests can lead to the same file, for which openFace returns the same
          // face. Its name and style are filled in the first time only.
          if (result && result->family.empty()) {
            result->family = matchedFamily != nullptr
                                 ? reinterpret_cast<const char*>(matchedFamily)
                                 : std::string();
            result->bold = weight >= FC_WEIGHT_DEMIBOLD;
            result->italic = slant != FC_SLANT_ROMAN;
          }
        }
        fc_api::FcPatternDestroy(match);
      }
      if (chars != nullptr) fc_api::FcCharSetDestroy(chars);
      fc_api::FcPatternDestroy(pattern);
    }
    // A failed match is stored as null too and is not tried again.
    matches_[key] = result;
    return result;
  }

  // library_ is not null here, because realize returns before any matching when it is. A file that
  // FreeType cannot open is remembered as null.
  std::shared_ptr<CFontFace> openFace(const std::string& path, int index) {
    auto key = std::make_pair(path, index);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    std::shared_ptr<CFontFace> face;
    FT_Face ft = nullptr;
    if (ft_api::FT_New_Face(library_, path.c_str(), index, &ft) == 0) {
      face = std::make_shared<CFontFace>();
      face->face = ft;
      face->path = path;
      face->index = index;
    }
    faces_[key] = face;
    return face;
  }

  // A negative height is the em in pixels; a positive one the cell (ascent
  // plus descent); 0 asks for the default 16-pixel cell.
  static int pixelsPerEm(const CFontFace& face, LONG height) {
    long ppem;
    if (height < 0) {
      ppem = -static_cast<long>(height);
    } else {
      long cell = height == 0 ? 16 : height;
      auto* os2 = static_cast<TT_OS2*>(ft_api::FT_Get_Sfnt_Table(face.face, FT_SFNT_OS2));
      long units = os2 != nullptr ? os2->usWinAscent + os2->usWinDescent
                                  : face.face->ascender - face.face->descender;
      // With 2048 units per em, a Windows ascent of 1854 and a descent of 434, a cell of 16 pixels
      // gives 16 * 2048 / 2288 = 14.3, so an em of 14 pixels.
      ppem = units > 0 ? std::lround(static_cast<double>(cell) * face.face->units_per_EM / units)
                       : cell;
    }
    // Keeps the size within 1 to 1000: a height of -5000 is drawn with an em of 1000 pixels.
    return static_cast<int>(std::clamp<long>(ppem, 1, 1000));
  }

  std::shared_ptr<CFontInstance> instanceLocked(const std::shared_ptr<CFontFace>& face, int ppem,
                                                bool embolden, bool slant) {
    // The raw face pointer can serve as a key because faces_ keeps the face alive, so its address
    // is not used again for another.
    auto key = std::make_tuple(face.get(), ppem, embolden, slant);
    auto it = instances_.find(key);
    if (it != instances_.end()) return it->second;
    // A face has one active size at a time, so each instance owns an FT_Size, which render
    // activates before it loads a glyph.
    FT_Size size = nullptr;
    if (ft_api::FT_New_Size(face->face, &size) != 0) return nullptr;
    // FT_Set_Pixel_Sizes changes the active size, so without this call it would resize another
    // instance.
    ft_api::FT_Activate_Size(size);
    ft_api::FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(ppem));
    auto made = std::shared_ptr<CFontInstance>(new CFontInstance);
    made->face_ = face;
    made->size_ = size;
    made->ppem_ = ppem;
    made->emboldenSynthetic_ = embolden;
    made->slantSynthetic_ = slant;
    made->family_ = face->family;
    // Comes after the fields above, since fillMetrics may render a glyph and reads the face, the
    // size and both synthetic flags.
    fillMetrics(*made, embolden || face->bold, slant || face->italic);
    instances_[key] = made;
    return made;
  }

  // Metrics as the Windows font mapper reports them: ascent and descent from
  // the OS/2 Windows metrics, leading from the horizontal header.
  void fillMetrics(CFontInstance& font, bool bold, bool italic) {
    FT_Face ft = font.face_->face;
    int ppem = font.ppem_, upem = ft->units_per_EM;
    auto* os2 = static_cast<TT_OS2*>(ft_api::FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    auto* hhea = static_cast<TT_HoriHeader*>(ft_api::FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    long winAscent = os2 != nullptr ? os2->usWinAscent : ft->ascender;
    // FreeType's descender is negative below the baseline while the OS/2 value is positive, hence
    // the minus sign.
    long winDescent = os2 != nullptr ? os2->usWinDescent : -ft->descender;
    TEXTMETRIC& tm = font.metrics_;
    tm.tmAscent = scaled(winAscent, ppem, upem);
    tm.tmDescent = scaled(winDescent, ppem, upem);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // Rounds up where scaled rounds to the nearest. At 16 pixels per em of 2048 units, an ascent
    // of 1854 and a descent of 434 give 14 + 3 = 17 for tmHeight but 15 + 4 = 19 for cellHeight_.
    auto roundedUp = [&](long units) {
      return upem > 0 ? static_cast<int>((static_cast<int64_t>(units) * ppem + upem - 1) / upem) : 0;
    };
    font.cellHeight_ = roundedUp(winAscent) + roundedUp(winDescent);
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - ppem);
    if (hhea != nullptr) {
      // The line gap less the part by which the Windows cell is already taller than the horizontal
      // header's. A gap of 67 units with equal heights stays 67, which is 0.52 pixel at 16 per
      // 2048 and rounds to 1. A negative result becomes 0.
      long gap = hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
      tm.tmExternalLeading = std::max(0, scaled(gap, ppem, upem));
    }
    // render widens the advance of an emboldened glyph by one pixel, and the reported widths have
    // to agree with it.
    int extra = font.emboldenSynthetic_ ? 1 : 0;
    tm.tmAveCharWidth = os2 != nullptr ? scaled(os2->xAvgCharWidth, ppem, upem) : 0;
    if (tm.tmAveCharWidth <= 0) {
      // Without a usable average in the OS/2 table the advance of "x" stands in. It already holds
      // the extra pixel, which is why only the other branch adds it.
      std::u32string x = U"x";
      std::vector<const CGlyph*> g;
      font.glyphsLocked(x, g);
      tm.tmAveCharWidth = g[0]->advance;
    } else {
      tm.tmAveCharWidth += extra;
    }
    tm.tmMaxCharWidth = scaled(ft->max_advance_width, ppem, upem) + extra;
    tm.tmWeight = bold ? FW_BOLD : FW_NORMAL;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = '?';
    tm.tmBreakChar = ' ';
    tm.tmItalic = italic ? 1 : 0;
    // Bit 0 set means a variable pitch; bits 1 and 2 a scalable TrueType face.
    tm.tmPitchAndFamily = static_cast<BYTE>((FT_IS_FIXED_WIDTH(ft) ? 0 : 1) | 2 | 4);
    tm.tmCharSet = ANSI_CHARSET;
    auto* post = static_cast<TT_Postscript*>(ft_api::FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
    if (post != nullptr) {
      // The table counts upwards from the baseline, so the sign is turned to give pixels below it.
      // The least value of 1 keeps the underline off the baseline and from vanishing at small
      // sizes.
      font.underlinePosition_ = std::max(1, scaled(-post->underlinePosition, ppem, upem));
      font.underlineThickness_ = std::max(1, scaled(post->underlineThickness, ppem, upem));
    }
    if (os2 != nullptr) {
      font.strikeoutPosition_ = std::max(1, scaled(os2->yStrikeoutPosition, ppem, upem));
      font.strikeoutThickness_ = std::max(1, scaled(os2->yStrikeoutSize, ppem, upem));
    } else {
      font.strikeoutPosition_ = std::max(1, static_cast<int>(tm.tmAscent / 3));
    }
  }

  FT_Library library_ = nullptr;
  FcConfig* config_ = nullptr;
  // Entries are added to these four maps but not removed, so the face pointers used in keys stay
  // valid.
  std::map<std::pair<std::string, int>, std::shared_ptr<CFontFace>> faces_;
  std::map<std::tuple<std::string, bool, bool, uint32_t>, std::shared_ptr<CFontFace>> matches_;
  std::map<std::tuple<CFontFace*, int, bool, bool>, std::shared_ptr<CFontInstance>> instances_;
  std::map<std::tuple<CFontFace*, int, uint32_t>, std::shared_ptr<CFontInstance>> fallbacks_;
};

void CFontInstance::glyphs(const std::u32string& text, std::vector<const CGlyph*>& out) {
  std::lock_guard<std::mutex> guard(CFontCache::instance().mutex);
  glyphsLocked(text, out);
}

// The index into ascii_ is not checked here; asciiGlyphs and asciiWidth make sure of ASCII text
// before they ask for a glyph.
const CGlyph& CFontInstance::renderAscii(unsigned char c) {
  std::lock_guard<std::mutex> guard(CFontCache::instance().mutex);
  const CGlyph& glyph = glyphLocked(c);
  // The release order makes the finished glyph visible to a thread that loads the pointer with
  // acquire order and without the mutex.
  ascii_[c].store(&glyph, std::memory_order_release);
  return glyph;
}

bool CFontInstance::asciiGlyphs(const char* text, size_t count, std::vector<const CGlyph*>& out) {
  // On false, out is left as it was, and asciiWidth likewise leaves width alone.
  if (!allAscii(text, count)) return false;
  out.clear();
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) out.push_back(&asciiGlyph(static_cast<unsigned char>(text[i])));
  return true;
}

bool CFontInstance::asciiWidth(const char* text, size_t count, int64_t& width) {
  if (!allAscii(text, count)) return false;
  int64_t sum = 0;
  for (size_t i = 0; i < count; ++i) sum += asciiGlyph(static_cast<unsigned char>(text[i])).advance;
  width = sum;
  return true;
}

void CFontInstance::glyphsLocked(const std::u32string& text, std::vector<const CGlyph*>& out) {
  out.clear();
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < ascii_.size()) {
      // Relaxed order is enough, because the mutex held here is also held by the code that stores
      // these pointers.
      if (const CGlyph* known = ascii_[c].load(std::memory_order_relaxed)) {
        out.push_back(known);
        continue;
      }
    }
    const CGlyph& glyph = glyphLocked(c);
    if (c < ascii_.size()) ascii_[c].store(&glyph, std::memory_order_release);
    out.push_back(&glyph);
  }
}

const CGlyph& CFontInstance::glyphLocked(char32_t c) {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return it->second;
  CGlyph glyph;
  // Control characters and DEL keep a default glyph and are not looked up in the face.
  if (c >= 0x20 && c != 0x7F) {
    FT_UInt index = ft_api::FT_Get_Char_Index(face_->face, c);
    if (index == 0) {
      auto fallback = CFontCache::instance().fallbackLocked(*this, c);
      // The fallback renders with its own size and its own synthetic flags; its result is then
      // stored among this instance's glyphs.
      if (fallback)
        glyph = fallback->render(*fallback->face_, fallback->size_,
                                 ft_api::FT_Get_Char_Index(fallback->face_->face, c));
      else
        glyph = render(*face_, size_, 0);  // the face's missing-glyph box
    } else {
      glyph = render(*face_, size_, index);
    }
  }
  // Callers and ascii_ keep the address of the stored glyph, so glyphs_ must be a container whose
  // elements do not move when it grows.
  return glyphs_.emplace(c, std::move(glyph)).first->second;
}

CGlyph CFontInstance::render(CFontFace& face, void* size, uint32_t glyphIndex) const {
  CGlyph glyph;
  FT_Face ft = face.face;
  // Another instance of the same face may have made its own size active since the last call.
  ft_api::FT_Activate_Size(static_cast<FT_Size>(size));
  if (ft_api::FT_Load_Glyph(ft, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return glyph;
  FT_GlyphSlot slot = ft->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // The strength is in 64ths of a pixel: one pixel wider, no taller. The advance below grows by
    // the same pixel.
    if (emboldenSynthetic_) ft_api::FT_Outline_EmboldenXY(&slot->outline, 64, 0);
    if (slantSynthetic_) {
      // The values are 16.16 fixed point: 0x366A is 0.2126, a slant of about 12 degrees, so a
      // point 10 pixels above the baseline moves 2.1 pixels to the right.
      FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
      ft_api::FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  // The advance is in 64ths and is rounded to the nearest pixel: 480, or 7.5 pixels, gives 512 >>
  // 6 = 8. It is set before rendering, so a glyph without a bitmap still moves the pen.
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6) + (emboldenSynthetic_ ? 1 : 0);
  if (ft_api::FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return glyph;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    // pitch is the signed distance between rows in bytes and may exceed the width, so rows cannot
    // be located from the width.
    const unsigned char* bits = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
    // dy counts downwards from the baseline: with a bitmap_top of 9, row 0 is at -9 and row 9 at
    // 0.
    int16_t dy = static_cast<int16_t>(static_cast<int>(row) - slot->bitmap_top);
    unsigned col = 0;
    while (col < bitmap.width) {
      // The leftmost pixel is the highest bit: x = 10 reads byte 1 with the mask 0x20.
      auto set = [&](unsigned x) { return (bits[x >> 3] & (0x80 >> (x & 7))) != 0; };
      while (col < bitmap.width && !set(col)) ++col;
      unsigned start = col;
      while (col < bitmap.width && set(col)) ++col;
      // The end of a run is exclusive: pixels 0110 with a bitmap_left of 1 give the run from 2 to
      // 4. When a row ends in blank pixels, start equals col and no run is added.
      if (col > start)
        glyph.runs.push_back(GlyphRun{dy, static_cast<int16_t>(slot->bitmap_left + start),
                                      static_cast<int16_t>(slot->bitmap_left + col)});
    }
  }
  return glyph;
}

// Null when FreeType did not start or no face could be opened. Requests that come to the same
// face, size and synthetic style share one instance.
std::shared_ptr<CFontInstance> realizeFont(const LOGFONT& font) {
  return CFontCache::instance().realize(font);
}

std::vector<std::string> installedFontFamilies() { return CFontCache::instance().families(); }

}  // namespace platform

// Fontconfig loses a few hundred bytes while it parses the system's
// configuration files, once per process; the leak checker of sanitizer
// builds is told to pass over fontconfig's own allocations.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
