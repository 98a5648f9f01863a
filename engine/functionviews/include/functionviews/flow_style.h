// The style the flow chart is drawn in: line colours, the colours of the
// shape kinds, the details font and, per zoom ratio (1, 4, 16), the shape
// sizes, spacing, arrow size, fonts and whether texts are shown; and the
// flow style file of the Color folder ("defaultFlow", themes ".fcx"), with
// the element readers and writers the NSD style file shares.
//
// Reading is lenient: each element present is applied, a missing one keeps
// the current value, the root's name and version are not checked, numbers
// are read as the C library reads them (text that is no number gives 0),
// and a file that does not load changes nothing.
#pragma once

#include <string>
#include <utility>

#include "frontend/statement_kinds.h"
#include "host/color_set.h"
#include "host/font_spec.h"
#include "host/xml_element.h"
#include "platform/win32.h"

// The part of the style that depends on the zoom ratio.
struct SFlowRatioStyle {
  // Five empty fonts, three empty labels, texts hidden, every number 0.
  SFlowRatioStyle() = default;

  // Gives the five fonts the DC they measure and draw in.
  void setDC(HDC dc);
  // The font of a shape's text by its look (a FlowLook).
  CFontSpec& font(int look);

  bool ShowText = false;  // statement texts are written into the shapes
  CFontSpec StartEndFont;
  CFontSpec ProcessingFont;
  CFontSpec ConditionFont;
  CFontSpec LoopFont;
  CFontSpec ExplainFont;
  int XSize = 0;   // shape width
  int YSize = 0;   // shape height
  int XSpace = 0;  // horizontal pitch of the shape grid
  int YSpace = 0;  // vertical pitch
  int ArrowSize = 0;
  // Not in the file: fixed per ratio.
  std::string LoopLabel;
  std::string YesLabel;
  std::string NoLabel;
  int ExplainType = 0;
  // Not in the file: the widest a line of a shape's text is written, in
  // pixels (a longer line is cut and ended with ".."); 0 for no limit.
  int TextWidth = 0;
};

struct SFlowStyle {
  // The built-in style.
  SFlowStyle();

  // The block of a zoom ratio: 1 and 4 their own, any other value 16's.
  SFlowRatioStyle& ratio(int zoomRatio);
  const SFlowRatioStyle& ratio(int zoomRatio) const;
  // The colour set of a shape by its look (a FlowLook).
  const SColorSet& colors(int look) const;

  COLORREF BackGroundColor = 0xFFFFFF;
  int HighColorShading = 3;  // a ShadingMode, taken as read
  COLORREF NormalLineColor = 0x000000;
  COLORREF LoopArrowColor = 0x800000;
  COLORREF ConditionYesColor = 0x008000;
  COLORREF ConditionNoColor = 0x0000FF;
  COLORREF ReturnLineColor = 0xCC3299;
  // Not in the file: the line of a throw, which ends its path as a return
  // does.
  COLORREF ThrowLineColor = 0x0060E0;
  SColorSet StartEndColor;
  SColorSet ProcessingColor;
  SColorSet ConditionColor;
  SColorSet LoopColor;
  CFontSpec AutoDetailsFont;
  RECT Margins{10, 10, 20, 10};  // left, top, right, bottom; not in the file
  SFlowRatioStyle Ratio1x;
  SFlowRatioStyle Ratio4x;
  SFlowRatioStyle Ratio16x;
};

