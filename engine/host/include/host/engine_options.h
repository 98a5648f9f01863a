// The engine library's settings: every persistent one (the values kept under
// the user's key Software\Corvexa, the common predefined words, the four
// include-folder lists and the install folder), and what the open project
// adds for as long as it is open (its predefined words, include folders and
// compiler), which is never saved.
//
// Made once when the library loads (the constructor loads) and saved once
// when it unloads (the destructor saves). Between the two, exports and views
// change the fields directly. The four values that the worker threads read
// (run state, open delay, preprocessing same name file, drawing contents)
// are atomic; everything else belongs to the user-interface thread.
#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "frontend/build_settings.h"
#include "frontend/unit_kind.h"
#include "host/compiler_words.h"
#include "host/view_types.h"
#include "host/predefined_word.h"
#include "host/setting_lines.h"
#include "platform/win32.h"

class CEngineOptions {
 public:
  // Loads the options of the engine library whose module file is modulePath
  // (a Windows-form path): the setting files of its folder (or of the folder
  // the host placed them in), then the registry values. Nothing here throws;
  // what cannot be read keeps its default.
  explicit CEngineOptions(const std::string& modulePath);
  // Options that are never loaded and never saved: the defaults over the
  // given install folder (a Windows-form folder). The style editor keeps
  // such an object for the font names alone.
  enum NotStored { kNotStored };
  CEngineOptions(const std::string& installFolder, NotStored);
  // Saves (see save), unless the options are not stored.
  ~CEngineOptions();
  CEngineOptions(const CEngineOptions&) = delete;
  CEngineOptions& operator=(const CEngineOptions&) = delete;

  // Writes what this run changed: predefined.ini and Include.ini when their
  // words or folders changed (or the file was missing and still is), the App
  // Paths entry, and each registry value that changed (or that the store
  // lacks). What another instance, or another program, changed meanwhile in
  // what this run did not change stays. Returns false when something changed
  // could not be written (a failed App Paths entry is expected for users
  // without rights and does not count). A file that cannot be written keeps
  // what it held, and one that could not be read at start is never written
  // over.
  bool save();
  // Why the last save failed: the first file or store not written, and why.
  const std::string& saveProblem() const { return saveProblem_; }

  std::string installFolder() const { return installFolder_; }
  void setInstallFolder(const std::string& folder) { installFolder_ = folder; }

  // The include-folder list that "Include Directory" selects (0 to 3);
  // nullptr for any other value.
  const std::vector<std::string>* currentIncludeDirectories() const;

  // Defines, each as addProjectDefine, in the set's order.
  void addProjectDefines(const std::set<std::string>& defines);
  // "NAME=text" gives the name before the first "=" with the text after it
  // as its value ("NAME=" an empty one); "NAME" alone is 1, as the compiler
  // defines it. Inserted into the project words.
  void addProjectDefine(const std::string& text);
  // A project's words, as its reader parsed them, into the project words:
  // a name already there keeps its word.
  void addProjectWords(const std::vector<SPredefinedWord>& words);
  // A project's include folders (full paths), after those already held.
  void addProjectIncludeFolders(const std::vector<std::string>& folders);
  // The compiler the open project builds with, which decides the compiler
  // words (see compiler_words.h).
  void setProjectCompiler(const SProjectCompiler& compiler);
  const SProjectCompiler& projectCompiler() const { return projectCompiler_; }
  // Forgets the project's words, include folders and compiler.
  void clearProjectSettings();

  // What the views' passes analyse with, made anew from the options as they
  // stand (see CBuildSettings): the compiler words (the common words whose
  // value is kCompilerValue, as the project's compiler gives them) under the
  // project's words, and those under the other common words; #include
  // looks in the project's include folders and then in the current
  // include-folder list, in either form (a quoted name beside its includers
  // first).
  std::shared_ptr<const CBuildSettings> buildSettings() const;
  // A number that moves whenever what buildSettings makes may have changed:
  // the operations here move it, and so does noteSettingsEdited, which
  // whoever edits the word sets or the folder lists directly calls after.
  // Which include-folder list is selected ("Include Directory") it does not
  // follow.
  uint64_t settingsRevision() const { return settingsRevision_; }
  void noteSettingsEdited() { ++settingsRevision_; }
  // Fills fontNames with the face name of every font family the DC knows,
  // once: a set that is already filled stays as it is.
  void collectFontNames(HDC dc);

