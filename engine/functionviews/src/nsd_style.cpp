/*
 * Holds the default look of a diagram and moves it to and from an XML file. Three tables pair
 * element names with style members, and reading, writing and the handing out of the device context
 * all loop over them. Loading goes over an existing style: an element the file lacks leaves its
 * member as it was, so defaults or earlier settings show through.
 */
#include "functionviews/nsd_style.h"

#include <exception>
#include <utility>

#include "frontend/statement_kinds.h"
#include "functionviews/flow_style.h"
#include "host/painter.h"
#include "host/xml_document.h"

namespace {

// The value elements: each applies the own value of the first child of
// that name, when there is one.
bool readDecimalValue(const CXmlElement& parent, const std::string& name, int& value) {
  // A missing element returns false and leaves value untouched, which is what lets a partial file
  // keep the other settings.
  const CXmlElement* element = parent.findChild(name);
  if (element == nullptr) return false;
  value = styleDecimal(element->value);
  return true;
}

bool readHexValue(const CXmlElement& parent, const std::string& name, COLORREF& value) {
  const CXmlElement* element = parent.findChild(name);
  if (element == nullptr) return false;
  value = styleColor(element->value);
  return true;
}

bool readFlagValue(const CXmlElement& parent, const std::string& name, bool& value) {
  const CXmlElement* element = parent.findChild(name);
  if (element == nullptr) return false;
  // Only 1 switches a flag on; a parsed 0 or 2 both give false.
  value = styleDecimal(element->value) == 1;
  return true;
}

const char kRootName[] = "NSDColorXML";
const char kVersion[] = "1.0";

// The metrics by the names the file gives them, in the file's order.
std::pair<const char*, int SNSDStyle::*> const kMetrics[] = {
    {"StartX", &SNSDStyle::StartX},
    {"StartY", &SNSDStyle::StartY},
    {"LoopWidth", &SNSDStyle::LoopWidth},
    {"TryCatchWidth", &SNSDStyle::TryCatchWidth},
    {"TryCatchHeight", &SNSDStyle::TryCatchHeight},
    {"StatementDistance", &SNSDStyle::StatementDistance},
    {"TextMarginWidth", &SNSDStyle::TextMarginWidth},
    {"TextMarginHeight", &SNSDStyle::TextMarginHeight},
    {"TitleMarginWidth", &SNSDStyle::TitleMarginWidth},
    {"TitleMarginHeight", &SNSDStyle::TitleMarginHeight},
};

// Members are reached through pointers to members, so one row serves both applyNSDStyle and
// writeNSDStyle. The string is the element name in saved files: changing it makes files written
// earlier lose that setting on reading.
std::pair<const char*, SColorSet SNSDStyle::*> const kColorSets[] = {
    {"TitleColor", &SNSDStyle::TitleColor},       {"ProcessColor", &SNSDStyle::ProcessColor},
    {"IfColor", &SNSDStyle::IfColor},             {"IfYesColor", &SNSDStyle::IfYesColor},
    {"IfNoColor", &SNSDStyle::IfNoColor},         {"SwitchColor", &SNSDStyle::SwitchColor},
    {"CaseColor", &SNSDStyle::CaseColor},         {"LoopColor", &SNSDStyle::LoopColor},
    {"TryCatchColor", &SNSDStyle::TryCatchColor},
};

// DetailFont has no row here, so it is neither loaded nor saved and setDC has to treat it
// separately.
std::pair<const char*, CFontSpec SNSDStyle::*> const kFonts[] = {
    {"TitleFont", &SNSDStyle::TitleFont},       {"ProcessFont", &SNSDStyle::ProcessFont},
    {"IfFont", &SNSDStyle::IfFont},             {"IfYesFont", &SNSDStyle::IfYesFont},
    {"IfNoFont", &SNSDStyle::IfNoFont},         {"SwitchFont", &SNSDStyle::SwitchFont},
    {"CaseFont", &SNSDStyle::CaseFont},         {"LoopFont", &SNSDStyle::LoopFont},
    {"TryCatchFont", &SNSDStyle::TryCatchFont},
};

}  // namespace

