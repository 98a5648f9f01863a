// What the headless host finds in a solution or project before it shows the
// views drawn from the project's sources: how many sources exist, and in
// words what stands in the file when none does.
#include <gtest/gtest.h>

#include "headless/project_census.h"
#include "platform/paths.h"
#include "plotra_test/temp_dir.h"

namespace {

TEST(ProjectCensusTest, SaysWhatAFileYieldsWhenItYieldsNoSource) {
  plotra_test::TempDir dir;
  // The only C/C++ source this test creates. The src\gone files that projects below list are never
  // written, so they count as listed but not as existing.
  dir.write("src/a.cpp", "int a;\n");
  const std::string sln = "Microsoft Visual Studio Solution File, Format Version 12.00\n";
  dir.write("Empty.sln", sln);
  // The project named here has two Import elements and no source items, which gives the "2 files
  // it imports" in the expected text. Neither imported file is written, so the count comes from
  // the elements alone.
  dir.write("Imports.sln", sln + "Project(\"{8BC9}\") = \"App\", \"App\\App.vcxproj\", \"{1}\"\nEndProject\n");
  dir.write("App/App.vcxproj",
            "<?xml version=\"1.0\"?>\n<Project>\n<Import Project=\"$(VCTargetsPath)\\Cpp.props\"/>\n"
            "<Import Project=\"sources.props\"/>\n</Project>\n");
  // With both formats named, only Old.vcproj is counted and read. App.vcxproj, written above for
  // Imports.sln, is reported apart as not read.
  dir.write("Both.sln", sln + "Project(\"{8BC9}\") = \"Old\", \"Old.vcproj\", \"{2}\"\nEndProject\n" +
                            "Project(\"{8BC9}\") = \"App\", \"App\\App.vcxproj\", \"{1}\"\nEndProject\n");
  dir.write("Old.vcproj", "<VisualStudioProject><Files><File RelativePath=\"src\\gone.cpp\"/>\n"
                         "<File RelativePath=\"src\\gone.c\"/></Files></VisualStudioProject>\n");
  dir.write("Broken.sln", sln + "Project(\"{8BC9}\") = \"B\", \"B.vcxproj\", \"{3}\"\nEndProject\n");
  dir.write("B.vcxproj", "<?xml version=\"1.0\"?>\n<Project>\n");
  dir.write("Good.vcproj", "<VisualStudioProject><Files><File RelativePath=\"src\\a.cpp\"/>\n"
                          "<File RelativePath=\"src\\gone.cpp\"/></Files></VisualStudioProject>\n");
  dir.write("Good.dsp", "SOURCE=.\\src\\a.cpp\n");

  const struct {
    const char* file;
    size_t sources;
    // A std::string, because some expected texts contain the path of the temporary folder, known
    // only at run time.
    std::string found;
  } cases[] = {
      {"Empty.sln", 0, "names no .vcproj or .vcxproj project"},
      {"Imports.sln", 0,
       "names 1 project: " + dir.host("App/App.vcxproj") +
           " lists no C/C++ source file (its items may lie in the 2 files it imports, which the project readers do "
           "not follow)"},
      {"Both.sln", 0,
       "names 1 project: " + dir.host("Old.vcproj") +
           " lists 2 C/C++ source files, none of which exists; its 1 .vcxproj project is not read, as it names "
           ".vcproj projects"},
      {"Broken.sln", 0,
       "names 1 project: " + dir.host("B.vcxproj") + " cannot be read (file read end element error at line 3)"},
      {"Missing.vcproj", 0, "does not exist"},
      {"Good.vcproj", 1, "lists 2 C/C++ source files, 1 of which exists"},
      {"Good.dsp", 1, "lists 1 C/C++ source file, 1 of which exists"},
  };
  for (const auto& c : cases) {
    // The census is given the Windows form of the path, yet the expected texts name projects by
    // their host form.
    const headless::SProjectCensus census = headless::takeProjectCensus(dir.win(c.file));
    EXPECT_EQ(census.sources, c.sources) << c.file;
    EXPECT_EQ(census.found, c.found) << c.file;
  }
}

// A name of megabytes in a solution is said shortened, once.
TEST(ProjectCensusTest, AProjectNameFarLongerThanAPathIsShortened) {
  plotra_test::TempDir dir;
  const std::string name(1000000, 'N');
  // The solution line holds the long name twice, as project name and as path.
  dir.write("Long.sln", "Microsoft Visual Studio Solution File, Format Version 9.00\nProject(\"{8BC9}\") = \"" + name +
                            "\", \"" + name + ".vcproj\", \"{1}\"\nEndProject\n");
  const headless::SProjectCensus census = headless::takeProjectCensus(dir.win("Long.sln"));
  // The failure text is cut as well, so a census that fails to shorten does not print a million
  // characters.
  EXPECT_LT(census.found.size(), 300u) << census.found.substr(0, 300);
  // Ns on both sides of the dots show that the cut falls inside the name and keeps part of each
  // end.
  EXPECT_NE(census.found.find("NNN...NNN"), std::string::npos) << census.found;
  EXPECT_NE(census.found.find(" characters) does not exist"), std::string::npos) << census.found;
}

}  // namespace
