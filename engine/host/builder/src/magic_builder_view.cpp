/*
 * Loads the catalogue from its XML files, lays it out, paints it and turns a press into a result
 * code for the caller. loadCatalogue builds the categories and their items, and the next paint
 * arranges them, because measuring the labels needs a device context. mouseDown tests against the
 * positions that paint left behind, so a press means something only after a paint. A press on a
 * class type also needs a project, set through setProjectPath, and then runs the class dialog,
 * whose two paths are kept here for the caller.
 */
#include "host/magic_builder_view.h"

#include <algorithm>
#include <exception>

#include "frontend/buffered_file_reader.h"
#include "host/class_builder_dialog.h"
#include "host/cpp_source_file.h"
#include "host/gdi_scope.h"
#include "host/xml_document.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace {

// Used between items, between rows and as the margin around the palette.
constexpr int kItemGap = 6;
const char kMessageCaption[] = "Corvexa Dodir Ivarezu";
const char kNoProjectMessage[] = "There is no active project to add a class.";
const char kDisabledMessage[] = "The function is disabled on Visual Studio 2005 and 2008 for stability.";

// The category of code snippets and the category of class types.
constexpr int kCodeCategory = 0;
// These are positions in builder.xml, not names: reordering the categories there changes what a
// press on their items does. Items of a third or later category are shown but do nothing.
constexpr int kClassCategory = 1;

BuilderBitmap loadBitmapFile(const std::string& path) {
  // Zero for both sizes, without LR_DEFAULTSIZE, loads the bitmap at its own size. A file that
  // fails to load gives a null handle, which the callers test for before using the image.
  HANDLE image = LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  return BuilderBitmap(static_cast<HBITMAP>(image));
}

// The file's lines joined with CR LF and no line end after the last one, so
// that code lands in the editor without a blank line of its own. A file that
// does not open gives no code.
std::string readCode(const std::string& path) {
  // One closing line end is cut, no more: code that ends in a blank line on purpose keeps that
  // blank line's own line end.
  CBufferedFileReader reader(path);
  std::string text;
  if (!reader.readAll(text, "\r\n")) return std::string();
  // The reader gives a last, empty line after a file's closing line end.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  return text;
}

void fill(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  host_drawing::fillRect(dc, RECT{left, top, right, bottom}, color);
}

SIZE textExtent(HDC dc, const std::string& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

}  // namespace

CMagicBuilderView::CMagicBuilderView(const IBuilderHost* application) : application_(application) {
  labelFont_.create("Tahoma", 12, true);
}

// --- The catalogue ------------------------------------------------------------

void CMagicBuilderView::loadCatalogue() {
  // The old catalogue goes first, so a builder.xml that fails to load leaves an empty view and not
  // a stale one.
  categories_.clear();
  selected_ = 0;
  needsArrange_ = true;
  CXmlDocument document;
  try {
    document.load(folder_ + "builder.xml");
  } catch (const std::exception&) {
    return;
  }
  for (const SXmlListEntry& entry : document.root.listEntries("Category", {"Name", "File"})) {
    SBuilderCategory category;
    category.name = entry.values[0];
    category.file = entry.values[1];
    categories_.push_back(std::move(category));
  }
  // A category whose file fails to load stays in the list without items. Removing it would shift
  // the categories behind it and change what their positions mean.
  for (SBuilderCategory& category : categories_) loadCategory(category);
}

void CMagicBuilderView::loadCategory(SBuilderCategory& category) {
  CXmlDocument document;
  try {
    document.load(folder_ + category.file);
  } catch (const std::exception&) {
    return;
  }
  for (const SXmlListEntry& entry : document.root.listEntries("Title", {"Name", "Image", "BigImage", "Code"})) {
    SBuilderItem item;
    // The values come in the order of the attribute names asked for above, so the two lists must
    // be changed together.
    item.name = entry.values[0];
    item.imagePath = folder_ + entry.values[1];
    item.bigImagePath = folder_ + entry.values[2];
    item.codePath = folder_ + entry.values[3];
    // Method is looked up apart from the others because an item may lack it; its method then stays
    // empty.
    if (const CXmlAttribute* method = entry.element->findAttribute("Method")) item.method = method->value;
    category.items.push_back(std::move(item));
  }
  for (SBuilderItem& item : category.items) loadItem(item);
}

