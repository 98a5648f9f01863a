/*
 * Gives a flow chart style its built-in looks, overlays them with what an XML style file names,
 * and writes a style out as such a file. Reading works by omission: what the file leaves out keeps
 * the value the field had, so the constructor's defaults show through. Reader and writer walk the
 * same tables of element names and member pointers (kFlowColors, kFlowRatios and their like), so a
 * new table entry is both read and written without further code. Numbers and colours pass through
 * styleDecimal, styleColor and styleColorText, which fix their text form.
 */
#include "functionviews/flow_style.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "host/xml_document.h"

namespace {

// Written only: applyFlowStyle checks neither the root's name nor its version, so a root with
// other values is applied too.
const char kRootName[] = "FlowviewColorXML";
const char kVersion[] = "1.1";
constexpr int kMaxFontPoints = 10000;

// The 32-bit long of the platform the files come from.
long long clampToLong32(long long value) {
  // strtoll answers 64 bits, so a plain cast would wrap: 4294967295 would become -1, where
  // clamping gives 2147483647.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return value;
}

// The constructor fills this by position, so a member moved or inserted here shifts the values in
// all three of its lists.
struct SRatioDefaults {
  bool showText;
  int startEndSize;
  bool startEndBold;
  int textSize;  // processing, condition and loop fonts
  int explainSize;
  bool explainBold;
  int xSize, ySize, xSpace, ySpace, arrowSize;
  const char* loopLabel;
  const char* yesLabel;
  const char* noLabel;
  int explainType;
};

void setRatioDefaults(SFlowRatioStyle& ratio, const SRatioDefaults& d) {
  ratio.ShowText = d.showText;
  ratio.StartEndFont.create("Arial", d.startEndSize, d.startEndBold);
  ratio.ProcessingFont.create("Arial", d.textSize, false);
  ratio.ConditionFont.create("Arial", d.textSize, false);
  ratio.LoopFont.create("Arial", d.textSize, false);
  ratio.ExplainFont.create("Arial", d.explainSize, d.explainBold);
  ratio.XSize = d.xSize;
  ratio.YSize = d.ySize;
  ratio.XSpace = d.xSpace;
  ratio.YSpace = d.ySpace;
  ratio.ArrowSize = d.arrowSize;
  ratio.LoopLabel = d.loopLabel;
  ratio.YesLabel = d.yesLabel;
  ratio.NoLabel = d.noLabel;
  ratio.ExplainType = d.explainType;
}

const CXmlElement* valueElement(const CXmlElement& parent, const char* name) { return parent.findChild(name); }

// A missing element leaves the field alone, but one that is there without a leading number sets it
// to 0.
void readDecimal(const CXmlElement& parent, const char* name, int& field) {
  if (const CXmlElement* element = valueElement(parent, name)) field = styleDecimal(element->value);
}
// Only the number 1 means true; 0, 2 or a word such as "true" all read as false.
void readFlag(const CXmlElement& parent, const char* name, bool& field) {
  if (const CXmlElement* element = valueElement(parent, name)) field = styleDecimal(element->value) == 1;
}
void readColor(const CXmlElement& parent, const char* name, COLORREF& field) {
  if (const CXmlElement* element = valueElement(parent, name)) field = styleColor(element->value);
}

CXmlElement decimalElement(const char* name, int value) { return CXmlElement(name, std::to_string(value)); }
CXmlElement colorElement(const char* name, COLORREF value) { return CXmlElement(name, styleColorText(value)); }

}  // namespace

// Parsing stops at the first character that is no digit: "12pt" gives 12, and text without a
// number gives 0.
int styleDecimal(const std::string& text) {
  return static_cast<int>(clampToLong32(std::strtoll(text.c_str(), nullptr, 10)));
}

// The text is hexadecimal, with or without "0x". The step through int32_t keeps the bits of a
// negative number, so "-1" gives 0xFFFFFFFF.
COLORREF styleColor(const std::string& text) {
  return static_cast<COLORREF>(static_cast<int32_t>(clampToLong32(std::strtoll(text.c_str(), nullptr, 16))));
}

