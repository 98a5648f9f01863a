// The shell of Visual Studio 2005 and 2008 as a package sees it: services
// asked of a service provider, the package and tool-window pane a package
// implements, the tool-window frames and the shell that makes them, command
// routing through IOleCommandTarget, and the About-box answers of an
// installed product. The headless IDE (platform/ide/headless_vs2005.h)
// implements the shell's side; packages implement theirs.
//
// A package is sited with the IDE's service provider and asks it for
// services by SID: SID_SVsShell (IVsShell, which loads the package's
// satellite resource library), SID_SVsUIShell (IVsUIShell, which makes
// tool-window frames) and SID_SDTE (the automation model's _DTE of
// platform/envdte.h).
//
// A tool window: the package asks IVsUIShell::CreateToolWindow for a frame
// hosting its pane; the frame sites the pane and has it make its window
// (CreatePaneWindow) when it is first shown, and closes it (ClosePane) when
// the frame closes. Frame properties are read and written by VSFPROPID.
#pragma once

#include "platform/com.h"
#include "platform/window.h"

struct IServiceProvider : public IUnknown {
  PLOTRA_INTERFACE(IServiceProvider, IUnknown, "6d5140c1-7436-11ce-8034-00aa006009fa");
  STDMETHOD(QueryService)(REFGUID service, REFIID iid, void** object) = 0;
};

// ---------------------------------------------------------------- commands

// Command states (OLECMDF) and the text a command reports (OLECMDTEXTF).
#define OLECMDF_SUPPORTED 0x1
#define OLECMDF_ENABLED 0x2
#define OLECMDF_LATCHED 0x4
#define OLECMDF_NINCHED 0x8
#define OLECMDF_INVISIBLE 0x10
#define OLECMDTEXTF_NONE 0
#define OLECMDTEXTF_NAME 1
#define OLECMDTEXTF_STATUS 2
#define OLECMDEXECOPT_DODEFAULT 0
#define OLECMDERR_E_NOTSUPPORTED ((HRESULT)0x80040100L)
#define OLECMDERR_E_DISABLED ((HRESULT)0x80040101L)
#define OLECMDERR_E_UNKNOWNGROUP ((HRESULT)0x80040104L)

struct OLECMD {
  ULONG cmdID;
  DWORD cmdf;
};

// A caller-owned text buffer: cwBuf characters in rgwz; the command writes
// at most cwBuf - 1 characters and the NUL and sets cwActual to the count
// written with the NUL (0: the command has no text).
struct OLECMDTEXT {
  DWORD cmdtextf;
  ULONG cwActual;
  ULONG cwBuf;
  WCHAR rgwz[1];
};

struct IOleCommandTarget : public IUnknown {
  PLOTRA_INTERFACE(IOleCommandTarget, IUnknown, "b722bccb-4e68-101b-a2bc-00aa00404770");
  // Fills each command's cmdf (0 for a command the target does not know)
  // and, when text is given, the first command's text; OLECMDERR_E_UNKNOWNGROUP
  // for a group the target does not serve.
  STDMETHOD(QueryStatus)(const GUID* group, ULONG count, OLECMD commands[], OLECMDTEXT* text) = 0;
  STDMETHOD(Exec)(const GUID* group, DWORD id, DWORD options, VARIANT* in, VARIANT* out) = 0;
};

// ---------------------------------------------------------------- packages

struct IVsPackage : public IUnknown {
  PLOTRA_INTERFACE(IVsPackage, IUnknown, "7b0b7a4d-0e31-4a6f-8c20-57e4f0d40e42");
  // The IDE gives the package its service provider (null takes it back).
  STDMETHOD(SetSite)(IServiceProvider* site) = 0;
  STDMETHOD(QueryClose)(BOOL* canClose) = 0;
  STDMETHOD(Close)() = 0;
  STDMETHOD(GetAutomationObject)(LPCOLESTR propertyName, IDispatch** object) = 0;
  // The IDE restores a tool window the package made before (its persistence
  // slot).
  STDMETHOD(CreateTool)(REFGUID persistenceSlot) = 0;
  STDMETHOD(ResetDefaults)(ULONG flags) = 0;
  STDMETHOD(GetPropertyPage)(REFGUID page, void* pageInfo) = 0;
};

// What a package answers for the IDE's About box.
struct IVsInstalledProduct : public IUnknown {
  PLOTRA_INTERFACE(IVsInstalledProduct, IUnknown, "f1e2a3f5-9cc5-4a7f-b0d3-5b1c7f2a9d61");
  STDMETHOD(IdBmpSplash)(UINT* id) = 0;
  STDMETHOD(OfficialName)(BSTR* name) = 0;
  STDMETHOD(ProductID)(BSTR* id) = 0;
  STDMETHOD(ProductDetails)(BSTR* details) = 0;
  STDMETHOD(IdIcoLogoForAboutbox)(UINT* id) = 0;
};

