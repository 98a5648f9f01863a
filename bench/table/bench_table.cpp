// Prints one table of what the analysis costs and how fast it runs, and one
// of painting each view of the tool window at 1920x1080. Each figure is the
// median of several runs. The corpora: the sample solution, the GoogleTest
// sources, the standard library headers, a large single C file, when
// installed the Boost headers with the system's include folders, and two
// projects of a few sources that include a template library through the
// project's folders (Eigen's dense module, <regex> with the standard
// library headers as the folder), Universal Ctags reading the headers the
// analysis read. The
// whole analysis runs as a process of its own, as Universal Ctags does, over
// the same list of files, so that both are measured alike (CPU time, wall
// time and peak memory); the table gives every figure of a corpus as a ratio
// to Universal Ctags' CPU time over its files, and the peak memory of the
// whole analysis as a ratio to the source size.
//
// The program also runs itself in a second mode, one analysis of the files
// listed in a file (--analyse), printing its stage times. See --help.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_manager.h"
#include "frontend/analysis_context.h"
#include "frontend/buffered_file_reader.h"
#include "frontend/cpp_scanner.h"
#include "frontend/include_registry.h"
#include "frontend/preprocessor.h"
#include "frontend/source_object.h"
#include "frontend/token_store.h"
#include "frontend/unit_kind.h"
#include "frontend/unit_splitter.h"
#include "measure.h"
#include "paint_views.h"
#include "parser_corpus/declaration_walk.h"
#include "parser_corpus/source_corpus.h"
#include "platform/paths.h"
#include "platform/program_options.h"

namespace {

struct SCorpus {
  std::string name;
  std::vector<std::string> files;  // host paths
  size_t bytes = 0;
  std::vector<std::string> includeFolders;  // host paths, for #include "..."
  // How Universal Ctags reads the files: C++ (the library headers have no
  // extension to go by) or C.
  bool readAsC = false;
  // A large code base: only its whole analysis with its include folders is
  // measured, the other rows would take minutes each.
  bool wholeOnly = false;
  // A few sources that include a library through the project's folders:
  // Universal Ctags reads the headers the analysis read as well.
  bool headersToo = false;
  double megabytes() const { return double(bytes) / 1e6; }
};

// One row of the front-end table.
struct SRow {
  SRow(std::string work, const SCorpus* corpus, double seconds, double peakMegabytes = 0)
      : work(std::move(work)), corpus(corpus), seconds(seconds), peakMegabytes(peakMegabytes) {}

  std::string work;
  const SCorpus* corpus = nullptr;
  double seconds = 0;  // median
  double peakMegabytes = 0;
  bool compared = false;  // Universal Ctags ran over the same files alongside
  double ctagsSeconds = 0;
  // The median of each run's time over that of the Universal Ctags run
  // beside it; 0 when the runs were not paired.
  double pairedRatio = 0;
  double ctagsPeakMegabytes = 0;
  bool whole = false;  // a process of its own, whose peak memory is measured
  std::string note;
};

SCorpus makeCorpus(const std::string& name, const std::vector<std::string>& folders,
                   const std::vector<std::string>& includeFolders = {}) {
  SCorpus corpus{name, CSourceCorpus::findFiles(folders), 0, includeFolders};
  std::error_code error;
  for (const std::string& file : corpus.files) corpus.bytes += std::filesystem::file_size(file, error);
  return corpus;
}

std::vector<std::string> windowsPaths(const SCorpus& corpus) {
  std::vector<std::string> paths;
  for (const std::string& file : corpus.files) paths.push_back(platform::toWindowsPath(file));
  return paths;
}

// The engine's console lines (parser errors, scanner complaints) would
// drown the figures: std::cout writes nowhere while one of these lives.
class SQuietConsole {
 public:
  SQuietConsole() : console_(std::cout.rdbuf(sink_.rdbuf())) {}
  ~SQuietConsole() { std::cout.rdbuf(console_); }
  SQuietConsole(const SQuietConsole&) = delete;
  SQuietConsole& operator=(const SQuietConsole&) = delete;

