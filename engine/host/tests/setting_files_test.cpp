#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frontend/build_settings.h"
#include "host/engine_options.h"
#include "host/setting_lines.h"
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
      // A name, an empty value line, and a last name without its value
      // line, which keeps its name.
      {"FIRST\n\nSECOND\n", {"FIRST", "SECOND"}},
      // Two pairs of one name: the first one stays.
      {"A\n1\nA\n2\n", {"A=1"}},
      // A value is the text of its line: a number, or any other.
      {"B\r\n-7\r\nA\r\n12abc\r\nC\r\n__declspec(dllexport)\r\n", {"A=12abc", "B=-7", "C=__declspec(dllexport)"}},
      {"", {}},
      // Every line end reads alike: an old Mac editor's CR, LF, CR LF, mixed.
      {"B\r2\rA\r1\r", {"A=1", "B=2"}},
      {"B\r2\nA\r\n1", {"A=1", "B=2"}},
      // A last name without its value line keeps its name; so does one
      // whose value line is the file's last line without a line end.
      {"A\n1\nLAST", {"A=1", "LAST"}},
      {"A\r\n1\r\nLAST\r\n", {"A=1", "LAST"}},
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
      {"", {{}, {}, {}, {}}},
      // Counts that lie read the folders that are there, each count line
      // beginning the next list.
      {"-5\nZ:\\mine\n0\n0\n0\n", {{"Z:\\mine"}, {}, {}, {}}},
      {"999999\nZ:\\a\nZ:\\b\n", {{"Z:\\a", "Z:\\b"}, {}, {}, {}}},
      {"1\nZ:\\a\nZ:\\b\n1\nZ:\\c\n0\n0\n", {{"Z:\\a", "Z:\\b"}, {"Z:\\c"}, {}, {}}},
      // Counts that agree keep a folder that looks like a number a folder.
      {"2\n12\nZ:\\b\n0\n0\n1\n7\n", {{"12", "Z:\\b"}, {}, {}, {"7"}}},
      // CR line ends.
      {"1\rZ:\\a\r0\r0\r1\rZ:\\d\r", {{"Z:\\a"}, {}, {}, {"Z:\\d"}}},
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
  options->includeLists[3].push_back("Z:\\new");
  // A folder in the file's place cannot be replaced.
  std::filesystem::create_directory(dir_.host("Include.ini"));
  EXPECT_FALSE(options->save());
  EXPECT_TRUE(std::filesystem::is_directory(dir_.host("Include.ini")));
}

// Files that cannot be read as setting lines are named, not used, and never
// written over, even when the run changes what they would hold.
TEST_F(SettingFilesTest, AFileThatIsNoSettingFileIsLeftAsItIs) {
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"predefined.ini", std::string("A\n1\n\0\x01" "binary", 12)},
      {"predefined.ini", std::string(plotra_settings::kLargestSettingFile + 1, 'x')},
      {"Include.ini", "this is no list\n1\nZ:\\a\n"},
      {"Include.ini", std::string("1\n") + std::string(plotra_settings::kLargestSettingFile, 'a') + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.content.size()) + " bytes");
    std::filesystem::remove(dir_.host("predefined.ini"));
    std::filesystem::remove(dir_.host("Include.ini"));
    dir_.write(c.name, c.content);
    testing::internal::CaptureStderr();
    auto options = makeOptions();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(dir_.host(c.name)), std::string::npos) << said;
    EXPECT_NE(said.find("left as it is"), std::string::npos) << said;
    // Neither file's content is taken (without predefined.ini a new store
    // starts with the compiler's words).
    if (std::string(c.name) == "predefined.ini") {
      EXPECT_TRUE(options->commonPredefinedWords.empty());
    }
    for (const auto& list : options->includeLists) EXPECT_TRUE(list.empty());
    // Unchanged, the save is whole; changed, it says the changes were kept
    // out of the file.
    EXPECT_TRUE(options->save());
    options->commonPredefinedWords.insert({"NEW", "1", true});
    options->includeLists[0].push_back("Z:\\new");
    EXPECT_FALSE(options->save());
    EXPECT_NE(options->saveProblem().find(dir_.host(c.name)), std::string::npos) << options->saveProblem();
    options.reset();
    EXPECT_EQ(dir_.read(c.name), c.content);
  }
}

TEST_F(SettingFilesTest, AWordLongerThanTheScannerTakesIsNamedKeptAndLeftOutOfTheViews) {
  const std::string value(plotra_settings::kLongestWordText + 1, '1');
  dir_.write("predefined.ini", "HUGE\n" + value + "\nSMALL\n2\n");
  testing::internal::CaptureStderr();
  auto options = makeOptions();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("\"HUGE\""), std::string::npos) << said;
  EXPECT_EQ(options->commonPredefinedWords.size(), 2u);
  const std::shared_ptr<const CBuildSettings> settings = options->buildSettings();
  ASSERT_EQ(settings->words().size(), 1u);
  EXPECT_EQ(settings->words()[0].name, "SMALL");
  // Written back as it was, with the other words the run changed.
  options->commonPredefinedWords.insert({"MORE", "", false});
  options.reset();
  EXPECT_EQ(dir_.read("predefined.ini"), "HUGE\r\n" + value + "\r\nMORE\r\n\r\nSMALL\r\n2\r\n");
}

// A setting file that is a link is written through to the file it names;
// a link that names nothing is left alone and the save says so.
TEST_F(SettingFilesTest, ALinkedSettingFileStaysALink) {
  plotra_test::TempDir elsewhere;
  elsewhere.write("words.txt", "OLD\n1\n");
  std::filesystem::create_symlink(elsewhere.host("words.txt"), dir_.host("predefined.ini"));
  std::filesystem::create_symlink(elsewhere.host("gone.txt"), dir_.host("Include.ini"));
  auto options = makeOptions();
  EXPECT_EQ(names(options->commonPredefinedWords), std::vector<std::string>{"OLD=1"});
  options->commonPredefinedWords.insert({"NEW", "", false});
  options->includeLists[0].push_back("Z:\\inc");
  EXPECT_FALSE(options->save());
  EXPECT_NE(options->saveProblem().find("Include.ini"), std::string::npos) << options->saveProblem();
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.host("predefined.ini")));
  EXPECT_EQ(elsewhere.read("words.txt"), "NEW\r\n\r\nOLD\r\n1\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.host("Include.ini")));
  EXPECT_FALSE(std::filesystem::exists(elsewhere.host("gone.txt")));
}

// Two programs on one folder: a file the second did not change keeps what
// the first wrote meanwhile.
TEST_F(SettingFilesTest, AFileThisRunDidNotChangeIsNotWritten) {
  dir_.write("predefined.ini", "A\n1\n");
  dir_.write("Include.ini", "1\nZ:\\a\n0\n0\n0\n");
  auto first = makeOptions();
  auto second = makeOptions();
  second->commonPredefinedWords.insert({"B", "2", true});
  ASSERT_TRUE(second->save());
  first->includeLists[2].push_back("Z:\\c");
  ASSERT_TRUE(first->save());
  EXPECT_EQ(names(makeOptions()->commonPredefinedWords), (std::vector<std::string>{"A=1", "B=2"}));
  EXPECT_EQ(dir_.read("Include.ini"), "1\r\nZ:\\a\r\n0\r\n1\r\nZ:\\c\r\n0\r\n");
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
