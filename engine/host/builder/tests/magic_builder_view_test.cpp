// The Dodir Ivarezu view: its catalogue, the arrangement of tabs and items,
// painting and what a press gives.
#include <gtest/gtest.h>

#include <cstdlib>

#include "catalogue_fixture.h"
#include "host/class_generator.h"
#include "host/magic_builder_view.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "plotra_test/canvas.h"
#include "plotra_test/temp_dir.h"

namespace {

using builder_test::CFakeHost;

// Checks the view on small catalogues written to a temporary folder: the XML lists are read into
// categories and items, a paint arranges them, and a press is judged against the stored positions.
// Tests therefore paint before they press, save where they show that a press without an
// arrangement is ignored. The fixture sets up a new catalogue, host and view for each test and
// clears the recorded message boxes before and after. The last two tests read the installed
// catalogue and put its class types through the generator and a compiler.
class BuilderCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::clearRecordedCalls();
    builder_test::writeCategoryList(dir_, {{"Snippets", "snippets.xml"}, {"Classes", "classes.xml"}, {"Broken", "broken.xml"}});
    // A category without a file is no category.
    std::string list = dir_.read("Builder/builder.xml");
    // Inserted before the closing tag, so the three good categories keep the indexes 0 to 2. The
    // list must contain that tag, as replace() throws when find() gives npos.
    list.replace(list.find("</Category>"), 0, "<C Name=\"No file\"/>\r\n");
    dir_.write("Builder/builder.xml", list);

    // The big image is twice the small one and b.bmp is not square, so a mix-up of the two images,
    // or of width and height, shows in the numbers.
    dir_.write("Builder/img/a.bmp", builder_test::solidBmp(48, 48, 0x0000FF));
    dir_.write("Builder/img/a_big.bmp", builder_test::solidBmp(96, 96, 0x0000FF));
    dir_.write("Builder/img/b.bmp", builder_test::solidBmp(30, 20, 0x00FF00));
    dir_.write("Builder/code/loop.txt", "for (;;)\r\n{\n}\r\n");
    dir_.write("Builder/code/if.txt", "if (x)\r\n\ty();");
    dir_.write("Builder/code/empty.txt", "");
    // The second item has no BigImage and drops out, so in the loaded list Empty is 1, If is 2 and
    // Missing is 3. Missing does name its files, but they do not exist, which is a different case
    // from an absent attribute.
    dir_.write("Builder/snippets.xml",
               "<?xml version=\"1.0\"?>\r\n<Items>\r\n<Title>\r\n"
               "<I Name=\"Loop\" Image=\"img\\a.bmp\" BigImage=\"img\\a_big.bmp\" Code=\"code\\loop.txt\"/>\r\n"
               "<I Name=\"No big image\" Image=\"img\\a.bmp\" Code=\"code\\loop.txt\"/>\r\n"
               "<I Name=\"Empty\" Image=\"img\\b.bmp\" BigImage=\"img\\a_big.bmp\" Code=\"code\\empty.txt\"/>\r\n"
               "<I Name=\"If\" Image=\"img\\a.bmp\" BigImage=\"img\\a_big.bmp\" Code=\"code\\if.txt\"/>\r\n"
               "<I Name=\"Missing\" Image=\"img\\none.bmp\" BigImage=\"img\\none.bmp\" Code=\"code\\none.txt\"/>\r\n"
               "</Title>\r\n</Items>\r\n");
    dir_.write("Builder/classes.xml",
               "<?xml version=\"1.0\"?>\r\n<Items>\r\n<Title>\r\n"
               "<I Name=\"Value\" Image=\"img\\a.bmp\" BigImage=\"img\\a_big.bmp\" Code=\"code\\empty.txt\" "
               "Method=\"DC,CC,=\"/>\r\n"
               "</Title>\r\n</Items>\r\n");
    dir_.write("Builder/broken.xml", "<?xml version=\"1.0\"?>\r\n<Items>\r\n<Title>\r\n<I Name=\"x\"");
    builder_test::loadView(view_, dir_);
  }
  void TearDown() override { platform::clearRecordedCalls(); }

  void paint(int width = 400, int height = 300) {
    plotra_test::Canvas canvas(width, height);
    view_.paint(canvas.dc(), 0, 0, width, height);
  }
  // A point inside an item of the selected category.
  std::pair<int, int> inside(size_t item) const {
    // Positions come from the last arrangement, so a paint has to come first. For a 48 pixel image
    // the point lies 24 pixels in, clear of the edges that take no press.
    const SBuilderItem& it = view_.categories()[static_cast<size_t>(view_.selectedCategory())].items[item];
    return {it.x + it.width / 2, it.y + it.height / 2};
  }

  plotra_test::TempDir dir_;
  CFakeHost host_;
  // Declared after host_, so that the host it points to outlives it.
  CMagicBuilderView view_{&host_};
};

