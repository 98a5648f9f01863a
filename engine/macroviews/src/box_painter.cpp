/*
 * Paints the boxes of an element tree that touch the clip area and, when asked, lists the boxes of
 * the visible rows for hit testing. paint gathers the boxes with collect, each before its members,
 * and hands them one by one to paintBox, which draws frame, title, markers and, for an unrolled
 * box, the separators and section headers. The colour object is shared by these steps and holds
 * the state of one element at a time, so paintBox prepares it first.
 */
#include "macroviews/box_painter.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "analysis/class_record.h"
#include "frontend/element_kinds.h"
#include "frontend/unit_kind.h"
#include "host/font_set.h"
#include "macroviews/macro_theme.h"

namespace {

// Halves each channel, rounding down: RGB(200, 100, 51) becomes RGB(100, 50, 25).
COLORREF halved(COLORREF color) {
  return RGB(GetRValue(color) / 2, GetGValue(color) / 2, GetBValue(color) / 2);
}

std::string sectionText(const std::string& word, int count) {
  char text[300];
  std::snprintf(text, sizeof text, "%s(%d)", word.c_str(), count);
  return text;
}

void drawText(HDC dc, int x, int y, const std::string& text) {
  TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

}  // namespace

// Counts direct children only; members nested deeper do not show in the number.
int countChildrenOfKind(const SElementBox& box, int kind) {
  return static_cast<int>(std::count_if(box.children.begin(), box.children.end(),
                                        [kind](const SElementBox& child) { return child.kind() == kind; }));
}

// Drops letters from the word's end until the text and the room fit strictly inside the width; the
// count is never cut. At 6 px a character, "Methods" with count 12, width 60 and room 20 shrinks
// to "Me(12)", as 36 + 20 < 60. With the word used up, the bare "(12)" is returned even if it is
// still too wide.
std::string fitSectionText(const std::string& word, int count, int width, int room,
                           const std::function<int(const std::string&)>& measure) {
  std::string shortened = word;
  std::string text = sectionText(shortened, count);
  while (measure(text) + room >= width && !shortened.empty()) {
    shortened.pop_back();
    text = sectionText(shortened, count);
  }
  return text;
}

CBoxPainter::CBoxPainter(HDC dc, ElementTree& tree, CFontSet& fonts, CMacroTheme& theme, int inset)
    : dc_(dc),
      colors_(std::make_unique<CBoxColors>(dc, theme)),
      tree_(tree),
      inset_(inset),
      painter_(dc, theme.HighColorShading, RGB(255, 255, 255)),
      fonts_(fonts),
      theme_(theme) {
  // The clip box is read here and not in paint, so the clipping has to be set on the device
  // context before the painter is made.
  GetClipBox(dc, &clip_);
  const SColorSet& variables = theme.getColor(UNIT_VARIABLE);
  const SColorSet& functions = theme.getColor(UNIT_FUNCTION);
  variableText_ = variables.Text;
  variableBackground_ = variables.Background;
  functionText_ = functions.Text;
  functionBackground_ = functions.Background;
}

// Returning early leaves out the whole subtree, not just the box. The edges count as inside, so a
// box that ends exactly at the area's top is still taken.
void CBoxPainter::collect(SElementBox& box, const RECT& area, std::vector<SElementBox*>& out) {
  // A box's frame, shadow and texts stay within a pixel or two of it, and its
  // members lie inside it. Another panel shows a hidden box.
  if (box.hidden || box.y > area.bottom || box.y + box.currentHeight() < area.top || box.x - 2 > area.right ||
      box.x + box.width + 2 < area.left)
    return;
  out.push_back(&box);
  // A rolled box is itself listed, but none of its members.
  if (!box.unrolled) return;
  const bool classBox = elementKind(box.kind()).classLike;
  for (SElementBox& child : box.children) {
    // A rolled section hides only its own kind of member; nested classes and other kinds in the
    // same box are still collected.
    if (classBox && child.kind() == UNIT_VARIABLE && !box.attributesUnrolled) continue;
    if (classBox && child.kind() == UNIT_FUNCTION && !box.methodsUnrolled) continue;
    collect(child, area, out);
  }
}

// The hit list receives pointers to the tree's own boxes, so they hold only as long as those boxes
// stay where they are.
void CBoxPainter::paint() {
  std::vector<SElementBox*> drawList;
  for (SElementBox& box : tree_) collect(box, clip_, drawList);
  if (hits_) {
    // The hit list takes the boxes of the visible rows whatever their
    // columns.
    const RECT rows{std::numeric_limits<LONG>::min() / 2, visible_.top, std::numeric_limits<LONG>::max() / 2,
                    visible_.bottom};
    // A box comes before its members: the last found lies on top. The list
    // may hold another panel's boxes already.
    const size_t first = hits_->size();
    for (SElementBox& box : tree_) collect(box, rows, *hits_);
    // Only the part added here is turned round: a list holding X that gains box A and its member M
    // goes from X, A, M to X, M, A.
    std::reverse(hits_->begin() + static_cast<std::ptrdiff_t>(first), hits_->end());
  }
  // Found a box before its members, every box is painted before the boxes
  // inside it.
  for (SElementBox* box : drawList) paintBox(*box);
}

// The box must have an element, which is dereferenced unchecked here and in the steps below. The
// frame comes first because its fill would cover the title and the markers.
void CBoxPainter::paintBox(SElementBox& box) {
  const CClassRecord& element = *box.element;
  colors_->prepare(element);
  const bool functionMarker = unitKindGroup(element.kind) == UNIT_FUNCTION && theme_.ContentType == MARK_SYMBOL;
  paintFrame(box);
  paintTitle(box, functionMarker);
  const COLORREF text = colors_->text(element);
  const COLORREF background = colors_->background(element);
  const int markerSize = box.sections().titleMarkerSize;
  // The circle is drawn 4 px smaller than the space kept for it, so a size of 12 gives a circle of
  // 8; at 8 or less it is left out.
  if (!box.children.empty() && markerSize > 8) {
    const COLORREF marker = blendColors(text, background);
    painter_.drawCircleMarker(box.x + 4, box.y + 4, markerSize - 4, markerSize - 4, marker, marker, !box.unrolled);
  }
  if (functionMarker) {
    painter_.drawDomeMarker(box.x + 4, box.y + 4, box.titleHeight - 4, box.titleHeight - 4,
                            blendColors(background, text), text, !element.definitions.empty());
  }
  // Separators and section headers belong to the open body, so a rolled box ends with its title
  // and markers.
  if (!box.unrolled) return;
  paintSeparators(box);
  paintSectionHeader(box, true);
  paintSectionHeader(box, false);
}

void CBoxPainter::paintFrame(const SElementBox& box) {
  const CClassRecord& element = *box.element;
  const int h = box.currentHeight();
  const COLORREF border = colors_->border(element, box.joined);
  painter_.drawBox(box.x, box.y, box.width, h, colors_->background(element), border, element.isTemplate);
  // Only class boxes cast a shadow. It lies just outside the frame: a box at 10,20 of 100x50 gets
  // a line along y 70 and one along x 110, the latter starting a pixel lower at y 21.
  if (!box.classBox) return;
  const COLORREF shadow = halved(border);
  painter_.drawStyledLine(box.x, box.y + h, box.x + box.width, box.y + h, shadow, 1, PS_SOLID);
  painter_.drawStyledLine(box.x + box.width, box.y + 1, box.x + box.width, box.y + h + 1, shadow, 1, PS_SOLID);
}

void CBoxPainter::paintTitle(const SElementBox& box, bool functionMarker) {
  const CClassRecord& element = *box.element;
  CFontSpec& font = fonts_.fontFor(unitKindGroup(element.kind));
  font.select();
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, colors_->text(element));
  int x = box.x + inset_ + 1;
  int y = box.y + inset_ + 1;
  // The text moves right by the space of each marker, in step with paintBox. With x 10, inset 2,
  // marker size 12 and title height 16, a box with both markers starts its text at 41.
  if (!box.children.empty()) x += box.sections().titleMarkerSize;
  if (functionMarker) x += box.titleHeight;
  if (isGroupBoxKind(element.kind)) {
    x += 1;
    y += 2;
  }
  drawText(dc_, x, y, element.name.str());
  // The text was drawn transparent to keep the frame's fill behind it; the opaque mode is set
  // again for later drawing.
  SetBkMode(dc_, OPAQUE);
  font.unselect();
}

