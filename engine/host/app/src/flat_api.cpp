// Each export is one call of the application object or one read or write of
// an option. Texts from the connectors may be null: a null path is taken as
// the empty one, which every event ignores.
#include "host/plotra_api.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>

#include "host/engine_options.h"
#include "host/plotra_app.h"
#include "host/plotra_library.h"

namespace {

// std::string must not be built from a null pointer, so null turns into the empty text here,
// before a path or name goes any further. The result is a copy of its own and does not depend on
// the connector's buffer.
std::string text(const char* value) { return value != nullptr ? std::string(value) : std::string(); }

// Runs the call on the application; after unloading (no application)
// does nothing and answers the result's neutral value: false, 0, null, or an
// empty text. A late timer tick or paint of a host must not end the process.
template <class Call>
auto onApp(Call call) {
  using Result = std::invoke_result_t<Call, CPlotraApp&>;
  // The lambda runs only when there is a live object, so it may use the reference unchecked. Its
  // return type settles Result, which is why many callers spell out "-> bool" or "-> int": both
  // return paths must deduce that same type.
  if (CPlotraApp* app = liveApp()) return call(*app);
  // The plain default of a const char* would be null, so text results are caught first and get a
  // literal, which stays valid as long as the code is loaded. For a call without a result,
  // Result() is just a void expression.
  if constexpr (std::is_same_v<Result, const char*>)
    return "";
  else
    return Result();
}

// The options, null after unloading.
CEngineOptions* options() {
  // The application is looked up anew on each call. Callers must test for null every time and must
  // not keep the pointer for a later call, since the application may be gone by then.
  CPlotraApp* app = liveApp();
  return app != nullptr ? &app->options() : nullptr;
}

// Copies a text with its NUL into a caller's buffer of the given size,
// cutting what does not fit.
void copyBounded(const std::string& value, char* buffer, size_t size) {
  // The size test also guards the subtraction below: with a size of 0, size - 1 would wrap to a
  // huge count. A null buffer is left alone, so callers may pass one on unchecked.
  if (buffer == nullptr || size == 0) return;
  // One byte stays reserved for the NUL. With size 5 and "abcdef", count is min(6, 4) = 4 and the
  // buffer holds "abcd" and the NUL; with "ab", count is 2 and the bytes after the NUL keep their
  // old content.
  size_t count = std::min(value.size(), size - 1);
  std::memcpy(buffer, value.data(), count);
  buffer[count] = '\0';
}

// findPair and getVersion receive a buffer but no size, so these two numbers are part of the
// agreement with the hosts: the buffer must hold at least 260 bytes for the former and 50 for the
// latter.
constexpr size_t kPathBufferSize = 260;
constexpr size_t kVersionBufferSize = 50;
const char kAboutText[] = "Corvexa - live diagrams of the C and C++ code you are writing.";
// sizeof counts the NUL too, so 62 characters make 63. Changing the text's length stops the build
// here until the number is changed with it.
static_assert(sizeof kAboutText == 63, "the about box holds one line of 62 characters");

// The common or the project's words; none after unloading.
const PredefinedWordSet& words(bool common) {
  // The static empty set gives the returned reference something lasting to name when there is no
  // application; a local set would leave it dangling. Otherwise the reference names the live
  // option set, not a copy.
  static const PredefinedWordSet none;
  CEngineOptions* all = options();
  if (all == nullptr) return none;
  return common ? all->commonPredefinedWords : all->projectPredefinedWords;
}

// The word at an index counted in name order: 0 or below gives the first;
// past the end there is none.
const SPredefinedWord* nthWord(bool common, int index) {
  const PredefinedWordSet& set = words(common);
  // Negative indexes are folded to 0 before the cast, which would otherwise turn -1 into a huge
  // position. With three words, -5 and 0 both give the first, 2 gives the last and 3 gives null.
  const size_t position = index <= 0 ? 0 : static_cast<size_t>(index);
  if (position >= set.size()) return nullptr;
  // The pointer leads into the set itself, so it must be used before the set changes or the
  // application is unloaded.
  return &*std::next(set.begin(), static_cast<long>(position));
}

}  // namespace

