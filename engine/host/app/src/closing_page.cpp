/*
 * Paints a title and below it one row per entry of closed, worded "closed" or "closing" from its
 * flag at that moment, so each call shows the current progress.
 */
#include "host/closing_page.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr COLORREF kTitleColor = 0xB45028;  // dark cornflower, 7:1 on white
constexpr COLORREF kLineColor = 0x1450AA;   // dark orange, 5:1 on white
// Picked by the index into closed: needs one entry per flag, in the same order, each with exactly
// one %s. The longest result, "- Function Views : closing", fits the 64-byte line buffer.
const char* const kLineFormats[] = {"- Active View : %s", "- Macro Views : %s", "- Function Views : %s",
                                    "- Dodir Ivarezu : %s"};
}  // namespace

CClosingPage::CClosingPage() {
  titleFont_.create("Tahoma", 16, true);
  titleFont_.textColor = kTitleColor;
  titleFont_.setsTextColor = true;
  lineFont_.create("Tahoma", 14, true);
  lineFont_.textColor = kLineColor;
  lineFont_.setsTextColor = true;
}

void CClosingPage::paint(HDC dc) {
  const std::string title = "Corvexa closing...";
  titleFont_.dc = dc;
  titleFont_.select();
  TextOut(dc, 8, 4, title.data(), static_cast<int>(title.size()));
  int y = titleFont_.textExtent(title).cy + 8;
  titleFont_.unselect();

  lineFont_.dc = dc;
  lineFont_.select();
  for (size_t i = 0; i < closed.size(); ++i) {
    char line[64];
    std::snprintf(line, sizeof line, kLineFormats[i], closed[i] ? "closed" : "closing");
    TextOut(dc, 12, y, line, static_cast<int>(std::strlen(line)));
    y += lineFont_.textExtent(line).cy;
  }
  lineFont_.unselect();
}
