// The IDE automation model of Visual Studio .NET and later (EnvDTE): the
// objects and members the connectors call, and the event interfaces they
// subscribe to. The headless IDE (platform/ide) implements them; connectors
// call them through these tables and receive events through IDispatch.
//
// Events: an events object (Events.DTEEvents and the like) answers
// IConnectionPointContainer; its connection point for the matching DIID_
// interface calls each sink's Invoke with the dispatch ids below, the
// arguments last first.
#pragma once

#include "platform/com.h"

struct _DTE;
struct Document;
struct Window;
struct TextSelection;
struct ProjectItem;
struct ProjectItems;
struct Command;
struct AddIn;

struct Documents : public IDispatch {
  PLOTRA_INTERFACE(Documents, IDispatch, "056ac5d8-212a-46fa-adf6-8be6c4aca588");
  STDMETHOD(get_DTE)(_DTE** dte) = 0;
  STDMETHOD(get_Count)(long* count) = 0;
  // Opens the file in the editor (or finds it open) and answers its document.
  STDMETHOD(Open)(BSTR PathName, BSTR Kind, VARIANT_BOOL ReadOnly, Document** document) = 0;
};

struct Document : public IDispatch {
  PLOTRA_INTERFACE(Document, IDispatch, "5c6129c4-ad09-493f-8a84-3df1f126bab7");
  STDMETHOD(get_FullName)(BSTR* name) = 0;
  STDMETHOD(get_Name)(BSTR* name) = 0;
  // "TextDocument" answers the text model (query it for TextDocument).
  STDMETHOD(Object)(BSTR ModelKind, IDispatch** model) = 0;
};

struct TextDocument : public IDispatch {
  PLOTRA_INTERFACE(TextDocument, IDispatch, "f08ac736-4db5-49e4-84d1-0a3e6c381029");
  STDMETHOD(get_Selection)(TextSelection** selection) = 0;
};

struct TextSelection : public IDispatch {
  PLOTRA_INTERFACE(TextSelection, IDispatch, "0c617f30-5ec4-42a5-a72c-0d295277ca5b");
  STDMETHOD(get_CurrentLine)(long* line) = 0;
  STDMETHOD(get_Text)(BSTR* text) = 0;
  // Replaces the selection (or inserts at the caret) with the text.
  STDMETHOD(put_Text)(BSTR text) = 0;
  STDMETHOD(NewLine)(long Count) = 0;
  STDMETHOD(MoveToLineAndOffset)(long Line, long Offset, VARIANT_BOOL Extend) = 0;
  STDMETHOD(MoveTo)(long Line, long Column, VARIANT_BOOL Extend) = 0;
  STDMETHOD(SelectLine)() = 0;
};

struct Solution : public IDispatch {
  PLOTRA_INTERFACE(Solution, IDispatch, "f1351f12-ac55-4190-8792-2eaef35e9802");
  STDMETHOD(get_FullName)(BSTR* name) = 0;
};

struct Project : public IDispatch {
  PLOTRA_INTERFACE(Project, IDispatch, "796f5653-1b8e-411d-bbc5-d5ed39ff2993");
  STDMETHOD(get_FullName)(BSTR* name) = 0;
  STDMETHOD(get_Name)(BSTR* name) = 0;
  STDMETHOD(get_ProjectItems)(ProjectItems** items) = 0;
};

struct ProjectItems : public IDispatch {
  PLOTRA_INTERFACE(ProjectItems, IDispatch, "1f06a397-f6a4-4819-a35e-4128548d82be");
  STDMETHOD(get_Count)(long* count) = 0;
  STDMETHOD(AddFromFile)(BSTR FileName, ProjectItem** item) = 0;
};

struct ProjectItem : public IDispatch {
  PLOTRA_INTERFACE(ProjectItem, IDispatch, "ff789da7-c791-4af9-95ed-107c65acde05");
  STDMETHOD(get_Name)(BSTR* name) = 0;
};

struct Windows : public IDispatch {
  PLOTRA_INTERFACE(Windows, IDispatch, "c7c29a61-32bf-4013-8f61-5fd739969e66");
  // Makes a tool window that hosts an ActiveX control created by its ProgID;
  // DocObj receives the control.
  STDMETHOD(CreateToolWindow)(AddIn* AddInInst, BSTR ProgID, BSTR Caption, BSTR GuidPosition, IDispatch** DocObj,
                              Window** window) = 0;
};

