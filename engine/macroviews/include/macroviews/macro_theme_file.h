// The Macro View theme files of the Color folder: the XML theme (root
// "MacroviewColorXML", extension .mcx, also the file defaultMacro), read and
// written, and the older text theme (.cif), read only. Each acts on a theme
// and the font set beside it.
#pragma once

#include <string>

#include "host/color_set.h"
#include "macroviews/macro_theme.h"

class CFontSet;
class CFontSpec;
class CXmlElement;

// Reads an XML theme into the theme and fonts: every element found replaces
// its value, a missing one leaves it. False, with nothing changed, when the
// file cannot be read as XML or a value in it is not a decimal number or a
// colour as the writer writes them (hexadecimal digits, at most 0xFFFFFF).
bool loadThemeXml(const std::string& path, CMacroTheme& theme, CFontSet& fonts);
// Applies one item element of the root (colours, and the font when its
// name, size and bold flag are all given); false at a value that is no
// colour or number, with what came before it applied.
bool readThemeItem(const CXmlElement& root, const std::string& itemName, SColorSet& colors, CFontSpec& font);
// Writes the theme and fonts as an XML theme; false when the file could not
// be written (the file that was there is then kept).
bool saveThemeXml(const std::string& path, CMacroTheme& theme, CFontSet& fonts);
CXmlElement writeThemeItem(const std::string& itemName, const SColorSet& colors, const CFontSpec& font);
// Reads a text theme. False when the file does not open, and false with
// readFailed set when it opens but cannot be read whole in the layout (a
// read fails, it breaks off, a word or a number too large for an int stands
// where a number belongs); the theme and fonts change only when it is read
// whole.
bool loadThemeText(const std::string& path, CMacroTheme& theme, CFontSet& fonts, bool* readFailed = nullptr);