void PlotraStudioStart() {}
void PlotraStudioClose() { PlotraStudioStart(); }
void PlotraSolutionOpen() { onApp([&](CPlotraApp& app) { app.solutionOpen(); }); }
void PlotraSolutionClose() { onApp([&](CPlotraApp& app) { app.solutionClose(); }); }
void PlotraFileCreate(char*) {}
void PlotraFileOpen(char* path) { onApp([&](CPlotraApp& app) { app.fileOpen(text(path)); }); }
void PlotraFileActive(char* path) { onApp([&](CPlotraApp& app) { app.fileActive(text(path)); }); }
void PlotraFileSave(char* path) { onApp([&](CPlotraApp& app) { app.fileSave(text(path)); }); }
void PlotraFileClose() { onApp([&](CPlotraApp& app) { app.fileClose(); }); }
void BuildStart() { onApp([&](CPlotraApp& app) { app.buildStart(); }); }
void BuildEnd() { onApp([&](CPlotraApp& app) { app.buildEnd(); }); }

void setHWnd(HWND* window) { onApp([&](CPlotraApp& app) { app.setHWnd(window); }); }
void PlotraDrawByHDC(HDC dc, int scrollX, int scrollY, int width, int height) {
  onApp([&](CPlotraApp& app) { app.drawByHDC(dc, scrollX, scrollY, width, height); });
}
bool refresh() { return onApp([&](CPlotraApp& app) -> bool { return app.refresh(); }); }
void refreshed() { onApp([&](CPlotraApp& app) { app.refreshed(); }); }
int getTotalSizeX() { return onApp([&](CPlotraApp& app) -> int { return app.getTotalSizeX(); }); }
int getTotalSizeY() { return onApp([&](CPlotraApp& app) -> int { return app.getTotalSizeY(); }); }
bool isResetScrollbar() { return onApp([&](CPlotraApp& app) -> bool { return app.isResetScrollbar(); }); }
void resetScrollbar(bool value) { onApp([&](CPlotraApp& app) { app.setResetScrollbar(value); }); }
int getResetScrollX() { return onApp([&](CPlotraApp& app) -> int { return app.getResetScrollX(); }); }
void resizeWindows() { onApp([&](CPlotraApp& app) { app.resizeWindows(); }); }
void redrawSelectionOnly() { onApp([&](CPlotraApp& app) { app.redrawSelectionOnly(); }); }

int mouseMove(int x, int y) { return onApp([&](CPlotraApp& app) -> int { return app.mouseMove(x, y); }); }
int mouseLButtonDown(int x, int y) { return onApp([&](CPlotraApp& app) -> int { return app.mouseLButtonDown(x, y); }); }
int mouseLButtonUp(int x, int y) { return onApp([&](CPlotraApp& app) -> int { return app.mouseLButtonUp(x, y); }); }
int mouseLButtonDblClk(int x, int y) { return onApp([&](CPlotraApp& app) -> int { return app.mouseLButtonDblClk(x, y); }); }
int getScrollDirection() { return onApp([&](CPlotraApp& app) -> int { return app.getScrollDirection(); }); }
bool findContent(int x, int y, bool doubleClick) { return onApp([&](CPlotraApp& app) -> bool { return app.findContent(x, y, doubleClick); }); }
const char* getContentPathName() { return onApp([&](CPlotraApp& app) -> const char* { return app.getContentPathName(); }); }
int getContentLine() { return onApp([&](CPlotraApp& app) -> int { return app.getContentLine(); }); }
// A null partnerPath answers false before the application is asked, because the lambda
// dereferences it. The connector must already have put a buffer of kPathBufferSize bytes behind
// it.
bool findPair(char* path, char** partnerPath) {
  return partnerPath != nullptr && onApp([&](CPlotraApp& app) { return app.findPair(text(path), *partnerPath, kPathBufferSize); });
}
// The test is a static member and needs no object, yet it goes through onApp like the rest: after
// unloading, the answer is false for every path.
bool isCPP(char* path) { return onApp([&](CPlotraApp&) { return CPlotraApp::isCPP(text(path)); }); }

