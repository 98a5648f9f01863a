// The plotra-headless program as a user runs it: its exit codes and
// messages, and a run that renders a view of the sample with a registry of
// its own, leaving no file behind but the picture.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry.h"
#include "plotra_test/program_run.h"
#include "plotra_test/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(PLOTRA_SOURCE_DIR) + "/samples/Warehouse";

using SRun = plotra_test::SProgramRun;

// The program that a run has started and not yet waited for; 0: none.
std::atomic<pid_t> running{0};
pid_t runningProgram() { return running.load(); }

// Runs the program in the folder with the given additions to the
// environment.
SRun run(const std::vector<std::string>& arguments, const plotra_test::TempDir& folder,
         const std::vector<std::string>& environment = {}) {
  return plotra_test::runProgram({PLOTRA_HEADLESS_PROGRAM, arguments, folder.path(), environment, "", &running});
}

TEST(HeadlessProgramTest, AWrongCommandLineEndsWithItsReasonAndCodeTwo) {
  plotra_test::TempDir folder;
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    std::string err;
  } cases[] = {
      {{"--view", "Nothing"}, 2, "plotra-headless: unknown view \"Nothing\""},
      {{"--solution", "missing.sln"}, 2, "plotra-headless: no such solution or project: "},
      {{"--frobnicate"}, 2, "plotra-headless: unknown option --frobnicate (see --help)"},
      {{"--ratio", "2"}, 2, "plotra-headless: --ratio takes 1, 4 or 16, not \"2\""},
      // The registry is made when it is not there, never its folder.
      {{"--registry", "nowhere/user.db"}, 2, "plotra-headless: --registry: no such folder: " + folder.host("nowhere")},
  };
  for (const auto& c : cases) {
    const SRun result = run(c.arguments, folder);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.err;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
  const SRun help = run({"--help"}, folder);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: plotra-headless [options]", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("\n  --ratio 1|4|16 "), std::string::npos) << help.out;
}

// Folders of the run's own: the install folder with the content the engine
// reads (where it writes its setting files when it unloads), the temporary
// folder and the user's home; the environment that names them.
std::vector<std::string> ownFolders(const plotra_test::TempDir& folder) {
  fs::copy(std::string(PLOTRA_SOURCE_DIR) + "/content", folder.host("install"), fs::copy_options::recursive);
  fs::create_directories(folder.host("tmp"));
  fs::create_directories(folder.host("home"));
  return {"PLOTRA_INSTALL_DIR=" + folder.host("install"), "TMPDIR=" + folder.host("tmp"),
          "HOME=" + folder.host("home"), "XDG_DATA_HOME=" + folder.host("home")};
}

TEST(HeadlessProgramTest, ItRendersAViewOfTheSampleWithARegistryOfItsOwn) {
  plotra_test::TempDir folder;
  const std::vector<std::string> environment = ownFolders(folder);
  const SRun result = run({"--view", "Active File", "--file", kSample + "/src/geometry.cpp", "--out", "geometry.png"},
                          folder, environment);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "wrote " + folder.host("geometry.png") + "\n");
  EXPECT_EQ(folder.read("geometry.png").substr(1, 3), "PNG");
  // The temporary registry is gone, and the user's was never made.
  EXPECT_TRUE(fs::is_empty(folder.host("tmp")));
  EXPECT_TRUE(fs::is_empty(folder.host("home")));
}

// Width and height of a PNG picture, from its header.
std::pair<int, int> pictureSize(const std::string& png) {
  auto number = [&](size_t at) {
    int value = 0;
    for (size_t i = at; i < at + 4 && i < png.size(); ++i) value = value * 256 + static_cast<unsigned char>(png[i]);
    return value;
  };
  return {number(16), number(20)};
}

