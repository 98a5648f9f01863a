/*
 * Shows source text in a bordered box with keywords, comments and literals coloured. Text is first
 * split into lines, then measured for the box size, and coloured at the first paint after either
 * step. The lines and the colour classes are both indexes into shownText_, so they hold only until
 * the text is next replaced. A font has to be set before measuring or painting, and measuring has
 * to follow new text, because nothing else here sets the box's width and height.
 */
#include "host/code_viewer.h"

#include <algorithm>

#include "host/font_spec.h"
#include "host/gdi_scope.h"
#include "platform/files.h"

namespace {

// Indexed by the class stored for each byte in classes_, so the order must follow the class
// constants. A COLORREF is 0x00BBGGRR: 0xFF0000 is blue and 0x0000C8 a dark red.
constexpr COLORREF kClassColors[] = {0x000000, 0xFF0000, 0x006400, 0x0000C8};
constexpr COLORREF kBorderColor = 0xFFE6C8;
constexpr int kTabColumns = 4;

bool isWordStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isWordPart(unsigned char c) { return isWordStart(c) || (c >= '0' && c <= '9'); }

// The bytes of the character that starts at i: a UTF-8 sequence is one
// character, any other byte is one.
size_t characterLength(const std::string& text, size_t i, size_t end) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  // Bytes 0x80 to 0xC1 cannot begin a UTF-8 sequence and count as one character. The loop below
  // also falls back to 1 when a continuation byte is missing or lies past end, which is the last
  // valid index: 0xE2 followed by a space gives 1, not 3.
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
  for (size_t k = 1; k < length; ++k)
    if (i + k > end || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  return length;
}

}  // namespace

const std::set<std::string>& CCodeViewer::keywords() {
  static const std::set<std::string> words = {
      "__asm", "__assume", "__based", "__cdecl", "__declspec", "__except", "__fastcall", "__finally",
      "__inline", "__int16", "__int32", "__int64", "__int8", "__leave", "__multiple_inheritance",
      "__single_inheritance", "__stdcall", "__try", "__uuidof", "__virtual_inheritance", "auto", "bool",
      "break", "case", "catch", "char", "class", "const", "const_cast", "continue", "declaration",
      "default", "delete", "directive", "dllexport", "dllimport", "do", "double", "dynamic_cast", "else",
      "enum", "explicit", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int",
      "long", "mutable", "naked", "namespace", "new", "noreturn", "operator", "private", "protected",
      "public", "register", "reinterpret_cast", "return", "short", "signed", "sizeof", "static",
      "static_cast", "struct", "switch", "template", "this", "thread", "throw", "true", "try", "typedef",
      "typeid", "typename", "union", "unsigned", "using", "using", "uuid", "virtual", "void", "volatile",
      "while"};
  return words;
}

CCodeViewer::~CCodeViewer() = default;

// On a read failure nothing has been changed yet, so the previous file and its text stay shown.
// rawText_ keeps the bytes as read, carriage returns included.
bool CCodeViewer::loadFile(const std::string& path) {
  std::optional<std::string> bytes = platform::readFileBytes(path);
  if (!bytes) return false;
  filePath_ = path;
  rawText_ = *bytes;
  setText(rawText_);
  return true;
}

void CCodeViewer::setText(const std::string& text) {
  shownText_.clear();
  for (char c : text)
    if (c != '\r') shownText_ += c;
  // The added line end guarantees that the text is never empty and ends in '\n', which closes the
  // last line, word or line comment. "a\nb" becomes "a\nb\r\n" with the lines (0,1) and (2,4);
  // both ends are inclusive and the second is the '\n' itself.
  shownText_ += "\r\n";
  lines_.clear();
  size_t first = 0;
  for (size_t i = 0; i < shownText_.size(); ++i) {
    if (shownText_[i] == '\n' || i + 1 == shownText_.size()) {
      lines_.emplace_back(first, i);
      first = i + 1;
    }
  }
  classes_.assign(shownText_.size(), kPlain);
  coloured_ = false;
}

void CCodeViewer::setFont(HDC dc, const std::string& faceName, int pointSize) {
  font_.reset(createPointFont(faceName, pointSize * 10, 0));
  TEXTMETRIC metrics{};
  {
    const host_drawing::CScopedSelect font(dc, font_.get(), false);
    GetTextMetrics(dc, &metrics);
  }
  averageWidth_ = metrics.tmAveCharWidth;
  // At least 1, so that successive lines always move down.
  lineHeight_ = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
  maxWidth_ = metrics.tmMaxCharWidth;
}

// Measures the inclusive range first to last with the font the caller has selected into dc. A
// range with nothing visible still gets the font's height, so blank lines add to the total in
// measure.
SIZE CCodeViewer::textExtent(HDC dc, size_t first, size_t last) const {
  // Tabs and line ends take no room of their own: the caller adds the tabs.
  std::string visible;
  for (size_t i = first; i <= last && i < shownText_.size(); ++i)
    if (shownText_[i] != '\t' && shownText_[i] != '\r' && shownText_[i] != '\n') visible += shownText_[i];
  SIZE size{0, 0};
  if (visible.empty()) {
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    size.cy = metrics.tmHeight;
  } else {
    GetTextExtentPoint32(dc, visible.data(), static_cast<int>(visible.size()), &size);
  }
  return size;
}

