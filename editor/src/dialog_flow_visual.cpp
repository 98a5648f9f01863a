/*
 * Edits a flow chart style through lists, number fields and check boxes. The constructor builds
 * tables that tie a control id to a function returning a reference into the working style; the
 * same index finds the control object, so handlers and updateControls are loops over the tables. A
 * user's change is written into style through edit() or takeNumber(), and the preview reads that
 * same object by pointer. The three ratio groups share one layout and one code path, told apart by
 * a group number from 0 to 2.
 */
#include "editor/dialog_flow_visual.h"

#include <iterator>
#include <type_traits>

#include "editor/flow_preview_view.h"
#include "editor/language.h"
#include "editor/style_files.h"
#include "frontend/unit_text.h"
#include "host/painter.h"

namespace {

const char* const kRatios[] = {"1x Ratio", "4x Ratio", "16x Ratio"};
// Parallel to kRatios: the selected index picks the zoom, so index 2, "16x Ratio", gives 16. A
// change of order here must be made in kRatios and kRatioGroups too.
const int kZoomRatios[] = {1, 4, 16};
const char* const kExplains[] = {"None", "Short", "Full"};
const char* const kFontRows[] = {"Start End", "Processing", "Condition", "Loop", "Explain"};

// Where the preview stands in the page, in pixels.
constexpr RECT kPreviewPlace{18, 50, 18 + 282, 50 + 605};

// The ratio blocks of the style, by group.
SFlowRatioStyle& ratioBlock(SFlowStyle& style, int ratio) { return style.*kFlowRatios[ratio].second; }

// The page's controls of the style's members, in the order of the style's
// member lists.
const int kColorIds[] = {CDialogFlowVisual::IDC_BACKGROUND, CDialogFlowVisual::IDC_BASIC_LINE,
                         CDialogFlowVisual::IDC_RETURN_LINE, CDialogFlowVisual::IDC_YES_LINE,
                         CDialogFlowVisual::IDC_NO_LINE, CDialogFlowVisual::IDC_LOOP_ARROW};
// The constructor pairs ids and style members by position, so a member added without its control
// has to stop the build here. These checks compare counts only; the order must be kept by hand.
static_assert(std::size(kColorIds) == std::size(kFlowColors));
static_assert(std::size(CDialogFlowVisual::kColorRows) == std::size(kFlowColorSets));
static_assert(std::extent_v<decltype(CDialogFlowVisual::SRatioGroup::fonts)> == std::size(kFlowRatioFonts));
static_assert(std::size(kFlowRatios) == 3);
// The number fields edit the sizes and spacing that lead a ratio block's
// numbers; the arrow size and the explanation mode are lists.
static_assert(kFlowRatioNumbers[0].second == &SFlowRatioStyle::XSize &&
              kFlowRatioNumbers[3].second == &SFlowRatioStyle::YSpace);

}  // namespace

// The position in this table is the group number that also indexes kFlowRatios, kZoomRatios and
// the control arrays. The ids are spelled out because they follow no fixed step from group to
// group. The five font triples stand in the order of kFontRows.
const CDialogFlowVisual::SRatioGroup CDialogFlowVisual::kRatioGroups[3] = {
    {"1x", 1170, 1179, 1135, 1129, 1130, 1131, 1132, 1072, 1069,
     {{1076, 1077, 1156}, {1160, 1079, 1161}, {1165, 1081, 1082}, {1167, 1168, 1086}, {1105, 1188, 1106}}},
    {"4x", 1171, 1186, 1136, 1133, 1134, 1139, 1140, 1073, 1070,
     {{1078, 1080, 1172}, {1173, 1090, 1174}, {1175, 1091, 1092}, {1176, 1177, 1093}, {1107, 1189, 1108}}},
    {"16x", 1178, 1187, 1138, 1141, 1142, 1143, 1144, 1074, 1071,
     {{1096, 1097, 1180}, {1181, 1098, 1182}, {1183, 1099, 1100}, {1184, 1185, 1101}, {1109, 1190, 1110}}},
};

