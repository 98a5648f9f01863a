#include "functionviews/statement_text.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "frontend/source_unit.h"
#include "frontend/unit_text.h"
#include "parser/detail_records.h"
#include "platform/files.h"

namespace {

// The match of the tokens of a statement's lines against the written ones
// takes at most this many steps; past it the middle of the lines stays
// unmatched.
constexpr size_t kMostMatchSteps = size_t{4} << 20;
// A file larger than this is not read again for its texts.
constexpr size_t kMostFileBytes = size_t{64} << 20;
// Tabs count to the next multiple of this when lines are indented.
constexpr int kTabWidth = 4;

using SWritten = SWrittenToken;

bool nameStart(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' || u >= 0x80;
}
bool nameChar(char c) { return nameStart(c) || (c >= '0' && c <= '9'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The punctuators of more than one character, the longest first.
constexpr const char* kLongPunctuators[] = {"<=>", "<<=", ">>=", "->*", "...", "::", "->", "++", "--", "<<", ">>",
                                            "<=",  ">=",  "==",  "!=",  "&&",  "||", "+=", "-=", "*=", "/=", "%=",
                                            "&=",  "|=",  "^=",  ".*",  "##"};

}  // namespace

// A file's bytes and where its lines begin.
struct CStatementTexts::SFile {
  std::string bytes;
  std::vector<size_t> lineStarts;  // of line n at n - 1
  size_t lineEnd(int line) const {
    return static_cast<size_t>(line) < lineStarts.size() ? lineStarts[static_cast<size_t>(line)] : bytes.size();
  }
};

namespace {

// Scans lines of a file into written tokens: comments, line splices and
// preprocessing lines are left out.
class CWrittenScanner {
 public:
  CWrittenScanner(const std::string& text, size_t begin, size_t end, int line)
      : text_(text), i_(begin), end_(end), line_(line) {}

  std::vector<SWritten> scan() {
    while (i_ < end_) {
      if (skipLayout()) continue;
      lineStart_ = false;
      scanToken();
    }
    return std::move(out_);
  }

 private:
  bool at(size_t k, char c) const { return k < end_ && text_[k] == c; }

  // Passes over what is no token at i_ (a blank, a line end, a splice, a
  // comment, a preprocessing line); false when a token begins there.
  bool skipLayout() {
    const char c = text_[i_];
    if (c == '\n') {
      ++line_;
      ++i_;
      lineStart_ = true;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i_;
    } else if (c == '\\' && (at(i_ + 1, '\n') || at(i_ + 1, '\r'))) {
      i_ += text_[i_ + 1] == '\r' && at(i_ + 2, '\n') ? 3 : 2;
      ++line_;
    } else if (c == '/' && at(i_ + 1, '/')) {
      while (i_ < end_ && text_[i_] != '\n') ++i_;
    } else if (c == '/' && at(i_ + 1, '*')) {
      i_ += 2;
      while (i_ < end_ && !(text_[i_] == '*' && at(i_ + 1, '/'))) {
        if (text_[i_] == '\n') ++line_;
        ++i_;
      }
      i_ = std::min(end_, i_ + 2);
    } else if (c == '#' && lineStart_) {
      // A preprocessing line, with its splices.
      while (i_ < end_ && text_[i_] != '\n') {
        if (text_[i_] == '\\' && at(i_ + 1, '\n')) {
          ++line_;
          ++i_;
        }
        ++i_;
      }
    } else {
      return false;
    }
    return true;
  }

  void scanToken() {
    const SWritten token{line_, i_, i_};
    if (nameStart(text_[i_]) && scanName(token)) return;
    // A literal after its prefix, when there is one, begins with the prefix.
    const char d = text_[i_];
    if (digit(d) || (d == '.' && i_ + 1 < end_ && digit(text_[i_ + 1])))
      scanNumber(token);
    else if (d == '"' || d == '\'')
      scanQuoted(token, d);
    else
      scanPunctuator(token);
  }

  void push(const SWritten& token, size_t end) {
    out_.push_back({token.line, token.begin, end});
    i_ = end;
  }

  // A name, or a raw string with its prefix: true when taken. False, past
  // the prefix, for another literal's prefix.
  bool scanName(const SWritten& token) {
    size_t j = i_;
    while (j < end_ && nameChar(text_[j])) ++j;
    const std::string_view name(text_.data() + i_, j - i_);
    const bool prefix = name == "L" || name == "u" || name == "U" || name == "u8" || name == "R" || name == "LR" ||
                        name == "uR" || name == "UR" || name == "u8R";
    if (!(prefix && (at(j, '"') || at(j, '\'')))) {
      push(token, j);
      return true;
    }
    if (name.back() == 'R' && text_[j] == '"') {
      // A raw string: R"delim( ... )delim".
      const size_t open = text_.find('(', j);
      if (open != std::string::npos && open < end_) {
        const std::string close = ")" + text_.substr(j + 1, open - j - 1) + "\"";
        const size_t found = text_.find(close, open);
        const size_t stop = found == std::string::npos ? end_ : std::min(end_, found + close.size());
        for (size_t k = j; k < stop; ++k)
          if (text_[k] == '\n') ++line_;
        push(token, stop);
        return true;
      }
    }
    i_ = j;
    return false;
  }

  void scanNumber(const SWritten& token) {
    size_t j = i_ + 1;
    while (j < end_) {
      const char e = text_[j];
      const bool exponentSign = (e == '+' || e == '-') && (text_[j - 1] == 'e' || text_[j - 1] == 'E' ||
                                                            text_[j - 1] == 'p' || text_[j - 1] == 'P');
      if (!exponentSign && !nameChar(e) && e != '.' && e != '\'') break;
      ++j;
    }
    push(token, j);
  }

  void scanQuoted(const SWritten& token, char quote) {
    size_t j = i_ + 1;
    while (j < end_ && text_[j] != quote && text_[j] != '\n') j += text_[j] == '\\' ? 2 : 1;
    push(token, std::min(end_, j + 1));
  }

  void scanPunctuator(const SWritten& token) {
    size_t length = 1;
    for (const char* punctuator : kLongPunctuators) {
      const size_t n = std::strlen(punctuator);
      if (text_.compare(i_, n, punctuator) == 0) {
        length = n;
        break;
      }
    }
    push(token, i_ + length);
  }

  const std::string& text_;
  size_t i_;
  const size_t end_;
  int line_;
  bool lineStart_ = true;
  std::vector<SWritten> out_;
};

// Scans the lines first..last of the file into written tokens.
std::vector<SWritten> scanLines(const std::string& text, const std::vector<size_t>& starts, int first, int last) {
  const size_t end = static_cast<size_t>(last) < starts.size() ? starts[static_cast<size_t>(last)] : text.size();
  return CWrittenScanner(text, starts[static_cast<size_t>(first - 1)], end, first).scan();
}

// The analysed tokens' spelling: what the written token's bytes must be to
// match.
std::string spelling(const TokenVector& tokens, int index) {
  try {
    return tokenText(tokens, index);
  } catch (const std::out_of_range&) {
    return {};
  }
}

int column(const std::string& text, size_t lineStart, size_t at) {
  int col = 0;
  for (size_t i = lineStart; i < at && i < text.size(); ++i) col = text[i] == '\t' ? (col / kTabWidth + 1) * kTabWidth : col + 1;
  return col;
}

bool blankGap(const std::string& text, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (text[i] != ' ' && text[i] != '\t') return false;
  return true;
}

// Where each brace of the tokens closes (the index of its partner), -1 for
// none; pos: a token's kind, '{' '}' ';' or 0.
std::vector<int> bracePartners(const std::vector<char>& kinds) {
  std::vector<int> partner(kinds.size(), -1);
  std::vector<int> open;
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] == '{') open.push_back(static_cast<int>(i));
    if (kinds[i] == '}' && !open.empty()) {
      partner[static_cast<size_t>(open.back())] = static_cast<int>(i);
      open.pop_back();
    }
  }
  return partner;
}

