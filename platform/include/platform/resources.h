// Resources compiled into a module (a shared library or a program).
//
// A module's bitmaps are BMP files turned into data by the build
// (plotra_add_bitmap_resources in CMake) and registered when the module
// loads; LoadBitmap(module, MAKEINTRESOURCE(id)) finds them by number. Its
// strings are registered the same way and LoadString finds them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/win32.h"

namespace platform {

// The module that holds an address: the same handle for every address in
// one loaded module. Null when the address belongs to none.
HINSTANCE moduleOf(const void* address);

// Registers a bitmap of a module. The bytes (a BMP file, or a DIB without the
// file header) are not copied: compiled-in data lives as long as the module.
void registerBitmapResource(HINSTANCE module, int id, const unsigned char* bytes, size_t size);

// Registers a string of a module's string table (the text is copied); a
// module usually registers its strings as it loads.
void registerStringResource(HINSTANCE module, UINT id, const std::string& text);
// The string of a module's table; none when the module has no such string.
std::optional<std::string> findStringResource(HINSTANCE module, UINT id);

// Decodes BMP bytes (1, 4, 8, 16, 24 or 32 bits per pixel, uncompressed or
// with bit fields, bottom-up or top-down) into a new bitmap; null when the
// bytes are not such a BMP.
HBITMAP decodeBitmap(const unsigned char* bytes, size_t size);

}  // namespace platform

// Copies the module's string into the buffer, cut to maxCount - 1
// characters and a NUL; the count copied, 0 when there is no such string.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int maxCount);

// The module of the code that calls it (each translation unit has its own
// copy, so the answer is the module it was linked into).
[[maybe_unused]] static inline HINSTANCE plotraThisModule() {
  static const char marker = 0;
  return platform::moduleOf(&marker);
}
