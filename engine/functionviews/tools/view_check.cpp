/*
 * Draws a file's functions as flow charts and as Nassi-Shneiderman diagrams and compares the
 * results with the source and with the width limits of the styles. checkFunctionViews has the file
 * analysed, then takes its functions one by one: the flow and diagram checks lay out the views,
 * gather the texts and shapes drawn, and hand them to the find functions. Those work on plain
 * lists or a laid-out chart and answer one line of text per fault, which the callers report and
 * count. The line ranges are compared last, over the whole file, because a range is judged against
 * those before it.
 */
#include "view_check.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <set>
#include <sstream>
#include <tuple>

#include "analysis/analysis_manager.h"
#include "flow_check.h"
#include "frontend/source_unit.h"
#include "functionviews/function_view_engine.h"
#include "functionviews/nsd_holder.h"
#include "functionviews/flow_style.h"
#include "functionviews/statement_node.h"
#include "platform/files.h"
#include "platform/surface.h"

namespace {

// The edges are half open, so boxes that merely touch do not meet: 0..10 beside 10..20 is no
// overlap.
bool meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Shared edges count as inside, so a text may fill its shape exactly.
bool inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// An empty text is blank too, but a tab is not.
bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// A text of more than 40 characters is cut to 37 and three dots, so 40 characters stand between
// the quotes at most.
std::string quoted(const std::string& text) {
  return "\"" + (text.size() > 40 ? text.substr(0, 37) + "..." : text) + "\"";
}

// Answers 0 for a token outside the vector. As lines count from 1, findLineFaults then reports
// such a cell as outside its function. The sign is tested before the cast, which would turn -1
// into a huge index.
int lineOf(const CSourceUnit& unit, int token) {
  const TokenVector& tokens = *unit.tokenVector;
  return token >= 0 && static_cast<size_t>(token) < tokens.size() ? tokens[static_cast<size_t>(token)].line : 0;
}

// Walks the statement tree and sorts its units by where they come from. Units belong to the
// function's own file when they share its token vector, which is compared by identity; a unit from
// another file is merely counted, since its line number means nothing in this one.
void collectCells(const SStatementNode& node, const CSourceUnit& function, SFunctionLines& lines) {
  for (const CSourceUnit* unit : node.units) {
    // The exit a macro's expansion takes is drawn from tokens of the view's
    // own, which no file holds.
    if (unit == nullptr || unit->filePath().empty()) continue;
    if (unit->tokenVector != function.tokenVector)
      ++lines.cellsInOtherFiles;
    else
      lines.cellLines.push_back(lineOf(*unit, unit->firstToken));
  }
  for (const SStatementNode& child : node.children) collectCells(child, function, lines);
}

int countLines(const std::string& windowsPath) {
  const std::optional<std::string> bytes = platform::readFileBytes(windowsPath);
  if (!bytes) return 0;
  // Counts line breaks and adds one, so "a\r\nb" has 2 lines and a break at the very end opens one
  // more. The pair \r\n counts at its \n, and a lone \r counts by itself. A file that cannot be
  // read has 0 lines, which puts any function range outside it.
  int lines = 1;
  for (size_t i = 0; i < bytes->size(); ++i)
    if ((*bytes)[i] == '\n' || ((*bytes)[i] == '\r' && (i + 1 == bytes->size() || (*bytes)[i + 1] != '\n'))) ++lines;
  return lines;
}

// Paints the diagram a tile at a time over a surface no larger than a tile,
// so that a diagram of any size is painted whole; answers its texts.
std::vector<CNSDDiagram::SPaintedText> paintedTexts(SNSDHolder& holder) {
  constexpr int kTile = 2048;
  const SIZE size = holder.contentSize();
  platform::CSurface surface(kTile, kTile, 0xFFFFFF);
  HDC dc = platform::createSurfaceDC(surface);
  // The holder keeps this DC, which is deleted before the function returns, so it needs another
  // setDC before it paints again.
  holder.setDC(dc);
  std::vector<CNSDDiagram::SPaintedText> texts;
  holder.diagram->recordTexts(&texts);
  for (int y = 0; y < size.cy; y += kTile)
    for (int x = 0; x < size.cx; x += kTile) {
      // Moves the window origin so that the tile's corner falls on the surface's corner while the
      // recorded boxes stay in diagram coordinates. A diagram of 3000 by 2500 takes four paints,
      // at x 0 and 2048 and y 0 and 2048.
      SetWindowOrgEx(dc, x, y, nullptr);
      holder.paint();
    }
  // The diagram holds a pointer to the local list, so recording must end before the list goes.
  holder.diagram->recordTexts(nullptr);
  DeleteDC(dc);
  // A text on the edge of two tiles is painted in both.
  std::set<std::tuple<LONG, LONG, LONG, LONG, std::string>> seen;
  // Keeps the first of equal texts, in painting order. Left in, the second copy would be reported
  // by findNsdTextFaults as lying over the first.
  std::vector<CNSDDiagram::SPaintedText> once;
  for (const auto& text : texts)
    if (seen.insert({text.box.left, text.box.top, text.box.right, text.box.bottom, text.text}).second)
      once.push_back(text);
  return once;
}

// The text without blanks, comments, line splices and preprocessing lines:
// what a shape's text is looked for in.
std::string squeezed(const std::string& text) {
  std::string out;
  // True while nothing but blanks has been seen on the line, which is what makes a # the start of
  // a preprocessing line rather than part of the code.
  bool lineStart = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') lineStart = true;
    if (c == '#' && lineStart) {
      while (i < text.size() && text[i] != '\n') i += text[i] == '\\' && i + 1 < text.size() ? 2 : 1;
      // The loop's own step passes the line end, and lineStart is still true, so a directive on
      // the next line is recognised as well.
      continue;
    }
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') lineStart = false;
    if (c == '"' || c == '\'') {
      // A literal keeps its blanks (a shape's text is squeezed alike).
      const size_t start = i;
      // An escaped character is skipped together with its backslash, so \" does not close the
      // literal. An unclosed literal stops at the line end, and the min below keeps the length
      // within the text.
      for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i)
        if (text[i] == '\\') ++i;
      out.append(text, start, std::min(i + 1, text.size()) - start);
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t close = text.find("*/", i + 2);
      // Stops on the closing slash, which the loop's step then passes. A comment that is not
      // closed swallows the rest of the text.
      i = close == std::string::npos ? text.size() : close + 1;
      continue;
    }
    // Both characters go, so a name split over two lines is joined again, and lineStart stays
    // false because the next line continues this one.
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') out += c;
  }
  return out;
}

