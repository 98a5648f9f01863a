/*
 * Keeps a font for each element kind, falls back to the default font for kinds without one, and
 * hands one device context to all of them.
 */
#include "host/font_set.h"

#include "frontend/element_kinds.h"

CFontSet::CFontSet(const CFontSet& other)
    : defaultFont(other.defaultFont),
      secondFont(other.secondFont),
      fonts_(other.fonts_),
      dc_(other.dc_) {}

CFontSet& CFontSet::operator=(const CFontSet& other) {
  secondFont = other.secondFont;
  defaultFont = other.defaultFont;
  // Clearing the map during a self-assignment would destroy the fonts about to be copied.
  if (this != &other) {
    fonts_.clear();
    for (const auto& [kind, font] : other.fonts_) fonts_.emplace(kind, font);
  }
  dc_ = other.dc_;
  return *this;
}

CFontSet::~CFontSet() { fonts_.clear(); }

void CFontSet::setDC(HDC dc) {
  for (auto& entry : fonts_) entry.second.dc = dc;
  secondFont.dc = dc;
  defaultFont.dc = dc;
  dc_ = dc;
}

CFontSpec& CFontSet::fontFor(int kind) {
  auto found = fonts_.find(drawnKindOf(kind));
  return found != fonts_.end() ? found->second : defaultFont;
}

void CFontSet::setFont(int kind, const CFontSpec& font) { fonts_[kind] = font; }
