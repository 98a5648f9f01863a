// The headless IDE's automation model, driven as an add-in drives it: the
// editor, the events, the command bars and the commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ide/headless_vsnet.h"
#include "platform/com_dispatch.h"
#include "plotra_test/temp_dir.h"

namespace {

// Records the events of one source as text.
class CRecorder : public CDispEventSink<CRecorder> {
 public:
  // The vector is borrowed, so it has to outlive the recorder. The tests declare the log before
  // the recorders, and reverse destruction order then keeps it alive long enough.
  explicit CRecorder(std::vector<std::string>* log) : log_(log) {}
  void windowCreated(Window* window) { log_->push_back("created " + captionOf(window)); }
  void windowActivated(Window* got, Window* lost) {
    // The suffix comes from a second question to the gained window: without a document behind it,
    // the entry ends in " (tool)". A null window counts as having no document, so losing focus to
    // nothing would read "activated none from a.cpp (tool)".
    log_->push_back("activated " + captionOf(got) + " from " + captionOf(lost) + (hasDocument(got) ? "" : " (tool)"));
  }
  void windowClosing(Window* window) { log_->push_back("closing " + captionOf(window)); }
  void documentOpened(Document* document) { log_->push_back("opened " + nameOf(document)); }
  void documentSaved(Document* document) { log_->push_back("saved " + nameOf(document)); }
  void documentClosing(Document* document) { log_->push_back("closing document " + nameOf(document)); }
  // The two variants carry the command's arguments in and out and are left out of the text. The
  // guid and the id together identify the command, as in "executed
  // {11111111-2222-3333-4444-555555555555} 7".
  void afterExecute(BSTR guid, long id, VARIANT, VARIANT) {
    log_->push_back("executed " + platform::narrow(guid) + " " + std::to_string(id));
  }
  // The event hands over a bare IDispatch, so the caption needs a query for CommandBarControl
  // first. A control that fails the query is logged with an empty caption. The flag pointers are
  // only checked for presence and not written, which leaves the click neither handled nor
  // cancelled by this sink.
  void click(IDispatch* control, VARIANT_BOOL* handled, VARIANT_BOOL* cancel) {
    CComQIPtr<CommandBarControl> typed(control);
    CComBSTR caption;
    if (typed) typed->get_Caption(&caption);
    log_->push_back("click " + caption.narrow() + (handled != nullptr && cancel != nullptr ? "" : " without flags"));
  }
  void buildBegin(long scope, long action) { log_->push_back("build begin " + std::to_string(scope) + "," + std::to_string(action)); }

  // Only the window events are in this table. The document, command, click and build methods above
  // are ordinary methods that the two forwarding recorders below call.
  static const SDispatchTable<CRecorder>& eventTable();

 private:
  // Null is a legal argument here: an activation without a previous window passes null for the
  // lost one, which gives "activated a.cpp from none".
  static std::string captionOf(Window* window) {
    if (window == nullptr) return "none";
    CComBSTR caption;
    window->get_Caption(&caption);
    return caption.narrow();
  }
  // Both the result and the pointer are tested, because a getter may succeed and still deliver no
  // object.
  static bool hasDocument(Window* window) {
    CComPtr<Document> document;
    return window != nullptr && window->get_Document(&document) == S_OK && document;
  }
  // Unlike captionOf, this needs a real document, as the pointer is used unchecked.
  static std::string nameOf(Document* document) {
    CComBSTR name;
    document->get_Name(&name);
    return name.narrow();
  }
  std::vector<std::string>* log_;
};

// One table for every source: the dispatch ids of the event interfaces the
// test listens to do not overlap where it matters.
const SDispatchTable<CRecorder>& CRecorder::eventTable() {
  // The entries are matched by dispatch id, so their order is free. The count in the table below
  // is written by hand and has to grow with this array, or a new entry is not seen.
  static const SDispatchMember<CRecorder> members[] = {
      PLOTRA_DISPATCH_MEMBER(DISPID_WindowClosing, CRecorder, windowClosing),
      PLOTRA_DISPATCH_MEMBER(DISPID_WindowActivated, CRecorder, windowActivated),
      PLOTRA_DISPATCH_MEMBER(DISPID_WindowCreated, CRecorder, windowCreated),
  };
  static const SDispatchTable<CRecorder> table{members, 3};
  return table;
}

// Listens to the document events and passes them to a CRecorder. Being a sink of its own keeps its
// dispatch ids apart from those of the window events, while the shared target puts both sources
// into one log, so that their relative order can be checked.
class CDocumentRecorder : public CDispEventSink<CDocumentRecorder> {
 public:
  explicit CDocumentRecorder(CRecorder* target) : target_(target) {}
  void saved(Document* d) { target_->documentSaved(d); }
  void closing(Document* d) { target_->documentClosing(d); }
  void opened(Document* d) { target_->documentOpened(d); }
  PLOTRA_EVENT_TABLE(CDocumentRecorder, PLOTRA_DISPATCH_MEMBER(DISPID_DocumentSaved, CDocumentRecorder, saved),
                     PLOTRA_DISPATCH_MEMBER(DISPID_DocumentClosing, CDocumentRecorder, closing),
                     PLOTRA_DISPATCH_MEMBER(DISPID_DocumentOpened, CDocumentRecorder, opened))