void CMagicBuilderView::loadItem(SBuilderItem& item) {
  item.image = loadBitmapFile(item.imagePath);
  item.bigImage = loadBitmapFile(item.bigImagePath);
  item.code = readCode(item.codePath);
  // An item without a readable image keeps the size 0 by 0. It takes up just a gap in the row and
  // cannot be hit by a press.
  item.width = 0;
  item.height = 0;
  BITMAP info{};
  if (item.image && GetObject(item.image.get(), sizeof info, &info) != 0) {
    item.width = info.bmWidth;
    item.height = info.bmHeight;
  }
}

// --- Arrangement and painting -----------------------------------------------------

void CMagicBuilderView::arrangeCategories(HDC dc, int width) {
  tabHeight_ = 0;
  const int count = static_cast<int>(categories_.size());
  if (count == 0) return;
  labelFont_.dc = dc;
  labelFont_.select();
  // One pixel of every tab but the last is left between the labels.
  const int tabWidth = (width - count + 1) / count;
  int labelHeight = 0;
  for (int i = 0; i < count; ++i) {
    SBuilderCategory& category = categories_[static_cast<size_t>(i)];
    // Multiplying before dividing spreads the remainder over the tabs: 3 tabs on 400 pixels run 0
    // to 133, 133 to 266 and 266 to 400, with no gap at the right edge.
    category.tabLeft = i * width / count;
    category.tabRight = (i + 1) * width / count;
    category.labelY = 1;
    const SIZE name = textExtent(dc, category.name);
    labelHeight = std::max<int>(labelHeight, name.cy);
    if (name.cx < tabWidth) {
      category.label = category.name;
      category.labelX = category.tabLeft + (tabWidth - name.cx) / 2;
      continue;
    }
    // The longest beginning that fits with "..", tried ever longer; nothing
    // when not even ".." fits.
    category.label.clear();
    category.labelX = category.tabLeft;
    for (size_t length = 0; length <= category.name.size(); ++length) {
      std::string candidate = category.name.substr(0, length) + "..";
      if (textExtent(dc, candidate).cx >= tabWidth) break;
      category.label = std::move(candidate);
    }
  }
  labelFont_.unselect();
  // The tallest label decides the height for all tabs, so arrangeItems, which starts below the
  // tabs, has to run after this.
  tabHeight_ = labelHeight + 3;
}

void CMagicBuilderView::arrangeItems(int width) {
  // Every category is arranged, not just the selected one, so choosing another tab needs a repaint
  // but no new arrangement.
  for (SBuilderCategory& category : categories_) {
    int x = kItemGap;
    int y = kStripHeight + tabHeight_ + kItemGap;
    int rowHeight = 0;
    for (SBuilderItem& item : category.items) {
      item.x = x;
      item.y = y;
      rowHeight = std::max(rowHeight, item.height);
      // With items 48 wide on 400 pixels, x runs 6, 60, 114 and on to 330. There 330 + 96 + 12 =
      // 438 exceeds 400, so the seventh item ends the row and the eighth starts again at 6.
      x += item.width + kItemGap;
      // The row ends when a next item of the same width would not fit.
      if (width < item.x + 2 * item.width + 2 * kItemGap) {
        x = kItemGap;
        y += rowHeight + kItemGap;
        rowHeight = 0;
      }
    }
  }
}

void CMagicBuilderView::measureContent() {
  contentWidth_ = 0;
  contentHeight_ = 0;
  if (categories_.empty()) return;
  // The last tab ends at the width of the last arrangement, so the content is at least that wide,
  // and wider when an item reaches beyond it.
  contentWidth_ = categories_.back().tabRight;
  contentHeight_ = tabHeight_ + kStripHeight;
  if (selected_ < 0 || static_cast<size_t>(selected_) >= categories_.size()) return;
  for (const SBuilderItem& item : categories_[static_cast<size_t>(selected_)].items) {
    contentWidth_ = std::max(contentWidth_, item.x + item.width + kItemGap);
    contentHeight_ = std::max(contentHeight_, item.y + item.height + kItemGap);
  }
}

