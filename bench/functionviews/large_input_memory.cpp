// The memory and time the Function views take for a generated function far
// deeper or longer than written code: 1 MB of nested `if (a) {` and of
// brace-less `if (a)`, long else-if chains and a long run of statements. Each row runs in a process of
// its own, which analyses the text, builds the statement trees and lays out
// and paints the flow chart and the NSD at every ratio; it prints the source
// size, the seconds and the peak memory, also as a multiple of the source.
// See --help.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "functionviews/flow_chart.h"
#include "functionviews/nsd_holder.h"
#include "large_function.h"
#include "platform/gdi.h"
#include "platform/program_options.h"
#include "platform/surface.h"

namespace {

// Measures each chosen row in a forked child, because a process's peak memory never falls and one
// row's peak would hide the next one's. The parent picks the rows, prints the table head, and
// waits for each child before it starts another, so rows do not compete for memory or time. The
// child generates its source, takes it through analysis, both trees and both diagrams, and prints
// its own result line. Its exit status tells the parent whether the row succeeded.
std::string repeat(const std::string& text, size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

// The text is given as a function, so it is generated in the child that needs it and counts
// towards that row's time and peak.
struct SRow {
  const char* name;
  std::string (*code)();
};

const SRow kRows[] = {
    {"nested", [] {
       // A level takes 9 bytes, 8 for the opening text and 1 for its closing brace, so 1048576 / 9
       // gives 116508 levels in about 1 MB.
       const size_t levels = (1u << 20) / 9;
       return "void f(int a) {\n" + repeat("if (a) {", levels) + repeat("}", levels) + "\n}\n";
     }},
    {"nested-bare", [] {
       // No closing brace here, so a level takes 7 bytes and 1 MB holds 149796 of them.
       const size_t levels = (1u << 20) / 7;
       return "void f(int a) {\n" + repeat("if (a) ", levels) + "a++;\n}\n";
     }},
    {"chain50k", [] { return "void f() {\n" + repeat("if (1) {} else ", 50000) + "{}\n}\n"; }},
    {"chain120k", [] { return "void f() {\n" + repeat("if (1) {} else ", 120000) + "{}\n}\n"; }},
    {"statements", [] { return "void f(int a) {\n" + repeat("  a = a * 3 + 1;\n", 100000) + "}\n"; }},
};

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kilobytes. It is the highest value since the process began, not the
  // present use.
  return usage.ru_maxrss / 1024.0;
}

void runRow(const SRow& row) {
  const double before = peakMegabytes();
  const auto start = std::chrono::steady_clock::now();
  const std::string code = row.code();
  const double megabytes = code.size() / (1024.0 * 1024.0);
  {
    bench_functionviews::SAnalysedFunction flow(code, STATEMENT_TREE_FLOW);
    // Normalising shapes a tree for one mode, so the NSD gets a tree of its own, built from the
    // same analysed units.
    CStatementTree nsdTree(flow.function->children);
    nsdTree.normaliseFunctionBody(flow.function, STATEMENT_TREE_NSD);
    platform::CSurface surface(1000, 760, 0xFFFFFF);
    HDC dc = platform::createSurfaceDC(surface);
    SFlowStyle flowStyle;
    SNSDStyle nsdStyle;
    for (int ratio : {1, 4, 16}) {
      // Chart and holder last for one ratio, so the peak holds one of each at a time, on top of
      // the trees and the surface.
      CFlowChart chart(dc, flow.tree->root, &flowStyle, ratio);
      chart.setDC(dc);
      chart.fitCellsToText();
      chart.layout();
      chart.paint(1, 29);
      SNSDHolder holder;
      holder.create(nsdTree.root, nsdStyle, "f", ratio, 1, 29);
      holder.setDC(dc);
      holder.layout();
      holder.paint();
    }
    DeleteDC(dc);
  }
  // Taken after the block has closed, so freeing the trees and the surface is timed as well.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double peak = peakMegabytes();
  // What the process already used is taken off: 12 MB before and a peak of 112 MB for a 1 MB
  // source print as 100.0 MB and 100.0x.
  std::printf("| %-10s | %7.2f MB | %7.2f s | %8.1f MB | %6.1fx |\n", row.name, megabytes, seconds, peak - before,
              (peak - before) / megabytes);
  // The child leaves through _exit, which does not write out buffered output; without the flush
  // the line could be lost when stdout is a pipe or a file.
  std::fflush(stdout);
}

std::string rowNames() {
  std::string names;
  for (const SRow& row : kRows) names += (names.empty() ? "" : ", ") + std::string(row.name);
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  const platform::SProgramUsage usage{
      "large_input_memory",
      "[ROW...]",
      "The memory and time the Function views take for a generated function far\n"
      "deeper or longer than written code. Each ROW runs in a process of its own,\n"
      "which analyses the text, builds the statement trees and lays out and\n"
      "paints the flow chart and the NSD at every ratio; it prints the source\n"
      "size, the seconds and the peak memory, also as a multiple of the source.\n"
      "The rows are " + rowNames() + ";\nall when none is named.",
      {},
      "The exit code is 0, 1 when a row failed and 2 for a wrong command line."};
  platform::CProgramArguments arguments;
  if (const std::optional<int> end = platform::readProgramArguments(usage, argc, argv, arguments)) return *end;
  // Every name is checked before a row runs, so a mistyped one ends the program before any
  // measuring.
  for (const std::string& name : arguments.operands())
    if (std::none_of(std::begin(kRows), std::end(kRows), [&](const SRow& row) { return name == row.name; }))
      return platform::usageError(usage.name, "no row \"" + name + "\"; the rows are " + rowNames());
  std::vector<const SRow*> rows;
  // Going through the table keeps its order and runs a row once even if it is named twice.
  for (const SRow& row : kRows) {
    bool wanted = arguments.operands().empty();
    for (const std::string& name : arguments.operands()) wanted = wanted || name == row.name;
    if (wanted) rows.push_back(&row);
  }
  std::printf("| input      | source     | time      | peak memory | of source |\n");
  std::printf("|------------|------------|-----------|-------------|-----------|\n");
  // A child inherits a copy of unwritten output, and its own flush would print the table head
  // again.
  std::fflush(stdout);
  int failures = 0;
  for (const SRow* row : rows) {
    const pid_t child = fork();
    if (child == 0) {
      runRow(*row);
      _exit(0);
    }
    int status = 0;
    // A failed fork is tested first, since waitpid with -1 would wait for any child. The status
    // printed is the raw one: an exit code of 1 shows as 256.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::printf("| %-10s | failed (status %d) |\n", row->name, status);
      ++failures;
    }
  }
  return platform::finishOutput(usage.name, failures == 0 ? 0 : 1);
}