void CCodeViewer::measure(HDC dc) {
  int widest = 0;
  int total = 0;
  {
    const host_drawing::CScopedSelect font(dc, font_.get(), false);
    SIZE space{0, 0};
    GetTextExtentPoint32(dc, " ", 1, &space);
    for (const auto& [first, last] : lines_) {
      SIZE extent = textExtent(dc, first, last);
      long tabs = std::count(shownText_.begin() + static_cast<long>(first),
                             shownText_.begin() + static_cast<long>(last) + 1, '\t');
      // Each tab is counted as four full spaces, while painting only advances to the next stop.
      // For "ab\tc" this reserves four spaces where two are drawn, so the estimate leans to the
      // wide side.
      widest = std::max<int>(widest, extent.cx + static_cast<int>(tabs) * kTabColumns * space.cx);
      total += extent.cy;
    }
  }
  width = widest + 12;
  height = total + 4;
  classes_.assign(shownText_.size(), kPlain);
  coloured_ = false;
}

// One pass over the bytes with a small state machine. Entering a state records its first byte in
// start, and leaving it marks everything from there to the last byte. A comment or literal still
// open at the end of the text is not marked and stays plain.
void CCodeViewer::colourise() {
  enum class State { Plain, Word, BlockComment, LineComment, Literal };
  const std::string& text = shownText_;
  classes_.assign(text.size(), kPlain);
  State state = State::Plain;
  size_t start = 0;
  char quote = 0;
  bool escaped = false;
  size_t plainSlash = std::string::npos;  // index of a '/' seen in the plain state
  auto mark = [&](size_t last, int cls) {
    std::fill(classes_.begin() + static_cast<long>(start), classes_.begin() + static_cast<long>(last) + 1, cls);
  };

  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (state) {
      case State::Word:
        if (isWordPart(c)) continue;
        // A word is judged only when the byte after it arrives: in "int x" the space at index 3
        // ends it, "int" is looked up and bytes 0 to 2 are marked. The lookup is case-sensitive.
        if (keywords().count(text.substr(start, i - start)) != 0) mark(i - 1, kKeyword);
        state = State::Plain;
        [[fallthrough]];  // the character ending the word is scanned again
      case State::Plain:
        if (isWordStart(c)) {
          state = State::Word;
          start = i;
        } else if (c == '"' || c == '\'') {
          state = State::Literal;
          start = i;
          quote = static_cast<char>(c);
          escaped = false;
        } else if (c == '*' && i > 0 && plainSlash == i - 1) {
          state = State::BlockComment;
          start = i - 1;
        } else if (c == '/' && i > 0 && plainSlash == i - 1) {
          state = State::LineComment;
          start = i - 1;
        } else if (c == '/') {
          plainSlash = i;
        }
        break;
      case State::BlockComment:
        // The opener's own '*' does not close it: "/*/" is still open.
        if (c == '/' && text[i - 1] == '*' && i - 1 > start + 1) {
          mark(i, kComment);
          state = State::Plain;
        }
        break;
      case State::LineComment:
        if (c == '\n') {
          mark(i, kComment);
          state = State::Plain;
        }
        break;
      case State::Literal:
        // The byte after a backslash is skipped whatever it is, so \" does not end the literal,
        // while in \\" the second backslash is used up and the quote does.
        if (escaped) {
          escaped = false;
        } else if (c == '\\') {
          escaped = true;
        } else if (static_cast<char>(c) == quote) {
          mark(i, kLiteral);
          state = State::Plain;
        }
        break;
    }
  }
  coloured_ = true;
}

void CCodeViewer::paint(HDC dc) {
  // Colouring is put off until needed and then kept for later paints; setText and measure clear
  // the flag.
  if (!coloured_) colourise();
  paintText(dc);
}

void CCodeViewer::paintText(HDC dc) {
  RECT clip{0, 0, 0, 0};
  GetClipBox(dc, &clip);
  // Leaves before any drawing state is changed when the box lies wholly above or below the clip
  // area.
  if (y + height <= clip.top || y >= clip.bottom) return;

  const int oldMode = SetBkMode(dc, OPAQUE);
  const COLORREF oldBack = SetBkColor(dc, background);
  const COLORREF oldText = GetTextColor(dc);
  {
    const host_drawing::CScopedSelect pen = host_drawing::scopedPen(dc, PS_SOLID, 1, kBorderColor);
    const host_drawing::CScopedSelect brush = host_drawing::scopedBrush(dc, background);
    Rectangle(dc, x, y, x + width, y + height);
  }
  const host_drawing::CScopedSelect font(dc, font_.get(), false);

  SIZE space{0, 0};
  GetTextExtentPoint32(dc, " ", 1, &space);
  for (size_t lineIndex = 0; lineIndex < lines_.size(); ++lineIndex) {
    const auto [first, last] = lines_[lineIndex];
    const int lineY = y + 1 + static_cast<int>(lineIndex) * lineHeight_;
    int lineX = x + 4;
    int column = 0;
    for (size_t i = first; i <= last;) {
      const char c = shownText_[i];
      if (c == '\t') {
        // Moves to the next multiple of four, at least one column on: column 2 goes to 4, column 4
        // to 8. Columns count characters, not bytes.
        int stop = (column / kTabColumns + 1) * kTabColumns;
        lineX += (stop - column) * space.cx;
        column = stop;
        ++i;
        continue;
      }
      if (c == '\r' || c == '\n') {
        ++i;
        continue;
      }
      const size_t length = characterLength(shownText_, i, last);
      // Drawn one character at a time because the colour can change at each one; a multi-byte
      // character takes the class of its first byte.
      SetTextColor(dc, kClassColors[classes_[i]]);
      TextOut(dc, lineX, lineY, shownText_.data() + i, static_cast<int>(length));
      SIZE extent{0, 0};
      GetTextExtentPoint32(dc, shownText_.data() + i, static_cast<int>(length), &extent);
      lineX += extent.cx;
      ++column;
      i += length;
    }
  }
  // Puts back what the caller had in the device context; the font is restored when its scope ends.
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  SetBkMode(dc, oldMode);
}