TEST(HeadlessProgramTest, ARatioDrawsTheFunctionViewsLargerAndLeavesTheNamedRegistryAsItWas) {
  plotra_test::TempDir folder;
  const std::vector<std::string> environment = ownFolders(folder);
  // The user's registry: the flow chart at 4, no full cells.
  platform::setRegistryFile(folder.host("user.db"));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvexa", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD four = 4;
  RegSetValueEx(key, "Flow Sequence", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&four), sizeof four);
  RegCloseKey(key);
  platform::setRegistryFile("");
  const std::string stored = folder.read("user.db");
  ASSERT_FALSE(stored.empty());

  for (const char* view : {"Function Flow", "Function NSD"}) {
    std::string pictures[2];
    for (int ratio : {1, 16}) {
      const std::string picture = std::to_string(ratio) + "-" + view + ".png";
      const SRun result = run({"--view", view, "--ratio", std::to_string(ratio), "--registry", "user.db", "--out",
                               picture},
                              folder, environment);
      ASSERT_EQ(result.exitCode, 0) << result.err;
      EXPECT_EQ(result.out, "wrote " + folder.host(picture) + "\n");
      pictures[ratio == 16] = folder.read(picture);
    }
    // Neither the user's 4 nor the engine's default for both.
    EXPECT_TRUE(pictures[0] != pictures[1]) << view;
    if (std::string(view) == "Function Flow") {
      // The window grows to the larger chart.
      const std::pair<int, int> small = pictureSize(pictures[0]);
      const std::pair<int, int> large = pictureSize(pictures[1]);
      EXPECT_GT(long{large.first} * large.second, long{small.first} * small.second);
    }
  }
  EXPECT_EQ(folder.read("user.db"), stored);
  EXPECT_FALSE(fs::exists(folder.host("user.db-wal")));
  EXPECT_FALSE(fs::exists(folder.host("user.db-shm")));
  EXPECT_TRUE(fs::is_empty(folder.host("tmp")));
}

// Words and folders of the run's own reach every view, and the model the
// Macro views hold can be read as text; the named registry's files stay as
// they were.
TEST(HeadlessProgramTest, TheRunsWordsAndFoldersReachTheModelItWrites) {
  plotra_test::TempDir folder;
  const std::vector<std::string> environment = ownFolders(folder);
  folder.write("p/app.vcproj",
               "<VisualStudioProject><Files><File RelativePath=\"src\\app.cpp\"></File></Files></VisualStudioProject>\n");
  folder.write("p/src/app.cpp",
               "#include \"api.h\"\n#ifdef FAST\nclass Fast { int f; };\n#endif\nclass NAME { int n; };\n"
               "API int make(int n) { return n; }\n");
  folder.write("inc/api.h", "#define API __declspec(dllexport)\n");
  folder.write("user.db.settings/predefined.ini", "KEPT\r\n1\r\n");
  const SRun result = run({"--solution", "p/app.vcproj", "--view", "Macro Project", "--out", "project.png",
                           "--define", "FAST", "--define=NAME=Widget", "--include", "inc", "--registry", "user.db",
                           "--model", "model.txt"},
                          folder, environment);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string model = folder.read("model.txt");
  for (const char* line : {"class\tFast\t", "class\tWidget\t", "function\tmake\t"})
    EXPECT_NE(model.find(line), std::string::npos) << line << " in\n" << model;
  EXPECT_NE(model.find("\t" + folder.host("p/src/app.cpp") + "\t5\n"), std::string::npos) << model;
  EXPECT_NE(result.err.find("wrote the model to " + folder.host("model.txt")), std::string::npos) << result.err;
  EXPECT_EQ(folder.read("user.db.settings/predefined.ini"), "KEPT\r\n1\r\n");
}