// Pads to six lower-case digits, so 0x00008B becomes "00008b". A value above 0xFFFFFF takes up to
// eight, which the buffer holds with its end mark.
std::string styleColorText(COLORREF color) {
  char text[16];
  std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(color));
  return text;
}

void SFlowRatioStyle::setDC(HDC dc) {
  for (const auto& [name, font] : kFlowRatioFonts) (this->*font).dc = dc;
}

// A look other than condition or loop gets the processing font; colors() chooses by the same rule,
// so a cell's font and colours stay matched.
CFontSpec& SFlowRatioStyle::font(int look) {
  switch (look) {
    case FLOW_LOOK_CONDITION: return ConditionFont;
    case FLOW_LOOK_LOOP: return LoopFont;
    default: return ProcessingFont;
  }
}

const SColorSet& SFlowStyle::colors(int look) const {
  switch (look) {
    case FLOW_LOOK_CONDITION: return ConditionColor;
    case FLOW_LOOK_LOOP: return LoopColor;
    default: return ProcessingColor;
  }
}

// A COLORREF holds its bytes as blue, green, red from the top: 0xFACE87 is red 0x87, green 0xCE,
// blue 0xFA, not the order of a web colour.
SFlowStyle::SFlowStyle() {
  StartEndColor = {0x000000, 0x2FFFAD, 0x2FFFAD};
  ProcessingColor = {0xFFFFFF, 0xEE687B, 0xEE687B};
  ConditionColor = {0x00008B, 0xC1B6FF, 0xC1B6FF};
  LoopColor = {0x000000, 0xFACE87, 0xFACE87};
  AutoDetailsFont.create("Arial", 13, false);
  // The five numbers before the labels are XSize, YSize, XSpace, YSpace and ArrowSize, so a cell
  // at ratio 16 is 180 by 80 with an arrow size of 16.
  setRatioDefaults(Ratio1x, {false, 8, false, 7, 7, false, 41, 21, 50, 40, 3, "", "", "", 0});
  setRatioDefaults(Ratio4x, {true, 11, false, 9, 11, false, 81, 41, 100, 80, 7, "L", "Y", "N", 1});
  setRatioDefaults(Ratio16x, {true, 18, true, 13, 14, true, 180, 80, 220, 160, 16, "Loop", "Yes", "No", 2});
  // About sixty characters at ratio 4, eighty at 16.
  Ratio4x.TextWidth = 320;
  Ratio16x.TextWidth = 560;
}

// Any ratio but 1 and 4 means 16, the same rule by which CFunctionViewBar::setRatio checks its
// buttons.
SFlowRatioStyle& SFlowStyle::ratio(int zoomRatio) {
  return zoomRatio == 1 ? Ratio1x : zoomRatio == 4 ? Ratio4x : Ratio16x;
}

const SFlowRatioStyle& SFlowStyle::ratio(int zoomRatio) const {
  return zoomRatio == 1 ? Ratio1x : zoomRatio == 4 ? Ratio4x : Ratio16x;
}

// Each attribute counts by itself: an element with only "Border" changes the border and keeps the
// other two colours.
void readColorSet(const CXmlElement& parent, const std::string& name, SColorSet& colors) {
  const CXmlElement* element = parent.findChild(name);
  if (element == nullptr) return;
  if (const CXmlAttribute* text = element->findAttribute("Text")) colors.Text = styleColor(text->value);
  if (const CXmlAttribute* border = element->findAttribute("Border")) colors.Border = styleColor(border->value);
  if (const CXmlAttribute* back = element->findAttribute("Background")) colors.Background = styleColor(back->value);
}

void readFontElement(const CXmlElement& parent, const std::string& name, CFontSpec& font) {
  const CXmlElement* element = parent.findChild(name);
  if (element == nullptr) return;
  const CXmlAttribute* face = element->findAttribute("Name");
  const CXmlAttribute* size = element->findAttribute("Size");
  const CXmlAttribute* bold = element->findAttribute("Bold");
  // Unlike a colour set, a font is taken whole or not at all, since create() needs face, size and
  // weight together.
  if (face == nullptr || size == nullptr || bold == nullptr) return;
  // A size far beyond any that can be drawn is kept to one that the font's
  // tenths-of-a-point height still holds.
  const int points = std::clamp(styleDecimal(size->value), -kMaxFontPoints, kMaxFontPoints);
  // A size of 20000 arrives here as 10000, which is 100000 tenths of a point.
  font.create(face->value, points, styleDecimal(bold->value) == 1);
}