// Whether the words stand in the text as words.
bool writesWord(const std::string& text, std::initializer_list<const char*> words) {
  // One of the words is enough. A hit counts when no name character stands on either side: "if" is
  // found in "if(a)" but not in "ifdef" or "elif", and the search goes on behind a hit that fails.
  auto nameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  for (const char* word : words) {
    const size_t n = std::strlen(word);
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
      if ((at == 0 || !nameChar(text[at - 1])) && (at + n >= text.size() || !nameChar(text[at + n]))) return true;
  }
  return false;
}

}  // namespace

// Compares each shape with the source lines it claims, in three ways: its text must not be a mere
// leftover of a call, each of its lines must be written there, and a decision or loop needs its
// keyword or a macro call on those lines. Shapes without a proper line range are skipped, as there
// is nothing to compare them with.
std::vector<std::string> findShapeFaults(const std::vector<SDrawnShape>& shapes, const std::vector<std::string>& source,
                                         const std::set<int>& callLines) {
  std::vector<std::string> faults;
  for (const SDrawnShape& shape : shapes) {
    if (shape.firstLine < 1 || shape.lastLine < shape.firstLine) continue;
    const std::string at = shape.kind + " at line " + std::to_string(shape.firstLine);
    std::string written;
    // Lines count from 1 and the vector from 0; a range that runs past the file is cut at its end.
    for (int line = shape.firstLine; line <= shape.lastLine && static_cast<size_t>(line) <= source.size(); ++line)
      written += source[static_cast<size_t>(line - 1)] + "\n";
    const std::string squeezedSource = squeezed(written);
    // A shape whose text is no more than the end of a call, or the rest of
    // an argument list.
    std::string whole;
    for (const std::string& line : shape.lines) whole += squeezed(line);
    // When one of these holds, whole is not empty, so the shape has a line for front() to give.
    if (whole == ")" || whole == ");" || whole.rfind(',', 0) == 0)
      faults.push_back("the " + at + " reads a stray " + quoted(shape.lines.front()));
    for (const std::string& line : shape.lines) {
      const std::string text = squeezed(line);
      // The pieces between folded bodies, in order.
      size_t from = 0;
      bool found = true;
      // A folded body stands as {...} in the shape, so the parts around it are searched one after
      // another, each from the end of the last. "f({...},b)" against "f({g();},b)" finds "f(" at 0
      // and then ",b)" at 8. An empty part, as before a leading fold, matches where the search
      // stands.
      for (size_t start = 0; start <= text.size() && found;) {
        const size_t fold = text.find("{...}", start);
        const std::string piece = text.substr(start, fold == std::string::npos ? std::string::npos : fold - start);
        const size_t where = piece.empty() ? from : squeezedSource.find(piece, from);
        found = where != std::string::npos;
        from = found ? where + piece.size() : from;
        if (fold == std::string::npos) break;
        start = fold + 5;
      }
      if (!found) faults.push_back("the " + at + " reads " + quoted(line) + ", which its lines do not write");
    }
    if (shape.kind == "decision" || shape.kind == "loop") {
      bool call = false;
      // A macro can bring the keyword with it, so a macro call on one of the lines excuses its
      // absence.
      for (int line = shape.firstLine; line <= shape.lastLine && !call; ++line) call = callLines.count(line) != 0;
      const bool keyword = shape.kind == "decision" ? writesWord(written, {"if"})
                                                    : writesWord(written, {"for", "while", "do"});
      if (!keyword && !call) faults.push_back("the " + at + " stands on lines that write neither its keyword nor a macro call");
    }
  }
  return faults;
}

