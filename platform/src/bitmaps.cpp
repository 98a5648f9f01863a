// BMP decoding, bitmaps from files and compiled-in resources.
#include <dlfcn.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "gdi_objects.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/resources.h"

using platform::CBitmapObject;
using platform::CSurface;

namespace {

constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;
// Larger images are refused: no resource or catalogue image comes near.
constexpr int64_t kMaxPixels = int64_t{1} << 26;

// Bytes are assembled one at a time, so the source needs no alignment and the little-endian order
// of the file holds on any host.
uint32_t read16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t read32(const unsigned char* p) {
  // The top byte is widened to unsigned before the shift; as an int, a value of 128 or more would
  // run into the sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A channel under a bit-field mask, scaled to 8 bits.
BYTE channel(uint32_t value, uint32_t mask) {
  // A zero mask has to leave here, since the shift search below ends only at a set bit.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  uint32_t bits = mask >> shift;
  int width = 0;
  while ((bits >> width) & 1) ++width;
  uint32_t v = (value & mask) >> shift;
  // Channels of 8 bits or more keep their top 8 bits.
  if (width >= 8) return static_cast<BYTE>(v >> (width - 8));
  // Repeat the bits so that full scale stays full scale (31 -> 255).
  uint32_t out = 0;
  for (int filled = 0; filled < 8; filled += width) out = (out << width) | v;
  // The loop may have gathered more than 8 bits; the surplus low ones are dropped. With width 5, v
  // = 16 gives 10000 10000 = 528 after two rounds, and 528 >> 2 = 132.
  return static_cast<BYTE>(out >> (((8 + width - 1) / width) * width - 8));
}

// A null surface is the sign of failure; bitsPerPixel has meaning only beside a surface.
struct Decoded {
  std::shared_ptr<CSurface> surface;
  int bitsPerPixel = 0;
};

// The palette of an image of bits bits per pixel (1 to 8): colorsUsed
// entries of entrySize bytes (all that the bits can tell when 0, 256 at
// most) from afterHeader on, which moves past them; false when they run
// past the end.
bool readPalette(const unsigned char* bytes, size_t size, uint32_t bits, uint32_t colorsUsed, size_t entrySize,
                 size_t& afterHeader, std::vector<COLORREF>& palette) {
  size_t count = colorsUsed != 0 ? colorsUsed : (size_t{1} << bits);
  if (count > 256) count = 256;
  if (afterHeader + count * entrySize > size) return false;
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* e = bytes + afterHeader + i * entrySize;
    // Entries are stored blue, green, red; the fourth byte of a 4-byte entry is ignored.
    palette.push_back(RGB(e[2], e[1], e[0]));
  }
  afterHeader += count * entrySize;
  return true;
}

// One row of width pixels from src to dst: palette indices, 24-bit BGR, or
// 16- and 32-bit values under the bit-field masks.
void decodeRow(const unsigned char* src, int64_t width, uint32_t bits, const std::vector<COLORREF>& palette,
               const uint32_t (&masks)[3], COLORREF* dst) {
  for (int64_t x = 0; x < width; ++x) {
    COLORREF c = 0;
    if (bits <= 8) {
      size_t bitPos = static_cast<size_t>(x) * bits;
      // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 2 gives bitPos 8
      // and shift 4, the high half of byte 1; x = 3 gives bitPos 12 and shift 0, the low half.
      unsigned index = (src[bitPos / 8] >> (8 - bits - bitPos % 8)) & ((1u << bits) - 1);
      c = index < palette.size() ? palette[index] : 0;  // out of the palette: black
    } else if (bits == 24) {
      const unsigned char* p = src + x * 3;
      c = RGB(p[2], p[1], p[0]);
    } else {
      uint32_t v = bits == 16 ? read16(src + x * 2) : read32(src + x * 4);
      c = RGB(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
    }
    dst[x] = c;
  }
}

// Reads the headers, then the masks, then the palette, each step moving afterHeader on, and
// allocates the surface only once the pixel data is known to fit. Every refusal returns the empty
// result.
Decoded decode(const unsigned char* bytes, size_t size) {
  Decoded out;
  size_t base = 0, pixelOffset = 0;
  // The 14-byte file header is optional: bytes that start straight with the info header are
  // accepted too.
  bool fileHeader = size >= 14 && bytes[0] == 'B' && bytes[1] == 'M';
  if (fileHeader) {
    base = 14;
    pixelOffset = read32(bytes + 10);
  }
  if (size < base + 12) return out;
  const unsigned char* info = bytes + base;
  uint32_t headerSize = read32(info);
  // From here on, info can be read up to headerSize, which is why the longer layout below first
  // insists on 40 bytes.
  if (headerSize < 12 || base + headerSize > size) return out;
  int64_t width, height;
  uint32_t bits, compression = kRgb, colorsUsed = 0;
  size_t paletteEntry = 4;
  if (headerSize == 12) {
    width = read16(info + 4);
    // Height is read as signed in both layouts, because a negative one marks rows stored top
    // first.
    height = static_cast<int16_t>(read16(info + 6));
    bits = read16(info + 10);
    paletteEntry = 3;
  } else {
    if (headerSize < 40) return out;
    width = static_cast<int32_t>(read32(info + 4));
    height = static_cast<int32_t>(read32(info + 8));
    bits = read16(info + 14);
    compression = read32(info + 16);
    colorsUsed = read32(info + 32);
  }
  bool topDown = height < 0;
  if (topDown) height = -height;
  // Both factors are at most 2^31 in size, so the product fits in 64 bits and the limit check
  // cannot itself overflow.
  if (width <= 0 || height <= 0 || width * height > kMaxPixels) return out;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return out;
  if (compression != kRgb && !(compression == kBitFields && (bits == 16 || bits == 32))) return out;

  // Bit-field masks follow a 40-byte header, or sit inside a larger one.
  size_t afterHeader = base + headerSize;
  // Defaults for images without masks of their own: 5 bits a channel at 16 bits per pixel, 8 bits
  // a channel at 32. The other depths never use them.
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bits == 32) {
    masks[0] = 0xFF0000;
    masks[1] = 0x00FF00;
    masks[2] = 0x0000FF;
  }
  if (compression == kBitFields) {
    // Headers of 52 bytes or more hold the masks at offset 40. Otherwise they take 12 bytes after
    // the header, and afterHeader must skip these before a position for the pixels is derived from
    // it.
    const unsigned char* m = headerSize >= 52 ? info + 40 : bytes + afterHeader;
    if (headerSize < 52) {
      if (afterHeader + 12 > size) return out;
      afterHeader += 12;
    }
    for (int i = 0; i < 3; ++i) masks[i] = read32(m + 4 * i);
  }

  std::vector<COLORREF> palette;
  if (bits <= 8 && !readPalette(bytes, size, bits, colorsUsed, paletteEntry, afterHeader, palette)) return out;
  // Without an offset from a file header, the pixels start right after the masks and palette.
  if (!fileHeader || pixelOffset == 0) pixelOffset = afterHeader;
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, so 12 bytes for 9 of data.
  size_t stride = static_cast<size_t>((width * bits + 31) / 32) * 4;
  // The first test keeps the subtraction in the second from wrapping below zero.
  if (pixelOffset > size || stride * static_cast<size_t>(height) > size - pixelOffset) return out;

  auto surface = std::make_shared<CSurface>(static_cast<int>(width), static_cast<int>(height));
  for (int64_t row = 0; row < height; ++row) {
    const unsigned char* src = bytes + pixelOffset + static_cast<size_t>(row) * stride;
    // Rows are stored bottom first unless the height was negative, so stored row 0 normally lands
    // on the last surface row.
    decodeRow(src, width, bits, palette, masks, surface->row(static_cast<int>(topDown ? row : height - 1 - row)));
  }
  out.surface = std::move(surface);
  out.bitsPerPixel = static_cast<int>(bits);
  return out;
}

// Only a pointer is held, so the bytes must stay valid for as long as the entry can be looked up.
struct ResourceBytes {
  const unsigned char* bytes;
  size_t size;
};

// Allocated on first use and never freed, like the table below, so both work for registrations
// during static initialisation and for lookups during exit.
std::mutex& resourceMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

std::map<std::pair<HINSTANCE, int>, ResourceBytes>& resources() {
  static auto* table = new std::map<std::pair<HINSTANCE, int>, ResourceBytes>;
  return *table;
}

}  // namespace

