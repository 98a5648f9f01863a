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
#include <memory>
#include <string>
#include <vector>

#include "frontend/analysis_context.h"
#include "functionviews/flow_chart.h"

class CAnalysisManager;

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

// What a file is analysed with beside itself: include folders (host paths)
// and predefined words (NAME or NAME=VALUE), as a project's build gives them.
struct SCheckSettings {
  std::vector<std::string> includeFolders;
  std::vector<std::string> defines;
};

// One file analysed on its own, as the function views analyse it, and the
// functions defined in it (with a body) in file order.
struct SAnalysedFile {
  explicit SAnalysedFile(const std::string& hostPath, const SCheckSettings& settings = {});
  ~SAnalysedFile();
  std::string path;  // the Windows form
  CAnalysisContext context;
  std::unique_ptr<CAnalysisManager> manager;
  std::vector<const CSourceUnit*> functions;
};

// Analyses the file (a host path) on its own and answers the faults that
// check finds in it, given a DC to measure in; a file that cannot be read is
// one fault, told to the report. Adds the number of functions defined in the
// file to `functions` when given.
int checkAnalysedFile(const std::string& path, const std::function<void(const std::string&)>& report,
                      int* functions, const std::function<int(HDC, const SAnalysedFile&)>& check,
                      const SCheckSettings& settings = {});

// Where a fault of one of the file's functions is: "FILE:LINE FUNCTION".
std::string functionPlace(const std::string& path, const CSourceUnit& function);

// Lays out the function's flow chart at every ratio with "Flow Full" on and
// off and hands each fault to the report after where; answers how many.
int checkFlowCharts(HDC dc, const CSourceUnit& function, const std::string& where,
                    const std::function<void(const std::string&)>& report);
