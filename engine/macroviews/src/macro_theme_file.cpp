#include "macroviews/macro_theme_file.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <utility>
#include <vector>

#include "host/font_set.h"
#include "host/xml_document.h"
#include "platform/files.h"

namespace {

// The element kinds as the files store them, in their order.
const std::pair<const char*, int> kKindItems[] = {{"Namespace", 8}, {"Class", 4},     {"Struct", 5}, {"Union", 6},
                                                   {"Variable", 12}, {"Function", 18}, {"Enum", 7}};
const char kRootName[] = "MacroviewColorXML";
const char kVersion[] = "1.3";

COLORREF hexValue(const std::string& text) { return static_cast<COLORREF>(std::strtol(text.c_str(), nullptr, 16)); }
std::string hexText(COLORREF color) {
  char text[16];
  std::snprintf(text, sizeof text, "%06x", color);
  return text;
}

// The theme's scalar fields by the names the file gives them: decimal when
// the field is a number, hexadecimal when it is a colour.
struct SScalar {
  const char* name;
  int* number;
  COLORREF* color;
};
std::vector<SScalar> scalars(CMacroTheme& theme) {
  return {{"HighColorShading", &theme.HighColorShading, nullptr},
          {"UnitSpace", &theme.UnitSpace, nullptr},
          {"Grouping", &theme.Grouping, nullptr},
          {"BackGroundColor", nullptr, &theme.BackGroundColor},
          {"ContentType", &theme.ContentType, nullptr},
          {"ContentColor", nullptr, &theme.ContentColor},
          {"PublicType", &theme.PublicType, nullptr},
          {"PubllcColor", nullptr, &theme.PublicColor},
          {"ProtectedType", &theme.ProtectedType, nullptr},
          {"ProtectedColor", nullptr, &theme.ProtectedColor},
          {"PrivateType", &theme.PrivateType, nullptr},
          {"PrivateColor", nullptr, &theme.PrivateColor}};
}

}  // namespace

void readThemeItem(const CXmlElement& root, const std::string& itemName, SColorSet& colors, CFontSpec& font) {
  const CXmlElement* item = root.findChild(itemName);
  if (item == nullptr) return;
  if (const CXmlElement* color = item->findChild("Color")) {
    if (const CXmlAttribute* text = color->findAttribute("Text")) colors.Text = hexValue(text->value);
    if (const CXmlAttribute* border = color->findAttribute("Border")) colors.Border = hexValue(border->value);
    if (const CXmlAttribute* back = color->findAttribute("Background")) colors.Background = hexValue(back->value);
  }
  if (const CXmlElement* fontElement = item->findChild("Font")) {
    const CXmlAttribute* name = fontElement->findAttribute("Name");
    const CXmlAttribute* size = fontElement->findAttribute("Size");
    const CXmlAttribute* bold = fontElement->findAttribute("Bold");
    if (name != nullptr && size != nullptr && bold != nullptr)
      font.create(name->value, std::atoi(size->value.c_str()), std::atoi(bold->value.c_str()) == 1);
  }
}

bool loadThemeXml(const std::string& path, CMacroTheme& theme, CFontSet& fonts) {
  CXmlDocument document;
  try {
    document.load(path);
  } catch (...) {
    return false;
  }
  const CXmlElement& root = document.root;
  for (const SScalar& scalar : scalars(theme)) {
    const CXmlElement* element = root.findChild(scalar.name);
    if (element == nullptr) continue;
    if (scalar.number != nullptr)
      *scalar.number = std::atoi(element->value.c_str());
    else
      *scalar.color = hexValue(element->value);
  }
  readThemeItem(root, "UnknownType", theme.DefaultColor, fonts.defaultFont);
  for (const auto& [name, kind] : kKindItems) readThemeItem(root, name, theme.getColor(kind), fonts.fontFor(kind));
  return true;
}

CXmlElement writeThemeItem(const std::string& itemName, const SColorSet& colors, const CFontSpec& font) {
  CXmlElement item(itemName);
  CXmlElement color("Color");
  color.appendAttribute({"Text", hexText(colors.Text)});
  color.appendAttribute({"Border", hexText(colors.Border)});
  color.appendAttribute({"Background", hexText(colors.Background)});
  item.appendChild(color);
  CXmlElement fontElement("Font");
  fontElement.appendAttribute({"Name", font.faceName()});
  fontElement.appendAttribute({"Size", std::to_string(font.pointSize())});
  fontElement.appendAttribute({"Bold", font.bold() ? "1" : "0"});
  item.appendChild(fontElement);
  return item;
}

