#include "platform/surface.h"

#include <png.h>

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <utility>

#include "lazy_library.h"
#include "platform/files.h"

PLOTRA_LAZY_LIBRARY(png_api, PLOTRA_PNG_SONAME)
PLOTRA_LAZY_FUNCTION(png_api, png_create_info_struct)
PLOTRA_LAZY_FUNCTION(png_api, png_create_write_struct)
PLOTRA_LAZY_FUNCTION(png_api, png_destroy_write_struct)
PLOTRA_LAZY_FUNCTION(png_api, png_get_io_ptr)
PLOTRA_LAZY_FUNCTION(png_api, png_set_IHDR)
PLOTRA_LAZY_FUNCTION(png_api, png_set_longjmp_fn)
PLOTRA_LAZY_FUNCTION(png_api, png_set_write_fn)
PLOTRA_LAZY_FUNCTION(png_api, png_write_end)
PLOTRA_LAZY_FUNCTION(png_api, png_write_info)
PLOTRA_LAZY_FUNCTION(png_api, png_write_row)

namespace platform {

// A pixel is as wide as wchar_t here, and the C library fills runs of those
// with vector stores, where a plain loop over pixels stores one at a time.
static_assert(sizeof(wchar_t) == sizeof(COLORREF));

void fillLongPixelRun(COLORREF* pixels, size_t count, COLORREF color) {
  std::wmemset(reinterpret_cast<wchar_t*>(pixels), static_cast<wchar_t>(color), count);
}

namespace {

// Stores of at least this many pixels are kept (a quarter of a megabyte),
// at most kKeptStores of them.
constexpr size_t kKeptMinimum = size_t{1} << 16;
constexpr size_t kKeptStores = 4;

// Both outlive every surface, static ones too.
std::mutex& keptLock() {
  static auto* lock = new std::mutex();
  return *lock;
}
std::vector<PixelStore>& keptStores() {
  static auto* stores = new std::vector<PixelStore>();
  return *stores;
}

// A store of count pixels, what they hold left unsaid: a kept one that fits
// (not more than twice as large), else a new one.
PixelStore takeStore(size_t count) {
  PixelStore store;
  if (count >= kKeptMinimum) {
    std::lock_guard<std::mutex> guard(keptLock());
    auto& stores = keptStores();
    auto best = stores.end();
    for (auto it = stores.begin(); it != stores.end(); ++it)
      if (it->capacity() >= count && it->capacity() / 2 <= count &&
          (best == stores.end() || it->capacity() < best->capacity()))
        best = it;
    if (best != stores.end()) {
      store.swap(*best);
      stores.erase(best);
    }
  }
  store.resize(count);
  return store;
}

void keepStore(PixelStore& store) {
  if (store.capacity() < kKeptMinimum) return;
  std::lock_guard<std::mutex> guard(keptLock());
  auto& stores = keptStores();
  if (stores.size() >= kKeptStores) stores.erase(stores.begin());  // the oldest goes
  stores.push_back(std::move(store));
}

}  // namespace

void releaseKeptPixelStores() {
  std::vector<PixelStore> released;
  {
    std::lock_guard<std::mutex> guard(keptLock());
    released.swap(keptStores());
  }
}

CSurface::CSurface(const CSurface& other)
    : width_(other.width_),
      height_(other.height_),
      written_(other.written_),
      partRows_(other.partRows_),
      fillColor_(other.fillColor_) {
  pixels_ = takeStore(other.pixels_.size());
  for (int y = 0; y < height_; ++y) {
    const SRowPart part = partRows_ > 0 ? written_[static_cast<size_t>(y)] : SRowPart{0, width_};
    if (part.left < part.right)
      std::copy_n(other.rowStore(y) + part.left, part.right - part.left, rowStore(y) + part.left);
  }
}

CSurface::CSurface(CSurface&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      pixels_(std::move(other.pixels_)),
      written_(std::move(other.written_)),
      partRows_(other.partRows_),
      fillColor_(other.fillColor_) {
  other.pixels_.clear();
  other.written_.clear();
  other.width_ = other.height_ = other.partRows_ = 0;
}

CSurface& CSurface::operator=(const CSurface& other) {
  if (this != &other) {
    CSurface copy(other);
    *this = std::move(copy);
  }
  return *this;
}

CSurface& CSurface::operator=(CSurface&& other) noexcept {
  if (this != &other) {
    keepStore(pixels_);
    pixels_ = std::move(other.pixels_);
    written_ = std::move(other.written_);
    width_ = other.width_;
    height_ = other.height_;
    partRows_ = other.partRows_;
    fillColor_ = other.fillColor_;
    other.pixels_.clear();
    other.written_.clear();
    other.width_ = other.height_ = other.partRows_ = 0;
  }
  return *this;
}

CSurface::~CSurface() { keepStore(pixels_); }

void CSurface::fill(COLORREF color) {
  fillColor_ = color & 0x00FFFFFF;
  if (pixels_.empty()) return;
  written_.assign(static_cast<size_t>(height_), SRowPart{});
  partRows_ = height_;
}

void CSurface::writeRow(int y) const {
  SRowPart& part = written_[static_cast<size_t>(y)];
  COLORREF* row = rowStore(y);
  fillPixels(row, static_cast<size_t>(part.left), fillColor_);
  fillPixels(row + part.right, static_cast<size_t>(width_ - part.right), fillColor_);
  part = SRowPart{0, width_};
  --partRows_;
}

void CSurface::widenRow(int y, int x0, int x1) {
  SRowPart& part = written_[static_cast<size_t>(y)];
  if (part.left == part.right) {
    part = SRowPart{x0, x1};
  } else {
    // The part grows by at least a stretch at a time, so that a row drawn
    // on in many small pieces (text, nested boxes) is widened a few times,
    // not once a piece; the fill goes between the pixels about to be
    // written and those written before.
    constexpr int kStretch = 256;
    COLORREF* row = rowStore(y);
    const int left = x0 < part.left ? std::max(0, std::min(x0, part.left - kStretch)) : part.left;
    const int right = x1 > part.right ? std::min(width_, std::max(x1, part.right + kStretch)) : part.right;
    if (left < part.left) {
      fillPixels(row + left, static_cast<size_t>(std::max(0, x0 - left)), fillColor_);
      if (x1 < part.left) fillPixels(row + x1, static_cast<size_t>(part.left - x1), fillColor_);
    }
    if (right > part.right) {
      if (x0 > part.right) fillPixels(row + part.right, static_cast<size_t>(x0 - part.right), fillColor_);
      fillPixels(row + x1, static_cast<size_t>(std::max(0, right - x1)), fillColor_);
    }
    part = SRowPart{left, right};
  }
  if (whole(part)) --partRows_;
}

void CSurface::copyRowPart(int y, int left, int right, const CSurface& source, int sourceY, int sourceDX) {
  if (left >= right) return;
  // The columns [from, to) of this row whose source pixels the source holds
  // written; the source's other pixels are its fill.
  int from = left, to = right;
  if (source.partRows_ > 0) {
    const SRowPart& part = source.written_[static_cast<size_t>(sourceY)];
    from = std::clamp(part.left - sourceDX, left, right);
    to = std::clamp(part.right - sourceDX, from, right);
  }
  const COLORREF fill = source.fillColor_;
  COLORREF* row;
  if (fill != fillColor_) {
    row = rowToWrite(y, left, right);
    fillPixels(row + left, static_cast<size_t>(from - left), fill);
    fillPixels(row + to, static_cast<size_t>(right - to), fill);
  } else {
    // The fills agree: pixels left unwritten here read as the source's fill,
    // and only those written here before are given it.
    row = from < to ? rowToWrite(y, from, to) : rowStore(y);
    const SRowPart written = partRows_ > 0 ? written_[static_cast<size_t>(y)] : SRowPart{0, width_};
    auto giveFill = [&](int a, int b) {
      a = std::max(a, written.left);
      b = std::min(b, written.right);
      if (a < b) fillPixels(row + a, static_cast<size_t>(b - a), fill);
    };
    giveFill(left, from);
    giveFill(to, right);
  }
  if (from < to) std::copy_n(source.rowStore(sourceY) + from + sourceDX, to - from, row + from);
}

void CSurface::settleAll() const {
  for (int y = 0; partRows_ > 0 && y < height_; ++y) settleRow(y);
}

void CSurface::resize(int width, int height, COLORREF fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  fill &= 0x00FFFFFF;
  PixelStore next = takeStore(static_cast<size_t>(width) * height);
  int keepW = std::min(width, width_), keepH = std::min(height, height_);
  bool allFill = fillColor_ == fill;
  for (int y = 0; allFill && y < height_; ++y) allFill = rowFilled(y);
  if (allFill || keepW == 0 || keepH == 0) {
    // Nothing kept, or what is kept is of the new pixels' colour.
    pixels_.swap(next);
    keepStore(next);
    width_ = width;
    height_ = height;
    written_.clear();
    partRows_ = 0;
    this->fill(fill);
    return;
  }
  settleAll();
  fillPixels(next.data(), next.size(), fill);
  for (int y = 0; y < keepH; ++y)
    std::copy_n(pixels_.data() + static_cast<size_t>(y) * width_, keepW,
                next.data() + static_cast<size_t>(y) * width);
  pixels_.swap(next);
  keepStore(next);
  width_ = width;
  height_ = height;
  written_.clear();
  partRows_ = 0;
}

namespace {

void appendToString(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_api::png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

}  // namespace

namespace {

// The PNG of a width x height picture whose row y rowOf(y) gives as a
// surface and its row.
template <class RowOf>
std::string encodeRows(int width, int height, RowOf rowOf) {
  std::string out;
  png_structp png = png_api::png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return out;
  png_infop info = png_api::png_create_info_struct(png);
  if (info == nullptr) {
    png_api::png_destroy_write_struct(&png, nullptr);
    return out;
  }
  std::vector<png_byte> line(static_cast<size_t>(std::max(width, 1)) * 3);
  // png_jmpbuf() names the library's function directly; this is what it
  // stands for, through the library opened on first use.
  if (setjmp(*png_api::png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
    png_api::png_destroy_write_struct(&png, &info);
    return std::string();
  }
  png_api::png_set_write_fn(png, &out, appendToString, flushNothing);
  // PNG has no empty images: an empty surface is written as one white pixel.
  int w = std::max(width, 1), h = std::max(height, 1);
  bool empty = width == 0 || height == 0;
  png_api::png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_api::png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    const std::pair<const CSurface*, int> row = empty ? std::pair<const CSurface*, int>{nullptr, 0} : rowOf(y);
    for (int x = 0; x < w; ++x) {
      COLORREF c = empty ? 0xFFFFFF : row.first->pixel(x, row.second);
      line[x * 3] = GetRValue(c);
      line[x * 3 + 1] = GetGValue(c);
      line[x * 3 + 2] = GetBValue(c);
    }
    png_api::png_write_row(png, line.data());
  }
  png_api::png_write_end(png, nullptr);
  png_api::png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::string encodePng(const CSurface& surface) {
  return encodeRows(surface.width(), surface.height(),
                    [&](int y) { return std::pair<const CSurface*, int>{&surface, y}; });
}

std::string encodePng(int width, int height, int bandRows, const std::function<CSurface(int top, int rows)>& band) {
  bandRows = std::max(bandRows, 1);
  CSurface current;
  int top = 0;
  return encodeRows(width, height, [&](int y) {
    if (y == 0 || y >= top + bandRows) {
      top = y;
      current = CSurface();  // the last band goes before the next is made
      current = band(top, std::min(bandRows, height - top));
    }
    return std::pair<const CSurface*, int>{&current, y - top};
  });
}

bool writePng(const CSurface& surface, const std::string& path) {
  std::string bytes = encodePng(surface);
  if (bytes.empty()) return false;
  return replaceFile(path, bytes);
}

}  // namespace platform
