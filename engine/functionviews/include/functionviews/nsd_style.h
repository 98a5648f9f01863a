// The style of the Nassi-Shneiderman diagram: background and shading,
// the title block, the colours and fonts of the block kinds and the metrics
// of the layout, with the built-in defaults and the NSD style file (root
// "NSDColorXML", the file Color\defaultNSD and the themes .ncx).
#pragma once

#include <string>

#include "host/color_set.h"
#include "host/font_spec.h"
#include "platform/gdi.h"

class CXmlElement;

struct SNSDStyle {
  // The built-in defaults.
  SNSDStyle();

  // Every font measures and draws in this DC.
  void setDC(HDC dc);

  COLORREF BackGroundColor;
  int HighColorShading;  // a ShadingMode
  bool ShowTitle;
  // The simple layout of if blocks and of case and default heads. The engine
  // always lays out with it on; the style editor stores the user's choice.
  bool MarkSimpleIf;
  // The fill of a statement block that ends with a jump.
  COLORREF ExceptionColor;
  SColorSet TitleColor;
  SColorSet ProcessColor;  // statements, and every kind not named below
  SColorSet IfColor;
  SColorSet IfYesColor;
  SColorSet IfNoColor;
  SColorSet SwitchColor;
  SColorSet CaseColor;
  SColorSet LoopColor;
  SColorSet TryCatchColor;
  CFontSpec TitleFont;
  CFontSpec ProcessFont;
  CFontSpec IfFont;
  CFontSpec IfYesFont;
  CFontSpec IfNoFont;
  CFontSpec SwitchFont;
  CFontSpec CaseFont;
  CFontSpec LoopFont;
  CFontSpec TryCatchFont;
  CFontSpec DetailFont;  // the details box; not in the file
  // Not in the file: the widest a line of a block's caption is written at
  // ratio 16, in pixels (a longer line is cut and ended with "..").
  int TextWidth;
  int StartX;
  int StartY;
  int LoopWidth;
  int TryCatchWidth;
  int TryCatchHeight;
  int StatementDistance;
  int TextMarginWidth;
  int TextMarginHeight;
  int TitleMarginWidth;
  int TitleMarginHeight;
};

// The colour set of a block of the statement kind (a UnitKind), by the look
// the statement kinds' table gives it; a kind it does not know draws as a
// statement.
const SColorSet& nsdColorSet(const SNSDStyle& style, int kind);

// Reads an NSD style file over the style: each element present replaces its
// value, a missing one keeps it. False, with the style untouched, when the
// file cannot be loaded as a document. "MarkSimpleIf" is read only when
// asked (the style editor asks; the engine keeps the simple layout).
bool readNSDStyle(const std::string& path, SNSDStyle& style, bool readMarkSimpleIf = false);
// Applies a loaded document's root to the style, as readNSDStyle does.
void applyNSDStyle(const CXmlElement& root, SNSDStyle& style, bool readMarkSimpleIf = false);
// Writes the style as an NSD style file, every element in the order the
// reader expects; false when the file could not be written (what was there
// is then kept).
bool writeNSDStyle(const std::string& path, const SNSDStyle& style);