// Whether a statement ends inside the braces from..to: a body (a lambda's, a
// local class's), not a list of values.
bool holdsStatements(const std::vector<char>& kinds, int from, int to) {
  for (int i = from + 1; i < to; ++i)
    if (kinds[static_cast<size_t>(i)] == ';') return true;
  return false;
}

// Lines made of pieces: a piece on a new line starts a new one.
class CLineMaker {
 public:
  void piece(const std::string& text, bool newLine, int indent) {
    if (newLine || lines_.empty()) lines_.push_back(std::string(static_cast<size_t>(std::max(0, indent)), ' '));
    lines_.back() += text;
  }
  std::vector<std::string> take() {
    for (std::string& line : lines_)
      while (!line.empty() && line.back() == ' ') line.pop_back();
    return std::move(lines_);
  }

 private:
  std::vector<std::string> lines_;
};

// Whether a token that follows another takes a blank before it, as code is
// written: none inside names joined by "::", ".", "->", before a call's or
// subscript's bracket, inside brackets, before "," and ";", after a unary
// operator. before: the token before `previous`, -1 for none.
bool blankBetween(const TokenVector& tokens, int previous, int next, int before) {
  const std::string a = spelling(tokens, previous);
  const std::string b = spelling(tokens, next);
  auto in = [](const std::string& text, std::initializer_list<const char*> set) {
    return std::any_of(set.begin(), set.end(), [&](const char* each) { return text == each; });
  };
  const int typeA = tokens[static_cast<size_t>(previous)].type;
  const bool nameA = typeA == IDENTIFIER || (!a.empty() && (nameChar(a.back()) || a.back() == '"' || a.back() == '\''));
  if (in(b, {")", "]", ",", ";", ".", "->", "::", "...", "++", "--"}) && !(in(b, {"++", "--"}) && !nameA && a != ")" && a != "]"))
    return false;
  if (in(a, {"(", "[", ".", "->", "::", "~", "!"})) return false;
  if (in(b, {"(", "["})) {
    // A keyword's parenthesis keeps its blank (if (, return (), a call's not.
    const bool keyword = isKeyword(typeA) && !in(a, {"sizeof", "alignof", "decltype", "noexcept", "typeid", "this",
                                                      "operator", "static_cast", "const_cast", "dynamic_cast",
                                                      "reinterpret_cast", "template"});
    return keyword || !(nameA || a == ")" || a == "]" || a == ">");
  }
  if (in(a, {"-", "+", "*", "&", "&&", "++", "--"})) {
    // A unary operator, which no value comes before, keeps to its operand.
    if (before < 0) return false;
    const std::string c = spelling(tokens, before);
    const int typeC = tokens[static_cast<size_t>(before)].type;
    const bool value = c == ")" || c == "]" || in(c, {"this", "true", "false", "nullptr"}) ||
                       (!isKeyword(typeC) && !c.empty() && (nameChar(c.back()) || c.back() == '"' || c.back() == '\''));
    if (!value) return false;
  }
  return true;
}