// Blank texts are left out, as nothing of them can be seen to overlap. The pairs run with j above
// i, so two texts are compared once; the list must hold no repeats, or a text would collide with
// itself.
std::vector<std::string> findNsdTextFaults(const std::vector<CNSDDiagram::SPaintedText>& texts) {
  std::vector<std::string> faults;
  std::vector<const CNSDDiagram::SPaintedText*> shown;
  for (const auto& text : texts)
    if (!blank(text.text)) shown.push_back(&text);
  for (const auto* text : shown)
    if (!inside(text->box, text->shape)) faults.push_back("the text " + quoted(text->text) + " runs out of its shape");
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      if (meets(shown[i]->box, shown[j]->box))
        faults.push_back("the text " + quoted(shown[i]->text) + " is over the text " + quoted(shown[j]->text));
  return faults;
}

// Makes two separate tests: the width of the text against textWidth, where 0 or less means no
// limit, and the place of the caption in its block.
std::vector<std::string> findNsdWidthFaults(const std::vector<CNSDDiagram::SPaintedText>& texts, int textWidth) {
  std::vector<std::string> faults;
  for (const auto& text : texts) {
    if (blank(text.text)) continue;
    const int width = text.box.right - text.box.left;
    if (textWidth > 0 && width > textWidth)
      faults.push_back("the text " + quoted(text.text) + " is " + std::to_string(width) + " px wide, past the style's " +
                       std::to_string(textWidth));
    // The yes, no and default labels mark their column, wherever it starts.
    const bool label = text.text == "Yes" || text.text == "No" || text.text == "Y" || text.text == "N" ||
                       text.text == "default" || text.text == "D";
    // Applies to blocks wider than a view: the caption's right edge must lie within the first
    // kViewWidth pixels of the block, or a reader would have to scroll to see it. In a narrower
    // block the test is skipped.
    if (!label && text.shape.right - text.shape.left > kViewWidth && text.box.right > text.shape.left + kViewWidth)
      faults.push_back("the caption " + quoted(text.text) + " lies " + std::to_string(text.box.left - text.shape.left) +
                       " px into its block, outside the " + std::to_string(kViewWidth) + " px a view shows of it");
  }
  return faults;
}