// Reads the flag, the numbers and the fonts; the loop, yes and no labels are not among them and
// keep their defaults.
void readRatioStyle(const CXmlElement& parent, const std::string& name, SFlowRatioStyle& ratio) {
  const CXmlElement* block = parent.findChild(name);
  if (block == nullptr) return;
  readFlag(*block, "ShowText", ratio.ShowText);
  for (const auto& [element, number] : kFlowRatioNumbers) readDecimal(*block, element, ratio.*number);
  for (const auto& [element, font] : kFlowRatioFonts) readFontElement(*block, element, ratio.*font);
}

void readFlowStyle(const std::string& path, SFlowStyle& style) {
  // The whole file is parsed before anything is applied, so a broken file
  // changes nothing.
  CXmlDocument document;
  try {
    document.load(path);
  } catch (const std::exception&) {
    // The caller is not told: the style simply stays as it was, which the engine's constructor
    // counts on for its built-in look.
    return;
  }
  applyFlowStyle(document.root, style);
}

// Merges into the style rather than replacing it, so applying two roots in turn leaves the second
// one's values where both name a field.
void applyFlowStyle(const CXmlElement& root, SFlowStyle& style) {
  readDecimal(root, "HighColorShading", style.HighColorShading);
  for (const auto& [name, color] : kFlowColors) readColor(root, name, style.*color);
  for (const auto& [name, colors] : kFlowColorSets) readColorSet(root, name, style.*colors);
  for (const auto& [name, font] : kFlowFonts) readFontElement(root, name, style.*font);
  for (const auto& [name, ratio] : kFlowRatios) readRatioStyle(root, name, style.*ratio);
}

CXmlElement writeColorSet(const std::string& name, const SColorSet& colors) {
  CXmlElement element(name);
  element.appendAttribute({"Text", styleColorText(colors.Text)});
  element.appendAttribute({"Border", styleColorText(colors.Border)});
  element.appendAttribute({"Background", styleColorText(colors.Background)});
  return element;
}

// All three attributes are written every time, because readFontElement ignores an element that
// lacks one.
CXmlElement writeFontElement(const std::string& name, const CFontSpec& font) {
  CXmlElement element(name);
  element.appendAttribute({"Name", font.faceName()});
  element.appendAttribute({"Size", std::to_string(font.pointSize())});
  element.appendAttribute({"Bold", font.bold() ? "1" : "0"});
  return element;
}

CXmlElement writeRatioStyle(const std::string& name, const SFlowRatioStyle& ratio) {
  CXmlElement block(name);
  block.appendChild(decimalElement("ShowText", ratio.ShowText ? 1 : 0));
  for (const auto& [element, number] : kFlowRatioNumbers) block.appendChild(decimalElement(element, ratio.*number));
  for (const auto& [element, font] : kFlowRatioFonts) block.appendChild(writeFontElement(element, ratio.*font));
  return block;
}

// Writes every field of the tables, changed or not, so the file does not depend on the built-in
// defaults. Answers false when saving throws a standard exception.
bool writeFlowStyle(const std::string& path, const SFlowStyle& style) {
  CXmlDocument document;
  document.root = CXmlElement(kRootName);
  document.root.appendAttribute({"Version", kVersion});
  CXmlElement& root = document.root;
  root.appendChild(decimalElement("HighColorShading", style.HighColorShading));
  for (const auto& [name, color] : kFlowColors) root.appendChild(colorElement(name, style.*color));
  for (const auto& [name, colors] : kFlowColorSets) root.appendChild(writeColorSet(name, style.*colors));
  for (const auto& [name, font] : kFlowFonts) root.appendChild(writeFontElement(name, style.*font));
  for (const auto& [name, ratio] : kFlowRatios) root.appendChild(writeRatioStyle(name, style.*ratio));
  try {
    document.save(path);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}
