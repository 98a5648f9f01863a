#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/project_settings.h"
#include "host/project_loader.h"
#include "plotra_test/temp_dir.h"
#include "platform/paths.h"
#include "support/project_fixtures.h"

namespace {

using Paths = std::vector<std::string>;

// Records what a project load hands on, in order.
class RecordingTarget : public IProjectTarget {
 public:
  void setProjectPath(const std::string& path) override { projectPaths.push_back(path); }
  void takeProjects(const std::vector<SProjectSettings>& projects, bool fresh, const std::string& builderPath) override {
    reads.push_back({projects, fresh});
    builderPaths.push_back(builderPath);
  }
  // The sources handed on, a list a project.
  std::vector<Paths> fileLists() const {
    std::vector<Paths> lists;
    for (const auto& read : reads)
      for (const SProjectSettings& project : read.projects) lists.push_back(project.sources);
    return lists;
  }

  struct SRead {
    std::vector<SProjectSettings> projects;
    bool fresh;
  };
  Paths projectPaths;
  std::vector<SRead> reads;
  Paths builderPaths;
};

class ProjectLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { host_test::copyProjectFixtures(dir_); }
  std::string path(const std::string& relative) const { return dir_.win(relative); }
  // Runs a load, its console kept.
  template <class Load>
  std::string console(Load load) {
    testing::internal::CaptureStdout();
    load();
    return testing::internal::GetCapturedStdout();
  }
  std::string shown(const std::string& relative) const { return dir_.host(relative); }

  plotra_test::TempDir dir_;
  RecordingTarget target_;
};

// The loader checks the sources the readers list: those that do not open are
// left out with a line, the others listed; the words are added to those of
// the workspace held.
TEST_F(ProjectLoaderTest, WorkspaceHandsOnItsSourcesThatExist) {
  const std::string said =
      console([&] { CProjectLoader(target_).workspaceToListAndDefine(path("Scribble\\Scribble.dsp")); });
  EXPECT_EQ(target_.projectPaths, Paths{path("Scribble\\Scribble.dsp")});
  EXPECT_EQ(target_.builderPaths, Paths{path("Scribble\\Scribble.dsp")});
  ASSERT_EQ(target_.reads.size(), 1u);
  EXPECT_FALSE(target_.reads[0].fresh);
  // Names are matched without regard to case ("StdAfx.cpp" is stdafx.cpp);
  // the missing MainFrm.cpp is left out.
  const Paths full{path("Scribble\\Scribble.cpp"), path("Scribble\\Scrib View.cpp"), path("Scribble\\StdAfx.cpp"),
                   path("common\\util.c"), path("shared\\shared.cc")};
  EXPECT_EQ(target_.fileLists(), std::vector<Paths>{full});
  std::string expected = "Source file: " + shown("Scribble/MainFrm.cpp") + " cannot be opened\n";
  for (const char* p :
       {"Scribble/Scribble.cpp", "Scribble/Scrib View.cpp", "Scribble/StdAfx.cpp", "common/util.c", "shared/shared.cc"})
    expected += "Project source: " + shown(p) + "\n";
  EXPECT_EQ(said, expected);
}

// Include folders as the projects name them: relative to the project's
// folder, the IDE's folder macros put in, the rest left out with one line.
TEST_F(ProjectLoaderTest, IncludeFoldersAreFullPathsOfTheProjectsFolder) {
  dir_.write("Sln/Inc/Inc.vcxproj",
             "<?xml version=\"1.0\"?><Project><ItemDefinitionGroup><ClCompile>"
             "<AdditionalIncludeDirectories>..\\inc;$(ProjectDir)gen;$(SolutionDir)\\third;$(IntDir);"
             "%(AdditionalIncludeDirectories)</AdditionalIncludeDirectories></ClCompile></ItemDefinitionGroup>"
             "</Project>");
  dir_.write("Sln/Inc.sln", "Project(\"{8BC9CEB8}\") = \"Inc\", \"Inc\\Inc.vcxproj\", \"{1}\"\r\n");
  const std::string said = console([&] { CProjectLoader(target_).solutionToListAndDefine(path("Sln\\Inc.sln")); });
  ASSERT_EQ(target_.reads.size(), 1u);
  ASSERT_EQ(target_.reads[0].projects.size(), 1u);
  EXPECT_TRUE(target_.reads[0].fresh);
  EXPECT_EQ(target_.reads[0].projects[0].includeFolders,
            (Paths{path("Sln\\inc"), path("Sln\\Inc\\gen"), path("Sln\\third")}));
  // The folders set before, which a project adds its own to, are none here.
  EXPECT_NE(said.find("include folders left out (not known here): $(IntDir)\n"), std::string::npos) << said;
}

