// The package installers: what they print and run for each argument, from
// which folder, what ends a run with a message and a failure code, and that
// a registration tool lying in the caller's folder is never started.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "installer.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "plotra_test/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct SRun {
  int code = -1;
  std::string out;
  std::string err;
};

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    start_ = here;
    fs::create_directories(dir_.host("inst"));
    fs::create_directories(dir_.host("caller"));
    ASSERT_EQ(chdir(dir_.host("caller").c_str()), 0);
    answer(0);
    unsetenv("VS80COMNTOOLS");
    unsetenv("VS90COMNTOOLS");
  }
  void TearDown() override {
    platform::clearCommandCalls();
    unsetenv("VS80COMNTOOLS");
    unsetenv("VS90COMNTOOLS");
    ASSERT_EQ(chdir(start_.c_str()), 0);
  }

  // Every program "runs" and ends with the code the function gives for it.
  void answer(std::function<int(const platform::CommandCall&)> code) {
    platform::clearCommandCalls();
    platform::setCommandHook(std::move(code));
  }
  void answer(int code) {
    answer([code](const platform::CommandCall&) { return code; });
  }
  void setTools(const char* variable) {
    setenv(variable, dir_.win("VS\\Common7\\Tools\\").c_str(), 1);
  }

  SRun run(const SInstallerBuild& build, std::vector<std::string> arguments, std::string programFile = "") {
    if (programFile.empty()) programFile = program_;
    SRun result;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    result.code = runInstaller(build, arguments, programFile);
    result.err = testing::internal::GetCapturedStderr();
    result.out = testing::internal::GetCapturedStdout();
    return result;
  }
  std::vector<std::string> programs() {
    std::vector<std::string> names;
    for (const auto& call : platform::commandCalls()) names.push_back(platform::fileNamePart(call.program));
    return names;
  }
  std::string here() {
    char buffer[8192];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
  }
  // A stand-in program that adds its arguments as a line to calls.txt of
  // its own folder.
  void standIn(const std::string& relative) {
    dir_.write(relative, "#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/calls.txt\"\necho noise\n");
    chmod(dir_.host(relative).c_str(), 0755);
  }

  plotra_test::TempDir dir_;
  std::string program_ = dir_.win("inst\\Tavex80.exe");
  std::string start_;
};

