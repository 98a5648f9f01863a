// The headless Developer Studio driven as an add-in drives it: loading
// through the add-in key, commands run by method name, the toolbar the IDE
// makes for an add-in, the events, and the editor's selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ide/headless_devstudio.h"
#include "platform/com_dispatch.h"
#include "platform/registrar.h"
#include "plotra_test/temp_dir.h"

namespace {

// Loads a probe add-in into the headless IDE, drives the IDE from the outside and compares what
// the add-in heard with an exact list. The fixture makes the add-in creatable by its ProgID; the
// IDE then connects it, and on connection the add-in hands over a command object and subscribes an
// event sink. The add-in, its commands and its sink all append to the one shared log, so the order
// of entries across the three objects is itself under test. The second test loads no add-in and
// works on the editor's selection through the IDE's document interfaces.
const GUID kClsidProbe = platform::guid("5d0e3f0a-7b7e-4f43-9c53-6a3c1d2e9b11");
constexpr char kProbeProgId[] = "Probe.DSAddIn.1";

// Shared by the probe classes and cleared in SetUp, because an entry left from an earlier test
// would break the exact comparison.
std::vector<std::string> seen;

struct IProbeCommands : public IDispatch {
  PLOTRA_INTERFACE(IProbeCommands, IDispatch, "a6b2d3a4-51f7-4c1e-8a07-0c0d5f1e2b33");
  STDMETHOD(Hello)() = 0;
};

class CProbeCommands : public CComObjectImpl<CProbeCommands, CDispatchImpl<IProbeCommands>> {
 public:
  STDMETHODIMP Hello() override {
    seen.push_back("Hello");
    return S_OK;
  }
};

// Turns each event into one line of the log. The wording matters, as the first test compares whole
// strings: BuildFinish(1, 2) becomes "built 1,2".
class CProbeEvents : public CComObjectImpl<CProbeEvents, CDispatchImpl<IApplicationEvents>> {
 public:
  STDMETHODIMP BeforeBuildStart() override { return note("build"); }
  STDMETHODIMP BuildFinish(long errors, long warnings) override {
    return note("built " + std::to_string(errors) + "," + std::to_string(warnings));
  }
  STDMETHODIMP BeforeApplicationShutDown() override { return note("shutdown"); }
  STDMETHODIMP DocumentOpen(IDispatch* d) override { return note("open " + name(d)); }
  STDMETHODIMP BeforeDocumentClose(IDispatch* d) override { return note("close " + name(d)); }
  STDMETHODIMP DocumentSave(IDispatch* d) override { return note("save " + name(d)); }
  STDMETHODIMP NewDocument(IDispatch* d) override { return note("new " + name(d)); }
  STDMETHODIMP WindowActivate(IDispatch* w) override { return note("activate " + parentName(w)); }
  STDMETHODIMP WindowDeactivate(IDispatch* w) override { return note("deactivate " + parentName(w)); }
  STDMETHODIMP WorkspaceOpen() override { return note("workspace open"); }
  STDMETHODIMP WorkspaceClose() override { return note("workspace close"); }
  STDMETHODIMP NewWorkspace() override { return note("new workspace"); }

 private:
  static HRESULT note(const std::string& text) {
    seen.push_back(text);
    return S_OK;
  }
  // Asks the object for two interfaces: the name comes from IGenericDocument, and a document that
  // does not answer for ITextDocument gets a suffix. So a.cpp logs as "a.cpp" and w.rc as "w.rc
  // (not text)".
  static std::string name(IDispatch* document) {
    CComQIPtr<IGenericDocument> generic(document);
    CComBSTR text;
    if (generic) generic->get_Name(&text);
    return text.narrow() + (CComQIPtr<ITextDocument>(document) ? "" : " (not text)");
  }
  // A window is logged under the name of its parent, which is taken to be the document it shows.
  static std::string parentName(IDispatch* window) {
    CComQIPtr<IGenericWindow> generic(window);
    CComPtr<IDispatch> parent;
    if (generic) generic->get_Parent(&parent);
    return name(parent);
  }
};

// Registers one command with a button, and listens to the application.
class CProbeAddIn : public CComObjectImpl<CProbeAddIn, IDSAddIn> {
 public:
  // The cookie parameter is the IDE's number for this add-in and goes back with each registration
  // call; the member cookie_ belongs to the event subscription made at the end.
  STDMETHODIMP OnConnection(IApplication* application, VARIANT_BOOL firstTime, long cookie, VARIANT_BOOL* connected) override {
    seen.push_back(std::string("connect ") + (firstTime ? "first" : "again"));
    application_ = application;
    CComPtr<CProbeCommands> commands;
    // Attach takes over the reference that createObject returns without adding another; a plain
    // assignment would add one that nobody releases.
    commands.Attach(CProbeCommands::createObject());
    application->SetAddInInfo(7, commands, 128, 129, cookie);
    VARIANT_BOOL added = VARIANT_FALSE;
    // The text before the first newline is the command's name, and the rest is what the test reads
    // back as its description. The second argument names the method that running the command calls
    // on the object given to SetAddInInfo.
    application->AddCommand(CComBSTR("ProbeHello\nSay hello\nHello\nSays hello"), CComBSTR("Hello"), 3, cookie, &added);
    // The button refers to the command by name, so it is requested only once the command has been
    // accepted.
    if (added) application->AddCommandBarButton(dsGlyph, CComBSTR("ProbeHello"), cookie);
    sink_.Attach(CProbeEvents::createObject());
    AtlAdvise(application, static_cast<IApplicationEvents*>(sink_.p), uuidof<IApplicationEvents>(), &cookie_);
    *connected = VARIANT_TRUE;
    return S_OK;
  }
  STDMETHODIMP OnDisconnection(VARIANT_BOOL lastTime) override {
    seen.push_back(std::string("disconnect") + (lastTime ? " last" : ""));
    // Unadvise needs the application pointer and the cookie from AtlAdvise, so it comes before the
    // release. The test then expects no subscribed sinks.
    AtlUnadvise(application_, uuidof<IApplicationEvents>(), cookie_);
    application_.Release();
    return S_OK;
  }