TEST_F(BuilderCatalogueTest, ReadsCategoriesAndItemsAndSkipsIncompleteOnes) {
  const auto& categories = view_.categories();
  ASSERT_EQ(categories.size(), 3u);
  EXPECT_EQ(categories[0].name, "Snippets");
  EXPECT_EQ(categories[2].file, "broken.xml");

  const auto& snippets = categories[0].items;
  ASSERT_EQ(snippets.size(), 4u);  // the item without a big image is skipped
  EXPECT_EQ(snippets[0].name, "Loop");
  EXPECT_EQ(snippets[0].imagePath, dir_.win("Builder") + "\\img\\a.bmp");
  EXPECT_EQ(snippets[0].codePath, dir_.win("Builder") + "\\code\\loop.txt");
  // Lines joined with CR LF whatever their own ends, none after the last.
  EXPECT_EQ(snippets[0].code, "for (;;)\r\n{\r\n}");
  EXPECT_EQ(snippets[2].code, "if (x)\r\n\ty();");
  EXPECT_EQ(snippets[1].code, "");
  ASSERT_TRUE(snippets[0].image && snippets[0].bigImage);
  // The item takes its size from the small image, 48, not from the 96 of the big one.
  EXPECT_EQ(snippets[0].width, 48);
  EXPECT_EQ(snippets[1].width, 30);
  EXPECT_EQ(snippets[1].height, 20);
  BITMAP big{};
  ASSERT_NE(GetObject(snippets[0].bigImage.get(), sizeof big, &big), 0);
  EXPECT_EQ(big.bmWidth, 96);
  // Files that do not read leave the item without bitmaps and code.
  EXPECT_EQ(snippets[3].name, "Missing");
  EXPECT_FALSE(snippets[3].image);
  EXPECT_EQ(snippets[3].width, 0);
  EXPECT_EQ(snippets[3].code, "");

  EXPECT_EQ(categories[1].items.at(0).method, "DC,CC,=");
  EXPECT_EQ(categories[0].items[0].method, "");
  // A category file that does not read leaves its category empty.
  EXPECT_TRUE(categories[2].items.empty());
  EXPECT_TRUE(platform::messageBoxCalls().empty());
}

TEST_F(BuilderCatalogueTest, ACategoryListThatDoesNotReadLeavesNoCategories) {
  // An empty file, a list cut off before its closing tags, and a complete one with its category
  // element in lower case, which shows that case counts. SetUp has already loaded three
  // categories, so a failed load also has to drop what was there.
  for (const char* list : {"", "<?xml version=\"1.0\"?>\r\n<Builder>\r\n<Category>\r\n<C Name=\"a\" File=\"b\"/>\r\n",
                           "<?xml version=\"1.0\"?>\r\n<Builder>\r\n<category>\r\n<C Name=\"a\" File=\"b\"/>\r\n"
                           "</category>\r\n</Builder>\r\n"}) {
    dir_.write("Builder/builder.xml", list);
    builder_test::loadView(view_, dir_);
    EXPECT_TRUE(view_.categories().empty()) << list;
  }
}

