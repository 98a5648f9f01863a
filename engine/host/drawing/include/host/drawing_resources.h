// The bitmaps the engine library carries as resources for its image buttons,
// drawn by this project: roll and unroll glyphs (11 x 12) in black, orange and
// light blue, and the small show and hide triangles (10 x 5), each in 16
// colours on white.
#pragma once

#include <string>

#include "platform/win32.h"

enum DrawingResource {
  IDB_ROLL_ALL = 1003,
  IDB_HIDE_CONTROL = 1004,
  IDB_SHOW_CONTROL = 1005,
  IDB_UNROLL_ALL = 1006,
  IDB_UNROLL_ATTRIBUTES = 1007,
  IDB_ROLL_ATTRIBUTES = 1008,
  IDB_UNROLL_METHODS = 1009,
  IDB_ROLL_METHODS = 1010,
};

// The module whose resources the widgets load from: the engine library. Its
// bitmaps are registered with the platform on first use.
HINSTANCE engineResourceModule();

// The BMP file bytes of one of the bitmaps above; empty for another number.
std::string drawingResourceBmp(int resourceNumber);