// Colours are COLORREF values, with red in the lowest byte: 0xFF0000 is blue, and 0xC8C8FF is a
// light red (red 0xFF, green and blue 0xC8).
SNSDStyle::SNSDStyle()
    : BackGroundColor(0xFFFFFF),
      HighColorShading(kShadingDownBrighten),
      ShowTitle(false),
      MarkSimpleIf(true),
      ExceptionColor(0xC8C8FF),
      TitleColor{0xFFFFFF, 0x646464, 0x646464},
      ProcessColor{0xFF0000, 0x000000, 0xF0FFF0},
      IfColor{0x000000, 0x000000, 0xB6FFE1},
      IfYesColor{0xC80000, 0xFFFFE0, 0xFFFFE0},
      IfNoColor{0x0000C8, 0xE1B6FC, 0xE1B6FC},
      SwitchColor{0x000000, 0x000000, 0xE1E4FF},
      CaseColor{0x000000, 0xC8FFC8, 0xC8FFC8},
      LoopColor{0x000000, 0x000000, 0xFCE1B6},
      TryCatchColor{0x000000, 0x000000, 0xF5D1D1},
      StartX(5),
      StartY(5),
      LoopWidth(30),
      TryCatchWidth(20),
      TryCatchHeight(10),
      StatementDistance(1),
      TextMarginWidth(2),
      TextMarginHeight(2),
      TitleMarginWidth(4),
      TitleMarginHeight(1) {
  // The fonts are created before any drawing context is known; setDC supplies it later.
  TitleFont.create("Verdana", 12, true);
  ProcessFont.create("Verdana", 8, false);
  for (CFontSpec* font : {&IfFont, &IfYesFont, &IfNoFont, &SwitchFont, &CaseFont, &LoopFont, &TryCatchFont})
    font->create("Verdana", 8, true);
  DetailFont.create("Arial", 14, true);
  // In paintIfWithoutMark this limits how far a condition leans right once its block is wider than
  // twice the value, here 960; zero turns that limit off. It has no row in kMetrics, so style
  // files do not carry it.
  TextWidth = 480;  // about eighty characters
}

void SNSDStyle::setDC(HDC dc) {
  for (const auto& [name, font] : kFonts) (this->*font).dc = dc;
  DetailFont.dc = dc;
}

// Picks the colours by the look in the kind's table row; a kind without a row gets the process
// colours, as does a look not listed. ExceptionColor plays no part here, so the details box of a
// block ending in a jump still uses the set of its kind. The result refers into style and is valid
// only as long as style is.
const SColorSet& nsdColorSet(const SNSDStyle& style, int kind) {
  const SStatementKind* row = findStatementKind(kind);
  switch (row != nullptr ? row->nsd.look : NSD_LOOK_PROCESS) {
    case NSD_LOOK_IF: return style.IfColor;
    case NSD_LOOK_LOOP: return style.LoopColor;
    case NSD_LOOK_SWITCH: return style.SwitchColor;
    case NSD_LOOK_CASE: return style.CaseColor;
    case NSD_LOOK_TRY_CATCH: return style.TryCatchColor;
    default: return style.ProcessColor;
  }
}

void applyNSDStyle(const CXmlElement& root, SNSDStyle& style, bool readMarkSimpleIf) {
  readDecimalValue(root, "HighColorShading", style.HighColorShading);
  readHexValue(root, "BackGroundColor", style.BackGroundColor);
  readFlagValue(root, "ShowTitle", style.ShowTitle);
  // With readMarkSimpleIf false the caller's current choice survives, whatever the file says.
  if (readMarkSimpleIf) readFlagValue(root, "MarkSimpleIf", style.MarkSimpleIf);
  for (const auto& [name, metric] : kMetrics) readDecimalValue(root, name, style.*metric);
  // A single colour: only the element's own value counts, so one written as
  // a colour set reads as black.
  readHexValue(root, "ExceptionColor", style.ExceptionColor);
  for (const auto& [name, colors] : kColorSets) readColorSet(root, name, style.*colors);
  for (const auto& [name, font] : kFonts) readFontElement(root, name, style.*font);
}

// Returns false only when loading throws a standard exception; absent elements are no failure.
bool readNSDStyle(const std::string& path, SNSDStyle& style, bool readMarkSimpleIf) {
  // The whole file is read before anything is applied, so a broken file
  // leaves the style as it was.
  CXmlDocument document;
  try {
    document.load(path);
  } catch (const std::exception&) {
    return false;
  }
  applyNSDStyle(document.root, style, readMarkSimpleIf);
  return true;
}

bool writeNSDStyle(const std::string& path, const SNSDStyle& style) {
  CXmlDocument document;
  CXmlElement& root = document.root;
  // Assigning replaces the whole root element, so it has to come before anything is appended; the
  // reference still names document.root afterwards.
  root = CXmlElement(kRootName);
  root.appendAttribute({"Version", kVersion});
  root.appendChild(CXmlElement("HighColorShading", std::to_string(style.HighColorShading)));
  root.appendChild(CXmlElement("BackGroundColor", styleColorText(style.BackGroundColor)));
  // Flags are written as 1 or 0 to match the comparison with 1 in readFlagValue.
  root.appendChild(CXmlElement("ShowTitle", style.ShowTitle ? "1" : "0"));
  root.appendChild(CXmlElement("MarkSimpleIf", style.MarkSimpleIf ? "1" : "0"));
  for (const auto& [name, metric] : kMetrics) root.appendChild(CXmlElement(name, std::to_string(style.*metric)));
  root.appendChild(CXmlElement("ExceptionColor", styleColorText(style.ExceptionColor)));
  for (const auto& [name, colors] : kColorSets) root.appendChild(writeColorSet(name, style.*colors));
  for (const auto& [name, font] : kFonts) root.appendChild(writeFontElement(name, style.*font));
  // A save that throws a standard exception is reported as false, not passed on to the caller.
  try {
    document.save(path);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}
