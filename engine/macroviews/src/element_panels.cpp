/*
 * Holds one or two panels of element boxes stacked in one area, each under a titled header, with
 * an optional note below the first title. A build call fills the two trees, measuring sizes their
 * boxes and the headers, placing turns those sizes into positions and content extents, and
 * painting draws the boxes and refills the hit list. The calls need that order, since placing
 * reads the measured headers and painting reads the heights that placing stored.
 */
#include "macroviews/element_panels.h"

#include <algorithm>

#include "frontend/token_store.h"
#include "host/font_set.h"
#include "host/gdi_scope.h"
#include "macroviews/box_painter.h"
#include "macroviews/element_measurer.h"
#include "macroviews/element_tree_builder.h"
#include "macroviews/macro_theme.h"

// Resetting placed_ makes the next placeChanged sort and lay out everything, as new trees have no
// order yet. Titles, note and measured sizes stay.
void CElementPanels::clear() {
  hits_.clear();
  trees_[0].clear();
  trees_[1].clear();
  placed_ = false;
}

void CElementPanels::buildWhole(const CClassRecord* root, int filter, bool defaultRoll) {
  clear();
  // With one section the second tree stays empty and adds no height.
  sections_ = 1;
  CElementTreeBuilder builder(filter, defaultRoll);
  builder.buildTree(root, trees_[0], true);
}

void CElementPanels::buildShown(const CClassRecord* root, int filter, bool defaultRoll) {
  clear();
  sections_ = 2;
  CElementTreeBuilder builder(filter, defaultRoll);
  ElementTree whole;
  builder.buildTree(root, whole, true);
  splitByShownFiles(std::move(whole), trees_[0], trees_[1]);
}

void CElementPanels::buildByFile(const CClassRecord* root, int filter, bool defaultRoll, const std::string& lowerPath) {
  clear();
  sections_ = 2;
  CElementTreeBuilder builder(filter, defaultRoll);
  ElementTree whole;
  builder.buildTree(root, whole, true);
  splitByActiveFile(std::move(whole), storeVectorsOfPath(lowerPath), trees_[0], trees_[1]);
}

void CElementPanels::measure(HDC dc, CFontSet& fonts, CMacroTheme& theme) {
  CElementMeasurer measurer(dc, fonts, theme);
  measurer.measureTree(trees_[0]);
  measurer.measureTree(trees_[1]);
  measureHeaders(measurer, fonts);
}

// Headers are measured again as well, because a change may have emptied the trees or filled them.
void CElementPanels::measureChanged(HDC dc, CFontSet& fonts, CMacroTheme& theme) {
  CElementMeasurer measurer(dc, fonts, theme);
  measurer.measureChanged(trees_[0]);
  measurer.measureChanged(trees_[1]);
  measureHeaders(measurer, fonts);
}

void CElementPanels::measureHeaders(CElementMeasurer& measurer, CFontSet& fonts) {
  // The loop below stops at sections_, so a size left from an earlier two-section build would
  // otherwise still push the content down.
  headers_[1] = {0, 0};
  noteSize_ = note_.empty() ? SIZE{0, 0} : measurer.textSize(fonts.secondFont, note_);
  if (!note_.empty()) {  // 4 pixels each side, as the titles have
    noteSize_.cx += 4;
    noteSize_.cy += 4;
  }
  for (int i = 0; i < sections_; ++i) {
    // A zero width tells paintSectionHeaders that there is nothing to draw; the height still gets
    // its 4 pixels.
    headers_[i] = empty() ? SIZE{0, 0} : measurer.textSize(fonts.secondFont, titles_[i]);
    headers_[i].cy += 4;
  }
}

void CElementPanels::place(const SArrangeSettings& settings, int clientWidth, int barHeight) {
  arrange(settings, clientWidth, barHeight, true, false);
}

void CElementPanels::placeChanged(const SArrangeSettings& settings, int clientWidth, int barHeight) {
  // Boxes already sorted under equal settings keep their order. If only the width changed, say 800
  // to 600, rows wrap differently, so all is laid out without sorting; with the same width too,
  // only changed boxes are laid out anew.
  const bool sorted = placed_ && settings == placedWith_;
  arrange(settings, clientWidth, barHeight, !sorted || clientWidth != placedWidth_, sorted);
}