TEST_F(Installer, AnythingButExactlyInstallOrUninstallIsAWrongCommandLine) {
  const struct {
    std::vector<std::string> arguments;
    const char* err;
  } wrong[] = {
      {{}, "Tavex80: needs Install or Uninstall (see Tavex80 --help)\n"},
      {{"install"}, "Tavex80: takes Install or Uninstall, not \"install\" (see Tavex80 --help)\n"},
      {{"INSTALL"}, "Tavex80: takes Install or Uninstall, not \"INSTALL\" (see Tavex80 --help)\n"},
      {{"Install", "x"}, "Tavex80: takes Install or Uninstall alone (see Tavex80 --help)\n"},
      {{"/Install"}, "Tavex80: takes Install or Uninstall, not \"/Install\" (see Tavex80 --help)\n"},
      {{"-Install"}, "Tavex80: unknown option -I (see Tavex80 --help)\n"},
      {{"--", "--help"}, "Tavex80: takes Install or Uninstall, not \"--help\" (see Tavex80 --help)\n"},
  };
  for (const auto& c : wrong) {
    const SRun result = run(kTavex80, c.arguments);
    EXPECT_EQ(result.code, kInstallerUsage);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(platform::commandCalls().empty());
  }
  // Each build names its own IDE, tools and variable.
  const SRun help = run(kTavex90, {"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("Usage: Tavex90 Install|Uninstall\n", 0), 0u) << help.out;
  for (const char* part : {"Visual Studio 2008", "Plotra.dll and Corvexa2005.dll", "$VS90COMNTOOLS"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  EXPECT_TRUE(platform::commandCalls().empty());
}

TEST_F(Installer, EachBuildRunsItsCommandsInOrderFromItsOwnFolder) {
  setTools("VS80COMNTOOLS");
  SRun result = run(kTavex80, {"Install"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out,
            "Installing Visual Studio 2005 Module...\nPlease wait. (This procedure takes 1-3 minutes.)\n");
  auto calls = platform::commandCalls();
  ASSERT_EQ(calls.size(), 2u);
  // The tool of the program's own folder, by its full path, its output
  // discarded.
  EXPECT_EQ(calls[0].program, dir_.win("inst\\regit.exe"));
  EXPECT_EQ(calls[0].arguments,
            (std::vector<std::string>{"/root:Software\\Microsoft\\VisualStudio\\8.0", "Corvexa2005.dll"}));
  EXPECT_EQ(calls[0].commandLine.substr(calls[0].commandLine.size() - 7), "> \"nul\"");
  EXPECT_EQ(calls[0].folder, dir_.win("inst"));
  // The IDE program of the sibling Common7\IDE folder, with /setup.
  EXPECT_EQ(calls[1].program, dir_.win("VS\\Common7\\IDE\\devenv"));
  EXPECT_EQ(calls[1].arguments, std::vector<std::string>{"/setup"});
  // The caller's folder is left as it was.
  EXPECT_EQ(here(), dir_.host("caller"));

  setTools("VS90COMNTOOLS");
  answer(0);
  result = run(kTavex90, {"Uninstall"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out,
            "Uninstalling Visual Studio 2008 Module...\nPlease wait. (This procedure takes 1-3 minutes.)\n");
  // The engine library's registration goes before the package's.
  calls = platform::commandCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].arguments, (std::vector<std::string>{"/u", "Plotra.dll"}));
  EXPECT_EQ(calls[1].arguments, (std::vector<std::string>{"/u", "Corvexa2005.dll"}));
  EXPECT_EQ(programs(), (std::vector<std::string>{"regit.exe", "regit.exe", "devenv"}));
}

TEST_F(Installer, WhatCannotBeDoneEndsTheRunWithAMessageAndCodeOne) {
  struct Case {
    const char* what;
    std::string programFile;
    bool tools;                                        // VS90COMNTOOLS set
    std::function<int(const platform::CommandCall&)> answer;
    std::vector<std::string> ran;                      // programs started, in order
    std::string message;
  };
  auto failing = [](const char* program, int code) {
    return [program, code](const platform::CommandCall& call) {
      return platform::fileNamePart(call.program) == program ? code : 0;
    };
  };
  auto secondFails = [](const platform::CommandCall& call) {
    return call.arguments.back() == "Corvexa2005.dll" ? 1 : 0;
  };
  const Case cases[] = {
      {"a folder that cannot be entered",
       dir_.win("gone\\Tavex90.exe"),
       true,
       failing("", 0),
       {},
       "Tavex90: cannot enter the folder " + dir_.host("gone") + "\n"},
      {"no program file", "", true, failing("", 0), {}, "Tavex90: cannot tell the folder"},
      {"a tool that cannot be started",
       program_,
       true,
       failing("regit.exe", -1),
       {"regit.exe"},
       "Tavex90: cannot start " + dir_.host("inst/regit.exe") + "\n"},
      {"a failing registration",
       program_,
       true,
       secondFails,
       {"regit.exe", "regit.exe"},
       "Tavex90: \"regit.exe Corvexa2005.dll\" failed with exit code 1"},
      {"no IDE tools folder",
       program_,
       false,
       failing("", 0),
       {"regit.exe", "regit.exe"},
       "Tavex90: VS90COMNTOOLS is not set"},
      {"a failing set-up pass",
       program_,
       true,
       failing("devenv", 5),
       {"regit.exe", "regit.exe", "devenv"},
       "\" failed with exit code 5"},
      {"a tool that started and was killed",
       program_,
       true,
       failing("regit.exe", platform::kEndedBySignal - 9),
       {"regit.exe"},
       "Tavex90: \"regit.exe Plotra.dll\" was killed by signal 9"},
  };
  for (const Case& c : cases) {
    if (c.tools)
      setTools("VS90COMNTOOLS");
    else
      unsetenv("VS90COMNTOOLS");
    answer(c.answer);
    const SRun result = run(kTavex90, {"Install"}, c.programFile.empty() ? "Tavex90.exe" : c.programFile);
    EXPECT_EQ(result.code, kInstallerFailed) << c.what;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.what << ": " << result.err;
    EXPECT_EQ(programs(), c.ran) << c.what;
    EXPECT_EQ(here(), dir_.host("caller")) << c.what;
  }
}

TEST_F(Installer, TheSetUpPassFollowsTheVariableAsItIsWritten) {
  struct Case {
    const char* value;
    const char* program;  // "" when nothing runs
  };
  const Case cases[] = {
      {"C:\\VS8\\Common7\\Tools\\", "C:\\VS8\\Common7\\IDE\\devenv"},
      // Without its final backslash the cut takes the one before Tools too.
      {"C:\\VS8\\Common7\\Tools", "C:\\VS8\\Common7IDE\\devenv"},
      {"Tools\\", "IDE\\devenv"},
      {"ools\\", ""},
      // Quotes and separators stay part of the path: no second command.
      {"C:\\x\" & del y & \"\\Tools\\", "C:\\x\" & del y & \"\\IDE\\devenv"},
  };
  for (const Case& c : cases) {
    answer(0);
    setenv("VS90COMNTOOLS", c.value, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(runDevenvSetup(kTavex90), *c.program != '\0') << c.value;
    const std::string err = testing::internal::GetCapturedStderr();
    auto calls = platform::commandCalls();
    if (*c.program == '\0') {
      EXPECT_TRUE(calls.empty()) << c.value;
      EXPECT_NE(err.find("names no IDE tools folder"), std::string::npos) << err;
      continue;
    }
    ASSERT_EQ(calls.size(), 1u) << c.value;
    EXPECT_EQ(calls[0].program, c.program);
    EXPECT_EQ(calls[0].arguments, std::vector<std::string>{"/setup"});
  }
}

TEST_F(Installer, ACurrentFolderOfAnyLengthIsLeftAsItWas) {
  std::string deep = "caller";
  while (dir_.host(deep).size() < 400) deep += "/a-folder-name-of-some-length";
  fs::create_directories(dir_.host(deep));
  ASSERT_EQ(chdir(dir_.host(deep).c_str()), 0);
  setTools("VS80COMNTOOLS");
  const SRun result = run(kTavex80, {"Uninstall"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(programs(), (std::vector<std::string>{"regit.exe", "devenv"}));
  EXPECT_EQ(here(), dir_.host(deep));
}

TEST_F(Installer, ARegistrationToolInTheCallersFolderIsNeverStarted) {
  standIn("caller/regit.exe");
  standIn("VS/Common7/IDE/devenv");
  setTools("VS90COMNTOOLS");
  platform::clearCommandCalls();  // no hook: the programs run

  // Nothing beside the program: the run fails, and the planted tool is left
  // alone.
  SRun result = run(kTavex90, {"Install"});
  EXPECT_EQ(result.code, kInstallerFailed);
  EXPECT_NE(result.err.find("cannot start " + dir_.host("inst/regit.exe")), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(dir_.host("caller/calls.txt")));

  // The tool beside the program runs, its output discarded.
  standIn("inst/regit.exe");
  result = run(kTavex90, {"Install"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(dir_.read("inst/calls.txt"), "Plotra.dll\nCorvexa2005.dll\n");
  // The tool's "noise" is gone; the IDE's own output is shown.
  EXPECT_EQ(result.out, std::string(kTavex90.installText) + "\nnoise\n");
  EXPECT_EQ(dir_.read("VS/Common7/IDE/calls.txt"), "/setup\n");
  EXPECT_FALSE(fs::exists(dir_.host("caller/calls.txt")));
}

// The program itself, started under a program path that names another
// folder (as "exec -a" does): it finds its folder from its own file.
TEST_F(Installer, TheProgramFindsItsFolderFromItsOwnFileNotFromItsPath) {
  fs::copy_file(TAVEX80_PROGRAM, dir_.host("inst/Tavex80.exe"));
  standIn("inst/regit.exe");
  standIn("caller/regit.exe");
  standIn("VS/Common7/IDE/devenv");
  setTools("VS80COMNTOOLS");

  auto start = [&](const std::string& program) {
    std::vector<std::string> texts = {"/elsewhere/Tavex80", "Install"};
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = -1;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0) waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // Where it was built, no tool lies beside it: it fails.
  EXPECT_EQ(start(TAVEX80_PROGRAM), kInstallerFailed);
  EXPECT_FALSE(fs::exists(dir_.host("caller/calls.txt")));
  // Installed beside its tool, it runs that one.
  EXPECT_EQ(start(dir_.host("inst/Tavex80.exe")), 0);
  EXPECT_EQ(dir_.read("inst/calls.txt"), "/root:Software\\Microsoft\\VisualStudio\\8.0 Corvexa2005.dll\n");
  EXPECT_FALSE(fs::exists(dir_.host("caller/calls.txt")));
}

}  // namespace
