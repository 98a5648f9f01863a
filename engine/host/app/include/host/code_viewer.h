// One code sample of a help page: the text of a file, measured in a font of
// its own and painted line by line with keywords, comments and literals in
// their colours.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/gdi_scope.h"
#include "platform/gdi.h"

class CCodeViewer {
 public:
  // Character classes of the shown text.
  enum CharClass { kPlain = 0, kKeyword = 1, kComment = 2, kLiteral = 3 };

  CCodeViewer() = default;
  ~CCodeViewer();
  CCodeViewer(const CCodeViewer&) = delete;
  CCodeViewer& operator=(const CCodeViewer&) = delete;

  // False when the file cannot be read; else keeps its bytes as they are and
  // shows them (setText).
  bool loadFile(const std::string& path);
  // The shown text is the text without carriage returns, followed by CR LF;
  // a line ends at each line feed (which it includes) and at the last
  // character.
  void setText(const std::string& text);
  // A regular point font of the face and size, with its metrics read in the
  // DC.
  void setFont(HDC dc, const std::string& faceName, int pointSize);
  // Sets the box's size from the lines' extents (a tab counts four spaces)
  // and makes every character plain until the next paint colours them.
  void measure(HDC dc);
  void paint(HDC dc);

  // The classes of the shown text's characters, as the colouring gives them.
  void colourise();
  const std::vector<int>& classes() const { return classes_; }

  const std::string& rawText() const { return rawText_; }
  const std::string& shownText() const { return shownText_; }
  const std::vector<std::pair<size_t, size_t>>& lines() const { return lines_; }
  static const std::set<std::string>& keywords();

  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  COLORREF background = 0xFFFFFF;

 private:
  void paintText(HDC dc);
  // The extent of a run of the shown text without its tabs and line ends.
  SIZE textExtent(HDC dc, size_t first, size_t last) const;

  std::string filePath_;
  std::string rawText_;
  std::string shownText_;
  std::vector<std::pair<size_t, size_t>> lines_;  // first and last index of each line
  host_drawing::TGdiObject<HFONT> font_;
  int averageWidth_ = 0;
  int lineHeight_ = 1;
  int maxWidth_ = 0;
  std::vector<int> classes_;
  bool coloured_ = false;
};