  // The file version (major, minor, build, revision) in the version resource
  // of the install folder's Plotra.dll; nullopt when it cannot be read.
  using FileVersion = std::array<int, 4>;
  std::optional<FileVersion> libraryVersion() const;
  // The version text of getVersion: "a.b.c.d", or "1.0.0.0" without one.
  static std::string versionText(const std::optional<FileVersion>& version);
  // The welcome page's: the parts after the minor one run together, and
  // trailing zero parts are left out (2.5.0.7 gives "2.507", 2.5.3.0
  // "2.53", 2.5.0.0 "2.5", 2.0.0.0 "2.0"); "1.0" without a version.
  static std::string welcomeVersionText(const std::optional<FileVersion>& version);

  // The folder of predefined.ini and Include.ini: the one the host placed
  // them in (platform::settingsFolder, taken when the options load), else
  // the install folder.
  std::string settingFilesFolder() const { return settingsFolder_.empty() ? installFolder_ : settingsFolder_; }
  // The setting files (see setting_files.cpp). A file is written only when
  // its words or folders changed since it was read or last written.
  void readPredefinedWords();
  bool writePredefinedWords();
  void readIncludeLists();
  bool writeIncludeLists();
  void defaultIncludeLists();
  void writeAppPath() const;

  static constexpr int kToolbarContentsCount = 20;
  static constexpr int kIncludeListCount = 4;
  // The longest stored "OpenDelay" taken as it is, in milliseconds.
  static constexpr int kMaxOpenDelay = 60000;

  // Registry values, named by their value names; the defaults are the ones a
  // fresh installation starts with. Loading takes a stored flag only as 0 or
  // 1 and a stored number with a range only inside it ("Active Type" 0 to 6,
  // "RunState" 0 to 2, the two zoom ratios 1, 4 or 16, "Drawing Contents" the
  // kind of an element filter item (isElementFilterKind), "OpenDelay" 0 to kMaxOpenDelay, "Show Main
  // Control" 0 to 2, "Include Directory" -1 to 3); anything else keeps the
  // default.
  std::atomic<bool> preprocessingSameNameFile{false};
  bool autoResizeMacroView = true;
  bool autoShowDetailContent = true;
  bool showCode = false;
  int macroInfoMode = 1;
  int macroInfoSize = 150;
  int macroDetailMode = 1;
  int macroDetailSize = 150;
  bool showTutorial = true;
  std::string codeFontName = "Courier New";
  int codeFontSize = 100;
  int macroViewSort = 1;
  // No include-folder list is selected until the user picks one.
  int includeDirectory = -1;
  std::string lastPath;
  bool fixedSizeArrange = false;
  bool codeEditButtonShow = true;
  std::string codeEditProgram = "notepad";
  bool autoSort = true;
  std::string lastProjectPath;
  int flowSequence = 1;
  bool defaultDrawingRoll = false;
  std::atomic<int> drawingContents{UNIT_ALL};
  bool toolbarShow = true;
  int toolbarPosition = 0;
  std::vector<bool> toolbarContents = std::vector<bool>(kToolbarContentsCount, true);
  bool alwaysOnTop = false;
  int firstRunVisualStudio6 = 1;
  std::atomic<int> runState{RUN_RUNNING};
  std::atomic<int> openDelay{1000};
  bool showCorvexaWindow = true;
  int corvexaWindowTop = 100;
  int corvexaWindowBottom = 300;
  int corvexaWindowLeft = 100;
  int corvexaWindowRight = 420;
  bool pauseOnBuild = true;
  int showMainControl = 1;
  bool showActiveFileControl = true;
  bool showTotalMacroControl = true;
  int activeType = ACTIVE_FILE;
  bool showFunctionFlowControl = true;
  int nsdRatio = 16;
  bool autoShowDetailNsd = false;
  bool showFunctionNsdControl = true;
  bool functionAutoMove = true;
  bool relationGrouping = true;
  bool relationShowReference = true;
  bool relationShowInheritance = true;
  bool showMacroRelationControl = true;
  bool flowFull = false;

  PredefinedWordSet commonPredefinedWords;
  PredefinedWordSet projectPredefinedWords;
  // The include folders of the open project, in search order; filled and
  // emptied with the project words.
  std::vector<std::string> projectIncludeFolders;
  std::array<std::vector<std::string>, kIncludeListCount> includeLists;
  // Face names of the installed font families, filled on demand.
  std::set<std::string> fontNames;

  // Calls visit(valueName, field) for every registry value in the order in
  // which they are read and written. The field's type tells how it is
  // stored: bool as a number 0 or 1, int as a number, text as a text, and
  // the toolbar contents as one "1" or "0" character per flag.
  template <class Visitor>
  void forEachRegistryValue(Visitor&& visit);

