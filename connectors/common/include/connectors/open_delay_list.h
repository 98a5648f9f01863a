// The open-delay list of every connector's options dialog: ten entries half
// a second apart, "0" to "4.5" seconds. Only a delay that is an entry's own
// selects it; the list shows any other as its first entry and leaves the
// engine's value alone until the user chooses.
#pragma once

#include <string>

#include "platform/dialog.h"

inline constexpr int kOpenDelayEntries = 10;
inline constexpr int kOpenDelayStep = 500;  // milliseconds from one entry to the next
inline constexpr int kDefaultOpenDelayEntry = 2;

// The text of an entry, in seconds.
std::string openDelayText(int entry);
// The entry that shows a delay in milliseconds.
int openDelayEntry(int milliseconds);
// The delay an entry stands for; no entry chosen (CB_ERR), or one past the
// list, is no delay.
int openDelayOfEntry(LRESULT entry);
// Fills a dialog's combo box with the entries and selects the delay's.
void fillOpenDelayList(HWND dialog, int id, int milliseconds);
