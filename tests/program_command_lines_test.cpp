// Every program the build makes for its users, as a user first meets it:
// --help prints the usage on the standard output and --version one line,
// both with exit code 0; an unknown option ends it with exit code 2; every
// line it writes to the standard error stream begins with its name, and a
// standard output it cannot write fails it. Beyond these, a table of each
// program's own cases: its wrong command lines, a run that fails and a run
// that works, each with its exit code and the first words of every line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "plotra_test/program_run.h"
#include "plotra_test/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// One row per program, filled in from the included list. The tests use the name as more than a
// label: usage, version and error lines must all start with exactly this text.
struct SBuilt {
  const char* name;
  const char* path;
};
const SBuilt kBuilt[] = {
#include "built_programs.inc"
};

// Rows are filled by position. The last two members have defaults, so a row may stop after err,
// but one that sets standardOutput must give errHolds first, as "" when there is nothing to look
// for.
struct SCase {
  std::vector<std::string> arguments;
  int exitCode;
  // The beginnings each line of the stream has, one of them; empty: the
  // stream stays empty.
  std::vector<std::string> out;
  // These are alternatives, not a sequence: a beginning that no line uses does not fail the case,
  // and neither does a different order.
  std::vector<std::string> err;
  // A text the standard error stream holds; empty: none asked for.
  std::string errHolds = {};
  // Where the standard output goes ("/dev/full"); empty: it is kept.
  std::string standardOutput = {};
};

// The name ties a row to its path in kBuilt, so it must match the name there letter for letter.
struct SProgram {
  std::string name;
  // Run in this order within one test, so all cases of all programs share one folder, and a file
  // that one run writes is still there for the next.
  std::vector<SCase> cases;
  // Built only where the library it measures with is installed.
  bool optional = false;
};

// The host's progress lines, and what it says of the user's files.
const std::vector<std::string> kHostProgress = {"opening ", "analysing\u2026 ", "analysis done", "Active File: ",
                                                "Macro Project of "};