 private:
  CComPtr<IApplication> application_;
  CComPtr<CProbeEvents> sink_;
  DWORD cookie_ = 0;
};

}  // namespace

// These tables pair dispatch ids with methods. The first gives Hello the id 1; the second has an
// entry for each of the twelve events that CProbeEvents overrides, so a newly handled event needs
// a line there too.
PLOTRA_DISPATCH_TABLE(IProbeCommands, PLOTRA_DISPATCH_MEMBER(1, IProbeCommands, Hello))
PLOTRA_DISPATCH_TABLE(IApplicationEvents,
                      PLOTRA_DISPATCH_MEMBER(DISPID_BeforeBuildStart, IApplicationEvents, BeforeBuildStart),
                      PLOTRA_DISPATCH_MEMBER(DISPID_BuildFinish, IApplicationEvents, BuildFinish),
                      PLOTRA_DISPATCH_MEMBER(DISPID_BeforeApplicationShutDown, IApplicationEvents, BeforeApplicationShutDown),
                      PLOTRA_DISPATCH_MEMBER(DISPID_DocumentOpen, IApplicationEvents, DocumentOpen),
                      PLOTRA_DISPATCH_MEMBER(DISPID_BeforeDocumentClose, IApplicationEvents, BeforeDocumentClose),
                      PLOTRA_DISPATCH_MEMBER(DISPID_DocumentSave, IApplicationEvents, DocumentSave),
                      PLOTRA_DISPATCH_MEMBER(DISPID_NewDocument, IApplicationEvents, NewDocument),
                      PLOTRA_DISPATCH_MEMBER(DISPID_WindowActivate, IApplicationEvents, WindowActivate),
                      PLOTRA_DISPATCH_MEMBER(DISPID_WindowDeactivate, IApplicationEvents, WindowDeactivate),
                      PLOTRA_DISPATCH_MEMBER(DISPID_WorkspaceOpen, IApplicationEvents, WorkspaceOpen),
                      PLOTRA_DISPATCH_MEMBER(DISPID_WorkspaceClose, IApplicationEvents, WorkspaceClose),
                      PLOTRA_DISPATCH_MEMBER(DISPID_NewWorkspace, IApplicationEvents, NewWorkspace))

namespace {

class HeadlessDevStudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seen.clear();
    CComPtr<IClassFactory> factory;
    factory.Attach(createComClassFactory<CProbeAddIn>());
    // Registers the factory inside this process, so the add-in can be created from its CLSID
    // without a DLL. REGCLS_MULTIPLEUSE lets the one registration serve repeated creations.
    ASSERT_EQ(CoRegisterClassObject(kClsidProbe, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &classCookie_), S_OK);
    CRegistrar registrar;
    registrar.addReplacement("CLSID", platform::guidToString(kClsidProbe));
    // Maps the ProgID to the CLSID, with %CLSID% filled in from the replacement above. The ProgID
    // is spelled out here and must stay equal to kProbeProgId, which the test enables.
    ASSERT_EQ(registrar.registerScript("HKCR { Probe.DSAddIn.1 { CLSID = s '%CLSID%' } }"), S_OK);
  }
  void TearDown() override { CoRevokeClassObject(classCookie_); }

  // As a member it is constructed before SetUp writes the ProgID and destroyed after TearDown.
  plotra_test::ScopedRegistry registry;

 private:
  // Stays 0 if SetUp stops before the class is registered; googletest still calls TearDown then.
  DWORD classCookie_ = 0;
};

