#include "platform/surface.h"

#include <png.h>

#include <algorithm>

#include "platform/files.h"

namespace platform {

void CSurface::fill(COLORREF color) {
  std::fill(pixels_.begin(), pixels_.end(), color & 0x00FFFFFF);
}

void CSurface::resize(int width, int height, COLORREF fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  std::vector<COLORREF> next(static_cast<size_t>(width) * height, fill & 0x00FFFFFF);
  int keepW = std::min(width, width_), keepH = std::min(height, height_);
  for (int y = 0; y < keepH; ++y)
    std::copy_n(pixels_.data() + static_cast<size_t>(y) * width_, keepW,
                next.data() + static_cast<size_t>(y) * width);
  pixels_.swap(next);
  width_ = width;
  height_ = height;
}

namespace {

void appendToString(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

}  // namespace

std::string encodePng(const CSurface& surface) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return out;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  std::vector<png_byte> line(static_cast<size_t>(std::max(surface.width(), 1)) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return std::string();
  }
  png_set_write_fn(png, &out, appendToString, flushNothing);
  // PNG has no empty images: an empty surface is written as one white pixel.
  int w = std::max(surface.width(), 1), h = std::max(surface.height(), 1);
  bool empty = surface.width() == 0 || surface.height() == 0;
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      COLORREF c = empty ? 0xFFFFFF : surface.pixel(x, y);
      line[x * 3] = GetRValue(c);
      line[x * 3 + 1] = GetGValue(c);
      line[x * 3 + 2] = GetBValue(c);
    }
    png_write_row(png, line.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool writePng(const CSurface& surface, const std::string& path) {
  std::string bytes = encodePng(surface);
  if (bytes.empty()) return false;
  return replaceFile(path, bytes);
}

}  // namespace platform
