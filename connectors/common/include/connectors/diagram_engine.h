// What the diagram tool window asks of the engine library: the calls of the
// flat API it makes, gathered in one interface so that every connector's
// window drives the same engine the same way (flat_api_engine.h forwards
// them to the library; tests put a recording engine in its place).
#pragma once

#include "platform/win32.h"

class IDiagramEngine {
 public:
  virtual ~IDiagramEngine() = default;

  virtual void setHWnd(HWND* window) = 0;
  virtual void drawByHDC(HDC dc, int scrollX, int scrollY, int width, int height) = 0;
  virtual int getTotalSizeX() = 0;
  virtual int getTotalSizeY() = 0;
  virtual bool refresh() = 0;
  virtual void refreshed() = 0;
  virtual bool isResetScrollbar() = 0;
  virtual void resetScrollbar(bool value) = 0;
  virtual int getResetScrollX() = 0;
  virtual bool isAnalysis() = 0;
  virtual bool checkAnalysisRefresh() = 0;
  virtual int getScrollDirection() = 0;
  virtual int getCorvexaState() = 0;
  virtual int getActiveType() = 0;
  virtual bool isFunctionAutoMove() = 0;
  virtual void setFunctionCurrentLine(int line) = 0;
  virtual void resizeWindows() = 0;
  virtual int mouseMove(int x, int y) = 0;
  virtual int mouseLButtonDown(int x, int y) = 0;
  virtual int mouseLButtonUp(int x, int y) = 0;
  virtual int mouseLButtonDblClk(int x, int y) = 0;
  virtual const char* getContentPathName() = 0;
  virtual int getContentLine() = 0;
  virtual int getDrawingContents() = 0;
  virtual bool isCPP(const char* path) = 0;
};
