// The views analyse a project as one configuration of its build does: the
// defines and include folders of the C++ compiler's own settings for that
// configuration in each project format, the words the project's compiler
// predefines, the user's own words and include folders above them, and
// includes found where the compiler finds them. Each project of the table is
// opened through the headless IDE in each configuration, and the Macro,
// Active File and function views are asked what they hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/class_record.h"
#include "frontend/source_object.h"
#include "functionviews/function_view_engine.h"
#include "headless/headless_ide.h"
#include "host/active_view_engine.h"
#include "host/engine_options.h"
#include "host/plotra_api.h"
#include "host/plotra_app.h"
#include "host/plotra_library.h"
#include "macroviews/element_box.h"
#include "macroviews/macro_view_engine.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "plotra_test/temp_dir.h"

namespace {

// The project's code: what it holds depends on every kind of setting.
const char* const kSource =
    "#include \"api.h\"\n"          // quoted, in the project's first include folder (a name with a blank)
    "#include <store_ns.h>\n"       // angle, in the project's first folder
    "#include \"listed.h\"\n"       // quoted, in the options' include list
    "#include <listed_angle.h>\n"   // angle, in the options' list
    "#include <memory>\n"           // a folder of that name comes first; the header is in the next folder
    "#include \"big.h\"\n"          // too large in the first folder; read from the next
    "#include \"sub/chain.h\"\n"    // its own include finds a header beside an outer includer
    "#include <nowhere.h>\n"        // found nowhere: named
    "#ifdef _DEBUG\n"
    "class DebugOnly { int d; };\n"
    "#endif\n"
    "#ifdef NDEBUG\n"
    "class ReleaseOnly { int r; };\n"
    "#endif\n"
    "#if defined(_DEBUG) && defined(NDEBUG)\n"
    "class BothConfigurations { int b; };\n"
    "#endif\n"
    "#ifdef BASE_ONLY\n"
    "class BaseSettings { int b; };\n"
    "#endif\n"
    "#ifdef RC_ONLY\n"
    "class ResourceSettings { int r; };\n"
    "#endif\n"
    "#if (LEVEL) == 3\n"
    "class HighLevel { int level; };\n"
    "#endif\n"
    "#if defined(_MSC_VER) && _MSC_VER >= 1200 && defined(_WIN32)\n"
    "class CompilerKnown { int k; };\n"
    "#else\n"
    "class NoCompiler { int k; };\n"
    "#endif\n"
    "#if USER_LEVEL == 8\n"
    "class UserWins { int u; };\n"
    "#else\n"
    "class ProjectWins { int p; };\n"
    "#endif\n"
    "class LIB_CLASS { public: int size(); };\n"
    "namespace STORE_NS { class Store { public: int count(); }; }\n"
    "MYLIB_API int makeWidget(int n) {\n"
    "  if (n > 2) return 1;\n"
    "  return 0;\n"
    "}\n";
constexpr int kMakeWidgetLine = 45;  // in its body

// How a project of each format names its two configurations: the Debug one
// first (the default), each with its own words; the IDE's base settings and
// the resource compiler's words, which are not the build's; an include
// folder with a blank in its name, a value with blanks.
struct SProjectFormat {
  const char* name;
  const char* opened;  // what the IDE opens, inside the project tree
  const char* release;  // the name of the Release configuration
  std::vector<std::pair<const char*, const char*>> files;
};

const SProjectFormat kFormats[] = {
    {"dsp",
     "proj/app.dsp",
     "app - Win32 Release",
     {{"proj/app.dsp",
       "# Microsoft Developer Studio Generated Build File, Format Version 6.00\r\n"
       "CFG=app - Win32 Debug\r\n"
       "!IF  \"$(CFG)\" == \"app - Win32 Release\"\r\n"
       "# ADD BASE CPP /nologo /D \"BASE_ONLY\" /c\r\n"
       "# ADD CPP /nologo /W3 /I \"..\\my inc\" /I \"..\\std\" /D \"WIN32\" /D \"NDEBUG\" /D \"LEVEL=1 + 2\" "
       "/D \"LIB_CLASS=Widget\" /D \"USER_LEVEL=7\" /c\r\n"
       "# ADD RSC /l 0x409 /d \"RC_ONLY\"\r\n"
       "!ELSEIF  \"$(CFG)\" == \"app - Win32 Debug\"\r\n"
       "# ADD BASE CPP /nologo /D \"BASE_ONLY\" /c\r\n"
       "# ADD CPP /nologo /W3 /I \"..\\my inc\" /I \"..\\std\" /D \"WIN32\" /D \"_DEBUG\" /D \"LEVEL=1 + 2\" "
       "/D \"LIB_CLASS=Widget\" /D \"USER_LEVEL=7\" /c\r\n"
       "# ADD RSC /l 0x409 /d \"RC_ONLY\"\r\n"
       "!ENDIF\r\n"
       "# Begin Target\r\n# Name \"app - Win32 Release\"\r\n# Name \"app - Win32 Debug\"\r\n"
       "# Begin Source File\r\nSOURCE=.\\src\\app.cpp\r\n# End Source File\r\n# End Target\r\n"}}},
    {"vcproj",
     "proj/app.vcproj",
     "Release|Win32",
     {{"proj/app.vcproj",
       // Generators write several attributes on one line.
       "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n"
       "<VisualStudioProject ProjectType=\"Visual C++\" Version=\"8.00\" Name=\"app\"><Configurations>\r\n"
       "<Configuration Name=\"Debug|Win32\"><Tool Name=\"VCCLCompilerTool\" AdditionalIncludeDirectories="
       "\"&quot;$(ProjectDir)..\\my inc&quot;;..\\std\" PreprocessorDefinitions=\"WIN32;_DEBUG;LEVEL=1 + 2;"
       "LIB_CLASS=Widget;USER_LEVEL=7\"/><Tool Name=\"VCResourceCompilerTool\" PreprocessorDefinitions=\"RC_ONLY\"/>"
       "</Configuration>\r\n"
       "<Configuration Name=\"Release|Win32\"><Tool Name=\"VCCLCompilerTool\" AdditionalIncludeDirectories="
       "\"&quot;..\\my inc&quot;;..\\std\" PreprocessorDefinitions=\"WIN32;NDEBUG;LEVEL=1 + 2;LIB_CLASS=Widget;"
       "USER_LEVEL=7\"/><Tool Name=\"VCResourceCompilerTool\" PreprocessorDefinitions=\"RC_ONLY\"/></Configuration>"
       "\r\n</Configurations><Files><Filter Name=\"Source Files\"><File RelativePath=\".\\src\\app.cpp\"/></Filter>"
       "</Files></VisualStudioProject>\r\n"}}},
    {"sln with vcxproj",
     "app.sln",
     "Release|Win32",
     {{"app.sln",
       "Microsoft Visual Studio Solution File, Format Version 11.00\r\n"
       "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"app\", \"proj\\app.vcxproj\", \"{1}\"\r\n"
       "EndProject\r\n"},
      {"proj/app.vcxproj",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Project ToolsVersion=\"4.0\">\r\n"
       "  <ItemGroup Label=\"ProjectConfigurations\">\r\n"
       "    <ProjectConfiguration Include=\"Debug|Win32\"/>\r\n    <ProjectConfiguration Include=\"Release|Win32\"/>\r\n"
       "  </ItemGroup>\r\n"
       "  <ItemDefinitionGroup>\r\n    <ClCompile>\r\n"
       "      <PreprocessorDefinitions>WIN32;LEVEL=1 + 2;LIB_CLASS=Widget;USER_LEVEL=7;%(PreprocessorDefinitions)"
       "</PreprocessorDefinitions>\r\n"
       "      <AdditionalIncludeDirectories>$(SolutionDir)my inc;..\\std;%(AdditionalIncludeDirectories)"
       "</AdditionalIncludeDirectories>\r\n"
       "    </ClCompile>\r\n"
       "    <ResourceCompile><PreprocessorDefinitions>RC_ONLY</PreprocessorDefinitions></ResourceCompile>\r\n"
       "  </ItemDefinitionGroup>\r\n"
       "  <ItemDefinitionGroup Condition=\"'$(Configuration)|$(Platform)'=='Debug|Win32'\">\r\n"
       "    <ClCompile><PreprocessorDefinitions>_DEBUG;%(PreprocessorDefinitions)</PreprocessorDefinitions></ClCompile>\r\n"
       "  </ItemDefinitionGroup>\r\n"
       "  <ItemDefinitionGroup Condition=\"'$(Configuration)|$(Platform)'=='Release|Win32'\">\r\n"
       "    <ClCompile><PreprocessorDefinitions>NDEBUG;%(PreprocessorDefinitions)</PreprocessorDefinitions></ClCompile>\r\n"
       "  </ItemDefinitionGroup>\r\n"
       "  <ItemGroup>\r\n    <ClCompile Include=\"src\\app.cpp\" />\r\n  </ItemGroup>\r\n</Project>\r\n"}}},
};

void PrintTo(const SProjectFormat& format, std::ostream* out) { *out << format.name; }

// The box of the element of that name, searched depth first.
const SElementBox* findBox(const ElementTree& tree, const std::string& name) {
  for (const SElementBox& box : tree) {
    if (box.element != nullptr && box.element->name == name) return &box;
    if (const SElementBox* inner = findBox(box.children, name)) return inner;
  }
  return nullptr;
}

class ProjectSettingsTest : public ::testing::TestWithParam<SProjectFormat> {
 protected:
  void SetUp() override {
    std::filesystem::copy(std::string(PLOTRA_SOURCE_DIR) + "/content", install_.path(),
                          std::filesystem::copy_options::recursive);
    platform::setInstallFolder(install_.win());
    // The user's include list, as Include.ini holds it, chosen as current.
    install_.write("Include.ini", "1\r\n" + tree_.win("listed") + "\r\n0\r\n0\r\n0\r\n");
    tree_.write("my inc/api.h", "#pragma once\n#define MYLIB_API __declspec(dllexport)\n");
    tree_.write("my inc/store_ns.h", "#define STORE_NS warehouse\n");
    tree_.write("my inc/memory/readme.txt", "a folder named as a header\n");
    {
      std::ofstream huge(tree_.host("my inc/big.h"));
    }
    std::filesystem::resize_file(tree_.host("my inc/big.h"), CSourceObject::kLargestFileBytes + 1);
    tree_.write("std/memory", "class SmartPointer { int p; };\n");
    tree_.write("std/big.h", "class BigFound { int b; };\n");
    tree_.write("listed/listed.h", "class Listed { };\n");
    tree_.write("listed/listed_angle.h", "class ListedAngle { };\n");
    tree_.write("proj/src/sub/chain.h", "#include \"deeper/inner.h\"\n");
    tree_.write("proj/src/sub/deeper/inner.h", "#include \"sibling.h\"\n");
    tree_.write("proj/src/sub/sibling.h", "class Sibling { int s; };\n");
    tree_.write("proj/src/app.cpp", kSource);
    for (const auto& [path, text] : GetParam().files) tree_.write(path, text);
    loadEngineLibrary();
    theApp().options().includeDirectory = 0;
    theApp().settingsChanged();
    headless::CHeadlessIde::SSettings settings;
    settings.timeoutMs = 120000;
    ide_ = std::make_unique<headless::CHeadlessIde>(settings);
  }
  void TearDown() override {
    unloadEngineLibrary();
    ide_.reset();
    platform::setInstallFolder("");
  }

