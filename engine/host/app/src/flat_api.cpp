// Each export is one call of the application object or one read or write of
// an option. Texts from the connectors may be null: a null path is taken as
// the empty one, which every event ignores.
#include "host/plotra_api.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "host/engine_options.h"
#include "host/plotra_app.h"
#include "host/plotra_library.h"

namespace {

std::string text(const char* value) { return value != nullptr ? std::string(value) : std::string(); }

CEngineOptions& options() { return theApp().options(); }

// Copies a text with its NUL into a caller's buffer of the given size,
// cutting what does not fit.
void copyBounded(const std::string& value, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  size_t count = std::min(value.size(), size - 1);
  std::memcpy(buffer, value.data(), count);
  buffer[count] = '\0';
}

constexpr size_t kPathBufferSize = 260;
constexpr size_t kVersionBufferSize = 50;
const char kAboutText[] = "Corvexa - live diagrams of the C and C++ code you are writing.";
static_assert(sizeof kAboutText == 63, "the about box holds one line of 62 characters");

PredefinedWordSet& words(bool common) {
  return common ? options().commonPredefinedWords : options().projectPredefinedWords;
}

// The word at an index counted in name order: 0 or below gives the first;
// past the end there is none.
const SPredefinedWord* nthWord(bool common, int index) {
  const PredefinedWordSet& set = words(common);
  const size_t position = index <= 0 ? 0 : static_cast<size_t>(index);
  if (position >= set.size()) return nullptr;
  return &*std::next(set.begin(), static_cast<long>(position));
}

}  // namespace

void PlotraStudioStart() {}
void PlotraStudioClose() { PlotraStudioStart(); }
void PlotraSolutionOpen() { theApp().solutionOpen(); }
void PlotraSolutionClose() { theApp().solutionClose(); }
void PlotraFileCreate(char*) {}
void PlotraFileOpen(char* path) { theApp().fileOpen(text(path)); }
void PlotraFileActive(char* path) { theApp().fileActive(text(path)); }
void PlotraFileSave(char* path) { theApp().fileSave(text(path)); }
void PlotraFileClose() { theApp().fileClose(); }
void BuildStart() { theApp().buildStart(); }
void BuildEnd() { theApp().buildEnd(); }

void setHWnd(HWND* window) { theApp().setHWnd(window); }
void PlotraDrawByHDC(HDC dc, int scrollX, int scrollY, int width, int height) {
  theApp().drawByHDC(dc, scrollX, scrollY, width, height);
}
bool refresh() { return theApp().refresh(); }
void refreshed() { theApp().refreshed(); }
int getTotalSizeX() { return theApp().getTotalSizeX(); }
int getTotalSizeY() { return theApp().getTotalSizeY(); }
bool isResetScrollbar() { return theApp().isResetScrollbar(); }
void resetScrollbar(bool value) { theApp().setResetScrollbar(value); }
int getResetScrollX() { return theApp().getResetScrollX(); }
void resizeWindows() { theApp().resizeWindows(); }
void redrawSelectionOnly() { theApp().redrawSelectionOnly(); }

int mouseMove(int x, int y) { return theApp().mouseMove(x, y); }
int mouseLButtonDown(int x, int y) { return theApp().mouseLButtonDown(x, y); }
int mouseLButtonUp(int x, int y) { return theApp().mouseLButtonUp(x, y); }
int mouseLButtonDblClk(int x, int y) { return theApp().mouseLButtonDblClk(x, y); }
int getScrollDirection() { return theApp().getScrollDirection(); }
bool findContent(int x, int y, bool doubleClick) { return theApp().findContent(x, y, doubleClick); }
const char* getContentPathName() { return theApp().getContentPathName(); }
int getContentLine() { return theApp().getContentLine(); }
bool findPair(char* path, char** partnerPath) {
  return partnerPath != nullptr && theApp().findPair(text(path), *partnerPath, kPathBufferSize);
}
bool isCPP(char* path) { return CPlotraApp::isCPP(text(path)); }

bool isAnalysis() { return theApp().isAnalysis(); }
int getPercent() { return theApp().getPercent(); }
bool checkAnalysisRefresh() { return theApp().checkAnalysisRefresh(); }

void startCorvexa() { theApp().start(); }
void pauseCorvexa() { theApp().pause(); }
void stopCorvexa() { theApp().stop(); }
int getCorvexaState() { return theApp().getState(); }
int getActiveType() { return theApp().getActiveType(); }
void setActiveType(int type) { theApp().setActiveType(type); }
void setDrawingContents(int index) { theApp().setDrawingContents(index); }
int getDrawingContents() { return theApp().getDrawingContents(); }
void rollAll() { theApp().rollAll(); }
void unrollAll() { theApp().unrollAll(); }
bool isDefaultRoll() { return options().defaultDrawingRoll; }
void setDefaultRoll(bool roll) { options().defaultDrawingRoll = roll; }

bool isFunctionAutoMove() { return theApp().isFunctionAutoMove(); }
void setFunctionAutoMove(bool value) { theApp().setFunctionAutoMove(value); }
void setFunctionCurrentLine(int line) { theApp().setFunctionCurrentLine(line); }

