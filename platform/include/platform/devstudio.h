// The object model of Developer Studio (Visual C++ 5 and 6) as its add-ins
// see it: the add-in interface the IDE calls, the application with its
// documents, windows, projects and debugger, the text editor's selection,
// and the two event interfaces an add-in subscribes to. The headless
// Developer Studio (platform/ide) implements the IDE's side.
//
// The IDE creates an add-in by its ProgID, calls IDSAddIn::OnConnection with
// the application and a cookie, and later runs the add-in's commands by
// method name through the IDispatch the add-in handed to SetAddInInfo.
// Events: the application answers IConnectionPointContainer with a point for
// IApplicationEvents, the debugger one for IDebuggerEvents; each point calls
// its sinks' Invoke with the dispatch ids below, the arguments last first.
#pragma once

#include "platform/com.h"

struct IApplication;

// The add-in object's interface.
struct IDSAddIn : public IUnknown {
  PLOTRA_INTERFACE(IDSAddIn, IUnknown, "3abea388-617a-4921-a90f-c6b77672cbfc");
  // connected: VARIANT_TRUE when the add-in took the connection.
  STDMETHOD(OnConnection)(IApplication* application, VARIANT_BOOL firstTime, long cookie, VARIANT_BOOL* connected) = 0;
  STDMETHOD(OnDisconnection)(VARIANT_BOOL lastTime) = 0;
};

// AddCommandBarButton's button kinds.
enum { dsGlyph = 1, dsText = 2 };

struct IApplication : public IDispatch {
  PLOTRA_INTERFACE(IApplication, IDispatch, "425effef-12ed-42b8-8edd-f610d9702a04");
  // The documents collection (IDocuments).
  STDMETHOD(get_Documents)(IDispatch** documents) = 0;
  // The active document (IGenericDocument, also ITextDocument for a text
  // document); null when no document is active.
  STDMETHOD(get_ActiveDocument)(IDispatch** document) = 0;
  // The workspace's active project (IGenericProject); null without one.
  STDMETHOD(get_ActiveProject)(IDispatch** project) = 0;
  // The debugger (its events through IConnectionPointContainer); null when
  // there is none.
  STDMETHOD(get_Debugger)(IDispatch** debugger) = 0;
  // The add-in's module, its command object (whose methods the commands
  // name) and its two toolbar bitmaps of its module.
  STDMETHOD(SetAddInInfo)(long instance, IDispatch* commands, long smallBitmap, long largeBitmap, long cookie) = 0;
  // text: the command's name, then "\n" and its description parts (button
  // text, status-bar text, tooltip, each after a line feed); method: the
  // name of the command object's method that runs it; button: the index of
  // its glyph in the toolbar bitmaps. added: VARIANT_FALSE when a command of
  // that name is there already.
  STDMETHOD(AddCommand)(BSTR text, BSTR method, long button, long cookie, VARIANT_BOOL* added) = 0;
  // Puts a button of the command on the add-in's toolbar (which the IDE
  // makes with the first button).
  STDMETHOD(AddCommandBarButton)(long kind, BSTR command, long cookie) = 0;
  // Lets the IDE's modeless windows take input again (VARIANT_TRUE) or not.
  STDMETHOD(EnableModeless)(VARIANT_BOOL enable) = 0;
  // The active project's configuration the IDE builds (IConfiguration); null
  // without one.
  STDMETHOD(get_ActiveConfiguration)(IDispatch** configuration) = 0;
};

struct IConfiguration : public IDispatch {
  PLOTRA_INTERFACE(IConfiguration, IDispatch, "6c3a5e0d-94b2-4e7f-8d31-2f0b6a7c9e14");
  // As the project file names it: "app - Win32 Debug".
  STDMETHOD(get_Name)(BSTR* name) = 0;
};

struct IDocuments : public IDispatch {
  PLOTRA_INTERFACE(IDocuments, IDispatch, "84518001-2fe8-45d5-91a5-2a0e5c3c0382");
  // Opens the file (or activates it when open) as the type ("Auto": by its
  // name), read-only when the flag says so, and answers the document.
  STDMETHOD(Open)(BSTR path, VARIANT openAsType, VARIANT readOnly, IDispatch** document) = 0;
};

struct IGenericDocument : public IDispatch {
  PLOTRA_INTERFACE(IGenericDocument, IDispatch, "1041f78d-d5fa-4194-8846-898da8a558c0");
  STDMETHOD(get_Name)(BSTR* name) = 0;
  STDMETHOD(get_FullName)(BSTR* name) = 0;
};

