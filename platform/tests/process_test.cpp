// The current folder and the command interpreter.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "plotra_test/temp_dir.h"

namespace {

using platform::parseCommandLine;

// One command line and what parseCommandLine must make of it. An empty output or error means that
// stream is not redirected; append belongs to standard output alone.
struct ParseCase {
  const char* line;
  std::vector<std::string> words;
  const char* output;
  bool append;
  const char* error;
};

TEST(CommandLine, WordsQuotesAndRedirections) {
  // A redirection takes just the next word as its target and can stand among the arguments: in "a
  // >> log 2> err b" the words are a and b, because b comes after err was taken. Quotes are
  // removed from a word, and an empty pair of them still makes a word.
  const ParseCase cases[] = {
      {"regit.exe /u Plotra.dll > nul", {"regit.exe", "/u", "Plotra.dll"}, "nul", false, ""},
      {"a >out.txt", {"a"}, "out.txt", false, ""},
      {"a >> log 2> err b", {"a", "b"}, "log", true, "err"},
      {"\"C:\\Program Files\\x\\devenv\" /setup", {"C:\\Program Files\\x\\devenv", "/setup"}, "", false, ""},
      {"a \"\" b", {"a", "", "b"}, "", false, ""},
      // Nothing but redirections and quotes has a meaning: no second command.
      {"a & b | c ; d", {"a", "&", "b", "|", "c", ";", "d"}, "", false, ""},
      {"   ", {}, "", false, ""},
  };
  for (const ParseCase& c : cases) {
    auto parsed = parseCommandLine(c.line);
    EXPECT_EQ(parsed.words, c.words) << c.line;
    EXPECT_EQ(parsed.standardOutput, c.output) << c.line;
    EXPECT_EQ(parsed.appendOutput, c.append) << c.line;
    EXPECT_EQ(parsed.standardError, c.error) << c.line;
  }
}

// The current folder and the record of command calls belong to the whole process, so each test
// starts with an empty record and goes back to the folder it started in.
class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    saved_ = here;
    platform::clearCommandCalls();
  }
  void TearDown() override {
    // TearDown runs before dir_ is destroyed, so the process has left the temporary folder by
    // then.
    ASSERT_EQ(chdir(saved_.c_str()), 0);
    platform::clearCommandCalls();
  }
  // A program in the folder that writes its arguments, one a line, to
  // args.txt and says hello on its standard output.
  void writeProgram(const std::string& name) {
    // The script finds its own folder through $0, so args.txt lands beside it whatever the current
    // folder is.
    dir_.write(name, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\necho hello\n");
    chmod(dir_.host(name).c_str(), 0755);
  }
  // A file that is missing gives an empty string, so a program that never wrote its output shows
  // up as a failed comparison.
  std::string read(const std::string& name) {
    std::ifstream in(dir_.host(name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  plotra_test::TempDir dir_;
  std::string saved_;
};

TEST_F(Commands, TheCurrentFolderRoundTripsAndIsFoundWithoutRegardToCase) {
  dir_.write("Sub/x.txt", "x");
  // The folder was made as "Sub" and is entered as "sub"; the name read back must have the
  // spelling on disk.
  ASSERT_TRUE(SetCurrentDirectory(dir_.win("sub").c_str()));
  char buffer[MAX_PATH];
  DWORD length = GetCurrentDirectory(MAX_PATH, buffer);
  EXPECT_EQ(std::string(buffer, length), dir_.win("Sub"));
  EXPECT_GT(GetCurrentDirectory(2, buffer), 2u);  // too small: the size needed
  EXPECT_FALSE(SetCurrentDirectory(dir_.win("missing").c_str()));
  EXPECT_FALSE(SetCurrentDirectory(""));
}

TEST_F(Commands, AProgramOfTheCurrentFolderRunsWithItsArgumentsAndNulDiscards) {
  writeProgram("regit.exe");
  ASSERT_TRUE(SetCurrentDirectory(dir_.win().c_str()));
  EXPECT_EQ(platform::runCommandLine("regit.exe /u \"Plotra.dll\" > nul"), 0);
  EXPECT_EQ(read("args.txt"), "/u\nPlotra.dll\n");
  EXPECT_FALSE(platform::pathExists(dir_.win("nul")));  // no file called nul

  EXPECT_EQ(platform::runCommandLine("regit.exe a > out.txt"), 0);
  EXPECT_EQ(read("out.txt"), "hello\n");

  // A separator is only a word: "rm" never runs.
  dir_.write("keep.txt", "k");
  // Every word after the program becomes an argument, the semicolon included, while the
  // redirection is left out of args.txt.
  EXPECT_EQ(platform::runCommandLine("regit.exe ; rm keep.txt > nul"), 0);
  EXPECT_EQ(read("args.txt"), ";\nrm\nkeep.txt\n");
  EXPECT_TRUE(platform::pathExists(dir_.win("keep.txt")));

  auto calls = platform::commandCalls();
  // Three command lines have run since SetUp cleared the record.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].program, "regit.exe");
  EXPECT_EQ(calls[0].folder, dir_.win());
}

TEST_F(Commands, ProgramsByPathMissingProgramsAndTheHook) {
  writeProgram("tool");
  // runProgram takes arguments already split, so "two words" must arrive as one line of args.txt.
  EXPECT_EQ(platform::runProgram(dir_.win("tool"), {"/setup", "two words"}), 0);
  EXPECT_EQ(read("args.txt"), "/setup\ntwo words\n");
  EXPECT_EQ(platform::commandCalls().back().commandLine, "\"" + dir_.win("tool") + "\" \"/setup\" \"two words\"");

  // A program that started and was killed is told from one that never
  // started, with the signal.
  dir_.write("killed", "#!/bin/sh\nkill -9 $$\n");
  chmod(dir_.host("killed").c_str(), 0755);
  // One int carries an exit code, a failed start or a signal; endingSignal gives 9 here and 0 for
  // both -1 and the plain exit code 3.
  const int killed = platform::runProgram(dir_.win("killed"), {});
  EXPECT_EQ(platform::endingSignal(killed), 9);
  EXPECT_EQ(platform::endingSignal(-1), 0);
  EXPECT_EQ(platform::endingSignal(3), 0);

  EXPECT_EQ(platform::runCommandLine("no-such-program-here x"), -1);
  EXPECT_EQ(platform::runProgram(dir_.win("missing"), {}), -1);
  EXPECT_EQ(platform::runCommandLine(""), -1);

  // The program's name is not among the arguments: "anything at-all" has one, so the hook answers
  // 7.
  platform::setCommandHook([](const platform::CommandCall& call) { return call.arguments.size() == 1 ? 7 : 0; });
  EXPECT_EQ(platform::runCommandLine("anything at-all"), 7);
  // Six calls were made: tool, killed, two programs that do not exist, the empty line and the
  // hooked one. Failed starts count too.
  EXPECT_EQ(platform::commandCalls().size(), 6u);
}

}  // namespace
