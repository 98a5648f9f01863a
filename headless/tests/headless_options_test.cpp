// The headless host's command line: what it accepts, what it refuses (and
// says why), and the plan of views it makes.
#include "headless/headless_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plotra_test/temp_dir.h"

namespace {

// The path comes from the PLOTRA_SOURCE_DIR macro, so the tests find the sample whatever folder
// they are started in.
const std::string kSample = std::string(PLOTRA_SOURCE_DIR) + "/samples/Warehouse";
const std::string kSolution = kSample + "/Warehouse.sln";

// Runs both stages as one: parsing, then planning. A refusal by the parser short-circuits, so
// makePlan never sees half-parsed options, and either stage may be the one that fills error. The
// options are new on each call, so no argument carries over to the next, while made belongs to the
// caller and may still hold an earlier plan. Two values are fixed for every test: kSolution stands
// in when no --solution is given, and relative picture paths are joined to /work/here, so
// x/flow.png becomes /work/here/x/flow.png.
bool plan(const std::vector<std::string>& arguments, headless::SHeadlessPlan& made, std::string& error) {
  headless::SHeadlessOptions options;
  return headless::parseArguments(arguments, options, error) &&
         headless::makePlan(options, kSolution, "/work/here", made, error);
}

TEST(HeadlessOptionsTest, WrongCommandLinesAreRefusedWithWhatIsWrong) {
  // Each row pairs arguments with a fragment of the message they must produce. Where the full
  // message goes on with a path or a list, the row holds just a stable part of it, such as "not a
  // file: ".
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"picture.png"}, "unexpected argument \"picture.png\""},
      {{"--view"}, "--view needs a value"},
      {{"--view", "Macro Everything"}, "unknown view \"Macro Everything\"; the views are 0 \"Active File\""},
      {{"--view=7"}, "unknown view \"7\""},
      {{"--line", "0"}, "--line takes a line number"},
      {{"--size", "800"}, "--size takes WIDTHxHEIGHT"},
      {{"--size", "50x600"}, "--size takes WIDTHxHEIGHT"},
      {{"--click", "10;20"}, "--click takes X,Y"},
      {{"--timeout", "-3"}, "--timeout takes a whole number"},
      // Numbers past what the host can count, and values that name nothing,
      // are refused rather than taken for something else.
      {{"--timeout", "2147484"}, "--timeout takes a whole number of seconds from 1 to 86400, not \"2147484\""},
      {{"--timeout", "86401"}, "--timeout takes a whole number of seconds from 1 to 86400"},
      {{"--line", "99999999999"}, "--line takes a line number from 1 on, not \"99999999999\""},
      {{"--click", "8000,10"}, "--click takes X,Y in the window's pixels, each below 8000"},
      {{"--out", ""}, "--out needs a value, not an empty one"},
      {{"--registry="}, "--registry needs a value, not an empty one"},
      {{"--solution", ""}, "--solution needs a value, not an empty one"},
      {{"--file="}, "--file needs a value, not an empty one"},
      {{"--file", kSample + "/src"}, "not a file: "},
      {{"--ratio", "8"}, "--ratio takes 1, 4 or 16, not \"8\""},
      {{"--ratio=16x"}, "--ratio takes 1, 4 or 16, not \"16x\""},
      {{"--solution", kSample + "/None.sln"}, "no such solution or project: "},
      {{"--solution", kSample + "/Warehouse.vcxproj"}, "(open the .sln that names it)"},
      {{"--solution", kSample + "/src/main.cpp"}, "not a solution or project the engine reads"},
      {{"--file", kSample + "/src/none.cpp"}, "no such file: "},
      {{"--solution", kSolution, "--view", "Function Flow"},
       "the Function Flow view shows one file: name it with --file"},
      {{"--view", "0", "--file", kSample + "/src/geometry.h"},
       "the Active File view shows C/C++ sources (.c, .cc, .cpp), not "},
      {{"--out", "all.png"}, "--out names one picture, but 8 views are rendered"},
      {{"--click", "10,20"}, "--click needs one view"},
      {{"--define", "1X"}, "--define takes NAME or NAME=VALUE, the name beginning with a letter or _, not \"1X\""},
      {{"--define="}, "--define needs a value, not an empty one"},
      {{"--include", kSample + "/none"}, "--include names no folder: "},
      // No setting line holds a line break: named escaped, on one line.
      {{"--define", "A\nB=1"}, "--define: the predefined word \"A\\nB\": its name holds a line break"},
      {{"--define", "A=1\r\nerror: forged"}, "--define: the predefined word \"A\": its value holds a line break"},
      {{"--define", "1X\n"}, "its name holds a line break"},
      {{"--include", kSample + "\n/src"}, "--include: the include folder \""},
  };
  for (const auto& c : cases) {
    // Made anew for each row: a message left over from the row before could otherwise satisfy the
    // search below.
    headless::SHeadlessPlan made;
    std::string error;
    // Doesn't tell which stage refused, as the helper returns false for both; the fragment is what
    // tells the rows apart.
    EXPECT_FALSE(plan(c.arguments, made, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << "expected \"" << c.message << "\" in: " << error;
  }
}

TEST(HeadlessOptionsTest, ViewsAreNamedByNumberOrByNameInAnySpelling) {
  EXPECT_EQ(headless::viewByName("3"), 3);
  EXPECT_EQ(headless::viewByName("Function NSD"), 4);
  // Case and the separator don't count: this is the spelling used in the default picture name
  // 6-macro-relation.png.
  EXPECT_EQ(headless::viewByName("macro-relation"), 6);
  EXPECT_EQ(headless::viewByName("DODIR IVAREZU"), 5);
  // Empty text must give no view rather than 0, since 0 is itself a view, Active File.
  EXPECT_EQ(headless::viewByName(""), std::nullopt);
  EXPECT_EQ(headless::viewByName("-1"), std::nullopt);
}

TEST(HeadlessOptionsTest, WithoutArgumentsEveryViewOfTheSampleGetsAPictureInOutViews) {
  headless::SHeadlessPlan made;
  std::string error;
  ASSERT_TRUE(plan({}, made, error)) << error;
  std::vector<std::string> pictures;
  // Collected in job order, and the vector comparison checks that order as well as the names. Type
  // 0 appears twice, once for each of two files, which makes eight pictures from seven views.
  for (const headless::SViewJob& job : made.jobs) pictures.push_back(job.picture);
  EXPECT_EQ(pictures, (std::vector<std::string>{
                          "/work/here/out/views/0-active-file-inventory.png",
                          "/work/here/out/views/0-active-file-geometry.png",
                          "/work/here/out/views/1-macro-file-inventory.png",
                          "/work/here/out/views/2-macro-project.png",
                          "/work/here/out/views/3-function-flow-commands-runScript.png",
                          "/work/here/out/views/4-function-nsd-commands-runScript.png",
                          "/work/here/out/views/5-dodir-ivarezu.png",
                          "/work/here/out/views/6-macro-relation.png",
                      }));
  // The function views put the caret inside the body of the function the
  // pictures name.
  for (const headless::SViewJob& job : made.jobs) {
    if (job.type != 3 && job.type != 4) continue;
    EXPECT_EQ(job.line, headless::lineContaining(job.file, "int runScript(") + 1);
  }
  // 0 means that no ratio was asked for. It can't be mistaken for a given one, because --ratio
  // takes just 1, 4 or 16.
  EXPECT_EQ(made.ratio, 0);
  // Without --size the plan carries limits for fitting the picture to its content; the test below
  // shows both drop to 0 once a size is given.
  EXPECT_EQ(made.fitHeight, 4000);
  EXPECT_EQ(made.fitWidth, 4000);
  EXPECT_FALSE(made.click);
}

TEST(HeadlessOptionsTest, OneViewTakesTheGivenFileLineSizeAndPicture) {
  headless::SHeadlessPlan made;
  std::string error;
  // Mixes the two ways of giving a value, --solution=PATH and --view NAME, and names the view in
  // lower case.
  ASSERT_TRUE(plan({"--solution=" + kSample + "/Warehouse.dsw", "--view", "function flow", "--file",
                    kSample + "/src/inventory.cpp", "--line", "40", "--size", "640x480", "--out", "x/flow.png",
                    "--click", "30,60", "--ratio", "4"},
                   made, error))
      << error;
  // Must stop the test on failure, since jobs[0] is read below and an empty list has no such
  // element.
  ASSERT_EQ(made.jobs.size(), 1u);
  EXPECT_EQ(made.solution, kSample + "/Warehouse.dsw");
  EXPECT_EQ(made.jobs[0].type, 3);
  // A line given by the user is kept as it is; the step of one into the body belongs to the
  // sample's default line.
  EXPECT_EQ(made.jobs[0].line, 40);
  EXPECT_EQ(made.jobs[0].picture, "/work/here/x/flow.png");
  EXPECT_EQ(made.width, 640);
  EXPECT_EQ(made.fitHeight, 0);  // a given size stays
  EXPECT_EQ(made.fitWidth, 0);
  EXPECT_EQ(made.click, std::make_pair(30, 60));
  EXPECT_EQ(made.ratio, 4);

  // The sample's function view names its function, unless another line is
  // asked for.
  ASSERT_TRUE(plan({"--view", "4"}, made, error)) << error;
  // The plan from above is reused, so this also shows that makePlan replaces the jobs: had it
  // appended, jobs[0] would still name x/flow.png.
  EXPECT_EQ(made.jobs[0].picture, "/work/here/out/views/4-function-nsd-commands-runScript.png");
  ASSERT_TRUE(plan({"--view", "4", "--line", "12"}, made, error)) << error;
  EXPECT_EQ(made.jobs[0].picture, "/work/here/out/views/4-function-nsd-commands.png");

  // A project without a file shows the whole project.
  ASSERT_TRUE(plan({"--solution", kSample + "/Warehouse.vcproj"}, made, error)) << error;
  // Naming a solution changes the default: one Macro Project job comes first here, where the run
  // without arguments starts with type 0.
  EXPECT_EQ(made.jobs[0].type, 2);
  EXPECT_EQ(made.jobs[0].picture, "/work/here/out/views/2-macro-project.png");
}

// A file that is there but cannot be read is named with the reason, before
// the engine would show it as an empty picture. The source links to a file
// whose first byte fails to read whatever the reader's rights.
TEST(HeadlessOptionsTest, AnUnreadableFileIsNamedWithItsReason) {
  plotra_test::TempDir folder;
  // Opening the link works, but a read at offset 0 asks for memory at address 0, which isn't
  // mapped, and fails with an I/O error. Taking away the read permission instead would not stop a
  // test run as root.
  std::filesystem::create_symlink("/proc/self/mem", folder.host("broken.cpp"));
  headless::SHeadlessPlan made;
  std::string error;
  // Planning has to succeed here: the link leads to something that exists, and the contents are
  // first tried by checkReadable.
  ASSERT_TRUE(plan({"--view", "0", "--file", folder.host("broken.cpp")}, made, error)) << error;
  EXPECT_FALSE(headless::checkReadable(made, error));
  // Compared whole, so the message must name the path the user gave and not the link's target,
  // followed by the system's text for the error.
  EXPECT_EQ(error, "cannot read " + folder.host("broken.cpp") + ": Input/output error");
  // The counterpart: the same view with an ordinary source passes, so the refusal above comes from
  // the file and not from the kind of plan.
  ASSERT_TRUE(plan({"--view", "0", "--file", kSample + "/src/geometry.cpp"}, made, error)) << error;
  EXPECT_TRUE(headless::checkReadable(made, error)) << error;
}

}  // namespace