TEST_F(BuilderCatalogueTest, PressesChooseTabsAndItemsButNotItemEdges) {
  paint(400);
  const int tab = view_.tabHeight();
  ASSERT_GT(tab, 10);
  // Tabs 0-133, 133-266, 266-400: a press on an edge takes the first tab
  // that spans it.
  EXPECT_EQ(view_.mouseDown(133, 2), 1);
  EXPECT_EQ(view_.selectedCategory(), 0);
  EXPECT_EQ(view_.mouseDown(134, tab - 1), 1);
  EXPECT_EQ(view_.selectedCategory(), 1);
  EXPECT_EQ(view_.mouseDown(0, 0), 1);
  EXPECT_EQ(view_.selectedCategory(), 0);

  const SBuilderItem& loop = view_.categories()[0].items[0];
  // The left column and the row at y + height lie outside the item; one pixel in from the top left
  // corner is inside. An item press gives 1401 and leaves the item's text in view_.code, where a
  // tab press gives 1.
  EXPECT_EQ(view_.mouseDown(loop.x, loop.y + 10), 0);
  EXPECT_EQ(view_.mouseDown(loop.x + 10, loop.y + loop.height), 0);
  EXPECT_EQ(view_.mouseDown(loop.x + 1, loop.y + 1), 1401);
  EXPECT_EQ(view_.code, "for (;;)\r\n{\r\n}");
  // An item whose code is empty gives nothing.
  auto [x, y] = inside(1);
  // view_.code still held the text of Loop from the press before, so this press has to empty it,
  // not just leave it alone.
  EXPECT_EQ(view_.mouseDown(x, y), 0);
  EXPECT_EQ(view_.code, "");
  // The strip and the room between items take nothing.
  EXPECT_EQ(view_.mouseDown(2, tab + 3), 0);
  EXPECT_EQ(view_.mouseDown(3, loop.y + 5), 0);

  // The third category has no items; a press there gives nothing either.
  EXPECT_EQ(view_.mouseDown(300, 1), 1);
  EXPECT_EQ(view_.mouseDown(10, 60), 0);
}

TEST_F(BuilderCatalogueTest, AClassTypeNeedsAProjectAndIsOffInsideVisualStudio2005And2008) {
  paint();
  // 150 lies in the second tab, 133 to 266, whose one item carries a Method. No paint follows the
  // change of tab, so inside() uses what the one paint before it arranged.
  EXPECT_EQ(view_.mouseDown(150, 1), 1);
  auto [x, y] = inside(0);
  EXPECT_EQ(view_.mouseDown(x, y), 0);
  ASSERT_EQ(platform::messageBoxCalls().size(), 1u);
  EXPECT_EQ(platform::messageBoxCalls()[0].text, "There is no active project to add a class.");
  EXPECT_EQ(platform::messageBoxCalls()[0].type, static_cast<UINT>(MB_OK));

  view_.setProjectPath("Z:\\work\\App\\App.vcproj");
  EXPECT_EQ(view_.projectFolder(), "Z:\\work\\App\\");
  // The project is set by now, so it is the host's flag that stops the press.
  host_.vs20052008 = true;
  EXPECT_EQ(view_.mouseDown(x, y), 0);
  ASSERT_EQ(platform::messageBoxCalls().size(), 2u);
  EXPECT_EQ(platform::messageBoxCalls()[1].text, "The function is disabled on Visual Studio 2005 and 2008 for stability.");

  // Closing the solution forgets the project.
  view_.reset();
  // With the flag off again, the lost project is what is left to stop the press. That the old
  // point still meets the item shows that reset() keeps the catalogue and its arrangement.
  host_.vs20052008 = false;
  EXPECT_EQ(view_.mouseDown(x, y), 0);
  EXPECT_EQ(platform::messageBoxCalls().back().text, "There is no active project to add a class.");
}

