#include "macroviews/element_measurer.h"

#include "analysis/class_record.h"
#include "frontend/element_kinds.h"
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
  if (size.cx > 0 && size.cy > 0) {
    size.cx += 2 * inset_ + 2;
    size.cy += 2 * inset_ + 2;
  }
  return size;
}

SIZE CElementMeasurer::titleSize(CFontSpec& font, uint32_t nameHandle, std::string_view name) {
  auto [at, added] = titles_.try_emplace({&font, nameHandle});
  if (added) at->second = textSize(font, std::string(name));
  return at->second;
}

template <class Visit>
void CElementMeasurer::measuring(const Visit& visit) {
  const bool outermost = !measuring_;
  measuring_ = true;
  visit();
  if (!outermost) return;
  measuring_ = false;
  if (selected_ != nullptr) selected_->unselect();
  selected_ = nullptr;
}

void CElementMeasurer::measureTree(ElementTree& tree) {
  measuring([&] {
    for (SElementBox& box : tree) measureBox(box);
  });
}

void CElementMeasurer::measureChanged(ElementTree& tree) {
  measuring([&] {
    for (SElementBox& box : tree) {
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

void CElementMeasurer::measureTitle(SElementBox& box) {
  const int group = unitKindGroup(box.kind());
  CFontSpec& font = fonts_.fontFor(group);
  const SIZE title = box.element ? titleSize(font, box.element->name.handle(), box.element->name.view())
                                 : textSize(font, std::string());
  box.titleWidth = title.cx;
  box.titleHeight = title.cy;
  // Room for the function marker in front of the name.
  if (group == UNIT_FUNCTION && theme_.ContentType == MARK_SYMBOL) box.titleWidth += box.titleHeight;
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
    box.editSections().titleMarkerSize = 0;
  }
  box.measured = true;
}