namespace {

// Tests the children of the cell and not the cell itself, so the chart's body can be passed as the
// root. It goes deeper only into kinds that show their children, since hidden cells are not drawn.
void widthFaults(const CFlowChart& chart, const SFlowCell& cell, int limit, std::vector<std::string>& faults) {
  for (const SFlowCell& child : cell.children) {
    // The measured block is the widest line and 2.
    if (child.textWidth > limit + 2) {
      std::string text;
      if (!child.units.empty()) text = unitText(*child.units.front());
      faults.push_back("the text of " + quoted(text) + " is " + std::to_string(child.textWidth - 2) +
                       " px wide, past the ratio's " + std::to_string(limit));
    }
    if (flowCellShowsChildren(child.kind)) widthFaults(chart, child, limit, faults);
  }
}

}  // namespace

std::vector<std::string> findFlowWidthFaults(const CFlowChart& chart) {
  std::vector<std::string> faults;
  const int limit = chart.ratioStyle->TextWidth;
  if (limit > 0) widthFaults(chart, chart.body, limit, faults);
  return faults;
}

// Expects the functions in file order, because each range is held against the furthest end so far.
// After 3..10, a range 10..14 passes and 9..14 is a fault.
std::vector<std::string> findLineFaults(const std::vector<SFunctionLines>& functions, int fileLines) {
  std::vector<std::string> faults;
  int lastEnd = 0;
  for (const SFunctionLines& f : functions) {
    const std::string range = " " + std::to_string(f.first) + ".." + std::to_string(f.last);
    if (f.first < 1 || f.last < f.first || f.last > fileLines) {
      faults.push_back(f.name + range + ": the range is not one of the file's " + std::to_string(fileLines) +
                       " lines");
      // A bad range tells nothing about its neighbours, so it neither moves lastEnd nor has its
      // cells tested.
      continue;
    }
    // Two functions may share the line where one ends and the next begins.
    if (f.first < lastEnd)
      faults.push_back(f.name + range + ": the range begins inside the function before it (to line " +
                       std::to_string(lastEnd) + ")");
    // The maximum keeps the outer end when one range lies within another: after 3..20 and 5..8, a
    // function that begins at 15 is still reported.
    lastEnd = std::max(lastEnd, f.last);
    for (int line : f.cellLines)
      if (line < f.first || line > f.last)
        faults.push_back(f.name + range + ": a cell opens line " + std::to_string(line));
    if (f.cellsInOtherFiles > 0)
      faults.push_back(f.name + range + ": " + std::to_string(f.cellsInOtherFiles) + " cells open another file");
  }
  return faults;
}