namespace platform {

// Uses the load address of the binary that contains the address as its module handle, or null when
// no loaded binary contains it.
HINSTANCE moduleOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0) return nullptr;
  return static_cast<HINSTANCE>(info.dli_fbase);
}

void registerBitmapResource(HINSTANCE module, int id, const unsigned char* bytes, size_t size) {
  std::lock_guard<std::mutex> guard(resourceMutex());
  // Registering the same module and id again replaces the earlier entry.
  resources()[{module, id}] = ResourceBytes{bytes, size};
}

HBITMAP decodeBitmap(const unsigned char* bytes, size_t size) {
  if (bytes == nullptr) return nullptr;
  Decoded decoded = decode(bytes, size);
  if (!decoded.surface) return nullptr;
  auto bitmap = std::make_shared<CBitmapObject>();
  bitmap->surface = std::move(decoded.surface);
  // The surface holds COLORREF pixels whatever the source was; the original depth survives only
  // here.
  bitmap->bitsPerPixel = decoded.bitsPerPixel;
  return static_cast<HBITMAP>(CGdiTable::instance().add(bitmap));
}

}  // namespace platform

// Looks up a registered resource by the integer id carried in the name pointer. Each successful
// call decodes afresh and makes a new bitmap object.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
  ResourceBytes found{nullptr, 0};
  {
    // The lock covers the lookup alone; decoding works on the copied pointer and size, so a large
    // image does not hold up other threads.
    std::lock_guard<std::mutex> guard(resourceMutex());
    auto it = resources().find({instance, id});
    if (it == resources().end()) return nullptr;
    found = it->second;
  }
  return platform::decodeBitmap(found.bytes, found.size);
}

// The requested width and height are ignored: the image keeps its own size.
HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int, int, UINT flags) {
  if (type != IMAGE_BITMAP || name == nullptr) return nullptr;
  if ((flags & LR_LOADFROMFILE) == 0) return LoadBitmap(instance, name);
  // A file name has to be a real string; a small integer id would be read as an address.
  if (IS_INTRESOURCE(name)) return nullptr;
  auto bytes = platform::readFileBytes(name);
  if (!bytes) return nullptr;
  return platform::decodeBitmap(reinterpret_cast<const unsigned char*>(bytes->data()),
                                bytes->size());
}