void CMagicBuilderView::paint(HDC dc, int /*scrollX*/, int /*scrollY*/, int width, int /*height*/) {
  if (needsArrange_) {
    arrangeCategories(dc, width);
    arrangeItems(width);
    needsArrange_ = false;
  }
  // Measured at each paint, even without a new arrangement, because the height depends on the
  // selected category and a press may have changed that.
  measureContent();
  for (size_t i = 0; i < categories_.size(); ++i)
    fill(dc, categories_[i].tabLeft, 0, categories_[i].tabRight, tabHeight_, kTabColors[i % 6]);

  if (selected_ >= 0 && static_cast<size_t>(selected_) < categories_.size()) {
    const SBuilderCategory& category = categories_[static_cast<size_t>(selected_)];
    // The strip has the selected tab's colour and touches it from below, which joins the two into
    // one shape.
    fill(dc, 0, tabHeight_, width, tabHeight_ + kStripHeight, kTabColors[static_cast<size_t>(selected_) % 6]);
    host_drawing::CScopedMemoryDC images(dc);
    for (const SBuilderItem& item : category.items) {
      if (!item.image) continue;
      // The selection ends with each turn of the loop, so the bitmap is out of the memory DC
      // before the next one goes in.
      host_drawing::CScopedSelect image(images.dc(), item.image.get(), false);
      BitBlt(dc, item.x, item.y, item.width, item.height, images.dc(), 0, 0, SRCCOPY);
    }
  }

  labelFont_.dc = dc;
  labelFont_.select();
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, kLabelColor);
  for (size_t i = 0; i < categories_.size(); ++i) {
    const SBuilderCategory& category = categories_[i];
    // The selected label sits 14 / 2 - 2 = 5 pixels lower and reaches into the strip. That is why
    // labels are drawn last: the strip's fill would cover their lower part.
    const int y = static_cast<int>(i) == selected_ ? category.labelY + kStripHeight / 2 - 2 : category.labelY;
    TextOut(dc, category.labelX, y, category.label.data(), static_cast<int>(category.label.size()));
  }
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  labelFont_.unselect();
}

// --- Clicks ------------------------------------------------------------------------

int CMagicBuilderView::mouseDown(int x, int y) {
  if (y < tabHeight_) {
    for (size_t i = 0; i < categories_.size(); ++i) {
      // Neighbouring tabs share an edge and both ends count, so at x = 200 between two tabs of 200
      // pixels the left one wins.
      if (categories_[i].tabLeft <= x && x <= categories_[i].tabRight) {
        selected_ = static_cast<int>(i);
        return 1;
      }
    }
    return 0;
  }
  if (selected_ < 0 || static_cast<size_t>(selected_) >= categories_.size()) return 0;
  const std::vector<SBuilderItem>& items = categories_[static_cast<size_t>(selected_)].items;
  for (size_t i = 0; i < items.size(); ++i) {
    const SBuilderItem& item = items[i];
    // The edges do not count: an item at x 6 and 48 wide answers from 7 to 53. With a width of 0
    // no x passes, which rules out items without an image.
    if (x <= item.x || x >= item.x + item.width || y <= item.y || y >= item.y + item.height) continue;
    if (selected_ == kCodeCategory) {
      code = item.code;
      return code.empty() ? 0 : 1401;
    }
    if (selected_ != kClassCategory) return 0;
    // The project is checked before the Visual Studio version, so without a project the user sees
    // that message in either case.
    if (!hasProject_) {
      showMessage(kNoProjectMessage);
      return 0;
    }
    if (application_ != nullptr && application_->is20052008addin()) {
      showMessage(kDisabledMessage);
      return 0;
    }
    return runClassDialog(static_cast<int>(i)) ? 1402 : 0;
  }
  return 0;
}

bool CMagicBuilderView::runClassDialog(int itemIndex) {
  // Owned by the window that is active now.
  CClassBuilderDialog dialog;
  dialog.setProjectFolder(projectFolder_);
  dialog.setBuilderSelection(categories_[static_cast<size_t>(selected_)].items, itemIndex);
  // Anything but IDOK returns before the paths are touched, so they still name the class written
  // before.
  if (dialog.DoModal() != IDOK) return false;
  classSourcePath = dialog.sourcePath();
  classHeaderPath = dialog.headerPath();
  return true;
}

void CMagicBuilderView::showMessage(const char* text) const { MessageBox(window_, text, kMessageCaption, MB_OK); }

// --- Project and files -------------------------------------------------------------

void CMagicBuilderView::setProjectPath(const std::string& path) {
  // A path whose only backslash is its first character names no folder:
  // the whole path is kept, as for a path without one.
  const size_t separator = path.find_last_of('\\');
  // The backslash is kept: "C:\work\App.vcproj" gives "C:\work\".
  projectFolder_ = separator == std::string::npos || separator == 0 ? path : path.substr(0, separator + 1);
  hasProject_ = true;
}

// Forgets the project alone; the catalogue, the selected tab and the active source file stay.
void CMagicBuilderView::reset() {
  projectFolder_.clear();
  hasProject_ = false;
}

void CMagicBuilderView::noteActiveFile(const std::string& path) {
  // Other kinds of file are ignored, so the last C++ file noted remains the active one.
  if (isCppSourceFile(path)) activeSourceFile_ = path;
}