namespace {

// The file's lines, without their line ends.
std::vector<std::string> readLines(const std::string& windowsPath) {
  std::vector<std::string> lines;
  const std::optional<std::string> bytes = platform::readFileBytes(windowsPath);
  if (!bytes) return lines;
  std::istringstream in(*bytes);
  for (std::string line; std::getline(in, line);) {
    // getline splits at \n alone, so the \r of a Windows line end is still there to be removed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

// The lines where the file's code calls a macro, as its analysis recorded.
std::set<int> macroCallLines(const SAnalysedFile& analysed) {
  std::set<int> lines;
  for (const auto& file : analysed.manager->projectFiles) {
    // The manager can hold more than one file, and line numbers of another would be mistaken for
    // lines of this one.
    if (file->path != analysed.path) continue;
    const TokenVector& tokens = *tokensOf(&file->tokenStore.tokens);
    // A use names its first token by index, which is tested against the vector before it is read.
    // Several calls on a line give one entry.
    for (const SMacroUse& use : file->tokenStore.macroUses)
      if (use.first < tokens.size()) lines.insert(tokens[use.first].line);
  }
  return lines;
}

// The if and loop keywords of the lines first..last, comments and literals
// aside.
void countKeywords(const std::vector<std::string>& source, int first, int last, SShapeCounts& counts) {
  // The counts are added to and not reset, so one SShapeCounts can gather a whole run. Lines
  // outside the source are left out.
  std::string text;
  for (int line = std::max(first, 1); line <= last && static_cast<size_t>(line) <= source.size(); ++line)
    text += source[static_cast<size_t>(line - 1)] + "\n";
  std::string code;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i)
        if (text[i] == '\\') ++i;
      // A blank takes the place of the literal, as of the comments below, so that the words on its
      // two sides do not run into one.
      code += ' ';
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      code += ' ';
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t close = text.find("*/", i + 2);
      i = close == std::string::npos ? text.size() : close + 1;
      code += ' ';
    } else {
      code += c;
    }
  }
  // A while after a closing brace ends a do, which counted already.
  std::string word;
  // beforeWord is the last character other than a blank before the current word began. For "}
  // while" it is the brace, even with line breaks between, because blanks leave lastSeen alone.
  char beforeWord = 0;
  char lastSeen = 0;
  // Runs one step past the end with a made-up blank, which closes a word that ends the text.
  for (size_t i = 0; i <= code.size(); ++i) {
    const char c = i < code.size() ? code[i] : ' ';
    if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_') {
      if (word.empty()) beforeWord = lastSeen;
      word += c;
      lastSeen = c;
      continue;
    }
    counts.ifKeywords += word == "if" ? 1 : 0;
    // The conditional binds weaker than ||, so the whole chain is its condition and a word adds 1
    // at most.
    counts.loopKeywords += word == "for" || word == "do" || (word == "while" && beforeWord != '}') ? 1 : 0;
    word.clear();
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') lastSeen = c;
  }
}

// The flow charts of a function at ratios 16 and 4, fitted to their texts:
// their widths, and at 16 their shapes against the source.
int checkFlowViews(HDC dc, const CSourceUnit& function, const CFunctionBody& body, const std::string& where,
                   const std::vector<std::string>& source, const std::set<int>& callLines,
                   const std::function<void(const std::string&)>& report, SWidestChart* widest, SShapeCounts* counts) {
  int faults = 0;
  // Both ratios share this tree, so it is built and normalised once, before the charts that use
  // it.
  CStatementTree flowTree(body.units());
  flowTree.normaliseFunctionBody(&function, STATEMENT_TREE_FLOW);
  SFlowStyle flowStyle;
  for (int ratio : {16, 4}) {
    CFlowChart chart(dc, flowTree.root, &flowStyle, ratio);
    chart.setDC(dc);
    chart.fitCellsToText();
    chart.layout();
    for (const std::string& text : findFlowWidthFaults(chart)) {
      report(where + " ratio " + std::to_string(ratio) + " full on: " + text);
      ++faults;
    }
    // The widest chart is sought at ratio 4 alone, so widths of different ratios are not mixed. On
    // a tie the earlier function stays.
    if (ratio == 4 && widest != nullptr && chart.contentWidth > widest->width) *widest = {chart.contentWidth, where};
    if (ratio != 16) continue;
    const std::vector<SDrawnShape> shapes = flowShapes(chart);
    for (const std::string& text : findShapeFaults(shapes, source, callLines)) {
      report(where + " flow: " + text);
      ++faults;
    }
    // Sums the shapes drawn and the keywords written for the same function, which lets the caller
    // hold the two totals against each other.
    if (counts != nullptr) {
      for (const SDrawnShape& shape : shapes) {
        counts->decisions += shape.kind == "decision" ? 1 : 0;
        counts->loops += shape.kind == "loop" ? 1 : 0;
      }
      const auto [first, last] = functionLineRange(function);
      countKeywords(source, first, last, *counts);
    }
  }
  return faults;
}

