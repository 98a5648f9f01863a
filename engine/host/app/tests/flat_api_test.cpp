// The engine library as a connector drives it: through the flat API alone,
// with the library loaded and unloaded around each case (a fresh install
// folder and registry each time).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "app_test_support.h"
#include "host/plotra_api.h"
#include "host/plotra_app.h"
#include "host/plotra_library.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "plotra_test/canvas.h"

using app_test::Clock;
using app_test::msSince;
using app_test::waitUntil;

namespace {

class FlatApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setInstallFolder(install_.win());
    loadEngineLibrary();
    setOpenDelay(0);
  }
  void TearDown() override {
    unloadEngineLibrary();
    platform::setInstallFolder("");
  }

  // The first 40 paints run the welcome animation; until they have run,
  // refreshed leaves the refresh flag set.
  void runOutWelcome() {
    plotra_test::Canvas canvas(400, 300);
    for (int i = 0; i < 40; ++i) PlotraDrawByHDC(canvas.dc(), 0, 0, 400, 300);
    refreshed();
    ASSERT_FALSE(refresh());
  }
  std::string source(const std::string& name) {
    sources_.write(name, app_test::sampleSource(name.substr(0, name.find('.'))));
    return sources_.win(name);
  }
  // A connector passes its paths as writable texts.
  static char* path(std::string& text) { return text.data(); }

  plotra_test::ScopedRegistry registry_;
  plotra_test::TempDir install_;
  plotra_test::TempDir sources_;
};

TEST_F(FlatApiTest, AFreshLibraryRunsWithTheActiveFileViewAndNothingToPaint) {
  EXPECT_EQ(getCorvexaState(), 2);
  EXPECT_EQ(getActiveType(), 0);
  EXPECT_EQ(getTotalSizeX(), 1);
  EXPECT_EQ(getTotalSizeY(), 1);
  EXPECT_FALSE(refresh());
  EXPECT_FALSE(isAnalysis());
  EXPECT_STREQ(getContentPathName(), "");
}

TEST_F(FlatApiTest, StartPauseAndStopChangeTheRunStateAskForARepaintAndSleep) {
  runOutWelcome();
  struct Step {
    void (*call)();
    int state;
  } steps[] = {{pauseCorvexa, 1}, {stopCorvexa, 0}, {startCorvexa, 2}, {stopCorvexa, 0}, {pauseCorvexa, 1}};
  for (const Step& step : steps) {
    refreshed();
    auto start = Clock::now();
    step.call();
    EXPECT_GE(msSince(start), 100);
    EXPECT_EQ(getCorvexaState(), step.state);
    EXPECT_TRUE(refresh());
  }
}

TEST_F(FlatApiTest, ABuildPausesOnlyARunningEngineAndItsEndResumesOnlyWhatItPaused) {
  BuildStart();
  EXPECT_EQ(getCorvexaState(), 1);
  BuildEnd();
  EXPECT_EQ(getCorvexaState(), 2);

  // The user's own start in between: the build's end changes nothing.
  BuildStart();
  startCorvexa();
  pauseCorvexa();
  BuildEnd();
  EXPECT_EQ(getCorvexaState(), 1);

  // Paused already: the build neither pauses nor later starts the engine.
  BuildStart();
  BuildEnd();
  EXPECT_EQ(getCorvexaState(), 1);

  startCorvexa();
  setPauseOnBuild(false);
  BuildStart();
  EXPECT_EQ(getCorvexaState(), 2);
}

TEST_F(FlatApiTest, EventsOnAStoppedOrPausedEngineAreIgnored) {
  runOutWelcome();
  std::string a = source("a.cpp");
  std::string b = source("b.cpp");
  for (void (*halt)() : {stopCorvexa, pauseCorvexa}) {
    halt();
    refreshed();
    PlotraFileActive(path(a));
    PlotraFileOpen(path(b));
    PlotraFileSave(path(b));
    Sleep(300);
    EXPECT_FALSE(refresh());
    EXPECT_FALSE(isAnalysis());
    // Nothing was queued: starting again runs no pass.
    startCorvexa();
    refreshed();
    Sleep(300);
    EXPECT_FALSE(refresh());
    EXPECT_FALSE(isResetScrollbar());
  }
}

