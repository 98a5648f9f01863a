// A static control made a link: underlined, blue until visited and purple
// after; a click opens its target (or its own text) through the shell, and
// a link that cannot be opened beeps and keeps its colour.
#pragma once

#include <string>

#include "platform/afx/wnd.h"

class CStaticLink : public CWnd {
 public:
  CStaticLink();
  ~CStaticLink() override;

  void setTarget(const std::string& target) { target_ = target; }
  bool isVisited() const { return visited_; }

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void open();

  COLORREF unvisitedColor_ = 0xFF0000;
  COLORREF visitedColor_ = 0x800080;
  bool visited_ = false;
  HFONT underlinedFont_ = nullptr;
  std::string target_;
  HCURSOR handCursor_;
  HCURSOR arrowCursor_;
};
