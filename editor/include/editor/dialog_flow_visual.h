// The "Flow View" page of the style editor: edits the flow-chart style (line
// and shape colours, the details font and, for each zoom ratio, the shape
// sizes, spacing, arrow size, explanation mode, fonts and whether texts are
// shown) with a live preview of a sample function. It starts from
// "Color\defaultFlow", which "Save changes" writes back; named themes are
// ".fcx" files of the Color folder.
//
// Every change goes straight into the working style: the preview draws
// nothing while it changes and then lays the chart out again. "Current" in
// the theme list brings back the style as it was when the page opened.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "functionviews/flow_style.h"
#include "macroviews/color_combo.h"
#include "platform/afx/controls.h"
#include "platform/afx/dialog.h"

class CFlowPreviewView;

class CDialogFlowVisual : public CDialog {
 public:
  enum {
    IDD = 162,
    IDC_THEME = 1126,
    IDC_SAVE_AS = 1128,
    IDC_REMOVE = 1025,
    IDC_RATIO = 1068,
    IDC_SHADING = 1137,
    IDC_BACKGROUND = 1104,
    IDC_BASIC_LINE = 1113,
    IDC_RETURN_LINE = 1115,
    IDC_LOOP_ARROW = 1114,
    IDC_YES_LINE = 1111,
    IDC_NO_LINE = 1112,
  };
  // A font's three controls: its face list, its "B" box and its size list.
  struct SFontIds {
    int name, bold, size;
  };
  // The controls of one ratio block's group.
  struct SRatioGroup {
    const char* title;
    int plainBox, markedBox;
    int showText, xSize, ySize, xSpace, ySpace, arrowSize, explain;
    SFontIds fonts[5];  // start end, processing, condition, loop, explain
  };
  static const SRatioGroup kRatioGroups[3];
  static constexpr SFontIds kDetailsFont{1085, 1089, 1191};
  // The colour sets' rows: font, border and background colour boxes.
  static constexpr int kColorRows[4][3] = {{1157, 1158, 1159}, {1162, 1163, 1164}, {1083, 1166, 1084}, {1087, 1169, 1088}};

  static const platform::DialogTemplate& dialogTemplate();

  // Reads "Color\defaultFlow" of the program's folder over the defaults.
  explicit CDialogFlowVisual(CWnd* parent = nullptr);
  ~CDialogFlowVisual() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  void OnClose() override;
  // Enter presses "Save changes" through its handler; Escape does nothing.
  void OnOK() override {}
  void OnCancel() override {}

  // Sets every control from the working style (silently, but for the number
  // fields, which report every change and are checked once the page is up).
  void updateControls();
  // Lists the ".fcx" themes under "Current" and keeps the working style.
  void fillThemeList();
  // The preview draws again, laid out anew.
  void repaintPreview();
  // Checks a number field's text (1 to 1000) and stores it, or puts the
  // style's value back after message 302.
  void setNumberFromEdit(int fieldIndex);
  void OnSelendokRatio();
  void OnSelendokTheme();
  void OnSaveAs();
  void OnRemove();
  void OnSaveChanges();
  // "Show Text" of a ratio block: the block's fonts and explanation list
  // follow it.
  void OnShowText(int ratio);

  CFlowPreviewView* preview() const { return preview_; }

  SFlowStyle style;      // the working style
  SFlowStyle keptStyle;  // what "Current" restores

 private:
  struct SColorBinding {
    int id;
    std::function<COLORREF&(SFlowStyle&)> field;
  };
  struct SFontBinding {
    SFontIds ids;
    int ratio;  // -1 for the details font
    std::function<CFontSpec&(SFlowStyle&)> font;
  };
  struct SNumberBinding {
    int id;
    std::function<int&(SFlowStyle&)> field;
  };

  // The frame of every edit: the preview draws nothing while the style
  // changes and is repainted afterwards.
  void edit(const std::function<void()>& change);
  void enableRatioFonts(int ratio, bool enable);
  std::string colorFolder() const;
  void fillLists();

  std::vector<SColorBinding> colorBindings_;
  std::vector<SFontBinding> fontBindings_;
  std::vector<SNumberBinding> numberBindings_;

  CFlowPreviewView* preview_ = nullptr;  // owned by its window
  std::string rangeMessage_;
  bool initialised_ = false;
  bool restoringNumber_ = false;

  CColorComboBox colors_[18];
  CComboBox fontNames_[16];
  CButton bold_[16];
  CComboBox fontSizes_[16];
  CComboBox shading_;
  CComboBox ratio_;
  CComboBox themes_;
  CComboBox arrowSizes_[3];
  CComboBox explains_[3];
  CButton showText_[3];
  CEdit numbers_[12];
  CButton groupBoxes_[6];
};
