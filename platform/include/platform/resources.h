// Resources compiled into a module (a shared library or a program).
//
// A module's bitmaps are BMP files turned into data by the build
// (plotra_add_bitmap_resources in CMake) and registered when the module
// loads; LoadBitmap(module, MAKEINTRESOURCE(id)) finds them by number.
#pragma once

#include <cstddef>

#include "platform/win32.h"

namespace platform {

// The module that holds an address: the same handle for every address in
// one loaded module. Null when the address belongs to none.
HINSTANCE moduleOf(const void* address);

// Registers a bitmap of a module. The bytes (a BMP file, or a DIB without the
// file header) are not copied: compiled-in data lives as long as the module.
void registerBitmapResource(HINSTANCE module, int id, const unsigned char* bytes, size_t size);

// Decodes BMP bytes (1, 4, 8, 16, 24 or 32 bits per pixel, uncompressed or
// with bit fields, bottom-up or top-down) into a new bitmap; null when the
// bytes are not such a BMP.
HBITMAP decodeBitmap(const unsigned char* bytes, size_t size);

}  // namespace platform

// The module of the code that calls it (each translation unit has its own
// copy, so the answer is the module it was linked into).
[[maybe_unused]] static inline HINSTANCE plotraThisModule() {
  static const char marker = 0;
  return platform::moduleOf(&marker);
}
