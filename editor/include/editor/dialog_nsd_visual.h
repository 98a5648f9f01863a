// The "NSD View" page of the style editor: edits the Nassi-Shneiderman
// style (background, shading, title block, the simple if form, the colours
// and fonts of the block kinds and the layout metrics) with a live preview
// of a sample function. It starts from "Color\defaultNSD", which "Save
// changes" writes back; named themes are ".ncx" files of the Color folder.
// The two title margins have no control: they keep what was read.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/style_page.h"
#include "functionviews/nsd_style.h"
#include "macroviews/color_combo.h"

class CNSDPreviewView;

class CDialogNSDVisual : public CStylePage {
 public:
  enum {
    IDD = 166,
    IDC_REMOVE = 1072,
    IDC_SHADING = 1137,
    IDC_BACKGROUND = 1094,
    IDC_EXCEPTION = 1117,
    IDC_SHOW_TITLE = 1139,
    IDC_MARK_SIMPLE_IF = 1140,
    IDC_START_X = 1118,
    IDC_START_Y = 1119,
    IDC_LOOP_WIDTH = 1120,
    IDC_STATEMENT_DISTANCE = 1121,
    IDC_TRY_CATCH_WIDTH = 1123,
    IDC_TRY_CATCH_HEIGHT = 1124,
    IDC_TEXT_MARGIN_WIDTH = 1134,
    IDC_TEXT_MARGIN_HEIGHT = 1135,
  };
  // One row of the "Font and Color" grid: a block kind's font and colours.
  struct SRow {
    const char* label;
    int name, bold, size, text, border, background;
  };
  static const SRow kRows[9];
  // The metric boxes in the order they are filled, each with its field.
  struct SMetric {
    int id;
    int SNSDStyle::*field;
  };
  static constexpr int kMetricCount = 8;
  static const SMetric kMetrics[kMetricCount];

  static const platform::DialogTemplate& dialogTemplate();

  // Reads "Color\defaultNSD" of the program's folder over the defaults.
  explicit CDialogNSDVisual(CWnd* parent = nullptr);
  ~CDialogNSDVisual() override;

  void DoDataExchange(CDataExchange* exchange) override;

  void updateControls() override;
  // The preview is laid out anew and painted before this returns.
  void repaintPreview() override;
  // A metric chosen from its list is taken as it is; one typed in is
  // checked (1 to 1000) or put back after message 302.
  void setNumberFromList(int metric);
  void setNumberFromEdit(int metric);

  CNSDPreviewView* preview() const;

  SNSDStyle style;      // the working style
  SNSDStyle keptStyle;  // what "Current" restores

 private:
  bool readStyle(const std::string& path) override;
  bool writeStyle(const std::string& path) const override;
  void keepStyle() override { keptStyle = style; }
  void restoreStyle() override { style = keptStyle; }
  void fillLists() override;
  std::span<CFontControls> fontControls() override { return fonts_; }
  CSamplePreviewView* newPreview() override;
  void attachPreview() override;
  int& metric(int index);

  struct SColorBinding {
    int id;
    std::function<COLORREF&(SNSDStyle&)> field;
  };
  struct SFontBinding {
    CFontControls::SIds ids;
    CFontSpec SNSDStyle::*font;
  };
  // The rows' fonts, then their colours row by row (text, border,
  // background), then the exception and the background colour.
  std::vector<SFontBinding> fontBindings_;
  std::vector<SColorBinding> colorBindings_;

  CFontControls fonts_[9];
  CColorComboBox colors_[29];
  CComboBox shading_;
  CComboBox metrics_[kMetricCount];
  CButton showTitle_;
  CButton markSimpleIf_;
};
