// Paints one tree of element boxes: frames in the theme's colours, titles,
// roll and function markers, member separators and the "Attributes(n)" and
// "Methods(n)" section headers, and fills the view's hit list with the boxes
// a click can reach.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/painter.h"
#include "macroviews/box_colors.h"
#include "macroviews/element_box.h"

class CFontSet;
class CMacroTheme;

class CBoxPainter {
 public:
  CBoxPainter(HDC dc, ElementTree& tree, CFontSet& fonts, CMacroTheme& theme, int inset = 1);

  // With a hit list, the boxes inside the visible rectangle (the client
  // rectangle in diagram coordinates) are added to it, innermost first.
  void setHitList(HitList* hits, const RECT& visible) {
    hits_ = hits;
    visible_ = visible;
  }
  void paint();

 private:
  // Adds the box when it meets the area, then its children: rolled boxes
  // hide them, rolled sections of a class their members.
  void collect(SElementBox& box, const RECT& area, std::vector<SElementBox*>& out);
  void paintBox(SElementBox& box);
  void paintFrame(const SElementBox& box);
  void paintTitle(const SElementBox& box, bool functionMarker);
  void paintSeparators(const SElementBox& box);
  void paintSectionHeader(const SElementBox& box, bool attributes);
  void paintSectionHeaderText(const SElementBox& box, bool attributes);

  HDC dc_;
  std::unique_ptr<CBoxColors> colors_;
  ElementTree& tree_;
  int inset_;
  CPainter painter_;
  CFontSet& fonts_;
  CMacroTheme& theme_;
  RECT clip_{0, 0, 0, 0};
  RECT visible_{0, 0, 0, 0};
  HitList* hits_ = nullptr;
  COLORREF variableText_;
  COLORREF variableBackground_;
  COLORREF functionText_;
  COLORREF functionBackground_;
};

// The number of direct children whose element has exactly that kind.
int countChildrenOfKind(const SElementBox& box, int kind);
// The section header text of n members that fits a box: the word is cut from
// its end while the text's width (by measure) plus the room reaches the width.
std::string fitSectionText(const std::string& word, int count, int width, int room,
                           const std::function<int(const std::string&)>& measure);