struct Window : public IDispatch {
  PLOTRA_INTERFACE(Window, IDispatch, "3a293257-b958-49e0-ae3b-bb13b4e1e421");
  STDMETHOD(get_Visible)(VARIANT_BOOL* visible) = 0;
  STDMETHOD(put_Visible)(VARIANT_BOOL visible) = 0;
  STDMETHOD(get_Caption)(BSTR* caption) = 0;
  STDMETHOD(put_Caption)(BSTR caption) = 0;
  // The document shown in the window; null for a tool window.
  STDMETHOD(get_Document)(Document** document) = 0;
};

struct Command : public IDispatch {
  PLOTRA_INTERFACE(Command, IDispatch, "9d286035-29ef-4a1a-a23a-15e39ec7d7c3");
  STDMETHOD(get_Name)(BSTR* name) = 0;
};

// vsCommandBarType
enum { vsCommandBarTypePopup = 10, vsCommandBarTypeToolbar = 23, vsCommandBarTypeMenu = 24 };

struct Commands : public IDispatch {
  PLOTRA_INTERFACE(Commands, IDispatch, "3879b402-1263-4535-a463-05334221df35");
  // The command of a command group GUID (a text in braces) and id; fails
  // when there is none.
  STDMETHOD(Item)(VARIANT Index, long ID, Command** command) = 0;
  STDMETHOD(AddCommandBar)(BSTR Name, long Type, IDispatch* CommandBarParent, long Position, IDispatch** bar) = 0;
  STDMETHOD(RemoveCommandBar)(IDispatch* bar) = 0;
};

// The event objects: empty interfaces whose objects are connection point
// containers for the DIID_ interfaces below.
struct _DTEEvents : public IDispatch {
  PLOTRA_INTERFACE(_DTEEvents, IDispatch, "2d31f87f-278d-4894-93aa-89ad6b2a7d6e");
};
struct _BuildEvents : public IDispatch {
  PLOTRA_INTERFACE(_BuildEvents, IDispatch, "d29a876b-2e73-45e4-92d9-efbc3f573b10");
};
struct _SolutionEvents : public IDispatch {
  PLOTRA_INTERFACE(_SolutionEvents, IDispatch, "153cd623-6cb6-4c94-ae52-36281ddb4f42");
};
struct _DocumentEvents : public IDispatch {
  PLOTRA_INTERFACE(_DocumentEvents, IDispatch, "88c25d0d-fb0c-40f2-ba64-821e9dc22052");
};
struct _WindowEvents : public IDispatch {
  PLOTRA_INTERFACE(_WindowEvents, IDispatch, "9dfa016e-d0c7-4991-9f66-476b42709456");
};
struct _CommandEvents : public IDispatch {
  PLOTRA_INTERFACE(_CommandEvents, IDispatch, "6d0c0690-63d9-4db9-9231-4c393a43293e");
};

struct Events : public IDispatch {
  PLOTRA_INTERFACE(Events, IDispatch, "4844efa8-e53f-4fa3-a22f-1187ee04c5e2");
  STDMETHOD(get_DTEEvents)(_DTEEvents** events) = 0;
  STDMETHOD(get_BuildEvents)(_BuildEvents** events) = 0;
  STDMETHOD(get_SolutionEvents)(_SolutionEvents** events) = 0;
  // A null document (window) gives the events of every document (window).
  STDMETHOD(get_DocumentEvents)(Document* filter, _DocumentEvents** events) = 0;
  STDMETHOD(get_WindowEvents)(Window* filter, _WindowEvents** events) = 0;
  // The GUID "{00000000-0000-0000-0000-000000000000}" with id 0 gives every command.
  STDMETHOD(get_CommandEvents)(BSTR Guid, long ID, _CommandEvents** events) = 0;
  // The Click events of one command-bar control (DIID__CommandBarControlEvents).
  STDMETHOD(get_CommandBarEvents)(IDispatch* control, IDispatch** events) = 0;
};

struct _DTE : public IDispatch {
  PLOTRA_INTERFACE(_DTE, IDispatch, "cb7f7e21-c287-43c6-a243-43fcd2e2fce0");
  STDMETHOD(get_Documents)(Documents** documents) = 0;
  STDMETHOD(get_ActiveDocument)(Document** document) = 0;
  STDMETHOD(get_ActiveWindow)(Window** window) = 0;
  // The projects selected in the solution explorer: VT_ARRAY | VT_VARIANT
  // of VT_DISPATCH projects.
  STDMETHOD(get_ActiveSolutionProjects)(VARIANT* projects) = 0;
  STDMETHOD(get_Solution)(Solution** solution) = 0;
  STDMETHOD(get_Windows)(Windows** windows) = 0;
  STDMETHOD(get_Commands)(Commands** commands) = 0;
  // The Office CommandBars collection (office.h).
  STDMETHOD(get_CommandBars)(IDispatch** bars) = 0;
  STDMETHOD(get_Events)(Events** events) = 0;
};

