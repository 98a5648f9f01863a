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

#include "editor/style_page.h"
#include "functionviews/flow_style.h"
#include "macroviews/color_combo.h"

class CFlowPreviewView;

class CDialogFlowVisual : public CStylePage {
 public:
  enum {
    IDD = 162,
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
  using SFontIds = CFontControls::SIds;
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

  void DoDataExchange(CDataExchange* exchange) override;

  // Sets every control from the working style (silently, but for the number
  // fields, which report every change and are checked once the page is up).
  void updateControls() override;
  void repaintPreview() override;
  // Checks a number field's text (1 to 1000) and stores it, or puts the
  // style's value back after message 302.
  void setNumberFromEdit(int fieldIndex);
  void OnSelendokRatio();
  // "Show Text" of a ratio block: the block's fonts and explanation list
  // follow it.
  void OnShowText(int ratio);

  CFlowPreviewView* preview() const;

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

  bool readStyle(const std::string& path) override;
  bool writeStyle(const std::string& path) const override;
  void keepStyle() override { keptStyle = style; }
  void restoreStyle() override { style = keptStyle; }
  void fillLists() override;
  std::span<CFontControls> fontControls() override { return fonts_; }
  CSamplePreviewView* newPreview() override;
  void attachPreview() override;
  // The first ratio is chosen, and each block's fonts follow its "Show Text".
  void started() override;
  void themeShown() override;
  void enableRatioFonts(int ratio, bool enable);

  std::vector<SColorBinding> colorBindings_;
  std::vector<SFontBinding> fontBindings_;
  std::vector<SNumberBinding> numberBindings_;

  CColorComboBox colors_[18];
  CFontControls fonts_[16];
  CComboBox shading_;
  CComboBox ratio_;
  CComboBox arrowSizes_[3];
  CComboBox explains_[3];
  CButton showText_[3];
  CEdit numbers_[12];
  CButton groupBoxes_[6];
};
