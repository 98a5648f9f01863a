// Dialogs and their controls: templates described in code, dialog boxes
// (modal and modeless) with dialog procedures, the standard controls
// (buttons, check boxes, radio buttons, group boxes, statics, edits, list
// boxes, combo boxes including owner-drawn ones, list views, progress bars),
// the common choosers (colour, file open and save, folder) and the script
// hooks through which tests and hosts play the user.
//
// Building a dialog:
//   platform::DialogTemplate t{"Caption", "MS Shell Dlg", 8, 0, 186, 70,
//       {{IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 32, 49, 50, 14},
//        {1049, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 32, 20, 121, 14}}};
//   INT_PTR result = DialogBoxIndirectParam(nullptr, &t, owner, procedure, param);
// Positions and sizes are dialog units; the dialog's font decides the pixels
// (MapDialogRect). WS_CHILD and WS_VISIBLE are added to every item. A
// template can also be registered under a module and a number
// (registerDialogTemplate) for DialogBoxParam and CreateDialogParam.
//
// Notifications go to the parent as Win32 sends them: WM_COMMAND with the
// control's id in the low word of wParam, the code in the high word and the
// control's handle in lParam (list views: WM_NOTIFY). What the user does
// notifies; what code sets is silent, with the same two exceptions as Win32:
//
//   action                                   what the parent gets
//   user clicks a button or BM_CLICK          BN_CLICKED (auto check boxes and
//                                             radio buttons change state first)
//   BM_SETCHECK, CheckDlgButton              nothing
//   user picks a combo box item               CBN_SELCHANGE, CBN_SELENDOK
//   CB_SETCURSEL, CB_SELECTSTRING             nothing
//   user types into an editable combo box     CBN_EDITUPDATE, CBN_EDITCHANGE
//   WM_SETTEXT on a combo box                 nothing
//   user picks list box items                 LBN_SELCHANGE (with LBS_NOTIFY)
//   LB_SETCURSEL, LB_SETSEL                   nothing
//   user types into an edit, or WM_SETTEXT    EN_UPDATE, EN_CHANGE (both: an
//     on an edit (SetDlgItemText)             edit reports every change)
//   user selects list view rows, or           LVN_ITEMCHANGED per changed row
//     LVM_SETITEMSTATE                        (both: a list view reports every
//                                             change), NM_CLICK for a click
//   user clicks a static with SS_NOTIFY       STN_CLICKED (STN_DBLCLK twice)
//
// Owner-drawn combo boxes (CBS_OWNERDRAWFIXED) ask their parent for the item
// height with WM_MEASUREITEM when they are made and paint their selection
// field through WM_DRAWITEM; owner-drawn list boxes and buttons do the same.
//
// A combo box keeps the height of its field; the height it was made with is
// the most its list takes when dropped (CB_SHOWDROPDOWN), less the field. The
// dropped list is a popup window of its own (class "ComboLBox", owned by the
// combo box, GW_OWNER) over the dialog: below the field, or above it when
// there is not room below, within the top-level window holding the combo box;
// in whole items, with a vertical scroll bar when they do not all fit,
// scrolled so that the selection shows. Its items are drawn as the field's
// (WM_DRAWITEM to the combo box's parent); a click on one picks it and closes
// the list.
//
// The modal loop. A modal dialog has no user here: when it has been made,
// initialised and painted, its loop runs the next script queued with
// platform::queueModalScript (else the modal hook, if any). The script acts as
// the user through platform::CDialogUser (click, type, select, right-click,
// Enter, Escape, close), reads the controls, may save the dialog as PNG, and
// ends the dialog through its buttons. Nested dialogs (a message box, a name
// dialog opened by a button) take the next script in turn. A dialog that is
// still open when its script returns is cancelled as if the user pressed
// Escape, and the run is recorded as left open; without any script it is
// cancelled at once. Every run is recorded (modalRuns).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"

typedef INT_PTR (*DLGPROC)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Messages ----
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_NEXTDLGCTL 0x0028
#define WM_NOTIFY 0x004E
#define WM_GETDLGCODE 0x0087
#define WM_MOUSEACTIVATE 0x0021
#define WM_QUERYDRAGICON 0x0037
#define WM_SYSCOMMAND 0x0112
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define MA_ACTIVATE 1
#define MA_NOACTIVATE 3

// Dialog messages and procedure data.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC ((int)sizeof(LRESULT))
#define DWLP_USER ((int)(sizeof(LRESULT) + sizeof(DLGPROC)))
#define DLGWINDOWEXTRA ((int)(sizeof(LRESULT) + sizeof(DLGPROC) + sizeof(LONG_PTR)))