// The NSDs of a function in the built-in style, with the simple if's mark
// and without it (a header of two lines, the labels in its corners), at
// every ratio: their texts, their widths, and at 16 their shapes.
int checkNsdViews(HDC dc, const CSourceUnit& function, const CFunctionBody& body, const std::string& name,
                  const std::string& where, const std::vector<std::string>& source, const std::set<int>& callLines,
                  const std::function<void(const std::string&)>& report) {
  int faults = 0;
  SNSDStyle marked;
  SNSDStyle unmarked;
  unmarked.MarkSimpleIf = false;
  CStatementTree tree(body.units());
  tree.normaliseFunctionBody(&function, STATEMENT_TREE_NSD);
  // Two styles at three ratios make six diagrams from one tree, each with a holder of its own.
  for (SNSDStyle* style : {&marked, &unmarked})
    for (int ratio : {16, 4, 1}) {
      SNSDHolder holder;
      holder.create(tree.root, *style, name, ratio, 0, 0);
      holder.setDC(dc);
      holder.layout();
      const std::string setting =
          " NSD ratio " + std::to_string(ratio) + (style->MarkSimpleIf ? "" : " if unmarked") + ": ";
      const std::vector<CNSDDiagram::SPaintedText> texts = paintedTexts(holder);
      std::vector<std::string> found = findNsdTextFaults(texts);
      // The style's text width is applied at ratio 16; elsewhere the 0 turns that test off while
      // the test of the caption's place still runs.
      for (std::string& text : findNsdWidthFaults(texts, ratio == 16 ? style->TextWidth : 0)) found.push_back(std::move(text));
      // The shapes are compared with the source once, in the marked style, so the same fault is
      // not told again for each setting.
      if (ratio == 16 && style == &marked)
        for (std::string& text : findShapeFaults(holder.diagram->drawnShapes(), source, callLines))
          found.push_back(std::move(text));
      for (const std::string& text : found) report(where + setting + text);
      faults += static_cast<int>(found.size());
    }
  return faults;
}

}  // namespace

int checkFunctionViews(const std::string& path, const std::function<void(const std::string&)>& report,
                       int* functions, SWidestChart* widest, SShapeCounts* counts, const SCheckSettings& settings) {
  return checkAnalysedFile(path, report, functions, [&](HDC dc, const SAnalysedFile& analysed) {
    const std::vector<std::string> source = readLines(analysed.path);
    const std::set<int> callLines = macroCallLines(analysed);
    int faults = 0;
    std::vector<SFunctionLines> lines;
    for (const CSourceUnit* function : analysed.functions) {
      const std::string name = functionName(*function);
      const std::string where = functionPlace(path, *function);
      faults += checkFlowCharts(dc, *function, where, report);
      const CFunctionBody body(*function);
      faults += checkFlowViews(dc, *function, body, where, source, callLines, report, widest, counts);
      faults += checkNsdViews(dc, *function, body, name, where, source, callLines, report);

      SFunctionLines own;
      own.name = name;
      std::tie(own.first, own.last) = functionLineRange(*function);
      // This tree serves to gather the lines that the cells open, apart from the trees the two
      // view checks build for themselves.
      CStatementTree flowTree(body.units());
      flowTree.normaliseFunctionBody(function, STATEMENT_TREE_FLOW);
      collectCells(flowTree.root, *function, own);
      lines.push_back(std::move(own));
    }
    // Waits until the ranges of all functions are gathered, since overlaps show only between them.
    // These faults are reported under the file's path, and their text names the function.
    for (const std::string& text : findLineFaults(lines, countLines(analysed.path))) {
      report(path + ": " + text);
      ++faults;
    }
    return faults;
  }, settings);
}
