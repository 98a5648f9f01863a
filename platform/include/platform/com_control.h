// ActiveX controls in a host window. A control answers IControlWindow; the
// host (a tool window of the IDE) asks it for its window as a child of its
// own and then moves that window as it likes. This is all of in-place
// activation that the hosts here need.
#pragma once

#include "platform/com.h"

struct IControlWindow : public IUnknown {
  PLOTRA_INTERFACE(IControlWindow, IUnknown, "95631752-b5fb-4bad-ab07-79dc6317ba0d");
  // Makes the control's window as a child of parent at the rectangle (in the
  // parent's client coordinates) and answers it; a second call answers the
  // window made by the first.
  STDMETHOD(CreateControlWindow)(HWND parent, const RECT* position, HWND* window) = 0;
  // The size the control asks for, in pixels.
  STDMETHOD(GetExtent)(SIZE* size) = 0;
};