void CElementPanels::arrange(const SArrangeSettings& settings, int clientWidth, int barHeight, bool whole,
                             bool sorted) {
  const int width = arrangeWidth(clientWidth);
  auto arrangeAt = [&](ElementTree& tree, int top) {
    CMacroArranger arranger(tree, settings, width);
    if (!whole) return arranger.rearrangeTree(0, top);
    return sorted ? arranger.arrangeSortedTree(0, top) : arranger.arrangeTree(0, top);
  };
  // With a bar of 24, headers of 20, a note of 18 and trees 300 and 100 high, the first tree
  // starts at 62, firstHeight_ is 318, the second starts at 382 and the content ends at 482.
  const SIZE first = arrangeAt(trees_[0], barHeight + headers_[0].cy + noteSize_.cy);
  firstHeight_ = noteSize_.cy + first.cy;
  const SIZE second = arrangeAt(trees_[1], barHeight + headers_[0].cy + firstHeight_ + headers_[1].cy);
  contentWidth_ = std::max({first.cx, second.cx, headers_[0].cx, headers_[1].cx, noteSize_.cx});
  contentHeight_ = barHeight + headers_[0].cy + firstHeight_ + headers_[1].cy + second.cy;
  placed_ = true;
  placedWith_ = settings;
  placedWidth_ = clientWidth;
}

void CElementPanels::paint(HDC dc, CFontSet& fonts, CMacroTheme& theme, const RECT& visible, bool barShown) {
  fonts.setDC(dc);
  // Emptied once, before the loop, so that the list ends up with the hits of both trees.
  hits_.clear();
  for (ElementTree& tree : trees_) {
    CBoxPainter painter(dc, tree, fonts, theme);
    painter.setHitList(&hits_, visible);
    painter.paint();
  }
  paintSectionHeaders(dc, fonts, theme, barShown);
}

void CElementPanels::paintSectionHeaders(HDC dc, CFontSet& fonts, CMacroTheme& theme, bool barShown) {
  if (headers_[0].cx == 0 && headers_[1].cx == 0) return;
  const int top = barShown ? 28 : 4;
  const COLORREF background = theme.BackGroundColor;
  const COLORREF text = RGB(255 - GetRValue(background), 255 - GetGValue(background), 255 - GetBValue(background));
  // firstHeight_ already includes the note, so the note is not added again here.
  const int second = top + headers_[0].cy + firstHeight_;
  {
    host_drawing::CScopedSelect pen = host_drawing::scopedPen(dc, PS_SOLID, 1, RGB(128, 128, 128));
    // Each line runs through the middle of its header: a top of 28 and a height of 20 give 39.
    const int lines[] = {top + static_cast<int>(headers_[0].cy) / 2 + 1, second + static_cast<int>(headers_[1].cy) / 2 + 1};
    for (int i = 0; i < sections_; ++i) {
      MoveToEx(dc, 0, lines[i], nullptr);
      LineTo(dc, contentWidth_, lines[i]);
    }
  }
  // Opaque, so that each title's cell covers its line; the cell takes the
  // theme's background, on which the title's inverse colour reads.
  CFontSpec& font = fonts.secondFont;
  font.select();
  SetBkMode(dc, OPAQUE);
  const COLORREF oldBack = SetBkColor(dc, background);
  SetTextColor(dc, text);
  TextOut(dc, 28, top + 2, titles_[0].c_str(), static_cast<int>(titles_[0].size()));
  if (sections_ == 2) TextOut(dc, 28, second + 2, titles_[1].c_str(), static_cast<int>(titles_[1].size()));
  if (!note_.empty()) {
    // No line runs behind the note, so it needs no opaque cell.
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 8, top + headers_[0].cy + 4, note_.c_str(), static_cast<int>(note_.size()));
  }
  SetBkColor(dc, oldBack);
  font.unselect();
}
