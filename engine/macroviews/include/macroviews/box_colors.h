// The colours of one element box in a Macro View theme: a function with a
// body (content) and the access level of a member mark the text, the border
// or the fill as the theme's marking types say; everything else takes the
// colour set of the element's kind.
#pragma once

#include "host/gdi_scope.h"
#include "platform/gdi.h"

class CClassRecord;
class CMacroTheme;

class CBoxColors {
 public:
  // Keeps a grey 1-pixel pen and a white brush selected while it lives.
  CBoxColors(HDC dc, CMacroTheme& theme);
  CBoxColors(const CBoxColors&) = delete;
  CBoxColors& operator=(const CBoxColors&) = delete;

  // Reads the content and access marks of the element.
  void prepare(const CClassRecord& element);
  COLORREF text(const CClassRecord& element) const { return color(element, 1); }
  COLORREF background(const CClassRecord& element) const { return color(element, 3); }
  // With "Border Grouping" a joined box takes its fill as border, so that a
  // joined run reads as one block.
  COLORREF border(const CClassRecord& element, bool joined) const;

  bool content() const { return content_; }
  int access() const { return access_; }

 private:
  // which: 1 text, 2 border, 3 background (the MarkType that marks it).
  COLORREF color(const CClassRecord& element, int which) const;

  CMacroTheme& theme_;
  bool content_ = false;
  int access_ = 0;
  host_drawing::CScopedSelect pen_;
  host_drawing::CScopedSelect brush_;
};
