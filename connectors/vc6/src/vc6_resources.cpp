/*
 * Keeps the add-in's texts and the layout of its options dialog as tables in code, looked up by
 * numeric id or returned whole. Both tables are static locals, built on the first call and kept
 * until the program ends.
 */
#include "vc6/vc6_resources.h"

#include <map>

namespace vc6 {

// An id that is not in the table gives an empty string, not an error, so a caller cannot tell a
// wrong id from an empty text.
std::string resourceString(int id) {
  // Each command's text: its button text, status-bar text and tooltip, each
  // after a line feed (the command's name goes before it).
  static const std::map<int, const char*> kStrings = {
      {1, "Corvexa for VC5 and VC6 Developer Studio Add-in"},
      {2, "Corvexa for VC5 and VC6."},
      {3, "\nCorvexaVC6 Sample Command\nDisplays a message box\nCorvexaVC6 Command"},
      {4, "\nCorvexa Start Command\nCorvexa Start\nStart Corvexa"},
      {5, "\nCorvexa Pause Command\nCorvexa Pause\nPause Corvexa"},
      {6, "\nCorvexa Stop Command\nCorvexa Stop\nStop Corvexa"},
      {7, "\nCorvexa Roll Command\nRoll Contents\nRoll Contents"},
      {8, "\nCorvexa Unroll Command\nUnroll Contents\nUnroll Contents"},
      {9, "\nCorvexa Show All Command\nShow All\nCorvexa Show All"},
      {10, "\nCorvexa Show Namespace Command\nShow Namespace Only\nCorvexa Show Namespace"},
      {11, "\nCorvexa Show Class, Struct, Union Command\nShow Class, Struct, Union Only\nCorvexa Show Class, Struct, Union"},
      {12, "\nCorvexa Show Class Command\nShow Class Only\nCorvexa Show Class"},
      {13, "\nCorvexa Show Struct Command\nShow Struct Only\nCorvexa Show Struct"},
      {14, "\nCorvexa Show Union Command\nShow Union Only\nCorvexa Show Union"},
      {15, "\nCorvexa Variable Namespace Command\nShow Global Variable Only\nCorvexa Show Variable"},
      {16, "\nCorvexa Function Namespace Command\nShow Global Function Only\nCorvexa Show Function "},
      {17, "\nCorvexa Options Command\nOptions...\nCorvexa Options... "},
      {18, "\nCorvexa Always on top Command\nAlways on top\nCorvexa Always on top "},
      {19, "\nShow/Hide Corvexa Command\nShow/Hide Corvexa\nShow/Hide Corvexa Window"},
  };
  auto it = kStrings.find(id);
  return it != kStrings.end() ? it->second : "";
}

// The reference stays valid after the call because the template is static; callers share one
// object.
const platform::DialogTemplate& optionsTemplate() {
  // Labels and group frames share this id since no handler addresses them, so a lookup by id
  // cannot tell them apart.
  constexpr int kStatic = -1;
  // An automatic check box flips before it sends BN_CLICKED, so a handler that reads its state
  // gets the new value.
  constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
  constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
  // The ids here are matched by number in the dialog's code. Entry 207 has no CBS_SORT because its
  // index is the engine's sort type: sorting would put "Name" before "Size" and swap 0 and 1.
  // Entry 1006 does sort, as text, which suits "0" to "4.5", but a "10" would land before "2". The
  // frames start at 9 and are 209 wide, ending at 218 and leaving the same margin of 9 in the
  // width of 227.
  static const platform::DialogTemplate t{
      "Corvexa Options",
      "Verdana",
      9,
      DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
      227,
      258,
      {
          {kStatic, "BUTTON", "Visual Options", BS_GROUPBOX, 9, 10, 209, 41},
          {kStatic, "STATIC", "Project open idle time(sec.)", SS_LEFT, 15, 22, 103, 8},
          {1006, "COMBOBOX", "", CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 120, 20, 28, 82},
          {1002, "BUTTON", "Analysis pause on build", kCheck, 15, 36, 152, 10},
          {kStatic, "BUTTON", "Visual Options", BS_GROUPBOX, 9, 54, 209, 66},
          {1001, "BUTTON", "Drawing default visual elements to Roll", kCheck, 15, 70, 152, 10},
          {206, "BUTTON", "Use fixed size arrangement", kCheck, 15, 84, 110, 14},
          {kStatic, "STATIC", "Element sort by", SS_LEFT, 15, 104, 56, 11},
          {207, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 75, 103, 48, 58},
          {kStatic, "BUTTON", "Predefined Word", BS_GROUPBOX, 9, 124, 209, 54},
          {208, "BUTTON", "Co&mmon", kButton, 15, 138, 50, 15},
          {kStatic, "STATIC", "Adjust common predefined word", SS_LEFT, 73, 140, 139, 11},
          {210, "BUTTON", "&Project", kButton, 15, 157, 50, 15},
          {kStatic, "STATIC", "Adjust active project predefined word", SS_LEFT, 73, 159, 139, 11},
          {kStatic, "BUTTON", "Corvexa Window", BS_GROUPBOX, 9, 182, 209, 37},
          {1007, "BUTTON", "&Reset ActiveWindow", kButton, 15, 197, 84, 15},
          {IDOK, "BUTTON", "&OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 20, 228, 38, 17},
          {IDCANCEL, "BUTTON", "&Cancel", kButton, 71, 228, 38, 17},
          {3, "BUTTON", "&Default", kButton, 121, 228, 38, 17},
      }};
  return t;
}

}  // namespace vc6
