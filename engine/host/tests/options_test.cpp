/*
 * Checks CEngineOptions mostly from the outside: values are put into a registry store of the
 * test's own, an options object reads them when it is made, and save() writes them back to be
 * compared. Values must therefore be stored before makeOptions() is called. Further tests cover
 * the word and include files beside the library, the build settings joined from project and user,
 * the version texts and which paths count as sources.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "frontend/analysis_context.h"
#include "host/cpp_source_file.h"
#include "host/engine_options.h"
#include "platform/gdi.h"
#include "plotra_test/temp_dir.h"
#include "support/registry_values.h"

namespace {

using host_test::dwordValue;
using host_test::StoredValue;
using host_test::textValue;

// Store, lookup and the tests that wipe the whole key share this path below the current user.
const char* const kKey = "Software\\Corvexa";

struct NamedValue {
  const char* name;
  StoredValue value;
};

// Every registry value with its type and its default.
std::vector<NamedValue> defaultValues() {
  // Tests loop over this table, so a value that is not listed here escapes them. "Include
  // Directory" holds -1 as an unsigned number, which selects no list.
  return {
      {"Preprocessing Same Name File", dwordValue(0)},
      {"Auto Resize Macro View", dwordValue(1)},
      {"Auto Show Detail Content", dwordValue(1)},
      {"Show Code", dwordValue(0)},
      {"MacroInfoMode", dwordValue(1)},
      {"MacroInfoSize", dwordValue(150)},
      {"MacroDetailMode", dwordValue(1)},
      {"MacroDetailSize", dwordValue(150)},
      {"Show Tutorial", dwordValue(1)},
      {"Code Font Name", textValue("Courier New")},
      {"Code Font Size", dwordValue(100)},
      {"Macro View Sort", dwordValue(1)},
      {"Include Directory", dwordValue(static_cast<DWORD>(-1))},
      {"Last Path", textValue("")},
      {"Fixed Size Arrange", dwordValue(0)},
      {"Code Edit Button Show", dwordValue(1)},
      {"Code Edit Program", textValue("notepad")},
      {"Auto Sort", dwordValue(1)},
      {"Last Project Path", textValue("")},
      {"Flow Sequence", dwordValue(1)},
      {"Default Drawing Roll", dwordValue(0)},
      {"Drawing Contents", dwordValue(3)},
      {"Toolbar Show", dwordValue(1)},
      {"Toolbar Position", dwordValue(0)},
      {"Toolbar Contents", textValue("11111111111111111111")},
      {"Always on Top", dwordValue(0)},
      {"First Run Visual Studio 6", dwordValue(1)},
      {"RunState", dwordValue(2)},
      {"OpenDelay", dwordValue(1000)},
      {"Show Corvexa Window", dwordValue(1)},
      {"CorvexaWindow Top", dwordValue(100)},
      {"CorvexaWindow Bottom", dwordValue(300)},
      {"CorvexaWindow Left", dwordValue(100)},
      {"CorvexaWindow Right", dwordValue(420)},
      {"Pause On Build", dwordValue(1)},
      {"Show Main Control", dwordValue(1)},
      {"Show Active File Control", dwordValue(1)},
      {"Show Total Macro Control", dwordValue(1)},
      {"Active Type", dwordValue(0)},
      {"Show Function Flow Control", dwordValue(1)},
      {"NSD Ratio", dwordValue(16)},
      {"Auto Show Detail NSD", dwordValue(0)},
      {"Show Function NSD Control", dwordValue(1)},
      {"Function Auto Move", dwordValue(1)},
      {"Relation Grouping", dwordValue(1)},
      {"Relation ShowReference", dwordValue(1)},
      {"Relation ShowInheritance", dwordValue(1)},
      {"Show Macro Relation Control", dwordValue(1)},
      {"Flow Full", dwordValue(0)},
  };
}

// A value of the same type that differs from the default: bools flip, numbers
// move, texts change.
StoredValue otherThanDefault(const StoredValue& value) {
  // A size of 21 is the toolbar text: twenty characters and the NUL stored with them. It gets
  // another pattern of the same length, so that it still describes twenty buttons.
  if (value.type == REG_SZ) return textValue(value.bytes.size() == 21 ? "01010101010101010101" : "changed text");
  DWORD number = 0;
  // The bytes are copied because they lie in a text buffer, not in a DWORD.
  std::memcpy(&number, value.bytes.data(), sizeof number);
  // For example 0 becomes 1, 1 becomes 0 and 150 becomes 157. The result may leave a value's
  // range, so callers have to choose ranged numbers themselves.
  return dwordValue(number == 0 ? 1 : number == 1 ? 0 : number + 7);
}

// Each test gets a fresh registry store and a fresh install folder, so nothing saved by one test
// is read by the next.
class OptionsTest : public ::testing::Test {
 protected:
  std::unique_ptr<CEngineOptions> makeOptions() {
    // The file need not exist: its path tells the options which folder their files belong in.
    return std::make_unique<CEngineOptions>(dir_.win("Plotra.dll"));
  }
  void store(const std::string& name, const StoredValue& value) {
    host_test::storeValue(HKEY_CURRENT_USER, kKey, name, value);
  }
  std::optional<StoredValue> stored(const std::string& name) {
    return host_test::loadValue(HKEY_CURRENT_USER, kKey, name);
  }

  plotra_test::ScopedRegistry registry_;
  plotra_test::TempDir dir_;
};

TEST_F(OptionsTest, WithoutAKeyEveryValueHasItsDefaultAndIsSavedUnderItsNameAndType) {
  auto options = makeOptions();
  EXPECT_EQ(options->runState, 2);
  EXPECT_EQ(options->activeType, 0);
  EXPECT_EQ(options->openDelay, 1000);
  // One flag for each character of the default text of twenty ones.
  EXPECT_EQ(options->toolbarContents, std::vector<bool>(20, true));
  EXPECT_EQ(options->currentIncludeDirectories(), nullptr);
  EXPECT_TRUE(options->save());
  // Nothing was stored before, so the save has to write even those values that still have their
  // defaults.
  for (const NamedValue& expected : defaultValues()) {
    SCOPED_TRACE(expected.name);
    std::optional<StoredValue> value = stored(expected.name);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, expected.value);
  }
}

TEST_F(OptionsTest, EveryStoredValueIsReadAndWrittenBack) {
  std::vector<NamedValue> values = defaultValues();
  // The numbers with a range take another value inside it.
  const std::map<std::string, DWORD> inRange = {
      {"Include Directory", 2}, {"Flow Sequence", 4}, {"Drawing Contents", 60}, {"RunState", 1},
      {"Show Main Control", 2}, {"NSD Ratio", 4}};
  // Changing "Flow Sequence" by the general rule would turn 1 into 0, which lies outside its range
  // and would be read as the default. Such values come from the map instead.
  for (NamedValue& entry : values) {
    const auto other = inRange.find(entry.name);
    entry.value = other != inRange.end() ? dwordValue(other->second) : otherThanDefault(entry.value);
    store(entry.name, entry.value);
  }
  auto options = makeOptions();
  EXPECT_EQ(options->runState, 1);
  EXPECT_TRUE(options->preprocessingSameNameFile);
  EXPECT_EQ(options->codeFontName, "changed text");
  EXPECT_EQ(options->toolbarContents.size(), 20u);
  // The changed text begins with "01", so the first flag is off and the second on.
  EXPECT_FALSE(options->toolbarContents[0]);
  EXPECT_TRUE(options->toolbarContents[1]);

  // With the key gone, whatever is found below was written by save() and is not left over from
  // store(). It also makes save() write values that have not changed since they were read.
  ASSERT_EQ(RegDeleteTree(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
  ASSERT_TRUE(options->save());
  for (const NamedValue& expected : values) {
    SCOPED_TRACE(expected.name);
    std::optional<StoredValue> value = stored(expected.name);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, expected.value);
  }
}

TEST_F(OptionsTest, AMissingValueDoesNotStopTheValuesAfterIt) {
  // Only a few values are present, with gaps between them.
  store("Preprocessing Same Name File", dwordValue(1));
  store("Auto Resize Macro View", dwordValue(0));
  store("RunState", dwordValue(0));
  store("Flow Full", dwordValue(1));
  auto options = makeOptions();
  EXPECT_TRUE(options->preprocessingSameNameFile);
  EXPECT_FALSE(options->autoResizeMacroView);
  EXPECT_TRUE(options->autoShowDetailContent);  // missing: default
  EXPECT_EQ(options->runState, 0);
  EXPECT_EQ(options->openDelay, 1000);  // missing: default
  EXPECT_TRUE(options->flowFull);
}

TEST_F(OptionsTest, StoredValuesWithoutARangeAreTakenAsTheyAre) {
  store("Toolbar Contents", textValue("0110"));
  store("Macro View Sort", dwordValue(7));
  // The value is stored as unsigned bits and must come back signed.
  store("Toolbar Position", dwordValue(static_cast<DWORD>(-3)));
  // A number stored with another type: its bytes count.
  store("OpenDelay", StoredValue{REG_BINARY, std::string("\x10\x00", 2)});
  // A text longer than the read buffer fails and keeps the default.
  store("Code Edit Program", textValue(std::string(5000, 'x')));
  // A text stored without its NUL ends with its bytes.
  store("Last Path", StoredValue{REG_SZ, "Z:\\work"});
  auto options = makeOptions();
  // Four characters give four flags; a short text is not filled up to twenty.
  EXPECT_EQ(options->toolbarContents, (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ(options->macroViewSort, 7);
  EXPECT_EQ(options->toolbarPosition, -3);
  // The two bytes 10 00 are read with the low byte first, giving 16; the upper bytes that were not
  // stored count as zero.
  EXPECT_EQ(options->openDelay, 16);
  EXPECT_EQ(options->codeEditProgram, "notepad");
  EXPECT_EQ(options->lastPath, "Z:\\work");
}

// Every value with a range, each stored just outside it (or far outside),
// is read as its default and saved as the default; the values beside it are
// read as stored.
TEST_F(OptionsTest, AStoredValueOutsideItsRangeIsReadAsItsDefault) {
  // A name may occur more than once, to try both sides of its range. Each row is a separate run
  // with a store of its own.
  const struct {
    const char* name;
    DWORD stored;
  } cases[] = {
      {"Active Type", 7},
      {"Active Type", static_cast<DWORD>(-5)},
      {"RunState", 3},
      {"RunState", static_cast<DWORD>(-1)},
      {"NSD Ratio", 8},
      {"Flow Sequence", 8},
      {"Flow Sequence", 0},
      {"Drawing Contents", 7},
      {"OpenDelay", static_cast<DWORD>(-1)},
      {"OpenDelay", 0x7FFFFFFF},
      {"Show Main Control", 3},
      {"Include Directory", 4},
      {"Show Code", 2},
      {"Auto Sort", 2},
      {"Preprocessing Same Name File", 0xFFFFFFFF},
      {"Flow Full", 16},
  };
  const std::vector<NamedValue> defaults = defaultValues();
  for (const auto& entry : cases) {
    // Shown as signed, so a stored 0xFFFFFFFF appears as -1 in the trace.
    SCOPED_TRACE(std::string(entry.name) + " = " + std::to_string(static_cast<int>(entry.stored)));
    // Clears what the case before left. The result is ignored, since in the first case there is no
    // key to delete.
    RegDeleteTree(HKEY_CURRENT_USER, kKey);
    store(entry.name, dwordValue(entry.stored));
    // A neighbour with an ordinary value, to show that rejecting one value does not disturb the
    // others.
    store("MacroInfoSize", dwordValue(77));
    {
      // No save() is called. The object's life ends with this block, and by then the default must
      // already have replaced the bad value in the store.
      auto options = makeOptions();
      EXPECT_EQ(options->macroInfoSize, 77);
    }
    for (const NamedValue& expected : defaults) {
      // Finds the one default that belongs to this case. Making a text of one name compares the
      // characters and not the pointers.
      if (std::string(expected.name) != entry.name) continue;
      std::optional<StoredValue> value = stored(expected.name);
      ASSERT_TRUE(value.has_value());
      EXPECT_EQ(*value, expected.value);
    }
  }
}

TEST_F(OptionsTest, TheEdgesOfEachRangeAreTakenAsStored) {
  // Many of these sit one step inside a limit that the test before crosses: 6 against 7 for
  // "Active Type", 0 against -1 for "RunState", 3 against 4 for "Include Directory".
  store("Active Type", dwordValue(6));
  store("RunState", dwordValue(0));
  store("Flow Sequence", dwordValue(16));
  store("Drawing Contents", dwordValue(58));
  store("OpenDelay", dwordValue(0));
  store("Show Main Control", dwordValue(0));
  store("Include Directory", dwordValue(3));
  store("Show Code", dwordValue(1));
  auto options = makeOptions();
  EXPECT_EQ(options->activeType, 6);
  EXPECT_EQ(options->runState, 0);
  EXPECT_EQ(options->flowSequence, 16);
  EXPECT_EQ(options->drawingContents, 58);
  EXPECT_EQ(options->openDelay, 0);
  EXPECT_EQ(options->showMainControl, 0);
  EXPECT_EQ(options->includeDirectory, 3);
  EXPECT_TRUE(options->showCode);
}

TEST_F(OptionsTest, ARegistryThatCannotBeWrittenFailsTheSaveButNotTheFiles) {
  auto options = makeOptions();
  options->commonPredefinedWords = {{"WORD", "1", true}};
  // The folder of this path does not exist, so the store cannot be written there.
  platform::setRegistryFile(dir_.host("missing-folder/registry.db"));
  EXPECT_FALSE(options->save());
  // A word takes two lines, its name and then its value. The files lie in the install folder and
  // do not depend on the registry, so they are written although the save reports failure.
  EXPECT_EQ(dir_.read("predefined.ini"), "WORD\r\n1\r\n");
  // One line with 0 for each of the four include lists, all of them empty.
  EXPECT_EQ(dir_.read("Include.ini"), "0\r\n0\r\n0\r\n0\r\n");
  // Put back while the options object and the fixture are still alive, so that their cleanup works
  // on the test's own store again.
  platform::setRegistryFile(registry_.file());
}

// Two instances on one store, or the engine and the options panel of a
// connector: each writes back only what it changed, so that a value the
// other changed meanwhile survives.
TEST_F(OptionsTest, TwoWritersOnOneStoreKeepEachOthersChanges) {
  store("OpenDelay", dwordValue(1500));
  // Both must be made before either saves, so that both remember 1500 as the value they read.
  auto first = makeOptions();
  auto second = makeOptions();
  second->openDelay = 500;
  second->codeFontName = "Fira Mono";
  ASSERT_TRUE(second->save());
  first->pauseOnBuild = false;
  // The first object still holds 1500. If it wrote all its values, it would undo the 500 that the
  // second has just saved.
  ASSERT_TRUE(first->save());
  EXPECT_EQ(stored("OpenDelay"), dwordValue(500));
  EXPECT_EQ(stored("Code Font Name"), textValue("Fira Mono"));
  EXPECT_EQ(stored("Pause On Build"), dwordValue(0));
  // A value changed back to what was read counts as unchanged; one another
  // program deleted is written again.
  store("OpenDelay", dwordValue(3000));
  ASSERT_EQ(RegDeleteTree(HKEY_CURRENT_USER, (std::string(kKey)).c_str()), ERROR_SUCCESS);
  store("OpenDelay", dwordValue(3000));
  // The detour over true ends at the value last saved, so there is no change to write. The value
  // is back in the store afterwards because the key was deleted.
  first->pauseOnBuild = true;
  first->pauseOnBuild = false;
  ASSERT_TRUE(first->save());
  // The first object still has 1500 here but did not change it, and the store has a value, so the
  // 3000 stays.
  EXPECT_EQ(stored("OpenDelay"), dwordValue(3000));
  EXPECT_EQ(stored("Pause On Build"), dwordValue(0));
  // Never changed by this object, yet written, because the deletion left the store without it.
  EXPECT_EQ(stored("Active Type"), dwordValue(0));
}

TEST_F(OptionsTest, IncludeDirectorySelectsOneOfFourLists) {
  auto options = makeOptions();
  options->includeLists[2] = {"Z:\\vc\\include"};
  // -1 and 4 lie just outside the four lists and must give null. The others must give the address
  // of the list itself, not of a copy.
  for (int selection : {-1, 0, 2, 3, 4}) {
    options->includeDirectory = selection;
    const std::vector<std::string>* list = options->currentIncludeDirectories();
    if (selection < 0 || selection > 3)
      EXPECT_EQ(list, nullptr) << selection;
    else
      EXPECT_EQ(list, &options->includeLists[static_cast<size_t>(selection)]) << selection;
  }
}

TEST_F(OptionsTest, ProjectDefinesBecomeProjectWords) {
  auto options = makeOptions();
  // The entries show each form: name and value, a name alone, a value with brackets, an empty
  // value, and a value without a name, which is dropped.
  options->addProjectDefines({"LEVEL=2", "_DEBUG", "MODE=fast", "API=__declspec(dllexport)", "EMPTY=", "LEVEL", "=5"});
  // A name already present keeps its first entry ("LEVEL" sorts before
  // "LEVEL=2").
  options->addProjectDefine("LEVEL=9");
  // A value is kept as written; a name alone is 1, as the compiler
  // defines it, and "NAME=" is defined empty; no name, no word.
  const std::vector<SPredefinedWord> expected = {{"API", "__declspec(dllexport)", true},
                                                 {"EMPTY", "", true}, {"LEVEL", "1", true},
                                                 {"MODE", "fast", true}, {"_DEBUG", "1", true}};
  // Copied into a vector so that the comparison also fixes the order, which is by name.
  EXPECT_EQ(std::vector<SPredefinedWord>(options->projectPredefinedWords.begin(),
                                         options->projectPredefinedWords.end()),
            expected);

}

// What the views analyse with: the compiler's words as the project's
// compiler gives them, the project's words above them and the other common
// words above those; the project's folders and then the current list, for
// both forms of #include, each folder once.
TEST_F(OptionsTest, BuildSettingsJoinTheCompilersTheProjectsAndTheUsers) {
  auto options = makeOptions();
  // A new store starts with the compiler's words.
  ASSERT_EQ(options->commonPredefinedWords.count({"_MSC_VER", "", false}), 1u);
  // The empty value and the false flag of the key play no part: the set finds a word by its name
  // alone.
  EXPECT_EQ(options->commonPredefinedWords.find({"_MSC_VER", "", false})->value, kCompilerValue);
  // Erased by the user, this word appears in neither of the two lists of names below.
  options->commonPredefinedWords.erase({"_CPPRTTI", "", false});
  options->commonPredefinedWords.insert({"ZED", "1", true});
  options->commonPredefinedWords.insert({"LEVEL", "4", true});
  // The entry has to go first, because inserting a name that is already in the set changes
  // nothing. The new value has blanks around it and must still be replaced by the compiler's,
  // giving _WIN32=1.
  options->commonPredefinedWords.erase({"_WIN32", "", false});
  options->commonPredefinedWords.insert({"_WIN32", " $(Compiler) ", true});
  options->addProjectDefine("USE_FAST_PATH");
  options->addProjectDefine("LEVEL=3");
  // The project cannot replace a word of the compiler: both entries stay in the list, 1930 in the
  // compiler's part and 1000 in the project's.
  options->addProjectDefine("_MSC_VER=1000");
  // 1930 comes back as _MSC_VER and 201703L as _MSVC_LANG. The 64-bit words _M_AMD64, _M_X64 and
  // _WIN64 appear with this compiler and are absent from the list made without a project.
  options->setProjectCompiler({1930, true, 201703L, false});
  // Folders are compared without regard to case, so INC is dropped as a repeat of inc and the
  // first spelling is kept.
  options->addProjectIncludeFolders({"Z:\\p\\inc", "Z:\\p\\INC", "Z:\\p\\third"});
  // Of these three just Z:\sys adds a folder: the empty entry is skipped and the last one is
  // already there from the project.
  options->includeLists[1] = {"Z:\\sys", "", "Z:\\p\\third"};
  options->includeDirectory = 1;
  const auto settings = options->buildSettings();
  std::vector<std::string> names;
  for (const SPredefinedWord& w : settings->words()) names.push_back(w.name + "=" + w.value);
  // The compiler's words come first, then the project's and then the user's, each group in an
  // order of its own. LEVEL therefore appears twice, as 3 from the project and as 4 from the user.
  EXPECT_EQ(names, (std::vector<std::string>{"_INTEGRAL_MAX_BITS=64", "_MSC_EXTENSIONS=1", "_MSC_VER=1930",
                                             "_M_AMD64=100", "_M_X64=100", "_WIN32=1", "_WIN64=1", "_CPPUNWIND=1",
                                             "_MSVC_LANG=201703L", "__cplusplus=199711L", "LEVEL=3",
                                             "USE_FAST_PATH=1", "_MSC_VER=1000", "LEVEL=4", "ZED=1"}));
  // A C file has no C++ words.
  EXPECT_EQ(settings->macros(true).size(), 15u);
  // Three fewer than above: _CPPUNWIND, _MSVC_LANG and __cplusplus are left out for C.
  EXPECT_EQ(settings->macros(false).size(), 12u);
  // The project's words the user's replace, not the compiler's.
  ASSERT_EQ(settings->overrides().size(), 1u);
  // LEVEL is set to 3 by the project and to 4 by the user, so it is reported as replaced. The
  // clash over _MSC_VER is not.
  EXPECT_EQ(settings->overrides()[0].name, "LEVEL");
  auto paths = [](const std::vector<SIncludeFolder>& folders) {
    std::vector<std::string> out;
    for (const SIncludeFolder& folder : folders) out.push_back(folder.path);
    return out;
  };
  EXPECT_EQ(paths(settings->angleFolders()), paths(settings->quotedFolders()));
  EXPECT_EQ(paths(settings->quotedFolders()),
            (std::vector<std::string>{"Z:\\p\\inc", "Z:\\p\\third", "Z:\\sys"}));
  // The key is the path in lower case, which lets two spellings of one folder be recognised, while
  // the path itself keeps its spelling.
  EXPECT_EQ(settings->quotedFolders()[2].key, "z:\\sys");

  // Only a change moves the revision the application makes settings anew for.
  const uint64_t revision = options->settingsRevision();
  // These three calls bring nothing new: the define is already present, the folder differs just in
  // case, and the compiler is the same.
  options->addProjectDefine("LEVEL=3");
  options->addProjectIncludeFolders({"Z:\\P\\Inc"});
  options->setProjectCompiler({1930, true, 201703L, false});
  EXPECT_EQ(options->settingsRevision(), revision);
  options->clearProjectSettings();
  EXPECT_NE(options->settingsRevision(), revision);
  // With no list selected and the project's folders cleared, no include folder is left.
  options->includeDirectory = -1;
  const auto cleared = options->buildSettings();
  names.clear();
  for (const SPredefinedWord& w : cleared->words()) names.push_back(w.name + "=" + w.value);
  // Without a project, the compiler of the newest IDE, for 32 bits.
  EXPECT_EQ(names, (std::vector<std::string>{"_INTEGRAL_MAX_BITS=64", "_MSC_EXTENSIONS=1", "_MSC_VER=1500",
                                             "_M_IX86=600", "_WIN32=1", "_CPPUNWIND=1", "__cplusplus=199711L",
                                             "LEVEL=4", "ZED=1"}));
  EXPECT_TRUE(cleared->quotedFolders().empty());
  EXPECT_TRUE(cleared->angleFolders().empty());
  // Settings already handed out stay as they were; a new build has another version, by which a
  // holder can tell them apart.
  EXPECT_NE(cleared->version(), settings->version());
}

TEST(CppSourceFileTest, OnlyCppCcAndCEndingsAfterSomeNameAreSources) {
  // The last ending decides, in upper or lower case, so "a.cpp.h" is no source. A dot in a
  // folder's name does not count, and a bare ending such as ".c" has no name in front of it.
  const struct {
    const char* path;
    bool source;
  } cases[] = {
      {"Z:\\src\\a.cpp", true}, {"A.CC", true},   {"a.c", true},    {"x.Cpp", true}, {"a.h", false},
      {"a.hpp", false},         {"a.cxx", false}, {"", false},      {"c", false},    {".c", false},
      {".cc", false},           {".cpp", false},  {"a.cpp.h", false}, {"Z:\\dir.c\\file", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isCppSourceFile(c.path), c.source) << c.path;
}

}  // namespace

TEST(EngineOptionsTest, FontNamesAreCollectedOnce) {
  plotra_test::ScopedRegistry registry;
  plotra_test::TempDir install;
  CEngineOptions options(install.win("Plotra.dll"));
  // A memory context is enough to list the fonts; no window is needed.
  HDC dc = CreateCompatibleDC(nullptr);
  options.collectFontNames(dc);
  // The faces the painter asks for by name are among the families.
  EXPECT_FALSE(options.fontNames.empty());
  // Either family will do, since the installed fonts differ from one machine to another.
  EXPECT_TRUE(options.fontNames.count("Liberation Sans") || options.fontNames.count("DejaVu Sans"));
  // A marker in place of the real families: had the second call collected again, they would stand
  // beside it. A set that is not empty is left alone.
  options.fontNames = {"Kept"};
  options.collectFontNames(dc);
  EXPECT_EQ(options.fontNames, (std::set<std::string>{"Kept"}));
  DeleteDC(dc);
}

namespace {

TEST(EngineOptionsTest, VersionTextsFormatTheLibrarysFileVersion) {
  using Version = std::optional<CEngineOptions::FileVersion>;
  const struct {
    Version version;
    const char* text;
    const char* welcome;
  } cases[] = {
      {std::nullopt, "1.0.0.0", "1.0"},
      {CEngineOptions::FileVersion{2, 5, 0, 7}, "2.5.0.7", "2.507"},
      {CEngineOptions::FileVersion{1, 0, 0, 9}, "1.0.0.9", "1.009"},
      {CEngineOptions::FileVersion{1, 2, 10, 0}, "1.2.10.0", "1.210"},
      {CEngineOptions::FileVersion{3, 1, 0, 0}, "3.1.0.0", "3.1"},
      {CEngineOptions::FileVersion{4, 0, 0, 0}, "4.0.0.0", "4.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CEngineOptions::versionText(c.version), c.text);
    EXPECT_EQ(CEngineOptions::welcomeVersionText(c.version), c.welcome);
  }
}

TEST_F(OptionsTest, TheLibrarysVersionIsReadFromItsFileInTheInstallFolder) {
  // No library in the folder and, below, a file that is no module both give no version instead of
  // an error. Each check makes a new object, so nothing read earlier can answer for it.
  EXPECT_EQ(makeOptions()->libraryVersion(), std::nullopt);
  dir_.write("Plotra.dll", "not a module");
  EXPECT_EQ(makeOptions()->libraryVersion(), std::nullopt);
  // The false library has to go before the real one is copied in under its other name, so that the
  // lookup cannot stop at it.
  std::filesystem::remove(dir_.host("Plotra.dll"));
  // The shared library under the host's name of it.
  std::filesystem::copy_file(PLOTRA_VERSIONED_MODULE, dir_.host("libPlotra.so"));
  EXPECT_EQ(makeOptions()->libraryVersion(), (CEngineOptions::FileVersion{2, 5, 0, 7}));
}

}  // namespace