TEST_F(ProjectLoaderTest, SolutionReadsEachProjectWithTheSolutionAsBuilderPath) {
  console([&] { CProjectLoader(target_).solutionToListAndDefine(path("Tools.sln")); });
  EXPECT_EQ(target_.projectPaths, Paths{path("Tools.sln")});
  EXPECT_EQ(target_.builderPaths, Paths{path("Tools.sln")});
  // App, Legacy, then the project outside the solution's folder.
  EXPECT_EQ(target_.fileLists(),
            (std::vector<Paths>{{path("App\\app.cpp"), path("shared\\shared.cc"), path("App\\stdafx.cpp")},
                                {path("Legacy\\legacy.cpp"), path("Legacy\\Parser.C")},
                                {path("elsewhere\\extra.cpp")}}));
}

// A configuration given is read where the projects have it; a project that
// lacks it is read in its default, and the console names what it has.
TEST_F(ProjectLoaderTest, TheConfigurationGivenIsReadOrTheDefaultIsSaid) {
  console([&] { CProjectLoader(target_, "Release|Win32").vcprojToListAndDefine(path("App\\App.vcproj")); });
  ASSERT_EQ(target_.reads.size(), 1u);
  EXPECT_EQ(target_.reads[0].projects[0].configuration, "Release|Win32");
  const std::string said =
      console([&] { CProjectLoader(target_, "Profile").vcprojToListAndDefine(path("App\\App.vcproj")); });
  EXPECT_EQ(said.substr(0, said.find('\n')), "Project: " + shown("App/App.vcproj") +
                                                  " : no configuration \"Profile\" (it has Debug|Win32, "
                                                  "Release|Win32); read as \"Debug|Win32\"");
}

TEST_F(ProjectLoaderTest, UnreadableProjectsOfASolutionAddNothing) {
  const std::string said = console([&] { CProjectLoader(target_).solutionToListAndDefine(path("Modern.sln")); });
  // Broken (not in the dialect), Console, Core, Gone (no file).
  const std::vector<Paths> lists = target_.fileLists();
  ASSERT_EQ(lists.size(), 4u);
  EXPECT_TRUE(lists[0].empty());
  EXPECT_EQ(lists[1], Paths{path("Console\\Console.cpp")});
  EXPECT_EQ(lists[2].size(), 4u);
  EXPECT_TRUE(lists[3].empty());
  EXPECT_NE(said.find("Project: " + shown("Gone/Gone.vcxproj") + " : cannot be opened\n"), std::string::npos) << said;
}

TEST_F(ProjectLoaderTest, SolutionNamingBothKindsReadsOnlyItsVcprojProjects) {
  console([&] { CProjectLoader(target_).solutionToListAndDefine(path("Mixed.sln")); });
  EXPECT_EQ(target_.fileLists(), (std::vector<Paths>{{path("Legacy\\legacy.cpp"), path("Legacy\\Parser.C")}}));
}