bool saveThemeXml(const std::string& path, CMacroTheme& theme, CFontSet& fonts) {
  CXmlDocument document;
  document.root = CXmlElement(kRootName);
  document.root.appendAttribute({"Version", kVersion});
  for (const SScalar& scalar : scalars(theme))
    document.root.appendChild(
        CXmlElement(scalar.name, scalar.number != nullptr ? std::to_string(*scalar.number) : hexText(*scalar.color)));
  document.root.appendChild(writeThemeItem("UnknownType", theme.DefaultColor, fonts.defaultFont));
  for (const auto& [name, kind] : kKindItems)
    document.root.appendChild(writeThemeItem(name, theme.getColor(kind), fonts.fontFor(kind)));
  try {
    document.save(path);
  } catch (...) {
    return false;
  }
  return true;
}

bool loadThemeText(const std::string& path, CMacroTheme& theme, CFontSet& fonts, bool* readFailed) {
  platform::ReadFile file;
  if (!file.open(path)) return false;
  std::string text;
  char buffer[4096];
  while (size_t got = file.read(buffer, sizeof buffer))
    for (size_t i = 0; i < got; ++i)
      if (buffer[i] != '\r') text += buffer[i];
  if (file.failed()) {
    if (readFailed != nullptr) *readFailed = true;
    return false;
  }
  std::istringstream in(text);

  std::string firstLine;
  std::getline(in, firstLine);
  // The last character of the first line tells the layout: from "2" on, the
  // grouping entry is there.
  const bool hasGrouping = !firstLine.empty() && static_cast<unsigned char>(firstLine.back()) >= '2';

  // Each entry: a label word, then its numbers. Reading stops at the first
  // entry that does not follow the layout; what was read stays.
  auto entry = [&](std::initializer_list<int*> numbers) {
    std::string label;
    if (!(in >> label)) return false;
    std::vector<int> values(numbers.size());
    for (int& value : values)
      if (!(in >> value)) return false;
    auto value = values.begin();
    for (int* number : numbers) *number = *value++;
    return true;
  };
  auto colorFrom = [](int red, int green, int blue) {
    return static_cast<COLORREF>(RGB(red & 0xFF, green & 0xFF, blue & 0xFF));
  };
  auto colorEntry = [&](COLORREF& color) {
    int red = 0, green = 0, blue = 0;
    if (!entry({&red, &green, &blue})) return false;
    color = colorFrom(red, green, blue);
    return true;
  };
  auto colorSetEntry = [&](SColorSet& colors) {
    int v[9] = {};
    if (!entry({&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]})) return false;
    colors = {colorFrom(v[0], v[1], v[2]), colorFrom(v[3], v[4], v[5]), colorFrom(v[6], v[7], v[8])};
    return true;
  };

  if (!hasGrouping) theme.Grouping = 0;
  bool complete = entry({&theme.HighColorShading}) && entry({&theme.UnitSpace}) &&
                  (!hasGrouping || entry({&theme.Grouping})) && colorEntry(theme.BackGroundColor) &&
                  entry({&theme.ContentType}) && colorEntry(theme.ContentColor) && entry({&theme.PublicType}) &&
                  colorEntry(theme.PublicColor) && entry({&theme.ProtectedType}) &&
                  colorEntry(theme.ProtectedColor) && entry({&theme.PrivateType}) &&
                  colorEntry(theme.PrivateColor) && colorSetEntry(theme.DefaultColor);
  for (const auto& [name, kind] : kKindItems) complete = complete && colorSetEntry(theme.getColor(kind));
  if (!complete) return true;

  // Eight font blocks: the rest of the line, a label line, the face name
  // (the whole line), then the size and the bold flag.
  auto fontBlock = [&](CFontSpec& font) {
    std::string rest, label, face;
    int size = 0, bold = 0;
    if (!std::getline(in, rest) || !std::getline(in, label) || !std::getline(in, face) || !(in >> size >> bold))
      return false;
    font.create(face, size, bold == 1);
    return true;
  };
  if (!fontBlock(fonts.defaultFont)) return true;
  for (const auto& [name, kind] : kKindItems)
    if (!fontBlock(fonts.fontFor(kind))) break;
  return true;
}
