// ICPlotraWindow: the dual interface of PlotraMain's tool-window control, the
// only way from the add-in to the engine. The add-in has the IDE create the
// control by its ProgID and calls it through this table, on the IDE's
// user-interface thread.
//
// Conventions of every method: a path or name arrives as a BSTR* that stays
// the caller's; a VARIANT_BOOL counts as true only when it is VARIANT_TRUE;
// yes/no queries without an out-parameter answer S_OK (yes) or S_FALSE (no);
// an IDispatch handed over is an IDE object the control keeps without a
// reference of its own. Dispatch ids run from 1 in table order.
#pragma once

#include "platform/com.h"

inline constexpr GUID kLibidPlotraMain = platform::guid("bb99ea3f-2456-453a-8315-a72f23ecb746");
inline constexpr GUID kClsidCPlotraWindow = platform::guid("837db8e7-8f31-4d89-9e93-04136b5b9097");
inline constexpr GUID kAppidPlotraMain = platform::guid("db08eb7e-a3b9-49c6-a7ae-67d3ac8209e5");
inline constexpr char kPlotraWindowProgId[] = "PlotraMain.CPlotraWindow";
inline constexpr char kPlotraWindowProgIdVersion[] = "PlotraMain.CPlotraWindow.1";

// The toolbar's drop-downs, which the add-in makes and both sides select
// in, count their items from 1 in ListIndex, where 0 is none: the item (a
// view type, an element filter index) of a ListIndex, -1 for none, and the
// ListIndex of an item.
constexpr int itemOfListIndex(int listIndex) { return listIndex - 1; }
constexpr int listIndexOfItem(int item) { return item + 1; }

struct ICPlotraWindow : public IDispatch {
  PLOTRA_INTERFACE(ICPlotraWindow, IDispatch, "7b47d2e5-4b95-4a1a-bb9f-ba3768607e32");
  STDMETHOD(fileClose)() = 0;
  STDMETHOD(solutionClose)() = 0;
  STDMETHOD(fileActive)(BSTR* p_pBName) = 0;
  STDMETHOD(fileSave)(BSTR* p_pBName) = 0;
  STDMETHOD(fileOpen)(BSTR* p_pBName) = 0;
  STDMETHOD(solutionOpen)() = 0;
  STDMETHOD(studioClose)() = 0;
  STDMETHOD(studioStart)() = 0;
  STDMETHOD(fileCreate)(BSTR* p_pBName) = 0;
  STDMETHOD(openDocument)() = 0;
  STDMETHOD(getDocumentName)(BSTR* p_pBSTRName) = 0;
  STDMETHOD(setDocuments)(IDispatch* p_pIDocument) = 0;
  STDMETHOD(rollAll)() = 0;
  STDMETHOD(unrollAll)() = 0;
  STDMETHOD(defaultRoll)() = 0;
  STDMETHOD(defaultUnroll)() = 0;
  STDMETHOD(setDrawingContents)(unsigned long p_ulType) = 0;
  STDMETHOD(isDefaultRoll)() = 0;
  STDMETHOD(getDrawingContents)(unsigned long* p_rResult) = 0;
  STDMETHOD(isToolbarShow)() = 0;
  STDMETHOD(setToolbarShow)(VARIANT_BOOL p_bShow) = 0;
  STDMETHOD(getToolbarPosition)(unsigned long* p_pulPosition) = 0;
  STDMETHOD(setToolbarPosition)(unsigned long p_ulPosition) = 0;
  STDMETHOD(getToolbarContentsCount)(unsigned long* p_pulCount) = 0;
  STDMETHOD(clearToolbarContents)() = 0;
  STDMETHOD(getToolbarContent)(unsigned short p_nNth, VARIANT_BOOL* p_bShow) = 0;
  STDMETHOD(setToolbarContent)(VARIANT_BOOL p_bShow) = 0;
  STDMETHOD(startCorvexa)() = 0;
  STDMETHOD(pauseCorvexa)() = 0;
  STDMETHOD(stopCorvexa)() = 0;
  STDMETHOD(getCorvexaState)(unsigned long* p_pulState) = 0;
  STDMETHOD(runOptions)() = 0;
  STDMETHOD(getToolbarState)(long p_lNth) = 0;
  STDMETHOD(setActiveProjectFullName)(BSTR* p_bstrFullName) = 0;
  STDMETHOD(setStartStopUI)(IDispatch* p_pMenuStart, IDispatch* p_pMenuPause, IDispatch* p_pMenuStop,
                            IDispatch* p_pToolStart, IDispatch* p_pToolPause, IDispatch* p_pToolStop) = 0;
  STDMETHOD(isCPPFile)(BSTR* p_pBSTRName) = 0;
  STDMETHOD(buildStart)() = 0;
  STDMETHOD(buildEnd)() = 0;
  STDMETHOD(setElementControl)(IDispatch* p_pTool, IDispatch* p_pMenuAll, IDispatch* p_pMenuNamespace,
                               IDispatch* p_pMenuClassToUnion, IDispatch* p_pMenuClass, IDispatch* p_pMenuStruct,
                               IDispatch* p_pMenuUnion, IDispatch* p_pMenuVariable, IDispatch* p_pMenuFunction) = 0;
  STDMETHOD(setSelfWindow)(IDispatch* p_pWindow) = 0;
  STDMETHOD(setActiveTitle)(BSTR* p_pBName) = 0;
  STDMETHOD(getViewType)(long* p_pulViewType) = 0;
  STDMETHOD(setViewType)(long p_ulViewType) = 0;
  STDMETHOD(setViewTypeControl)(IDispatch* p_pToolViewType, IDispatch* p_pMenuViewActiveFile,
                                IDispatch* p_pMenuViewMacroFile, IDispatch* p_pMenuViewMacroProject,
                                IDispatch* p_pMenuViewFunctionFlow, IDispatch* p_pMenuViewFunctionNSD,
                                IDispatch* p_pMenuViewMagicBuilder, IDispatch* p_pMenuViewMacroRelation) = 0;
};
