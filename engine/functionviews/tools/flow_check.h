// The flow chart's geometric self-check: whether what a laid-out chart
// draws can be read as the code runs. A fault is
//   - a link between cells (where control goes) without its line,
//   - a line that crosses a shape it neither leaves nor enters,
//   - two lines that run along each other while they neither leave the same
//     shape nor lead to the same one (they would read as one),
//   - a line through another line's arrow head, or an arrow head on a shape
//     it does not point into,
//   - a label over another label, a line, an arrow head or a shape,
//   - two shapes over each other.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "functionviews/flow_chart.h"

// One line of text per fault of the chart's drawing (what, between which
// shapes), in no particular order.
std::vector<std::string> findFlowFaults(const CFlowChart& chart);

// Lays out the flow chart of every function defined in the file (a host
// path), at zoom ratios 16, 4 and 1 with "Flow Full" on and off, and hands
// each fault to the report as "FILE:LINE FUNCTION ratio R full on|off:
// WHAT". Answers the number of faults; a file that cannot be read is one
// fault. Adds the number of functions laid out to `functions` when given.
int checkFlowFile(const std::string& path, const std::function<void(const std::string&)>& report,
                  int* functions = nullptr);