// The analysed tokens' own texts, broken where their lines change, bodies
// folded, joined as code is written: for a file that cannot be read.
std::vector<std::string> tokenLines(const TokenVector& tokens, const std::vector<int>& indices) {
  std::vector<char> kinds;
  for (int index : indices) {
    const int type = tokens[static_cast<size_t>(index)].type;
    kinds.push_back(type == LC ? '{' : type == RC ? '}' : type == SEMI ? ';' : 0);
  }
  const std::vector<int> partner = bracePartners(kinds);
  CLineMaker maker;
  int line = -1;
  for (size_t i = 0; i < indices.size(); ++i) {
    const SToken& token = tokens[static_cast<size_t>(indices[i])];
    const bool newLine = line >= 0 && token.line > line;
    std::string text = spelling(tokens, indices[i]);
    if (kinds[i] == '{' && partner[i] > 0 && holdsStatements(kinds, static_cast<int>(i), partner[i])) {
      text = "{ ... }";
      i = static_cast<size_t>(partner[i]);
    }
    const bool blank = line >= 0 && !newLine && i > 0 && blankBetween(tokens, indices[i - 1], indices[i], i > 1 ? indices[i - 2] : -1);
    maker.piece((blank ? " " : "") + text, newLine, newLine ? 4 : 0);
    line = tokens[static_cast<size_t>(indices[i])].line;
  }
  return maker.take();
}

}  // namespace