struct AddIn : public IDispatch {
  PLOTRA_INTERFACE(AddIn, IDispatch, "a956c474-3e3f-4ced-8d9a-00144fb33d70");
  STDMETHOD(get_ProgID)(BSTR* progId) = 0;
};

// ext_ConnectMode and ext_DisconnectMode.
enum { ext_cm_AfterStartup = 0, ext_cm_Startup = 1, ext_cm_External = 2, ext_cm_CommandLine = 3 };
enum { ext_dm_HostShutdown = 0, ext_dm_UserClosed = 1 };

// What an add-in implements.
struct IDTExtensibility2 : public IDispatch {
  PLOTRA_INTERFACE(IDTExtensibility2, IDispatch, "f8da3875-7c6d-4fa5-9764-714214b71b3b");
  STDMETHOD(OnConnection)(IDispatch* Application, long ConnectMode, IDispatch* AddInInst, SAFEARRAY** custom) = 0;
  STDMETHOD(OnDisconnection)(long RemoveMode, SAFEARRAY** custom) = 0;
  STDMETHOD(OnAddInsUpdate)(SAFEARRAY** custom) = 0;
  STDMETHOD(OnStartupComplete)(SAFEARRAY** custom) = 0;
  STDMETHOD(OnBeginShutdown)(SAFEARRAY** custom) = 0;
};

// Event interfaces and their dispatch ids.
inline constexpr GUID DIID__dispDTEEvents = platform::guid("84a00dec-4320-4778-af5a-464f8aa433d0");
inline constexpr GUID DIID__dispBuildEvents = platform::guid("c24c221d-4993-47a2-bd3a-c32cadfb882c");
inline constexpr GUID DIID__dispSolutionEvents = platform::guid("7b580add-1d30-457d-aa68-eb66445aed37");
inline constexpr GUID DIID__dispDocumentEvents = platform::guid("d245e250-002a-463b-92a7-53e38a9ce043");
inline constexpr GUID DIID__dispWindowEvents = platform::guid("1cf5796d-bb28-428a-9c90-295b3671454f");
inline constexpr GUID DIID__dispCommandEvents = platform::guid("fdaf9141-ad18-4be4-aff5-25e1a1b23861");

// DTE events: OnStartupComplete(), OnBeginShutdown(), ModeChanged(long
// LastMode), OnMacrosRuntimeReset().
enum { DISPID_OnStartupComplete = 1, DISPID_OnBeginShutdown = 2, DISPID_ModeChanged = 3, DISPID_OnMacrosRuntimeReset = 4 };
// Build events: OnBuildBegin(long Scope, long Action), OnBuildDone(long
// Scope, long Action), OnBuildProjConfigBegin and OnBuildProjConfigDone.
enum { DISPID_OnBuildBegin = 3, DISPID_OnBuildDone = 4, DISPID_OnBuildProjConfigBegin = 5, DISPID_OnBuildProjConfigDone = 6 };
// Solution events: Opened(), BeforeClosing(), AfterClosing(),
// QueryCloseSolution(VARIANT_BOOL* Cancel), Renamed(BSTR OldName),
// ProjectAdded(Project*), ProjectRemoved(Project*), ProjectRenamed(Project*,
// BSTR OldName).
enum {
  DISPID_Opened = 1,
  DISPID_BeforeClosing = 2,
  DISPID_AfterClosing = 3,
  DISPID_QueryCloseSolution = 4,
  DISPID_Renamed = 5,
  DISPID_ProjectAdded = 6,
  DISPID_ProjectRemoved = 7,
  DISPID_ProjectRenamed = 8,
};
// Document events, each with the Document: DocumentSaved, DocumentClosing,
// DocumentOpening (BSTR DocumentPath, VARIANT_BOOL ReadOnly instead),
// DocumentOpened.
enum { DISPID_DocumentSaved = 1, DISPID_DocumentClosing = 2, DISPID_DocumentOpening = 3, DISPID_DocumentOpened = 4 };
// Window events: WindowClosing(Window*), WindowMoved(Window*, long Top, long
// Left, long Width, long Height), WindowActivated(Window* GotFocus, Window*
// LostFocus), WindowCreated(Window*).
enum { DISPID_WindowClosing = 1, DISPID_WindowMoved = 2, DISPID_WindowActivated = 3, DISPID_WindowCreated = 4 };
// Command events: BeforeExecute(BSTR Guid, long ID, VARIANT CustomIn,
// VARIANT CustomOut, VARIANT_BOOL* CancelDefault), AfterExecute(BSTR Guid,
// long ID, VARIANT CustomIn, VARIANT CustomOut).
enum { DISPID_BeforeExecute = 1, DISPID_AfterExecute = 2 };