// A function view's shapes can be read as text: the statement a macro call
// writes is one shape reading the call; --shapes asks for a function view.
TEST(HeadlessProgramTest, WritesTheShapesOfAFunctionView) {
  plotra_test::TempDir folder;
  const std::vector<std::string> environment = ownFolders(folder);
  folder.write("p/app.vcproj",
               "<VisualStudioProject><Files><File RelativePath=\"app.cpp\"></File></Files></VisualStudioProject>\n");
  folder.write("p/app.cpp",
               "#define CHECK(c) do { if (!(c)) return -1; } while (0)\n"
               "int run(int n) {\n  CHECK(n > 0);\n  return n;\n}\n");
  for (const char* view : {"Function Flow", "Function NSD"}) {
    const SRun result = run({"--solution", "p/app.vcproj", "--view", view, "--file", "p/app.cpp", "--line", "3",
                             "--out", "f.png", "--shapes", "shapes.txt"},
                            folder, environment);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string shapes = folder.read("shapes.txt");
    EXPECT_NE(shapes.find("decision\tCHECK(n > 0)\t3\n"), std::string::npos) << view << ":\n" << shapes;
    EXPECT_EQ(shapes.find("loop"), std::string::npos) << view << ":\n" << shapes;
  }
  const SRun wrong = run({"--solution", "p/app.vcproj", "--view", "Macro File", "--file", "p/app.cpp", "--shapes",
                          "shapes.txt"},
                         folder, environment);
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_NE(wrong.err.find("--shapes writes the shapes of a function view"), std::string::npos) << wrong.err;
}

// A solution whose project keeps its items in a file it imports gives the
// Macro views nothing: the program says so, names what it found, and fails
// the views drawn from the project's sources.
TEST(HeadlessProgramTest, ASolutionWithoutSourcesIsReported) {
  plotra_test::TempDir folder;
  folder.write("App.sln", "Microsoft Visual Studio Solution File, Format Version 12.00\n"
                          "Project(\"{8BC9CEB8}\") = \"App\", \"App\\App.vcxproj\", \"{1}\"\nEndProject\n");
  folder.write("App/App.vcxproj", "<?xml version=\"1.0\"?>\n<Project>\n<Import Project=\"sources.props\"/>\n</Project>\n");
  folder.write("App/sources.props",
               "<?xml version=\"1.0\"?>\n<Project>\n<ItemGroup>\n<ClCompile Include=\"a.cpp\"/>\n</ItemGroup>\n</Project>\n");
  folder.write("App/a.cpp", "int a;\n");
  folder.write("notes.txt", "x");
  const std::string warning = "plotra-headless: warning: " + folder.host("App.sln") +
                              " yields no C/C++ source file: it names 1 project: " + folder.host("App/App.vcxproj") +
                              " lists no C/C++ source file (its items may lie in the 1 file it imports, which the "
                              "project readers do not follow)\n";
  SRun result = run({"--solution", "App.sln", "--out", "macro.png"}, folder);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find(warning), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("plotra-headless: Macro Project: the project has no C/C++ source to show"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(fs::exists(folder.host("macro.png")));

  // A view that needs no source is shown, with the warning.
  result = run({"--solution", "App.sln", "--view", "Dodir Ivarezu", "--out", "builder.png"}, folder);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find(warning), std::string::npos) << result.err;
}

