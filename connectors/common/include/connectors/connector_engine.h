// Everything a connector asks of the engine library: the diagram window's
// calls and the rest of the flat API the connectors use (IDE events, run
// state, options, toolbar contents, predefined words, project import and
// the class builder's results). Connectors reach the engine only through
// it: flat_api_engine.h forwards to the library, and tests put a recording
// engine (connectors/testing/recording_engine.h) in its place.
//
// Texts cross as the flat API's ANSI texts (NUL-terminated, at most 259
// bytes and the NUL for paths); texts the engine copies into caller records
// come back as strings.
#pragma once

#include <string>

#include "connectors/diagram_engine.h"

class IConnectorEngine : public IDiagramEngine {
 public:
  // IDE events.
  virtual void studioStart() = 0;
  virtual void studioClose() = 0;
  virtual void solutionOpen() = 0;
  virtual void solutionClose() = 0;
  virtual void fileOpen(const char* path) = 0;
  virtual void fileSave(const char* path) = 0;
  virtual void fileActive(const char* path) = 0;
  virtual void fileClose() = 0;
  virtual void fileCreate(const char* path) = 0;
  virtual void buildStart() = 0;
  virtual void buildEnd() = 0;

  // Views and run state.
  virtual void redrawSelectionOnly() = 0;
  virtual void startCorvexa() = 0;
  virtual void pauseCorvexa() = 0;
  virtual void stopCorvexa() = 0;
  virtual void setActiveType(int type) = 0;
  virtual void setDrawingContents(int index) = 0;
  virtual void rollAll() = 0;
  virtual void unrollAll() = 0;
  virtual bool isDefaultRoll() = 0;
  virtual void setDefaultRoll(bool roll) = 0;
  // The header/source partner of a path, when there is one.
  virtual bool findPair(const char* path, std::string* partner) = 0;

  // Options.
  virtual bool isOptionFixedSize() = 0;
  virtual void setOptionFixedSize(bool fixed) = 0;
  virtual int getOptionSortType() = 0;
  virtual void setOptionSortType(int sortType) = 0;
  virtual int getOpenDelay() = 0;
  virtual void setOpenDelay(int milliseconds) = 0;
  virtual bool isPauseOnBuild() = 0;
  virtual void setPauseOnBuild(bool pause) = 0;
  virtual bool isToolbarShow() = 0;
  virtual void setToolbarShow(bool show) = 0;
  virtual int getToolbarPosition() = 0;
  virtual void setToolbarPosition(int position) = 0;
  virtual int getToolbarContentsCount() = 0;
  virtual bool getToolbarContent(int index) = 0;
  virtual void clearToolbarContents() = 0;
  virtual void setToolbarContent(bool shown) = 0;
  virtual void setToolbarNthContent(int index, bool shown) = 0;
  virtual bool isTopWindow() = 0;
  virtual void setTopWindow(bool top) = 0;
  virtual bool isShowCorvexaWindow() = 0;
  virtual void setShowCorvexaWindow(bool shown) = 0;
  virtual int getCorvexaWindowPositionLeft() = 0;
  virtual int getCorvexaWindowPositionTop() = 0;
  virtual int getCorvexaWindowPositionRight() = 0;
  virtual int getCorvexaWindowPositionBottom() = 0;
  virtual void setCorvexaWindowPosition(int top, int bottom, int left, int right) = 0;
  virtual bool isFirstRunVisualC() = 0;
  virtual void setisFirstRunVisualC(bool first) = 0;

  // Predefined words (the common list when common is true).
  virtual int getDefineSize(bool common) = 0;
  virtual std::string getNthDefineName(bool common, int index) = 0;
  virtual bool getNthDefineHaveValue(bool common, int index) = 0;
  virtual long getNthDefineValue(bool common, int index) = 0;
  virtual void clearDefined(bool common) = 0;
  virtual void addDefined(bool common, const char* name, bool hasValue, long value) = 0;
  virtual void runGlobalDefineDialog() = 0;
  virtual void runProjectDefineDialog() = 0;

  // Projects.
  virtual void solutionToListAndDefine(const char* path) = 0;
  virtual void vcprojToListAndDefine(const char* path) = 0;
  virtual void workspaceToListAndDefine(const char* path) = 0;

  // The class builder's results, the about box and Visual Studio 2005/2008.
  virtual void set20052008addin() = 0;
  virtual std::string getBuilderCode() = 0;
  virtual std::string getBuilderClassHeaderName() = 0;
  virtual std::string getBuilderClassCPPName() = 0;
  virtual std::string getVersion() = 0;
  virtual std::string getAboutBoxInformation() = 0;
};