CStatementTexts::CStatementTexts() = default;
CStatementTexts::~CStatementTexts() = default;

const CStatementTexts::SFile* CStatementTexts::file(const std::string& path) {
  auto found = files_.find(path);
  if (found != files_.end()) return found->second.get();
  std::unique_ptr<SFile> loaded;
  if (!path.empty()) {
    if (std::optional<std::string> bytes = platform::readFileBytes(path); bytes && bytes->size() <= kMostFileBytes) {
      loaded = std::make_unique<SFile>();
      loaded->bytes = std::move(*bytes);
      loaded->lineStarts.push_back(0);
      for (size_t i = 0; i < loaded->bytes.size(); ++i)
        if (loaded->bytes[i] == '\n') loaded->lineStarts.push_back(i + 1);
    }
  }
  return files_.emplace(path, std::move(loaded)).first->second.get();
}

const CStatementTexts::SAlignment& CStatementTexts::align(const TokenVector& tokens, const SFile& source, int first,
                                                          int firstLine, int lastLine) {
  // Statements on one line share its alignment: the last one is kept.
  SAlignment& kept = alignment_;
  if (kept.tokens == &tokens && kept.source == &source && kept.firstLine == firstLine && kept.lastLine == lastLine &&
      !kept.analysed.empty() && kept.analysed.front() <= first && first <= kept.analysed.back())
    return kept;
  kept = SAlignment{};
  kept.tokens = &tokens;
  kept.source = &source;
  kept.firstLine = firstLine;
  kept.lastLine = lastLine;
  auto counts = [&](size_t i) { return tokens[i].type != ENDLINE && tokens[i].type != LEXERROR; };
  size_t from = static_cast<size_t>(first);
  while (from > 0 && tokens[from - 1].line >= firstLine && tokens[from - 1].line <= lastLine) --from;
  size_t to = static_cast<size_t>(first);
  while (to + 1 < tokens.size() && tokens[to + 1].line <= lastLine && tokens[to + 1].line >= firstLine) ++to;
  std::vector<std::string> spelt;
  for (size_t i = from; i <= to; ++i)
    if (counts(i)) {
      kept.analysed.push_back(static_cast<int>(i));
      spelt.push_back(spelling(tokens, static_cast<int>(i)));
    }
  const std::string& text = source.bytes;
  kept.written = scanLines(text, source.lineStarts, firstLine, lastLine);
  const std::vector<SWritten>& written = kept.written;
  auto same = [&](size_t a, size_t w) {
    const SWritten& t = written[w];
    return spelt[a].size() == t.end - t.begin && text.compare(t.begin, t.end - t.begin, spelt[a]) == 0;
  };

  // The same start and end, then the longest common run of the rest.
  const size_t n = kept.analysed.size(), m = written.size();
  std::vector<int>& match = kept.match;
  match.assign(n, -1);
  size_t head = 0;
  while (head < n && head < m && same(head, head)) {
    match[head] = static_cast<int>(head);
    ++head;
  }
  size_t tail = 0;
  while (tail < n - head && tail < m - head && same(n - 1 - tail, m - 1 - tail)) {
    match[n - 1 - tail] = static_cast<int>(m - 1 - tail);
    ++tail;
  }
  const size_t rows = n - head - tail, cols = m - head - tail;
  if (rows > 0 && cols > 0 && rows * cols <= kMostMatchSteps) {
    std::vector<uint16_t> best((rows + 1) * (cols + 1), 0);
    auto at = [&](size_t r, size_t c) -> uint16_t& { return best[r * (cols + 1) + c]; };
    for (size_t r = rows; r-- > 0;)
      for (size_t c = cols; c-- > 0;)
        at(r, c) = same(head + r, head + c) ? static_cast<uint16_t>(std::min<int>(at(r + 1, c + 1) + 1, 65535))
                                            : std::max(at(r + 1, c), at(r, c + 1));
    size_t r = 0, c = 0;
    while (r < rows && c < cols) {
      if (same(head + r, head + c) && at(r, c) == at(r + 1, c + 1) + 1) {
        match[head + r] = static_cast<int>(head + c);
        ++r;
        ++c;
      } else if (at(r + 1, c) >= at(r, c + 1)) {
        ++r;
      } else {
        ++c;
      }
    }
  }
  return kept;
}

