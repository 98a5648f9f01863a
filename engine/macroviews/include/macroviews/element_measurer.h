// The measure stage of the element layout: every box gets the size of its
// title in the font of its element kind, and the roll marker room.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "macroviews/element_box.h"
#include "platform/win32.h"

class CClassRecord;
class CFontSet;
class CFontSpec;
class CMacroTheme;

class CElementMeasurer {
 public:
  // Gives the DC to every font of the set, as each measure pass does first.
  CElementMeasurer(HDC dc, CFontSet& fonts, CMacroTheme& theme, int inset = 1);

  // Every box of the tree. A font stays selected from one text to the next
  // of the same font until every title is measured.
  void measureTree(ElementTree& tree);
  void measureBox(SElementBox& box);
  // Measures the boxes not yet measured, which lie on the paths of dirty
  // boxes (new boxes are dirty, and so is every box around a change).
  void measureChanged(ElementTree& tree);
  // The extent of the text in the font, each side grown by 2 x inset + 2
  // when both are above 0.
  SIZE textSize(CFontSpec& font, const std::string& text) const;

 private:
  // A title's size: the elements of one name share it (a project copied
  // into several folders names most of its elements alike), so each name
  // is measured once a pass in each font. Null: a box without an element.
  SIZE titleSize(CFontSpec& font, const CClassRecord* element);
  SIZE grown(SIZE size) const;
  // The box's own title and marker room, not what it holds.
  void measureTitle(SElementBox& box);
  // The same from its title's size.
  void sizeTitle(SElementBox& box, SIZE title) const;
  CFontSpec& fontOf(const SElementBox& box) const;
  template <class Visit>
  void measuring(const Visit& visit);

  HDC dc_;
  CFontSet& fonts_;
  CMacroTheme& theme_;
  int inset_;
  bool measuring_ = false;          // within measureTree
  mutable CFontSpec* selected_ = nullptr;  // the font left selected meanwhile
  // By font and name handle, the titles measured in this pass.
  using STitleKey = std::pair<const CFontSpec*, uint32_t>;
  static constexpr uint32_t kNoElement = UINT32_MAX;  // the handle of a box without an element
  static STitleKey titleKey(const CFontSpec& font, const CClassRecord* element);
  struct SKeyHash {
    size_t operator()(const STitleKey& key) const {
      return std::hash<const void*>()(key.first) ^ (static_cast<size_t>(key.second) * 0x9E3779B97F4A7C15ull);
    }
  };
  std::unordered_map<STitleKey, SIZE, SKeyHash> titles_;
  // A title a subtree needs, once for each key.
  struct STitle {
    CFontSpec* font;
    const CClassRecord* element;
  };
  void gatherTitles(const SElementBox& box, std::unordered_set<STitleKey, SKeyHash>& seen,
                    std::vector<STitle>& titles) const;
  // The subtree's boxes from the titles measured.
  void sizeBox(SElementBox& box) const;
};
