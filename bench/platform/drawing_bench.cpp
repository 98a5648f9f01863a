// Drawing throughput: a full-screen copy, a full-screen fill and many short
// text runs, each printed in milliseconds. A plain program, not a test.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/gdi.h"
#include "plotra_test/canvas.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

template <class F>
double millisecondsPerRun(int runs, F&& work) {
  work();  // warm up: first touches, glyph renders
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) work();
  std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / runs;
}

}  // namespace

int main() {
  plotra_test::Canvas source(kWidth, kHeight), target(kWidth, kHeight);
  RECT all{0, 0, kWidth, kHeight};
  HBRUSH brush = CreateSolidBrush(RGB(200, 220, 255));

  double blit = millisecondsPerRun(50, [&] {
    BitBlt(target.dc(), 0, 0, kWidth, kHeight, source.dc(), 0, 0, SRCCOPY);
  });
  double fill = millisecondsPerRun(50, [&] { FillRect(target.dc(), &all, brush); });

  LOGFONT lf{};
  lf.lfHeight = 100;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT font = platform::createPointFontIndirect(lf, target.dc());
  HGDIOBJ oldFont = SelectObject(target.dc(), font);
  SetBkMode(target.dc(), TRANSPARENT);
  const char* labels[] = {"CPainter", "drawBox", "int main()", "return 0;", "if (x > 1)"};
  double text = millisecondsPerRun(5, [&] {
    for (int i = 0; i < 10000; ++i) {
      const char* label = labels[i % 5];
      TextOut(target.dc(), (i * 37) % (kWidth - 100), (i * 13) % (kHeight - 20), label,
              static_cast<int>(std::strlen(label)));
    }
  });
  SelectObject(target.dc(), oldFont);
  DeleteObject(font);
  DeleteObject(brush);

  std::printf("1920x1080 SRCCOPY blit: %.3f ms\n", blit);
  std::printf("1920x1080 fill:         %.3f ms\n", fill);
  std::printf("10,000 short text runs: %.3f ms\n", text);
  return 0;
}