const platform::DialogTemplate& CDialogFlowVisual::dialogTemplate() {
  static const platform::DialogTemplate made = [] {
    platform::DialogTemplate t;
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 564;
    t.cy = 417;
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    const DWORD colors = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
    const DWORD number = ES_NUMBER | ES_CENTER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    auto add = [&t](int id, const char* kind, const char* text, DWORD style, int x, int y, int cx, int cy,
                    bool hidden = false) { t.items.push_back({id, kind, text, style, x, y, cx, cy, 0, hidden}); };
    auto label = [&add](const char* text, int x, int y, int cx = 40) { add(-1, "STATIC", text, SS_LEFT, x, y, cx, 8); };
    auto font = [&](const SFontIds& ids, const char* text, int y) {
      label(text, 329, y + 2, 36);
      add(ids.name, "COMBOBOX", "", list | CBS_SORT, 367, y, 115, 120);
      add(ids.bold, "BUTTON", "B", BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP, 486, y, 20, 12);
      add(ids.size, "COMBOBOX", "", list, 512, y, 25, 120);
    };

    add(IDC_RATIO, "COMBOBOX", "", list, 14, 7, 186, 60);
    add(-1, "BUTTON", "Preview", BS_GROUPBOX, 7, 21, 198, 389);
    add(IDOK, "BUTTON", "Save &changes", BS_DEFPUSHBUTTON | WS_TABSTOP, 218, 13, 104, 18);
    // The frames stack without crossing: the theme box ends above the colour
    // area, which ends above the font area.
    add(-1, "BUTTON", "Theme", BS_GROUPBOX, 333, 6, 216, 27);
    add(IDC_THEME, "COMBOBOX", "", list, 339, 16, 120, 120);
    add(IDC_SAVE_AS, "BUTTON", "&Save As...", BS_PUSHBUTTON | WS_TABSTOP, 465, 15, 39, 14);
    add(IDC_REMOVE, "BUTTON", "&Remove", BS_PUSHBUTTON | WS_TABSTOP, 509, 15, 34, 14);

    // The colours.
    add(-1, "BUTTON", "", BS_GROUPBOX, 211, 34, 338, 94);
    // The colour area's first column stands a little left of where the
    // template had it, so that "Processing" ends clear of its box.
    label("Shading", 216, 44, 38);
    add(IDC_SHADING, "COMBOBOX", "", list, 257, 42, 64, 80);
    label("Background", 336, 43, 50);
    add(IDC_BACKGROUND, "COMBOBOX", "", colors, 389, 42, 64, 150);
    const char* columns[] = {"Type", "Font Color", "Border Color", "Background Color"};
    const int columnX[] = {216, 257, 323, 389};
    for (int c = 0; c < 4; ++c) label(columns[c], columnX[c], 56, c == 0 ? 38 : 64);
    const char* rows[] = {"Start End", "Processing", "Condition", "Loop"};
    for (int r = 0; r < 4; ++r) {
      int y = 67 + 16 * r;
      label(rows[r], 216, y + 2, 40);
      for (int c = 0; c < 3; ++c) add(kColorRows[r][c], "COMBOBOX", "", colors, 257 + 66 * c, y, 64, 150);
    }
    const int lineIds[] = {IDC_BASIC_LINE, IDC_RETURN_LINE, IDC_LOOP_ARROW, IDC_YES_LINE, IDC_NO_LINE};
    const char* lineLabels[] = {"Basic", "Return", "Loop", "\"Yes\" ", "\"No\""};
    for (int l = 0; l < 5; ++l) {
      int y = 44 + 17 * l;
      label(lineLabels[l], 458, y + 2, 24);
      add(lineIds[l], "COMBOBOX", "", colors, 482, y, 64, 150);
    }

    // The fonts: the details font, then a group per ratio.
    add(-1, "BUTTON", "", BS_GROUPBOX, 211, 129, 338, 282);
    label("Type", 338, 136, 26);
    label("Font Name", 409, 136, 50);
    label("Bold", 490, 136, 18);
    label("Font Size", 510, 136, 36);
    font(kDetailsFont, "Details", 149);
    for (int g = 0; g < 3; ++g) {
      const SRatioGroup& group = kRatioGroups[g];
      // Groups start at 161, 242 and 323 and are 81 high, so the last ends at 404, inside the font
      // box that ends at 129 + 282 = 411. The y values below are those of the first group, moved
      // down by dy.
      const int top = 161 + 81 * g;
      const int dy = top - 161;
      std::string marked = std::string(group.title) + "(*)";
      add(group.plainBox, "BUTTON", group.title, BS_GROUPBOX, 217, top, 325, 81);
      // The marked box lies exactly over the plain one and starts hidden; OnSelendokRatio shows
      // one of the two, so the title seems to gain its "(*)".
      t.items.push_back({group.markedBox, "BUTTON", marked, BS_GROUPBOX, 217, top, 325, 81, 0, true});
      add(group.showText, "BUTTON", "Show Text", BS_AUTOCHECKBOX | WS_TABSTOP, 225, 169 + dy, 51, 11);
      label("Size", 224, 183 + dy, 22);
      add(group.xSize, "EDIT", "", number, 247, 181 + dy, 31, 12);
      add(group.ySize, "EDIT", "", number, 282, 181 + dy, 31, 12);
      label("Space", 224, 198 + dy, 22);
      add(group.xSpace, "EDIT", "", number, 247, 196 + dy, 31, 12);
      add(group.ySpace, "EDIT", "", number, 282, 196 + dy, 31, 12);
      label("Arrow Size", 224, 213 + dy, 38);
      add(group.arrowSize, "COMBOBOX", "", list, 263, 211 + dy, 52, 120);
      label("Explain", 224, 228 + dy, 26);
      add(group.explain, "COMBOBOX", "", list, 251, 226 + dy, 64, 60);
      const int fontY[] = {167, 181, 196, 211, 226};
      for (int f = 0; f < 5; ++f) font(group.fonts[f], kFontRows[f], fontY[f] + dy);
    }
    return t;
  }();
  return made;
}

