// The views analyse a project as its build does: the defines and include
// folders each project format names, the user's own words and include
// folders, and a change of any of them analysed again. Each project of the
// table is opened through the headless IDE, and the Macro, Active File and
// function views are asked what they hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/class_record.h"
#include "functionviews/function_view_engine.h"
#include "headless/headless_ide.h"
#include "host/active_view_engine.h"
#include "host/engine_options.h"
#include "host/plotra_api.h"
#include "host/plotra_app.h"
#include "host/plotra_library.h"
#include "macroviews/element_box.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "plotra_test/temp_dir.h"

namespace {

// The project's code: what it holds depends on every kind of setting.
const char* const kSource =
    "#include \"api.h\"\n"            // quoted, found in the project's include folder
    "#include <store_ns.h>\n"         // angle, found in the project's include folder
    "#include \"listed.h\"\n"         // quoted, found in the options' include list
    "#include <listed_angle.h>\n"     // angle, in the options' list only: not followed
    "#ifdef USE_FAST_PATH\n"
    "class FastCache { public: int get(); };\n"
    "#else\n"
    "class SlowCache { public: int get(); };\n"
    "#endif\n"
    "#if LEVEL > 2\n"
    "class HighLevel { int level; };\n"
    "#endif\n"
    "class LIB_CLASS { public: int size(); };\n"
    "#ifdef USER_WORD\n"
    "class UserWord { int word; };\n"
    "#endif\n"
    "namespace STORE_NS { class Store { public: int count(); }; }\n"
    "MYLIB_API int makeWidget(int n) {\n"
    "  if (n > LEVEL) return 1;\n"
    "  return 0;\n"
    "}\n";
constexpr int kMakeWidgetLine = 19;  // in its body

// How a project of each format names the settings: USE_FAST_PATH a flag,
// LEVEL a number, LIB_CLASS a text; the include folder relative, or through
// an IDE macro.
struct SProjectFormat {
  const char* name;
  const char* opened;  // what the IDE opens, inside the project tree
  std::vector<std::pair<const char*, const char*>> files;
};

const SProjectFormat kFormats[] = {
    {"dsp",
     "proj/app.dsp",
     {{"proj/app.dsp",
       "# ADD BASE CPP /nologo /I \"..\\base\" /D \"WIN32\"\r\n"
       "# ADD CPP /nologo /W3 /I \"..\\inc\" /D \"WIN32\" /D \"USE_FAST_PATH\" /D \"LEVEL=3\" /D \"LIB_CLASS=Widget\" /c\r\n"
       "SOURCE=.\\src\\app.cpp\r\n"}}},
    {"vcproj",
     "proj/app.vcproj",
     {{"proj/app.vcproj",
       "<VisualStudioProject ProjectType=\"Visual C++\" Version=\"8.00\" Name=\"app\">\r\n"
       "\t<Configurations>\r\n\t\t<Configuration Name=\"Release|Win32\">\r\n"
       "\t\t\t<Tool\r\n\t\t\t\tName=\"VCCLCompilerTool\"\r\n"
       "\t\t\t\tAdditionalIncludeDirectories=\"&quot;$(ProjectDir)..\\inc&quot;\"\r\n"
       "\t\t\t\tPreprocessorDefinitions=\"WIN32;USE_FAST_PATH;LEVEL=3;LIB_CLASS=Widget\"\r\n\t\t\t/>\r\n"
       "\t\t</Configuration>\r\n\t</Configurations>\r\n"
       "\t<Files>\r\n\t\t<File RelativePath=\".\\src\\app.cpp\">\r\n\t\t</File>\r\n\t</Files>\r\n"
       "</VisualStudioProject>\r\n"}}},
    {"sln with vcxproj",
     "app.sln",
     {{"app.sln",
       "Microsoft Visual Studio Solution File, Format Version 11.00\r\n"
       "Project(\"{8BC9CEB8-8B4A-11D0-8D11-00A0C91BC942}\") = \"app\", \"proj\\app.vcxproj\", \"{1}\"\r\n"
       "EndProject\r\n"},
      {"proj/app.vcxproj",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Project>\r\n  <ItemDefinitionGroup>\r\n    <ClCompile>\r\n"
       "      <PreprocessorDefinitions>WIN32;USE_FAST_PATH;LEVEL=3;LIB_CLASS=Widget;%(PreprocessorDefinitions)"
       "</PreprocessorDefinitions>\r\n"
       "      <AdditionalIncludeDirectories>$(SolutionDir)inc;%(AdditionalIncludeDirectories)"
       "</AdditionalIncludeDirectories>\r\n"
       "    </ClCompile>\r\n  </ItemDefinitionGroup>\r\n"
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
    tree_.write("inc/api.h", "#pragma once\n#define MYLIB_API __declspec(dllexport)\n");
    tree_.write("inc/store_ns.h", "#define STORE_NS warehouse\n");
    tree_.write("listed/listed.h", "class Listed { };\n");
    tree_.write("listed/listed_angle.h", "class ListedAngle { };\n");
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

  plotra_test::ScopedRegistry registry_;
  plotra_test::TempDir install_;
  plotra_test::TempDir tree_;
  std::unique_ptr<headless::CHeadlessIde> ide_;
};

TEST_P(ProjectSettingsTest, TheViewsSeeWhatTheBuildSees) {
  std::string error;
  ASSERT_TRUE(ide_->openSolution(tree_.host(GetParam().opened), error)) << error;

  show(MACRO_PROJECT);
  const std::set<std::string> model = macroModel();
  for (const char* held : {"class FastCache", "class HighLevel", "class Widget", "namespace warehouse",
                           "class warehouse::Store", "function makeWidget", "class Listed"})
    EXPECT_TRUE(model.count(held)) << held;
  for (const char* left : {"class SlowCache", "class LIB_CLASS", "namespace STORE_NS", "class ListedAngle",
                           "class UserWord"})
    EXPECT_FALSE(model.count(left)) << left;

  show(ACTIVE_FILE);
  const ElementTree& boxes = theApp().activeFileView()->panels().tree(0);
  for (const char* held : {"FastCache", "HighLevel", "Widget", "warehouse", "makeWidget"})
    EXPECT_NE(findBox(boxes, held), nullptr) << held;
  EXPECT_EQ(findBox(boxes, "SlowCache"), nullptr);

  show(FUNCTION_FLOW, kMakeWidgetLine);
  CFunctionViewEngine& functions = *theApp().functionView();
  const std::vector<std::string> names = functions.functionNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "makeWidget"), names.end());

  // A word the user adds is analysed at once by every view.
  addDefined(true, const_cast<char*>("USER_WORD"), false, 0);
  show(MACRO_PROJECT);
  EXPECT_TRUE(macroModel().count("class UserWord"));
  show(ACTIVE_FILE);
  EXPECT_NE(findBox(theApp().activeFileView()->panels().tree(0), "UserWord"), nullptr);

  // Closed, the project's words are gone with it.
  ASSERT_TRUE(ide_->closeSolution(error)) << error;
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