TEST_F(FlatApiTest, AFileActivatedWhileRunningIsAnalysedOnTheWorkerAndAsksForARepaint) {
  runOutWelcome();
  std::string header = sources_.write("a.h", "class A;\n");
  std::string headerPath = sources_.win("a.h");
  PlotraFileActive(path(headerPath));  // a header is not shown
  Sleep(200);
  EXPECT_FALSE(refresh());

  std::string a = source("a.cpp");
  PlotraFileActive(path(a));
  ASSERT_TRUE(waitUntil([] { return refresh(); }));
  EXPECT_TRUE(waitUntil([] { return isResetScrollbar(); }));  // shown once analysed
  EXPECT_FALSE(isAnalysis());
  EXPECT_TRUE(checkAnalysisRefresh());
  EXPECT_FALSE(checkAnalysisRefresh());

  // Shown from the model straight away the next time, without a pass.
  resetScrollbar(false);
  std::string b = source("b.cpp");
  PlotraFileActive(path(b));
  ASSERT_TRUE(waitUntil([] { return isResetScrollbar(); }));
  resetScrollbar(false);
  refreshed();
  PlotraFileActive(path(a));
  // Shown from the model; if the worker held the analysis lock at that
  // moment, its next look shows it.
  EXPECT_TRUE(waitUntil([] { return isResetScrollbar() && refresh(); }));
}

TEST_F(FlatApiTest, SolutionCloseDuringAPassEndsItAtTheNextFile) {
  // Enough files that a whole pass takes many times what ending one at the
  // next file costs, however fast a file is analysed, and long enough (some
  // tenths of a second on all cores) that a busy machine's pauses do not
  // decide the comparison.
  const int files = 120;
  std::vector<std::string> paths;
  for (int i = 0; i < files; ++i) {
    std::string name = "f" + std::to_string(i) + ".cpp";
    sources_.write(name, app_test::largeSource(80000));
    paths.push_back(sources_.win(name));
  }
  // A whole pass over the files, for the measure of one.
  auto start = Clock::now();
  for (std::string& p : paths) PlotraFileOpen(path(p));
  ASSERT_TRUE(waitUntil([] { return isAnalysis(); }));
  ASSERT_TRUE(waitUntil([] { return !isAnalysis(); }, 180000));
  const long whole = msSince(start);
  PlotraSolutionClose();

  for (std::string& p : paths) PlotraFileOpen(path(p));
  ASSERT_TRUE(waitUntil([] { return isAnalysis(); }));
  start = Clock::now();
  // The close does not wait for the pass, which ends at its next file.
  PlotraSolutionClose();
  ASSERT_TRUE(waitUntil([] { return !isAnalysis(); }));
  EXPECT_LT(msSince(start), whole / 2) << "a whole pass took " << whole << " ms";

  // The engine goes on with the next solution.
  refreshed();
  std::string a = source("a.cpp");
  PlotraFileActive(path(a));
  EXPECT_TRUE(waitUntil([] { return isResetScrollbar(); }));
}

TEST_F(FlatApiTest, SwitchingTheViewTypeHandsTheActiveFileToTheNewView) {
  std::string a = source("a.cpp");
  PlotraFileActive(path(a));
  ASSERT_TRUE(waitUntil([] { return isResetScrollbar(); }));

  // The Function views analyse the same file with an engine of their own.
  resetScrollbar(false);
  setActiveType(3);
  EXPECT_EQ(getActiveType(), 3);
  ASSERT_TRUE(waitUntil([] { return isResetScrollbar(); }));

  // An unknown type changes nothing: the Function views stay active.
  setActiveType(9);
  setActiveType(-1);
  EXPECT_EQ(getActiveType(), 3);
  resetScrollbar(false);
  std::string b = source("b.cpp");
  PlotraFileActive(path(b));
  EXPECT_TRUE(waitUntil([] { return isResetScrollbar(); }));

  setActiveType(5);
  EXPECT_EQ(getActiveType(), 5);
  EXPECT_STREQ(getContentPathName(), "");
  EXPECT_EQ(getContentLine(), 0);
  EXPECT_EQ(getPercent(), 100);
  EXPECT_FALSE(checkAnalysisRefresh());
  EXPECT_EQ(mouseLButtonDown(10, 10), 0);

  setActiveType(6);
  EXPECT_EQ(getActiveType(), 6);
  // The type is kept for the next load.
  unloadEngineLibrary();
  loadEngineLibrary();
  EXPECT_EQ(getActiveType(), 6);
}

