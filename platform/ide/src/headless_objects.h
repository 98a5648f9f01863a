// What the headless IDEs' objects share: their window classes, the IDispatch
// part of interfaces called through their tables only, the answers of
// property getters, a text editor's buffer and the list of open documents.
#pragma once

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ide/headless_ide_documents.h"
#include "platform/com_dispatch.h"
#include "platform/paths.h"
#include "platform/window.h"

namespace headless_ide {

// The IDispatch part of the IDE's interfaces: clients call them through
// their tables only.
template <class I>
class CNoDispatch : public I {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count != nullptr) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
};

// A window class of the IDE's own windows.
inline void registerWindowClass(const char* name, WNDPROC procedure) {
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = name;
  RegisterClass(&windowClass);
}

// The IDE's window classes. Each IDE registers its own once per process.
inline bool registerWindowClasses(std::initializer_list<std::pair<const char*, WNDPROC>> classes) {
  for (const auto& [name, procedure] : classes) registerWindowClass(name, procedure);
  return true;
}

// A getter's object, with a reference for the caller.
template <class Out>
HRESULT answerObject(std::type_identity_t<Out>* object, Out** out) {
  if (out == nullptr) return E_POINTER;
  *out = object;
  if (object != nullptr) object->AddRef();
  return S_OK;
}

inline HRESULT answerText(const std::string& text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = CComBSTR(text).Detach();
  return S_OK;
}

// An object of the IDE whose one member is its name (a project item, a
// configuration).
template <class I>
class TNamedObj : public CComObjectImpl<TNamedObj<I>, CNoDispatch<I>> {
 public:
  explicit TNamedObj(std::string name) : name_(std::move(name)) {}
  STDMETHODIMP get_Name(BSTR* name) override { return answerText(name_, name); }

 private:
  std::string name_;
};

// The text with each '\n' written as "\r\n".
inline std::string withCrLf(const std::string& text) {
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

// An editor's text, with '\n' line ends (a CR read or inserted is dropped),
// and its selection: a caret and an anchor, offsets into the text. Lines
// count from 1.
class CEditorText {
 public:
  // The file's bytes; nothing when it cannot be read.
  void loadFile(const std::string& path) {
    if (std::optional<std::string> host = platform::resolveHostPath(path)) {
      std::ifstream in(*host, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      setText(bytes.str());
    }
  }
  void setText(const std::string& bytes) {
    text_.clear();
    for (char c : bytes)
      if (c != '\r') text_ += c;
  }
  const std::string& text() const { return text_; }

  int lineCount() const { return static_cast<int>(std::count(text_.begin(), text_.end(), '\n')) + 1; }
  size_t lineStart(int line) const {
    size_t offset = 0;
    for (int l = 1; l < line; ++l) offset = text_.find('\n', offset) + 1;
    return offset;
  }
  // Where the line's text ends, before its '\n'.
  size_t lineEnd(int line) const {
    const size_t end = text_.find('\n', lineStart(line));
    return end == std::string::npos ? text_.size() : end;
  }
  int lineOf(size_t offset) const {
    return 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + static_cast<long>(offset), '\n'));
  }
  int caretLine() const { return lineOf(caret_); }

  // The caret's line with its line end, or up to the text's end on the last.
  void selectLine() {
    const int line = caretLine();
    anchor_ = lineStart(line);
    caret_ = line < lineCount() ? lineStart(line + 1) : lineEnd(line);
  }
  std::string selectedText() const {
    const size_t from = std::min(anchor_, caret_);
    return withCrLf(text_.substr(from, std::max(anchor_, caret_) - from));
  }
  void replaceSelection(const std::string& inserted) {
    std::string clean;
    for (char c : inserted)
      if (c != '\r') clean += c;
    const size_t from = std::min(anchor_, caret_);
    text_.replace(from, std::max(anchor_, caret_) - from, clean);
    caret_ = anchor_ = from + clean.size();
  }

 protected:
  std::string text_;
  size_t caret_ = 0;
  size_t anchor_ = 0;
};

// The IDE's open documents, in opening order, its windows and the active
// one, on the shared state (what callers asked of the editor, as text, the
// main window and the failures). A document has a path(), a text() and a
// caretLine(); a window shows a document() or none.
template <class Document, class Window>
struct TOpenDocuments : SDocumentState {
  std::vector<CComPtr<Document>> documents;
  std::vector<CComPtr<Window>> windows;
  CComPtr<Window> activeWindow;

  Document* findDocument(const std::string& path) const {
    for (const auto& document : documents)
      if (platform::equalsNoCase(document->path(), path)) return document;
    return nullptr;
  }
  Window* windowOf(Document* document) const {
    for (const auto& window : windows)
      if (window->document() == document) return window;
    return nullptr;
  }
  // A closed document and its window leave the lists.
  void remove(Document* document, Window* window) {
    windows.erase(std::find(windows.begin(), windows.end(), window));
    documents.erase(std::find(documents.begin(), documents.end(), document));
  }
  void closeAll() {
    activeWindow.Release();
    windows.clear();
    documents.clear();
  }
  std::vector<std::string> openPaths() const override {
    std::vector<std::string> paths;
    for (const auto& document : documents) paths.push_back(document->path());
    return paths;
  }
  // The document's lines joined with "\r\n"; empty when it is not open.
  std::string documentText(const std::string& path) const override {
    Document* document = findDocument(path);
    return document != nullptr ? withCrLf(document->text()) : std::string();
  }
  int caretLine(const std::string& path) const override {
    Document* document = findDocument(path);
    return document != nullptr ? document->caretLine() : 0;
  }
};

// The start of Documents.Open: the call logged, then a failure injected
// (its result), an empty path (E_INVALIDARG) or S_OK with the path in name.
template <class Ide>
HRESULT startDocumentOpen(Ide& ide, BSTR path, std::string& name) {
  name = platform::narrow(path);
  ide.editorCalls.push_back("Open " + name);
  HRESULT failure = S_OK;
  if (ide.injected("Documents.Open", &failure)) return failure;
  return name.empty() ? E_INVALIDARG : S_OK;
}

// What the IDEs' text selections share: the selected text, a write over
// it, selecting the caret's line, and each of those logged as an editor
// call of the document's IDE.
template <class Derived, class Selection, class Document>
class TTextSelectionObj : public CComObjectImpl<Derived, CNoDispatch<Selection>> {
 public:
  explicit TTextSelectionObj(Document* document) : document_(document) {}
  STDMETHODIMP get_Text(BSTR* text) override { return answerText(document_->selectedText(), text); }
  STDMETHODIMP put_Text(BSTR text) override {
    const std::string narrow = platform::narrow(text);
    log("Text " + narrow);
    document_->replaceSelection(narrow);
    return S_OK;
  }
  STDMETHODIMP SelectLine() override {
    log("SelectLine");
    document_->selectLine();
    return S_OK;
  }

 protected:
  void log(const std::string& call) { document_->ide()->editorCalls.push_back(call); }
  CComPtr<Document> document_;
};

}  // namespace headless_ide