// Dialog styles.
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_CENTER 0x0800L
#define DS_CONTROL 0x0400L
#define DS_SHELLFONT (DS_SETFONT | 0x0040L)

// Keys the dialog manager and the controls know.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E

// ---- Buttons ----
#define BS_PUSHBUTTON 0x0000L
#define BS_DEFPUSHBUTTON 0x0001L
#define BS_CHECKBOX 0x0002L
#define BS_AUTOCHECKBOX 0x0003L
#define BS_RADIOBUTTON 0x0004L
#define BS_3STATE 0x0005L
#define BS_AUTO3STATE 0x0006L
#define BS_GROUPBOX 0x0007L
#define BS_AUTORADIOBUTTON 0x0009L
#define BS_OWNERDRAW 0x000BL
#define BS_TYPEMASK 0x000FL
#define BS_LEFTTEXT 0x0020L
#define BS_ICON 0x0040L
#define BS_BITMAP 0x0080L
#define BS_LEFT 0x0100L
#define BS_RIGHT 0x0200L
#define BS_CENTER 0x0300L
#define BS_PUSHLIKE 0x1000L
#define BS_MULTILINE 0x2000L
#define BS_NOTIFY 0x4000L
#define BS_FLAT 0x8000L
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

// ---- Statics ----
#define SS_LEFT 0x0000L
#define SS_CENTER 0x0001L
#define SS_RIGHT 0x0002L
#define SS_ICON 0x0003L
#define SS_BLACKRECT 0x0004L
#define SS_GRAYRECT 0x0005L
#define SS_WHITERECT 0x0006L
#define SS_BLACKFRAME 0x0007L
#define SS_GRAYFRAME 0x0008L
#define SS_WHITEFRAME 0x0009L
#define SS_SIMPLE 0x000BL
#define SS_LEFTNOWORDWRAP 0x000CL
#define SS_OWNERDRAW 0x000DL
#define SS_BITMAP 0x000EL
#define SS_ETCHEDHORZ 0x0010L
#define SS_ETCHEDVERT 0x0011L
#define SS_ETCHEDFRAME 0x0012L
#define SS_TYPEMASK 0x001FL
#define SS_NOPREFIX 0x0080L
#define SS_NOTIFY 0x0100L
#define SS_CENTERIMAGE 0x0200L
#define SS_SUNKEN 0x1000L
#define SS_ENDELLIPSIS 0x4000L
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define STN_CLICKED 0
#define STN_DBLCLK 1

// ---- Edits ----
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_REPLACESEL 0x00C2
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_SETREADONLY 0x00CF
#define EM_GETLIMITTEXT 0x00D5
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

// ---- List boxes ----
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_HASSTRINGS 0x0040L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// ---- Combo boxes ----
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_OWNERDRAWVARIABLE 0x0020L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_SETITEMHEIGHT 0x0153
#define CB_GETITEMHEIGHT 0x0154
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// ---- Progress bars ----
#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)

// ---- List views ----
#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
#define LVS_TYPEMASK 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_NOSORTHEADER 0x8000
#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_FULLROWSELECT 0x00000020
#define LVM_FIRST 0x1000
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_GETITEM (LVM_FIRST + 5)
#define LVM_SETITEM (LVM_FIRST + 6)
#define LVM_INSERTITEM (LVM_FIRST + 7)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETCOLUMN (LVM_FIRST + 25)
#define LVM_SETCOLUMN (LVM_FIRST + 26)
#define LVM_INSERTCOLUMN (LVM_FIRST + 27)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETITEMTEXT (LVM_FIRST + 45)
#define LVM_SETITEMTEXT (LVM_FIRST + 46)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVIF_TEXT 0x0001
#define LVIF_IMAGE 0x0002
#define LVIF_PARAM 0x0004
#define LVIF_STATE 0x0008
#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define NM_FIRST 0u
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define LVN_FIRST (0u - 100u)
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)

// Owner drawing.
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_COMBOBOXEDIT 0x1000

// Class names of the standard controls.
#define WC_BUTTON "Button"
#define WC_STATIC "Static"
#define WC_EDIT "Edit"
#define WC_LISTBOX "ListBox"
#define WC_COMBOBOX "ComboBox"
#define WC_LISTVIEW "SysListView32"
#define PROGRESS_CLASS "msctls_progress32"
#define WC_DIALOG "#32770"

struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
};
typedef MEASUREITEMSTRUCT* LPMEASUREITEMSTRUCT;

struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
typedef NMHDR* LPNMHDR;

struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
typedef NMLISTVIEW* LPNMLISTVIEW;

struct LVITEM {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
typedef LVITEM* LPLVITEM;

struct LVCOLUMN {
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  int iSubItem;
};
typedef LVCOLUMN* LPLVCOLUMN;

// ---- Dialog boxes ----

namespace platform {

// One control of a dialog template. Coordinates in dialog units; the style is
// the class's own (BS_..., ES_...) plus window styles; WS_CHILD | WS_VISIBLE
// are always added (WS_VISIBLE is left out when hidden is set).
struct DialogItem {
  int id = -1;
  std::string className;
  std::string text;
  DWORD style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  DWORD exStyle = 0;
  bool hidden = false;
};

struct DialogTemplate {
  std::string caption;
  std::string fontName = "MS Shell Dlg";
  int pointSize = 8;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  int cx = 0, cy = 0;
  std::vector<DialogItem> items;
  int x = 0, y = 0;
};

// Registers a template of a module under a number (the module's dialog
// resource); the template is copied.
void registerDialogTemplate(HINSTANCE module, int id, const DialogTemplate& dialogTemplate);
const DialogTemplate* findDialogTemplate(HINSTANCE module, int id);

}  // namespace platform

// Modal: made, given WM_INITDIALOG (wParam the first tab-stop control, lParam
// the parameter), shown, driven by its script, ended by EndDialog, destroyed.
// The owner is disabled for the run. -1 when the dialog cannot be made.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const platform::DialogTemplate* dialogTemplate,
                               HWND owner, DLGPROC procedure, LPARAM parameter);
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                       LPARAM parameter);
// Modeless: made and initialised; shown when its style has WS_VISIBLE. A
// template with WS_CHILD makes a child of the parent.
HWND CreateDialogIndirectParam(HINSTANCE instance, const platform::DialogTemplate* dialogTemplate,
                               HWND parent, DLGPROC procedure, LPARAM parameter);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
                       LPARAM parameter);
// Ends a modal dialog with the result once its procedure returns; hides a
// modeless one.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The dialog window's own procedure: calls the dialog procedure first and
// does the defaults it leaves (fonts, colours, default button, WM_CLOSE as
// IDCANCEL).
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog units to pixels in the dialog's font.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
LONG GetDialogBaseUnits();

UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int maxCount);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// ---- Common dialogs (answered by hooks, see below) ----

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_ANYCOLOR 0x00000100

struct CHOOSECOLOR {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;
  DWORD Flags;
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
};
typedef CHOOSECOLOR* LPCHOOSECOLOR;
// TRUE with rgbResult set when the user chose a colour, FALSE on Cancel.
BOOL ChooseColor(LPCHOOSECOLOR choose);

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_EXPLORER 0x00080000

struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of NUL-ended texts, a second NUL at the end
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;  // in: the initial name; out: the chosen path
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
};
typedef OPENFILENAME* LPOPENFILENAME;
// TRUE with the chosen path in lpstrFile; FALSE on Cancel or when the path
// does not fit nMaxFile.
BOOL GetOpenFileName(LPOPENFILENAME open);
BOOL GetSaveFileName(LPOPENFILENAME save);

#define BIF_RETURNONLYFSDIRS 0x0001
#define BIF_NEWDIALOGSTYLE 0x0040

// The browser's callback: BFFM_INITIALIZED once the browser is up, when the
// callback may send the browser BFFM_SETSELECTION (wParam TRUE, lParam the
// path text) to open it at a folder.
#define BFFM_INITIALIZED 1
#define BFFM_SETSELECTION (WM_USER + 102)
typedef int (*BFFCALLBACK)(HWND browser, UINT message, LPARAM lParam, LPARAM data);

typedef struct _ITEMIDLIST* LPITEMIDLIST;
typedef const struct _ITEMIDLIST* LPCITEMIDLIST;
struct BROWSEINFO {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;
  LPSTR pszDisplayName;  // MAX_PATH bytes: the chosen folder's name
  LPCSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;  // data: lParam
  LPARAM lParam;
  int iImage;
};
typedef BROWSEINFO* LPBROWSEINFO;
// The chosen folder as an item list (free it with CoTaskMemFree of
// platform/com.h), or null on Cancel; SHGetPathFromIDList gives its path.
LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO browse);
BOOL SHGetPathFromIDList(LPCITEMIDLIST list, LPSTR path);