// Takes the first list by value and extends the copy, so kHostProgress itself stays as it is. Its
// five beginnings and one more give six alternatives for a row's err.
std::vector<std::string> with(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// The table is built at the first call and kept until the process ends, so the reference stays
// valid and the tests that call this share one copy.
const std::vector<SProgram>& programs() {
  static const std::vector<SProgram> table = {
      {"plotra-headless",
       {{{"--view", "Nothing"}, 2, {}, {"plotra-headless: unknown view \"Nothing\""}},
        {{"sample.sln"}, 2, {}, {"plotra-headless: unexpected argument \"sample.sln\""}},
        {{"--registry", "nowhere/user.db"}, 2, {}, {"plotra-headless: --registry: no such folder: "}},
        // The engine's state changes stay out; a missing include is said.
        {{"--view", "Active File", "--file", "odd.cpp", "--out", "odd.png"},
         0,
         {"wrote "},
         with(kHostProgress, {"plotra-headless: Analysis: 1 include not found: "}),
         "plotra-headless: Analysis: 1 include not found: nothere.h\n"},
        {{"--solution", "P.dsp", "--out", "p.png"},
         0,
         {"wrote "},
         with(kHostProgress, {"plotra-headless: Source file: "}),
         "Macro Project of "},
        {{"--view", "Active File", "--file", "odd.cpp", "--out", "notes.txt/odd.png"},
         1,
         {},
         with(kHostProgress, {"plotra-headless: "}),
         "plotra-headless: Active File: cannot write "},
        {{"--view", "Active File", "--file", "odd.cpp", "--out", "odd.png"},
         1,
         {},
         with(kHostProgress, {"plotra-headless: "}),
         "plotra-headless: cannot write the standard output",
         "/dev/full"}}},
      {"Stylvane", {{{}, 0, {}, {}}, {{"x"}, 2, {}, {"Stylvane: takes no arguments, not \"x\""}}}},
      // With no registry it says so and makes none.
      {"Kelvor",
       {{{}, 0, {}, {"Kelvor: there is no registry at "}}, {{"x"}, 2, {}, {"Kelvor: takes no arguments, not \"x\""}}}},
      {"Tavex80",
       {{{}, 2, {}, {"Tavex80: needs Install or Uninstall"}},
        {{"install"}, 2, {}, {"Tavex80: takes Install or Uninstall, not \"install\""}},
        // No registration tool lies beside the program here.
        {{"Install"},
         1,
         {"Installing Visual Studio 2005 Module...", "Please wait."},
         {"Tavex80: cannot start /"},
         "/regit.exe (it is not a program that can be run)"}}},
      {"Tavex90",
       {{{}, 2, {}, {"Tavex90: needs Install or Uninstall"}},
        {{"Uninstall"},
         1,
         {"Uninstalling Visual Studio 2008 Module...", "Please wait."},
         {"Tavex90: cannot start /"}}}},
      {"model_bench",
       {{{"nowhere"}, 2, {}, {"model_bench: no such file or folder: nowhere"}},
        {{"--rounds", "0"}, 2, {}, {"model_bench: --rounds takes a whole number from 1 to 1000, not \"0\""}},
        {{"empty"}, 1, {}, {"model_bench: no C/C++ source file in the paths named"}},
        {{"fn.cpp"},
         0,
         {"1 files, ", "headers analysed through includes: ", "first pass: ", "seconds: ", "throughput: ",
          "peak memory: ", "  "},
         {}},
        {{"fn.cpp"}, 1, {}, {"model_bench: cannot write the standard output"}, "", "/dev/full"}}},
      {"model_recall",
       {{{"fn.cpp"}, 2, {}, {"model_recall: needs --list or --tags"}},
        {{"--list", "files.txt"}, 2, {}, {"model_recall: needs a PATH"}},
        {{"--list", "files.txt", "fn.cpp"}, 0, {}, {}}}},
      {"analysis_dump",
       {{{}, 2, {}, {"analysis_dump: needs one LIST"}},
        {{"nowhere.txt"}, 2, {}, {"analysis_dump: no such file or folder: nowhere.txt"}}}},
      {"function_lines",
       {{{}, 2, {}, {"function_lines: needs one LIST"}},
        {{"list.txt"}, 0, {"functions 1 reversed 0 beyond-file 0 "}, {}}}},
      {"parser_bench",
       {{{"x"}, 2, {}, {"parser_bench: ROUNDS is a number from 1 to 1000, not \"x\""}},
        {{"1", "nowhere"}, 2, {}, {"parser_bench: no such file or folder: nowhere"}},
        {{"1", "empty"}, 1, {}, {"parser_bench: no C/C++ source file in the folders named"}},
        {{"1", "fn.cpp"}, 0, {"1 files, ", "analyse: ", "      ", "units: ", "errors: ", "rules: ", "slowest: "}, {}}}},
      {"frontend_scanner_bench",
       {{{"x"}, 2, {}, {"frontend_scanner_bench: ROUNDS is a number"}},
        {{"1", "fn.cpp"}, 0, {"1 files, ", "scanner: ", "reader: ", "loader: "}, {}}}},
      {"frontend_preprocess_bench",
       {{{"x"}, 2, {}, {"frontend_preprocess_bench: ROUNDS is a number"}},
        {{"1", "fn.cpp"}, 0, {"1 files, ", "load: ", "preprocess: ", "split: ", "all three: "}, {}}}},
      {"flow_check",
       {{{}, 2, {}, {"flow_check: needs a FILE or FOLDER"}},
        {{"nowhere.cpp"}, 2, {}, {"flow_check: no such file or folder: nowhere.cpp"}},
        {{"fn.cpp"}, 0, {"files: 1, functions: 1", "faults: 0"}, {}}}},
      {"view_check",
       {{{}, 2, {}, {"view_check: needs a FILE or FOLDER"}},
        {{"fn.cpp"}, 0, {"files: 1, functions: 1", "widest flow chart at ratio 4: ", "flow chart decisions: ", "faults: 0"}, {}}}},
      {"large_input_memory", {{{"nothing"}, 2, {}, {"large_input_memory: no row \"nothing\"; the rows are "}}}},
      {"platform_drawing_bench", {{{"x"}, 2, {}, {"platform_drawing_bench: takes no arguments"}}}},
      {"plotra-soak",
       {{{}, 2, {}, {"plotra-soak: needs --solution and at least one --file"}},
        {{"--solution", "nowhere.sln", "--file", "fn.cpp"},
         2,
         {},
         {"plotra-soak: no such file or folder: nowhere.sln"}},
        {{"--solution", "P.dsp", "--file", "fn.cpp", "--cycles", "0"}, 2, {}, {"plotra-soak: --cycles takes "}}}},
      {"session_bench",
       {{{"--solution", "P.dsp", "--file", "fn.cpp"}, 2, {}, {"session_bench: needs --solution and two --file"}},
        {{"--solution", "P.dsp", "--file", "fn.cpp", "--file", "gone.cpp"},
         2,
         {},
         {"session_bench: no such file or folder: gone.cpp"}}}},
      {"plotra_bench_table",
       {{{"x"}, 2, {}, {"plotra_bench_table: takes options only, not \"x\""}},
        {{"--runs", "many"}, 2, {}, {"plotra_bench_table: --runs takes a whole number"}}}},
      {"plotra_bench_launch",
       {{{}, 2, {}, {"plotra_bench_launch: needs FIGURES-FILE and PROGRAM"}},
        {{"figures.txt", "true"}, 0, {}, {}}}},
      {"plotra_macro_view_pictures",
       {{{"pictures"}, 2, {}, {"plotra_macro_view_pictures: needs FOLDER and PROJECT"}},
        {{"pictures", "nowhere"}, 2, {}, {"plotra_macro_view_pictures: no such file or folder: "}}}},
      {"plotra_flow_pictures", {{{"a", "b"}, 2, {}, {"plotra_flow_pictures: takes one FOLDER at most"}}}},
      {"plotra_nsd_gallery",
       {{{"fn.cpp"}, 2, {}, {"plotra_nsd_gallery: needs SOURCE and FOLDER"}},
        {{"nowhere.cpp", "nsd"}, 1, {}, {"plotra_nsd_gallery: cannot read nowhere.cpp"}},
        {{"fn.cpp", "nsd"}, 0, {"1 functions drawn"}, {}},
        {{"fn.cpp", "notes.txt"}, 1, {"1 functions drawn"}, {"plotra_nsd_gallery: cannot write 4 pictures into "}}}},
      {"plotra_tool_window_pictures",
       {{{}, 2, {}, {"plotra_tool_window_pictures: needs one FOLDER"}},
        {{"notes.txt"}, 1, {}, {"plotra_tool_window_pictures: cannot make the folder "}}}},
      {"plotra_ui_thread_waits",
       {{{}, 2, {}, {"plotra_ui_thread_waits: needs FOLDER"}},
        {{"waits", "0"}, 2, {}, {"plotra_ui_thread_waits: FILES is a number"}}}},
      {"plotra_painter_gallery",
       {{{"a.png", "b.png"}, 2, {}, {"plotra_painter_gallery: takes one PICTURE at most"}},
        {{"gallery.png"}, 0, {"gallery.png"}, {}},
        {{"notes.txt/gallery.png"}, 1, {}, {"plotra_painter_gallery: cannot write notes.txt/gallery.png"}}}},
      {"plotra_builder_pictures", {{{}, 2, {}, {"plotra_builder_pictures: needs one FOLDER"}}}},
      {"plotra_builder_images", {{{}, 2, {}, {"plotra_builder_images: needs one FOLDER"}}}},
      {"flow_bench", {{{"x"}, 2, {}, {"flow_bench: takes no arguments"}}}, true},
      {"nsd_bench", {{{"x"}, 2, {}, {"nsd_bench: takes no arguments"}}}, true},
      {"macro_views_bench", {{{"x"}, 2, {}, {"macro_views_bench: takes no arguments"}}}, true},
      {"host_xml_bench",
       {{{"x"}, 2, {}, {"host_xml_bench: takes no arguments"}},
        {{"--benchmark_frobnicate"}, 2, {}, {"host_xml_bench: unknown option --benchmark_frobnicate"}}},
       true},
  };
  return table;
}

// Splits at each line feed and drops it. A final line feed adds no empty line, but an empty line
// in between is kept: "a\nb\n" gives "a" and "b", while "a\n\nb" gives three lines. An empty text
// gives none.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    // Without this stop, adding 1 to npos would wrap to 0 and the loop would start again at the
    // beginning of the text.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Each line of the stream begins with one of the beginnings; no beginnings:
// the stream is empty.
void expectLines(const std::string& stream, const std::string& text, const std::vector<std::string>& beginnings) {
  // No beginnings is a strict demand for silence, not a sign that the stream is left unchecked.
  if (beginnings.empty()) {
    EXPECT_EQ(text, "") << stream;
    return;
  }
  EXPECT_FALSE(text.empty()) << stream;
  // The test for an empty text comes first because back() must not be called on an empty string.
  // That case has already been reported by the check above.
  EXPECT_TRUE(text.empty() || text.back() == '\n') << stream << " ends without a line end: " << text;
  EXPECT_EQ(text.find('\r'), std::string::npos) << stream << " holds a carriage return: " << text;
  // rfind with position 0 can match only at the start, so it tests for a prefix without searching
  // the whole line. A blank line fails too, unless one of the beginnings is itself empty.
  for (const std::string& line : linesOf(text))
    EXPECT_TRUE(std::any_of(beginnings.begin(), beginnings.end(),
                            [&](const std::string& beginning) { return line.rfind(beginning, 0) == 0; }))
        << stream << " line \"" << line << "\" begins with none of the expected words";
}

// The test framework makes a new object for each test, so each test starts with its own folder_,
// and only the runs within one test can see each other's files.
class ProgramCommandLines : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixtures, and folders of the runs' own for the user's data and the
    // temporary files.
    folder_.write("fn.cpp", "int f(int a) {\n  if (a) return 1;\n  return 0;\n}\n");
    // The missing header is what the plotra-headless case looks for by name, with a count of 1, so
    // adding a second missing include here would break that case.
    folder_.write("odd.cpp", "#include \"nothere.h\"\nint a = 1 @ 2;\nclass A { int x; };\n");
    // Two sources are listed but only fn.cpp is written. The session_bench case relies on gone.cpp
    // not being there.
    folder_.write("P.dsp", "# Microsoft Developer Studio Project File - Name=\"P\"\nSOURCE=.\\fn.cpp\n"
                           "SOURCE=.\\gone.cpp\n");
    // A plain file that cases also use as if it were a folder, as in notes.txt/odd.png. Nothing
    // can be created beneath a file, so the write fails whatever rights the user running the tests
    // has.
    folder_.write("notes.txt", "x");
    folder_.write("list.txt", folder_.host("fn.cpp") + "\n");
    fs::create_directories(folder_.host("nsd"));
    // Holds no source file, which the cases keep apart from a path that does not exist:
    // model_bench ends with 1 for "empty" but with 2 for "nowhere".
    fs::create_directories(folder_.host("empty"));
    // HOME and XDG_DATA_HOME both point here. Nothing may be put in it, since EachProgramsOwnCases
    // ends by checking that it is still empty.
    fs::create_directories(folder_.host("home"));
    fs::create_directories(folder_.host("tmp"));
  }

  plotra_test::SProgramRun run(const std::string& path, const std::vector<std::string>& arguments,
                               const std::string& standardOutput = "") {
    // Under the leak sanitizer, the program's lines without the list of the
    // suppressions it used; a leak it finds still shows.
    const char* leakOptions = std::getenv("LSAN_OPTIONS");
    // The registry and IDE tools variables are given empty values, so that settings on the
    // tester's machine do not change the results. The tester's own LSAN_OPTIONS are kept and the
    // extra option is added after a colon. The null check is needed because a std::string cannot
    // be made from a null pointer.
    return plotra_test::runProgram(
        {path, arguments, folder_.path(),
         {"HOME=" + folder_.host("home"), "XDG_DATA_HOME=" + folder_.host("home"), "TMPDIR=" + folder_.host("tmp"),
          "PLOTRA_REGISTRY=", "VS80COMNTOOLS=", "VS90COMNTOOLS=",
          "LSAN_OPTIONS=" + std::string(leakOptions != nullptr ? leakOptions : "") + ":print_suppressions=0"},
         standardOutput});
  }

  plotra_test::TempDir folder_;
};

