// The Developer Studio add-in's classes, its type library and ProgIDs, and
// ICommands, the interface whose methods its commands name.
#pragma once

#include "platform/com.h"

inline constexpr GUID kLibidCorvexaVC6 = platform::guid("1f09c531-119e-4fbd-8f27-b940c3e34dcd");
inline constexpr GUID kClsidDSAddIn = platform::guid("b848e7a4-1762-4ecc-9aff-53f40a9ec22d");
inline constexpr GUID kClsidCommands = platform::guid("e721ba10-9879-42c8-95f0-c6130f258f4d");
inline constexpr GUID kClsidApplicationEvents = platform::guid("26d2570d-2ebd-491e-a017-0e96663e8c5e");
inline constexpr GUID kClsidDebuggerEvents = platform::guid("f9e43974-d47a-48e6-852d-774b267dcb6d");

inline constexpr char kDSAddInProgId[] = "CorvexaVC6.DSAddIn.1";
inline constexpr char kDSAddInVersionIndependentProgId[] = "CORVEXAVC6 Developer Studio Add-in";

// The commands' methods, in interface order (dispatch ids 1 to 17); the IDE
// calls them by name. Each comment is the method's help text.
struct ICommands : public IDispatch {
  PLOTRA_INTERFACE(ICommands, IDispatch, "ed423fcc-6c2c-48cf-ab35-d1f6a8d6aed7");
  STDMETHOD(CorvexaVC6CommandMethod)() = 0;
  STDMETHOD(QVCommandStart)() = 0;        // "Start Corvexa"
  STDMETHOD(QVCommandPause)() = 0;        // "Pause Corvexa"
  STDMETHOD(QVCommandStop)() = 0;         // "Stop Corvexa"
  STDMETHOD(QVCommandRollAll)() = 0;      // "Roll all elements"
  STDMETHOD(QVCommandUnrollAll)() = 0;    // "Unroll all elements"
  STDMETHOD(QVCommandShowAll)() = 0;      // "Show all"
  STDMETHOD(QVCommandNamespace)() = 0;    // "Show namespace only"
  STDMETHOD(QVCommandClassStruct)() = 0;  // "Show class, sturct and union only"
  STDMETHOD(QVCommandClass)() = 0;        // "Show class only"
  STDMETHOD(QVCommandStruct)() = 0;       // "Show sturct only"
  STDMETHOD(QVCommandUnion)() = 0;        // "Show union only"
  STDMETHOD(QVCommandVariable)() = 0;     // "Show variable only"
  STDMETHOD(QVCommandFunction)() = 0;     // "Show function only"
  STDMETHOD(QVCommandOptions)() = 0;      // "Options"
  STDMETHOD(QVCommandAlwaysTop)() = 0;    // "Enable / Disable AlwaysTop"
  STDMETHOD(QVCommandShowPlotra)() = 0;   // "Show / Hide Corvexa window"
};
