#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/engine_options.h"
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
  void setProjectFiles(const std::vector<std::string>& paths) override { fileLists.push_back(paths); }
  void setBuilderProjectPath(const std::string& path) override { builderPaths.push_back(path); }

  Paths projectPaths;
  std::vector<Paths> fileLists;
  Paths builderPaths;
};

class ProjectLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_test::copyProjectFixtures(dir_);
    options_ = std::make_unique<CEngineOptions>(installDir_.win("Plotra.dll"));
    options_->projectPredefinedWords.insert({"EARLIER", "", false});
  }
  std::string path(const std::string& relative) const { return dir_.win(relative); }
  std::vector<std::string> projectWords() const {
    std::vector<std::string> names;
    for (const SPredefinedWord& word : options_->projectPredefinedWords) names.push_back(word.name);
    return names;
  }
  // Runs a load with the console captured.
  template <class Load>
  void quietly(Load load) {
    testing::internal::CaptureStdout();
    load();
    testing::internal::GetCapturedStdout();
  }

  plotra_test::ScopedRegistry registry_;
  plotra_test::TempDir installDir_;
  plotra_test::TempDir dir_;
  std::unique_ptr<CEngineOptions> options_;
  RecordingTarget target_;
};

TEST_F(ProjectLoaderTest, WorkspaceAddsToTheProjectWords) {
  quietly([&] { CProjectLoader(*options_, target_).workspaceToListAndDefine(path("Scribble\\Scribble.dsp")); });
  EXPECT_EQ(target_.projectPaths, Paths{path("Scribble\\Scribble.dsp")});
  EXPECT_EQ(target_.builderPaths, Paths{path("Scribble\\Scribble.dsp")});
  ASSERT_EQ(target_.fileLists.size(), 1u);
  EXPECT_EQ(target_.fileLists[0].size(), 5u);
  EXPECT_EQ(projectWords(), (std::vector<std::string>{"EARLIER", "LEVEL", "NDEBUG", "UTIL_ONLY", "WIN32", "_AFXDLL",
                                                       "_DEBUG", "_MBCS", "_WINDOWS"}));
  const SPredefinedWord& level = *options_->projectPredefinedWords.find({"LEVEL", "", false});
  EXPECT_TRUE(level.hasValue);
  EXPECT_EQ(level.value, "2");
  // The compiler's folders, each taken from the project's folder.
  EXPECT_EQ(options_->projectIncludeFolders, (Paths{path("include"), path("common")}));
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
  testing::internal::CaptureStdout();
  CProjectLoader(*options_, target_).solutionToListAndDefine(path("Sln\\Inc.sln"));
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(options_->projectIncludeFolders,
            (Paths{path("Sln\\inc"), path("Sln\\Inc\\gen"), path("Sln\\third")}));
  // The folders set before, which a project adds its own to, are none here.
  EXPECT_NE(console.find("include folders left out (not known here): $(IntDir)\n"), std::string::npos)
      << console;
  // A project read next starts afresh.
  quietly([&] { CProjectLoader(*options_, target_).vcprojToListAndDefine(path("App\\App.vcproj")); });
  EXPECT_EQ(options_->projectIncludeFolders, (Paths{path("Legacy")}));
}

TEST_F(ProjectLoaderTest, VcprojReplacesTheProjectWords) {
  quietly([&] { CProjectLoader(*options_, target_).vcprojToListAndDefine(path("Legacy\\Legacy.vcproj")); });
  EXPECT_EQ(projectWords(), (std::vector<std::string>{"NDEBUG", "WIN32", "_DEBUG", "_LIB"}));
  EXPECT_EQ(target_.fileLists, (std::vector<Paths>{{path("Legacy\\legacy.cpp"), path("Legacy\\Parser.C")}}));
}

TEST_F(ProjectLoaderTest, SolutionReadsEachProjectWithTheSolutionAsBuilderPath) {
  quietly([&] { CProjectLoader(*options_, target_).solutionToListAndDefine(path("Tools.sln")); });
  EXPECT_EQ(target_.projectPaths, Paths{path("Tools.sln")});
  EXPECT_EQ(target_.builderPaths, Paths(3, path("Tools.sln")));
  // App, Legacy, then the project outside the solution's folder.
  EXPECT_EQ(target_.fileLists,
            (std::vector<Paths>{{path("App\\app.cpp"), path("shared\\shared.cc"), path("App\\stdafx.cpp")},
                                {path("Legacy\\legacy.cpp"), path("Legacy\\Parser.C")},
                                {path("elsewhere\\extra.cpp")}}));
  EXPECT_EQ(projectWords(), (std::vector<std::string>{"EXTRA", "NDEBUG", "WIN32", "_CONSOLE",
                                                       "_CRT_SECURE_NO_WARNINGS", "_DEBUG", "_LIB"}));
}