// A document of the text editor.
struct ITextDocument : public IGenericDocument {
  PLOTRA_INTERFACE(ITextDocument, IGenericDocument, "490f4595-eb12-43f2-96a2-dfdb3d12f64c");
  // The editor's selection (ITextSelection).
  STDMETHOD(get_Selection)(IDispatch** selection) = 0;
};

struct ITextSelection : public IDispatch {
  PLOTRA_INTERFACE(ITextSelection, IDispatch, "1d4974c6-37b7-4327-a488-68dbf4313560");
  STDMETHOD(get_CurrentLine)(long* line) = 0;
  STDMETHOD(get_Text)(BSTR* text) = 0;
  // Replaces the selection (or inserts at the caret).
  STDMETHOD(put_Text)(BSTR text) = 0;
  // The caret to the start of the line; select extends the selection.
  STDMETHOD(GoToLine)(long line, VARIANT select) = 0;
  STDMETHOD(SelectLine)() = 0;
  // Breaks the line at the caret; the new line takes the editor's
  // indentation (that of the line before, one step deeper after an opening
  // brace).
  STDMETHOD(NewLine)(VARIANT reserved) = 0;
  // Takes the lines of the selection out by count indentation steps.
  STDMETHOD(Unindent)(VARIANT count) = 0;
};

struct IGenericWindow : public IDispatch {
  PLOTRA_INTERFACE(IGenericWindow, IDispatch, "c8410dce-f00a-4283-870d-631581d02093");
  STDMETHOD(get_Caption)(BSTR* caption) = 0;
  // The document the window shows (IGenericDocument).
  STDMETHOD(get_Parent)(IDispatch** document) = 0;
};

struct IGenericProject : public IDispatch {
  PLOTRA_INTERFACE(IGenericProject, IDispatch, "bf9d7b01-65ce-4a55-92c9-5b87c1c96823");
  STDMETHOD(get_Name)(BSTR* name) = 0;
  // The project file (.dsp).
  STDMETHOD(get_FullName)(BSTR* name) = 0;
};

struct IDebugger : public IDispatch {
  PLOTRA_INTERFACE(IDebugger, IDispatch, "af7c492a-33a2-4881-9d6c-8e946816f4aa");
};

// The application's events, in interface order.
struct IApplicationEvents : public IDispatch {
  PLOTRA_INTERFACE(IApplicationEvents, IDispatch, "478b66b2-0db9-4059-85c0-9f81c6eab220");
  STDMETHOD(BeforeBuildStart)() = 0;
  STDMETHOD(BuildFinish)(long errors, long warnings) = 0;
  STDMETHOD(BeforeApplicationShutDown)() = 0;
  STDMETHOD(DocumentOpen)(IDispatch* document) = 0;
  STDMETHOD(BeforeDocumentClose)(IDispatch* document) = 0;
  STDMETHOD(DocumentSave)(IDispatch* document) = 0;
  STDMETHOD(NewDocument)(IDispatch* document) = 0;
  STDMETHOD(WindowActivate)(IDispatch* window) = 0;
  STDMETHOD(WindowDeactivate)(IDispatch* window) = 0;
  STDMETHOD(WorkspaceOpen)() = 0;
  STDMETHOD(WorkspaceClose)() = 0;
  STDMETHOD(NewWorkspace)() = 0;
};
enum {
  DISPID_BeforeBuildStart = 1,
  DISPID_BuildFinish = 2,
  DISPID_BeforeApplicationShutDown = 3,
  DISPID_DocumentOpen = 4,
  DISPID_BeforeDocumentClose = 5,
  DISPID_DocumentSave = 6,
  DISPID_NewDocument = 7,
  DISPID_WindowActivate = 8,
  DISPID_WindowDeactivate = 9,
  DISPID_WorkspaceOpen = 10,
  DISPID_WorkspaceClose = 11,
  DISPID_NewWorkspace = 12,
};

struct IDebuggerEvents : public IDispatch {
  PLOTRA_INTERFACE(IDebuggerEvents, IDispatch, "9de5eb0a-b7b0-4578-912a-5fbd6b5f473c");
  STDMETHOD(BreakpointHit)(IDispatch* breakpoint) = 0;
};
enum { DISPID_BreakpointHit = 1 };
