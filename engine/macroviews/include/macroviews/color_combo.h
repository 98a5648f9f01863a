// The owner-drawn drop-down list of the named colours: item i is entry i of
// the named-colour table, shown as a swatch with its name, and item 139
// "custom" holds the colour the user chose last. A right click opens the
// colour chooser; the chosen colour becomes the program's custom colour and
// is reported to the parent as CBN_SELENDOK, exactly as a pick from the list.
// The drop list is wide enough for every name beside its swatch; the closed
// box, as wide as the dialog made it, ends a name that does not fit with
// "...".
//
// Bound to a dialog's combo box (CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
// CBS_HASSTRINGS, not sorted) with DDX_Control, or made by code with Create.
#pragma once

#include "platform/afx/controls.h"

class CColorComboBox : public CComboBox {
 public:
  CColorComboBox() = default;
  ~CColorComboBox() override;

  // Adds the 140 named colours once; a list that runs out of room keeps what
  // it took and counts as filled.
  void addNamedColors();
  // The colour of the selected item; 0 when none is selected.
  COLORREF getSelectedColor() const;
  // Selects the first item of that colour; a colour no item has becomes the
  // program's custom colour, item 139's colour, and is selected there.
  void selectColor(COLORREF color);
  bool filled() const { return filled_; }

  int OnCreate(LPCREATESTRUCT create) override;
  void PreSubclassWindow() override;
  void OnRButtonDown(UINT flags, POINT point) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 private:
  // Widens the drop list to its widest name in the combo box's font.
  void fitDropList();

  bool filled_ = false;
};
