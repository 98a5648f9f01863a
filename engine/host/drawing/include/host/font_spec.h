// A font description that owns its GDI font and selects it, with its colours,
// into a device context for the time of one drawing step.
//
// The owner writes the DC, the colours and the two flags directly. A copy gets
// a GDI font of its own made from the source font's full description, so two
// font descriptions never share a GDI font.
#pragma once

#include <string>
#include <string_view>

#include "platform/gdi.h"

class CFontSpec {
 public:
  CFontSpec() = default;
  CFontSpec(const CFontSpec& other);
  CFontSpec(CFontSpec&& other) noexcept;
  CFontSpec& operator=(const CFontSpec& other);
  CFontSpec& operator=(CFontSpec&& other) noexcept;
  ~CFontSpec();

  // Replaces the font by a point font of the face, size points and weight 800
  // when bold (else 0, the platform's default weight). A face name longer
  // than the platform's font description holds (31 characters) is cut.
  void create(const std::string& faceName, int pointSize, bool bold);

  // With a font: sets the DC's text and background colours as the flags say,
  // selects the font and remembers what it replaced. Without one: nothing.
  void select();
  // Selects back what select() replaced.
  void unselect();
  // The text's size in the font now selected in the DC (select first).
  SIZE textExtent(std::string_view text) const;

  std::string faceName() const { return faceName_; }
  int pointSize() const { return pointSize_; }
  bool bold() const { return bold_; }
  HFONT font() const { return font_; }

  HDC dc = nullptr;
  COLORREF textColor = 0;
  COLORREF backColor = 0;
  bool setsTextColor = false;
  bool setsBackColor = false;

 private:
  void copyFrom(const CFontSpec& other);
  void deleteFont();

  HFONT font_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  std::string faceName_;
  int pointSize_ = 0;
  bool bold_ = false;
};

// A point font: the face (cut to 31 characters), a height in tenths of a
// point converted for the screen, and the weight as given.
HFONT createPointFont(std::string_view faceName, int tenthsOfPoint, int weight);
