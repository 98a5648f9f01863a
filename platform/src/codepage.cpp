/*
 * Converts text between UTF-16 and UTF-8, and offers the same conversions through two Windows
 * calls. UTF-16 from bytes of either order, a string or a wide buffer goes through one template,
 * which takes a function that fetches a unit, joins surrogate pairs and passes code points to the
 * encoder. In the other direction, text is decoded one code point at a time and split into pairs
 * where needed. The code pages accepted are all treated as UTF-8. Malformed input is replaced
 * rather than refused, and no state is kept between calls.
 */
#include "platform/codepage.h"

#include <cstring>

namespace platform {
namespace {

// Does not check cp, so callers must keep surrogates and values above 0x10FFFF away. For example,
// 0x20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Converts UTF-16 units to UTF-8; a lone surrogate becomes defaultChar.
template <typename UnitAt>
std::string convertUnits(size_t count, UnitAt unitAt, const std::string& defaultChar,
                         bool* usedDefault) {
  std::string out;
  out.reserve(count);
  if (usedDefault) *usedDefault = false;
  for (size_t i = 0; i < count; ++i) {
    char32_t unit = unitAt(i);
    // A high surrogate as the last unit has no partner to read and falls through to the
    // replacement below.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
      char32_t low = unitAt(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      // Only this one unit is replaced; the unit after it is examined on its own in the next
      // round.
      out += defaultChar;
      if (usedDefault) *usedDefault = true;
      continue;
    }
    appendUtf8(out, unit);
  }
  return out;
}

}  // namespace

// count is in bytes; an odd last byte is dropped by the halving.
std::string utf16leToUtf8(const char* bytes, size_t count, bool* usedDefault) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  return convertUnits(
      count / 2, [b](size_t i) { return static_cast<char32_t>(b[2 * i] | (b[2 * i + 1] << 8)); },
      "?", usedDefault);
}

std::string utf16beToUtf8(const char* bytes, size_t count, bool* usedDefault) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  return convertUnits(
      count / 2, [b](size_t i) { return static_cast<char32_t>((b[2 * i] << 8) | b[2 * i + 1]); },
      "?", usedDefault);
}

std::string utf16ToUtf8(const std::u16string& text, bool* usedDefault) {
  return convertUnits(
      text.size(), [&text](size_t i) { return static_cast<char32_t>(text[i]); }, "?", usedDefault);
}

// Needs pos < text.size(). Every path moves pos on, so a caller's loop ends. Bad input yields
// 0xFFFD and skips just one byte, which lets decoding pick up again at the next valid lead byte.
char32_t decodeUtf8(const std::string& text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  size_t length;
  char32_t cp;
  // The smallest value that needs this length; anything lower was encoded with too many bytes.
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return 0xFFFD;
  }
  if (pos + length > text.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (size_t k = 1; k < length; ++k) {
    unsigned char next = byte(pos + k);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  // C0 80 decodes to 0, below the minimum 0x80, and is rejected; so are encoded surrogates, which
  // would otherwise enter the UTF-16 output unpaired.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += length;
  return cp;
}

std::u16string utf8ToUtf16(const std::string& text) {
  std::u16string out;
  // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = decodeUtf8(text, pos);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

}  // namespace platform

namespace {

bool isKnownCodePage(UINT codePage) {
  return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_UTF8;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR multiByte, int cbMultiByte, LPWSTR wideChar,
                        int cchWideChar) {
  if (!isKnownCodePage(codePage) || multiByte == nullptr || cbMultiByte == 0 || cchWideChar < 0)
    return 0;
  // A negative length means NUL-terminated, and the NUL is converted and counted too. With an
  // explicit length the output is terminated only if the input included a NUL.
  size_t length = cbMultiByte < 0 ? std::strlen(multiByte) + 1 : static_cast<size_t>(cbMultiByte);
  std::u16string wide = platform::utf8ToUtf16(std::string(multiByte, length));
  // A capacity of zero asks for the size: the units needed are returned and nothing is written.
  if (cchWideChar == 0) return static_cast<int>(wide.size());
  // A buffer that is too small gets no partial text, just the result 0.
  if (wideChar == nullptr || wide.size() > static_cast<size_t>(cchWideChar)) return 0;
  std::memcpy(wideChar, wide.data(), wide.size() * sizeof(WCHAR));
  return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wideChar, int cchWideChar, LPSTR multiByte,
                        int cbMultiByte, LPCSTR defaultChar, BOOL* usedDefaultChar) {
  if (!isKnownCodePage(codePage) || wideChar == nullptr || cchWideChar == 0 || cbMultiByte < 0)
    return 0;
  size_t length = 0;
  if (cchWideChar < 0) {
    while (wideChar[length] != 0) ++length;
    ++length;  // the NUL is converted too
  } else {
    length = static_cast<size_t>(cchWideChar);
  }
  bool used = false;
  // Only the first byte of defaultChar is used; null or an empty string falls back to a question
  // mark.
  std::string replacement = defaultChar != nullptr && *defaultChar != '\0' ? std::string(1, *defaultChar) : "?";
  std::string out = platform::convertUnits(
      length, [wideChar](size_t i) { return static_cast<char32_t>(wideChar[i]); }, replacement,
      &used);
  // Set before the size checks, so a size query or a buffer that is too small still reports
  // whether a replacement occurred.
  if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
  if (cbMultiByte == 0) return static_cast<int>(out.size());
  if (multiByte == nullptr || out.size() > static_cast<size_t>(cbMultiByte)) return 0;
  std::memcpy(multiByte, out.data(), out.size());
  return static_cast<int>(out.size());
}