// A last backslash at index 0 counts as none and the whole path comes back; in \a\App.sln it
// stands at index 2, and the path is cut after it.
TEST(BuilderViewTest, ProjectFolderIsThePathUpToItsLastBackslash) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {
      {"Z:\\a\\b\\App.sln", "Z:\\a\\b\\"},
      {"App.sln", "App.sln"},    // no folder named: the path is kept
      {"\\App.sln", "\\App.sln"},  // nor when its one backslash leads
      {"\\a\\App.sln", "\\a\\"},
  };
  CMagicBuilderView view(nullptr);
  EXPECT_FALSE(view.hasProject());
  for (const Case& c : cases) {
    view.setProjectPath(c.path);
    EXPECT_EQ(view.projectFolder(), c.folder) << c.path;
    EXPECT_TRUE(view.hasProject());
  }
}

// The ending is compared without regard to case, and a file of another kind leaves the earlier
// source in place instead of clearing it.
TEST(BuilderViewTest, KeepsOnlyCppSourcesAsTheActiveFile) {
  CMagicBuilderView view(nullptr);
  view.noteActiveFile("Z:\\a\\x.CPP");
  view.noteActiveFile("Z:\\a\\x.h");
  EXPECT_EQ(view.activeSourceFile(), "Z:\\a\\x.CPP");
}

TEST(BuilderViewTest, TabsShareTheWidthAndNamesTooLongForThemAreShortened) {
  plotra_test::TempDir dir;
  const std::string longName = "A name far too long for a tab of ninety-nine pixels";
  builder_test::writeCategoryList(dir, {{"Code", "a.xml"}, {longName, "a.xml"}, {"Class", "a.xml"}});
  builder_test::writeUniformCategory(dir, "a.xml", 1, 10, 10);
  CFakeHost host;
  CMagicBuilderView view(&host);
  builder_test::loadView(view, dir);
  plotra_test::Canvas canvas(300, 100);
  view.paint(canvas.dc(), 0, 0, 300, 100);

  const auto& categories = view.categories();
  ASSERT_EQ(categories.size(), 3u);
  // 300 pixels over three tabs give the edges 0, 100, 200 and 300; one tab's right edge is the
  // next one's left.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(categories[static_cast<size_t>(i)].tabLeft, i * 100);
    EXPECT_EQ(categories[static_cast<size_t>(i)].tabRight, (i + 1) * 100);
  }
  // The expected widths are measured on the same canvas, so the checks hold whatever font the
  // system puts in for Tahoma.
  CFontSpec font;
  font.create("Tahoma", 12, true);
  font.dc = canvas.dc();
  font.select();
  auto width = [&](const std::string& text) { return static_cast<int>(font.textExtent(text).cx); };
  // A name that fits is centred in the 99 pixels of its tab.
  EXPECT_EQ(categories[0].label, "Code");
  // A name 31 pixels wide, say, would start at (99 - 31) / 2 = 34 in the first tab and at 234 in
  // the third.
  EXPECT_EQ(categories[0].labelX, (99 - width("Code")) / 2);
  EXPECT_EQ(categories[2].labelX, 200 + (99 - width("Class")) / 2);
  // A long one shows its longest beginning that fits with "..", at the left.
  const std::string& label = categories[1].label;
  ASSERT_GE(label.size(), 3u);
  EXPECT_EQ(label.substr(label.size() - 2), "..");
  EXPECT_EQ(longName.compare(0, label.size() - 2, label, 0, label.size() - 2), 0);
  EXPECT_LT(width(label), 99);
  // The label keeps label.size() - 2 letters of the name. One letter more no longer stays below 99
  // pixels, which proves that the kept beginning is the longest.
  EXPECT_GE(width(longName.substr(0, label.size() - 1) + ".."), 99);
  EXPECT_EQ(categories[1].labelX, 100);
  EXPECT_EQ(view.tabHeight(), static_cast<int>(font.textExtent("Code").cy) + 3);
  font.unselect();
}

