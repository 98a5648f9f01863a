// The function views' self-check beyond the flow chart's geometry: what the
// Nassi-Shneiderman diagram writes and where the views send the caret.
//   - a text of the diagram outside the shape it belongs to, or over another
//     text;
//   - a function whose line range is reversed, runs past its file's lines or
//     into another function's range, or a statement cell that opens a line
//     outside its function or in another file.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "flow_check.h"
#include "functionviews/drawn_shapes.h"
#include "functionviews/flow_chart.h"
#include "functionviews/nsd_diagram.h"

// One text per fault of the texts a diagram painted.
std::vector<std::string> findNsdTextFaults(const std::vector<CNSDDiagram::SPaintedText>& texts);

// A view window shows this much of a block from its left edge.
inline constexpr int kViewWidth = 1000;
// One text per text of a diagram wider than its structure needs: a caption
// line wider than the style's text width (0: none checked), or a caption
// that lies outside the part of its block a window shows with the block's
// left edge (a caption centred in a block far wider than the window).
std::vector<std::string> findNsdWidthFaults(const std::vector<CNSDDiagram::SPaintedText>& texts, int textWidth);
// One text per cell of a laid-out flow chart whose text is measured wider
// than the ratio's text width (the chart then grows with its texts, not its
// branches).
std::vector<std::string> findFlowWidthFaults(const CFlowChart& chart);

// One text per shape of a function view that tells what the source does
// not: a text that is not in the source at the shape's lines (blanks,
// comments and the folded bodies "{ ... }" aside), a decision or loop on
// lines that write neither its keyword nor a macro call (callLines: the
// lines where one begins), a text that is a stray ")" or ");" or begins
// with ",". source: the file's lines, the first at 0.
std::vector<std::string> findShapeFaults(const std::vector<SDrawnShape>& shapes, const std::vector<std::string>& source,
                                         const std::set<int>& callLines);

// The decisions and loops the function views draw, beside the if and loop
// keywords of the functions' lines.
struct SShapeCounts {
  int decisions = 0;
  int loops = 0;
  int ifKeywords = 0;
  int loopKeywords = 0;
};

// Where one function sends the caret: its range and the line each of its
// statement cells opens.
struct SFunctionLines {
  std::string name;
  int first = 0;
  int last = 0;
  std::vector<int> cellLines;
  int cellsInOtherFiles = 0;
};

// One text per fault of the functions of one file of fileLines lines, given
// in file order.
std::vector<std::string> findLineFaults(const std::vector<SFunctionLines>& functions, int fileLines);

// Checks every function defined in the file (a host path): its flow charts
// (as flow_check does), its diagrams at ratios 16, 4 and 1 with the simple
// if's mark and without, the shapes of both views against the source
// (findShapeFaults), and its lines; adds the decisions and loops of the
// flow charts and the keywords of the functions to `counts`;
// hands each fault to the report as "FILE:LINE FUNCTION WHAT" and answers
// how many. A file that cannot be read is one fault. Adds the number of
// functions checked to `functions`.
// The widest flow chart met at ratio 4 ("Flow Full" on): its width and
// where.
struct SWidestChart {
  int width = 0;
  std::string where;
};
int checkFunctionViews(const std::string& path, const std::function<void(const std::string&)>& report,
                       int* functions = nullptr, SWidestChart* widest = nullptr, SShapeCounts* counts = nullptr,
                       const SCheckSettings& settings = {});