TEST_F(FlatApiTest, AFileCloseInAnyStateForgetsTheFileASwitchWouldHandOn) {
  std::string a = source("a.cpp");
  PlotraFileActive(path(a));
  ASSERT_TRUE(waitUntil([] { return isResetScrollbar(); }));
  // Remembered: the Function views are handed the file and show it.
  resetScrollbar(false);
  setActiveType(3);
  ASSERT_TRUE(waitUntil([] { return isResetScrollbar(); }));

  // Closed while stopped: the next switch has no file to hand on.
  stopCorvexa();
  PlotraFileClose();
  startCorvexa();
  resetScrollbar(false);
  setActiveType(4);
  setActiveType(0);
  Sleep(300);
  EXPECT_FALSE(isResetScrollbar());
}

TEST_F(FlatApiTest, FindPairGivesTheUpperCasedPartnerThatExists) {
  sources_.write("a.cpp", "");
  sources_.write("a.hpp", "");
  sources_.write("b.h", "");
  sources_.write("b.cc", "");
  sources_.write("b.c", "");
  sources_.write("c.hpp", "");
  sources_.write("c.CPP", "");
  sources_.write("d.txt", "");
  std::string upperFolder = sources_.win();
  for (char& c : upperFolder) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    const char* name;
    const char* partner;  // null: none
  } cases[] = {{"a.cpp", "A.HPP"}, {"b.h", "B.C"}, {"c.hpp", "C.CPP"}, {"b.cc", "B.H"},
               {"e.cpp", nullptr}, {"d.txt", nullptr}, {"a", nullptr}};
  for (const Case& c : cases) {
    std::string input = sources_.win(c.name);
    char buffer[260];
    std::memset(buffer, '#', sizeof buffer);
    char* target = buffer;
    bool found = findPair(path(input), &target);
    if (c.partner == nullptr) {
      EXPECT_FALSE(found) << c.name;
      EXPECT_EQ(buffer[0], '#') << c.name;
    } else {
      ASSERT_TRUE(found) << c.name;
      EXPECT_EQ(std::string(buffer), upperFolder + "\\" + c.partner);
    }
  }

  // A partner that would not fit the caller's 260 bytes is not written:
  // a source of 258 characters whose header ends in ".HPP" needs 261.
  const std::string base = sources_.win() + "\\";
  const std::string folder(258 - base.size() - std::strlen("\\long.c"), 'x');
  sources_.write(folder + "/long.c", "");
  sources_.write(folder + "/long.hpp", "");
  std::string longPath = sources_.win(folder + "/long.c");
  ASSERT_EQ(longPath.size(), 258u);
  char buffer[260];
  std::memset(buffer, '#', sizeof buffer);
  char* target = buffer;
  EXPECT_FALSE(findPair(path(longPath), &target));
  EXPECT_EQ(buffer[0], '#');
}

TEST_F(FlatApiTest, UnloadingWithAPassRunningEndsWithinTheWaitsAndSavesTheOptions) {
  for (int i = 0; i < 30; ++i) {
    std::string name = "f" + std::to_string(i) + ".cpp";
    sources_.write(name, app_test::largeSource(8000));
    std::string p = sources_.win(name);
    PlotraFileOpen(path(p));
  }
  setActiveType(0);
  setOpenDelay(123);
  ASSERT_TRUE(waitUntil([] { return isAnalysis(); }));
  auto start = Clock::now();
  unloadEngineLibrary();
  // One second for the lock, five for the worker, for each engine at most;
  // a stopped pass ends at its next file, well inside that.
  EXPECT_LT(msSince(start), 6500);
  loadEngineLibrary();
  EXPECT_EQ(getOpenDelay(), 123);
}