 private:
  std::ostringstream sink_;
  std::streambuf* console_;
};

// --- the stages, each timed on the thread's clock -------------------------

double scanning(const std::vector<std::string>& texts) {
  const double start = bench::threadSeconds();
  size_t tokens = 0;
  for (const std::string& text : texts) {
    CCppScanner scanner(text);
    while (scanner.nextToken() != 0) ++tokens;
  }
  return bench::threadSeconds() - start;
}

double loading(const std::vector<std::string>& paths) {
  const double start = bench::threadSeconds();
  for (const std::string& path : paths) {
    CTokenStore store;
    store.loadFile(path);
  }
  return bench::threadSeconds() - start;
}

// Each file a project file of its own, its quoted includes followed.
double preprocessingAndSplitting(const std::vector<std::string>& paths) {
  CAnalysisContext context(false);
  context.console = false;
  CIncludeRegistry registry;
  std::vector<std::unique_ptr<CProjectFile>> files;
  for (const std::string& path : paths) {
    files.push_back(std::make_unique<CProjectFile>(path, &context));
    files.back()->load();
  }
  const double start = bench::threadSeconds();
  for (auto& file : files) CPreprocessor(*file, context, registry).run();
  CUnitSplitter splitter;
  splitter.setSources(&registry);
  for (auto& file : files) splitter.splitFile(*file);
  return bench::threadSeconds() - start;
}

double parsing(const SCorpus& corpus, SWalkTally& tally) {
  CSourceCorpus sources(corpus.files);
  tally = SWalkTally();
  CDeclarationWalk walk(tally);
  const double start = bench::threadSeconds();
  for (auto& file : sources.files()) walk.analyseFile(*file);
  return bench::threadSeconds() - start;
}

// The second mode: one whole analysis of the listed files as one project,
// the way the Macro Project view runs it (a header analysed once, whatever
// includes it), with the include folders given, searched for both forms of
// #include. Prints the seconds of the
// three steps, then ends the process as a compiler does, leaving the model's
// memory to the system instead of freeing it block by block (4 % of the
// process' instructions over the GoogleTest sources): the figure is that of
// the analysis, not of closing the project.
[[noreturn]] void analyseList(const std::string& listFile, const std::vector<std::string>& includeFolders,
                              const std::string& headersFile) {
  SQuietConsole quiet;  // the figures go by printf
  std::ifstream list(listFile);
  std::vector<std::string> paths;
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) paths.push_back(platform::toWindowsPath(line));
  CAnalysisContext context(true);
  context.console = false;
  context.reanalyseIncludes = false;
  std::vector<std::string> folders;
  for (const std::string& folder : includeFolders) folders.push_back(platform::toWindowsPath(folder));
  context.applySettings(CBuildSettings::of({}, std::move(folders)));
  context.addFiles(paths);
  CAnalysisManager manager(&context);
  const double t0 = bench::threadSeconds();
  manager.parseFiles();
  const double t1 = bench::threadSeconds();
  manager.clearNullObjects();
  const double t2 = bench::threadSeconds();
  manager.rebuildModel(UNIT_ALL);
  const double t3 = bench::threadSeconds();
  if (!headersFile.empty()) {
    std::ofstream headers(headersFile);
    for (size_t n = 0; n < manager.includes.fileCount(); ++n) {
      const std::string& path = manager.includes.file(static_cast<int32_t>(n))->path;
      headers << platform::toHostPath(path).value_or(path) << '\n';
    }
  }
  std::printf("%.6f %.6f %.6f\n", t1 - t0, t2 - t1, t3 - t2);
  std::fflush(stdout);
  std::_Exit(0);
}

template <class Stage>
double medianOf(int runs, Stage stage) {
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) seconds.push_back(stage());
  return bench::median(seconds);
}

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string milliseconds(double seconds) { return fixed(seconds * 1e3, seconds < 0.01 ? 2 : 1); }

// Every figure of a corpus is also given as a ratio to the CPU time of
// Universal Ctags over the same files, measured in the same run, and the
// peak memory of a process as a ratio to the source size.
void printRows(const std::vector<SRow>& rows) {
  std::printf("| work | corpus | files | MB | ms | MB/s | / ctags time | peak MB | peak / source | "
              "Universal Ctags ms | its peak MB |\n");
  std::printf("|---|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|\n");
  for (const SRow& row : rows) {
    const SCorpus& c = *row.corpus;
    // The ctags run of the row's corpus: the row's own, else that of the
    // whole analysis of the same corpus.
    const SRow* measured = row.compared ? &row : nullptr;
    for (const SRow& other : rows)
      if (measured == nullptr && other.corpus == row.corpus && other.compared) measured = &other;
    std::string ratio, peak, peakRatio, ctags, ctagsPeak;
    if (row.pairedRatio > 0)
      ratio = fixed(row.pairedRatio, 2) + "x";
    else if (measured != nullptr)
      ratio = fixed(row.seconds / measured->ctagsSeconds, 2) + "x";
    if (row.whole) {
      peak = fixed(row.peakMegabytes, 1);
      peakRatio = fixed(row.peakMegabytes * 1.048576 / c.megabytes(), 1) + "x";
    }
    if (row.compared) {
      ctags = milliseconds(row.ctagsSeconds);
      ctagsPeak = fixed(row.ctagsPeakMegabytes, 1);
    }
    std::string work = row.work + (row.note.empty() ? "" : " (" + row.note + ")");
    std::printf("| %s | %s | %zu | %s | %s | %s | %s | %s | %s | %s | %s |\n", work.c_str(), c.name.c_str(),
                c.files.size(), fixed(c.megabytes(), 2).c_str(), milliseconds(row.seconds).c_str(),
                fixed(c.megabytes() / row.seconds, 1).c_str(), ratio.c_str(), peak.c_str(), peakRatio.c_str(),
                ctags.c_str(), ctagsPeak.c_str());
    std::fflush(stdout);
  }
}