TEST(BuilderViewTest, ItemsFillRowsAndARowEndsWhenTheNextItemWouldNotFit) {
  plotra_test::TempDir dir;
  builder_test::writeCategoryList(dir, {{"Code", "a.xml"}});
  builder_test::writeUniformCategory(dir, "a.xml", 5, 48, 48);
  CMagicBuilderView view(nullptr);
  builder_test::loadView(view, dir);
  plotra_test::Canvas canvas(200, 200);
  view.paint(canvas.dc(), 0, 0, 200, 200);

  // The first row starts below the tabs, the 14 pixel strip and a gap of 6. Columns step by 48 +
  // 6, giving 6, 60 and 114; a fourth item at 168 would reach 216, past the width of 200, so it
  // opens the second row 54 lower.
  const int top = 14 + view.tabHeight() + 6;
  const auto& items = view.categories()[0].items;
  const int expected[][2] = {{6, top}, {60, top}, {114, top}, {6, top + 54}, {60, top + 54}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(items[i].x, expected[i][0]) << i;
    EXPECT_EQ(items[i].y, expected[i][1]) << i;
  }
  EXPECT_EQ(view.contentHeight(), top + 54 + 48 + 6);
  EXPECT_EQ(view.contentWidth(), 200);

  // A wider window takes the next arrangement only when asked.
  plotra_test::Canvas wide(400, 200);
  view.paint(wide.dc(), 0, 0, 400, 200);
  EXPECT_EQ(items[3].y, top + 54);
  view.invalidateLayout();
  view.paint(wide.dc(), 0, 0, 400, 200);
  // In 400 pixels the fourth item ends at 168 + 48 = 216 and stays in the first row.
  EXPECT_EQ(items[3].x, 168);
  EXPECT_EQ(items[3].y, top);
}

TEST(BuilderViewTest, WithoutCategoriesNothingIsPaintedAndNoPressIsTaken) {
  plotra_test::TempDir dir;
  CMagicBuilderView view(nullptr);
  builder_test::loadView(view, dir);
  plotra_test::Canvas canvas(200, 100);
  view.paint(canvas.dc(), 0, 0, 200, 100);
  EXPECT_EQ(canvas.inked().left, -1);
  for (auto [x, y] : {std::pair{0, 0}, {100, 1}, {10, 40}}) EXPECT_EQ(view.mouseDown(x, y), 0);
  EXPECT_EQ(view.contentWidth(), 0);
  EXPECT_EQ(view.contentHeight(), 0);
}

TEST_F(BuilderCatalogueTest, PaintsTabsInTurnTheSelectedStripItemsAndWhiteLabels) {
  plotra_test::Canvas canvas(400, 200);
  view_.mouseDown(200, 0);  // no arrangement yet: the press takes nothing
  EXPECT_EQ(view_.selectedCategory(), 0);
  view_.paint(canvas.dc(), 0, 0, 400, 200);
  const int tab = view_.tabHeight();
  EXPECT_EQ(canvas.at(1, tab - 1), 0xFF8000u);
  EXPECT_EQ(canvas.at(134, tab - 1), 0x0080FFu);
  EXPECT_EQ(canvas.at(399, 0), 0x8000FFu);
  EXPECT_EQ(canvas.at(399, tab), 0xFF8000u);  // the strip in the selected tab's colour
  // The strip covers the 14 rows from tab to tab + 13, and the white ground begins at tab + 14.
  EXPECT_EQ(canvas.at(399, tab + 13), 0xFF8000u);
  EXPECT_EQ(canvas.at(399, tab + 14), 0xFFFFFFu);
  const SBuilderItem& loop = view_.categories()[0].items[0];
  EXPECT_EQ(canvas.at(loop.x, loop.y), 0x0000FFu);
  EXPECT_EQ(canvas.at(loop.x + 47, loop.y + 47), 0x0000FFu);
  EXPECT_EQ(canvas.at(loop.x + 48, loop.y), 0xFFFFFFu);
  // White label pixels in every tab.
  auto hasWhite = [&](int left, int right) {
    for (int x = left; x < right; ++x)
      for (int y = 0; y < tab; ++y)
        if (canvas.at(x, y) == 0xFFFFFFu) return true;
    return false;
  };
  // The ranges leave out the columns 133 and 266 where two tabs meet, so a white pixel there would
  // not pass for a label.
  EXPECT_TRUE(hasWhite(0, 133));
  EXPECT_TRUE(hasWhite(134, 266));
  EXPECT_TRUE(hasWhite(267, 400));

  // Choosing the second tab paints its strip and items.
  EXPECT_EQ(view_.mouseDown(200, 0), 1);
  view_.paint(canvas.dc(), 0, 0, 400, 200);
  EXPECT_EQ(canvas.at(399, tab + 5), 0x0080FFu);
}

