/*
 * Shows a help page read from an XML file: links to other pages, then code samples with a copy
 * button each. Loading only fills the lists and marks the layout as due; layoutIfNeeded then
 * measures with a device context and places everything, and painting and mouse tests rely on those
 * stored boxes. Samples and viewers are paired by index.
 */
#include "host/help_page.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "host/painter.h"
#include "host/xml_document.h"
#include "platform/window.h"

namespace {

// COLORREF values are written 0xBBGGRR, so 0xFF0000 is blue, and the bullet's 0x00EB64 has its
// strongest part, EB, in green.
constexpr COLORREF kLinkText = 0xFF0000;
constexpr COLORREF kLinkBullet = 0x00EB64;
constexpr COLORREF kCaptionText = 0x000000;
constexpr COLORREF kCopyFace = 0xFFCC66;
constexpr COLORREF kCopyText = 0x663300;  // dark blue, 7:1 on the button's light blue
constexpr COLORREF kSampleBackground = 0xFFFFFF;
const char kCopyCaption[] = "Copy Code";

constexpr int kLeft = 10;
constexpr int kTop = 60;
constexpr int kGapAfterLink = 5;
constexpr int kGapBeforeSamples = 10;
constexpr int kGapAfterSample = 20;
constexpr int kGapCaptionToViewer = 3;
constexpr int kGapCaptionToButton = 10;
constexpr int kButtonExtraWidth = 10;
constexpr int kButtonCorner = 17;

void drawText(HDC dc, int x, int y, const std::string& text) {
  TextOut(dc, x, y, text.data(), static_cast<int>(text.size()));
}

}  // namespace

CHelpPage::CHelpPage() {
  titleFont_.create("Tahoma", 12, true);
  nameFont_.create("Tahoma", 10, true);
  codeFont_.create("Verdana", 10, false);
}

// The name is taken by value because mouseDown passes a link's own file text, which links_.clear()
// destroys before the name is used. A file that cannot be loaded leaves both lists empty and
// answers false.
bool CHelpPage::load(std::string fileName) {
  links_.clear();
  samples_.clear();
  CXmlDocument document;
  try {
    document.load(folder_ + fileName);
  } catch (const std::exception&) {
    return false;
  }
  for (const SXmlListEntry& entry : document.root.listEntries("Title", {"Name", "File"}))
    links_.push_back({entry.values[0], entry.values[1]});
  for (const SXmlListEntry& entry : document.root.listEntries("Code", {"Name", "File"}))
    samples_.push_back({entry.values[0], entry.values[1]});
  needsLayout_ = true;
  return true;
}

void CHelpPage::setDC(HDC dc) {
  titleFont_.dc = dc;
  nameFont_.dc = dc;
  codeFont_.dc = dc;
}

// True tells the caller that positions and content size have just changed. Measuring must come
// first, as arrange adds up the sizes it stores.
bool CHelpPage::layoutIfNeeded(HDC dc) {
  if (!needsLayout_) return false;
  measure(dc);
  arrange();
  needsLayout_ = false;
  return true;
}

void CHelpPage::measure(HDC dc) {
  setDC(dc);
  titleFont_.select();
  for (SHelpLink& link : links_) {
    SIZE extent = titleFont_.textExtent(link.name);
    // The text height is added as room for the bullet and its gap. At height 20 the bullet takes
    // 10 and the gap 4, which fits in the extra 20.
    link.width = extent.cx + extent.cy;
    link.height = extent.cy;
  }
  titleFont_.unselect();

  if (!samples_.empty()) {
    viewers_.clear();
    // Each sample gets a new viewer at its own index; the loops here and in paint depend on that
    // pairing.
    for (size_t i = 0; i < samples_.size(); ++i) viewers_.push_back(std::make_unique<CCodeViewer>());
  }
  nameFont_.select();
  SIZE button = nameFont_.textExtent(kCopyCaption);
  buttonWidth_ = button.cx + kButtonExtraWidth;
  buttonHeight_ = button.cy;
  for (size_t i = 0; i < samples_.size(); ++i) {
    SCodeSample& sample = samples_[i];
    SIZE caption = nameFont_.textExtent(sample.name);
    sample.captionWidth = caption.cx;
    sample.captionHeight = caption.cy;
    CCodeViewer& viewer = *viewers_[i];
    if (viewer.loadFile(folder_ + sample.file)) {
      viewer.setFont(dc, codeFont_.faceName(), codeFont_.pointSize());
      viewer.measure(dc);
      sample.viewerWidth = viewer.width;
      sample.viewerHeight = viewer.height;
    } else {
      // Width 0 marks a sample whose file did not load: paint still draws its caption and button
      // but skips the viewer.
      sample.viewerWidth = 0;
      sample.viewerHeight = 0;
    }
  }
  nameFont_.unselect();
}

