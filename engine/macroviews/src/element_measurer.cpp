/*
 * Works out the title size of each box from its font and its element's name, and derives the box's
 * first width and height from it. Sizes are cached by font and name, so a name shared by many
 * boxes is measured once per font. A whole tree goes through three passes: gather the titles in
 * parallel, measure them on the calling thread, then size the boxes in parallel. After a partial
 * change only the branches marked dirty are walked. The cache key is the font's address, so an
 * entry doesn't notice a change to that font's settings.
 */
#include "macroviews/element_measurer.h"

#include "analysis/class_record.h"
#include "frontend/element_kinds.h"
#include "frontend/side_by_side.h"
#include "frontend/unit_kind.h"
#include "host/font_set.h"
#include "macroviews/macro_theme.h"

CElementMeasurer::CElementMeasurer(HDC dc, CFontSet& fonts, CMacroTheme& theme, int inset)
    : dc_(dc), fonts_(fonts), theme_(theme), inset_(inset) {
  fonts_.setDC(dc);
}

SIZE CElementMeasurer::textSize(CFontSpec& font, const std::string& text) const {
  SIZE size;
  if (measuring_) {
    // Inside measuring() the font stays selected between calls and is switched only when another
    // one is needed; outside it, each call selects and unselects its own.
    if (selected_ != &font) {
      if (selected_ != nullptr) selected_->unselect();
      font.select();
      selected_ = &font;
    }
    size = font.textExtent(text);
  } else {
    font.select();
    size = font.textExtent(text);
    font.unselect();
  }
  return grown(size);
}

SIZE CElementMeasurer::grown(SIZE size) const {
  // An empty extent stays as it is, so a missing name takes no room. Otherwise, with an inset of
  // 3, each side grows by 8: 40 by 12 becomes 48 by 20.
  if (size.cx > 0 && size.cy > 0) {
    size.cx += 2 * inset_ + 2;
    size.cy += 2 * inset_ + 2;
  }
  return size;
}

SIZE CElementMeasurer::titleSize(CFontSpec& font, const CClassRecord* element) {
  // try_emplace finds the entry or makes an empty one in a single lookup, and only a new one is
  // measured.
  auto [at, added] = titles_.try_emplace(titleKey(font, element));
  if (added) at->second = textSize(font, element != nullptr ? std::string(element->name.view()) : std::string());
  return at->second;
}

CElementMeasurer::STitleKey CElementMeasurer::titleKey(const CFontSpec& font, const CClassRecord* element) {
  return {&font, element != nullptr ? element->name.handle() : kNoElement};
}

template <class Visit>
void CElementMeasurer::measuring(const Visit& visit) {
  // measureChanged comes back in here for each level of the tree. Only the outermost call
  // unselects the font, so the inner ones don't take it away from a caller still measuring.
  const bool outermost = !measuring_;
  measuring_ = true;
  visit();
  if (!outermost) return;
  measuring_ = false;
  if (selected_ != nullptr) selected_->unselect();
  selected_ = nullptr;
}

void CElementMeasurer::measureTree(ElementTree& tree) {
  // A project's tree holds a few hundred thousand boxes and a few thousand
  // titles: the titles each box needs are gathered side by side, each top
  // box's subtree apart, then measured once each on this thread (the DC's),
  // and the boxes take their sizes side by side again.
  std::vector<std::vector<STitle>> wanted(tree.size());
  forEachSideBySide(tree.size(), [&](size_t n) {
    // Each task has its own set and writes only to wanted[n], so the tasks need no lock. A title
    // found under two top boxes is listed twice, and the cache in titleSize absorbs that.
    std::unordered_set<STitleKey, SKeyHash> seen;
    gatherTitles(tree[n], seen, wanted[n]);
  });
  measuring([&] {
    for (const std::vector<STitle>& titles : wanted)
      for (const STitle& title : titles) titleSize(*title.font, title.element);
  });
  // The tasks only read titles_ here. The lookup in sizeBox throws for a missing key, so
  // gatherTitles has to build its keys exactly as sizeBox does.
  forEachSideBySide(tree.size(), [&](size_t n) { sizeBox(tree[n]); });
}

void CElementMeasurer::gatherTitles(const SElementBox& box, std::unordered_set<STitleKey, SKeyHash>& seen,
                                    std::vector<STitle>& titles) const {
  CFontSpec& font = fontOf(box);
  if (seen.insert(titleKey(font, box.element)).second) titles.push_back({&font, box.element});
  for (const SElementBox& child : box.children) gatherTitles(child, seen, titles);
}

void CElementMeasurer::sizeBox(SElementBox& box) const {
  sizeTitle(box, titles_.at(titleKey(fontOf(box), box.element)));
  for (SElementBox& child : box.children) sizeBox(child);
}

CFontSpec& CElementMeasurer::fontOf(const SElementBox& box) const { return fonts_.fontFor(unitKindGroup(box.kind())); }

void CElementMeasurer::measureChanged(ElementTree& tree) {
  measuring([&] {
    for (SElementBox& box : tree) {
      // A clean box ends the walk for its whole subtree, so a changed box is reached only if the
      // boxes above it are marked dirty too.
      if (!box.layoutDirty) continue;
      if (!box.measured) measureTitle(box);
      measureChanged(box.children);
    }
  });
}

void CElementMeasurer::measureBox(SElementBox& box) {
  measureTitle(box);
  measureTree(box.children);
}

void CElementMeasurer::measureTitle(SElementBox& box) { sizeTitle(box, titleSize(fontOf(box), box.element)); }

void CElementMeasurer::sizeTitle(SElementBox& box, SIZE title) const {
  const int group = unitKindGroup(box.kind());
  box.titleWidth = title.cx;
  box.titleHeight = title.cy;
  // Room for the function marker in front of the name.
  if (group == UNIT_FUNCTION && theme_.ContentType == MARK_SYMBOL) box.titleWidth += box.titleHeight;
  // Taken before the additions below, so width and unrolledHeight leave them out. A 60 by 20 title
  // on a group box with children gives width 60 and unrolledHeight 20, then titleHeight 24, a
  // marker of 20 and titleWidth 60 + 2 + 20 = 82.
  box.width = box.titleWidth;
  box.unrolledHeight = box.titleHeight;
  if (isGroupBoxKind(box.kind())) {
    box.titleWidth += 2;
    box.titleHeight += 4;
  }
  if (!box.children.empty()) {
    SBoxSections& sections = box.editSections();
    sections.titleMarkerSize = box.titleHeight - 4;
    box.titleWidth += sections.titleMarkerSize;
  } else if (box.sectionsMade()) {
    // Clears the marker of a box that has lost its children, so toggleRollAt no longer has a
    // corner to hit; a box without sections has nothing to clear.
    box.editSections().titleMarkerSize = 0;
  }
  box.measured = true;
}
