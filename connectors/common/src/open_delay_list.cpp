/*
 * Maps combo box entries to delays, entry n being n times kOpenDelayStep milliseconds, and fills
 * the box; a delay matching no entry selects entry 0.
 */
#include "connectors/open_delay_list.h"

std::string openDelayText(int entry) {
  const int milliseconds = entry * kOpenDelayStep;
  std::string text = std::to_string(milliseconds / 1000);
  // One decimal is shown: 1500 gives 1.5, 2000 gives 2.
  if (milliseconds % 1000 != 0) text += "." + std::to_string(milliseconds % 1000 / 100);
  return text;
}

int openDelayEntry(int milliseconds) {
  const bool own = milliseconds > 0 && milliseconds % kOpenDelayStep == 0 && milliseconds / kOpenDelayStep < kOpenDelayEntries;
  return own ? milliseconds / kOpenDelayStep : 0;
}

int openDelayOfEntry(LRESULT entry) {
  // CB_ERR, the -1 of an empty selection, gives 0.
  return entry >= 1 && entry < kOpenDelayEntries ? static_cast<int>(entry) * kOpenDelayStep : 0;
}

void fillOpenDelayList(HWND dialog, int id, int milliseconds) {
  for (int entry = 0; entry < kOpenDelayEntries; ++entry)
    SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(openDelayText(entry).c_str()));
  SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(openDelayEntry(milliseconds)), 0);
}
