// The control strip across the top of the visible part of the Function Flow
// and Function NSD views: the function selector, the caret-following toggle
// "A", the full-caption toggle "F" (flow bar only), the zoom-ratio toggles
// "1", "4" and "16", and a show/hide button that folds the strip down to
// itself. The Function View engine owns two, one per view type, paints the
// one of the active type after its diagram and offers it every mouse event
// first.
#pragma once

#include "host/drop_down_list.h"
#include "host/text_button.h"
#include "host/view_bar.h"

class CFunctionViewEngine;

// The commands, one class each.
class CAutoMoveButton final : public CTextButton {
 public:
  CFunctionViewEngine* engine = nullptr;
  void clicked() override;
};
class CFunctionSelectList final : public CDropDownList {
 public:
  CFunctionViewEngine* engine = nullptr;
  void clicked() override;
};
class CFlowFullButton final : public CTextButton {
 public:
  CFunctionViewEngine* engine = nullptr;
  void clicked() override;
};
class CZoomRatio1Button final : public CTextButton {
 public:
  CFunctionViewEngine* engine = nullptr;
  void clicked() override;
};
class CZoomRatio4Button final : public CTextButton {
 public:
  CFunctionViewEngine* engine = nullptr;
  void clicked() override;
};
class CZoomRatio16Button final : public CTextButton {
 public:
  CFunctionViewEngine* engine = nullptr;
  void clicked() override;
};

class CFunctionViewBar final : public CTopViewBar {
 public:
  // The flow bar has the "F" toggle and a narrower list.
  explicit CFunctionViewBar(bool flowBar) : flowBar_(flowBar) {}
  CFunctionViewBar(const CFunctionViewBar&) = delete;
  CFunctionViewBar& operator=(const CFunctionViewBar&) = delete;

  // Creates the widgets on the owner window: "A" checked per "Function
  // Auto Move", "F" per "Flow Full", the list holding "Select Function".
  void setup(HWND owner, CFunctionViewEngine* engine, bool shown);
  // Checks the toggle of the ratio (any value but 1 and 4 is 16's) and asks
  // the engine to rebuild its NSD.
  void setRatio(int ratio);
  // The list holds "Select Function" alone, selected.
  void clearFunctions();
  CFunctionSelectList& functionList() { return list_; }
  const CFunctionSelectList& functionList() const { return list_; }
  int selection() const { return list_.selection(); }

  // The strip across a window of width by height whose visible part starts
  // at the scroll position (originX, originY).
  void paint(HDC dc, int width, int height, int originX, int originY);
  // Diagram coordinates. Down: kButtonPress when a button took it, 2 when
  // the list closed on a choice, else 0. Up: 0. Double click: 4 when the
  // row is shown and the list took it, else 0.
  int mouseDown(int x, int y);
  int mouseUp(int x, int y);
  int mouseDoubleClick(int x, int y);
  // Hover over the open list; true when its hover row changed.
  bool mouseMove(int x, int y) { return list_.mouseMove(x, y); }

  // The show/hide button's command.
  void setShown(bool value) override;

  void setAutoMove(bool checked) { autoMove_.setChecked(checked); }
  void setFlowFull(bool checked) { flowFull_.setChecked(checked); }
  const CTextButton& autoMoveButton() const { return autoMove_; }
  const CTextButton& ratioButton(int ratio) const;

 private:
  // The buttons that get presses and releases, in row order.
  std::vector<CTextButton*> rowButtons();
  void setControlImage();

  bool flowBar_;
  CFunctionViewEngine* engine_ = nullptr;
  CAutoMoveButton autoMove_;
  CFunctionSelectList list_;
  CFlowFullButton flowFull_;
  CZoomRatio1Button ratio1_;
  CZoomRatio4Button ratio4_;
  CZoomRatio16Button ratio16_;
  CToggleBarButton control_;
};
