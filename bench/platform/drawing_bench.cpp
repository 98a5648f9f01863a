// Drawing throughput: a full-screen copy, a full-screen fill, many short
// text runs, and many of the small calls a diagram's paint is made of (text
// extents, thin fills, selections), each printed in milliseconds. A plain
// program, not a test.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/gdi.h"
#include "platform/program_options.h"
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

const platform::SProgramUsage kUsage{
    "platform_drawing_bench",
    "",
    "Drawing throughput: a full-screen copy, a full-screen fill, many short\n"
    "text runs, and many of the small calls a diagram's paint is made of (text\n"
    "extents, thin fills, selections), each printed in milliseconds.",
    {},
    "The exit code is 0, and 2 for a wrong command line."};

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  if (!arguments.operands().empty())
    return platform::usageError(kUsage.name, "takes no arguments, not \"" + arguments.operands().front() + "\"");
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
  // What a diagram's paint is made of: many small calls, each a few
  // pixels to a few hundred, where the cost of a call is more than its
  // pixels'.
  SIZE extent{};
  double measures = millisecondsPerRun(5, [&] {
    for (int i = 0; i < 10000; ++i) {
      const char* label = labels[i % 5];
      GetTextExtentPoint32(target.dc(), label, static_cast<int>(std::strlen(label)), &extent);
    }
  });
  double bands = millisecondsPerRun(5, [&] {
    for (int i = 0; i < 10000; ++i) {
      const int left = (i * 37) % (kWidth - 100), top = (i * 13) % (kHeight - 4);
      const RECT band{left, top, left + 100, top + 3};
      FillRect(target.dc(), &band, brush);
    }
  });
  double selects = millisecondsPerRun(5, [&] {
    for (int i = 0; i < 10000; ++i) {
      HGDIOBJ old = SelectObject(target.dc(), brush);
      SelectObject(target.dc(), old);
    }
  });
  SelectObject(target.dc(), oldFont);
  DeleteObject(font);
  DeleteObject(brush);

  std::printf("1920x1080 SRCCOPY blit: %.3f ms\n", blit);
  std::printf("1920x1080 fill:         %.3f ms\n", fill);
  std::printf("10,000 short text runs: %.3f ms\n", text);
  std::printf("10,000 text extents:    %.3f ms\n", measures);
  std::printf("10,000 100x3 fills:     %.3f ms\n", bands);
  std::printf("10,000 select pairs:    %.3f ms\n", selects);
  return platform::finishOutput(kUsage.name, 0);
}
