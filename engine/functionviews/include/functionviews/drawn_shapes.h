// The shapes a function view draws, as a program reads them: one record a
// shape with its kind, its whole text (not cut to the shape) and the source
// lines of its statements. The host writes them (--shapes) and the views'
// self-check tests them against the source.
#pragma once

#include <string>
#include <vector>

class CFlowChart;
class CNSDDiagram;
class CSourceUnit;

struct SDrawnShape {
  // start, end, process, decision (an if's or else if's condition), loop (a
  // for, while or do), switch, case, jump (return, break, continue, goto,
  // throw) or label.
  std::string kind;
  // The view's own words the shape writes before the source's ("For: ",
  // "Endless loop", "Do", "default", "Start"); empty for none.
  std::string words;
  // The source's texts the shape writes, each whole.
  std::vector<std::string> lines;
  // The first and last source line of the statements it stands for; 0 for
  // none (a terminal).
  int firstLine = 0;
  int lastLine = 0;

  // The words and the lines, joined by blanks.
  std::string text() const;
};

// The shapes of a laid-out flow chart: its terminals and every drawn shape
// of a statement, in source order. A loop is one shape (a do's stands at
// its while, which holds its condition); jumps are drawn as lines, so they
// make none.
std::vector<SDrawnShape> flowShapes(CFlowChart& chart);

// The lines of the statements a shape stands for: from the first unit's
// first own token to the last unit's last.
void setShapeLines(SDrawnShape& shape, const CSourceUnit* const* units, size_t count);

// One line a shape: kind, text and first source line, tab-separated; the
// text's tabs and line ends become blanks.
std::string formatShapes(const std::vector<SDrawnShape>& shapes);
