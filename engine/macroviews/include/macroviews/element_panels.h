// The panels of element boxes of the element views: two in the Active File
// view (the contents of the active file, and what it only refers to) and the
// Macro File view (the active file, and the rest of the project), where both
// trees start from the same model elements and are split in two; one in the
// Macro Project view (the whole project). Each panel sits under its title,
// stacked below the view's control bar.
//
// Boxes point into the code model, so every operation runs with the view's
// analysis lock held, and the trees are emptied before the model goes.
#pragma once

#include <string>

#include "macroviews/element_box.h"
#include "macroviews/macro_arranger.h"
#include "platform/win32.h"

class CClassRecord;
class CElementMeasurer;
class CFontSet;
class CMacroTheme;

class CElementPanels {
 public:
  CElementPanels(std::string firstTitle, std::string secondTitle)
      : titles_{std::move(firstTitle), std::move(secondTitle)} {}

  // Empties both trees and the hit list.
  void clear();
  void setTitles(std::string first, std::string second) {
    titles_[0] = std::move(first);
    titles_[1] = std::move(second);
  }
  // A line of text under the first title, above its boxes ("" for none):
  // why the active file shows nothing.
  void setNote(std::string text) { note_ = std::move(text); }

  // Builds both trees from the model root: the first keeps what the split
  // keeps, the second what it drops. The Active File view splits by the
  // shown-file flag, the Macro File view by the active file (its lower-case
  // path).
  void buildShown(const CClassRecord* root, int filter, bool defaultRoll);
  void buildByFile(const CClassRecord* root, int filter, bool defaultRoll, const std::string& lowerPath);
  // One panel, the first, of every element (the Macro Project view).
  void buildWhole(const CClassRecord* root, int filter, bool defaultRoll);
  // Titles and section headers, in the DC.
  void measure(HDC dc, CFontSet& fonts, CMacroTheme& theme);
  // The titles of the boxes not yet measured (see CElementMeasurer::
  // measureChanged), and the section headers.
  void measureChanged(HDC dc, CFontSet& fonts, CMacroTheme& theme);
  // Sorts and places both trees for a client width, below a bar of that
  // height (0 when hidden) and the headers; sets the content size.
  void place(const SArrangeSettings& settings, int clientWidth, int barHeight);
  // Places the trees again where their boxes changed (the dirty ones, which
  // whoever changed them sorted), as place would; the whole trees when the
  // settings or the width differ from the last placing, sorted again only
  // for other settings (the order of a project's boxes takes the lines of
  // their overloads from the files' tokens).
  void placeChanged(const SArrangeSettings& settings, int clientWidth, int barHeight);
  // One or two panels (the Macro Project view, or the Macro File view).
  void setSections(int sections) { sections_ = sections; }
  // Forgets the boxes the last paint found hittable, which a change of the
  // trees may move.
  void clearHits() { hits_.clear(); }
  // Paints both trees and their titles; the hit list then holds the boxes in
  // the visible rectangle (the client rectangle in diagram coordinates).
  void paint(HDC dc, CFontSet& fonts, CMacroTheme& theme, const RECT& visible, bool barShown);

  // The innermost painted box at a diagram point; null when none.
  SElementBox* findAt(int px, int py) const { return findElementAt(hits_, px, py); }

  ElementTree& tree(int index) { return trees_[index]; }
  const ElementTree& tree(int index) const { return trees_[index]; }
  const HitList& hits() const { return hits_; }
  const std::string& title(int index) const { return titles_[index]; }
  SIZE headerSize(int index) const { return headers_[index]; }
  int contentWidth() const { return contentWidth_; }
  int contentHeight() const { return contentHeight_; }
  bool empty() const { return trees_[0].empty() && trees_[1].empty() && note_.empty(); }
  // 2, or 1 after buildWhole.
  int sections() const { return sections_; }

 private:
  void paintSectionHeaders(HDC dc, CFontSet& fonts, CMacroTheme& theme, bool barShown);
  void measureHeaders(CElementMeasurer& measurer, CFontSet& fonts);
  // Both trees, from their origins below the bar, the headers and the note.
  // whole: every box, sorted first unless sorted (with these settings).
  void arrange(const SArrangeSettings& settings, int clientWidth, int barHeight, bool whole, bool sorted);

  std::string titles_[2];
  std::string note_;
  SIZE noteSize_{0, 0};
  ElementTree trees_[2];
  HitList hits_;
  SIZE headers_[2]{{0, 0}, {0, 0}};
  int firstHeight_ = 0;  // height of the first tree as placed
  int contentWidth_ = 0;
  int contentHeight_ = 0;
  int sections_ = 2;
  // What the trees were last placed with.
  bool placed_ = false;
  SArrangeSettings placedWith_;
  int placedWidth_ = 0;
};
