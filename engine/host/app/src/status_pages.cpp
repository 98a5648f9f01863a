/*
 * Draws two messages into a device context the caller supplies: a welcome whose lines slide up and
 * darken from white as repeated paints lower a counter, and a notice that the engine has stopped.
 * Each page creates its font once, in its constructor, and puts back the text colour and
 * background mode after drawing.
 */
#include "host/status_pages.h"

#include <algorithm>

#include "host/engine_options.h"
#include "host/painter.h"
#include "platform/gdi.h"
#include "platform/product.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kWelcomeStep = 30;
constexpr int kWelcomeTextX = 20;
const char* const kWelcomeSlogans[] = {"Your code, drawn while you write it", "See the shape of your C++ code"};

// A colour t per cent of the way from its settled shade back to white: the
// welcome lines darken as t falls to 0. The settled shades are dark enough
// to read on white (a contrast of 6:1 or more).
constexpr COLORREF kSettledGreen = RGB(25, 105, 0);
constexpr COLORREF kSettledBlue = RGB(0, 80, 200);
// t must lie within 0 to 100, or a channel leaves its byte. Red 25 at t = 50 gives 25 + 230 * 50 /
// 100 = 140.
COLORREF towardWhite(COLORREF settled, int t) {
  auto channel = [t](int value) { return value + (255 - value) * t / 100; };
  return RGB(channel(GetRValue(settled)), channel(GetGValue(settled)), channel(GetBValue(settled)));
}

void drawText(HDC dc, int x, int y, const std::string& text) {
  TextOut(dc, x, y, text.data(), static_cast<int>(text.size()));
}

}  // namespace

CWelcomePage::CWelcomePage() { font_.create("Tahoma", 22, true); }

void CWelcomePage::paint(HDC dc, const CEngineOptions& options, int width) {
  const int n = counter_;
  std::string text;
  int y = 10;
  COLORREF color = kWhite;
  if (n > 900) {
    const int t = (n - 900) / 3;
    text = "Welcome to";
    y = (n - 900) / 5 + 10;
    color = towardWhite(kSettledGreen, t);
  } else if (n > 600) {
    // At n = 900 the line starts white (t = 100) at y = 70; by n = 630 it has t = 10 and y = 16.
    const int t = (n - 600) / 3;
    text = kProductName;
    y = (n - 600) / 5 + 10;
    color = towardWhite(kSettledGreen, t);
  } else if (n > 100) {
    const long pick = static_cast<long>(startTime_ % 3);
    if (pick == 0 && version_.empty()) version_ = CEngineOptions::welcomeVersionText(options.libraryVersion());
    text = pick == 0 ? "Version " + version_ : kWelcomeSlogans[pick - 1];
    // Down to 300 the line rises and darkens; after that it rests at y = 10 and fades again, n =
    // 120 giving t = 90.
    const int t = n > 300 ? (n - 300) / 3 : (300 - n) / 2;
    y = n > 300 ? (n - 300) / 5 + 10 : 10;
    color = towardWhite(kSettledBlue, t);
  }
  if (!text.empty()) {
    font_.dc = dc;
    font_.select();
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, color);
    // A line wider than the window goes on below rather than being cut.
    RECT box{kWelcomeTextX, y, std::max(width - kWelcomeTextX, kWelcomeTextX + 1), y + 1000};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    font_.unselect();
  }
  // Progress follows paints, not time; from n = 100 down no text is drawn.
  counter_ = n - kWelcomeStep;
}

CStoppedPage::CStoppedPage() { font_.create("Arial", 20, true); }

void CStoppedPage::paint(HDC dc, int width) {
  CPainter painter(dc, kShadingRightBrighten, kWhite);
  painter.fillGradient(20, 17, 15, 15, 0x0000C8);
  const std::string text = "Corvexa Stopped.";
  font_.dc = dc;
  font_.select();
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // With 16 or more bits per pixel the text is first drawn in the mask colour, and shadeShape then
  // works over the extent measured while the font was selected. Otherwise the text is plain blue.
  const bool shaded = GetDeviceCaps(dc, BITSPIXEL) >= 16;
  const COLORREF oldColor = SetTextColor(dc, shaded ? kShadingMaskColor : 0xD20A0A);
  drawText(dc, 41, 10, text);
  const SIZE extent = font_.textExtent(text);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  font_.unselect();
  if (shaded) painter.shadeShape(41, 10, extent.cx, extent.cy, 0xC80000);
  painter.drawStyledLine(0, 50, width, 50, 0x646464, 1, PS_SOLID);
}
