// The package's satellite resource library: the dialog templates, strings
// and bitmaps the package reads once the IDE has loaded this library for it.
// It holds no code the package calls; its resources are registered under
// this module as it loads.
#include "platform/dialog.h"
#include "platform/product.h"
#include "platform/resources.h"
#include "vs2005/corvexa_ids.h"

namespace {

using platform::DialogTemplate;

// Describes four dialogs as plain data and hands them, together with four strings, to the
// platform's resource tables. The constants hold the styles that controls or dialogs share, each
// template function builds one dialog by value, and the initializer of kRegistered passes the
// results on. Positions and sizes are in dialog units, which scale with the dialog's font; a
// control's last four numbers are its x, y, width and height.
constexpr DWORD kCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// An automatic check box flips its own mark when clicked, so the dialog code only has to read or
// set the state.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// A child window without caption or controls, made to sit inside a frame that others provide.
// WS_CLIPCHILDREN keeps its painting from drawing over windows placed in it.
DialogTemplate toolWindowTemplate() {
  return DialogTemplate{"", "MS Shell Dlg", 8, WS_CHILD | WS_CLIPCHILDREN, 200, 160, {}};
}

// The order of the controls matters: it is the tab order, and a label's access key moves the focus
// to the next control that can take it, so "Element &sort:" has to stay directly before combo box
// 221. Labels and group boxes have the id -1 because nothing needs to address them. A combo box's
// height includes its opened list, which is why they are 60 and 100 high. The bottom row ends at
// 173 + 50 = 223, level with the group boxes at 7 + 216, leaving a margin of 7 in the width of
// 230.
DialogTemplate optionTemplate() {
  return DialogTemplate{
      "Corvexa Options",
      "MS Shell Dlg",
      8,
      kModal,
      230,
      194,
      {{-1, "BUTTON", "Macro View", BS_GROUPBOX, 7, 5, 216, 50},
       {220, "BUTTON", "&Fixed size arrangement", kCheck, 14, 18, 150, 10},
       {-1, "STATIC", "Element &sort:", SS_LEFT, 14, 36, 60, 8},
       {221, "COMBOBOX", "", kCombo, 120, 34, 60, 60},
       {-1, "BUTTON", "Analysis", BS_GROUPBOX, 7, 59, 216, 50},
       {224, "BUTTON", "&Pause the analysis while building", kCheck, 14, 72, 160, 10},
       {-1, "STATIC", "Project open &delay (seconds):", SS_LEFT, 14, 90, 104, 8},
       {229, "COMBOBOX", "", kCombo, 120, 88, 60, 100},
       {-1, "BUTTON", "Diagram", BS_GROUPBOX, 7, 113, 216, 30},
       {-1, "STATIC", "Drag-scroll s&tep (pixels):", SS_LEFT, 14, 126, 104, 8},
       {1001, "EDIT", "", kEdit, 120, 124, 40, 12},
       {222, "BUTTON", "&Common Words...", kButton, 7, 150, 80, 14},
       {226, "BUTTON", "P&roject Words...", kButton, 93, 150, 80, 14},
       {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 63, 173, 50, 14},
       {IDCANCEL, "BUTTON", "Cancel", kButton, 118, 173, 50, 14},
       {3, "BUTTON", "De&fault", kButton, 173, 173, 50, 14}}};
}

// Controls 1056 and 1057 start out empty, so their text must be set once the dialog exists. The OK
// button is centred: (220 - 50) / 2 = 85.
DialogTemplate aboutTemplate() {
  return DialogTemplate{"About Corvexa",
                        "MS Shell Dlg",
                        8,
                        kModal,
                        220,
                        104,
                        {{1056, "STATIC", "", SS_LEFT, 10, 10, 200, 10},
                         {1057, "STATIC", "", SS_LEFT, 10, 24, 200, 20},
                         {1021, "STATIC", "Corvexa home page", SS_LEFT, 10, 50, 120, 10},
                         {1022, "STATIC", "Write to support", SS_LEFT, 10, 64, 120, 10},
                         {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 85, 83, 50, 14}}};
}

// LVS_SHOWSELALWAYS keeps the selected row marked while the focus is in the edit boxes or on a
// button. The list and the right-hand buttons share their right edge: 7 + 246 and 203 + 50 are
// both 253.
DialogTemplate defineTemplate() {
  return DialogTemplate{
      "Predefined Word",
      "MS Shell Dlg",
      8,
      kModal,
      260,
      192,
      {{208, "SysListView32", "", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 7, 246, 118},
       {-1, "STATIC", "&Word:", SS_LEFT, 7, 134, 22, 8},
       {210, "EDIT", "", kEdit, 30, 132, 80, 12},
       {-1, "STATIC", "&Value:", SS_LEFT, 118, 134, 24, 8},
       {211, "EDIT", "", kEdit, 144, 132, 50, 12},
       {212, "BUTTON", "&Add", kButton, 203, 131, 50, 14},
       {1025, "BUTTON", "&Delete", kButton, 7, 152, 50, 14},
       {3, "BUTTON", "C&lear", kButton, 61, 152, 50, 14},
       {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 149, 171, 50, 14},
       {IDCANCEL, "BUTTON", "Cancel", kButton, 203, 171, 50, 14}}};
}

// The value itself carries nothing; the variable exists so that its initializer runs during the
// library's static initialization. A new template or string must be registered here as well, or a
// lookup under this module won't find it.
const bool kRegistered = [] {
  HINSTANCE module = plotraThisModule();
  platform::registerStringResource(module, IDS_OFFICIALNAME, kProductName);
  platform::registerStringResource(module, IDS_PRODUCTDETAILS,
                                   "Live diagrams of C and C++ code: the active file, its classes and their "
                                   "relations, and the current function as a flow chart or a Nassi-Shneiderman "
                                   "diagram.");
  platform::registerStringResource(module, IDS_PID, "1.5");
  platform::registerStringResource(module, IDS_TOOLWINDOW_CAPTION, kProductName);
  platform::registerDialogTemplate(module, IDD_CORVEXA_WINDOW, toolWindowTemplate());
  platform::registerDialogTemplate(module, IDD_OPTION, optionTemplate());
  platform::registerDialogTemplate(module, IDD_ABOUT, aboutTemplate());
  platform::registerDialogTemplate(module, IDD_DEFINE, defineTemplate());
  return true;
}();

}  // namespace