  void show(int type, int line = 0) {
    std::string error;
    ASSERT_TRUE(ide_->showView(type, type == MACRO_PROJECT ? "" : tree_.host("proj/src/app.cpp"), line, error))
        << error;
  }
  // The Macro views' model, one "kind name" a line.
  std::set<std::string> macroModel() {
    const std::string file = tree_.win("model.txt");
    EXPECT_TRUE(writeMacroModel(file.c_str()));
    std::ifstream in(tree_.host("model.txt"));
    std::set<std::string> elements;
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      std::string kind, name;
      std::getline(fields, kind, '\t');
      std::getline(fields, name, '\t');
      elements.insert(kind + " " + name);
    }
    return elements;
  }
  // What every view holds of the configuration's classes.
  void expectViews(const char* configurationClass, const char* otherClass, const char* userClass) {
    testing::internal::CaptureStdout();
    show(MACRO_PROJECT);
    const std::string console = testing::internal::GetCapturedStdout();
    const std::set<std::string> model = macroModel();
    for (const std::string held :
         {"class HighLevel", "class CompilerKnown", "class Widget", "namespace warehouse", "class warehouse::Store",
          "function makeWidget", "class Listed", "class ListedAngle", "class SmartPointer", "class BigFound",
          "class Sibling"})
      EXPECT_TRUE(model.count(held)) << held;
    EXPECT_TRUE(model.count(std::string("class ") + configurationClass)) << configurationClass;
    EXPECT_TRUE(model.count(std::string("class ") + userClass)) << userClass;
    for (const std::string left : {"class BothConfigurations", "class BaseSettings", "class ResourceSettings",
                                   "class NoCompiler", "class LIB_CLASS", "namespace STORE_NS"})
      EXPECT_FALSE(model.count(left)) << left;
    EXPECT_FALSE(model.count(std::string("class ") + otherClass)) << otherClass;
    // The includes found nowhere are said, the angle one among them.
    EXPECT_NE(console.find("Analysis: 1 include not found: <nowhere.h>\n"), std::string::npos) << console;

    show(ACTIVE_FILE);
    const ElementTree& boxes = theApp().activeFileView()->panels().tree(0);
    for (const char* held : {configurationClass, userClass, "HighLevel", "CompilerKnown", "Widget", "makeWidget"})
      EXPECT_NE(findBox(boxes, held), nullptr) << held;
    for (const char* left : {otherClass, "BothConfigurations", "BaseSettings", "ResourceSettings", "NoCompiler"})
      EXPECT_EQ(findBox(boxes, left), nullptr) << left;

    show(FUNCTION_FLOW, kMakeWidgetLine);
    const std::vector<std::string> names = theApp().functionView()->functionNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "makeWidget"), names.end());
  }

  plotra_test::ScopedRegistry registry_;
  plotra_test::TempDir install_;
  plotra_test::TempDir tree_;
  std::unique_ptr<headless::CHeadlessIde> ide_;
};

