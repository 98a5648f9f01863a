// A font's three controls on a style dialog: its face list (the installed
// faces), its push-like "B" box and its size list, whose item i is i + 6
// points (6 to 32). A choice the user makes creates the font again inside the
// owner's edit frame; showing a font reports nothing.
#pragma once

#include <functional>
#include <string>
#include <set>

#include "platform/afx/controls.h"

class CFontSpec;

class CFontControls {
 public:
  struct SIds {
    int name, bold, size;
  };
  // The owner's frame of every edit (its preview draws nothing while the
  // style changes and is repainted afterwards).
  using EditFrame = std::function<void(const std::function<void()>&)>;

  // Sends the three controls' notifications to the font that `font` gives.
  void connect(CWnd& owner, const SIds& ids, std::function<CFontSpec&()> font, EditFrame edit);
  void exchange(CDataExchange* exchange, const SIds& ids);
  // Fills the size list of the owner's controls before they are bound.
  static void addSizes(HWND owner, int sizeId);
  void addFaces(const std::set<std::string>& faces);
  // The first face that begins with the font's face, without regard to case
  // (none when no listed face does), its boldness and its size.
  void show(const CFontSpec& font);
  void enable(bool enable);

  CComboBox names;
  CButton bold;
  CComboBox sizes;
};
