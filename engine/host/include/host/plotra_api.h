// The engine library's flat API: the only way the IDE connectors reach the
// engine. Plain functions with C++ linkage over the one application object;
// only integers, booleans, ANSI text pointers, caller-owned records, the
// address of the connector's window-handle member and a device context cross
// it. Every function runs on the caller's (the IDE's user-interface) thread
// and reports no error: a call that does not apply does nothing. None waits
// for an analysis pass: what needs the model while a pass holds it is done
// at the next paint or by the pass's end.
#pragma once

#include "platform/win32.h"

// Caller-owned records that texts are copied into. A copy never writes past
// the record: a longer text is cut and still ends with its NUL.
struct StringData {
  char text[128];
};
struct SBuilderData {
  char text[65536];
};

// The view types (getActiveType, setActiveType) and the run states
// (getCorvexaState). The numbers are part of the API: connectors of every
// IDE and the stored options rely on them.
enum ActiveType {
  ACTIVE_FILE = 0,
  MACRO_FILE = 1,
  MACRO_PROJECT = 2,
  FUNCTION_FLOW = 3,
  FUNCTION_NSD = 4,
  DODIR_IVAREZU = 5,
  MACRO_RELATION = 6
};
constexpr int kActiveTypeCount = MACRO_RELATION + 1;
enum RunState { RUN_STOPPED = 0, RUN_PAUSED = 1, RUN_RUNNING = 2 };

// IDE events.
void PlotraStudioStart();
void PlotraStudioClose();
void PlotraSolutionOpen();
void PlotraSolutionClose();
void PlotraFileCreate(char* path);
void PlotraFileOpen(char* path);
void PlotraFileActive(char* path);
void PlotraFileSave(char* path);
void PlotraFileClose();
void BuildStart();
void BuildEnd();

// Window and painting.
void setHWnd(HWND* window);
void PlotraDrawByHDC(HDC dc, int scrollX, int scrollY, int width, int height);
bool refresh();
void refreshed();
int getTotalSizeX();
int getTotalSizeY();
bool isResetScrollbar();
void resetScrollbar(bool value);
// The horizontal position the bars go to on a reset (the vertical one is 0).
int getResetScrollX();
void resizeWindows();
void redrawSelectionOnly();

// Mouse and navigation, in diagram coordinates.
int mouseMove(int x, int y);
int mouseLButtonDown(int x, int y);
int mouseLButtonUp(int x, int y);
int mouseLButtonDblClk(int x, int y);
int getScrollDirection();
bool findContent(int x, int y, bool doubleClick);
const char* getContentPathName();
int getContentLine();
// *partnerPath is a buffer of at least 260 bytes.
bool findPair(char* path, char** partnerPath);
bool isCPP(char* path);

// Analysis state.
bool isAnalysis();
int getPercent();
bool checkAnalysisRefresh();

// Run state, view type and element filter.
void startCorvexa();
void pauseCorvexa();
void stopCorvexa();
int getCorvexaState();
int getActiveType();
void setActiveType(int type);
void setDrawingContents(int index);
int getDrawingContents();
void rollAll();
void unrollAll();
bool isDefaultRoll();
void setDefaultRoll(bool roll);

// Function views.
bool isFunctionAutoMove();
void setFunctionAutoMove(bool value);
void setFunctionCurrentLine(int line);

// Options kept for the connectors.
bool isToolbarShow();
void setToolbarShow(bool show);
int getToolbarPosition();
void setToolbarPosition(int position);
bool isOptionFixedSize();
void setOptionFixedSize(bool fixed);
int getOptionSortType();
void setOptionSortType(int sortType);
bool isTopWindow();
void setTopWindow(bool top);
int getOpenDelay();
void setOpenDelay(int milliseconds);
bool isShowCorvexaWindow();
void setShowCorvexaWindow(bool shown);
bool isPauseOnBuild();
void setPauseOnBuild(bool pause);
int getCorvexaWindowPositionTop();
int getCorvexaWindowPositionBottom();
int getCorvexaWindowPositionLeft();
int getCorvexaWindowPositionRight();
void setCorvexaWindowPosition(int top, int bottom, int left, int right);
bool isFirstRunVisualC();
void setisFirstRunVisualC(bool first);

// Toolbar contents.
int getToolbarContentsCount();
bool getToolbarContent(int index);
void clearToolbarContents();
void setToolbarContent(bool shown);
void setToolbarNthContent(int index, bool shown);

// Predefined words: the common list when common is true, else the project's.
int getDefineSize(bool common);
const char* getNthDefineName(bool common, int index);
bool getNthDefineHaveValue(bool common, int index);
long getNthDefineValue(bool common, int index);
void clearDefined(bool common);
void addDefined(bool common, char* name, bool hasValue, long value);
void runGlobalDefineDialog();
void runProjectDefineDialog();

// Projects.
void solutionToListAndDefine(const char* solutionPath);
void vcprojToListAndDefine(const char* projectPath);
void workspaceToListAndDefine(const char* path);

// Dodir Ivarezu and the about box.
void set20052008addin();
void getBuilderCode(SBuilderData* code);
void getBuilderClassHeaderName(SBuilderData* path);
void getBuilderClassCPPName(SBuilderData* path);
// *text is a buffer of at least 50 bytes.
void getVersion(char** text);
void getAboutBoxInformation(StringData* text);