CDialogFlowVisual::CDialogFlowVisual(CWnd* parent)
    : CStylePage(dialogTemplate(), parent, {".fcx", "defaultFlow", 208, IDC_REMOVE}, kPreviewPlace) {
  // Colour indices follow from the order of these loops: the six single colours take 0 to 5, then
  // part c of row r takes 6 + 3r + c, so the "Condition" border is 6 + 6 + 1 = 13.
  for (size_t i = 0; i < std::size(kFlowColors); ++i)
    colorBindings_.push_back(
        {kColorIds[i], [color = kFlowColors[i].second](SFlowStyle& s) -> COLORREF& { return s.*color; }});
  COLORREF SColorSet::*const parts[3] = {&SColorSet::Text, &SColorSet::Border, &SColorSet::Background};
  for (size_t r = 0; r < std::size(kFlowColorSets); ++r)
    for (int c = 0; c < 3; ++c)
      colorBindings_.push_back({kColorRows[r][c], [set = kFlowColorSets[r].second, part = parts[c]](
                                                      SFlowStyle& s) -> COLORREF& { return (s.*set).*part; }});
  // Ratio -1 matches no group, so enableRatioFonts leaves the details font alone. It takes index
  // 0, and font f of group g takes 1 + 5g + f.
  fontBindings_.push_back({kDetailsFont, -1, [](SFlowStyle& s) -> CFontSpec& { return s.AutoDetailsFont; }});
  for (int g = 0; g < 3; ++g) {
    const SRatioGroup& group = kRatioGroups[g];
    for (size_t f = 0; f < std::size(kFlowRatioFonts); ++f)
      fontBindings_.push_back({group.fonts[f], g, [g, font = kFlowRatioFonts[f].second](SFlowStyle& s) -> CFontSpec& {
                                 return ratioBlock(s, g).*font;
                               }});
    const int sizeIds[] = {group.xSize, group.ySize, group.xSpace, group.ySpace};
    // Only the first four entries of kFlowRatioNumbers get fields. Field n of group g has index 4g
    // + n, so the last one of "16x" is 11.
    for (size_t n = 0; n < std::size(sizeIds); ++n)
      numberBindings_.push_back(
          {sizeIds[n], [g, number = kFlowRatioNumbers[n].second](SFlowStyle& s) -> int& { return ratioBlock(s, g).*number; }});
  }

  for (size_t i = 0; i < colorBindings_.size(); ++i)
    onCommand(colorBindings_[i].id, CBN_SELENDOK,
              [this, i] { edit([this, i] { colorBindings_[i].field(style) = colors_[i].getSelectedColor(); }); });
  for (size_t i = 0; i < fontBindings_.size(); ++i)
    fonts_[i].connect(*this, fontBindings_[i].ids, [this, i]() -> CFontSpec& { return fontBindings_[i].font(style); },
                      editFrame());
  for (size_t i = 0; i < numberBindings_.size(); ++i)
    onCommand(numberBindings_[i].id, EN_UPDATE, [this, i] { setNumberFromEdit(static_cast<int>(i)); });
  for (int g = 0; g < 3; ++g) {
    onCommand(kRatioGroups[g].showText, BN_CLICKED, [this, g] { OnShowText(g); });
    onCommand(kRatioGroups[g].arrowSize, CBN_SELENDOK,
              [this, g] { edit([this, g] { ratioBlock(style, g).ArrowSize = arrowSizes_[g].GetCurSel(); }); });
    onCommand(kRatioGroups[g].explain, CBN_SELENDOK,
              [this, g] { edit([this, g] { ratioBlock(style, g).ExplainType = explains_[g].GetCurSel(); }); });
  }
  onCommand(IDC_SHADING, CBN_SELENDOK, [this] { edit([this] { style.HighColorShading = shading_.GetCurSel(); }); });
  onCommand(IDC_RATIO, CBN_SELENDOK, [this] { edit([this] { OnSelendokRatio(); }); });

  readEditorFlowStyle(getExeFolder() + "\\Color\\defaultFlow", style);
}

