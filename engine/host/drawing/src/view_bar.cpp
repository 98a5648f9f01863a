/*
 * Builds the image buttons of a view bar and paints the strip. The roll buttons all go through
 * createImageButton, which creates the button, then loads its bitmap and switches it on.
 */
#include "host/view_bar.h"

#include "host/drawing_resources.h"
#include "host/painter.h"

void CViewBar::createImageButton(CImageButton& button, HWND owner, const char* caption, int x, int y, int width,
                                 int bitmap) {
  createButton(button, owner, caption, x, y, width);
  button.loadBitmap(bitmap);
  button.bitmapShown = true;
}

void CViewBar::paintStrip(HDC dc, int x, int y, int width, int height) {
  CPainter painter(dc, kShadingNone, kWhite);
  painter.drawBox(x, y, width, height, kWhite, kBarBorder, false);
}

void CTopViewBar::createRollButtons(const std::array<CImageButton*, 6>& buttons, HWND owner,
                                    const std::array<int, 6>& x) {
  static const char* const kCaptions[] = {"Roll",        "UnRoll",        "Attribute Roll", "Attribute UnRoll",
                                          "Method Roll", "Method UnRoll"};
  static const int kBitmaps[] = {IDB_ROLL_ALL,     IDB_UNROLL_ALL,     IDB_ROLL_ATTRIBUTES,
                                 IDB_UNROLL_ATTRIBUTES, IDB_ROLL_METHODS, IDB_UNROLL_METHODS};
  // One index ties button, caption, position and bitmap together, so the tables must keep the same
  // order and length: button 1 is "UnRoll" at x[1] with IDB_UNROLL_ALL.
  for (size_t i = 0; i < buttons.size(); ++i)
    createImageButton(*buttons[i], owner, kCaptions[i], x[i], kRowTop, 22, kBitmaps[i]);
}