TEST(InstalledCatalogueTest, EveryItemReadsWholeAndEveryClassTypeTicksKnownOptions) {
  CMagicBuilderView view(nullptr);
  view.setFolder(platform::toWindowsPath(std::string(PLOTRA_SOURCE_DIR) + "/content/Builder") + "\\");
  view.loadCatalogue();
  const auto& categories = view.categories();
  ASSERT_EQ(categories.size(), 2u);
  for (const SBuilderCategory& category : categories) {
    EXPECT_GE(category.items.size(), 8u) << category.name;
    for (const SBuilderItem& item : category.items) {
      EXPECT_TRUE(item.image && item.bigImage) << item.name;
      EXPECT_GT(item.width, 0) << item.name;
      EXPECT_FALSE(item.code.empty()) << item.name;
      EXPECT_EQ(item.code.find("\r\n\r\n\r\n"), std::string::npos) << item.name;
    }
  }
  for (const SBuilderItem& item : categories[1].items) {
    // methodNames() splits a text such as "DC,CC,=" into option names. An index below 0 would mean
    // a name that the generator does not know.
    const std::vector<std::string> names = CClassGenerator::methodNames(item.method);
    EXPECT_FALSE(names.empty()) << item.name;
    for (const std::string& name : names) EXPECT_GE(CClassGenerator::indexOf(name), 0) << item.name << ": " << name;
    // A default and a virtual destructor together would clash.
    const ClassOptionTicks ticks = CClassGenerator::ticksFor(item.method);
    EXPECT_FALSE(ticks.test(static_cast<size_t>(CClassGenerator::indexOf("DD"))) &&
                 ticks.test(static_cast<size_t>(CClassGenerator::indexOf("VD"))))
        << item.name;
  }
}

// The class types of the installed catalogue, and every option at once,
// give a class that the C++ compiler takes (a project's precompiled header
// stands in as a stdafx.h that declares size_t and NULL).
TEST(InstalledCatalogueTest, EveryClassTypeGivesCodeThatCompiles) {
  CMagicBuilderView view(nullptr);
  view.setFolder(platform::toWindowsPath(std::string(PLOTRA_SOURCE_DIR) + "/content/Builder") + "\\");
  view.loadCatalogue();
  ASSERT_EQ(view.categories().size(), 2u);
  std::vector<std::pair<std::string, ClassOptionTicks>> classes;
  for (const SBuilderItem& item : view.categories()[1].items)
    classes.emplace_back(item.name, CClassGenerator::ticksFor(item.method));
  classes.emplace_back("every option", ClassOptionTicks().set());

  plotra_test::TempDir dir;
  dir.write("stdafx.h", "#include <cstddef>\n");
  for (size_t i = 0; i < classes.size(); ++i) {
    SClassRequest request;
    // The files go to one folder, so the names are numbered, CSample0, CSample1 and so on, to keep
    // one class from overwriting another.
    request.className = "CSample" + std::to_string(i);
    request.sourceFileName = CClassGenerator::sourceFileName(request.className);
    request.headerFileName = CClassGenerator::headerFileName(request.className);
    request.folder = dir.win();
    request.ticks = classes[i].second;
    std::string error;
    ASSERT_TRUE(CClassGenerator::write(request, &error)) << error;
    // -fsyntax-only checks the code without making an object file. The compiler's messages go to a
    // file that the failure text reads back, because system() gives just a status.
    const std::string command = std::string(PLOTRA_TEST_CXX) + " -std=c++17 -fsyntax-only -I " + dir.path() + " " +
                                dir.host(request.sourceFileName) + " 2> " + dir.host("errors.txt");
    EXPECT_EQ(std::system(command.c_str()), 0) << classes[i].first << ":\n" << dir.read("errors.txt");
  }
}

}  // namespace