CDialogFlowVisual::~CDialogFlowVisual() = default;

// Binds the control objects by the same index as their bindings, since a handler reads colors_[i]
// for colorBindings_[i]. Group boxes are stored in pairs, the plain one at 2g and the marked one
// at 2g + 1.
void CDialogFlowVisual::DoDataExchange(CDataExchange* exchange) {
  CStylePage::DoDataExchange(exchange);
  for (size_t i = 0; i < colorBindings_.size(); ++i) DDX_Control(exchange, colorBindings_[i].id, colors_[i]);
  for (size_t i = 0; i < fontBindings_.size(); ++i) fonts_[i].exchange(exchange, fontBindings_[i].ids);
  for (size_t i = 0; i < numberBindings_.size(); ++i) DDX_Control(exchange, numberBindings_[i].id, numbers_[i]);
  for (int g = 0; g < 3; ++g) {
    const SRatioGroup& group = kRatioGroups[g];
    DDX_Control(exchange, group.arrowSize, arrowSizes_[g]);
    DDX_Control(exchange, group.explain, explains_[g]);
    DDX_Control(exchange, group.showText, showText_[g]);
    DDX_Control(exchange, group.plainBox, groupBoxes_[2 * g]);
    DDX_Control(exchange, group.markedBox, groupBoxes_[2 * g + 1]);
  }
  DDX_Control(exchange, IDC_SHADING, shading_);
  DDX_Control(exchange, IDC_RATIO, ratio_);
}

// The fixed items of the lists (what the page's initialisation data holds).
void CDialogFlowVisual::fillLists() {
  for (const char* text : kRatios) addListItem(IDC_RATIO, text);
  for (const char* text : kShadingModeNames) addListItem(IDC_SHADING, text);
  for (const SFontBinding& binding : fontBindings_) CFontControls::addSizes(m_hWnd, binding.ids.size);
  for (const SRatioGroup& group : kRatioGroups) {
    // The lines run from 0 to 50 in a list without CBS_SORT, so a line's index is the arrow size
    // itself. The handler stores GetCurSel() and updateControls hands the size to SetCurSel(); a
    // list starting at 1 would shift the sizes by one.
    for (int size = 0; size <= 50; ++size) addListItem(group.arrowSize, std::to_string(size));
    for (const char* text : kExplains) addListItem(group.explain, text);
  }
}

CSamplePreviewView* CDialogFlowVisual::newPreview() { return new CFlowPreviewView; }

// The preview gets the address of the page's own style, not a copy, so edits and loaded themes
// need not be handed over again.
void CDialogFlowVisual::attachPreview() { preview()->style = &style; }