// The members the flow style file holds, by the names it gives them and in
// the order it writes them: its reader, its writer and the style editor's
// flow page go through these lists. Besides them the file holds
// "HighColorShading" first, and each ratio block "ShowText" first.
inline constexpr std::pair<const char*, COLORREF SFlowStyle::*> kFlowColors[] = {
    {"BackGroundColor", &SFlowStyle::BackGroundColor},     {"NormalLineColor", &SFlowStyle::NormalLineColor},
    {"ReturnLineColor", &SFlowStyle::ReturnLineColor},     {"ConditionYesColor", &SFlowStyle::ConditionYesColor},
    {"ConditionNoColor", &SFlowStyle::ConditionNoColor},   {"LoopArrowColor", &SFlowStyle::LoopArrowColor},
};
inline constexpr std::pair<const char*, SColorSet SFlowStyle::*> kFlowColorSets[] = {
    {"StartEndColor", &SFlowStyle::StartEndColor},
    {"ProcessingColor", &SFlowStyle::ProcessingColor},
    {"ConditionColor", &SFlowStyle::ConditionColor},
    {"LoopColor", &SFlowStyle::LoopColor},
};
inline constexpr std::pair<const char*, CFontSpec SFlowStyle::*> kFlowFonts[] = {
    {"AutoDetailsFont", &SFlowStyle::AutoDetailsFont},
};
inline constexpr std::pair<const char*, SFlowRatioStyle SFlowStyle::*> kFlowRatios[] = {
    {"Ratio1x", &SFlowStyle::Ratio1x},
    {"Ratio4x", &SFlowStyle::Ratio4x},
    {"Ratio16x", &SFlowStyle::Ratio16x},
};
// A ratio block's numbers: the shape sizes and spacing, then the arrow size
// and the explanation mode.
inline constexpr std::pair<const char*, int SFlowRatioStyle::*> kFlowRatioNumbers[] = {
    {"XSize", &SFlowRatioStyle::XSize},         {"YSize", &SFlowRatioStyle::YSize},
    {"XSpace", &SFlowRatioStyle::XSpace},       {"YSpace", &SFlowRatioStyle::YSpace},
    {"ArrowSize", &SFlowRatioStyle::ArrowSize}, {"ExplainType", &SFlowRatioStyle::ExplainType},
};
inline constexpr std::pair<const char*, CFontSpec SFlowRatioStyle::*> kFlowRatioFonts[] = {
    {"StartEndFont", &SFlowRatioStyle::StartEndFont}, {"ProcessingFont", &SFlowRatioStyle::ProcessingFont},
    {"ConditionFont", &SFlowRatioStyle::ConditionFont}, {"LoopFont", &SFlowRatioStyle::LoopFont},
    {"ExplainFont", &SFlowRatioStyle::ExplainFont},
};

// Numbers as the style files hold them: decimal like atoi, colours like
// strtol with base 16 (an optional 0x), both within the 32-bit range that
// the files were written for; text that is no number gives 0.
int styleDecimal(const std::string& text);
COLORREF styleColor(const std::string& text);
// "%06x".
std::string styleColorText(COLORREF color);

// Reads the flow style file over the record; a file that cannot be loaded
// or parsed leaves the record as it was.
void readFlowStyle(const std::string& path, SFlowStyle& style);
// Applies a flow style document's root element to the record.
void applyFlowStyle(const CXmlElement& root, SFlowStyle& style);
// The element readers: each applies the first child of the parent with
// exactly that name, when there is one.
void readRatioStyle(const CXmlElement& parent, const std::string& name, SFlowRatioStyle& ratio);
// Each of "Text", "Border" and "Background" that is present replaces its
// colour.
void readColorSet(const CXmlElement& parent, const std::string& name, SColorSet& colors);
// Re-makes the font only when "Name", "Size" and "Bold" are all present;
// bold when "Bold" reads as exactly 1.
void readFontElement(const CXmlElement& parent, const std::string& name, CFontSpec& font);

// Writes the style as a flow style file (root "FlowviewColorXML", version
// "1.1", the elements in the style editor's order). False when it cannot be
// saved; the caller reports that.
bool writeFlowStyle(const std::string& path, const SFlowStyle& style);
// The element writers; each answers an element for the caller to append.
CXmlElement writeRatioStyle(const std::string& name, const SFlowRatioStyle& ratio);
CXmlElement writeColorSet(const std::string& name, const SColorSet& colors);
CXmlElement writeFontElement(const std::string& name, const CFontSpec& font);
