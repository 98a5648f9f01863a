// The package installers: what they print and run for each argument, from
// which folder, and the IDE's set-up pass.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "installer.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "plotra_test/temp_dir.h"

namespace {

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    start_ = here;
    platform::clearCommandCalls();
    platform::setCommandHook([](const platform::CommandCall&) { return 0; });
    unsetenv("VS80COMNTOOLS");
    unsetenv("VS90COMNTOOLS");
  }
  void TearDown() override {
    platform::clearCommandCalls();
    unsetenv("VS80COMNTOOLS");
    unsetenv("VS90COMNTOOLS");
    ASSERT_EQ(chdir(start_.c_str()), 0);
  }

  // Runs a build with these arguments after the program path; what it
  // printed.
  std::string run(const SInstallerBuild& build, std::vector<std::string> arguments) {
    std::vector<const char*> argv{program_.c_str()};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(runInstaller(build, static_cast<int>(argv.size()), argv.data()), 0);
    return testing::internal::GetCapturedStdout();
  }
  std::vector<std::string> commandLines() {
    std::vector<std::string> lines;
    for (const auto& call : platform::commandCalls()) lines.push_back(call.commandLine);
    return lines;
  }

  plotra_test::TempDir dir_;
  std::string program_ = dir_.win("Tavex80.exe");
  std::string start_;
};

TEST_F(Installer, OnlyExactlyInstallOrUninstallDoesAnything) {
  const std::vector<std::vector<std::string>> nothing = {{}, {"install"}, {"INSTALL"}, {"Install", "x"}, {"Setup"}};
  for (const auto& arguments : nothing) {
    EXPECT_EQ(run(kTavex80, arguments), "");
    EXPECT_TRUE(platform::commandCalls().empty());
  }
}

TEST_F(Installer, EachBuildRunsItsCommandsInOrderFromItsOwnFolder) {
  std::string tools = dir_.win("VS\\Common7\\Tools\\");
  setenv("VS80COMNTOOLS", tools.c_str(), 1);
  EXPECT_EQ(run(kTavex80, {"Install"}),
            "Installing Visual Studio 2005 Module...\r\nPlease wait. (This procedure takes 1-3 minutes.)\n");
  auto calls = platform::commandCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].commandLine, "regit.exe /root:Software\\Microsoft\\VisualStudio\\8.0 Corvexa2005.dll > nul");
  EXPECT_EQ(calls[0].folder, dir_.win());  // the program's folder
  // The IDE program of the sibling Common7\IDE folder, with /setup.
  EXPECT_EQ(calls[1].program, dir_.win("VS\\Common7\\IDE\\devenv"));
  EXPECT_EQ(calls[1].arguments, std::vector<std::string>{"/setup"});
  // The caller's folder is left as it was.
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  EXPECT_EQ(std::string(here), start_);

  platform::clearCommandCalls();
  platform::setCommandHook([](const platform::CommandCall&) { return 0; });
  EXPECT_EQ(run(kTavex90, {"Uninstall"}),
            "Uninstalling Visual Studio 2008 Module...\r\nPlease wait. (This procedure takes 1-3 minutes.)\n");
  // The engine library's registration goes before the package's; without
  // its variable the IDE's set-up pass does not run.
  EXPECT_EQ(commandLines(), (std::vector<std::string>{"regit.exe /u Plotra.dll > nul",
                                                       "regit.exe /u Corvexa2005.dll > nul"}));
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
    platform::clearCommandCalls();
    platform::setCommandHook([](const platform::CommandCall&) { return 0; });
    setenv("VS90COMNTOOLS", c.value, 1);
    runDevenvSetup(kTavex90);
    auto calls = platform::commandCalls();
    if (*c.program == '\0') {
      EXPECT_TRUE(calls.empty()) << c.value;
      continue;
    }
    ASSERT_EQ(calls.size(), 1u) << c.value;
    EXPECT_EQ(calls[0].program, c.program);
    EXPECT_EQ(calls[0].arguments, std::vector<std::string>{"/setup"});
  }
}

TEST_F(Installer, TheRegistrationToolBesideTheProgramRunsForReal) {
  // A stand-in registration tool that notes its arguments.
  dir_.write("regit.exe", "#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/calls.txt\"\necho noise\n");
  chmod(dir_.host("regit.exe").c_str(), 0755);
  platform::clearCommandCalls();  // no hook: the commands run
  run(kTavex90, {"Install"});
  std::ifstream in(dir_.host("calls.txt"));
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "Plotra.dll\nCorvexa2005.dll\n");
}

}  // namespace