// Inputs that cannot serve end the run at once with code 1 and a message
// that names the file and the reason, before anything is written: a source
// that does not read, a registry that is a FIFO, a device or a file of
// other content (nothing is made beside it), with or without a ratio.
TEST(HeadlessProgramTest, InputsThatCannotServeEndTheRunAtOnceNamingTheFile) {
  plotra_test::TempDir folder;
  const std::vector<std::string> environment = ownFolders(folder);
  folder.write("notes.txt", "x");
  ASSERT_EQ(::mkfifo(folder.host("fifo").c_str(), 0600), 0);
  fs::create_symlink("/proc/self/mem", folder.host("broken.cpp"));
  const std::string geometry = kSample + "/src/geometry.cpp";
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"--view", "0", "--file", "broken.cpp"}, "cannot read " + folder.host("broken.cpp") + ": Input/output error"},
      {{"--view", "0", "--file", geometry, "--registry", "notes.txt"},
       folder.host("notes.txt") + " is not a settings store the engine can use (file is not a database)"},
      {{"--view", "0", "--file", geometry, "--registry", "fifo"},
       folder.host("fifo") + " is not a settings store the engine can use (it is a FIFO, not a file)"},
      {{"--view", "0", "--file", geometry, "--registry", "/dev/null"},
       "/dev/null is not a settings store the engine can use (it is a device, not a file)"},
      {{"--view", "3", "--file", geometry, "--ratio", "4", "--registry", "fifo"},
       "cannot read the settings in " + folder.host("fifo") + " (it is a FIFO, not a file)"},
  };
  for (const auto& c : cases) {
    const SRun result = run(c.arguments, folder, environment);
    EXPECT_EQ(result.exitCode, 1) << c.err;
    EXPECT_EQ(result.err, "plotra-headless: " + c.err + "\n");
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(folder.read("notes.txt"), "x");
  EXPECT_FALSE(fs::exists(folder.host("notes.txt.settings")));
  EXPECT_FALSE(fs::exists(folder.host("fifo.settings")));
  EXPECT_FALSE(fs::exists("/dev/null.settings"));
  EXPECT_TRUE(fs::is_empty(folder.host("tmp")));
}