CFlowPreviewView* CDialogFlowVisual::preview() const { return static_cast<CFlowPreviewView*>(preview_); }

// SetCurSel sends no CBN_SELENDOK, so the ratio's handler is called by hand. OnShowText copies the
// check boxes into the style, so they must already show it; otherwise ShowText would be
// overwritten.
void CDialogFlowVisual::started() {
  ratio_.SetCurSel(0);
  edit([this] { OnSelendokRatio(); });
  for (int g = 0; g < 3; ++g) OnShowText(g);
}

// Setting a check mark from code sends no BN_CLICKED, so without these calls the fonts and
// "Explain" lists would keep the enabled state that the previous style gave them.
void CDialogFlowVisual::themeShown() {
  for (int g = 0; g < 3; ++g) OnShowText(g);
}

bool CDialogFlowVisual::readStyle(const std::string& path) { return readEditorFlowStyle(path, style); }

bool CDialogFlowVisual::writeStyle(const std::string& path) const { return writeEditorFlowStyle(path, style); }

// Clears busy before asking for the paint, since a busy preview draws nothing. Invalidate only
// marks the window, so the paint comes later and several calls in a row can end in one.
void CDialogFlowVisual::repaintPreview() {
  if (preview_ == nullptr) return;
  preview_->busy = false;
  preview_->relayout = true;
  preview_->Invalidate(TRUE);
}

// Shading, arrow size and explain mode are stored as list indices, so the lists must be filled
// before this runs and must keep their order.
void CDialogFlowVisual::updateControls() {
  for (size_t i = 0; i < colorBindings_.size(); ++i) colors_[i].selectColor(colorBindings_[i].field(style));
  shading_.SetCurSel(style.HighColorShading);
  for (int g = 0; g < 3; ++g) {
    const SFlowRatioStyle& block = ratioBlock(style, g);
    arrowSizes_[g].SetCurSel(block.ArrowSize);
    explains_[g].SetCurSel(block.ExplainType);
    showText_[g].SetCheck(block.ShowText ? BST_CHECKED : BST_UNCHECKED);
  }
  for (size_t i = 0; i < fontBindings_.size(); ++i) fonts_[i].show(fontBindings_[i].font(style));
  for (size_t i = 0; i < numberBindings_.size(); ++i) numbers_[i].SetWindowText(intToString(numberBindings_[i].field(style)));
}

void CDialogFlowVisual::setNumberFromEdit(int fieldIndex) {
  takeNumber(numbers_[fieldIndex], numberBindings_[static_cast<size_t>(fieldIndex)].field(style));
}

// Takes the state from the check box instead of toggling the style, so it can also run without a
// click, as started and themeShown do.
void CDialogFlowVisual::OnShowText(int ratio) {
  edit([this, ratio] {
    bool shown = showText_[ratio].GetCheck() == BST_CHECKED;
    ratioBlock(style, ratio).ShowText = shown;
    enableRatioFonts(ratio, shown);
  });
}

// Finds the group's fonts by the ratio stored in their bindings; group 1, for instance, matches
// font bindings 6 to 10. The group's explain list follows the same switch.
void CDialogFlowVisual::enableRatioFonts(int ratio, bool enable) {
  for (size_t i = 0; i < fontBindings_.size(); ++i)
    if (fontBindings_[i].ratio == ratio) fonts_[i].enable(enable);
  explains_[ratio].EnableWindow(enable);
}

// Changes the preview's zoom and the group titles, not the style. With "4x Ratio" selected, index
// 1, the zoom becomes 4, boxes 0, 3 and 4 show and boxes 1, 2 and 5 hide. Without a selection the
// index is -1 and nothing changes.
void CDialogFlowVisual::OnSelendokRatio() {
  int selected = ratio_.GetCurSel();
  if (selected < 0) return;
  if (preview_ != nullptr) preview()->zoomRatio = kZoomRatios[selected];
  for (int g = 0; g < 3; ++g) {
    groupBoxes_[2 * g].ShowWindow(g == selected ? SW_HIDE : SW_SHOW);
    groupBoxes_[2 * g + 1].ShowWindow(g == selected ? SW_SHOW : SW_HIDE);
  }
}
