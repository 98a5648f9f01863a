// The Visual Studio 2005/2008 package's identities: its class, its command
// set and tool window, the command ids of its menus, and the resources it
// reads from its own module and from its satellite resource library.
#pragma once

#include "platform/com.h"

// The package class (also its key under Packages).
inline constexpr GUID CLSID_CorvexaPackage = platform::guid("a7cbac3e-7221-48b9-9d8a-3a5a6a191f42");
// The command set of every command below.
inline constexpr GUID guidCorvexaCmdSet = platform::guid("45454616-d8e1-408f-b047-8c47a9e1d4da");
// The tool window's persistence slot.
inline constexpr GUID guidCorvexaTool = platform::guid("96a978ad-6f34-49e9-b050-558072bfa5db");
// The type library CorvexaLib (carried, never registered).
inline constexpr GUID LIBID_CorvexaLib = platform::guid("9847949a-7862-41a2-bfd4-2498b944a437");

// Commands of guidCorvexaCmdSet.
enum : ULONG {
  cmdidDefaultDrawingMenu = 0x0106,
  cmdidDrawingElementsMenu = 0x0107,
  cmdidViewTypeMenu = 0x0108,
  cmdidStartCorvexa = 0x2010,
  cmdidPauseCorvexa = 0x2011,
  cmdidStopCorvexa = 0x2012,
  cmdidRollAll = 0x2013,
  cmdidUnrollAll = 0x2014,
  cmdidShowToolWindow = 0x2017,
  cmdidOptions = 0x2018,
  cmdidAbout = 0x2019,
  cmdidDefaultRoll = 0x2030,
  cmdidDefaultUnroll = 0x2031,
  cmdidElementAll = 0x2040,
  cmdidElementNamespace = 0x2041,
  cmdidElementClassStructUnion = 0x2042,
  cmdidElementClass = 0x2043,
  cmdidElementStruct = 0x2044,
  cmdidElementUnion = 0x2045,
  cmdidElementGlobalVariable = 0x2046,
  cmdidElementGlobalFunction = 0x2047,
  cmdidViewActiveFile = 0x2060,
  cmdidViewMacroFile = 0x2061,
  cmdidViewMacroProject = 0x2062,
  cmdidViewFunctionFlow = 0x2063,
  cmdidViewFunctionNSD = 0x2064,
  cmdidViewMagicBuilder = 0x2065,
  cmdidViewMacroRelation = 0x2066,
};

// The package's own strings.
enum : UINT {
  IDS_PACKAGE_NAME = 100,       // "Corvexa"
  IDS_NOT_INSTALLED = 101,      // what SetSite reports when the satellite cannot load
};

// Resources of the satellite library.
enum : UINT {
  IDS_OFFICIALNAME = 100,
  IDS_PRODUCTDETAILS = 102,
  IDS_PID = 104,
  IDS_TOOLWINDOW_CAPTION = 201,
  IDD_CORVEXA_WINDOW = 102,
  IDD_OPTION = 104,
  IDD_ABOUT = 105,
  IDD_DEFINE = 107,
  IDB_LOGO = 400,
  IDB_TOOLWINDOW = 403,
  IDB_SPLASH = 406,
  IDM_COMMAND_TABLE = 1000,
};
