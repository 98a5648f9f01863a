// The strip at the bottom of the tool window: Start, Pause and Stop with the
// run state's label, the view-type selector, the Control buttons that show,
// grow and hide the strip, and, in its second row, the swap button and the
// buttons that open the project's Release and Debug folders. Hidden (no
// rows), only the Control button stays, in the bottom-right corner.
#pragma once

#include <memory>
#include <string>

#include "host/drop_down_list.h"
#include "host/font_spec.h"
#include "host/swap_file_button.h"
#include "host/text_button.h"
#include "host/view_bar.h"
#include "host/view_names.h"

class CPlotraApp;
class CMainControlBar;

// The commands of the bar, one class each.
class CStartButton final : public CTextButton {
 public:
  CPlotraApp* app = nullptr;
  void clicked() override;
};
class CPauseButton final : public CTextButton {
 public:
  CPlotraApp* app = nullptr;
  void clicked() override;
};
class CStopButton final : public CTextButton {
 public:
  CPlotraApp* app = nullptr;
  void clicked() override;
};
class CControlButton final : public CTextButton {
 public:
  CMainControlBar* bar = nullptr;
  void clicked() override;
};
class CDownControlButton final : public CTextButton {
 public:
  CMainControlBar* bar = nullptr;
  void clicked() override;
};
class CReleaseFolderButton final : public CTextButton {
 public:
  CPlotraApp* app = nullptr;
  void clicked() override;
};
class CDebugFolderButton final : public CTextButton {
 public:
  CPlotraApp* app = nullptr;
  void clicked() override;
};
class CViewTypeList final : public CDropDownList {
 public:
  CPlotraApp* app = nullptr;
  void clicked() override;
};

class CMainControlBar final : public CViewBar {
 public:
  static constexpr int kRowHeight = 26;

  // Sets up the widgets on the owner window for the application; the rows
  // are set before.
  void create(HWND owner, CPlotraApp* app);
  bool isCreated() const { return app_ != nullptr; }
  // The bar in the strip at the bottom of a window of width x height whose
  // visible part starts at the origin (the scroll position).
  void paint(HDC dc, int width, int height, int originX, int originY);
  // 26 a row; 0 when hidden.
  int height() const { return rows * kRowHeight; }

  // Diagram coordinates. Down and up: 1 for the Control buttons and the
  // second row's buttons (up: 3 for the swap button), 2 for Start, Pause
  // and Stop, 5 when the selector took the press, 1 for the rest of the
  // strip's bottom row, else 0. A double click gives 1 when the selector
  // (of a one-row bar) took it; a move, whether the selector's hover changed.
  int mouseDown(int x, int y);
  int mouseUp(int x, int y);
  int mouseDoubleClick(int x, int y);
  bool mouseMove(int x, int y);

  // 0 rows become 1, 1 become 2, 2 become 0 (the Control button's command).
  void cycleRows();
  // 2 rows become 1, 1 becomes 0 (the Down Control button's command).
  void lowerRows();
  void selectViewType(int type) { viewTypeList_.setSelection(type); }
  const CDropDownList& viewTypeList() const { return viewTypeList_; }

  int rows = 1;

 private:
  void setControlImage();
  bool inBottomRow(int y) const { return y > lastOriginY_ + lastHeight_ - kRowHeight; }
  void paintStateLabel(HDC dc, int width, int top, int originX, int originY);

  CPlotraApp* app_ = nullptr;
  CStartButton start_;
  CPauseButton pause_;
  CStopButton stop_;
  CViewTypeList viewTypeList_;
  CControlButton control_;
  CDownControlButton downControl_;
  CSwapFileButton swap_;
  CReleaseFolderButton release_;
  CDebugFolderButton debug_;
  CFontSpec labelFont_;
  int labelBoxWidth_ = 0;
  SIZE labelSize_[kRunStateCount] = {};
  int lastOriginY_ = 0;
  int lastHeight_ = 0;
};
