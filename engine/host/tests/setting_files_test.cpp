#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/engine_options.h"
#include "platform/settings_folder.h"
#include "plotra_test/temp_dir.h"
#include "support/registry_values.h"

namespace {

class SettingFilesTest : public ::testing::Test {
 protected:
  std::unique_ptr<CEngineOptions> makeOptions() {
    return std::make_unique<CEngineOptions>(dir_.win("Plotra.dll"));
  }
  static std::vector<std::string> names(const PredefinedWordSet& words) {
    std::vector<std::string> result;
    for (const SPredefinedWord& word : words)
      result.push_back(word.name + (word.hasValue ? "=" + word.value : ""));
    return result;
  }

  plotra_test::ScopedRegistry registry_;
  plotra_test::TempDir dir_;
};

TEST_F(SettingFilesTest, PredefinedWordsReadAsLinePairs) {
  const struct {
    const char* file;
    std::vector<std::string> words;
  } cases[] = {
      // A name, an empty value line, and a last name without its value line.
      {"FIRST\n\nSECOND\n", {"FIRST"}},
      // Two pairs of one name: the first one stays.
      {"A\n1\nA\n2\n", {"A=1"}},
      // A value is the text of its line: a number, or any other.
      {"B\r\n-7\r\nA\r\n12abc\r\nC\r\n__declspec(dllexport)\r\n", {"A=12abc", "B=-7", "C=__declspec(dllexport)"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    dir_.write("predefined.ini", c.file);
    auto options = makeOptions();
    EXPECT_EQ(names(options->commonPredefinedWords), c.words);
  }
}

TEST_F(SettingFilesTest, IncludeListsReadAsCountedSections) {
  const struct {
    const char* file;
    std::vector<std::vector<std::string>> lists;
  } cases[] = {
      {"1\nZ:\\a\n2\nZ:\\b\nZ:\\c\n0\n1\nZ:\\d\n", {{"Z:\\a"}, {"Z:\\b", "Z:\\c"}, {}, {"Z:\\d"}}},
      // A count larger than the lines that follow: the later lists stay empty.
      {"2\nZ:\\only\n", {{"Z:\\only"}, {}, {}, {}}},
      {"x\n1\nZ:\\e\n", {{}, {"Z:\\e"}, {}, {}}},
      {"", {{}, {}, {}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    dir_.write("Include.ini", c.file);
    auto options = makeOptions();
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(options->includeLists[i], c.lists[i]) << "list " << i;
  }
}

TEST_F(SettingFilesTest, FilesRoundTrip) {
  {
    auto options = makeOptions();
    options->commonPredefinedWords = {
        {"WIN32", "", false}, {"LEVEL", "-3", true}, {"_X", "0", true}, {"NAME", "mylib", true}};
    options->includeLists = {{{"Z:\\inc"}, {}, {"Z:\\a", "Z:\\b b"}, {}}};
    ASSERT_TRUE(options->save());
  }
  EXPECT_EQ(dir_.read("predefined.ini"), "LEVEL\r\n-3\r\nNAME\r\nmylib\r\nWIN32\r\n\r\n_X\r\n0\r\n");
  EXPECT_EQ(dir_.read("Include.ini"), "1\r\nZ:\\inc\r\n0\r\n2\r\nZ:\\a\r\nZ:\\b b\r\n0\r\n");
  auto options = makeOptions();
  EXPECT_EQ(names(options->commonPredefinedWords),
            (std::vector<std::string>{"LEVEL=-3", "NAME=mylib", "WIN32", "_X=0"}));
  EXPECT_EQ(options->includeLists[2], (std::vector<std::string>{"Z:\\a", "Z:\\b b"}));
}

TEST_F(SettingFilesTest, DeletingEveryCommonWordLastsBeyondARestart) {
  dir_.write("predefined.ini", "OLD\n1\n");
  makeOptions()->commonPredefinedWords.clear();  // saved when destroyed
  EXPECT_TRUE(makeOptions()->commonPredefinedWords.empty());
}

TEST_F(SettingFilesTest, AFileThatCannotBeWrittenFailsTheSave) {
  auto options = makeOptions();
  // A folder in the file's place cannot be replaced.
  std::filesystem::create_directory(dir_.host("Include.ini"));
  EXPECT_FALSE(options->save());
  EXPECT_TRUE(std::filesystem::is_directory(dir_.host("Include.ini")));
}

TEST_F(SettingFilesTest, WithoutIncludeIniTheListsComeFromTheIdeSetupKeys) {
  using host_test::textValue;
  {
    // No setup keys: four empty lists, written as four "0" lines.
    auto options = makeOptions();
    for (const auto& list : options->includeLists) EXPECT_TRUE(list.empty());
  }
  EXPECT_EQ(dir_.read("Include.ini"), "0\r\n0\r\n0\r\n0\r\n");
  std::filesystem::remove(dir_.host("Include.ini"));

  host_test::storeValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\VisualStudio\\6.0\\Setup\\Microsoft Visual C++",
                        "ProductDir", textValue("C:\\VS6\\VC98"));
  host_test::storeValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\VisualStudio\\7.1\\Setup\\VC", "ProductDir",
                        textValue("C:\\VS71\\Vc7\\"));
  // Longer than the read buffer: taken as no folder.
  host_test::storeValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\VisualStudio\\7.0\\Setup\\VC", "ProductDir",
                        textValue(std::string(300, 'x')));
  auto options = makeOptions();
  EXPECT_EQ(options->includeLists[0],
            (std::vector<std::string>{"C:\\VS6\\VC98\\INCLUDE", "C:\\VS6\\VC98\\MFC\\INCLUDE",
                                      "C:\\VS6\\VC98\\ATL\\INCLUDE"}));
  EXPECT_TRUE(options->includeLists[1].empty());
  EXPECT_EQ(options->includeLists[2],
            (std::vector<std::string>{"C:\\VS71\\Vc7\\INCLUDE", "C:\\VS71\\Vc7\\ATLMFC\\INCLUDE",
                                      "C:\\VS71\\Vc7\\PlatformSDK\\Include\\PRERELEASE",
                                      "C:\\VS71\\Vc7\\PlatformSDK\\Include"}));
  EXPECT_TRUE(options->includeLists[3].empty());
}

TEST_F(SettingFilesTest, TheSaveWritesTheAppPathUnlessTheLocalMachineRefuses) {
  const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Corvexa.exe";
  platform::setLocalMachineWriteDenied(true);
  EXPECT_TRUE(makeOptions()->save());
  EXPECT_FALSE(host_test::loadValue(HKEY_LOCAL_MACHINE, key, "Path").has_value());

  platform::setLocalMachineWriteDenied(false);
  makeOptions();
  EXPECT_EQ(host_test::loadValue(HKEY_LOCAL_MACHINE, key, "Path"), host_test::textValue(dir_.win()));
}

// A host that places the setting files elsewhere: they are read from and
// written to that folder only, and the install folder's stay as they were.
TEST_F(SettingFilesTest, FilesPlacedByTheHostAreReadAndWrittenThereAlone) {
  plotra_test::TempDir settings;
  dir_.write("predefined.ini", "INSTALLED\n1\n");
  dir_.write("Include.ini", "1\nZ:\\installed\n0\n0\n0\n");
  settings.write("predefined.ini", "PLACED\n2\n");
  platform::setSettingsFolder(settings.win());
  {
    auto options = makeOptions();
    EXPECT_EQ(names(options->commonPredefinedWords), std::vector<std::string>{"PLACED=2"});
    // No Include.ini of its own: the lists come from the IDEs, here none.
    EXPECT_TRUE(options->includeLists[0].empty());
    options->commonPredefinedWords.insert({"MORE", "", false});
  }
  platform::setSettingsFolder("");
  EXPECT_EQ(settings.read("predefined.ini"), "MORE\r\n\r\nPLACED\r\n2\r\n");
  EXPECT_EQ(settings.read("Include.ini"), "0\r\n0\r\n0\r\n0\r\n");
  EXPECT_EQ(dir_.read("predefined.ini"), "INSTALLED\n1\n");
  EXPECT_EQ(dir_.read("Include.ini"), "1\nZ:\\installed\n0\n0\n0\n");
}

}  // namespace
