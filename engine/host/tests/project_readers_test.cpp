/*
 * Checks the readers of the four project file formats by comparing the settings they return with
 * expected sources, defines, folders and compiler facts. A test either opens a fixture copied into
 * a temporary folder and calls the reader's read, or puts its own text into a reader with
 * readLines, or document.parse followed by readTree. In the second case the reader is still built
 * on a fixture's path, because relative sources and folders resolve against that file's folder.
 * The solution tests go one step further, from the projects a solution lists to the configuration
 * it builds of one of them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/dsp_reader.h"
#include "host/project_settings.h"
#include "host/solution_reader.h"
#include "host/vcproj_reader.h"
#include "host/vcxproj_reader.h"
#include "plotra_test/temp_dir.h"
#include "support/project_fixtures.h"

namespace {

using Paths = std::vector<std::string>;
using Names = std::vector<std::string>;

// The defines as "NAME=VALUE" texts, in their order.
Names defines(const SProjectSettings& settings) {
  Names names;
  // The list keeps the order of the settings, so comparisons through this helper check order as
  // well as content. A define with an empty value comes out as "NAME=", which keeps it distinct
  // from one given no value, which the readers set to 1.
  for (const SPredefinedWord& word : settings.defines) names.push_back(word.name + "=" + word.value);
  return names;
}

// GoogleTest builds a new fixture object for each test, so each has its own folder and a file one
// test writes, such as Map.sln, is not there for the next.
class ProjectReadersTest : public ::testing::Test {
 protected:
  void SetUp() override { host_test::copyProjectFixtures(dir_); }
  // Takes a path relative to the temporary folder, with backslashes, and gives the full Windows
  // path, the form in which the readers return sources and folders.
  std::string path(const std::string& relative) const { return dir_.win(relative); }

  plotra_test::TempDir dir_;
};

// A configuration's own compiler line counts: not the IDE's base settings,
// not the resource compiler's, not a single file's; the default is the one
// of the CFG= line.
TEST_F(ProjectReadersTest, DspReadsOneConfigurationsCompilerLine) {
  // The file is opened by the constructor, so isOpened can be asked before any read.
  CDspReader reader(path("Scribble\\Scribble.dsp"));
  ASSERT_TRUE(reader.isOpened());
  const SProjectSettings debug = reader.read();
  // The file lists Release first and yet Debug is read below, so the default does not come from
  // the order of this list.
  EXPECT_EQ(debug.configurations, (Names{"Scribble - Win32 Release", "Scribble - Win32 Debug"}));
  EXPECT_EQ(debug.configuration, "Scribble - Win32 Debug");
  // The sources as the file lists them, whether they exist or not.
  EXPECT_EQ(debug.sources, (Paths{path("Scribble\\MainFrm.cpp"), path("Scribble\\Scribble.cpp"),
                                  path("Scribble\\Scrib View.cpp"), path("Scribble\\StdAfx.cpp"),
                                  path("common\\util.c"), path("shared\\shared.cc")}));
  EXPECT_EQ(defines(debug), (Names{"WIN32=1", "_DEBUG=1", "_WINDOWS=1", "_AFXDLL=1", "_MBCS=1", "LEVEL=2"}));
  EXPECT_EQ(debug.includeFolders, (Paths{path("common")}));
  EXPECT_EQ(debug.compiler.version, 1200);
  EXPECT_FALSE(debug.compiler.x64);

  // The same reader is asked again, in lower case: the name is matched without regard to case, and
  // the settings give the project's own spelling back.
  const SProjectSettings release = reader.read("scribble - win32 release");
  EXPECT_EQ(release.configuration, "Scribble - Win32 Release");
  // Neither _DEBUG nor LEVEL=2 of the read before may remain here; each read has to start from
  // empty settings.
  EXPECT_EQ(defines(release), (Names{"WIN32=1", "NDEBUG=1", "_WINDOWS=1", "_AFXDLL=1", "_MBCS=1"}));
  EXPECT_EQ(release.includeFolders, (Paths{path("include")}));

  // A name the project lacks reads the default, and says so.
  const SProjectSettings missing = reader.read("Scribble - Win32 Profile");
  // The two fields work as a pair: missingConfiguration keeps the name that was asked for,
  // configuration names the one really read.
  EXPECT_EQ(missing.missingConfiguration, "Scribble - Win32 Profile");
  EXPECT_EQ(missing.configuration, "Scribble - Win32 Debug");
}

TEST_F(ProjectReadersTest, DspLinesTakenOneByOne) {
  // Each row gives lines of a project file and the sources, defines and folders they should add.
  // The sources and folders are written as in the file and made full in the loop below. Among the
  // rows, .cpp and .CC count as sources while .h and .cxx do not, and a /D with an unquoted word,
  // an empty one or nothing after it adds no define.
  const struct {
    std::vector<std::string> lines;
    Paths sources;
    Names defines;
    Paths folders;
  } cases[] = {
      {{"SOURCE=src\\a.cpp"}, {"src\\a.cpp"}, {}, {}},
      {{"SOURCE=\"src dir\\a.cpp\""}, {"src dir\\a.cpp"}, {}, {}},
      {{"SOURCE=.\\b.CC"}, {".\\b.CC"}, {}, {}},
      {{"SOURCE=.\\a.h"}, {}, {}, {}},
      {{"SOURCE=.\\a.cxx"}, {}, {}, {}},
      {{"# ADD CPP /D \"A\" /D \"B=1\" /I \"inc\""}, {}, {"A=1", "B=1"}, {"inc"}},
      // Quoted values whole, blanks and all.
      {{"# ADD CPP /I \"..\\my inc\" /D \"LEVEL=1 + 2\" /D \"NAME=\""}, {}, {"LEVEL=1 + 2", "NAME="}, {"..\\my inc"}},
      // Folders in the order the compiler searches them, each once; a later
      // definition of a name replaces an earlier one.
      {{"# ADD CPP /I \"z\" /I \"a\" /I \"Z\" /D \"V=1\" /D \"V=2\""}, {}, {"V=2"}, {"z", "a"}},
      {{"# ADD BASE CPP /D \"A\" /I \"inc\""}, {}, {}, {}},
      {{"# ADD CPP /D A /D \"\" /D"}, {}, {}, {}},
      {{"# ADD RSC /l 0x409 /d \"_DEBUG\" /D \"RES\""}, {}, {}, {}},
      {{"# Begin Source File", "SOURCE=.\\one.cpp", "# ADD CPP /D \"ONE_FILE\"", "# End Source File"}, {".\\one.cpp"}, {}, {}},
      {{"SOURCE="}, {}, {}, {}},
  };
  const std::string folder = path("Scribble");
  // One reader serves all the rows, so a row also fails if something of an earlier one is kept:
  // the BASE row expects nothing right after a row that gave V=2 and two folders.
  CDspReader reader(path("Scribble\\Scribble.dsp"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    const SProjectSettings settings = reader.readLines(c.lines);
    Paths sources, folders;
    // Expected paths are built against the folder of the .dsp, so "src\\a.cpp" must come back as a
    // path below Scribble, not below the folder the test runs in.
    for (const std::string& source : c.sources) sources.push_back(platform::fullWindowsPath(source, folder));
    for (const std::string& included : c.folders) folders.push_back(platform::fullWindowsPath(included, folder));
    EXPECT_EQ(settings.sources, sources);
    EXPECT_EQ(defines(settings), c.defines);
    EXPECT_EQ(settings.includeFolders, folders);
  }
  // Quotes stay part of a word and the blanks inside them do not split it, even when they open in
  // the middle, as in /Yu"x y.h". The two blanks before /c count as one gap and give no empty
  // word.
  EXPECT_EQ(commandLineWords("# ADD CPP /I \"a b\" /Yu\"x y.h\"  /c"),
            (Names{"#", "ADD", "CPP", "/I", "\"a b\"", "/Yu\"x y.h\"", "/c"}));
}

TEST_F(ProjectReadersTest, VcprojReadsOneConfigurationsCompilerTool) {
  CVcprojReader app(path("App\\App.vcproj"));
  const SProjectSettings debug = app.read();
  EXPECT_EQ(debug.configurations, (Names{"Debug|Win32", "Release|Win32"}));
  EXPECT_EQ(debug.configuration, "Debug|Win32");
  // App\gone.cpp is expected although the file does not exist: the reader only lists, and it is
  // the loader that leaves out sources that do not open.
  EXPECT_EQ(debug.sources, (Paths{path("App\\app.cpp"), path("shared\\shared.cc"), path("App\\stdafx.cpp"),
                                  path("App\\gone.cpp")}));
  // The resource compiler's _DEBUG is not the compiler's.
  EXPECT_EQ(defines(debug), (Names{"WIN32=1", "_DEBUG=1", "_CONSOLE=1", "_CRT_SECURE_NO_WARNINGS=1"}));
  EXPECT_EQ(debug.includeFolders, (Paths{path("Legacy")}));
  EXPECT_EQ(debug.compiler.version, 1400);

  const SProjectSettings release = CVcprojReader(path("App\\App.vcproj")).read("Release|Win32");
  EXPECT_EQ(defines(release), (Names{"WIN32=1", "NDEBUG=1", "_CONSOLE=1"}));
  // Debug has the Legacy folder and Release has none, so folders of a configuration that was not
  // asked for must not come through.
  EXPECT_TRUE(release.includeFolders.empty());

  // The older layout, with "," between defines and upper-case endings.
  const SProjectSettings legacy = CVcprojReader(path("Legacy\\Legacy.vcproj")).read("Release|Win32");
  EXPECT_EQ(legacy.sources, (Paths{path("Legacy\\legacy.cpp"), path("Legacy\\Parser.C")}));
  EXPECT_EQ(defines(legacy), (Names{"WIN32=1", "NDEBUG=1", "_LIB=1"}));
  EXPECT_EQ(legacy.compiler.version, 1310);
}

// XML in any layout: several attributes on one line, references in values.
TEST_F(ProjectReadersTest, VcprojAttributesInAnyLayout) {
  // The rows vary the order of the attributes and the separators. Quotes around a folder are taken
  // off, while those inside a define's value stay, as in NAME="lib". Both ";" and "," split a
  // list, an empty item between two separators adds nothing, and "..\\B" is dropped because it
  // equals "..\\b" but for case.
  const struct {
    const char* tool;
    Names defines;
    Paths folders;
  } cases[] = {
      {"<Tool Name=\"VCCLCompilerTool\" AdditionalIncludeDirectories=\"inc;..\\lib\" "
       "PreprocessorDefinitions=\"A;B=2\"/>",
       {"A=1", "B=2"}, {"inc", "..\\lib"}},
      {"<Tool PreprocessorDefinitions=\"NAME=&quot;lib&quot;;API=__declspec(dllexport)\" Name=\"VCCLCompilerTool\" "
       "AdditionalIncludeDirectories=\"&quot;..\\my inc&quot;;..\\b,..\\B\"/>",
       {"NAME=\"lib\"", "API=__declspec(dllexport)"}, {"..\\my inc", "..\\b"}},
      {"<Tool Name=\"VCCLCompilerTool\" PreprocessorDefinitions=\"A;B,C;;D=1\" UndefinePreprocessorDefinitions=\"X\"/>",
       {"A=1", "B=1", "C=1", "D=1"}, {}},
      {"<Tool Name=\"VCResourceCompilerTool\" PreprocessorDefinitions=\"RES\" AdditionalIncludeDirectories=\"res\"/>", {}, {}},
  };
  const std::string folder = path("App");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    // The fixture's path only supplies the folder. What is read is the text parsed into document
    // next, so the parse has to come before readTree.
    CVcprojReader reader(path("App\\App.vcproj"));
    reader.document.parse(std::string("<?xml version=\"1.0\"?><VisualStudioProject Version=\"9.00\"><Configurations>"
                                      "<Configuration Name=\"Debug|x64\">") +
                          c.tool +
                          "</Configuration></Configurations><Files><Filter Name=\"S\"><File "
                          "RelativePath=\".\\amp&amp;x.cpp\"/><File RelativePath=\"a.h\"/></Filter></Files>"
                          "</VisualStudioProject>");
    const SProjectSettings settings = reader.readTree();
    EXPECT_EQ(defines(settings), c.defines);
    Paths folders;
    for (const std::string& included : c.folders) folders.push_back(platform::fullWindowsPath(included, folder));
    EXPECT_EQ(settings.includeFolders, folders);
    // The source lies inside a Filter, so files are found below filters too. Its "&amp;" is
    // decoded to "&", the leading ".\" goes away, and the header beside it is no source.
    EXPECT_EQ(settings.sources, Paths{path("App\\amp&x.cpp")});
    // The parsed text says Version="9.00", which gives 1500, whereas App.vcproj itself gives 1400
    // above: the number follows the document, not the path.
    EXPECT_EQ(settings.compiler.version, 1500);
    // Follows from the platform half of the configuration's name, "Debug|x64".
    EXPECT_TRUE(settings.compiler.x64);
  }
}

TEST_F(ProjectReadersTest, VcxprojReadsWhatHoldsForOneConfiguration) {
  const SProjectSettings core = CVcxprojReader(path("Core\\Core.vcxproj")).read();
  EXPECT_EQ(core.configuration, "Debug|Win32");
  EXPECT_EQ(core.sources, (Paths{path("Core\\core.cpp"), path("shared\\shared.cc"), path("abs\\absolute.cpp"),
                                 path("Core\\missing.cpp"), path("Core\\stdafx.cpp")}));
  // The reference to the inherited definitions is no word.
  EXPECT_EQ(defines(core), (Names{"WIN32=1", "_DEBUG=1", "_LIB=1"}));
  EXPECT_EQ(core.includeFolders, (Paths{path("include"), path("Core")}));
  EXPECT_EQ(core.compiler.version, 1600);  // by its tools' version
  EXPECT_EQ(core.compiler.languageVersion, 0);
  const SProjectSettings release = CVcxprojReader(path("Core\\Core.vcxproj")).read("Release|Win32");
  EXPECT_EQ(defines(release), (Names{"WIN32=1", "NDEBUG=1", "_LIB=1"}));
  EXPECT_TRUE(release.includeFolders.empty());

  const SProjectSettings console = CVcxprojReader(path("Console\\Console.vcxproj")).read();
  EXPECT_EQ(defines(console), (Names{"_DEBUG=1", "_CONSOLE=1", "UNICODE=1"}));
  EXPECT_EQ(console.compiler.version, 1920);  // its toolset's
  EXPECT_TRUE(console.compiler.x64);
  EXPECT_EQ(console.compiler.languageVersion, 201402L);

  // The compiler's folders alone, with the configuration's macros put in;
  // the language standard and /Zc:__cplusplus.
  CVcxprojReader reader(path("Core\\Core.vcxproj"));
  // A project in which conditions decide: the toolset holds only for Release and the language
  // standard only for Release|x64, while the folders and the option hold for both configurations.
  reader.document.parse(
      "<?xml?><Project><ItemGroup><ProjectConfiguration Include=\"Debug|x64\"/><ProjectConfiguration "
      "Include=\"Release|x64\"/></ItemGroup><PropertyGroup Condition=\" '$(Configuration)' == 'Release' \">"
      "<PlatformToolset>v143</PlatformToolset></PropertyGroup><ItemDefinitionGroup><ResourceCompile>"
      "<AdditionalIncludeDirectories>res</AdditionalIncludeDirectories><PreprocessorDefinitions>RES"
      "</PreprocessorDefinitions></ResourceCompile><ClCompile><AdditionalIncludeDirectories>&quot;a b&quot;;"
      "gen\\$(Platform)\\$(Configuration);$(IntDir)</AdditionalIncludeDirectories>"
      "<LanguageStandard Condition=\"'$(Configuration)|$(Platform)'=='Release|x64'\">stdcpp17</LanguageStandard>"
      "<AdditionalOptions>/Zc:__cplusplus %(AdditionalOptions)</AdditionalOptions></ClCompile>"
      "</ItemDefinitionGroup><ItemGroup><ClCompile Include=\"one.cpp\"><PreprocessorDefinitions>ONE"
      "</PreprocessorDefinitions></ClCompile></ItemGroup></Project>");
  const SProjectSettings built = reader.readTree("Release|x64");
  // For Release|x64 the macros turn "gen\\$(Platform)\\$(Configuration)" into gen\x64\Release.
  // $(IntDir) has no known value, so that folder is kept out of this list and reported, as
  // written, in unknownFolders.
  EXPECT_EQ(built.includeFolders, (Paths{path("Core\\a b"), path("Core\\gen\\x64\\Release")}));
  EXPECT_EQ(built.unknownFolders, (Names{"$(IntDir)"}));
  // RES belongs to the resource compiler and ONE to the single file one.cpp, so neither is a
  // define of the project.
  EXPECT_TRUE(built.defines.empty());
  EXPECT_EQ(built.compiler.version, 1930);
  EXPECT_EQ(built.compiler.languageVersion, 201703L);
  EXPECT_TRUE(built.compiler.reportsLanguage);
  // The same parsed tree is weighed again for another configuration. Neither condition holds now,
  // so the version falls back to 1600 and the language version is 0, meaning that no standard was
  // named.
  const SProjectSettings debug = reader.readTree("Debug|x64");
  EXPECT_EQ(debug.compiler.version, 1600);
  EXPECT_EQ(debug.compiler.languageVersion, 0);

  // A file that cannot be read gives its problem and nothing else.
  const SProjectSettings broken = CVcxprojReader(path("Broken\\Broken.vcxproj")).read();
  // Only the start of the message is compared, up to the line number; what follows it is left
  // open.
  EXPECT_NE(broken.problem.find("cannot be read (file read element identifier error at line 3"), std::string::npos)
      << broken.problem;
  EXPECT_TRUE(broken.sources.empty());
  EXPECT_EQ(CVcxprojReader(path("Gone\\Gone.vcxproj")).read().problem, "cannot be opened");
}

// All the conditions are weighed for Debug and Win32. Macro names, values and the words and/or are
// taken without regard to case, and an undefined macro stands for empty text, so comparing it with
// '' holds. A form that is not understood counts as holding, so its settings are kept rather than
// lost.
TEST(MsbuildConditionTest, ComparisonsOfTheConfigurationAndPlatform) {
  const struct {
    const char* condition;
    bool holds;
  } cases[] = {
      {"'$(Configuration)|$(Platform)'=='Debug|Win32'", true},
      {"'$(Configuration)|$(Platform)'=='Release|Win32'", false},
      {" '$(CONFIGURATION)' == 'debug' ", true},
      {"'$(Platform)' != 'x64'", true},
      {"'$(Configuration)'=='Release' or '$(Platform)'=='Win32'", true},
      {"'$(Configuration)'=='Debug' and '$(Platform)'=='x64'", false},
      {"('$(Configuration)'=='Debug') AND ('$(Platform)'=='Win32')", true},
      {"'$(UndefinedThing)'==''", true},
      {"exists('$(UserRootDir)\\props')", true},  // a form not weighed here
      {"false", false},
  };
  for (const auto& c : cases) EXPECT_EQ(msbuildConditionHolds(c.condition, "Debug", "Win32"), c.holds) << c.condition;
}

TEST_F(ProjectReadersTest, DefinitionsAreTakenAsTheCompilerTakesThemAndReferencesAddNoWord) {
  // Each list goes through both the .vcxproj and the .vcproj reader with one expected result, so a
  // change in how one of them splits definitions shows up here. In the last row $(Prefix)_API is
  // dropped because the name itself holds a reference, and "=1" because it has no name.
  const struct {
    const char* list;
    Names defines;
  } cases[] = {
      {"A;;B;", {"A=1", "B=1"}},
      {"\r\n  WIN32;\r\n  _DEBUG ;\r\n  %(PreprocessorDefinitions)\r\n", {"WIN32=1", "_DEBUG=1"}},
      {"$(Defines);%(X);VERSION=3", {"VERSION=3"}},
      // A value that is a reference is not known: the name stands alone.
      {"LEVEL=$(Level);$(Prefix)_API;=1; ", {"LEVEL=1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    CVcxprojReader vcxproj(path("Core\\Core.vcxproj"));
    // This project lists no configurations at all, and its unconditional definitions must still be
    // read.
    vcxproj.document.parse(std::string("<?xml?><Project><ItemDefinitionGroup><ClCompile><PreprocessorDefinitions>") +
                           c.list + "</PreprocessorDefinitions></ClCompile></ItemDefinitionGroup></Project>");
    EXPECT_EQ(defines(vcxproj.readTree()), c.defines);
    CVcprojReader vcproj(path("App\\App.vcproj"));
    std::string line = c.list;
    // In a .vcproj the list stands in an attribute, so the line breaks are taken out but the
    // blanks stay: the second row becomes "  WIN32;  _DEBUG ;  %(PreprocessorDefinitions)", and
    // the reader still has to trim each name.
    std::erase_if(line, [](char ch) { return ch == '\r' || ch == '\n'; });
    vcproj.document.parse("<?xml?><VisualStudioProject><Configurations><Configuration Name=\"D|Win32\"><Tool "
                          "Name=\"VCCLCompilerTool\" PreprocessorDefinitions=\"" +
                          line + "\"/></Configuration></Configurations></VisualStudioProject>");
    EXPECT_EQ(defines(vcproj.readTree()), c.defines);
  }
}

TEST_F(ProjectReadersTest, SolutionListsItsProjectsAndTheConfigurationsItBuilds) {
  CSolutionReader tools(path("Tools.sln"));
  // The path lists and the configuration lookup below are filled by read, so it comes first.
  tools.read();
  // The project listed by an absolute path is taken as it stands.
  EXPECT_EQ(tools.vcprojPaths,
            (Paths{path("App\\App.vcproj"), path("Legacy\\Legacy.vcproj"), path("elsewhere\\Extra.vcproj")}));
  EXPECT_TRUE(tools.vcxprojPaths.empty());
  // Asks which configuration of a project the solution builds, by the project's full path. The
  // solution's configuration is matched without regard to case, and the answer has the spelling of
  // the file.
  EXPECT_EQ(tools.projectConfiguration(path("Legacy\\Legacy.vcproj"), "debug|win32"), "Debug|Win32");
  EXPECT_EQ(tools.projectConfiguration(path("Legacy\\Legacy.vcproj"), "Release|Win32"), "Release|Win32");

  CSolutionReader modern(path("Modern.sln"));
  modern.read();
  EXPECT_TRUE(modern.vcprojPaths.empty());
  // Gone.vcxproj is listed although it has no file: the solution reader names projects without
  // opening them.
  EXPECT_EQ(modern.vcxprojPaths, (Paths{path("Broken\\Broken.vcxproj"), path("Console\\Console.vcxproj"),
                                        path("Core\\Core.vcxproj"), path("Gone\\Gone.vcxproj")}));

  // A solution configuration builds another one of a project.
  dir_.write("Map.sln",
             "Project(\"{8BC9}\") = \"Core\", \"Core\\Core.vcxproj\", \"{1F2E}\"\r\nEndProject\r\nGlobal\r\n"
             "\tGlobalSection(ProjectConfigurationPlatforms) = postSolution\r\n"
             "\t\t{1F2E}.Shipping|Any.ActiveCfg = Release|Win32\r\n\tEndGlobalSection\r\nEndGlobal\r\n");
  // The id {1F2E} ties the project's line to its line in the global section. There, Shipping|Any
  // has Release|Win32 as its ActiveCfg, so Core is read in Release|Win32. As that one exists in
  // Core, nothing is reported missing, although the name asked for was another.
  const std::vector<SProjectSettings> mapped = readSolutionSettings(path("Map.sln"), "Shipping|Any");
  ASSERT_EQ(mapped.size(), 1u);
  EXPECT_EQ(mapped[0].configuration, "Release|Win32");
  EXPECT_TRUE(mapped[0].missingConfiguration.empty());

  CSolutionReader missing(path("Missing.sln"));
  EXPECT_FALSE(missing.isOpened());
  // A solution that cannot be opened still gives one entry, which carries the problem, so a caller
  // sees the failure instead of an empty list.
  EXPECT_EQ(readSolutionSettings(path("Missing.sln"), "")[0].problem, "cannot be opened");
}

TEST_F(ProjectReadersTest, MissingProjectFilesReadNothing) {
  CDspReader dsp(path("Missing.dsp"));
  EXPECT_FALSE(dsp.isOpened());
  // Reading after a failed open is allowed and returns settings that hold the problem; a caller
  // need not ask isOpened first.
  EXPECT_EQ(dsp.read().problem, "cannot be opened");
  const SProjectSettings vcproj = readProjectSettings(path("Missing.vcproj"), "");
  EXPECT_EQ(vcproj.problem, "cannot be opened");
  EXPECT_TRUE(vcproj.defines.empty());
}

}  // namespace
