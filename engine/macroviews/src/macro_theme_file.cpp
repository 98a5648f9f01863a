#include "macroviews/macro_theme_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "host/font_set.h"
#include "host/xml_document.h"
#include "platform/files.h"

namespace {

const char kRootName[] = "MacroviewColorXML";
const char kVersion[] = "1.3";

// A decimal number as the writers write it: an optional minus sign and
// digits, nothing else, within int.
std::optional<int> decimalValue(std::string_view text) {
  int value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') return std::nullopt;
  auto [next, failure] = std::from_chars(begin, end, value);
  if (failure != std::errc() || next != end || text.empty()) return std::nullopt;
  return value;
}

// A colour as the writers write it: hexadecimal digits (of either case) of
// a value no larger than 0xFFFFFF, nothing else.
std::optional<COLORREF> colorValue(std::string_view text) {
  unsigned long value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [next, failure] = std::from_chars(begin, end, value, 16);
  if (failure != std::errc() || next != end || text.empty() || value > 0xFFFFFFul) return std::nullopt;
  return static_cast<COLORREF>(value);
}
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

bool readThemeItem(const CXmlElement& root, const std::string& itemName, SColorSet& colors, CFontSpec& font) {
  const CXmlElement* item = root.findChild(itemName);
  if (item == nullptr) return true;
  if (const CXmlElement* color = item->findChild("Color")) {
    const std::pair<const char*, COLORREF*> fields[] = {
        {"Text", &colors.Text}, {"Border", &colors.Border}, {"Background", &colors.Background}};
    for (const auto& [name, field] : fields) {
      const CXmlAttribute* attribute = color->findAttribute(name);
      if (attribute == nullptr) continue;
      const std::optional<COLORREF> value = colorValue(attribute->value);
      if (!value) return false;
      *field = *value;
    }
  }
  if (const CXmlElement* fontElement = item->findChild("Font")) {
    const CXmlAttribute* name = fontElement->findAttribute("Name");
    const CXmlAttribute* size = fontElement->findAttribute("Size");
    const CXmlAttribute* bold = fontElement->findAttribute("Bold");
    if (name != nullptr && size != nullptr && bold != nullptr) {
      const std::optional<int> points = decimalValue(size->value);
      const std::optional<int> boldFlag = decimalValue(bold->value);
      if (!points || !boldFlag) return false;
      font.create(name->value, *points, *boldFlag == 1);
    }
  }
  return true;
}

bool loadThemeXml(const std::string& path, CMacroTheme& theme, CFontSet& fonts) {
  CXmlDocument document;
  try {
    document.load(path);
  } catch (const std::exception&) {
    return false;
  }
  // Read into copies: a file with a value that is no number, or no colour,
  // changes nothing.
  CMacroTheme readTheme = theme;
  CFontSet readFonts = fonts;
  const CXmlElement& root = document.root;
  for (const SScalar& scalar : scalars(readTheme)) {
    const CXmlElement* element = root.findChild(scalar.name);
    if (element == nullptr) continue;
    if (scalar.number != nullptr) {
      const std::optional<int> value = decimalValue(element->value);
      if (!value) return false;
      *scalar.number = *value;
    } else {
      const std::optional<COLORREF> value = colorValue(element->value);
      if (!value) return false;
      *scalar.color = *value;
    }
  }
  if (!readThemeItem(root, "UnknownType", readTheme.DefaultColor, readFonts.defaultFont)) return false;
  for (const SElementKind* row : kThemeEntries)
    if (!readThemeItem(root, row->entry, readTheme.getColor(row->kind), readFonts.fontFor(row->kind))) return false;
  theme = readTheme;
  fonts = readFonts;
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
  for (const SElementKind* row : kThemeEntries)
    document.root.appendChild(writeThemeItem(row->entry, theme.getColor(row->kind), fonts.fontFor(row->kind)));
  try {
    document.save(path);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

namespace {

// The text of a text theme, read a token or a line at a time.
class CThemeText {
 public:
  explicit CThemeText(std::string text) : text_(std::move(text)) {}

  // The rest of the current line, without its line end; false at the end of
  // the text.
  bool line(std::string& rest) {
    if (at_ >= text_.size()) return false;
    const size_t end = std::min(text_.find('\n', at_), text_.size());
    rest = text_.substr(at_, end - at_);
    at_ = std::min(end + 1, text_.size());
    return true;
  }
  // The next run of non-blank characters, line ends passed over.
  bool word(std::string& word) {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    const size_t start = at_;
    while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    word = text_.substr(start, at_ - start);
    return !word.empty();
  }
  // The next word, which must be a decimal number.
  bool number(int& value) {
    std::string text;
    if (!word(text)) return false;
    const std::optional<int> read = decimalValue(text);
    if (!read) return false;
    value = *read;
    return true;
  }

 private:
  std::string text_;
  size_t at_ = 0;
};

// Reads the colour part and the font blocks into the theme and fonts; false
// at the first place where the text does not follow the layout.
bool readTextTheme(CThemeText& in, CMacroTheme& theme, CFontSet& fonts) {
  std::string firstLine;
  if (!in.line(firstLine)) return false;
  // The last character of the first line tells the layout: from "2" on, the
  // grouping entry is there.
  const bool hasGrouping = !firstLine.empty() && static_cast<unsigned char>(firstLine.back()) >= '2';

  // Each entry: a label word, then its numbers.
  auto entry = [&](std::initializer_list<int*> numbers) {
    std::string label;
    if (!in.word(label)) return false;
    for (int* number : numbers)
      if (!in.number(*number)) return false;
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
  if (!(entry({&theme.HighColorShading}) && entry({&theme.UnitSpace}) &&
        (!hasGrouping || entry({&theme.Grouping})) && colorEntry(theme.BackGroundColor) &&
        entry({&theme.ContentType}) && colorEntry(theme.ContentColor) && entry({&theme.PublicType}) &&
        colorEntry(theme.PublicColor) && entry({&theme.ProtectedType}) && colorEntry(theme.ProtectedColor) &&
        entry({&theme.PrivateType}) && colorEntry(theme.PrivateColor) && colorSetEntry(theme.DefaultColor)))
    return false;
  for (const SElementKind* row : kThemeEntries)
    if (!colorSetEntry(theme.getColor(row->kind))) return false;

  // The font blocks, the default font's and then each entry's: the rest of
  // the line, a label line, the face name (the whole line), then the size
  // and the bold flag.
  auto fontBlock = [&](CFontSpec& font) {
    std::string rest, label, face;
    int size = 0, bold = 0;
    if (!in.line(rest) || !in.line(label) || !in.line(face) || !in.number(size) || !in.number(bold)) return false;
    font.create(face, size, bold == 1);
    return true;
  };
  if (!fontBlock(fonts.defaultFont)) return false;
  for (const SElementKind* row : kThemeEntries)
    if (!fontBlock(fonts.fontFor(row->kind))) return false;
  return true;
}

}  // namespace

bool loadThemeText(const std::string& path, CMacroTheme& theme, CFontSet& fonts, bool* readFailed) {
  platform::ReadFile file;
  if (!file.open(path)) return false;
  std::string text;
  char buffer[4096];
  while (size_t got = file.read(buffer, sizeof buffer))
    for (size_t i = 0; i < got; ++i)
      if (buffer[i] != '\r') text += buffer[i];
  // Only a file read whole, in the layout to its last font block, is taken:
  // it is read into copies, which replace the theme and fonts at the end.
  CMacroTheme readTheme = theme;
  CFontSet readFonts = fonts;
  CThemeText in(std::move(text));
  if (file.failed() || !readTextTheme(in, readTheme, readFonts)) {
    if (readFailed != nullptr) *readFailed = true;
    return false;
  }
  theme = readTheme;
  fonts = readFonts;
  return true;
}