TEST_F(FlatApiTest, TheLibraryLoadsAndUnloadsAgainAndAgain) {
  for (int i = 0; i < 3; ++i) {
    unloadEngineLibrary();
    loadEngineLibrary();
    setToolbarPosition(i);
    EXPECT_EQ(getCorvexaState(), 2);
  }
  unloadEngineLibrary();
  loadEngineLibrary();
  EXPECT_EQ(getToolbarPosition(), 2);
}

// What a host hands an export: a path in a writable buffer, a pointer to
// it, caller-owned records, and zeros.
struct SHostArguments {
  char text[300] = "a.cpp";
  char* textPointer = text;
  SBuilderData record{};
  StringData about{};
  HWND window = nullptr;

  template <class Parameter>
  Parameter get() {
    if constexpr (std::is_same_v<Parameter, char*> || std::is_same_v<Parameter, const char*>)
      return text;
    else if constexpr (std::is_same_v<Parameter, char**>)
      return &textPointer;
    else if constexpr (std::is_same_v<Parameter, SBuilderData*>)
      return &record;
    else if constexpr (std::is_same_v<Parameter, StringData*>)
      return &about;
    else if constexpr (std::is_same_v<Parameter, HWND*>)
      return &window;
    else
      return Parameter{};
  }
};

// Calls the export as a host would and answers whether it gave the neutral
// value of its result: false, 0, or an empty text.
template <class Result, class... Parameters>
bool answersNeutrally(Result (*call)(Parameters...)) {
  SHostArguments arguments;
  if constexpr (std::is_void_v<Result>) {
    call(arguments.get<Parameters>()...);
    return true;
  } else if constexpr (std::is_same_v<Result, const char*>) {
    const char* answer = call(arguments.get<Parameters>()...);
    return answer != nullptr && *answer == '\0';
  } else {
    return call(arguments.get<Parameters>()...) == Result{};
  }
}

