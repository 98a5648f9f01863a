// The add-in's own resources: its string table, the two dialog templates and
// the numbers of its toolbar bitmaps.
#pragma once

#include <string>

#include "platform/dialog.h"

namespace vc6 {

enum : int {
  kToolWindowTemplate = 102,
  kOptionsTemplate = 103,
  kSmallToolbarBitmap = 128,
  kLargeToolbarBitmap = 129,
  kClassDescriptionString = 1,  // the class's description
  kAddInDescriptionString = 2,  // what the IDE lists
};

// A string of the table (1 to 19); empty for any other number.
std::string resourceString(int id);

// Template 102: the tool window, a popup with a sizing border and no
// controls; its size in pixels.
inline constexpr int kToolWindowWidth = 295 * 6 / 4;
inline constexpr int kToolWindowHeight = 261 * 13 / 8;

// Template 103: the options dialog.
const platform::DialogTemplate& optionsTemplate();

}  // namespace vc6
