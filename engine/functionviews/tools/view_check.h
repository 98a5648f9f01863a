// The function views' self-check beyond the flow chart's geometry: what the
// Nassi-Shneiderman diagram writes and where the views send the caret.
//   - a text of the diagram outside the shape it belongs to, or over another
//     text;
//   - a function whose line range is reversed, runs past its file's lines or
//     into another function's range, or a statement cell that opens a line
//     outside its function or in another file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "functionviews/nsd_diagram.h"

// One text per fault of the texts a diagram painted.
std::vector<std::string> findNsdTextFaults(const std::vector<CNSDDiagram::SPaintedText>& texts);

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
// if's mark and without, and its lines;
// hands each fault to the report as "FILE:LINE FUNCTION WHAT" and answers
// how many. A file that cannot be read is one fault. Adds the number of
// functions checked to `functions`.
int checkFunctionViews(const std::string& path, const std::function<void(const std::string&)>& report,
                       int* functions = nullptr);