std::vector<std::string> CStatementTexts::lines(const CSourceUnit& unit, int first, int last) {
  if (unit.tokenVector == nullptr || first < 0 || last < first) return {};
  const TokenVector& tokens = *unit.tokenVector;
  if (static_cast<size_t>(last) >= tokens.size()) return {};
  // The analysed tokens of the range, and of the whole lines it stands on.
  std::vector<int> own;
  for (int i = first; i <= last; ++i)
    if (tokens[static_cast<size_t>(i)].type != ENDLINE && tokens[static_cast<size_t>(i)].type != LEXERROR)
      own.push_back(i);
  if (own.empty()) return {};
  // A range that begins inside an expansion (or right after a macro that
  // expands to nothing) begins at the call's name, and one that ends inside
  // an expansion ends with the call: the expansions it touches, whose
  // tokens stand on the lines of their calls, are taken in whole.
  SCallRange call{first, last, false, false};
  if (const std::vector<SMacroUse>* calls = uses(unit)) call = widenToCalls(*calls, first, last);
  int firstLine = tokens[static_cast<size_t>(first)].line;
  int lastLine = tokens[static_cast<size_t>(last)].line;
  for (const int index : {call.first, call.last}) {
    if (static_cast<size_t>(index) >= tokens.size()) continue;
    firstLine = std::min(firstLine, static_cast<int>(tokens[static_cast<size_t>(index)].line));
    lastLine = std::max(lastLine, static_cast<int>(tokens[static_cast<size_t>(index)].line));
  }
  const SFile* source = file(unit.filePath());
  if (source == nullptr || firstLine < 1 || lastLine < firstLine ||
      static_cast<size_t>(lastLine) > source->lineStarts.size())
    return tokenLines(tokens, own);
  const SAlignment& aligned = align(tokens, *source, first, firstLine, lastLine);
  int begin = 0, end = -1;
  if (!writtenRange(aligned, own, call, begin, end)) return tokenLines(tokens, own);
  return writtenLines(*source, aligned.written, begin, end);
}

bool CStatementTexts::writtenRange(const SAlignment& aligned, const std::vector<int>& own, const SCallRange& call,
                                   int& begin, int& end) {
  const std::vector<int>& analysed = aligned.analysed;
  const std::vector<int>& match = aligned.match;
  const size_t m = aligned.written.size(), n = analysed.size();
  // From after the last written token matched before the range to before
  // the first matched after it.
  auto position = [&](int index) {
    return static_cast<size_t>(std::lower_bound(analysed.begin(), analysed.end(), index) - analysed.begin());
  };
  const size_t ownFirst = position(own.front());
  const size_t ownLast = position(own.back());
  if (ownLast >= n || ownFirst > ownLast) return false;
  const size_t from = std::min(position(call.first), ownFirst);
  const size_t to = call.widenedLast ? position(call.last + 1) - 1 : ownLast;
  begin = 0;
  if (!call.widenedFirst && match[ownFirst] >= 0) {
    begin = match[ownFirst];
  } else {
    for (size_t k = from; k-- > 0;)
      if (match[k] >= 0) {
        begin = match[k] + 1;
        break;
      }
  }
  end = static_cast<int>(m) - 1;
  if (!call.widenedLast && match[ownLast] >= 0) {
    end = match[ownLast];
  } else {
    for (size_t k = std::max(to, ownLast) + 1; k < n; ++k)
      if (match[k] >= 0) {
        end = match[k] - 1;
        break;
      }
  }
  int matched = 0;
  for (size_t k = ownFirst; k <= ownLast; ++k) matched += match[k] >= 0 ? 1 : 0;
  // Nothing of the range matched: only a short stretch is taken for it.
  return end >= begin && (matched > 0 || end - begin <= 64);
}