// ---------------------------------------------------------------- tool windows

struct IVsWindowPane : public IUnknown {
  PLOTRA_INTERFACE(IVsWindowPane, IUnknown, "5c9e3a8d-14b7-4d2a-9f0e-3c61e2b8a7d4");
  STDMETHOD(SetSite)(IServiceProvider* site) = 0;
  // Makes the pane's window as a child of parent at the rectangle.
  STDMETHOD(CreatePaneWindow)(HWND parent, int x, int y, int cx, int cy, HWND* window) = 0;
  STDMETHOD(GetDefaultSize)(SIZE* size) = 0;
  STDMETHOD(ClosePane)() = 0;
  STDMETHOD(LoadViewState)(IUnknown* stream) = 0;
  STDMETHOD(SaveViewState)(IUnknown* stream) = 0;
  // S_OK when the pane took the keystroke, S_FALSE when the IDE should.
  STDMETHOD(TranslateAccelerator)(MSG* message) = 0;
};

// Frame properties (VSFPROPID).
enum {
  VSFPROPID_SPFrame = -3002,          // VT_UNKNOWN: the frame's IServiceProvider
  VSFPROPID_Caption = -3004,          // VT_BSTR
  VSFPROPID_BitmapResource = -5006,   // VT_I4: the bitmap of the frame's tab
};

// How CloseFrame treats unsaved data.
enum { FRAMECLOSE_NoSave = 0, FRAMECLOSE_SaveIfDirty = 1, FRAMECLOSE_PromptSave = 2 };

struct IVsWindowFrame : public IUnknown {
  PLOTRA_INTERFACE(IVsWindowFrame, IUnknown, "d0a7c6b4-2f9e-4c38-8e51-7a4b6d2c1f90");
  // Shows the frame and gives it the focus.
  STDMETHOD(Show)() = 0;
  STDMETHOD(Hide)() = 0;
  // S_OK when shown, S_FALSE when hidden.
  STDMETHOD(IsVisible)() = 0;
  // Shows the frame and leaves the focus where it is.
  STDMETHOD(ShowNoActivate)() = 0;
  STDMETHOD(CloseFrame)(DWORD flags) = 0;
  STDMETHOD(GetProperty)(int property, VARIANT* value) = 0;
  STDMETHOD(SetProperty)(int property, VARIANT value) = 0;
  // Whether any part of the frame shows on screen.
  STDMETHOD(IsOnScreen)(BOOL* onScreen) = 0;
};

// CreateToolWindow flags (CTW_).
#define CTW_fInitNew 0x00000001
#define CTW_fActivateWithProject 0x00010000
#define CTW_fForceCreate 0x00080000
#define CTW_fToolbarHost 0x00100000

struct IVsUIShell : public IUnknown {
  PLOTRA_INTERFACE(IVsUIShell, IUnknown, "8f3c5a2e-6b1d-4e97-a0c4-1d9e7b3f5a28");
  // A tool-window frame hosting the pane (an IVsWindowPane) under the
  // persistence slot; the frame is hidden until shown.
  STDMETHOD(CreateToolWindow)(DWORD flags, DWORD toolWindowId, IUnknown* pane, REFCLSID toolClsid,
                              REFGUID persistenceSlot, REFGUID autoActivate, IServiceProvider* services,
                              LPCOLESTR caption, int* defaultPosition, IVsWindowFrame** frame) = 0;
  // The window that owns the IDE's modal dialogs.
  STDMETHOD(GetDialogOwnerHwnd)(HWND* owner) = 0;
};

struct IVsShell : public IUnknown {
  PLOTRA_INTERFACE(IVsShell, IUnknown, "2e7b9d41-8c3f-4a56-b1e2-9f0d6a4c3b87");
  // Loads the package's satellite resource library (registered under the
  // package's SatelliteDll key) and answers its module handle.
  STDMETHOD(LoadUILibrary)(REFGUID package, DWORD flags, HINSTANCE* module) = 0;
};

// The services of the IDE.
inline constexpr GUID SID_SVsShell = platform::guid("a6f4c1b8-3d92-4e07-b5a1-7c2e9f8d0b63");
inline constexpr GUID SID_SVsUIShell = platform::guid("3b8e0d6f-1a4c-47e2-9d35-c0f7a2b6e914");
inline constexpr GUID SID_SDTE = platform::guid("c4d9a7e2-5f18-4b3c-8e6a-2d1b0f9c7a35");
