// Test support: an engine that records every call of a connector as text,
// in order, and answers from fields the test sets. Paths are recorded as
// given ("fileActive Z:\w\a.cpp"); the options behave as stored values, so
// that a setter's value is what the getter reads next. The polling calls of
// the tool window's tick and paint (refresh, isAnalysis, getTotalSize...,
// drawByHDC) are recorded only when recordPolling is set.
#pragma once

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "connectors/connector_engine.h"

// Every export that crosses as it is (host/flat_api.def), recorded as its
// name and arguments ("setOpenDelay 500", "mouseMove 3,4") and answering
// nothing (zero, false, an empty text); CRecordingEngine gives those a test
// reads their own answers.
class CRecordingEngineDefaults : public IConnectorEngine {
 public:
  // Public, so that a test can also clear it between steps; polling calls go into the same list
  // and keep their place in the order.
  std::vector<std::string> calls;

// Both parameters and arguments come with their own parentheses, so "std::make_tuple arguments"
// turns into a call such as std::make_tuple(x, y). The name is used twice, as the method and,
// through #name, as the recorded text.
#define PLOTRA_EXPORT(result, name, parameters, arguments) \
  result name parameters override {                       \
    recordCall(#name, std::make_tuple arguments);          \
    return answer<result>();                               \
  }
// These entries expand to nothing: this class gives them no body, and a derived class has to.
#define PLOTRA_EXPORT_BY_HAND(result, name, parameters)
#include "host/flat_api.def"
#undef PLOTRA_EXPORT
#undef PLOTRA_EXPORT_BY_HAND

 protected:
  void record(const std::string& call) { calls.push_back(call); }

 private:
  // T() is zero, false or an empty string, and "return T();" is also valid for void, so exports
  // without a result need no case of their own.
  template <class T>
  static T answer() {
    // T() would be a null pointer here; the empty text can be read by a caller that does not
    // check.
    if constexpr (std::is_same_v<T, const char*>)
      return "";
    else
      return T();
  }
  template <class T>
  static std::string argumentText(const T& value) {
    // Must come before the arithmetic test, since bool is arithmetic too and would be recorded as
    // 1 or 0.
    if constexpr (std::is_same_v<T, bool>)
      return value ? "true" : "false";
    else if constexpr (std::is_arithmetic_v<T>)
      return std::to_string(value);
    else if constexpr (std::is_convertible_v<T, const char*>)
      return value != nullptr ? std::string(value) : std::string("<null>");
    else
      return value != nullptr ? "<address>" : "<null>";
  }
  template <class... Arguments>
  void recordCall(const char* name, const std::tuple<Arguments...>& arguments) {
    std::string call = name;
    size_t count = 0;
    // The fold runs from left to right and puts a space before the first value and a comma before
    // the others: mouseMove with 3 and 4 gives "mouseMove 3,4", and a call without arguments is
    // just its name.
    std::apply([&](const auto&... values) { ((call += (count++ == 0 ? " " : ",") + argumentText(values)), ...); },
               arguments);
    record(call);
  }
};

class CRecordingEngine : public CRecordingEngineDefaults {
 public:
  // ---- the record (calls)
  bool recordPolling = false;
  // Every recorded call that starts with the prefix.
  std::vector<std::string> callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
    return found;
  }
  // Every path handed to the engine ended with its NUL within 260 bytes.
  bool pathsTerminated = true;
  // Each drawByHDC's scroll position and size, recorded or not.
  std::vector<std::vector<int>> draws;

  // ---- answers and stored values
  HWND* windowAddress = nullptr;
  // A size of 1 x 1 still counts as content; the tool window treats only a view with neither width
  // nor height as empty.
  int totalX = 1;
  int totalY = 1;
  // Stays as the test set it: refreshed() is recorded but does not clear it, so true asks for a
  // redraw on each tick.
  bool refreshFlag = false;
  // Unlike refreshFlag, this one is changed by the connector's own call to resetScrollbar.
  bool resetFlag = false;
  int resetX = 0;  // where a reset puts the horizontal bar
  bool analysis = false;
  bool analysisRefresh = false;
  int scrollDirection = 0;
  // The values are those the methods below store: 2 from startCorvexa, 1 from pauseCorvexa, 0 from
  // stopCorvexa.
  int runState = 2;
  int activeType = 0;
  bool autoMove = true;
  // The three codes are returned for every click of their kind until a test changes them; 0
  // matches no case in the tool window, so nothing follows.
  int clickCode = 0;
  int doubleClickCode = 0;
  int releaseCode = 0;
  std::string contentPath = "Z:\\w\\a.cpp";
  int contentLine = 1;
  int drawingContents = 0;
  bool defaultRoll = false;
  std::map<std::string, std::string> partners;  // findPair's answers
  bool fixedSize = false;
  int sortType = 1;
  int openDelay = 1000;
  bool pauseOnBuild = true;
  bool toolbarShow = true;
  int toolbarPosition = 0;
  std::vector<bool> toolbarContents = std::vector<bool>(20, true);
  bool topWindow = false;
  bool showWindow = true;
  int windowLeft = 100, windowTop = 100, windowRight = 420, windowBottom = 300;
  int firstRun = 1;
  // The value is kept as text for numbers too, so one list serves both addDefined and
  // addDefinedText.
  struct SDefine {
    std::string name;
    bool hasValue;
    std::string value;
  };
  std::vector<SDefine> commonDefines;
  std::vector<SDefine> projectDefines;
  std::string builderCode = "class A\r\n{\r\n};";
  std::string builderHeader = "Z:\\w\\A.h";
  std::string builderSource = "Z:\\w\\A.cpp";

