// Icons: a picture of a module's resources shown in a window's caption and
// drawn in its place while the window is minimised.
//
// An icon resource is a bitmap resource of the module under the icon's
// number (plotra_add_bitmap_resources); its magenta pixels (0xFF00FF) are
// the transparent part and are left out when the icon is drawn.
#pragma once

#include "platform/win32.h"

#define WM_ICONERASEBKGND 0x0027
#define WM_SETICON 0x0080
#define WM_GETICON 0x007F
#define ICON_SMALL 0
#define ICON_BIG 1
#define IDI_APPLICATION MAKEINTRESOURCE(32512)

// The icon of a module's resources by number, or the stock application
// icon (IDI_APPLICATION with no module); null when there is none.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
// Draws the icon with its top-left corner at the point.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DestroyIcon(HICON icon);
// The icon's size in pixels; false for a handle that is no icon.
bool iconSize(HICON icon, int& width, int& height);