TEST_F(FlatApiTest, EveryExportAfterUnloadingDoesNothingAndAnswersItsNeutralValue) {
  setToolbarPosition(7);
  unloadEngineLibrary();
  // A late timer tick or paint of the host: no export may end the process
  // or bring the application back.
  std::vector<std::string> notNeutral;
#define PLOTRA_EXPORT(result, name, parameters, arguments) \
  if (!answersNeutrally(&name)) notNeutral.push_back(#name);
#define PLOTRA_EXPORT_BY_HAND(result, name, parameters) \
  if (!answersNeutrally(&name)) notNeutral.push_back(#name);
#include "host/flat_api.def"
#undef PLOTRA_EXPORT
#undef PLOTRA_EXPORT_BY_HAND
  EXPECT_TRUE(notNeutral.empty()) << ::testing::PrintToString(notNeutral);
  EXPECT_EQ(liveApp(), nullptr);
  loadEngineLibrary();
  EXPECT_EQ(getToolbarPosition(), 7);
}

TEST_F(FlatApiTest, ToolbarContentsGrowWithShownFlagsAndReadShownPastTheirEnd) {
  EXPECT_EQ(getToolbarContentsCount(), 20);
  clearToolbarContents();
  EXPECT_EQ(getToolbarContentsCount(), 0);
  for (int index : {0, 5, -1, -100}) EXPECT_TRUE(getToolbarContent(index)) << index;
  setToolbarNthContent(5, false);
  ASSERT_EQ(getToolbarContentsCount(), 6);
  for (int index = 0; index < 5; ++index) EXPECT_TRUE(getToolbarContent(index));
  EXPECT_FALSE(getToolbarContent(5));
  setToolbarNthContent(-3, false);  // names no flag: nothing changes
  EXPECT_EQ(getToolbarContentsCount(), 6);
  setToolbarContent(false);
  EXPECT_FALSE(getToolbarContent(6));
}

TEST_F(FlatApiTest, PredefinedWordsKeepTheFirstOfANameAndAnIndexPastTheEndNamesNone) {
  clearDefined(true);
  char x[] = "X";
  char a[] = "A";
  addDefined(true, x, true, 7);
  addDefined(true, a, false, 3);
  addDefined(true, x, false, 0);  // already there: kept as it was
  addDefined(true, nullptr, true, 1);
  ASSERT_EQ(getDefineSize(true), 2);
  EXPECT_STREQ(getNthDefineName(true, -4), "A");
  EXPECT_FALSE(getNthDefineHaveValue(true, 0));
  EXPECT_EQ(getNthDefineValue(true, 0), 0);
  EXPECT_STREQ(getNthDefineName(true, 1), "X");
  EXPECT_TRUE(getNthDefineHaveValue(true, 1));
  EXPECT_EQ(getNthDefineValue(true, 1), 7);
  EXPECT_STREQ(getNthDefineName(true, 2), "");
  EXPECT_FALSE(getNthDefineHaveValue(true, 2));
  EXPECT_EQ(getNthDefineValue(true, 99), 0);
  EXPECT_EQ(getDefineSize(false), 0);
  EXPECT_STREQ(getNthDefineName(false, 0), "");

  // A value is a text: the number calls read its leading number, the text
  // calls the text as it is.
  char name[] = "NAME";
  char value[] = "mylib";
  addDefinedText(false, name, true, value);
  EXPECT_STREQ(getNthDefineText(false, 0), "mylib");
  EXPECT_EQ(getNthDefineValue(false, 0), 0);
  EXPECT_STREQ(getNthDefineText(true, 1), "7");
  EXPECT_STREQ(getNthDefineText(true, 0), "");
  EXPECT_STREQ(getNthDefineText(true, 5), "");
}

// A word the setting file could not hold as one line, or the scanner could
// not take, is refused where it enters, with a line that names it.
TEST_F(FlatApiTest, AWordWithALineBreakOrTooLongIsRefused) {
  clearDefined(true);
  const std::string tooLong(16384, '7');
  const struct {
    std::string name;
    std::string value;
    const char* said;
  } cases[] = {
      {"A\nB", "", "its name holds a line break"},
      {"A\rB", "", "its name holds a line break"},
      {"WORD", "1\nINJECTED", "its value holds a line break"},
      {"WORD", "1\r", "its value holds a line break"},
      {"LONG", tooLong, "longer than the 16383 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + "=" + c.value.substr(0, 20));
    std::string name = c.name, value = c.value;
    testing::internal::CaptureStderr();
    addDefinedText(true, name.data(), true, value.data());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(getDefineSize(true), 0);
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(said.find_first_of("\r\n"), said.size() - 1) << "one line: " << said;
  }
  std::string name = "A\nB";
  addDefined(false, name.data(), true, 1);
  EXPECT_EQ(getDefineSize(false), 0);
}

TEST_F(FlatApiTest, OptionExportsReadAndWriteTheirOptions) {
  setisFirstRunVisualC(true);
  EXPECT_TRUE(isFirstRunVisualC());
  setisFirstRunVisualC(false);
  EXPECT_FALSE(isFirstRunVisualC());

  setCorvexaWindowPosition(1, 2, 3, 4);
  EXPECT_EQ(getCorvexaWindowPositionTop(), 1);
  EXPECT_EQ(getCorvexaWindowPositionBottom(), 2);
  EXPECT_EQ(getCorvexaWindowPositionLeft(), 3);
  EXPECT_EQ(getCorvexaWindowPositionRight(), 4);

  for (int index = 0; index < 8; ++index) {
    setDrawingContents(index);
    EXPECT_EQ(getDrawingContents(), index);
  }
  setDrawingContents(8);  // no such entry: the filter stays
  setDrawingContents(-1);
  EXPECT_EQ(getDrawingContents(), 7);

  EXPECT_TRUE(isCPP(const_cast<char*>("x.Cc")));
  EXPECT_FALSE(isCPP(const_cast<char*>(".c")));
  EXPECT_FALSE(isCPP(nullptr));
}

TEST_F(FlatApiTest, TheFirstRunCounterCountsDownToOne) {
  unloadEngineLibrary();
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvexa", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                           nullptr),
            ERROR_SUCCESS);
  DWORD three = 3;
  RegSetValueEx(key, "First Run Visual Studio 6", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&three), sizeof three);
  RegCloseKey(key);
  loadEngineLibrary();
  EXPECT_FALSE(isFirstRunVisualC());
  EXPECT_FALSE(isFirstRunVisualC());
  EXPECT_TRUE(isFirstRunVisualC());
  EXPECT_TRUE(isFirstRunVisualC());
}

TEST_F(FlatApiTest, TextsAreCopiedIntoTheCallersRecordsWithinTheirSize) {
  char version[50];
  char* target = version;
  getVersion(&target);
  EXPECT_STREQ(version, "1.0.0.0");

  StringData about;
  std::memset(&about, '#', sizeof about);
  getAboutBoxInformation(&about);
  EXPECT_EQ(std::strlen(about.text), 62u);

  // With the library installed, its version resource gives the text.
  std::filesystem::copy_file(PLOTRA_VERSIONED_MODULE, install_.host("libPlotra.so"));
  getVersion(&target);
  EXPECT_STREQ(version, "2.5.0.7");

  auto builder = std::make_unique<SBuilderData>();
  std::memset(builder.get(), '#', sizeof *builder);
  getBuilderCode(builder.get());
  EXPECT_STREQ(builder->text, "");
  EXPECT_EQ(builder->text[1], '#');
}

}  // namespace

