// The strip at the top of the element views (the Active File view, and the
// Macro File and Macro Project views): buttons that roll and unroll all boxes,
// their attribute sections and their method sections, the element filter
// ("Drawing Contents"), the header/source swap, and the buttons that hide and
// show the strip. Each view engine owns one and paints it at the window's
// scroll position after its diagram; it offers the bar every mouse event
// before its own hit tests.
#pragma once

#include <array>

#include "host/drop_down_list.h"
#include "host/image_button.h"
#include "host/swap_file_button.h"
#include "host/view_bar.h"
#include "host/view_commands.h"

// The commands, one class each; they act on the application, which routes
// them to the view of the active type. The roll buttons serve the Macro
// Relation view's bar too.
class CRollAllButton final : public CImageButton {
 public:
  IViewCommands* app = nullptr;
  void clicked() override;
};
class CUnrollAllButton final : public CImageButton {
 public:
  IViewCommands* app = nullptr;
  void clicked() override;
};
class CRollAttributesButton final : public CImageButton {
 public:
  IViewCommands* app = nullptr;
  void clicked() override;
};
class CUnrollAttributesButton final : public CImageButton {
 public:
  IViewCommands* app = nullptr;
  void clicked() override;
};
class CRollMethodsButton final : public CImageButton {
 public:
  IViewCommands* app = nullptr;
  void clicked() override;
};
class CUnrollMethodsButton final : public CImageButton {
 public:
  IViewCommands* app = nullptr;
  void clicked() override;
};
class CDrawingContentsList final : public CDropDownList {
 public:
  IViewCommands* app = nullptr;
  void clicked() override;
};

class CActiveViewBar final : public CTopViewBar {
 public:
  // Sets up the widgets on the owner window; shown comes from the view's
  // option. The filter list shows the application's drawing contents.
  void create(HWND owner, IViewCommands* app, bool shown);
  // The strip across a window of that width whose visible part starts at
  // the origin (the scroll position).
  void paint(HDC dc, int width, int originX, int originY);
  // The sizes of the filter list and the swap button for the room left
  // (the width less the hide button's room), and the row's positions.
  void fitWidth(int limit);
  void placeButtons();

  // Diagram coordinates. Down: kButtonPress when a button took it, 4 when the
  // filter list did, else 0; up: 1 when the swap button completed a press
  // (the connector opens the partner file), else 0; double click: 4 when
  // the filter list took it.
  int mouseDown(int x, int y);
  int mouseUp(int x, int y);
  int mouseDoubleClick(int x, int y);
  // Hover over the open filter list.
  void mouseMove(int x, int y) { contents_.mouseMove(x, y); }

  void setDrawingContents(int index) { contents_.setSelection(index); }
  // The Show Control and Hide Control commands.
  void setShown(bool value) override;

  const CDropDownList& contentsList() const { return contents_; }
  const CTextButton& swapButton() const { return swap_; }
  const CImageButton& showButton() const { return show_; }
  const CImageButton& hideButton() const { return hide_; }

 private:
  // The six roll buttons in row order.
  std::array<CImageButton*, 6> rollButtons_ = {&rollAll_,         &unrollAll_,   &rollAttributes_,
                                               &unrollAttributes_, &rollMethods_, &unrollMethods_};

  IViewCommands* app_ = nullptr;
  CRollAllButton rollAll_;
  CUnrollAllButton unrollAll_;
  CRollAttributesButton rollAttributes_;
  CUnrollAttributesButton unrollAttributes_;
  CRollMethodsButton rollMethods_;
  CUnrollMethodsButton unrollMethods_;
  CDrawingContentsList contents_;
  CSwapFileButton swap_;
  CShowBarButton show_;
  CHideBarButton hide_;
};