// The whole analysis of the listed files as a process of its own, and
// Universal Ctags over the same list, alternately; the median model rebuild
// goes to rebuild. With include folders, the headers the files include
// through them are analysed as well.
SRow wholeAnalysis(const SCorpus& corpus, const std::string& list, const std::vector<std::string>& includeFolders,
                   int runs, const std::string& ctags, double& rebuild) {
  std::vector<double> cpu, wall, peak, rebuilds, ctagsCpu, ctagsPeak, ratios;
  bool analysed = true, compared = ctags != "none";
  for (int run = 0; run < runs; ++run) {
    std::vector<std::string> command = {bench::selfPath(), "--analyse", list + ".files"};
    for (const std::string& folder : includeFolders) command.insert(command.end(), {"--include", folder});
    if (corpus.headersToo && run == 0) command.insert(command.end(), {"--headers", list + ".headers"});
    bench::SProcessRun ours = bench::runProcess(command);
    double parseSeconds = 0, clearSeconds = 0, rebuildSeconds = 0;
    const size_t lastLine = ours.output.rfind('\n', ours.output.size() < 2 ? 0 : ours.output.size() - 2);
    const std::string figures = ours.output.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
    analysed = analysed && ours.ok &&
               std::sscanf(figures.c_str(), "%lf %lf %lf", &parseSeconds, &clearSeconds, &rebuildSeconds) == 3;
    cpu.push_back(ours.cpuSeconds);
    wall.push_back(ours.wallSeconds);
    peak.push_back(ours.peakMegabytes);
    rebuilds.push_back(rebuildSeconds);
    if (!compared) continue;
    // The options of a tags file for a C++ code model: every file read as
    // C++, prototypes and external variables too, line numbers. C files
    // are read as C: as C++ a name such as "private" ends ctags' reading
    // of the rest of the file.
    const std::vector<std::string> language =
        corpus.readAsC ? std::vector<std::string>{"--languages=C", "--kinds-C=+px"}
                       : std::vector<std::string>{"--languages=C++", "--language-force=C++", "--kinds-C++=+px"};
    std::vector<std::string> tags = {ctags};
    tags.insert(tags.end(), language.begin(), language.end());
    std::string read = list + ".files";
    if (corpus.headersToo && run == 0) {
      // The sources, then the headers the analysis read through them.
      std::ofstream all(list + ".read");
      for (const std::string& file : corpus.files) all << file << '\n';
      std::ifstream headers(list + ".headers");
      for (std::string line; std::getline(headers, line);)
        if (!line.empty()) all << line << '\n';
    }
    if (corpus.headersToo) read = list + ".read";
    tags.insert(tags.end(), {"--excmd=number", "-f", list + ".tags", "-L", read});
    bench::SProcessRun theirs = bench::runProcess(tags);
    compared = theirs.ok;
    if (theirs.cpuSeconds > 0) ratios.push_back(ours.cpuSeconds / theirs.cpuSeconds);
    ctagsCpu.push_back(theirs.cpuSeconds);
    ctagsPeak.push_back(theirs.peakMegabytes);
  }
  rebuild = bench::median(rebuilds);
  SRow whole{includeFolders.empty()  ? "whole analysis, a process of its own"
             : corpus.headersToo     ? "whole analysis with the project's include folders, ctags over the headers read"
                                     : "whole analysis with the project's include folders",
             &corpus, bench::median(cpu), bench::median(peak)};
  whole.whole = true;
  whole.note = "wall " + milliseconds(bench::median(wall)) + " ms";
  if (!analysed) whole.note += "; the analysis process failed";
  if (compared) {
    whole.compared = true;
    whole.ctagsSeconds = bench::median(ctagsCpu);
    whole.ctagsPeakMegabytes = bench::median(ctagsPeak);
    // The machine's speed drifts between runs; each pair ran back to back.
    whole.pairedRatio = bench::median(ratios);
  }
  return whole;
}

