// A program's command line: the forms of its options and operands, what
// ends it at once (its help, its version, a wrong command line) and its
// usage text.
#include <gtest/gtest.h>

#include "platform/program_options.h"

namespace {

// An option with an empty second field takes no value; the others need one. The same table drives
// both the reading of arguments and the usage text, so a change here alters the expectations of
// every test below.
const platform::SProgramUsage kUsage{"tool",
                                     "[options] FILE...",
                                     "Does things.",
                                     {{"--rounds", "N", "how often"},
                                      {"--quiet", "", "says less"},
                                      {"-I", "FOLDER", "an include folder"},
                                      {"--a-rather-long-option-name", "VALUE",
                                       "a text long enough to take more than the one line the usage gives it, "
                                       "so that it goes on below"}},
                                     "The exit code is 0."};

TEST(ProgramOptionsTest, OptionsAndOperandsInEachForm) {
  platform::CProgramArguments read;
  // ASSERT_FALSE asks whether the optional is empty, not whether the code is zero: an exit code of
  // 0, as --help gives, would fail here.
  ASSERT_FALSE(platform::readProgramArguments(
      kUsage, {"a.cpp", "--rounds", "3", "-Iinc", "-I", "lib", "--rounds=4", "-", "--quiet", "--", "--quiet", "-x"},
      read));
  // A lone "-" is an operand. After "--" everything is one, so the second --quiet and the
  // otherwise unknown -x land here, and "--" itself is dropped.
  EXPECT_EQ(read.operands(), (std::vector<std::string>{"a.cpp", "-", "--quiet", "-x"}));
  // The last value given wins: 3, then 4. values() keeps each one in order, whether joined as in
  // -Iinc or given as the next argument.
  EXPECT_EQ(read.value("--rounds"), "4");
  EXPECT_EQ(read.values("-I"), (std::vector<std::string>{"inc", "lib"}));
  EXPECT_TRUE(read.has("--quiet"));
  std::string error;
  EXPECT_EQ(read.number("--rounds", 1, 10, error), 4);
  EXPECT_EQ(error, "");
  // An absent option gives no number and no error, which lets a caller tell "not given" from
  // "wrong".
  EXPECT_EQ(read.number("--absent", 1, 10, error), std::nullopt);
  EXPECT_EQ(error, "");
  // Reading accepts 11, since the range is checked by number() and not while the arguments are
  // read.
  ASSERT_FALSE(platform::readProgramArguments(kUsage, {"--rounds", "11"}, read));
  EXPECT_EQ(read.number("--rounds", 1, 10, error), std::nullopt);
  EXPECT_EQ(error, "--rounds takes a whole number from 1 to 10, not \"11\"");
  // 3 lies within -5 to 5, so "3x" and " 3" are refused for their extra character and not for
  // their range.
  for (const char* text : {"", "x", "3x", " 3", "-"})
    EXPECT_EQ(platform::wholeNumber(text, -5, 5), std::nullopt) << text;
  EXPECT_EQ(platform::wholeNumber("-5", -5, 5), -5);
}

TEST(ProgramOptionsTest, AWrongCommandLineEndsWithItsReasonAndCodeTwo) {
  const struct {
    std::vector<std::string> arguments;
    const char* err;
  } cases[] = {
      {{"--frobnicate"}, "tool: unknown option --frobnicate (see tool --help)\n"},
      {{"--frobnicate=1"}, "tool: unknown option --frobnicate (see tool --help)\n"},
      {{"-x"}, "tool: unknown option -x (see tool --help)\n"},
      {{"--rounds"}, "tool: --rounds needs a value (N) (see tool --help)\n"},
      {{"--quiet=yes"}, "tool: the option --quiet takes no value (see tool --help)\n"},
      // An option the program does not have is not taken for its help.
      {{"--helpful"}, "tool: unknown option --helpful (see tool --help)\n"},
  };
  for (const auto& c : cases) {
    platform::CProgramArguments read;
    // Both streams are captured before the call and taken back before the exit code is compared; a
    // wrong command line must leave standard output empty.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::optional<int> end = platform::readProgramArguments(kUsage, c.arguments, read);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(end, platform::kExitUsage) << c.err;
  }
}

TEST(ProgramOptionsTest, HelpAndVersionArePrintedWhereverTheyStand) {
  for (const char* option : {"--help", "--version"}) {
    platform::CProgramArguments read;
    testing::internal::CaptureStdout();
    // The unknown option after it would end the reading with an error by itself; help and version
    // must win over it.
    const std::optional<int> end = platform::readProgramArguments(kUsage, {"a.cpp", option, "--frobnicate"}, read);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(end, 0);
    const bool help = std::string(option) == "--help";
    // versionLine has no line end of its own, while usageText brings its own.
    EXPECT_EQ(out, help ? platform::usageText(kUsage) : platform::versionLine("tool") + "\n");
  }
  // Descriptions start at column 24. The long option's heading takes 35 characters, so its text
  // begins on the next line, and it wraps after 77 because "usage" would take it to 83. --help and
  // --version are added though kUsage does not list them.
  EXPECT_EQ(platform::usageText(kUsage),
            "Usage: tool [options] FILE...\n"
            "\n"
            "Does things.\n"
            "\n"
            "Options:\n"
            "  --rounds N            how often\n"
            "  --quiet               says less\n"
            "  -I FOLDER             an include folder\n"
            "  --a-rather-long-option-name VALUE\n"
            "                        a text long enough to take more than the one line the\n"
            "                        usage gives it, so that it goes on below\n"
            "  --help                prints this text and ends\n"
            "  --version             prints the program's version and ends\n"
            "\n"
            "The exit code is 0.\n");
}

}  // namespace
