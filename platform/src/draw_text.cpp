// Text laid out in a rectangle, and font enumeration.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fonts.h"
#include "platform/gdi.h"
#include "platform/paths.h"

namespace {

// One line of DrawText: its text (prefix marks taken out) and the byte of the
// character to underline, if any.
struct Line {
  std::string text;
  size_t underline = std::string::npos;
};

int widthOf(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
  return static_cast<int>(size.cx);
}

// Takes the "&" marks out of a line.
Line withoutPrefix(const std::string& text, bool prefix) {
  Line line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (prefix && text[i] == '&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != '&' && line.underline == std::string::npos) line.underline = line.text.size();
    }
    line.text += text[i];
  }
  return line;
}

// Tabs become spaces up to the next stop of eight average characters.
std::string expandTabs(HDC dc, const std::string& text) {
  if (text.find('\t') == std::string::npos) return text;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int stop = std::max<int>(1, static_cast<int>(tm.tmAveCharWidth) * 8);
  int space = std::max(1, widthOf(dc, " "));
  std::string out;
  for (char c : text) {
    if (c != '\t') {
      out += c;
      continue;
    }
    int x = widthOf(dc, out);
    int next = (x / stop + 1) * stop;
    out.append(static_cast<size_t>(std::max(1, (next - x + space - 1) / space)), ' ');
  }
  return out;
}

// Splits a paragraph between words so that each line fits the width; a word
// wider than the width stands on a line of its own.
std::vector<std::string> wrap(HDC dc, const std::string& paragraph, int width) {
  std::vector<std::string> lines;
  std::string current;
  size_t pos = 0;
  while (pos < paragraph.size()) {
    size_t end = paragraph.find(' ', pos);
    if (end == std::string::npos) end = paragraph.size();
    std::string word = paragraph.substr(pos, end - pos);
    std::string tried = current.empty() ? word : current + " " + word;
    if (!current.empty() && widthOf(dc, tried) > width) {
      lines.push_back(current);
      current = word;
    } else {
      current = tried;
    }
    pos = end + 1;
  }
  lines.push_back(current);
  return lines;
}

// Cuts a line to fit with "..." at its end.
std::string withEllipsis(HDC dc, const std::string& text, int width) {
  if (widthOf(dc, text) <= width) return text;
  std::string cut = text;
  while (!cut.empty() && widthOf(dc, cut + "...") > width) cut.pop_back();
  return cut + "...";
}

// The lines DrawText draws of a text: its paragraphs (the whole text on a
// single line), tabs expanded, prefixes read, wrapped to the width and cut
// with an ellipsis as the format asks.
std::vector<Line> layOutLines(HDC dc, const std::string& all, UINT format, int width) {
  std::vector<std::string> paragraphs;
  if (format & DT_SINGLELINE) {
    paragraphs.push_back(all);
  } else {
    size_t start = 0;
    for (;;) {
      size_t end = all.find('\n', start);
      std::string part = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!part.empty() && part.back() == '\r') part.pop_back();
      paragraphs.push_back(part);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  std::vector<Line> lines;
  for (std::string& paragraph : paragraphs) {
    if (format & DT_EXPANDTABS) paragraph = expandTabs(dc, paragraph);
    Line whole = withoutPrefix(paragraph, (format & DT_NOPREFIX) == 0);
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
      // The pieces joined by one blank give the paragraph back, which finds
      // the piece that holds the underlined character.
      size_t mark = whole.underline;
      for (const std::string& piece : wrap(dc, whole.text, width)) {
        Line line{piece};
        if (mark < piece.size()) line.underline = mark;
        mark = mark == std::string::npos || mark < piece.size() + 1 ? std::string::npos
                                                                     : mark - piece.size() - 1;
        lines.push_back(line);
      }
    } else {
      lines.push_back(whole);
    }
  }
  if (format & DT_END_ELLIPSIS)
    for (Line& line : lines) line.text = withEllipsis(dc, line.text, width);
  return lines;
}

}  // namespace

int DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
  if (text == nullptr || rect == nullptr) return 0;
  TEXTMETRIC tm{};
  if (!GetTextMetrics(dc, &tm)) return 0;
  std::string all = count < 0 ? std::string(text) : std::string(text, static_cast<size_t>(count));
  int width = static_cast<int>(rect->right - rect->left);

  const std::vector<Line> lines = layOutLines(dc, all, format, width);
  int lineHeight = static_cast<int>(tm.tmHeight);
  int height = lineHeight * static_cast<int>(lines.size());
  int widest = 0;
  for (const Line& line : lines) widest = std::max(widest, widthOf(dc, line.text));
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }

  LONG top = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    if (format & DT_BOTTOM) top = rect->bottom - lineHeight;
  }
  UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
  for (const Line& line : lines) {
    int w = widthOf(dc, line.text);
    LONG x = rect->left;
    if (format & DT_CENTER) x = rect->left + (width - w) / 2;
    if (format & DT_RIGHT) x = rect->right - w;
    ExtTextOut(dc, static_cast<int>(x), static_cast<int>(top), options, rect, line.text.data(),
               static_cast<UINT>(line.text.size()), nullptr);
    if (line.underline != std::string::npos) {
      // The marked character is underlined on the last row of its cell.
      int from = widthOf(dc, line.text.substr(0, line.underline));
      int to = widthOf(dc, line.text.substr(0, line.underline + 1));
      HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(dc));
      HGDIOBJ old = SelectObject(dc, pen);
      int y = static_cast<int>(top + tm.tmAscent + 1);
      MoveToEx(dc, static_cast<int>(x) + from, y, nullptr);
      LineTo(dc, static_cast<int>(x) + to, y);
      SelectObject(dc, old);
      DeleteObject(pen);
    }
    top += lineHeight;
  }
  SetTextAlign(dc, oldAlign);
  return height;
}

int EnumFontFamilies(HDC dc, LPCSTR family, FONTENUMPROC callback, LPARAM data) {
  if (callback == nullptr) return 0;
  int answer = 1;
  for (const std::string& name : platform::installedFontFamilies()) {
    if (family != nullptr && !platform::equalsNoCase(name, family)) continue;
    LOGFONT lf{};
    lf.lfHeight = -13;
    std::strncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    TEXTMETRIC tm{};
    if (auto font = platform::realizeFont(lf)) tm = font->metrics();
    lf.lfHeight = tm.tmHeight;
    lf.lfWeight = FW_NORMAL;
    answer = callback(&lf, &tm, TRUETYPE_FONTTYPE, data);
    if (answer == 0) break;
  }
  return answer;
}
