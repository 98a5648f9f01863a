// The help pages shown below the stopped page: a page file of the help
// folder holds links to further pages and C/C++ code samples, each shown by a
// CCodeViewer with a "Copy Code" button that puts its text on the clipboard.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/code_viewer.h"
#include "host/font_spec.h"
#include "platform/win32.h"

struct SHelpLink {
  std::string name;
  std::string file;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct SCodeSample {
  std::string name;
  std::string file;
  int captionX = 0;
  int captionY = 0;
  int buttonX = 0;
  int buttonY = 0;
  int viewerX = 0;
  int viewerY = 0;
  int captionWidth = 0;
  int captionHeight = 0;
  int viewerWidth = 0;
  int viewerHeight = 0;
};

class CHelpPage {
 public:
  CHelpPage();
  CHelpPage(const CHelpPage&) = delete;
  CHelpPage& operator=(const CHelpPage&) = delete;

  // The folder the page files are named in (with its trailing backslash).
  void setFolder(const std::string& folder) { folder_ = folder; }
  // The address of the connector's window-handle member; the clipboard is
  // opened for that window.
  void setWindow(HWND* window) { window_ = window; }

  // Reads a page file of the folder (the name taken by value: a link's own
  // name dies with the page it belongs to). The links and samples are
  // emptied first; a file that does not read leaves the page empty and the
  // layout as it was. True when it read.
  bool load(std::string fileName);
  void setDC(HDC dc);
  // Measures and arranges the page when it changed; true when it did (the
  // window's total size then follows the page).
  bool layoutIfNeeded(HDC dc);
  void paint(HDC dc);
  // A press in diagram coordinates: true when it followed a link. A press
  // on a sample's "Copy Code" puts the sample file's text on the clipboard.
  bool mouseDown(int x, int y);
  // The hand over a link or a copy button, else the arrow.
  void mouseMove(int x, int y);

  int contentWidth() const { return contentWidth_; }
  int contentHeight() const { return contentHeight_; }
  const std::vector<SHelpLink>& links() const { return links_; }
  const std::vector<SCodeSample>& samples() const { return samples_; }

 private:
  void measure(HDC dc);
  void arrange();
  bool inLink(const SHelpLink& link, int x, int y) const;
  bool inCopyButton(const SCodeSample& sample, int x, int y) const;
  void copyToClipboard(const std::string& text) const;

  HWND* window_ = nullptr;
  std::string folder_;
  CFontSpec titleFont_;
  CFontSpec nameFont_;
  CFontSpec codeFont_;
  int buttonWidth_ = 0;
  int buttonHeight_ = 0;
  bool needsLayout_ = true;
  std::vector<SHelpLink> links_;
  std::vector<SCodeSample> samples_;
  std::vector<std::unique_ptr<CCodeViewer>> viewers_;
  int contentWidth_ = 0;
  int contentHeight_ = 0;
};
