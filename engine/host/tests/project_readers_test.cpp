#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/dsp_reader.h"
#include "host/solution_reader.h"
#include "host/vcproj_reader.h"
#include "host/vcxproj_reader.h"
#include "plotra_test/temp_dir.h"
#include "support/project_fixtures.h"

namespace {

using Paths = std::vector<std::string>;
using Texts = std::set<std::string>;

class ProjectReadersTest : public ::testing::Test {
 protected:
  void SetUp() override { host_test::copyProjectFixtures(dir_); }
  std::string path(const std::string& relative) const { return dir_.win(relative); }
  // A path as the console lines write it.
  std::string shown(const std::string& relative) const { return dir_.host(relative); }

  plotra_test::TempDir dir_;
};

TEST_F(ProjectReadersTest, DspGivesItsSourcesAndCompilerDefines) {
  CDspReader reader(path("Scribble\\Scribble.dsp"));
  ASSERT_TRUE(reader.isOpened());
  testing::internal::CaptureStdout();
  reader.read();
  const std::string console = testing::internal::GetCapturedStdout();

  EXPECT_EQ(reader.relativeSourcePaths, (Paths{".\\MainFrm.cpp", ".\\Scribble.cpp", ".\\Scrib View.cpp",
                                               ".\\StdAfx.cpp", "..\\common\\util.c", path("shared\\shared.cc")}));
  // Names are matched without regard to case ("StdAfx.cpp" is stdafx.cpp);
  // the missing MainFrm.cpp is left out.
  const Paths full{path("Scribble\\Scribble.cpp"), path("Scribble\\Scrib View.cpp"), path("Scribble\\StdAfx.cpp"),
                   path("common\\util.c"), path("shared\\shared.cc")};
  EXPECT_EQ(reader.fullSourcePaths, full);
  EXPECT_EQ(reader.defines, (Texts{"LEVEL=2", "NDEBUG", "UTIL_ONLY", "WIN32", "_AFXDLL", "_DEBUG", "_MBCS", "_WINDOWS"}));
  EXPECT_EQ(reader.includeFolders, (Paths{"..\\include", "..\\common"}));

  std::string expected = "Source file: " + shown("Scribble/MainFrm.cpp") + " cannot be opened\n";
  for (const char* p :
       {"Scribble/Scribble.cpp", "Scribble/Scrib View.cpp", "Scribble/StdAfx.cpp", "common/util.c", "shared/shared.cc"})
    expected += "Project source: " + shown(p) + "\n";
  EXPECT_EQ(console, expected);
}

TEST_F(ProjectReadersTest, DspLinesTakenOneByOne) {
  const struct {
    const char* line;
    Paths sources;
    Texts defines;
    Paths folders;
  } cases[] = {
      {"SOURCE=src\\a.cpp", {"src\\a.cpp"}, {}, {}},
      {"SOURCE=\"src dir\\a.cpp\"", {"src dir\\a.cpp"}, {}, {}},
      {"SOURCE=.\\b.CC", {".\\b.CC"}, {}, {}},
      {"SOURCE=.\\a.h", {}, {}, {}},
      {"SOURCE=.\\a.cxx", {}, {}, {}},
      {"# ADD CPP /D \"A\" /D \"B=1\" /I \"inc\"", {}, {"A", "B=1"}, {"inc"}},
      // Folders in the order the compiler searches them, each once.
      {"# ADD CPP /I \"z\" /I \"a\" /I \"Z\"", {}, {}, {"z", "a"}},
      {"# ADD BASE CPP /D \"A\" /I \"inc\"", {}, {"A"}, {}},
      {"# ADD CPP /D A /D \"\" /D", {}, {}, {}},
      {"# ADD RSC /l 0x409 /d \"_DEBUG\"", {}, {}, {}},
      {"SOURCE=", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    CDspReader reader(path("Scribble\\Scribble.dsp"));
    reader.readLines({c.line});
    EXPECT_EQ(reader.relativeSourcePaths, c.sources);
    EXPECT_EQ(reader.defines, c.defines);
    EXPECT_EQ(reader.includeFolders, c.folders);
  }
}

TEST_F(ProjectReadersTest, VcprojGivesItsFilesAndDefinesOfEveryConfiguration) {
  CVcprojReader app(path("App\\App.vcproj"));
  testing::internal::CaptureStdout();
  app.read();
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(app.relativeSourcePaths, (Paths{".\\app.cpp", "..\\shared\\shared.cc", ".\\stdafx.cpp", ".\\gone.cpp"}));
  const Paths full{path("App\\app.cpp"), path("shared\\shared.cc"), path("App\\stdafx.cpp")};
  EXPECT_EQ(app.fullSourcePaths, full);
  EXPECT_EQ(app.defines, (Texts{"NDEBUG", "WIN32", "_CONSOLE", "_CRT_SECURE_NO_WARNINGS", "_DEBUG"}));
  EXPECT_EQ(app.includeFolders, (Paths{"..\\Legacy"}));
  EXPECT_EQ(console, "Project File Open Error: " + shown("App/gone.cpp") + "\nProject source: " + shown("App/app.cpp") +
                         "\nProject source: " + shown("shared/shared.cc") +
                         "\nProject source: " + shown("App/stdafx.cpp") + "\n");

  // The older layout, with "," between defines and upper-case endings.
  CVcprojReader legacy(path("Legacy\\Legacy.vcproj"));
  testing::internal::CaptureStdout();
  legacy.read();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(legacy.fullSourcePaths, (Paths{path("Legacy\\legacy.cpp"), path("Legacy\\Parser.C")}));
  EXPECT_EQ(legacy.defines, (Texts{"NDEBUG", "WIN32", "_DEBUG", "_LIB"}));
}

TEST_F(ProjectReadersTest, VcprojLinesTakenOneByOne) {
  const struct {
    const char* line;
    Paths sources;
    Texts defines;
    Paths folders = {};
  } cases[] = {
      {"\t\t\t\tRelativePath=\".\\a.cpp\"", {".\\a.cpp"}, {}},
      // The IDE writes its XML's references into attributes.
      {"RelativePath=\".\\amp&amp;x.cpp\"", {".\\amp&x.cpp"}, {}},
      // Numeric references; a bare '&', an unknown name and a reference too
      // long to be one stay as written.
      {"RelativePath=\"&#97;&#x62;&#X63;&#200;.cpp\"", {"abc&#200;.cpp"}, {}},
      {"RelativePath=\"a & b &c &unknown; &amp.cpp\"", {"a & b &c &unknown; &amp.cpp"}, {}},
      {"RelativePath=\"&#0000000000097;&&amp;&.cpp\"", {"&#0000000000097;&&&.cpp"}, {}},
      {"PreprocessorDefinitions=\"NAME=&quot;lib&quot;;API=__declspec(dllexport)\"", {},
       {"API=__declspec(dllexport)", "NAME=\"lib\""}},
      {"AdditionalIncludeDirectories=\"&quot;..\\my inc&quot;;..\\b,..\\B\"", {}, {}, {"..\\my inc", "..\\b"}},
      {"<File RelativePath=\"b.C\">", {"b.C"}, {}},
      {"RelativePath=\"a.h\"", {}, {}},
      {"RelativePath=\"\"", {}, {}},
      {"RelativePath=\"open.cpp", {}, {}},
      {"PreprocessorDefinitions=\"A;B,C;;D=1\"", {}, {"A", "B", "C", "D=1"}},
      // Names to undefine are not defines.
      {"UndefinePreprocessorDefinitions=\"X\"", {}, {}},
      {"PreprocessorDefinitions=A", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    CVcprojReader reader(path("App\\App.vcproj"));
    reader.readLines({c.line});
    EXPECT_EQ(reader.relativeSourcePaths, c.sources);
    EXPECT_EQ(reader.defines, c.defines);
    EXPECT_EQ(reader.includeFolders, c.folders);
  }
  // Only the compiler's folders: the resource compiler has its own.
  CVcprojReader reader(path("App\\App.vcproj"));
  reader.readLines({"<Tool", "Name=\"VCResourceCompilerTool\"", "AdditionalIncludeDirectories=\"res\"", "/>", "<Tool",
                    "Name=\"VCCLCompilerTool\"", "AdditionalIncludeDirectories=\"inc\"", "/>"});
  EXPECT_EQ(reader.includeFolders, (Paths{"inc"}));
}

TEST_F(ProjectReadersTest, VcxprojGivesItsItemsDefinesAndFolders) {
  CVcxprojReader core(path("Core\\Core.vcxproj"));
  testing::internal::CaptureStdout();
  core.read();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Source file: " + shown("Core/missing.cpp") + " cannot be opened\n");
  EXPECT_EQ(core.fullSourcePaths, (Paths{path("Core\\core.cpp"), path("shared\\shared.cc"),
                                         path("abs\\absolute.cpp"), path("Core\\stdafx.cpp")}));
  // The reference to the inherited definitions is no word; the folders are
  // kept as written.
  EXPECT_EQ(core.defines, (Texts{"NDEBUG", "WIN32", "_DEBUG", "_LIB"}));
  EXPECT_EQ(core.includeFolders, (Paths{"..\\include", "$(ProjectDir)", "%(AdditionalIncludeDirectories)"}));
  // The compiler's alone, and the XML's references read.
  CVcxprojReader folders(path("Core\\Core.vcxproj"));
  folders.document.parse(
      "<?xml?><Project><ResourceCompile><AdditionalIncludeDirectories>res</AdditionalIncludeDirectories>"
      "</ResourceCompile><ClCompile><AdditionalIncludeDirectories>&quot;a b&quot;;c&amp;d</AdditionalIncludeDirectories>"
      "</ClCompile></Project>");
  folders.readTree(folders.document.root);
  EXPECT_EQ(folders.includeFolders, (Paths{"a b", "c&d"}));

  // A list that ends in ";" gives no empty word.
  CVcxprojReader console(path("Console\\Console.vcxproj"));
  console.read();
  EXPECT_EQ(console.fullSourcePaths, (Paths{path("Console\\Console.cpp")}));
  EXPECT_EQ(console.defines, (Texts{"UNICODE", "_CONSOLE", "_DEBUG"}));

  for (const char* unreadable : {"Broken\\Broken.vcxproj", "Gone\\Gone.vcxproj"}) {
    CVcxprojReader reader(path(unreadable));
    reader.read();
    EXPECT_TRUE(reader.relativeSourcePaths.empty()) << unreadable;
    EXPECT_TRUE(reader.defines.empty()) << unreadable;
  }
}

TEST_F(ProjectReadersTest, DefinitionsAreTakenAsTheCompilerTakesThemAndReferencesAddNoWord) {
  // The pieces of one list of definitions, and the words they give.
  const struct {
    const char* list;
    Texts defines;
  } cases[] = {
      {"A;;B;", {"A", "B"}},
      {"\r\n  WIN32;\r\n  _DEBUG ;\r\n  %(PreprocessorDefinitions)\r\n", {"WIN32", "_DEBUG"}},
      {"$(Defines);%(X);VERSION=3", {"VERSION=3"}},
      // A value that is a reference is not known: the name stands alone.
      {"LEVEL=$(Level);$(Prefix)_API;=1; ", {"LEVEL"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    CVcxprojReader vcxproj(path("Core\\Core.vcxproj"));
    vcxproj.document.parse(std::string("<?xml?><Project><PreprocessorDefinitions>") + c.list +
                           "</PreprocessorDefinitions></Project>");
    vcxproj.readTree(vcxproj.document.root);
    EXPECT_EQ(vcxproj.defines, c.defines);
    // The same list in a .vcproj (where a line holds no line end).
    std::string line = c.list;
    std::erase_if(line, [](char ch) { return ch == '\r' || ch == '\n'; });
    CVcprojReader vcproj(path("App\\App.vcproj"));
    vcproj.readLines({"PreprocessorDefinitions=\"" + line + "\""});
    EXPECT_EQ(vcproj.defines, c.defines);
  }
}

TEST_F(ProjectReadersTest, SolutionListsItsProjectsByFullPathInByteOrder) {
  CSolutionReader tools(path("Tools.sln"));
  tools.read();
  // The project listed by an absolute path is taken as it stands.
  EXPECT_EQ(tools.vcprojPaths,
            (Paths{path("App\\App.vcproj"), path("Legacy\\Legacy.vcproj"), path("elsewhere\\Extra.vcproj")}));
  EXPECT_TRUE(tools.vcxprojPaths.empty());

  CSolutionReader modern(path("Modern.sln"));
  modern.read();
  EXPECT_TRUE(modern.vcprojPaths.empty());
  EXPECT_EQ(modern.vcxprojPaths, (Paths{path("Broken\\Broken.vcxproj"), path("Console\\Console.vcxproj"),
                                        path("Core\\Core.vcxproj"), path("Gone\\Gone.vcxproj")}));

  CSolutionReader missing(path("Missing.sln"));
  EXPECT_FALSE(missing.isOpened());
  missing.read();
  EXPECT_TRUE(missing.vcprojPaths.empty());
}

TEST_F(ProjectReadersTest, MissingProjectFilesReadNothing) {
  testing::internal::CaptureStdout();
  CDspReader dsp(path("Missing.dsp"));
  dsp.read();
  // The line of a project file that does not open names it.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Project: " + shown("Missing.dsp") + " : cannot be opened\n");
  EXPECT_FALSE(dsp.isOpened());
  EXPECT_TRUE(dsp.relativeSourcePaths.empty());

  CVcprojReader vcproj(path("Missing.vcproj"));
  vcproj.read();
  EXPECT_FALSE(vcproj.isOpened());
  EXPECT_TRUE(vcproj.defines.empty());
}

}  // namespace