TEST_P(ProjectSettingsTest, TheViewsSeeWhatOneConfigurationOfTheBuildSees) {
  std::string error;
  // The default configuration: Debug.
  ASSERT_TRUE(ide_->openSolution(tree_.host(GetParam().opened), error)) << error;
  expectViews("DebugOnly", "ReleaseOnly", "ProjectWins");

  // A word the user adds stands above the project's of the same name, is
  // analysed at once by every view, and the pass says so.
  std::string word = "USER_LEVEL";
  std::string value = "8";
  addDefinedText(true, word.data(), true, value.data());
  expectViews("DebugOnly", "ReleaseOnly", "UserWins");
  EXPECT_NE(theApp().activeFileView()->statusText().find("your word USER_LEVEL=8 stands above the project's 7"),
            std::string::npos)
      << theApp().activeFileView()->statusText();

  // Another configuration, by the name the file writes it.
  ASSERT_TRUE(ide_->closeSolution(error)) << error;
  ASSERT_TRUE(ide_->openSolution(tree_.host(GetParam().opened), error, GetParam().release)) << error;
  expectViews("ReleaseOnly", "DebugOnly", "UserWins");

  // A configuration the project lacks is refused, naming those it has.
  ASSERT_TRUE(ide_->closeSolution(error)) << error;
  EXPECT_FALSE(ide_->openSolution(tree_.host(GetParam().opened), error, "Profile"));
  EXPECT_NE(error.find("has no configuration \"Profile\"; it has "), std::string::npos) << error;

  // Closed, the project's words are gone with it.
  EXPECT_TRUE(theApp().options().projectPredefinedWords.empty());
  EXPECT_TRUE(theApp().options().projectIncludeFolders.empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, ProjectSettingsTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<SProjectFormat>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