std::vector<std::string> CStatementTexts::writtenLines(const SFile& source, const std::vector<SWrittenToken>& written,
                                                       int begin, int end) {
  const std::string& text = source.bytes;
  // The bodies inside are folded.
  std::vector<char> kinds;
  for (int k = begin; k <= end; ++k) {
    const SWritten& t = written[static_cast<size_t>(k)];
    const char c = t.end - t.begin == 1 ? text[t.begin] : 0;
    kinds.push_back(c == '{' || c == '}' || c == ';' ? c : 0);
  }
  const std::vector<int> partner = bracePartners(kinds);
  auto lineStart = [&](int line) { return source.lineStarts[static_cast<size_t>(line - 1)]; };
  auto indentOf = [&](int line) {
    const size_t start = lineStart(line);
    size_t i = start;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return column(text, start, i);
  };
  const int base = indentOf(written[static_cast<size_t>(begin)].line);
  CLineMaker maker;
  int line = -1;
  size_t previousEnd = 0;
  for (int k = begin; k <= end; ++k) {
    const SWritten& t = written[static_cast<size_t>(k)];
    const bool newLine = line >= 0 && t.line > line;
    std::string piece;
    if (line >= 0 && !newLine) piece = blankGap(text, previousEnd, t.begin) ? text.substr(previousEnd, t.begin - previousEnd) : " ";
    for (char& ch : piece)
      if (ch == '\t') ch = ' ';
    const size_t i = static_cast<size_t>(k - begin);
    size_t stop = t.end;
    int stopLine = t.line;
    if (kinds[i] == '{' && partner[i] > 0 && holdsStatements(kinds, static_cast<int>(i), partner[i])) {
      piece += "{ ... }";
      k = begin + partner[i];
      stop = written[static_cast<size_t>(k)].end;
      stopLine = written[static_cast<size_t>(k)].line;
    } else {
      piece += text.substr(t.begin, t.end - t.begin);
    }
    const int indent = newLine ? std::min(kWrittenIndentLimit, std::max(0, column(text, lineStart(t.line), t.begin) - base)) : 0;
    maker.piece(piece, newLine, indent);
    line = stopLine;
    previousEnd = stop;
  }
  return maker.take();
}

const std::vector<SMacroUse>* CStatementTexts::uses(const CSourceUnit& unit) {
  const TokenVector* vector = unit.tokenVector.held();
  auto [kept, added] = uses_.try_emplace(vector, nullptr);
  if (added) {
    const std::vector<SMacroUse>* recorded = macroUsesOf(vector);
    kept->second = recorded != nullptr && !recorded->empty() ? recorded : nullptr;
  }
  return kept->second;
}

std::string CStatementTexts::line(const CSourceUnit& unit, int first, int last) {
  std::string joined;
  for (const std::string& each : lines(unit, first, last)) {
    const size_t text = each.find_first_not_of(' ');
    if (text == std::string::npos) continue;
    if (!joined.empty()) joined += ' ';
    joined += each.substr(text);
  }
  return joined;
}

const std::vector<std::string>& CStatementTexts::statement(const CSourceUnit& unit) {
  auto [kept, added] = kept_.try_emplace({&unit, 0});
  if (added && !unit.tokens.empty()) kept->second = lines(unit, unit.tokens.front(), unit.tokens.back());
  return kept->second;
}

const std::vector<std::string>& CStatementTexts::statements(std::span<const CSourceUnit* const> units) {
  static const std::vector<std::string> none;
  if (units.empty()) return none;
  if (units.size() == 1) return statement(*units.front());
  auto [kept, added] = kept_.try_emplace({units.front(), -static_cast<int>(units.size())});
  if (!added) return kept->second;
  // Each statement starts a line; a statement that leaves a brace open (a
  // body the analysis cut at its first ";") runs on with those after it
  // until the brace closes.
  const TokenVector* vector = units.front()->tokenVector;
  size_t i = 0;
  while (i < units.size()) {
    const CSourceUnit& first = *units[i];
    size_t j = i;
    int depth = 0;
    int last = -1;
    for (; j < units.size(); ++j) {
      const CSourceUnit& unit = *units[j];
      if (unit.tokenVector != vector || vector == nullptr || unit.tokens.empty() || unit.tokens.front() <= last ||
          static_cast<size_t>(unit.tokens.back()) >= vector->size())
        break;
      if (j > i && depth <= 0) break;
      for (int k = std::max(last + 1, unit.tokens.front()); k <= unit.tokens.back(); ++k) {
        const int type = (*vector)[static_cast<size_t>(k)].type;
        depth += type == LC ? 1 : type == RC ? -1 : 0;
      }
      last = unit.tokens.back();
    }
    if (j == i) {
      const std::vector<std::string>& own = statement(first);
      kept->second.insert(kept->second.end(), own.begin(), own.end());
      ++i;
      continue;
    }
    const std::vector<std::string> run = j == i + 1 ? statement(first) : lines(first, first.tokens.front(), last);
    kept->second.insert(kept->second.end(), run.begin(), run.end());
    i = j;
  }
  return kept->second;
}

