// What the headless IDEs' objects share: their window classes, the IDispatch
// part of interfaces called through their tables only, the answers of
// property getters, and a text editor's buffer.
#pragma once

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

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

inline HRESULT answerText(const std::string& text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = CComBSTR(text).Detach();
  return S_OK;
}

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

}  // namespace headless_ide