bool isToolbarShow() { return options().toolbarShow; }
void setToolbarShow(bool show) { options().toolbarShow = show; }
int getToolbarPosition() { return options().toolbarPosition; }
void setToolbarPosition(int position) { options().toolbarPosition = position; }
bool isOptionFixedSize() { return options().fixedSizeArrange; }
void setOptionFixedSize(bool fixed) { options().fixedSizeArrange = fixed; }
int getOptionSortType() { return options().macroViewSort; }
void setOptionSortType(int sortType) { options().macroViewSort = sortType; }
bool isTopWindow() { return options().alwaysOnTop; }
void setTopWindow(bool top) { options().alwaysOnTop = top; }
int getOpenDelay() { return options().openDelay; }
void setOpenDelay(int milliseconds) { options().openDelay = milliseconds; }
bool isShowCorvexaWindow() { return options().showCorvexaWindow; }
void setShowCorvexaWindow(bool shown) { options().showCorvexaWindow = shown; }
bool isPauseOnBuild() { return options().pauseOnBuild; }
void setPauseOnBuild(bool pause) { options().pauseOnBuild = pause; }
int getCorvexaWindowPositionTop() { return options().corvexaWindowTop; }
int getCorvexaWindowPositionBottom() { return options().corvexaWindowBottom; }
int getCorvexaWindowPositionLeft() { return options().corvexaWindowLeft; }
int getCorvexaWindowPositionRight() { return options().corvexaWindowRight; }
void setCorvexaWindowPosition(int top, int bottom, int left, int right) {
  options().corvexaWindowTop = top;
  options().corvexaWindowBottom = bottom;
  options().corvexaWindowLeft = left;
  options().corvexaWindowRight = right;
}
bool isFirstRunVisualC() {
  int& counter = options().firstRunVisualStudio6;
  if (counter == 1) return true;
  if (counter > 1) --counter;
  return false;
}
void setisFirstRunVisualC(bool first) { options().firstRunVisualStudio6 = first ? 1 : 0; }

int getToolbarContentsCount() { return static_cast<int>(options().toolbarContents.size()); }
bool getToolbarContent(int index) {
  const std::vector<bool>& flags = options().toolbarContents;
  return static_cast<size_t>(static_cast<unsigned>(index)) >= flags.size() || flags[static_cast<size_t>(index)];
}
void clearToolbarContents() { options().toolbarContents.clear(); }
void setToolbarContent(bool shown) { options().toolbarContents.push_back(shown); }
void setToolbarNthContent(int index, bool shown) {
  // A negative index names no flag (and read as unsigned would grow the
  // list by billions).
  if (index < 0) return;
  std::vector<bool>& flags = options().toolbarContents;
  if (static_cast<size_t>(index) >= flags.size()) flags.resize(static_cast<size_t>(index) + 1, true);
  flags[static_cast<size_t>(index)] = shown;
}

int getDefineSize(bool common) { return static_cast<int>(words(common).size()); }
const char* getNthDefineName(bool common, int index) {
  const SPredefinedWord* word = nthWord(common, index);
  return word != nullptr ? word->name.c_str() : "";
}
bool getNthDefineHaveValue(bool common, int index) {
  const SPredefinedWord* word = nthWord(common, index);
  return word != nullptr && word->hasValue;
}
long getNthDefineValue(bool common, int index) {
  const SPredefinedWord* word = nthWord(common, index);
  return word != nullptr && word->hasValue ? word->number() : 0;
}
void clearDefined(bool common) { theApp().clearDefined(common); }
void addDefined(bool common, char* name, bool hasValue, long value) {
  if (name == nullptr) return;
  theApp().addDefined(common, SPredefinedWord{name, hasValue ? std::to_string(value) : std::string(), hasValue});
}
bool writeMacroModel(const char* path) { return theApp().writeMacroModel(text(path)); }
const char* getNthDefineText(bool common, int index) {
  const SPredefinedWord* word = nthWord(common, index);
  return word != nullptr && word->hasValue ? word->value.c_str() : "";
}
void addDefinedText(bool common, char* name, bool hasValue, char* value) {
  if (name == nullptr) return;
  theApp().addDefined(common, SPredefinedWord{name, hasValue ? text(value) : std::string(), hasValue});
}
void runGlobalDefineDialog() { theApp().runDefineDialog(true); }
void runProjectDefineDialog() { theApp().runDefineDialog(false); }

void solutionToListAndDefine(const char* solutionPath) { theApp().solutionToListAndDefine(text(solutionPath)); }
void vcprojToListAndDefine(const char* projectPath) { theApp().vcprojToListAndDefine(text(projectPath)); }
void workspaceToListAndDefine(const char* path) { theApp().workspaceToListAndDefine(text(path)); }

void set20052008addin() { theApp().set20052008addin(); }
void getBuilderCode(SBuilderData* code) {
  if (code != nullptr) copyBounded(theApp().getBuilderCode(), code->text, sizeof code->text);
}
void getBuilderClassHeaderName(SBuilderData* path) {
  if (path != nullptr) copyBounded(theApp().getBuilderClassHeaderName(), path->text, sizeof path->text);
}
void getBuilderClassCPPName(SBuilderData* path) {
  if (path != nullptr) copyBounded(theApp().getBuilderClassCPPName(), path->text, sizeof path->text);
}
void getVersion(char** text) {
  if (text != nullptr) copyBounded(theApp().getVersion(), *text, kVersionBufferSize);
}
void getAboutBoxInformation(StringData* text) {
  if (text != nullptr) copyBounded(kAboutText, text->text, sizeof text->text);
}