namespace {

TEST_F(FlatApiTest, TheDefaultThemeOfTheColorFolderReplacesTheBuiltInOneWhenItReads) {
  EXPECT_EQ(theApp().theme().UnitSpace, 4);
  EXPECT_EQ(theApp().theme().getColor(4).Background, 0x66FFCCu);
  EXPECT_TRUE(theApp().fontSet().fontFor(4).bold());

  install_.write("Color/defaultMacro",
                 "<?xml version=\"1.0\"?>\r\n<MacroviewColorXML Version=\"1.3\">\r\n<UnitSpace=\"9\"/>\r\n"
                 "<Class>\r\n<Color Background=\"123456\"/>\r\n<Font Name=\"Verdana\" Size=\"12\" Bold=\"0\"/>\r\n"
                 "</Class>\r\n</MacroviewColorXML>\r\n");
  unloadEngineLibrary();
  loadEngineLibrary();
  EXPECT_EQ(theApp().theme().UnitSpace, 9);
  EXPECT_EQ(theApp().theme().getColor(4).Background, 0x123456u);
  EXPECT_EQ(theApp().fontSet().fontFor(4).faceName(), "Verdana");
  EXPECT_EQ(theApp().theme().getColor(5).Background, 0xFFD2D2u);

  // Cut short, it is not read at all.
  install_.write("Color/defaultMacro", "<?xml version=\"1.0\"?>\r\n<MacroviewColorXML>\r\n<UnitSpace=\"9\"/>\r\n");
  unloadEngineLibrary();
  loadEngineLibrary();
  EXPECT_EQ(theApp().theme().UnitSpace, 4);
}

}  // namespace

namespace {

TEST_F(FlatApiTest, TheDefineDialogsEditTheCommonAndTheProjectWords) {
  // A new store's common words are the compiler's.
  EXPECT_GT(getDefineSize(true), 0);
  clearDefined(true);
  std::string keep = "KEEP";
  addDefined(true, path(keep), true, 4);
  platform::queueModalScript([](HWND dialog) {
    platform::CDialogUser user(dialog);
    EXPECT_EQ(user.row(208, 0), (std::vector<std::string>{"KEEP", "4"}));
    user.type(210, "FROM_DIALOG");
    user.type(211, "12");
    user.click(212);
    user.click(IDOK);
  });
  runGlobalDefineDialog();
  ASSERT_EQ(getDefineSize(true), 2);
  EXPECT_STREQ(getNthDefineName(true, 0), "FROM_DIALOG");
  EXPECT_EQ(getNthDefineValue(true, 0), 12);

  // The project list: Cancel keeps it as it was.
  std::string project = "PROJECT_ONLY";
  addDefined(false, path(project), false, 0);
  platform::queueModalScript([](HWND dialog) {
    platform::CDialogUser user(dialog);
    char caption[64];
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Predefined Word - Project");
    user.select(208, 0);
    user.click(1025);
    user.pressEscape();
  });
  runProjectDefineDialog();
  EXPECT_EQ(getDefineSize(false), 1);
  EXPECT_EQ(platform::modalRuns().size(), 2u);
  platform::clearDialogHooks();
}

}  // namespace