// The table names every program the build makes, and only those.
TEST_F(ProgramCommandLines, TheTableNamesEveryProgramBuilt) {
  std::set<std::string> built, listed, required;
  for (const SBuilt& program : kBuilt) built.insert(program.name);
  for (const SProgram& program : programs()) {
    listed.insert(program.name);
    if (!program.optional) required.insert(program.name);
  }
  // The two directions use different sets. A built program needs a row whether it is optional or
  // not, but only the required rows must have been built, so an optional row without a program
  // passes both loops.
  for (const std::string& name : built) EXPECT_EQ(listed.count(name), 1u) << name << " has no row in the table";
  for (const std::string& name : required) EXPECT_EQ(built.count(name), 1u) << name << " is not built";
}

// Goes through kBuilt and not the table, so an optional program that was not built needs no
// special case, and a new one is tested here even before it has a row.
TEST_F(ProgramCommandLines, EveryProgramAnswersHelpVersionAndAnUnknownOption) {
  for (const SBuilt& program : kBuilt) {
    SCOPED_TRACE(program.name);
    const std::string name = program.name;
    plotra_test::SProgramRun result = run(program.path, {"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.rfind("Usage: " + name, 0), 0u) << result.out;
    // The line feed and two spaces in front make sure the option opens a line of its own, and the
    // space after it that the option's name ends there.
    for (const char* option : {"\n  --help ", "\n  --version "})
      EXPECT_NE(result.out.find(option), std::string::npos) << result.out;
    // The size is in bytes, so a character outside ASCII counts as more than one towards the 80.
    for (const std::string& line : linesOf(result.out)) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(result.err, "");

    result = run(program.path, {"--version"});
    EXPECT_EQ(result.exitCode, 0);
    // Compares the whole output, so an extra line or a missing line end fails as well.
    EXPECT_EQ(result.out, name + " " + PLOTRA_VERSION_TEXT + "\n");
    EXPECT_EQ(result.err, "");

    result = run(program.path, {"--frobnicate"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    expectLines("stderr", result.err, {name + ": unknown option --frobnicate"});
    // expectLines accepts any number of lines with the right beginning, so the count is what holds
    // the program to a single line.
    EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;

    // Every write to /dev/full fails as if the disk were full. The same option that gave 0 above
    // must now give 1, which a program manages only if it checks that its output was really
    // written.
    result = run(program.path, {"--help"}, "/dev/full");
    EXPECT_EQ(result.exitCode, 1);
    expectLines("stderr", result.err, {name + ": cannot write the standard output"});
  }
}

// Joins the table to the built programs by name and runs each row's cases. The checks do not stop
// the test at a failure, so one run reports all the cases that differ.
TEST_F(ProgramCommandLines, EachProgramsOwnCases) {
  std::map<std::string, std::string> paths;
  for (const SBuilt& program : kBuilt) paths[program.name] = program.path;
  for (const SProgram& program : programs()) {
    // A required program that was not built is passed over here too;
    // TheTableNamesEveryProgramBuilt is the test that reports it.
    if (paths.count(program.name) == 0) continue;  // an optional program not built
    for (const SCase& c : program.cases) {
      std::string shown = program.name;
      for (const std::string& argument : c.arguments) shown += " " + argument;
      // Makes a failure readable as a command line, such as "model_bench fn.cpp > /dev/full".
      SCOPED_TRACE(shown + (c.standardOutput.empty() ? "" : " > " + c.standardOutput));
      const plotra_test::SProgramRun result = run(paths[program.name], c.arguments, c.standardOutput);
      EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
      // Output sent elsewhere is not compared, so the out list of such a case has no effect.
      if (c.standardOutput.empty()) expectLines("stdout", result.out, c.out);
      expectLines("stderr", result.err, c.err);
      // The beginnings cannot demand that a certain line appears, nor see past the start of one.
      // This check does both, as for "1 include not found: nothere.h", where only the line's
      // opening words are among the beginnings.
      if (!c.errHolds.empty()) {
        EXPECT_NE(result.err.find(c.errHolds), std::string::npos) << result.err;
      }
    }
  }
  // Neither the panel nor the style editor made anything in the user's
  // data folder.
  EXPECT_TRUE(fs::is_empty(folder_.host("home")));
}

}  // namespace
