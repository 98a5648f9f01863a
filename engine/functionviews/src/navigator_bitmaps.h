// The scroll navigator's nine bitmaps, one per ScrollDirection, drawn by
// this project: a 48 x 48 compass of eight arrows on white (white leaves
// the diagram as it is under the AND copy that draws them), the arrow of
// the direction dark and, for no direction, a dark centre.
#pragma once

#include "platform/win32.h"

// The resource numbers by direction 0 to 8.
extern const int kNavigatorResources[9];

// Loads the bitmap of a direction from the engine's resources; the caller
// deletes it.
HBITMAP loadNavigatorBitmap(int direction);