 private:
  void loadRegistryValues();
  bool saveRegistryValues();
  // The registry values as this run last read or wrote them, in table
  // order, each in the form it is stored in.
  std::vector<std::string> storedValueTexts();
  std::string predefinedWordsText() const;
  std::string includeListsText() const;
  // Writes a setting file of the setting files' folder when its text
  // changed since it was read or last written (saved: the text's digest
  // then), or when it was missing and still is.
  bool saveSettingFile(const std::string& name, plotra_settings::SSettingFile::State& state, size_t& saved,
                       const std::string& text, const char* what);
  void noteSaveProblem(const std::string& why) {
    if (saveProblem_.empty()) saveProblem_ = why;
  }
  // A problem with the settings found at load, told on the standard error
  // stream (the load runs before any host has a window or a console).
  static void settingsNote(const std::string& text);

  plotra_settings::SSettingFile::State wordsFile_ = plotra_settings::SSettingFile::kMissing;
  plotra_settings::SSettingFile::State listsFile_ = plotra_settings::SSettingFile::kMissing;
  // The files' texts as last read or written, as digests: a large set of
  // words is not held twice.
  size_t savedWords_ = 0;
  size_t savedLists_ = 0;
  std::vector<std::string> savedValues_;

  std::string installFolder_;
  std::string settingsFolder_;
  bool stored_ = true;
  std::string saveProblem_;
  uint64_t settingsRevision_ = 0;
  SProjectCompiler projectCompiler_;
  // The keys (lower-cased) of projectIncludeFolders.
  std::unordered_set<std::string> projectFolderKeys_;
};

template <class Visitor>
void CEngineOptions::forEachRegistryValue(Visitor&& visit) {
  visit("Preprocessing Same Name File", preprocessingSameNameFile);
  visit("Auto Resize Macro View", autoResizeMacroView);
  visit("Auto Show Detail Content", autoShowDetailContent);
  visit("Show Code", showCode);
  visit("MacroInfoMode", macroInfoMode);
  visit("MacroInfoSize", macroInfoSize);
  visit("MacroDetailMode", macroDetailMode);
  visit("MacroDetailSize", macroDetailSize);
  visit("Show Tutorial", showTutorial);
  visit("Code Font Name", codeFontName);
  visit("Code Font Size", codeFontSize);
  visit("Macro View Sort", macroViewSort);
  visit("Include Directory", includeDirectory);
  visit("Last Path", lastPath);
  visit("Fixed Size Arrange", fixedSizeArrange);
  visit("Code Edit Button Show", codeEditButtonShow);
  visit("Code Edit Program", codeEditProgram);
  visit("Auto Sort", autoSort);
  visit("Last Project Path", lastProjectPath);
  visit("Flow Sequence", flowSequence);
  visit("Default Drawing Roll", defaultDrawingRoll);
  visit("Drawing Contents", drawingContents);
  visit("Toolbar Show", toolbarShow);
  visit("Toolbar Position", toolbarPosition);
  visit("Toolbar Contents", toolbarContents);
  visit("Always on Top", alwaysOnTop);
  visit("First Run Visual Studio 6", firstRunVisualStudio6);
  visit("RunState", runState);
  visit("OpenDelay", openDelay);
  visit("Show Corvexa Window", showCorvexaWindow);
  visit("CorvexaWindow Top", corvexaWindowTop);
  visit("CorvexaWindow Bottom", corvexaWindowBottom);
  visit("CorvexaWindow Left", corvexaWindowLeft);
  visit("CorvexaWindow Right", corvexaWindowRight);
  visit("Pause On Build", pauseOnBuild);
  visit("Show Main Control", showMainControl);
  visit("Show Active File Control", showActiveFileControl);
  visit("Show Total Macro Control", showTotalMacroControl);
  visit("Active Type", activeType);
  visit("Show Function Flow Control", showFunctionFlowControl);
  visit("NSD Ratio", nsdRatio);
  visit("Auto Show Detail NSD", autoShowDetailNsd);
  visit("Show Function NSD Control", showFunctionNsdControl);
  visit("Function Auto Move", functionAutoMove);
  visit("Relation Grouping", relationGrouping);
  visit("Relation ShowReference", relationShowReference);
  visit("Relation ShowInheritance", relationShowInheritance);
  visit("Show Macro Relation Control", showMacroRelationControl);
  visit("Flow Full", flowFull);
}
