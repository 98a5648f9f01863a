// The strip at the top of the Macro Relation view: buttons that roll and
// unroll whole nodes, their attribute sections and their method sections,
// the toggles of the graph's options ("G" grouping, "I" inheritance lines,
// "U" reference lines), and the buttons that hide and show the strip. The
// Macro View engine paints it at the window's scroll position after the
// graph and offers it every mouse event first.
#pragma once

#include "host/active_view_bar.h"
#include "host/image_button.h"
#include "host/view_bar.h"
#include "host/view_commands.h"

// Each toggle flips its state and stores it as the option.
class CRelationGroupingToggle final : public CImageButton {
 public:
  IViewCommands* app = nullptr;
  void clicked() override;
};
class CRelationInheritanceToggle final : public CImageButton {
 public:
  IViewCommands* app = nullptr;
  void clicked() override;
};
class CRelationReferenceToggle final : public CImageButton {
 public:
  IViewCommands* app = nullptr;
  void clicked() override;
};

class CMacroRelationBar final : public CTopViewBar {
 public:
  // Sets up the widgets on the owner window; shown, grouping, inheritance
  // and reference come from the view's options.
  void setup(HWND owner, IViewCommands* app, bool shown, bool grouping, bool inheritance, bool reference);
  // The strip across a window of that width whose visible part starts at
  // the origin (the scroll position).
  void paint(HDC dc, int width, int height, int originX, int originY);
  // Diagram coordinates. Down: kButtonPress when a widget took the press,
  // else 0; up: always 0 (a plain button runs its command on the release).
  int mouseDown(int x, int y);
  int mouseUp(int x, int y);
  // The Show Control and Hide Control commands.
  void setShown(bool value) override;

  // The nine widgets of the row, in order, and the show/hide pair.
  const CImageButton& rowWidget(int index) const { return *row_[index]; }
  const CImageButton& showButton() const { return show_; }
  const CImageButton& hideButton() const { return hide_; }

 private:
  CImageButton* row_[9] = {&rollAll_,         &unrollAll_,    &rollAttributes_, &unrollAttributes_, &rollMethods_,
                           &unrollMethods_,   &grouping_,     &inheritance_,    &reference_};

  IViewCommands* app_ = nullptr;
  CRollAllButton rollAll_;
  CUnrollAllButton unrollAll_;
  CRollAttributesButton rollAttributes_;
  CUnrollAttributesButton unrollAttributes_;
  CRollMethodsButton rollMethods_;
  CUnrollMethodsButton unrollMethods_;
  CShowBarButton show_;
  CHideBarButton hide_;
  CRelationGroupingToggle grouping_;
  CRelationInheritanceToggle inheritance_;
  CRelationReferenceToggle reference_;
};