TEST_F(HeadlessDevStudioTest, AddInsSwitchedOnUnderTheKeyLoadTheirCommandsRunByNameAndTheyHearTheIde) {
  CHeadlessDevStudio ide("5.0");
  // The class is registered by now but not yet enabled, and registration alone must not load it.
  EXPECT_EQ(ide.loadAddIns(), 0);
  ide.enableAddIn(kProbeProgId);
  EXPECT_EQ(ide.addInKey(), "Software\\Microsoft\\DevStudio\\5.0\\Addins");
  ASSERT_EQ(ide.loadAddIns(true), 1);
  EXPECT_EQ(ide.connectedAddIns(), std::vector<std::string>{kProbeProgId});
  ASSERT_TRUE(ide.addInInfo(kProbeProgId));
  EXPECT_EQ(ide.addInInfo(kProbeProgId)->largeBitmap, 129);
  ASSERT_EQ(ide.commands().size(), 1u);
  EXPECT_EQ(ide.commands()[0].description, "Say hello\nHello\nSays hello");
  ASSERT_EQ(ide.toolbars().size(), 1u);
  EXPECT_EQ(ide.toolbars()[0].name, "Toolbar1");
  EXPECT_EQ(ide.clickToolbarButton(0, 0), S_OK);
  // An unknown command name is refused and leaves no entry in the log.
  EXPECT_EQ(ide.runCommand("Nothing"), E_INVALIDARG);

  ide.openWorkspace("Z:\\w\\w.dsw", {"Z:\\w\\w.dsp"});
  ide.openDocument("Z:\\w\\a.cpp");
  ide.openResource("Z:\\w\\w.rc");
  ide.activateDocument("Z:\\w\\a.cpp");
  ide.saveDocument("Z:\\w\\a.cpp");
  ide.closeDocument("Z:\\w\\a.cpp");
  ide.build(1, 2);
  ide.newWorkspace("Z:\\w\\n.dsw");
  ide.shutDown();
  // Opening w.rc while a.cpp is active gives the open event first, then the deactivation of the
  // old window and the activation of the new one. Closing the active a.cpp logs the close before
  // its window is deactivated, and w.rc becomes active again. A new workspace first closes the
  // current one, and "shutdown" arrives before the disconnection because the sink is still
  // subscribed at that point.
  EXPECT_EQ(seen, (std::vector<std::string>{"connect first", "Hello", "workspace open", "open a.cpp", "activate a.cpp",
                                            "open w.rc (not text)", "deactivate a.cpp", "activate w.rc (not text)",
                                            "deactivate w.rc (not text)", "activate a.cpp", "save a.cpp", "close a.cpp",
                                            "deactivate a.cpp", "activate w.rc (not text)", "build", "built 1,2",
                                            "workspace close", "new workspace", "shutdown", "disconnect last"}));
  EXPECT_EQ(ide.subscribedSinkCount(), 0u);
  EXPECT_TRUE(ide.toolbars().empty());
}

TEST_F(HeadlessDevStudioTest, TheEditorIndentsANewLineAfterABraceAndUnindentTakesAStepOut) {
  plotra_test::TempDir folder;
  const std::string path = folder.win("a.cpp");
  // Four lines of text, but the final line break leaves an empty fifth line, which is why going to
  // line -1 lands on 5.
  folder.write("a.cpp", "int f()\r\n{\r\n    return 0;\r\n}\r\n");
  CHeadlessDevStudio ide;
  CComPtr<IDispatch> documents;
  ASSERT_EQ(ide.application()->get_Documents(&documents), S_OK);
  CComPtr<IDispatch> opened;
  ASSERT_EQ(CComQIPtr<IDocuments>(documents)->Open(CComBSTR(path), CComVariant("Auto"), CComVariant(false), &opened), S_OK);
  CComPtr<IDispatch> selectionObject;
  ASSERT_EQ(CComQIPtr<ITextDocument>(opened)->get_Selection(&selectionObject), S_OK);
  CComQIPtr<ITextSelection> selection(selectionObject);
  ASSERT_TRUE(selection);

  selection->GoToLine(2, CComVariant(0));
  selection->SelectLine();
  CComBSTR line;
  selection->get_Text(&line);
  // SelectLine takes the line break along with the text.
  EXPECT_EQ(line.narrow(), "{\r\n");
  selection->GoToLine(-1, CComVariant(0));  // before the first: the last line
  EXPECT_EQ(ide.caretLine(path), 5);
  selection->GoToLine(2, CComVariant(0));
  selection->put_Text(CComBSTR("{"));
  selection->NewLine(CComVariant());
  selection->put_Text(CComBSTR("x;"));
  selection->NewLine(CComVariant());
  selection->Unindent(CComVariant(1));
  selection->put_Text(CComBSTR("y;"));
  EXPECT_EQ(ide.documentText(path), "int f()\r\n{\r\n\tx;\r\ny;{\r\n    return 0;\r\n}\r\n");
  long current = 0;
  selection->get_CurrentLine(&current);
  EXPECT_EQ(current, 4);
  // Makes the same getter that just returned 4 report the chosen error instead.
  ide.setFailure("Selection.CurrentLine", E_FAIL);
  EXPECT_EQ(selection->get_CurrentLine(&current), E_FAIL);
  EXPECT_EQ(ide.editorCalls().front(), "Open " + path);
}

}  // namespace
