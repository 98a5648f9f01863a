/*
 * Owns a GDI font together with the colours and the device context it is used with. Copying builds
 * a second font from the first one's description, while moving takes the handle over, so each
 * object deletes its own font. The device context has to be set and the font created before
 * select(), and unselect() then puts the earlier font back.
 */
#include "host/font_spec.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "host/gdi_scope.h"

namespace {
constexpr int kMaxPointSize = 10000;
}  // namespace

HFONT createPointFont(std::string_view faceName, int tenthsOfPoint, int weight) {
  LOGFONT description{};
  description.lfHeight = tenthsOfPoint;
  description.lfWeight = weight;
  // Cuts the name to leave room for the terminator, which the zeroed structure supplies.
  size_t length = std::min(faceName.size(), static_cast<size_t>(LF_FACESIZE - 1));
  std::memcpy(description.lfFaceName, faceName.data(), length);
  return platform::createPointFontIndirect(description);
}

CFontSpec::CFontSpec(const CFontSpec& other) { copyFrom(other); }

// The source's handle becomes null, so its destructor does not delete the font that now belongs
// here.
CFontSpec::CFontSpec(CFontSpec&& other) noexcept
    : dc(other.dc),
      textColor(other.textColor),
      backColor(other.backColor),
      setsTextColor(other.setsTextColor),
      setsBackColor(other.setsBackColor),
      font_(std::exchange(other.font_, nullptr)),
      previous_(other.previous_),
      faceName_(std::move(other.faceName_)),
      pointSize_(other.pointSize_),
      bold_(other.bold_) {}

CFontSpec& CFontSpec::operator=(const CFontSpec& other) {
  if (this != &other) copyFrom(other);
  return *this;
}

CFontSpec& CFontSpec::operator=(CFontSpec&& other) noexcept {
  if (this == &other) return *this;
  deleteFont();
  dc = other.dc;
  textColor = other.textColor;
  backColor = other.backColor;
  setsTextColor = other.setsTextColor;
  setsBackColor = other.setsBackColor;
  font_ = std::exchange(other.font_, nullptr);
  previous_ = other.previous_;
  faceName_ = std::move(other.faceName_);
  pointSize_ = other.pointSize_;
  bold_ = other.bold_;
  return *this;
}

CFontSpec::~CFontSpec() { deleteFont(); }

void CFontSpec::deleteFont() {
  if (font_ != nullptr) DeleteObject(font_);
  font_ = nullptr;
}

void CFontSpec::copyFrom(const CFontSpec& other) {
  dc = other.dc;
  textColor = other.textColor;
  backColor = other.backColor;
  previous_ = other.previous_;
  setsTextColor = other.setsTextColor;
  setsBackColor = other.setsBackColor;
  faceName_ = other.faceName_;
  pointSize_ = other.pointSize_;
  bold_ = other.bold_;
  // The old font goes first, so the source must be another object; the assignment operator checks
  // that. If the description cannot be read, the copy has no font.
  deleteFont();
  // A deep copy: a new font from the source font's full description.
  if (other.font_ != nullptr) {
    LOGFONT description{};
    if (GetObject(other.font_, sizeof(description), &description) != 0)
      font_ = CreateFontIndirect(&description);
  }
}

void CFontSpec::create(const std::string& faceName, int pointSize, bool bold) {
  deleteFont();
  // Sizes come from theme and style files that users edit: the font is made
  // at most 10,000 points either way, so that the tenths cannot overflow;
  // the size is kept as given.
  const int madeSize = std::clamp(pointSize, -kMaxPointSize, kMaxPointSize);
  // Size 12 is passed as 120 tenths; 20,000 is made as 100,000 tenths, yet pointSize_ keeps
  // 20,000.
  font_ = createPointFont(faceName, madeSize * 10, bold ? FW_EXTRABOLD : FW_DONTCARE);
  faceName_ = faceName;
  pointSize_ = pointSize;
  bold_ = bold;
}

void CFontSpec::select() {
  if (font_ == nullptr) return;
  if (setsTextColor) SetTextColor(dc, textColor);
  if (setsBackColor) SetBkColor(dc, backColor);
  previous_ = SelectObject(dc, font_);
}

// Does nothing without an earlier select(), and clearing the handle makes a second call harmless.
// Colours set by select() stay in the DC.
void CFontSpec::unselect() {
  if (previous_ == nullptr) return;
  SelectObject(dc, previous_);
  previous_ = nullptr;
}

// Measures in the current DC without selecting this font, so select() comes first.
SIZE CFontSpec::textExtent(std::string_view text) const {
  return host_drawing::textExtentOf(dc, text);
}