// The front end over one corpus: every stage, the whole analysis and the
// comparison.
void measureCorpus(const SCorpus& corpus, int runs, const std::string& ctags, std::vector<SRow>& rows) {
  std::fprintf(stderr, "measuring the %s\n", corpus.name.c_str());
  const std::string list = (std::filesystem::temp_directory_path() / ("plotra-bench-" + std::to_string(getpid()))).string();
  {
    std::ofstream out(list + ".files");
    for (const std::string& file : corpus.files) out << file << '\n';
  }
  double rebuild = 0;
  if (corpus.wholeOnly) {
    rows.push_back(wholeAnalysis(corpus, list, corpus.includeFolders, runs, ctags, rebuild));
    for (const char* end : {".files", ".tags", ".headers", ".read"}) std::filesystem::remove(list + end);
    return;
  }
  const std::vector<std::string> paths = windowsPaths(corpus);
  std::vector<std::string> texts;
  for (const std::string& path : paths) {
    CBufferedFileReader reader(path);
    std::string text;
    if (reader.readAll(text, "\r\n")) texts.push_back(std::move(text));
  }
  rows.push_back({"scanning", &corpus, medianOf(runs, [&] { return scanning(texts); })});
  rows.push_back({"loading: reading, scanning, tokens", &corpus, medianOf(runs, [&] { return loading(paths); })});
  rows.push_back({"preprocessing and splitting", &corpus,
                  medianOf(runs, [&] { return preprocessingAndSplitting(paths); })});
  SWalkTally tally;
  SRow parse{"parsing: statement analysis", &corpus, medianOf(runs, [&] { return parsing(corpus, tally); })};
  parse.note = fixed(100.0 * tally.errorShare(), 1) + " % of declaration units with an error";
  rows.push_back(parse);

  rows.push_back(wholeAnalysis(corpus, list, {}, runs, ctags, rebuild));
  rows.push_back({"model rebuild, within the analysis", &corpus, rebuild});
  if (!corpus.includeFolders.empty())
    rows.push_back(wholeAnalysis(corpus, list, corpus.includeFolders, runs, ctags, rebuild));
  std::filesystem::remove(list + ".files");
  std::filesystem::remove(list + ".tags");
}