bool isAnalysis() { return onApp([&](CPlotraApp& app) -> bool { return app.isAnalysis(); }); }
int getPercent() { return onApp([&](CPlotraApp& app) -> int { return app.getPercent(); }); }
bool checkAnalysisRefresh() { return onApp([&](CPlotraApp& app) -> bool { return app.checkAnalysisRefresh(); }); }

void startCorvexa() { onApp([&](CPlotraApp& app) { app.start(); }); }
void pauseCorvexa() { onApp([&](CPlotraApp& app) { app.pause(); }); }
void stopCorvexa() { onApp([&](CPlotraApp& app) { app.stop(); }); }
int getCorvexaState() { return onApp([&](CPlotraApp& app) -> int { return app.getState(); }); }
int getActiveType() { return onApp([&](CPlotraApp& app) -> int { return app.getActiveType(); }); }
void setActiveType(int type) { onApp([&](CPlotraApp& app) { app.setActiveType(type); }); }
void setDrawingContents(int index) { onApp([&](CPlotraApp& app) { app.setDrawingContents(index); }); }
int getDrawingContents() { return onApp([&](CPlotraApp& app) -> int { return app.getDrawingContents(); }); }
void rollAll() { onApp([&](CPlotraApp& app) { app.rollAll(); }); }
void unrollAll() { onApp([&](CPlotraApp& app) { app.unrollAll(); }); }
bool isDefaultRoll() { return onApp([&](CPlotraApp& app) -> bool { return app.options().defaultDrawingRoll; }); }
// Only the stored option changes; no command to the application goes with it, unlike rollAll and
// unrollAll, which are forwarded as calls.
void setDefaultRoll(bool roll) { onApp([&](CPlotraApp& app) { app.options().defaultDrawingRoll = roll; }); }

bool isFunctionAutoMove() { return onApp([&](CPlotraApp& app) -> bool { return app.isFunctionAutoMove(); }); }
void setFunctionAutoMove(bool value) { onApp([&](CPlotraApp& app) { app.setFunctionAutoMove(value); }); }
void setFunctionCurrentLine(int line) { onApp([&](CPlotraApp& app) { app.setFunctionCurrentLine(line); }); }

bool isToolbarShow() { return onApp([&](CPlotraApp& app) -> bool { return app.options().toolbarShow; }); }
void setToolbarShow(bool show) { onApp([&](CPlotraApp& app) { app.options().toolbarShow = show; }); }
int getToolbarPosition() { return onApp([&](CPlotraApp& app) -> int { return app.options().toolbarPosition; }); }
void setToolbarPosition(int position) { onApp([&](CPlotraApp& app) { app.options().toolbarPosition = position; }); }
bool isOptionFixedSize() { return onApp([&](CPlotraApp& app) -> bool { return app.options().fixedSizeArrange; }); }
void setOptionFixedSize(bool fixed) { onApp([&](CPlotraApp& app) { app.options().fixedSizeArrange = fixed; }); }
int getOptionSortType() { return onApp([&](CPlotraApp& app) -> int { return app.options().macroViewSort; }); }
void setOptionSortType(int sortType) { onApp([&](CPlotraApp& app) { app.options().macroViewSort = sortType; }); }
bool isTopWindow() { return onApp([&](CPlotraApp& app) -> bool { return app.options().alwaysOnTop; }); }
void setTopWindow(bool top) { onApp([&](CPlotraApp& app) { app.options().alwaysOnTop = top; }); }
int getOpenDelay() { return onApp([&](CPlotraApp& app) -> int { return app.options().openDelay; }); }
void setOpenDelay(int milliseconds) { onApp([&](CPlotraApp& app) { app.options().openDelay = milliseconds; }); }
bool isShowCorvexaWindow() { return onApp([&](CPlotraApp& app) -> bool { return app.options().showCorvexaWindow; }); }
void setShowCorvexaWindow(bool shown) { onApp([&](CPlotraApp& app) { app.options().showCorvexaWindow = shown; }); }
bool isPauseOnBuild() { return onApp([&](CPlotraApp& app) -> bool { return app.options().pauseOnBuild; }); }
void setPauseOnBuild(bool pause) { onApp([&](CPlotraApp& app) { app.options().pauseOnBuild = pause; }); }
int getCorvexaWindowPositionTop() { return onApp([&](CPlotraApp& app) -> int { return app.options().corvexaWindowTop; }); }
int getCorvexaWindowPositionBottom() { return onApp([&](CPlotraApp& app) -> int { return app.options().corvexaWindowBottom; }); }
int getCorvexaWindowPositionLeft() { return onApp([&](CPlotraApp& app) -> int { return app.options().corvexaWindowLeft; }); }
int getCorvexaWindowPositionRight() { return onApp([&](CPlotraApp& app) -> int { return app.options().corvexaWindowRight; }); }
// The order is top, bottom, left, right, not the left, top, right, bottom of a Win32 RECT; as all
// four are int, a mix-up still compiles. The options are looked up once, so either all four fields
// are written or, after unloading, none.
void setCorvexaWindowPosition(int top, int bottom, int left, int right) {
  CEngineOptions* all = options();
  if (all == nullptr) return;
  all->corvexaWindowTop = top;
  all->corvexaWindowBottom = bottom;
  all->corvexaWindowLeft = left;
  all->corvexaWindowRight = right;
}
// The stored number is a countdown as well as a flag. Starting from 3, the calls answer false (2
// left), false (1 left) and then true. The 1 is not used up, so true repeats until
// setisFirstRunVisualC(false) stores 0; 0 and negative numbers answer false and stay as they are.
bool isFirstRunVisualC() {
  CEngineOptions* all = options();
  if (all == nullptr) return false;
  // This must be a reference: with a copy, the decrement below would be lost and the countdown
  // would never reach 1.
  int& counter = all->firstRunVisualStudio6;
  if (counter == 1) return true;
  if (counter > 1) --counter;
  return false;
}
void setisFirstRunVisualC(bool first) { onApp([&](CPlotraApp& app) { app.options().firstRunVisualStudio6 = first ? 1 : 0; }); }

