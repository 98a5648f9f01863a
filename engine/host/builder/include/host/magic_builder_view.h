// The view of active type 5, "Dodir Ivarezu": a catalogue of code generators
// in place of a diagram. A row of coloured category tabs, and under it the
// selected category's items as bitmaps. An item of the first category hands
// its code to the connector, which inserts it into the editor (1401); an item
// of the second opens the Class Dodir Ivarezu dialog, which writes a new
// class's header and source, and the connector adds them to the project
// (1402).
//
// The catalogue lives in the install folder's Builder folder: builder.xml
// names the categories and their files, and each category file lists its
// items with their bitmaps, code file and the options a class type ticks
// first. It is read once, when the library starts.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/font_spec.h"
#include "host/gdi_scope.h"
#include "platform/win32.h"

// What the view needs of the application object that owns it.
class IBuilderHost {
 public:
  virtual ~IBuilderHost() = default;
  // Inside Visual Studio 2005 or 2008 the view adds no class files.
  virtual bool is20052008addin() const = 0;
};

// A bitmap that deletes itself; an item owns its two.
using BuilderBitmap = host_drawing::TGdiObject<HBITMAP>;

struct SBuilderItem {
  std::string name;
  BuilderBitmap image;
  // Kept with the item, not shown.
  BuilderBitmap bigImage;
  // The code file's lines joined with CR LF, no line end after the last.
  std::string code;
  // The builder folder followed by the attributes' values.
  std::string imagePath;
  std::string bigImagePath;
  std::string codePath;
  // The keys of the class options a class type ticks first, comma-separated.
  std::string method;
  // The item's place in the palette; the size is its image's.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct SBuilderCategory {
  std::string name;
  // The category file, relative to the builder folder.
  std::string file;
  // The name as the tab shows it, shortened with ".." when it does not fit.
  std::string label;
  int labelX = 0;
  int labelY = 1;
  int tabLeft = 0;
  int tabRight = 0;
  std::vector<SBuilderItem> items;
};

class CMagicBuilderView {
 public:
  static constexpr int kStripHeight = 14;
  static constexpr COLORREF kLabelColor = 0xFFFFFF;
  static constexpr COLORREF kTabColors[6] = {0xFF8000, 0x0080FF, 0x8000FF, 0xFF0080, 0x00FF80, 0x80FF00};

  explicit CMagicBuilderView(const IBuilderHost* application);
  CMagicBuilderView(const CMagicBuilderView&) = delete;
  CMagicBuilderView& operator=(const CMagicBuilderView&) = delete;

  void setHWnd(HWND window) { window_ = window; }
  // The folder the catalogue is read from, with its trailing backslash.
  void setFolder(const std::string& folder) { folder_ = folder; }
  // Reads builder.xml and every category file. A file that does not read
  // leaves its list empty; a bitmap or code file that does not read leaves
  // the item without it.
  void loadCatalogue();

  // Arranges when needed and paints, in logical coordinates from (0, 0).
  void paint(HDC dc, int scrollX, int scrollY, int width, int height);
  // A press in diagram coordinates: 1 when a tab was chosen (repaint), 1401
  // when an item's code is ready (getBuilderCode), 1402 when the class
  // dialog wrote a class (the two paths), else 0.
  int mouseDown(int x, int y);
  // Asks for a new arrangement at the next paint.
  void invalidateLayout() { needsArrange_ = true; }

  // The project folder follows the project readers' path; reset forgets it
  // when the solution closes.
  void setProjectPath(const std::string& path);
  void reset();
  void noteActiveFile(const std::string& path);

  // The extent of the tabs and of the selected category's items, as the
  // last paint arranged them.
  int contentWidth() const { return contentWidth_; }
  int contentHeight() const { return contentHeight_; }

  const std::vector<SBuilderCategory>& categories() const { return categories_; }
  int selectedCategory() const { return selected_; }
  int tabHeight() const { return tabHeight_; }
  const std::string& projectFolder() const { return projectFolder_; }
  bool hasProject() const { return hasProject_; }
  const std::string& activeSourceFile() const { return activeSourceFile_; }

  bool active = false;
  // The texts copied out through getBuilderCode, getBuilderClassHeaderName
  // and getBuilderClassCPPName; each keeps its last value until the next
  // 1401 or 1402.
  std::string code;
  std::string classHeaderPath;
  std::string classSourcePath;

 private:
  void loadCategory(SBuilderCategory& category);
  void loadItem(SBuilderItem& item);
  void arrangeCategories(HDC dc, int width);
  void arrangeItems(int width);
  void measureContent();
  // Runs the class dialog for an item of the selected category; true when
  // it wrote a class.
  bool runClassDialog(int itemIndex);
  void showMessage(const char* text) const;

  const IBuilderHost* application_;
  HWND window_ = nullptr;
  std::string folder_;
  std::string projectFolder_;
  bool hasProject_ = false;
  std::string activeSourceFile_;
  std::vector<SBuilderCategory> categories_;
  int selected_ = 0;
  int tabHeight_ = 0;
  bool needsArrange_ = true;
  CFontSpec labelFont_;
  int contentWidth_ = 0;
  int contentHeight_ = 0;
};
