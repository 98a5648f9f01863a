// What the headless IDEs share as their host drives and reads them: the
// open documents, the editor's text and caret and the calls made on the
// editor, the main window, the events objects subscribed and the failures a
// test injects. Each IDE fires its own events for what the host does to a
// document, and names its own editor calls and failing members (see its
// header).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ide/failure_table.h"
#include "platform/win32.h"

namespace headless_ide {

// The IDE's side of the shared part: its documents and its events for
// them, its main window, its editor calls and its failures.
struct SDocumentState {
  virtual ~SDocumentState() = default;
  virtual void openDocument(const std::string& path) = 0;
  virtual void activateDocument(const std::string& path) = 0;
  virtual void saveDocument(const std::string& path) = 0;
  virtual void closeDocument(const std::string& path) = 0;
  virtual void moveCaret(const std::string& path, int line) = 0;
  virtual std::vector<std::string> openPaths() const = 0;
  virtual std::optional<std::string> activePath() const = 0;
  virtual std::string documentText(const std::string& path) const = 0;
  virtual int caretLine(const std::string& path) const = 0;
  virtual size_t subscribedSinkCount() const = 0;

  HWND mainWindow = nullptr;
  std::vector<std::string> editorCalls;
  CFailureTable failures;
};

}  // namespace headless_ide

class CHeadlessIdeDocuments {
 public:
  // ---- documents and the editor (Windows-form paths)
  // Opens (or activates) a text document, with the IDE's events for a new
  // document or for its activation. The text comes from the file when it
  // exists.
  void openDocument(const std::string& path) { state_->openDocument(path); }
  void activateDocument(const std::string& path) { state_->activateDocument(path); }
  void saveDocument(const std::string& path) { state_->saveDocument(path); }
  // The IDE's closing events, then the document is gone.
  void closeDocument(const std::string& path) { state_->closeDocument(path); }
  void moveCaret(const std::string& path, int line) { state_->moveCaret(path, line); }
  std::vector<std::string> openDocuments() const { return state_->openPaths(); }
  std::optional<std::string> activeDocument() const { return state_->activePath(); }
  // The document's lines joined with "\r\n"; empty when it is not open.
  std::string documentText(const std::string& path) const { return state_->documentText(path); }
  int caretLine(const std::string& path) const { return state_->caretLine(path); }
  // What callers asked of the editor, in order ("Open <path>" and the
  // IDE's own calls).
  const std::vector<std::string>& editorCalls() const { return state_->editorCalls; }
  void clearEditorCalls() { state_->editorCalls.clear(); }

  // ---- the IDE
  // The main window that tool windows are docked in.
  HWND mainWindow() const { return state_->mainWindow; }
  // Events objects subscribed and not yet unsubscribed, over all sources.
  size_t subscribedSinkCount() const { return state_->subscribedSinkCount(); }
  // Makes a member fail with the result, or (S_OK) succeed without an
  // object.
  void setFailure(const std::string& member, HRESULT result) { state_->failures.set(member, result); }
  void clearFailures() { state_->failures.clear(); }

 protected:
  CHeadlessIdeDocuments() = default;
  ~CHeadlessIdeDocuments() = default;
  // The IDE's state, made in its constructor.
  void attach(headless_ide::SDocumentState* state) { state_ = state; }

 private:
  headless_ide::SDocumentState* state_ = nullptr;
};
