// The connectors' engine: the engine library's flat API. Only a connector
// that links the library includes this header.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "connectors/connector_engine.h"
#include "host/plotra_api.h"

class CFlatApiEngine final : public IConnectorEngine {
 public:
  void setHWnd(HWND* window) override { ::setHWnd(window); }
  void drawByHDC(HDC dc, int scrollX, int scrollY, int width, int height) override {
    PlotraDrawByHDC(dc, scrollX, scrollY, width, height);
  }
  int getTotalSizeX() override { return ::getTotalSizeX(); }
  int getTotalSizeY() override { return ::getTotalSizeY(); }
  bool refresh() override { return ::refresh(); }
  void refreshed() override { ::refreshed(); }
  bool isResetScrollbar() override { return ::isResetScrollbar(); }
  void resetScrollbar(bool value) override { ::resetScrollbar(value); }
  int getResetScrollX() override { return ::getResetScrollX(); }
  bool isAnalysis() override { return ::isAnalysis(); }
  bool checkAnalysisRefresh() override { return ::checkAnalysisRefresh(); }
  int getScrollDirection() override { return ::getScrollDirection(); }
  int getCorvexaState() override { return ::getCorvexaState(); }
  int getActiveType() override { return ::getActiveType(); }
  bool isFunctionAutoMove() override { return ::isFunctionAutoMove(); }
  void setFunctionCurrentLine(int line) override { ::setFunctionCurrentLine(line); }
  void resizeWindows() override { ::resizeWindows(); }
  int mouseMove(int x, int y) override { return ::mouseMove(x, y); }
  int mouseLButtonDown(int x, int y) override { return ::mouseLButtonDown(x, y); }
  int mouseLButtonUp(int x, int y) override { return ::mouseLButtonUp(x, y); }
  int mouseLButtonDblClk(int x, int y) override { return ::mouseLButtonDblClk(x, y); }
  const char* getContentPathName() override { return ::getContentPathName(); }
  int getContentLine() override { return ::getContentLine(); }
  int getDrawingContents() override { return ::getDrawingContents(); }
  bool isCPP(const char* path) override { return ::isCPP(copy(path).data()); }

  void studioStart() override { PlotraStudioStart(); }
  void studioClose() override { PlotraStudioClose(); }
  void solutionOpen() override { PlotraSolutionOpen(); }
  void solutionClose() override { PlotraSolutionClose(); }
  void fileOpen(const char* path) override { PlotraFileOpen(copy(path).data()); }
  void fileSave(const char* path) override { PlotraFileSave(copy(path).data()); }
  void fileActive(const char* path) override { PlotraFileActive(copy(path).data()); }
  void fileClose() override { PlotraFileClose(); }
  void fileCreate(const char* path) override { PlotraFileCreate(copy(path).data()); }
  void buildStart() override { ::BuildStart(); }
  void buildEnd() override { ::BuildEnd(); }

  void redrawSelectionOnly() override { ::redrawSelectionOnly(); }
  void startCorvexa() override { ::startCorvexa(); }
  void pauseCorvexa() override { ::pauseCorvexa(); }
  void stopCorvexa() override { ::stopCorvexa(); }
  void setActiveType(int type) override { ::setActiveType(type); }
  void setDrawingContents(int index) override { ::setDrawingContents(index); }
  void rollAll() override { ::rollAll(); }
  void unrollAll() override { ::unrollAll(); }
  bool isDefaultRoll() override { return ::isDefaultRoll(); }
  void setDefaultRoll(bool roll) override { ::setDefaultRoll(roll); }
  bool findPair(const char* path, std::string* partner) override {
    char buffer[MAX_PATH] = {};
    char* target = buffer;
    if (!::findPair(copy(path).data(), &target)) return false;
    buffer[MAX_PATH - 1] = 0;
    *partner = buffer;
    return true;
  }