const platform::SProgramUsage kUsage{
    "plotra_bench_table",
    "[options]",
    "Prints one table of what the analysis costs and how fast it runs, and one\n"
    "of painting each view of the tool window at 1920x1080, each figure the\n"
    "median of several runs. The corpora: the sample solution, the GoogleTest\n"
    "sources, the standard library headers, a large single C file, when\n"
    "installed the Boost headers, and two projects of a few sources that\n"
    "include Eigen's dense module and <regex> through the project's folders\n"
    "(Universal Ctags reading the headers read). The whole analysis runs as a\n"
    "process of its own, as Universal Ctags does over the same files, and\n"
    "every figure of a corpus is also given as a ratio to Universal Ctags' CPU\n"
    "time.",
    {{"--runs", "N", "runs per figure (default 5)"},
     {"--ctags", "PROGRAM",
      "the Universal Ctags program (default \"ctags\" on PATH); \"none\"\n"
      "leaves the comparison out"},
     {"--pictures", "FOLDER", "writes a PNG picture of each painted view into FOLDER"},
     {"--c-file", "FILE",
      "the large C file (default build/corpora/binutils-amalgamation.c under\n"
      "the source folder, which bench/run.sh makes)"},
     {"--paint-only", "", "prints only the table of painting"},
     {"--analyse", "LIST",
      "the second mode: one whole analysis of the files LIST names, one path\n"
      "a line, printing the seconds of its three steps"},
     {"--include", "FOLDER", "with --analyse: an include folder; again for more"},
     {"--headers", "FILE", "with --analyse: writes the headers the analysis read, one path a line"}},
    "The exit code is 0, 1 when a measurement failed and 2 for a wrong command\n"
    "line."};

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  if (!arguments.operands().empty())
    return platform::usageError(kUsage.name, "takes options only, not \"" + arguments.operands().front() + "\"");
  if (const std::optional<std::string> list = arguments.value("--analyse")) {
    if (const std::optional<int> end = platform::refuseMissingPaths(kUsage.name, {*list})) return *end;
    analyseList(*list, arguments.values("--include"), arguments.value("--headers").value_or(""));
  }
  std::string error;
  const int runs = static_cast<int>(arguments.number("--runs", 1, 1000, error).value_or(5));
  if (!error.empty()) return platform::usageError(kUsage.name, error);
  const std::string ctags = arguments.value("--ctags").value_or("ctags");
  const std::string pictures = arguments.value("--pictures").value_or("");
  const std::string largeCFile = arguments.value("--c-file").value_or(std::string(PLOTRA_SOURCE_DIR) +
                                                                      "/build/corpora/binutils-amalgamation.c");
  const bool paintOnly = arguments.has("--paint-only");
  SQuietConsole quiet;

  const std::string samples = std::string(PLOTRA_SOURCE_DIR) + "/samples/Warehouse";
  if (paintOnly) return platform::finishOutput(kUsage.name, paintViews(samples, runs, pictures));
  std::vector<SCorpus> corpora = {makeCorpus("sample solution", {samples + "/src"}),
                                  // With the include folders of its own build.
                                  makeCorpus("GoogleTest sources", {"/usr/src/googletest"},
                                             {"/usr/src/googletest/googletest/include", "/usr/src/googletest/googletest",
                                              "/usr/src/googletest/googlemock/include",
                                              "/usr/src/googletest/googlemock"}),
                                  makeCorpus("C++ library headers", {bench::libraryHeaders()})};
  // A large single C file: C code bases are often built as one file.
  std::error_code missing;
  if (std::filesystem::is_regular_file(largeCFile, missing)) {
    corpora.push_back(makeCorpus("large C file", {largeCFile}));
    corpora.back().readAsC = true;
  }
  // A large modern C++ code base with the system's include folders, as a
  // compiler would search them.
  if (std::filesystem::is_directory("/usr/include/boost", missing)) {
    const std::string library = bench::libraryHeaders();
    const std::string version = std::filesystem::path(library).filename().string();
    corpora.push_back(makeCorpus("Boost headers", {"/usr/include/boost"},
                                 {library, "/usr/include/x86_64-linux-gnu/c++/" + version, library + "/backward",
                                  "/usr/lib/gcc/x86_64-linux-gnu/" + version + "/include",
                                  "/usr/include/x86_64-linux-gnu", "/usr/include"}));
    corpora.back().wholeOnly = true;
  }
  // Projects of a few sources that include a template library through the
  // project's folders: the lookups of their members' types walk the
  // library's long chains of bases and using-declarations.
  const std::string projects =
      (std::filesystem::temp_directory_path() / ("plotra-bench-projects-" + std::to_string(getpid()))).string();
  auto project = [&](const std::string& name, const std::string& folder, int sources, const std::string& code) {
    std::filesystem::create_directories(projects + "/" + name);
    for (int n = 1; n <= sources; ++n) {
      std::string text = code;
      for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@')) text.replace(at, 1, std::to_string(n));
      std::ofstream(projects + "/" + name + "/source" + std::to_string(n) + ".cpp") << text;
    }
    corpora.push_back(makeCorpus(name, {projects + "/" + name}, {folder}));
    corpora.back().wholeOnly = true;
    corpora.back().headersToo = true;
  };
  if (std::filesystem::is_directory("/usr/include/eigen3/Eigen", missing))
    project("Eigen project", "/usr/include/eigen3", 4,
            "#include <Eigen/Dense>\nclass Solver@ {\n public:\n  Eigen::MatrixXd a;\n  Eigen::VectorXd b;\n"
            "  double solve@() { return a.colPivHouseholderQr().solve(b).norm(); }\n};\n");
  if (const std::string library = bench::libraryHeaders(); !library.empty())
    project("<regex> project", library, 3,
            "#include <regex>\n#include <string>\nclass Matcher@ {\n public:\n  std::regex pattern;\n"
            "  std::string text;\n  bool match@() const { return std::regex_search(text, pattern); }\n};\n");
  std::printf("Times are CPU seconds of the working thread (of the whole process for the whole analysis and\n"
              "Universal Ctags), each the median of %d runs; MB/s is source megabytes per such second. The\n"
              "whole analysis takes the files as one project, as the Macro Project view does; with the\n"
              "project's include folders it also analyses the headers found through them. Each of its runs\n"
              "is followed by one of Universal Ctags, and its ratio to Universal Ctags is the median of the\n"
              "runs' ratios; the other rows' ratios are to the median Universal Ctags time.\n\n",
              runs);
  std::vector<SRow> rows;
  for (const SCorpus& corpus : corpora) {
    if (corpus.files.empty()) continue;
    std::vector<SRow> corpusRows;
    measureCorpus(corpus, runs, ctags, corpusRows);
    rows.insert(rows.end(), corpusRows.begin(), corpusRows.end());
  }
  printRows(rows);
  std::filesystem::remove_all(projects, missing);

  std::printf("\n");
  std::fflush(stdout);
  return platform::finishOutput(kUsage.name, paintViews(samples, runs, pictures));
}
