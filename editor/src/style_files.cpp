/*
 * Reads and writes the style files of the flow and NSD views. Each function returns true on
 * success; on failure it shows a message box itself and returns false.
 */
#include "editor/style_files.h"

#include <exception>

#include "editor/language.h"
#include "functionviews/flow_style.h"
#include "functionviews/nsd_style.h"
#include "host/xml_document.h"
#include "platform/afx/wnd.h"

void showReadFailure() { AfxMessageBox(getLanguageText(210)); }

// getLanguageText() gives an empty string for a number not in the table, so the box appears even
// without its texts, then holding just ": ".
void showWriteFailure() { AfxMessageBox(std::string(getLanguageText(3)) + ": " + getLanguageText(209)); }

bool readEditorFlowStyle(const std::string& path, SFlowStyle& style) {
  // The whole file is loaded before anything is applied, so a file that
  // fails changes nothing.
  CXmlDocument document;
  // Only load() is inside the try block. An exception from applying the style would reach the
  // caller.
  try {
    document.load(path);
  } catch (const std::exception&) {
    showReadFailure();
    return false;
  }
  applyFlowStyle(document.root, style);
  return true;
}

// The result tells the caller whether the file was written; CStylePage::OnSaveAs() lists a new
// theme only after a successful write.
bool writeEditorFlowStyle(const std::string& path, const SFlowStyle& style) {
  if (writeFlowStyle(path, style)) return true;
  showWriteFailure();
  return false;
}

bool readEditorNSDStyle(const std::string& path, SNSDStyle& style) {
  if (readNSDStyle(path, style, true)) return true;
  showReadFailure();
  return false;
}

bool writeEditorNSDStyle(const std::string& path, const SNSDStyle& style) {
  if (writeNSDStyle(path, style)) return true;
  showWriteFailure();
  return false;
}
