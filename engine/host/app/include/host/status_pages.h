// What the tool window shows in place of a view: the welcome animation of
// the first paints, and the heading of the stopped state above the start
// page.
#pragma once

#include <ctime>
#include <string>

#include "host/font_spec.h"

class CEngineOptions;

// "Welcome to", the product name, then the version or one of the slogans
// (chosen by the start time), each fading in while it slides; the counter
// falls by one step a paint until the animation is over.
class CWelcomePage {
 public:
  CWelcomePage();
  void setStartTime(std::time_t startTime) { startTime_ = startTime; }
  // True while frames remain to be painted.
  bool running() const { return counter_ > 0; }
  // One frame in a window this wide (a line that does not fit goes on
  // below); the version text comes from the options on first use and is
  // kept.
  void paint(HDC dc, const CEngineOptions& options, int width);

 private:
  CFontSpec font_;
  int counter_ = 1200;
  std::time_t startTime_ = 0;
  std::string version_;
};

// "Corvexa Stopped." shaded beside a red square, over a rule across the
// window's width.
class CStoppedPage {
 public:
  CStoppedPage();
  void paint(HDC dc, int width);

 private:
  CFontSpec font_;
};