// A workspace whose project is missing names the project, not itself.
TEST(HeadlessProgramTest, AFunctionViewWithoutAFunctionSaysWhereTheFunctionsAre) {
  plotra_test::TempDir folder;
  const std::vector<std::string> environment = ownFolders(folder);
  folder.write("two.cpp", "// two functions\nint a() {\n  return 1;\n}\n\nvoid b() { }\n");
  const std::string file = folder.host("two.cpp");
  // Thirty functions, the last on a line without its end: the first twenty
  // are named.
  std::string thirty = "\n";
  std::string named;
  for (int i = 2; i <= 31; ++i) {
    thirty += "void f" + std::to_string(i) + "() {}" + (i < 31 ? "\n" : "");
    if (i <= 21) named += (named.empty() ? "" : ", ") + std::to_string(i);
  }
  folder.write("thirty.cpp", thirty);
  // A 40 GB sparse file of one line, which the analysis does not read: it is
  // not read for the message either.
  const std::string huge = folder.host("huge.cpp");
  { std::ofstream(huge, std::ios::binary); }
  fs::resize_file(huge, std::uintmax_t{40} << 30);
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"--view", "3", "--file", file, "--line", "5"},
       "Function Flow: line 5 of " + file + " lies in no function; its functions begin at lines 2, 6"},
      {{"--view", "4", "--file", file},
       "Function NSD: --line names no line of " + file + " for the function to show; its functions begin at lines 2, 6"},
      {{"--view", "3", "--file", folder.host("thirty.cpp"), "--line", "1"},
       "Function Flow: line 1 of " + folder.host("thirty.cpp") + " lies in no function; its functions begin at lines " +
           named + ", ..."},
      {{"--view", "3", "--file", huge, "--line", "1"},
       "Function Flow: line 1 of " + huge + " lies in no function; the file defines no function the view lists"},
  };
  for (const auto& c : cases) {
    const SRun result = run(c.arguments, folder, environment);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("plotra-headless: " + c.err + "\n"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST(HeadlessProgramTest, AViewLargerThanThePictureShowsWhereItStartsAndSaysWhichPart) {
  plotra_test::TempDir folder;
  const std::vector<std::string> environment = ownFolders(folder);
  // A tall flow chart: shown from its top left.
  std::string body;
  for (int i = 0; i < 200; ++i) body += "  if (a) b();\n";
  folder.write("long.cpp", "void f(bool a) {\n" + body + "}\n");
  const SRun tall = run({"--view", "3", "--file", folder.host("long.cpp"), "--line", "2", "--out", "long.png"}, folder,
                        environment);
  ASSERT_EQ(tall.exitCode, 0) << tall.err;
  EXPECT_EQ(pictureSize(folder.read("long.png")).second, 4000);
  const size_t warning = tall.err.find("plotra-headless: warning: Function Flow: the view is ");
  ASSERT_NE(warning, std::string::npos) << tall.err;
  EXPECT_NE(tall.err.find("pixels, larger than its picture, which shows ", warning), std::string::npos) << tall.err;
  EXPECT_NE(tall.err.find(" of them from x 0, y 0 (--size up to 8000x8000 shows more)\n", warning), std::string::npos)
      << tall.err;
  // A flow chart wider than any picture (a switch of many cases below its
  // first statement): shown from its top, with Start and the statement
  // below it in the middle of the picture, where a click finds it.
  std::string cases;
  for (int i = 0; i < 60; ++i) cases += "    case " + std::to_string(i) + ": b(" + std::to_string(i) + "); break;\n";
  folder.write("wall.cpp", "void f(int k) {\n  b(0);\n  switch (k) {\n" + cases + "  }\n}\n");
  const SRun wide = run({"--view", "3", "--file", folder.host("wall.cpp"), "--line", "2", "--ratio", "16", "--out",
                         "wall.png", "--click", "2000,240"},
                        folder, environment);
  ASSERT_EQ(wide.exitCode, 0) << wide.err;
  EXPECT_EQ(pictureSize(folder.read("wall.png")).first, 4000);
  EXPECT_NE(wide.out.find("open " + folder.host("wall.cpp") + ":2\n"), std::string::npos) << wide.out;
  const size_t cut = wide.err.find("plotra-headless: warning: Function Flow: the view is ");
  ASSERT_NE(cut, std::string::npos) << wide.err;
  const size_t from = wide.err.find(" of them from x ", cut);
  ASSERT_NE(from, std::string::npos) << wide.err;
  EXPECT_GT(std::atoi(wide.err.c_str() + from + 16), 0) << wide.err;
  EXPECT_EQ(wide.err.compare(wide.err.find(',', from + 16), 5, ", y 0"), 0) << wide.err;
}

TEST(HeadlessProgramTest, AWorkspaceWithAMissingProjectNamesTheProject) {
  plotra_test::TempDir folder;
  folder.write("W.dsw",
               "Microsoft Developer Studio Workspace File, Format Version 6.00\r\n"
               "Project: \"App\"=.\\App\\App.dsp - Package Owner=<4>\r\n");
  const SRun result = run({"--solution", "W.dsw", "--view", "Dodir Ivarezu", "--out", "builder.png"}, folder);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("plotra-headless: warning: " + folder.host("W.dsw") +
                            " yields no C/C++ source file: it names the project " + folder.host("App/App.dsp") +
                            ", which does not exist\n"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("Project: " + folder.host("App/App.dsp") + " : cannot be opened\n"), std::string::npos)
      << result.err;
}

// The registry files under a folder that runs make and remove meanwhile.
int registriesIn(const std::string& folder) {
  int found = 0;
  std::error_code failure;
  for (fs::recursive_directory_iterator entry(folder, failure), end; !failure && entry != end;
       entry.increment(failure))
    found += entry->path().filename() == "registry.db" ? 1 : 0;
  return found;
}

// A run stopped from outside leaves no temporary folder behind, even when
// the stop lands while the engine writes its settings there.
TEST(HeadlessProgramTest, AnInterruptedRunRemovesItsTemporaryFolder) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    plotra_test::TempDir folder;
    const std::vector<std::string> environment = ownFolders(folder);
    // Every view of the sample: long enough to be stopped on the way.
    SRun result;
    std::thread runner([&] { result = run({}, folder, environment); });
    // The run's registry is in its temporary folder; then the run is
    // stopped.
    const auto start = std::chrono::steady_clock::now();
    auto started = [&] { return registriesIn(folder.host("tmp")) == 1; };
    while ((!started() || runningProgram() == 0) && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const pid_t pid = runningProgram();
    ASSERT_GT(pid, 0);
    ::kill(pid, signal);
    runner.join();
    EXPECT_EQ(result.exitCode, 128 + signal) << result.err;
    EXPECT_NE(result.err.find("plotra-headless: stopped by signal " + std::to_string(signal) + "\n"), std::string::npos)
        << result.err;
    EXPECT_TRUE(fs::is_empty(folder.host("tmp")));
  }
}

// The process that a given one started, or 0; and whether a process still
// runs (a zombie has ended).
pid_t childOf(pid_t parent) {
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    if (!std::getline(stat, text)) continue;
    const size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 2));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent) return static_cast<pid_t>(std::stol(entry.path().filename().string()));
  }
  return 0;
}
bool stillRuns(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// However a run ends, killed outright included, its temporary folder goes
// with it: a killed supervisor takes the run along, which removes the
// folder; a killed run is cleaned up by its supervisor; the folder of a run
// whose two processes were killed together is removed by the next run.
TEST(HeadlessProgramTest, ARunKilledOutrightLeavesNoRunAndNoFolder) {
  for (const char* killed : {"supervisor", "run"}) {
    SCOPED_TRACE(killed);
    plotra_test::TempDir folder;
    const std::vector<std::string> environment = ownFolders(folder);
    // Left by a run killed with its supervisor: its lock is free.
    fs::create_directories(folder.host("tmp/plotra-headless-gone42"));
    folder.write("tmp/plotra-headless-gone42/.lock", "");
    folder.write("tmp/plotra-headless-gone42/registry.db", "");
    SRun result;
    std::thread runner([&] { result = run({}, folder, environment); });
    const auto start = std::chrono::steady_clock::now();
    auto started = [&] {
      return registriesIn(folder.host("tmp")) == 1 && !fs::exists(folder.host("tmp/plotra-headless-gone42"));
    };
    while ((!started() || runningProgram() == 0) && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const pid_t supervisor = runningProgram();
    ASSERT_GT(supervisor, 0);
    const pid_t child = childOf(supervisor);
    ASSERT_GT(child, 0);
    ::kill(std::string(killed) == "run" ? child : supervisor, SIGKILL);
    runner.join();
    EXPECT_EQ(result.exitCode, 128 + SIGKILL) << result.err;
    const auto killedAt = std::chrono::steady_clock::now();
    while ((stillRuns(child) || !fs::is_empty(folder.host("tmp"))) &&
           std::chrono::steady_clock::now() - killedAt < std::chrono::seconds(30))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(stillRuns(child));
    std::string left;
    for (fs::recursive_directory_iterator entry(folder.host("tmp")), end; entry != end; ++entry)
      left += entry->path().string() + " ";
    EXPECT_EQ(left, "") << result.err;
  }
}

// The timeout is the whole run's, also while a large flow chart is made
// after the analysis, when the host sees the clock only between long paints
// and the engine stops only once a layout is made: the run ends, says what
// it waited for (the analysis, the view, or the view being laid out: where
// the limit falls depends on the machine) and leaves nothing behind. The
// function takes several times the limit to show on an idle machine.
TEST(HeadlessProgramTest, ARunThatTimesOutEndsAndSaysWhatItWaitedFor) {
  plotra_test::TempDir folder;
  const std::vector<std::string> environment = ownFolders(folder);
  std::string code = "void f(int a) {\n";
  for (int i = 0; i < 900000; ++i) code += "if (a) ";
  folder.write("deep.cpp", code + "a++;\n}\n");
  const SRun result = run({"--view", "Function Flow", "--file", "deep.cpp", "--line", "2", "--timeout", "1", "--out",
                           "flow.png"},
                          folder, environment);
  EXPECT_EQ(result.exitCode, 1) << result.err;
  const std::string timedOut = "plotra-headless: Function Flow: timed out after 1 s ";
  // Where the limit lands depends on the machine's speed: in the analysis, in
  // the layout, or in a paint the watchdog has to end.
  EXPECT_TRUE(result.err.find(timedOut + "while the view was being laid out\n") != std::string::npos ||
              result.err.find(timedOut + "waiting for the ") != std::string::npos ||
              result.err.find("plotra-headless: timed out after 1 s, the window still busy\n") != std::string::npos)
      << result.err;
  EXPECT_FALSE(fs::exists(folder.host("flow.png")));
  EXPECT_TRUE(fs::is_empty(folder.host("tmp")));
}

// Every file under a folder with its size and time of last change.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> filesUnder(const std::string& folder) {
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
  return files;
}

// Runs side by side, each with its registry, keep their predefined words and
// include folders beside their own registry and never write into the install
// folder; a run with a temporary registry keeps them with it, and leaves
// them behind nowhere.
// The registry the user named holds every setting once the run ends: a copy
// of that file alone reads them all. A run whose settings cannot be saved
// says so and fails.
TEST(HeadlessProgramTest, TheNamedRegistryAloneHoldsTheSettingsAndAFailedSaveFailsTheRun) {
  plotra_test::TempDir folder;
  const std::vector<std::string> environment = ownFolders(folder);
  const SRun saved = run({"--view", "Active File", "--file", kSample + "/src/geometry.cpp", "--registry", "user.db",
                          "--out", "geometry.png"},
                         folder, environment);
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  fs::copy_file(folder.host("user.db"), folder.host("copy.db"));
  platform::setRegistryFile(folder.host("copy.db"));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Corvexa", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD values = 0;
  for (;; ++values) {
    char name[256];
    DWORD size = sizeof name;
    if (RegEnumValue(key, values, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
  }
  RegCloseKey(key);
  platform::setRegistryFile("");
  EXPECT_GT(values, 20u);

  plotra_test::TempDir unwritable;
  // The setting files' folder is a file: predefined.ini cannot be written.
  unwritable.write("user.db.settings", "not a folder\n");
  const SRun failed = run({"--view", "Active File", "--file", kSample + "/src/geometry.cpp", "--registry", "user.db",
                           "--out", "geometry.png"},
                          unwritable, ownFolders(unwritable));
  EXPECT_EQ(failed.exitCode, 1) << failed.err;
  EXPECT_NE(failed.err.find("the settings were not saved: cannot write "), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.find("predefined.ini"), std::string::npos) << failed.err;
}

TEST(HeadlessProgramTest, RunsSideBySideKeepTheirSettingFilesBesideTheirRegistries) {
  plotra_test::TempDir install;
  const std::vector<std::string> environment = ownFolders(install);
  const auto installed = filesUnder(install.host("install"));
  plotra_test::TempDir folders[2];
  const char* const words[2] = {"ALPHA", "BETA"};
  for (int i = 0; i < 2; ++i) folders[i].write("user.db.settings/predefined.ini", std::string(words[i]) + "\n1\n");
  SRun results[2];
  {
    std::thread runs[2];
    for (int i = 0; i < 2; ++i)
      runs[i] = std::thread([&, i] {
        results[i] = run({"--view", "Active File", "--file", kSample + "/src/geometry.cpp", "--registry", "user.db",
                          "--out", "geometry.png"},
                         folders[i], environment);
      });
    for (std::thread& thread : runs) thread.join();
  }
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(words[i]);
    ASSERT_EQ(results[i].exitCode, 0) << results[i].err;
    // Each read its own word, left its file as it was (the run changed no
    // word) and made the include lists it lacked.
    EXPECT_EQ(folders[i].read("user.db.settings/predefined.ini"), std::string(words[i]) + "\n1\n");
    EXPECT_EQ(folders[i].read("user.db.settings/Include.ini"), "0\r\n0\r\n0\r\n0\r\n");
  }
  const SRun temporary = run({"--view", "Active File", "--file", kSample + "/src/geometry.cpp", "--out", "geometry.png"},
                             install, environment);
  ASSERT_EQ(temporary.exitCode, 0) << temporary.err;
  EXPECT_TRUE(fs::is_empty(install.host("tmp")));
  EXPECT_EQ(filesUnder(install.host("install")), installed);
}

}  // namespace
