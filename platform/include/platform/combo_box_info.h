// The combo box's less common messages: where it shows its closed item and
// its drop button, as Win32's GetComboBoxInfo tells it, and the least width
// of its drop list. Kept apart from the dialog header, which nearly every
// file includes, as only owner-drawn combo boxes and layout checks ask for
// them.
#pragma once

#include "platform/dialog.h"

#define CB_GETDROPPEDWIDTH 0x015F
#define CB_SETDROPPEDWIDTH 0x0160
#define CB_GETCOMBOBOXINFO 0x0164

// The rectangles in the combo box's client coordinates; the list while it
// is dropped.
struct COMBOBOXINFO {
  DWORD cbSize;
  RECT rcItem;
  RECT rcButton;
  DWORD stateButton;
  HWND hwndCombo;
  HWND hwndItem;
  HWND hwndList;
};
BOOL GetComboBoxInfo(HWND combo, COMBOBOXINFO* info);