 private:
  // Borrowed: the target has to outlive this sink, so the tests construct it first.
  CRecorder* target_;
};

// Does the same forwarding for command, command bar and build events. One table serves the three
// sources, and a test advises a separate instance for each source it listens to.
class COtherRecorder : public CDispEventSink<COtherRecorder> {
 public:
  explicit COtherRecorder(CRecorder* target) : target_(target) {}
  void afterExecute(BSTR guid, long id, VARIANT in, VARIANT out) { target_->afterExecute(guid, id, in, out); }
  void click(IDispatch* control, VARIANT_BOOL* handled, VARIANT_BOOL* cancel) { target_->click(control, handled, cancel); }
  void buildBegin(long scope, long action) { target_->buildBegin(scope, action); }
  PLOTRA_EVENT_TABLE(COtherRecorder, PLOTRA_DISPATCH_MEMBER(DISPID_AfterExecute, COtherRecorder, afterExecute),
                     PLOTRA_DISPATCH_MEMBER(DISPID_Click, COtherRecorder, click),
                     PLOTRA_DISPATCH_MEMBER(DISPID_OnBuildBegin, COtherRecorder, buildBegin))

 private:
  CRecorder* target_;
};

// Takes the route an add-in takes to the editor: document, its "TextDocument" object, then that
// object's selection. EXPECT is used because ASSERT cannot return from a function with a result.
// If the object is no TextDocument the returned pointer is null, so callers assert on it before
// use.
CComPtr<TextSelection> selectionOf(Document* document) {
  CComPtr<IDispatch> model;
  EXPECT_EQ(document->Object(CComBSTR("TextDocument"), &model), S_OK);
  CComQIPtr<TextDocument> text(model);
  CComPtr<TextSelection> selection;
  if (text) text->get_Selection(&selection);
  return selection;
}

TEST(HeadlessVsNetTest, TheEditorOpensFilesMovesTheCaretAndEditsAtTheSelection) {
  plotra_test::TempDir dir;
  dir.write("a.cpp", "int a;\r\nint b;\r\n\r\nint c;\r\n");
  CHeadlessVsNet ide;
  CComPtr<_DTE> dte = ide.dte();
  CComPtr<Documents> documents;
  ASSERT_EQ(dte->get_Documents(&documents), S_OK);
  CComPtr<Document> document;
  // The file was written as a.cpp and is opened as A.CPP. The later lookups by a.cpp must still
  // find this document, so paths are compared without regard to case while the caller's spelling
  // is kept.
  ASSERT_EQ(documents->Open(CComBSTR(dir.win("A.CPP")), CComBSTR("Auto"), VARIANT_FALSE, &document), S_OK);
  EXPECT_EQ(ide.activeDocument(), dir.win("A.CPP"));
  CComPtr<TextSelection> selection = selectionOf(document);
  ASSERT_TRUE(selection);

  selection->MoveToLineAndOffset(-1, 0, VARIANT_FALSE);  // outside the text: its first line
  long line = 0;
  selection->get_CurrentLine(&line);
  EXPECT_EQ(line, 1);
  selection->MoveToLineAndOffset(2, 0, VARIANT_FALSE);
  selection->SelectLine();
  CComBSTR selected;
  selection->get_Text(&selected);
  EXPECT_EQ(selected.narrow(), "int b;\r\n");
  selection->put_Text(selected);  // writing the selection back leaves the text
  selection->NewLine(1);
  selection->put_Text(CComBSTR("class A\r\n{\r\n};"));
  EXPECT_EQ(ide.documentText(dir.win("a.cpp")), "int a;\r\nint b;\r\n\r\nclass A\r\n{\r\n};\r\nint c;\r\n");
  EXPECT_EQ(ide.caretLine(dir.win("a.cpp")), 6);
  selection->MoveToLineAndOffset(99, 7, VARIANT_FALSE);
  selection->get_CurrentLine(&line);
  EXPECT_EQ(line, 8);
  EXPECT_EQ(ide.editorCalls(),
            (std::vector<std::string>{"Open " + dir.win("A.CPP"), "MoveToLineAndOffset -1,0", "MoveToLineAndOffset 2,0",
                                      "SelectLine", "Text int b;\r\n", "NewLine 1", "Text class A\r\n{\r\n};",
                                      "MoveToLineAndOffset 99,7"}));
  CComBSTR name;
  document->get_Name(&name);
  EXPECT_EQ(name.narrow(), "A.CPP");  // the name the caller opened it by
}

TEST(HeadlessVsNetTest, DocumentAndWindowActionsFireTheirEventsInOrder) {
  CHeadlessVsNet ide;
  CComPtr<Events> events;
  ASSERT_EQ(ide.dte()->get_Events(&events), S_OK);
  CComPtr<_WindowEvents> windowEvents;
  CComPtr<_DocumentEvents> documentEvents;
  ASSERT_EQ(events->get_WindowEvents(nullptr, &windowEvents), S_OK);
  ASSERT_EQ(events->get_DocumentEvents(nullptr, &documentEvents), S_OK);
  std::vector<std::string> log;
  CRecorder windows(&log);
  // Both sinks write to the same log through the window recorder, which lets the expectation below
  // fix the order between window and document events.
  CDocumentRecorder documents(&windows);
  ASSERT_EQ(windows.advise(windowEvents, DIID__dispWindowEvents), S_OK);
  ASSERT_EQ(documents.advise(documentEvents, DIID__dispDocumentEvents), S_OK);

  ide.openDocument("Z:\\w\\a.cpp");
  ide.openDocument("Z:\\w\\b.h");
  ide.openDocument("Z:\\w\\a.cpp");  // already open: activated only
  ide.saveDocument("Z:\\w\\a.cpp");
  ide.closeDocument("Z:\\w\\a.cpp");
  // A first opening gives opened, created, activated. Closing gives the window's event before the
  // document's, and only then is the next window activated. It reports "from none" because the
  // window that lost the focus is already gone.
  EXPECT_EQ(log, (std::vector<std::string>{"opened a.cpp", "created a.cpp", "activated a.cpp from none",
                                           "opened b.h", "created b.h", "activated b.h from a.cpp",
                                           "activated a.cpp from b.h", "saved a.cpp", "closing a.cpp",
                                           "closing document a.cpp", "activated b.h from none"}));
  EXPECT_EQ(ide.openDocuments(), (std::vector<std::string>{"Z:\\w\\b.h"}));
  EXPECT_EQ(ide.subscribedSinkCount(), 2u);
  // The count has to fall from 2 to 0: a sink that stays subscribed after unadvise would show up
  // here.
  windows.unadvise();
  documents.unadvise();
  EXPECT_EQ(ide.subscribedSinkCount(), 0u);
}

TEST(HeadlessVsNetTest, CommandBarsTakeControlsAndOnlyTheUsersActionsClick) {
  CHeadlessVsNet ide;
  CComPtr<IDispatch> barsObject;
  ASSERT_EQ(ide.dte()->get_CommandBars(&barsObject), S_OK);
  CComQIPtr<CommandBars> bars(barsObject);
  CComPtr<CommandBar> menu;
  ASSERT_EQ(bars->get_Item(CComVariant("MenuBar"), &menu), S_OK);
  CComPtr<CommandBar> missing;
  // An unknown name is an error result and does not create a bar.
  EXPECT_EQ(bars->get_Item(CComVariant("Corvexa Tool"), &missing), E_INVALIDARG);
  CComPtr<CommandBarControls> controls;
  menu->get_Controls(&controls);
  int count = 0;
  // The count is taken before the insertion, so that the new control's position can be worked out
  // from it.
  controls->get_Count(&count);

  CComPtr<CommandBarControl> popup;  // a position past the end goes last
  // The arguments are type, id, parameter, position and the temporary flag. The flag is false here
  // and true for the drop-down below, and the restart at the end of the test depends on that
  // difference.
  ASSERT_EQ(controls->Add(CComVariant(10L), CComVariant(1L), CComVariant::missing(), CComVariant(15L), CComVariant(false),
                          &popup),
            S_OK);
  popup->put_Caption(CComBSTR("&Zentrik"));
  CComPtr<CommandBarControl> found;
  // Positions start at 1, so a control added behind count others is found at count + 1.
  ASSERT_EQ(controls->get_Item(CComVariant(static_cast<long>(count + 1)), &found), S_OK);
  // Both routes have to give the same object and not just an equal one, since the addresses are
  // compared.
  EXPECT_EQ(static_cast<IUnknown*>(found.p), static_cast<IUnknown*>(popup.p));
  CComQIPtr<CommandBarPopup> typedPopup(popup);
  CComPtr<CommandBarControls> entries;
  typedPopup->get_Controls(&entries);
  CComPtr<CommandBarControl> combo;
  ASSERT_EQ(entries->Add(CComVariant(3L), CComVariant::missing(), CComVariant::missing(), CComVariant(1L),
                         CComVariant(true), &combo),
            S_OK);
  combo->put_Caption(CComBSTR("View Type"));
  // The control's type decides which interfaces it answers to: this one is a combo box and must
  // refuse the button interface.
  EXPECT_FALSE(CComQIPtr<CommandBarButton>(combo));
  CComQIPtr<CommandBarComboBox> typedCombo(combo);
  ASSERT_TRUE(typedCombo);
  typedCombo->AddItem(CComBSTR("Active File"), CComVariant(1L));
  typedCombo->AddItem(CComBSTR("Macro File"), CComVariant(2L));

  CComPtr<Events> events;
  ide.dte()->get_Events(&events);
  CComPtr<IDispatch> clickEvents;
  ASSERT_EQ(events->get_CommandBarEvents(combo, &clickEvents), S_OK);
  std::vector<std::string> log;
  CRecorder recorder(&log);
  COtherRecorder clicks(&recorder);
  ASSERT_EQ(clicks.advise(clickEvents, DIID__CommandBarControlEvents), S_OK);

  // Index 2 also differs from the choice made next, so the final value of 1 proves that choose
  // changed the selection.
  typedCombo->put_ListIndex(2);  // programmatic: no click
  EXPECT_TRUE(log.empty());
  // The path names the captions from the bar downwards, and the last argument is the entry to
  // pick. Exactly one click must follow.
  ASSERT_TRUE(ide.choose("MenuBar", {"&Zentrik", "View Type"}, 1));
  EXPECT_EQ(log, (std::vector<std::string>{"click View Type"}));
  EXPECT_EQ(ide.commandBar("MenuBar")->controls.back().children.front().listIndex, 1);

  ide.restart();  // the temporary drop-down goes, the popup stays
  EXPECT_EQ(ide.commandBar("MenuBar")->controls.back().caption, "&Zentrik");
  EXPECT_TRUE(ide.commandBar("MenuBar")->controls.back().children.empty());
}

TEST(HeadlessVsNetTest, CommandsBuildsAndTheSelectedProjectsAreAnswered) {
  CHeadlessVsNet ide;
  CComPtr<Events> events;
  ide.dte()->get_Events(&events);
  CComPtr<_CommandEvents> commandEvents;
  ASSERT_EQ(events->get_CommandEvents(CComBSTR("{00000000-0000-0000-0000-000000000000}"), 0, &commandEvents), S_OK);
  CComPtr<_BuildEvents> buildEvents;
  ASSERT_EQ(events->get_BuildEvents(&buildEvents), S_OK);
  std::vector<std::string> log;
  CRecorder recorder(&log);
  // Two instances of the same sink class, one for each source. They share the recorder, so the log
  // also shows that the command came before the build.
  COtherRecorder commands(&recorder);
  COtherRecorder builds(&recorder);
  ASSERT_EQ(commands.advise(commandEvents, DIID__dispCommandEvents), S_OK);
  ASSERT_EQ(builds.advise(buildEvents, DIID__dispBuildEvents), S_OK);

  ide.addCommand("File.Newproject", "{11111111-2222-3333-4444-555555555555}", 7);
  ide.executeCommand("File.Newproject");
  ide.build();
  EXPECT_EQ(log, (std::vector<std::string>{"executed {11111111-2222-3333-4444-555555555555} 7", "build begin 1,1"}));
  CComPtr<Commands> commandsObject;
  ide.dte()->get_Commands(&commandsObject);
  CComPtr<Command> command;
  // A command is looked up by guid and id together: the same guid finds it with 7 and fails with 8
  // below.
  ASSERT_EQ(commandsObject->Item(CComVariant("{11111111-2222-3333-4444-555555555555}"), 7, &command), S_OK);
  CComBSTR name;
  command->get_Name(&name);
  EXPECT_EQ(name.narrow(), "File.Newproject");
  CComPtr<Command> none;
  EXPECT_NE(commandsObject->Item(CComVariant("{11111111-2222-3333-4444-555555555555}"), 8, &none), S_OK);

  ide.openSolution("Z:\\w\\s.sln", {"Z:\\w\\p.vcproj", "Z:\\w\\q.vcproj"});
  // Covers no project, one project and several. The numbers are zero-based positions in the list
  // given to openSolution, so {1} means q.vcproj.
  for (const std::vector<int>& selection : {std::vector<int>{}, std::vector<int>{1}, std::vector<int>{0, 1}}) {
    ide.selectProjects(selection);
    CComVariant projects;
    ASSERT_EQ(ide.dte()->get_ActiveSolutionProjects(&projects), S_OK);
    // The type has to be certain before parray is read, because it shares its storage with the
    // variant's other values.
    ASSERT_EQ(projects.vt, VT_ARRAY | VT_VARIANT);
    LONG lower = 0;
    LONG upper = 0;
    SafeArrayGetLBound(projects.parray, 1, &lower);
    SafeArrayGetUBound(projects.parray, 1, &upper);
    // Counting from both bounds also covers the empty selection: its upper bound lies one below
    // the lower, for example 0 and -1, which gives 0.
    EXPECT_EQ(upper - lower + 1, static_cast<LONG>(selection.size()));
    if (selection.size() == 1) {
      CComVariant element;
      // The element is read at the array's own lower bound, so the test does not assume that it
      // starts at 0. The call copies the variant, and CComVariant releases that copy at the end of
      // the block.
      SafeArrayGetElement(projects.parray, &lower, &element);
      CComQIPtr<Project> project(element.pdispVal);
      CComBSTR full;
      project->get_FullName(&full);
      EXPECT_EQ(full.narrow(), "Z:\\w\\q.vcproj");
    }
  }

  ide.setFailure("Events.BuildEvents", E_FAIL);
  // A failure set to S_OK makes the call succeed without an object, so callers have to check the
  // pointer as well as the result. Both getters worked earlier in this test, which shows that a
  // failure applies to calls made after it is set.
  ide.setFailure("DTE.Commands", S_OK);  // no object
  CComPtr<_BuildEvents> failed;
  EXPECT_EQ(events->get_BuildEvents(&failed), E_FAIL);
  CComPtr<Commands> nothing;
  EXPECT_EQ(ide.dte()->get_Commands(&nothing), S_OK);
  EXPECT_FALSE(nothing);
}

}  // namespace