// Stacks everything downwards from kTop. One link of height 20 moves y from 60 to 85, and the gap
// before the samples makes it 95. A caption of height 16 puts the viewer at 114, and a viewer 100
// high ends the content at 234.
void CHelpPage::arrange() {
  int y = kTop;
  contentWidth_ = 0;
  for (SHelpLink& link : links_) {
    link.x = kLeft;
    link.y = y;
    y += link.height + kGapAfterLink;
    contentWidth_ = std::max(contentWidth_, link.width);
  }
  if (!links_.empty() && !samples_.empty()) y += kGapBeforeSamples;
  for (size_t i = 0; i < samples_.size(); ++i) {
    SCodeSample& sample = samples_[i];
    sample.captionX = kLeft;
    sample.captionY = y;
    sample.buttonX = kLeft + sample.captionWidth + kGapCaptionToButton;
    sample.buttonY = y;
    y += sample.captionHeight + kGapCaptionToViewer;
    sample.viewerX = kLeft;
    sample.viewerY = y;
    if (i < viewers_.size()) {
      viewers_[i]->x = sample.viewerX;
      viewers_[i]->y = sample.viewerY;
    }
    contentWidth_ = std::max({contentWidth_, sample.buttonX + buttonWidth_, sample.viewerX + sample.viewerWidth});
    y += sample.viewerHeight + kGapAfterSample;
  }
  contentHeight_ = y;
}

void CHelpPage::paint(HDC dc) {
  CPainter painter(dc, kShadingNone, 0xFFFFFF);
  setDC(dc);

  titleFont_.textColor = kLinkText;
  titleFont_.setsTextColor = true;
  titleFont_.select();
  for (const SHelpLink& link : links_) {
    // Rounding up to an even height centres the bullet in whole pixels: height 19 gives 20, a
    // bullet of 10 and an offset of 5 above it.
    const int rounded = link.height + link.height % 2;
    const int bullet = rounded / 2;
    painter.drawEllipse(link.x, link.y + rounded / 4, bullet, bullet, kLinkBullet, kLinkBullet);
    drawText(dc, link.x + bullet + 4, link.y, link.name);
  }
  titleFont_.unselect();

  const int oldMode = SetBkMode(dc, TRANSPARENT);
  nameFont_.select();
  for (size_t i = 0; i < samples_.size(); ++i) {
    const SCodeSample& sample = samples_[i];
    SetTextColor(dc, kCaptionText);
    drawText(dc, sample.captionX, sample.captionY, sample.name);
    painter.drawRoundBox(sample.buttonX, sample.buttonY, buttonWidth_, buttonHeight_, kCopyFace, kCopyFace,
                         kButtonCorner);
    SetTextColor(dc, kCopyText);
    drawText(dc, sample.buttonX + 5, sample.buttonY, kCopyCaption);
    if (i < viewers_.size() && sample.viewerWidth > 0) {
      viewers_[i]->background = kSampleBackground;
      viewers_[i]->paint(dc);
    }
  }
  nameFont_.unselect();
  SetBkMode(dc, oldMode);
}

bool CHelpPage::inLink(const SHelpLink& link, int x, int y) const {
  // The edges themselves do not count, so a box of zero width or height is never hit.
  return x > link.x && x < link.x + link.width && y > link.y && y < link.y + link.height;
}

bool CHelpPage::inCopyButton(const SCodeSample& sample, int x, int y) const {
  return x > sample.buttonX && x < sample.buttonX + buttonWidth_ && y > sample.buttonY &&
         y < sample.buttonY + buttonHeight_;
}

bool CHelpPage::mouseDown(int x, int y) {
  for (const SHelpLink& link : links_) {
    if (inLink(link, x, y)) {
      // Loading replaces links_, so the loop's link no longer exists afterwards and the method
      // must return at once. True means a link was followed; copying answers false.
      load(link.file);
      return true;
    }
  }
  for (size_t i = 0; i < samples_.size() && i < viewers_.size(); ++i) {
    if (inCopyButton(samples_[i], x, y)) {
      copyToClipboard(viewers_[i]->rawText());
      return false;
    }
  }
  return false;
}

void CHelpPage::mouseMove(int x, int y) {
  bool hand = std::any_of(links_.begin(), links_.end(), [&](const SHelpLink& link) { return inLink(link, x, y); }) ||
              std::any_of(samples_.begin(), samples_.end(),
                          [&](const SCodeSample& sample) { return inCopyButton(sample, x, y); });
  SetCursor(LoadCursor(nullptr, hand ? IDC_HAND : IDC_ARROW));
}

void CHelpPage::copyToClipboard(const std::string& text) const {
  // The extra byte, zeroed by GMEM_ZEROINIT, is the NUL that CF_TEXT requires, and the clipboard
  // takes only movable memory.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, text.size() + 1);
  if (void* memory = GlobalLock(block); memory != nullptr) {
    std::memcpy(memory, text.data(), text.size());
    GlobalUnlock(block);
  }
  OpenClipboard(window_ != nullptr ? *window_ : nullptr);
  EmptyClipboard();
  // Once this succeeds the system owns the block, so it must not be freed here.
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}