TEST_F(ProjectLoaderTest, UnreadableProjectsOfASolutionAddNothing) {
  quietly([&] { CProjectLoader(*options_, target_).solutionToListAndDefine(path("Modern.sln")); });
  // Broken (not in the dialect), Console, Core, Gone (no file).
  ASSERT_EQ(target_.fileLists.size(), 4u);
  EXPECT_TRUE(target_.fileLists[0].empty());
  EXPECT_EQ(target_.fileLists[1], Paths{path("Console\\Console.cpp")});
  EXPECT_EQ(target_.fileLists[2].size(), 4u);
  EXPECT_TRUE(target_.fileLists[3].empty());
  EXPECT_EQ(projectWords(), (std::vector<std::string>{"NDEBUG", "UNICODE", "WIN32", "_CONSOLE", "_DEBUG", "_LIB"}));
}

TEST_F(ProjectLoaderTest, SolutionNamingBothKindsReadsOnlyItsVcprojProjects) {
  quietly([&] { CProjectLoader(*options_, target_).solutionToListAndDefine(path("Mixed.sln")); });
  EXPECT_EQ(target_.fileLists, (std::vector<Paths>{{path("Legacy\\legacy.cpp"), path("Legacy\\Parser.C")}}));
}

TEST_F(ProjectLoaderTest, AMissingProjectStillHandsOnItsPath) {
  quietly([&] { CProjectLoader(*options_, target_).vcprojToListAndDefine(path("Nowhere.vcproj")); });
  EXPECT_EQ(target_.projectPaths, Paths{path("Nowhere.vcproj")});
  EXPECT_EQ(target_.fileLists, std::vector<Paths>{Paths{}});
  EXPECT_EQ(target_.builderPaths, Paths{path("Nowhere.vcproj")});
  EXPECT_TRUE(projectWords().empty());
}

TEST_F(ProjectLoaderTest, LoadsLeaveTheCurrentFolderAlone) {
  // Relative sources resolve against each project's own folder, wherever
  // the process stands.
  plotra_test::TempDir elsewhere;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.path());
  quietly([&] {
    CProjectLoader loader(*options_, target_);
    loader.workspaceToListAndDefine(path("Scribble\\Scribble.dsp"));
    loader.vcprojToListAndDefine(path("App\\App.vcproj"));
    loader.solutionToListAndDefine(path("Modern.sln"));
  });
  const std::filesystem::path after = std::filesystem::current_path();
  std::filesystem::current_path(before);
  EXPECT_EQ(after, std::filesystem::path(elsewhere.path()));
  EXPECT_EQ(target_.fileLists[0][0], path("Scribble\\Scribble.cpp"));
  EXPECT_EQ(target_.fileLists[1][0], path("App\\app.cpp"));
}

TEST(SampleSolutionTest, EveryFormatOfTheSampleGivesItsFourSources) {
  plotra_test::ScopedRegistry registry;
  plotra_test::TempDir installDir;
  CEngineOptions options(installDir.win("Plotra.dll"));
  const std::string sample = platform::toWindowsPath(std::string(PLOTRA_SOURCE_DIR) + "/samples/Warehouse");
  for (const char* project : {"Warehouse.dsp", "Warehouse.vcproj", "Warehouse.sln", "Warehouse2008.sln"}) {
    SCOPED_TRACE(project);
    RecordingTarget target;
    CProjectLoader loader(options, target);
    const std::string file = sample + "\\" + project;
    testing::internal::CaptureStdout();
    if (std::string(project).ends_with(".dsp"))
      loader.workspaceToListAndDefine(file);
    else if (std::string(project).ends_with(".vcproj"))
      loader.vcprojToListAndDefine(file);
    else
      loader.solutionToListAndDefine(file);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(target.fileLists.size(), 1u);
    EXPECT_EQ(target.fileLists[0],
              (Paths{sample + "\\src\\commands.cpp", sample + "\\src\\geometry.cpp", sample + "\\src\\inventory.cpp",
                     sample + "\\src\\main.cpp"}));
    EXPECT_EQ(options.projectPredefinedWords.count({"_CONSOLE", "", false}), 1u);
  }
}

}  // namespace