namespace platform {

// ---- Script hooks ----

// A script plays the user in one modal dialog (see the top of this file).
using ModalScript = std::function<void(HWND dialog)>;
// Queued scripts are taken one per modal dialog, in the order the dialogs
// open.
void queueModalScript(ModalScript script);
// Runs for a modal dialog when no script is queued (a host's driver).
void setModalHook(ModalScript hook);
size_t queuedModalScripts();

struct ModalRun {
  std::string caption;
  INT_PTR result = 0;
  bool scripted = false;   // a script or the hook ran
  bool leftOpen = false;   // still open when the script returned
};
std::vector<ModalRun> modalRuns();

// Writes a dialog as PNG (a Windows-form path) as a user would see it: a
// frame and caption bar around its client area with every control painted,
// and a dropped combo box list over them.
bool writeDialogPng(HWND dialog, const std::string& path);
// Paints every invalid window of the tree now, and of the popups they own.
void updateWindowTree(HWND window);

struct ColorChooserCall {
  HWND owner;
  COLORREF initial;
  DWORD flags;
};
// The answer is the chosen colour, or nullopt for Cancel. Without a hook the
// chooser is cancelled.
void setColorChooserHook(std::function<std::optional<COLORREF>(const ColorChooserCall&)> hook);
std::vector<ColorChooserCall> colorChooserCalls();

struct FileChooserCall {
  HWND owner;
  bool save;
  std::string title;
  std::string initialName;
  std::string initialFolder;
  std::string filter;  // the filter pairs joined with '|'
  std::string defaultExtension;
  DWORD flags;
};
// The answer is the chosen Windows-form path, or nullopt for Cancel.
// Without a hook the chooser is cancelled.
void setFileChooserHook(std::function<std::optional<std::string>(const FileChooserCall&)> hook);
std::vector<FileChooserCall> fileChooserCalls();

struct FolderBrowserCall {
  HWND owner;
  std::string title;
  UINT flags;
  // The folder the callback opened the browser at; empty when it chose none.
  std::string initialFolder;
};
void setFolderBrowserHook(
    std::function<std::optional<std::string>(const FolderBrowserCall&)> hook);
std::vector<FolderBrowserCall> folderBrowserCalls();

// How many items a list box or combo box takes before adding answers
// LB_ERRSPACE or CB_ERRSPACE (unlimited at the start): a machine whose memory
// runs out, for tests.
void setListCapacity(HWND control, size_t capacity);

// Forgets the queued scripts, the modal hook, the recorded runs and chooser
// calls and removes the chooser hooks (clearRecordedCalls does the message
// boxes and shell calls).
void clearDialogHooks();

// ---- The user ----

// What a user does to the controls of a dialog. Every action goes through
// the control as a mouse or keyboard would (the control takes the focus,
// changes, and notifies its parent), and afterwards the posted messages are
// handled, as the modal loop would before the user acts again. An action on a
// control that is hidden or disabled, or that the control cannot take,
// does nothing and returns false.
class CDialogUser {
 public:
  explicit CDialogUser(HWND dialog) : dialog_(dialog) {}
  HWND dialog() const { return dialog_; }
  HWND item(int id) const { return GetDlgItem(dialog_, id); }

  // Buttons, check boxes, radio buttons; list view rows and statics too.
  bool click(int id);
  bool doubleClick(int id);
  // Selects item index of a combo box or list box (the only selected item of
  // a list box; a list view row, by itself selected).
  bool select(int id, int index);
  // Selects the first item whose text is exactly this.
  bool selectText(int id, const std::string& text);
  // Ctrl-click: adds or removes one item of a multi-selection list box or
  // list view.
  bool toggleSelection(int id, int index);
  // Replaces the whole text of an edit or an editable combo box, as typing
  // over a full selection does (edits with ES_NUMBER refuse other
  // characters).
  bool type(int id, const std::string& text);
  // A right click at a client point of the control (its centre by default).
  bool rightClick(int id, int x = -1, int y = -1);
  // The keyboard: Enter presses the default button, Escape IDCANCEL.
  void pressEnter();
  void pressEscape();
  // The close box of the caption.
  void close();

  // Reading.
  std::string text(int id) const;
  bool checked(int id) const;
  bool enabled(int id) const;
  bool visible(int id) const;
  int selection(int id) const;
  std::vector<int> selections(int id) const;
  std::vector<std::string> items(int id) const;
  // A list view row's column texts.
  std::vector<std::string> row(int id, int index) const;

 private:
  HWND dialog_;
};

}  // namespace platform