namespace {

bool isWord(const TokenVector& tokens, int index, const char* word) {
  const SToken& token = tokens[static_cast<size_t>(index)];
  return token.type == IDENTIFIER && token.text() != nullptr && std::strcmp(token.text(), word) == 0;
}

}  // namespace

const std::string& CStatementTexts::condition(const CSourceUnit& unit) {
  auto [kept, added] = kept_.try_emplace({&unit, 1});
  if (added) {
    const UnitTokenList* list = unit.detailTokens();
    if (list != nullptr && !list->empty() && unit.tokenVector != nullptr) {
      const TokenVector& tokens = *unit.tokenVector;
      size_t first = 0;
      // if constexpr (c) and if consteval: the words are not the condition.
      while (first < list->size() && static_cast<size_t>((*list)[first]) < tokens.size() &&
             (isWord(tokens, (*list)[first], "constexpr") || isWord(tokens, (*list)[first], "consteval")))
        ++first;
      if (first < list->size()) kept->second.push_back(line(unit, (*list)[first], list->back()));
    }
  }
  static const std::string none;
  return kept->second.empty() ? none : kept->second.front();
}

const std::string& CStatementTexts::forPart(const CSourceUnit& unit, int part) {
  auto [kept, added] = kept_.try_emplace({&unit, 2 + std::clamp(part, 0, 2)});
  if (added && unit.tokenVector != nullptr) {
    if (const auto* header = unit.detailAs<SForHeader>()) {
      const UnitTokenList& list = part == 0 ? header->initTokens : part == 1 ? header->conditionTokens : header->stepTokens;
      const TokenVector& tokens = *unit.tokenVector;
      // The ; that ends the first two parts is not theirs.
      size_t count = list.size();
      if (count > 0 && part < 2 && static_cast<size_t>(list[count - 1]) < tokens.size() &&
          tokens[static_cast<size_t>(list[count - 1])].type == SEMI)
        --count;
      if (count > 0) kept->second.push_back(line(unit, list[0], list[count - 1]));
    }
  }
  static const std::string none;
  return kept->second.empty() ? none : kept->second.front();
}

const std::string& CStatementTexts::caseLabel(const CSourceUnit& unit) {
  auto [kept, added] = kept_.try_emplace({&unit, 5});
  if (added && unit.tokens.size() >= 3) {
    const UnitTokenList* list = unit.detailTokens();
    if (list != nullptr && !list->empty())
      kept->second.push_back(line(unit, list->front(), list->back()));
    else
      kept->second.push_back(line(unit, unit.tokens[1], unit.tokens[unit.tokens.size() - 2]));
  }
  static const std::string none;
  return kept->second.empty() ? none : kept->second.front();
}

std::string cutToWidth(const std::string& text, int width, const std::function<int(const std::string&)>& measure) {
  if (width <= 0 || measure(text) <= width) return text;
  // The longest prefix (whole characters) that fits with the dots.
  const int room = width - measure("..");
  size_t low = 0, high = text.size();
  auto boundary = [&](size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
  };
  while (low < high) {
    const size_t mid = boundary((low + high + 1) / 2);
    if (mid <= low) break;
    if (measure(text.substr(0, mid)) <= room)
      low = mid;
    else
      high = mid - 1;
  }
  low = boundary(low);
  std::string cut = text.substr(0, low);
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut + "..";
}