  bool isOptionFixedSize() override { return ::isOptionFixedSize(); }
  void setOptionFixedSize(bool fixed) override { ::setOptionFixedSize(fixed); }
  int getOptionSortType() override { return ::getOptionSortType(); }
  void setOptionSortType(int sortType) override { ::setOptionSortType(sortType); }
  int getOpenDelay() override { return ::getOpenDelay(); }
  void setOpenDelay(int milliseconds) override { ::setOpenDelay(milliseconds); }
  bool isPauseOnBuild() override { return ::isPauseOnBuild(); }
  void setPauseOnBuild(bool pause) override { ::setPauseOnBuild(pause); }
  bool isToolbarShow() override { return ::isToolbarShow(); }
  void setToolbarShow(bool show) override { ::setToolbarShow(show); }
  int getToolbarPosition() override { return ::getToolbarPosition(); }
  void setToolbarPosition(int position) override { ::setToolbarPosition(position); }
  int getToolbarContentsCount() override { return ::getToolbarContentsCount(); }
  bool getToolbarContent(int index) override { return ::getToolbarContent(index); }
  void clearToolbarContents() override { ::clearToolbarContents(); }
  void setToolbarContent(bool shown) override { ::setToolbarContent(shown); }
  void setToolbarNthContent(int index, bool shown) override { ::setToolbarNthContent(index, shown); }
  bool isTopWindow() override { return ::isTopWindow(); }
  void setTopWindow(bool top) override { ::setTopWindow(top); }
  bool isShowCorvexaWindow() override { return ::isShowCorvexaWindow(); }
  void setShowCorvexaWindow(bool shown) override { ::setShowCorvexaWindow(shown); }
  int getCorvexaWindowPositionLeft() override { return ::getCorvexaWindowPositionLeft(); }
  int getCorvexaWindowPositionTop() override { return ::getCorvexaWindowPositionTop(); }
  int getCorvexaWindowPositionRight() override { return ::getCorvexaWindowPositionRight(); }
  int getCorvexaWindowPositionBottom() override { return ::getCorvexaWindowPositionBottom(); }
  void setCorvexaWindowPosition(int top, int bottom, int left, int right) override {
    ::setCorvexaWindowPosition(top, bottom, left, right);
  }
  bool isFirstRunVisualC() override { return ::isFirstRunVisualC(); }
  void setisFirstRunVisualC(bool first) override { ::setisFirstRunVisualC(first); }

  int getDefineSize(bool common) override { return ::getDefineSize(common); }
  std::string getNthDefineName(bool common, int index) override {
    const char* name = ::getNthDefineName(common, index);
    return name != nullptr ? name : "";
  }
  bool getNthDefineHaveValue(bool common, int index) override { return ::getNthDefineHaveValue(common, index); }
  long getNthDefineValue(bool common, int index) override { return ::getNthDefineValue(common, index); }
  void clearDefined(bool common) override { ::clearDefined(common); }
  void addDefined(bool common, const char* name, bool hasValue, long value) override {
    ::addDefined(common, copy(name).data(), hasValue, value);
  }
  void runGlobalDefineDialog() override { ::runGlobalDefineDialog(); }
  void runProjectDefineDialog() override { ::runProjectDefineDialog(); }

  void solutionToListAndDefine(const char* path) override { ::solutionToListAndDefine(path); }
  void vcprojToListAndDefine(const char* path) override { ::vcprojToListAndDefine(path); }
  void workspaceToListAndDefine(const char* path) override { ::workspaceToListAndDefine(path); }

  void set20052008addin() override { ::set20052008addin(); }
  std::string getBuilderCode() override { return builderText(&::getBuilderCode); }
  std::string getBuilderClassHeaderName() override { return builderText(&::getBuilderClassHeaderName); }
  std::string getBuilderClassCPPName() override { return builderText(&::getBuilderClassCPPName); }
  std::string getVersion() override {
    char buffer[50] = {};
    char* target = buffer;
    ::getVersion(&target);
    buffer[sizeof buffer - 1] = 0;
    return buffer;
  }
  std::string getAboutBoxInformation() override {
    StringData text{};
    ::getAboutBoxInformation(&text);
    text.text[sizeof text.text - 1] = 0;
    return text.text;
  }

 private:
  // The flat API takes writable texts; the engine gets a copy.
  static std::string copy(const char* text) { return text != nullptr ? std::string(text) : std::string(); }
  static std::string builderText(void (*get)(SBuilderData*)) {
    auto record = std::make_unique<SBuilderData>();
    record->text[0] = 0;
    get(record.get());
    record->text[sizeof record->text - 1] = 0;
    return record->text;
  }
};
