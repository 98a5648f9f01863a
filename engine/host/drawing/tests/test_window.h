// A headless window for the widgets to invalidate, with what they invalidated.
#pragma once

#include <ostream>

#include "platform/window.h"

namespace host_drawing_test {

class CTestWindow {
 public:
  CTestWindow() {
    static const bool registered = [] {
      WNDCLASS windowClass{};
      windowClass.lpfnWndProc = DefWindowProc;
      windowClass.lpszClassName = "PlotraDrawingTestWindow";
      return RegisterClass(&windowClass) != 0;
    }();
    (void)registered;
    window_ = CreateWindowEx(0, "PlotraDrawingTestWindow", "", 0, 0, 0, 300, 300, nullptr,
                             nullptr, nullptr, nullptr);
  }
  ~CTestWindow() { DestroyWindow(window_); }
  CTestWindow(const CTestWindow&) = delete;
  CTestWindow& operator=(const CTestWindow&) = delete;

  HWND handle() const { return window_; }
  // The box around everything invalidated since the last take, in client
  // coordinates; empty when nothing was.
  RECT take() {
    RECT box{0, 0, 0, 0};
    if (!GetUpdateRect(window_, &box, FALSE)) box = RECT{0, 0, 0, 0};
    ValidateRect(window_, nullptr);
    return box;
  }

 private:
  HWND window_;
};

}  // namespace host_drawing_test

// Rectangles compared and printed by the test macros.
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