int getToolbarContentsCount() {
  return onApp([&](CPlotraApp& app) { return static_cast<int>(app.options().toolbarContents.size()); });
}
bool getToolbarContent(int index) {
  CEngineOptions* all = options();
  if (all == nullptr) return false;
  const std::vector<bool>& flags = all->toolbarContents;
  // Through unsigned, a negative index becomes a large number (-1 gives 4294967295) and so counts
  // as past the end. Whatever lies past the end is answered as shown, so an empty list shows
  // everything. The bounds test must stay left of the ||, as it guards the read.
  return static_cast<size_t>(static_cast<unsigned>(index)) >= flags.size() || flags[static_cast<size_t>(index)];
}
// Clearing makes getToolbarContent answer true for every index. To replace the list, a host clears
// it and then calls setToolbarContent once per flag, in index order, since each call appends.
void clearToolbarContents() { onApp([&](CPlotraApp& app) { app.options().toolbarContents.clear(); }); }
void setToolbarContent(bool shown) { onApp([&](CPlotraApp& app) { app.options().toolbarContents.push_back(shown); }); }
void setToolbarNthContent(int index, bool shown) {
  // A negative index names no flag (and read as unsigned would grow the
  // list by billions).
  if (index < 0) return;
  CEngineOptions* all = options();
  if (all == nullptr) return;
  std::vector<bool>& flags = all->toolbarContents;
  // The gap is filled with true, the answer getToolbarContent already gives for missing entries,
  // so growing the list changes no other answer. On an empty list, index 3 with false leaves true,
  // true, true, false.
  if (static_cast<size_t>(index) >= flags.size()) flags.resize(static_cast<size_t>(index) + 1, true);
  flags[static_cast<size_t>(index)] = shown;
}