void CBoxPainter::paintSeparators(const SElementBox& box) {
  const std::vector<int>& separators = box.sections().separators;
  if (separators.empty()) return;
  // Passing false keeps the separators in the border colour even in a joined box, whose frame may
  // take the background colour.
  const COLORREF color = colors_->border(*box.element, false);
  // The offsets count from below the title, not from the box's top: y 20, title height 16, inset 2
  // and offset 30 put a line at y 68.
  const int top = box.y + box.titleHeight + inset_;
  for (int offset : separators)
    painter_.drawStyledLine(box.x, top + offset, box.x + box.width, top + offset, color, 1, PS_SOLID);
}

void CBoxPainter::paintSectionHeader(const SElementBox& box, bool attributes) {
  const SBoxSections& sections = box.sections();
  const int headerY = attributes ? sections.attributesHeaderY : sections.methodsHeaderY;
  const int height = attributes ? sections.attributesHeaderHeight : sections.methodsHeaderHeight;
  const bool rolled = attributes ? !box.attributesUnrolled : !box.methodsUnrolled;
  // A header position of 0 means that the box has no such section.
  if (headerY == 0) return;
  // The word and count stand in for the members while the section is rolled; an unrolled section
  // gets the marker alone.
  if (rolled) paintSectionHeaderText(box, attributes);
  const COLORREF marker = attributes ? blendColors(variableText_, variableBackground_)
                                     : blendColors(functionText_, functionBackground_);
  // The marker sits at the right end: in a box at x 10, 100 wide, a header height of 15 gives a 12
  // px circle from 96 to 108, 2 px short of the box's edge.
  painter_.drawCircleMarker(box.x + box.width - height + 1, box.y + headerY + 3, height - 3, height - 3, marker,
                            marker, rolled);
}

void CBoxPainter::paintSectionHeaderText(const SElementBox& box, bool attributes) {
  const int kind = attributes ? UNIT_VARIABLE : UNIT_FUNCTION;
  CFontSpec& font = fonts_.fontFor(kind);
  font.select();
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, attributes ? variableText_ : functionText_);
  const SBoxSections& sections = box.sections();
  const int height = attributes ? sections.attributesHeaderHeight : sections.methodsHeaderHeight;
  // The room covers the marker at the right and the text's indent at the left. With a header
  // height of 15 and inset 2 it is 21, so in a box 100 wide the text must stay below 79 px.
  const std::string text =
      fitSectionText(attributes ? "Attributes" : "Methods", countChildrenOfKind(box, kind), box.width,
                     height + inset_ + 4, [&font](const std::string& candidate) {
                       return static_cast<int>(font.textExtent(candidate).cx);
                     });
  const int y = box.y + (attributes ? sections.attributesHeaderY + inset_ + 1 : sections.methodsHeaderY + inset_ + 4);
  drawText(dc_, box.x + inset_ + 4, y, text);
  SetBkMode(dc_, OPAQUE);
  font.unselect();
}