  // ---- window, painting and polling
  void setHWnd(HWND* window) override {
    // Keeps the address, so a test reads through it whatever handle is stored there at that
    // moment. The address is left out of the record.
    windowAddress = window;
    record("setHWnd");
  }
  void drawByHDC(HDC, int scrollX, int scrollY, int width, int height) override {
    draws.push_back({scrollX, scrollY, width, height});
    // The text has the form "drawByHDC 0,12 400x300", scroll position first and then size.
    poll("drawByHDC " + std::to_string(scrollX) + "," + std::to_string(scrollY) + " " + std::to_string(width) + "x" +
         std::to_string(height));
  }
  // The getters that only return a field leave no record, whatever recordPolling says.
  int getTotalSizeX() override { return totalX; }
  int getTotalSizeY() override { return totalY; }
  // The comma operator makes the record first and then gives the field as the answer; the other
  // one-line methods with a comma work the same way.
  bool refresh() override { return poll("refresh"), refreshFlag; }
  void refreshed() override { record("refreshed"); }
  bool isResetScrollbar() override { return resetFlag; }
  int getResetScrollX() override { return resetX; }
  void resetScrollbar(bool value) override {
    resetFlag = value;
    record(std::string("resetScrollbar ") + (value ? "true" : "false"));
  }
  bool isAnalysis() override { return poll("isAnalysis"), analysis; }
  bool checkAnalysisRefresh() override { return poll("checkAnalysisRefresh"), analysisRefresh; }
  int getScrollDirection() override { return scrollDirection; }
  int getCorvexaState() override { return poll("getCorvexaState"), runState; }
  int getActiveType() override { return poll("getActiveType"), activeType; }
  bool isFunctionAutoMove() override { return poll("isFunctionAutoMove"), autoMove; }
  void setFunctionCurrentLine(int line) override { record("setFunctionCurrentLine " + std::to_string(line)); }
  void resizeWindows() override { record("resizeWindows"); }
  // Answers without a record, so mouse moves do not appear among the calls.
  int mouseMove(int, int) override { return 0; }
  int mouseLButtonDown(int x, int y) override { return point("mouseLButtonDown", x, y), clickCode; }
  int mouseLButtonUp(int x, int y) override { return point("mouseLButtonUp", x, y), releaseCode; }
  int mouseLButtonDblClk(int x, int y) override { return point("mouseLButtonDblClk", x, y), doubleClickCode; }
  const char* getContentPathName() override { return contentPath.c_str(); }
  int getContentLine() override { return contentLine; }
  int getDrawingContents() override { return drawingContents; }
  bool isCPP(const char* path) override {
    // Goes by the ending alone, in any case: "a.Cpp" passes and "a.h" does not. The path must not
    // be null.
    std::string upper(path);
    // The cast is needed because toupper is undefined for negative values, which a plain char
    // above 127 may have.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto ends = [&](const char* tail) {
      const size_t n = std::strlen(tail);
      // The length is tested first, as the unsigned subtraction would wrap for a text shorter than
      // the ending.
      return upper.size() >= n && upper.compare(upper.size() - n, n, tail) == 0;
    };
    return ends(".CPP") || ends(".CC") || ends(".C");
  }

  // ---- events
  void studioStart() override { record("studioStart"); }
  void studioClose() override { record("studioClose"); }
  void solutionOpen() override { record("solutionOpen"); }
  void solutionClose() override { record("solutionClose"); }
  void fileOpen(const char* path) override { recordPath("fileOpen", path); }
  void fileSave(const char* path) override { recordPath("fileSave", path); }
  void fileActive(const char* path) override { recordPath("fileActive", path); }
  void fileClose() override { record("fileClose"); }
  void fileCreate(const char* path) override { recordPath("fileCreate", path); }
  void buildStart() override { record("buildStart"); }
  void buildEnd() override { record("buildEnd"); }

  // ---- views and run state
  void redrawSelectionOnly() override { record("redrawSelectionOnly"); }
  void startCorvexa() override {
    // The state changes together with the record, so getCorvexaState gives the new state to
    // whoever asks next; pause and stop do the same.
    runState = 2;
    record("startCorvexa");
  }
  void pauseCorvexa() override {
    runState = 1;
    record("pauseCorvexa");
  }
  void stopCorvexa() override {
    runState = 0;
    record("stopCorvexa");
  }
  void setActiveType(int type) override {
    activeType = type;
    record("setActiveType " + std::to_string(type));
  }
  void setDrawingContents(int index) override {
    drawingContents = index;
    record("setDrawingContents " + std::to_string(index));
  }
  void rollAll() override { record("rollAll"); }
  void unrollAll() override { record("unrollAll"); }
  bool isDefaultRoll() override { return defaultRoll; }
  void setDefaultRoll(bool roll) override {
    defaultRoll = roll;
    record(std::string("setDefaultRoll ") + (roll ? "true" : "false"));
  }
  bool findPair(const char* path, std::string* partner) override {
    recordPath("findPair", path);
    // The lookup is exact, including case and slashes. On a miss partner is left as it was, and on
    // a hit it must point to a string.
    auto it = partners.find(path);
    if (it == partners.end()) return false;
    *partner = it->second;
    return true;
  }

  // ---- options
  bool isOptionFixedSize() override { return fixedSize; }
  void setOptionFixedSize(bool fixed) override { fixedSize = fixed, flag("setOptionFixedSize", fixed); }
  int getOptionSortType() override { return sortType; }
  void setOptionSortType(int value) override { sortType = value, record("setOptionSortType " + std::to_string(value)); }
  int getOpenDelay() override { return openDelay; }
  void setOpenDelay(int value) override { openDelay = value, record("setOpenDelay " + std::to_string(value)); }
  bool isPauseOnBuild() override { return pauseOnBuild; }
  void setPauseOnBuild(bool pause) override { pauseOnBuild = pause, flag("setPauseOnBuild", pause); }
  bool isToolbarShow() override { return toolbarShow; }
  void setToolbarShow(bool show) override { toolbarShow = show, flag("setToolbarShow", show); }
  int getToolbarPosition() override { return toolbarPosition; }
  void setToolbarPosition(int value) override {
    toolbarPosition = value, record("setToolbarPosition " + std::to_string(value));
  }
  int getToolbarContentsCount() override { return static_cast<int>(toolbarContents.size()); }
  bool getToolbarContent(int index) override {
    // An index outside the list answers true, so after clearToolbarContents every button reads as
    // shown.
    return index < 0 || index >= static_cast<int>(toolbarContents.size()) ? true : toolbarContents[static_cast<size_t>(index)];
  }
  void clearToolbarContents() override { toolbarContents.clear(), record("clearToolbarContents"); }
  // Appends, so after a clear the first call fills index 0, the second index 1 and so on.
  void setToolbarContent(bool shown) override { toolbarContents.push_back(shown), flag("setToolbarContent", shown); }
  void setToolbarNthContent(int index, bool shown) override {
    if (index < 0) return;
    // A gap is filled with true: on an empty list, setting index 2 to false gives true, true,
    // false. A negative index is dropped above without a record.
    if (index >= static_cast<int>(toolbarContents.size())) toolbarContents.resize(static_cast<size_t>(index) + 1, true);
    toolbarContents[static_cast<size_t>(index)] = shown;
    flag("setToolbarNthContent " + std::to_string(index), shown);
  }
  bool isTopWindow() override { return topWindow; }
  void setTopWindow(bool top) override { topWindow = top, flag("setTopWindow", top); }
  bool isShowCorvexaWindow() override { return showWindow; }
  void setShowCorvexaWindow(bool shown) override { showWindow = shown, flag("setShowCorvexaWindow", shown); }
  int getCorvexaWindowPositionLeft() override { return windowLeft; }
  int getCorvexaWindowPositionTop() override { return windowTop; }
  int getCorvexaWindowPositionRight() override { return windowRight; }
  int getCorvexaWindowPositionBottom() override { return windowBottom; }
  // The order is top, bottom, left, right, and the record keeps it. All four are int, so a
  // mixed-up call still compiles.
  void setCorvexaWindowPosition(int top, int bottom, int left, int right) override {
    windowTop = top, windowBottom = bottom, windowLeft = left, windowRight = right;
    record("setCorvexaWindowPosition " + std::to_string(top) + "," + std::to_string(bottom) + "," +
           std::to_string(left) + "," + std::to_string(right));
  }
  bool isFirstRunVisualC() override {
    // A value above 1 delays the yes: with 3, two calls answer false while the field counts down
    // to 1, and from the third on the answer is true. With 0 it stays false.
    if (firstRun > 1) return --firstRun, false;
    return firstRun == 1;
  }
  // Replaces a running countdown as well, since the field becomes 1 or 0.
  void setisFirstRunVisualC(bool first) override { firstRun = first ? 1 : 0, flag("setisFirstRunVisualC", first); }

  // ---- predefined words
  int getDefineSize(bool common) override { return static_cast<int>(defines(common).size()); }
  // at() throws std::out_of_range for a bad index, and a negative one turns into a huge unsigned
  // value and throws too. The three getters below do the same.
  std::string getNthDefineName(bool common, int index) override { return defines(common).at(static_cast<size_t>(index)).name; }
  bool getNthDefineHaveValue(bool common, int index) override {
    return defines(common).at(static_cast<size_t>(index)).hasValue;
  }
  long getNthDefineValue(bool common, int index) override {
    // Reads leading decimal digits only: "12ab" gives 12, while "0x10" and a text without digits
    // give 0.
    return std::strtol(defines(common).at(static_cast<size_t>(index)).value.c_str(), nullptr, 10);
  }
  std::string getNthDefineText(bool common, int index) override {
    return defines(common).at(static_cast<size_t>(index)).value;
  }
  void clearDefined(bool common) override { defines(common).clear(), flag("clearDefined", common); }
  void addDefined(bool common, const char* name, bool hasValue, long value) override {
    // Without hasValue the number is dropped and the stored text is empty. The record then ends at
    // the name, as in "addDefined project NAME", rather than "NAME=5".
    defines(common).push_back(SDefine{name, hasValue, hasValue ? std::to_string(value) : std::string()});
    record(std::string("addDefined ") + (common ? "common " : "project ") + name + (hasValue ? "=" + std::to_string(value) : ""));
  }
  void addDefinedText(bool common, const char* name, bool hasValue, const char* value) override {
    // A null value is stored as empty text even when hasValue is true, and the record then ends
    // with "=".
    defines(common).push_back(SDefine{name, hasValue, hasValue && value != nullptr ? value : ""});
    record(std::string("addDefinedText ") + (common ? "common " : "project ") + name +
           (hasValue ? "=" + defines(common).back().value : ""));
  }
  void runGlobalDefineDialog() override { record("runGlobalDefineDialog"); }
  void runProjectDefineDialog() override { record("runProjectDefineDialog"); }

  // ---- projects and results
  void solutionToListAndDefine(const char* path) override { recordPath("solutionToListAndDefine", path); }
  void vcprojToListAndDefine(const char* path) override { recordPath("vcprojToListAndDefine", path); }
  void workspaceToListAndDefine(const char* path) override { recordPath("workspaceToListAndDefine", path); }
  void set20052008addin() override { record("set20052008addin"); }
  std::string getBuilderCode() override { return record("getBuilderCode"), builderCode; }
  std::string getBuilderClassHeaderName() override { return record("getBuilderClassHeaderName"), builderHeader; }
  std::string getBuilderClassCPPName() override { return record("getBuilderClassCPPName"), builderSource; }
  std::string getVersion() override { return "1.0.0.0"; }
  std::string getAboutBoxInformation() override { return "Corvexa"; }

 private:
  void poll(const std::string& call) {
    if (recordPolling) calls.push_back(call);
  }
  void flag(const std::string& call, bool value) { record(call + (value ? " true" : " false")); }
  void point(const std::string& call, int x, int y) { record(call + " " + std::to_string(x) + "," + std::to_string(y)); }
  void recordPath(const std::string& call, const char* path) {
    // strnlen looks at no more than 260 bytes, so a buffer without a NUL is not read further. A
    // text of 259 characters passes and one of 260 does not; a null path fails as well. Nothing
    // here sets the flag back to true, so one bad path shows at the end of a test.
    if (path == nullptr || ::strnlen(path, 260) == 260) pathsTerminated = false;
    // The same limit applies to the copy, so an unterminated path is recorded as its first 260
    // bytes.
    record(call + " " + (path != nullptr ? std::string(path, ::strnlen(path, 260)) : std::string("<null>")));
  }
  // Returns a reference, so clearing or adding through it changes the stored list itself.
  std::vector<SDefine>& defines(bool common) { return common ? commonDefines : projectDefines; }
};