int getDefineSize(bool common) { return static_cast<int>(words(common).size()); }
// The pointer belongs to the word inside the set, so the host must copy the text before words are
// cleared or the application is unloaded. An index past the end gives an empty text, not null.
const char* getNthDefineName(bool common, int index) {
  const SPredefinedWord* word = nthWord(common, index);
  return word != nullptr ? word->name.c_str() : "";
}
bool getNthDefineHaveValue(bool common, int index) {
  const SPredefinedWord* word = nthWord(common, index);
  return word != nullptr && word->hasValue;
}
// 0 is the answer for a missing word and for a word without a value, as well as for a real 0;
// getNthDefineHaveValue tells the last case from the other two.
long getNthDefineValue(bool common, int index) {
  const SPredefinedWord* word = nthWord(common, index);
  return word != nullptr && word->hasValue ? word->number() : 0;
}
void clearDefined(bool common) { onApp([&](CPlotraApp& app) { app.clearDefined(common); }); }
// The name is tested first because the word is built from it. The number is kept as decimal text,
// 12 as "12", so getNthDefineText can read it back as well. Without hasValue, the value is ignored
// and an empty text is stored.
void addDefined(bool common, char* name, bool hasValue, long value) {
  if (name == nullptr) return;
  onApp([&](CPlotraApp& app) { app.addDefined(common, SPredefinedWord{name, hasValue ? std::to_string(value) : std::string(), hasValue}); });
}
bool writeMacroModel(const char* path) { return onApp([&](CPlotraApp& app) -> bool { return app.writeMacroModel(text(path)); }); }
bool writeFunctionShapes(const char* path) {
  return onApp([&](CPlotraApp& app) -> bool { return app.writeFunctionShapes(text(path)); });
}
const char* getNthDefineText(bool common, int index) {
  const SPredefinedWord* word = nthWord(common, index);
  return word != nullptr && word->hasValue ? word->value.c_str() : "";
}
// With hasValue set, a null value is stored as a word whose value is empty, not as a word without
// one. getNthDefineText answers an empty text for both, and only getNthDefineHaveValue separates
// them.
void addDefinedText(bool common, char* name, bool hasValue, char* value) {
  if (name == nullptr) return;
  onApp([&](CPlotraApp& app) { app.addDefined(common, SPredefinedWord{name, hasValue ? text(value) : std::string(), hasValue}); });
}
void runGlobalDefineDialog() { onApp([&](CPlotraApp& app) { app.runDefineDialog(true); }); }
void runProjectDefineDialog() { onApp([&](CPlotraApp& app) { app.runDefineDialog(false); }); }

void setProjectConfiguration(const char* name) { onApp([&](CPlotraApp& app) { app.setProjectConfiguration(text(name)); }); }
void solutionToListAndDefine(const char* solutionPath) { onApp([&](CPlotraApp& app) { app.solutionToListAndDefine(text(solutionPath)); }); }
void vcprojToListAndDefine(const char* projectPath) { onApp([&](CPlotraApp& app) { app.vcprojToListAndDefine(text(projectPath)); }); }
void workspaceToListAndDefine(const char* path) { onApp([&](CPlotraApp& app) { app.workspaceToListAndDefine(text(path)); }); }

void set20052008addin() { onApp([&](CPlotraApp& app) { app.set20052008addin(); }); }
// The limit is taken from the struct's own field, so it follows a change of that field's size.
// After unloading, the field receives an empty text instead of keeping its old content.
void getBuilderCode(SBuilderData* code) {
  if (code != nullptr) copyBounded(onApp([](CPlotraApp& app) { return app.getBuilderCode(); }), code->text, sizeof code->text);
}
void getBuilderClassHeaderName(SBuilderData* path) {
  if (path != nullptr) copyBounded(onApp([](CPlotraApp& app) { return app.getBuilderClassHeaderName(); }), path->text, sizeof path->text);
}
void getBuilderClassCPPName(SBuilderData* path) {
  if (path != nullptr) copyBounded(onApp([](CPlotraApp& app) { return app.getBuilderClassCPPName(); }), path->text, sizeof path->text);
}
// Both levels may be null: the outer pointer is tested here, the buffer itself in copyBounded. At
// most 49 characters and the NUL are written.
void getVersion(char** text) {
  if (text != nullptr) copyBounded(onApp([](CPlotraApp& app) { return app.getVersion(); }), *text, kVersionBufferSize);
}
// The text is a constant, so this export answers without the application, even after unloading.
void getAboutBoxInformation(StringData* text) {
  if (text != nullptr) copyBounded(kAboutText, text->text, sizeof text->text);
}