// A path decoded from a project file may hold a line break: its console
// line shows it escaped, so that it stays one line and forges no other.
TEST_F(ProjectLoaderTest, ControlCharactersOfAPathAreShownEscaped) {
  std::filesystem::create_directories(dir_.host("Forged"));
  dir_.write("Forged/Forged.vcproj",
             "<?xml version=\"1.0\"?><VisualStudioProject ProjectType=\"Visual C++\" Version=\"9.00\">"
             "<Configurations><Configuration Name=\"Debug|Win32\"/></Configurations><Files>"
             "<File RelativePath=\"gone&#10;main.cpp(3): error C2065: forged&#9;&#27;.cpp\"/>"
             "</Files></VisualStudioProject>");
  const std::string said = console([&] { CProjectLoader(target_).vcprojToListAndDefine(path("Forged\\Forged.vcproj")); });
  EXPECT_EQ(said, "Project File Open Error: " + shown("Forged/gone\\nmain.cpp(3): error C2065: forged\\t\\x1b.cpp") + "\n");
}

TEST_F(ProjectLoaderTest, AMissingProjectStillHandsOnItsPath) {
  console([&] { CProjectLoader(target_).vcprojToListAndDefine(path("Nowhere.vcproj")); });
  EXPECT_EQ(target_.projectPaths, Paths{path("Nowhere.vcproj")});
  EXPECT_EQ(target_.fileLists(), std::vector<Paths>{Paths{}});
  EXPECT_EQ(target_.builderPaths, Paths{path("Nowhere.vcproj")});
  EXPECT_EQ(target_.reads[0].projects[0].problem, "cannot be opened");
}

TEST_F(ProjectLoaderTest, LoadsLeaveTheCurrentFolderAlone) {
  // Relative sources resolve against each project's own folder, wherever
  // the process stands.
  plotra_test::TempDir elsewhere;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.path());
  console([&] {
    CProjectLoader loader(target_);
    loader.workspaceToListAndDefine(path("Scribble\\Scribble.dsp"));
    loader.vcprojToListAndDefine(path("App\\App.vcproj"));
    loader.solutionToListAndDefine(path("Modern.sln"));
  });
  const std::filesystem::path after = std::filesystem::current_path();
  std::filesystem::current_path(before);
  EXPECT_EQ(after, std::filesystem::path(elsewhere.path()));
  EXPECT_EQ(target_.fileLists()[0][0], path("Scribble\\Scribble.cpp"));
  EXPECT_EQ(target_.fileLists()[1][0], path("App\\app.cpp"));
}

TEST(SampleSolutionTest, EveryFormatOfTheSampleGivesItsFourSources) {
  const std::string sample = platform::toWindowsPath(std::string(PLOTRA_SOURCE_DIR) + "/samples/Warehouse");
  for (const char* project : {"Warehouse.dsp", "Warehouse.vcproj", "Warehouse.sln", "Warehouse2008.sln"}) {
    SCOPED_TRACE(project);
    RecordingTarget target;
    CProjectLoader loader(target);
    const std::string file = sample + "\\" + project;
    testing::internal::CaptureStdout();
    if (std::string(project).ends_with(".dsp"))
      loader.workspaceToListAndDefine(file);
    else if (std::string(project).ends_with(".vcproj"))
      loader.vcprojToListAndDefine(file);
    else
      loader.solutionToListAndDefine(file);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(target.fileLists().size(), 1u);
    EXPECT_EQ(target.fileLists()[0],
              (Paths{sample + "\\src\\commands.cpp", sample + "\\src\\geometry.cpp", sample + "\\src\\inventory.cpp",
                     sample + "\\src\\main.cpp"}));
    // One configuration: the Debug one, which each format lists first.
    const std::vector<SPredefinedWord>& words = target.reads[0].projects[0].defines;
    auto has = [&](const char* name) {
      return std::any_of(words.begin(), words.end(), [&](const SPredefinedWord& word) { return word.name == name; });
    };
    EXPECT_TRUE(has("_CONSOLE"));
    EXPECT_TRUE(has("_DEBUG"));
    EXPECT_FALSE(has("NDEBUG"));
  }
}

}  // namespace
