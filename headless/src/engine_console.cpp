#include "headless/engine_console.h"

#include <string_view>

namespace headless {

namespace {

// The scanner's complaint about a character it does not know: this line,
// then the character in angle brackets without a line end, so that it runs
// into the next line.
constexpr std::string_view kScannerComplaint = "---------- Error Unkonwn Token  ---------- ";

bool beginsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }
bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The engine's state changes: a file handed to an analysis, a file parsed,
// the end or stop of a pass, an engine stopped, each source a project reader
// found.
bool isStateChange(std::string_view line) {
  if (line == "Analysis stopped" || line == "Analysis: stopped before the last file" ||
      line == "Analysis: the files are parsed")
    return true;
  if (beginsWith(line, "Parsing : ") || beginsWith(line, "Project source: ")) return true;
  return beginsWith(line, "Analysis: ") && endsWith(line, ")") &&
         (line.find(" added to the files to analyse (") != std::string_view::npos ||
          line.find(" already among the files to analyse (") != std::string_view::npos);
}

// The line without the character a scanner's complaint left at its start.
std::string_view withoutComplaintCharacter(std::string_view line) {
  if (!beginsWith(line, "<")) return line;
  const size_t close = line.find('>', 1);
  return close == std::string_view::npos ? std::string_view() : line.substr(close + 1);
}

}  // namespace

std::optional<std::string> shownEngineLine(const std::string& program, const std::string& line) {
  std::string_view text = line;
  // A complaint of the scanner says neither file nor line, and the file is
  // analysed all the same.
  while (beginsWith(text, kScannerComplaint) || beginsWith(text, "<")) {
    if (beginsWith(text, kScannerComplaint))
      text.remove_prefix(kScannerComplaint.size());
    else
      text = withoutComplaintCharacter(text);
  }
  if (text.empty() || text.find_first_not_of(" \t\r") == std::string_view::npos || isStateChange(text))
    return std::nullopt;
  return program + ": " + std::string(text);
}

CEngineConsole::~CEngineConsole() {
  std::lock_guard<std::mutex> hold(mutex_);
  if (!pending_.empty()) endLine();
}

CEngineConsole::int_type CEngineConsole::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char character = traits_type::to_char_type(c);
  xsputn(&character, 1);
  return c;
}

std::streamsize CEngineConsole::xsputn(const char* text, std::streamsize count) {
  std::lock_guard<std::mutex> hold(mutex_);
  for (std::streamsize i = 0; i < count; ++i) {
    if (text[i] == '\n')
      endLine();
    else
      pending_ += text[i];
  }
  return count;
}

void CEngineConsole::endLine() {
  if (const std::optional<std::string> shown = shownEngineLine(program_, pending_))
    target_ << *shown + "\n" << std::flush;
  pending_.clear();
}

}  // namespace headless
