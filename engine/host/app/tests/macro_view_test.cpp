// The Macro views through the flat API: a project's files handed over and
// analysed, the Macro Project and Macro File views' boxes, clicks that find
// a line or roll a box, the roll commands and the element filter, roll
// states that outlive a re-analysis, the Macro Relation view's graph with
// its bar, and what stopping and closing the solution leave.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "analysis/class_record.h"
#include "app_test_support.h"
#include "host/engine_options.h"
#include "host/plotra_api.h"
#include "host/plotra_app.h"
#include "host/plotra_library.h"
#include "macroviews/macro_view_engine.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "plotra_test/canvas.h"
#include "plotra_test/temp_dir.h"

namespace {

const char kHeader[] =
    "#pragma once\n"             // 1
    "namespace geo {\n"
    "class Shape {\n"
    " public:\n"
    "  virtual double area();\n"  // 5
    "  int sides;\n"
    "};\n"
    "class Square : public Shape {\n"
    " public:\n"
    "  double area();\n"          // 10
    " private:\n"
    "  double side;\n"
    "};\n"
    "}\n"
    "extern int counter;\n";
const char kShapes[] =
    "#include \"shapes.h\"\n"     // 1
    "double geo::Shape::area() { return 0; }\n"
    "double geo::Square::area() {\n"  // 3
    "  return side * side;\n"
    "}\n"
    "static int helper() { return counter; }\n";
const char kBoard[] =
    "#include \"shapes.h\"\n"
    "class Board {\n"
    " public:\n"
    "  void draw();\n"
    "  geo::Shape first;\n"
    "  geo::Square* more;\n"
    "};\n"
    "void Board::draw() { }\n"
    "int counter = 0;\n";

using Names = std::vector<std::string>;

// The boxes a panel shows: the Macro File view's second panel hides those
// of the first.
Names names(const ElementTree& tree) {
  Names out;
  for (const SElementBox& box : tree)
    if (!box.hidden) out.push_back(box.element->name.str());
  return out;
}

const SElementBox* find(const ElementTree& tree, const std::string& name) {
  for (const SElementBox& box : tree) {
    if (box.hidden) continue;
    if (box.element->name == name) return &box;
    if (const SElementBox* inside = find(box.children, name)) return inside;
  }
  return nullptr;
}

class MacroViewTest : public app_test::CEngineLibraryTest {
 protected:
  MacroViewTest() : CEngineLibraryTest(600, 500) {}
  void SetUp() override {
    CEngineLibraryTest::SetUp();
    files_.write("shapes.h", kHeader);
    files_.write("shapes.cpp", kShapes);
    files_.write("board.cpp", kBoard);
    load();
    setDrawingContents(0);
    runOutWelcome();
  }
  CMacroViewEngine& view() { return *theApp().macroView(); }
  const CElementPanels& panels() { return view().panels(); }
  // Paints until the pass that was asked for has run and the view shows
  // its result.
  void settle() {
    ASSERT_TRUE(app_test::waitUntil([this] {
      paint();
      refreshed();
      // The pass says it is done a moment before it gives the analysis lock
      // back; a paint in that moment shows the busy panel, not the result.
      return !view().isAnalysisNeeded() && !view().hasQueuedFiles() && !isAnalysis() &&
             !view().analysisLock().isHeld();
    }));
    paint();
  }
  void openProject(int type) {
    setActiveType(type);
    view().setProjectFiles({files_.win("shapes.cpp"), files_.win("board.cpp"), files_.win("shapes.h")});
    settle();
  }
  // The middle of a box's title, beside its roll marker.
  static POINT title(const SElementBox& box) {
    const int marker = box.sections().titleMarkerSize;
    return {box.x + marker + (box.width - marker) / 2, box.y + box.titleHeight / 2};
  }

  plotra_test::TempDir files_;
};

TEST_F(MacroViewTest, TheProjectViewShowsEveryElementAndAClickFindsItsLine) {
  openProject(2);
  EXPECT_EQ(names(panels().tree(0)), (Names{"Board", "geo", "Global Variable(s)", "Global Function(s)"}));
  EXPECT_TRUE(panels().tree(1).empty());
  EXPECT_EQ(panels().title(0), "( Contents of The Project )");
  // The bar, the one title and the tree, over the main bar's row.
  const SElementBox& first = panels().tree(0).front();
  const SElementBox& last = panels().tree(0).back();
  EXPECT_GE(first.y, 28 + panels().headerSize(0).cy);
  EXPECT_GT(panels().contentHeight(), last.y + last.currentHeight());
  // The title's line runs from the left edge, under the title's cell.
  const int line = 28 + panels().headerSize(0).cy / 2 + 1;
  EXPECT_EQ(canvas_.at(5, line), RGB(128, 128, 128));
  EXPECT_NE(canvas_.at(40, line), RGB(128, 128, 128));
  EXPECT_EQ(getTotalSizeY(), panels().contentHeight() + 26);

  // A single click prefers the definition, a double click the declaration.
  const SElementBox* area = find(find(panels().tree(0), "Square")->children, "area");
  ASSERT_NE(area, nullptr);
  const POINT point = title(*area);
  EXPECT_EQ(mouseLButtonDown(point.x, point.y), 2);
  mouseLButtonUp(point.x, point.y);
  EXPECT_EQ(getContentPathName(), files_.win("shapes.cpp"));
  EXPECT_EQ(getContentLine(), 3);
  EXPECT_EQ(mouseLButtonDblClk(point.x, point.y), 2);
  EXPECT_EQ(getContentPathName(), files_.win("shapes.h"));
  EXPECT_EQ(getContentLine(), 10);
  // Empty room, and a group that stands for no line, find nothing.
  EXPECT_EQ(mouseLButtonDown(595, 450), 3);
  const SElementBox& group = panels().tree(0).back();
  EXPECT_EQ(mouseLButtonDown(group.x + group.width - 2, group.y + 2), 3);

  // A theme's own background fills the view, so that the titles, drawn in
  // its inverse, stay readable.
  theApp().theme().BackGroundColor = RGB(32, 32, 32);
  paint();
  EXPECT_EQ(canvas_.at(595, 450), RGB(32, 32, 32));
  EXPECT_EQ(canvas_.at(5, line), RGB(128, 128, 128));
  // The title's cell is of the same background, not a white band.
  for (int x = 28; x < 40; ++x) EXPECT_NE(canvas_.at(x, 28 + 3), RGB(255, 255, 255)) << x;
}

TEST_F(MacroViewTest, RollsMarkersAndTheFilterChangeTheBoxesAndRollsOutliveAReanalysis) {
  openProject(2);
  const SElementBox* board = find(panels().tree(0), "Board");
  const SElementBox* square = find(panels().tree(0), "Square");
  ASSERT_TRUE(board != nullptr && square != nullptr);
  const int height = getTotalSizeY();
  // The roll marker at the top left of a box with members.
  EXPECT_EQ(mouseLButtonDown(board->x + 2, board->y + 2), 3);
  EXPECT_FALSE(board->unrolled);
  paint();
  EXPECT_LT(getTotalSizeY(), height);
  EXPECT_EQ(mouseLButtonDown(square->x + 2, square->y + 2), 3);
  EXPECT_FALSE(square->unrolled);

  // Saved and analysed again: the boxes are new, the roll states are kept
  // by the names of the boxes and of the namespaces around them.
  // The test holds the analysis lock so that the pass the save asks for
  // cannot start before it is seen to be asked for.
  std::string path = files_.win("shapes.cpp");
  platform::CSlotLock& lock = view().analysisLock();
  ASSERT_TRUE(lock.tryLock());
  PlotraFileSave(path.data());
  EXPECT_TRUE(view().isAnalysisNeeded());
  lock.release();
  settle();
  EXPECT_FALSE(find(panels().tree(0), "Board")->unrolled);
  EXPECT_FALSE(find(panels().tree(0), "Square")->unrolled);
  EXPECT_TRUE(find(panels().tree(0), "Shape")->unrolled);

  unrollAll();
  paint();
  EXPECT_TRUE(find(panels().tree(0), "Square")->unrolled);
  EXPECT_EQ(getTotalSizeY(), height);
  theApp().rollAttributes();
  theApp().rollMethods();
  paint();
  EXPECT_FALSE(find(panels().tree(0), "Board")->attributesUnrolled);
  EXPECT_FALSE(find(panels().tree(0), "Shape")->methodsUnrolled);
  rollAll();
  paint();
  EXPECT_FALSE(panels().tree(0)[0].unrolled);

  // The filter keeps the classes, those of a namespace inside it; widening
  // it again brings every element back without a new analysis.
  setDrawingContents(3);
  redrawSelectionOnly();
  paint();
  EXPECT_EQ(names(panels().tree(0)), (Names{"Board", "geo"}));
  EXPECT_EQ(names(panels().tree(0)[1].children), (Names{"Shape", "Square"}));
  setDrawingContents(0);
  redrawSelectionOnly();
  paint();
  EXPECT_FALSE(view().isAnalysisNeeded());
  EXPECT_EQ(names(panels().tree(0)), (Names{"Board", "geo", "Global Variable(s)", "Global Function(s)"}));
}

TEST_F(MacroViewTest, ARedrawAndARollAskedWhileTheLockIsBusyAreDoneAtTheNextPaintThatHoldsIt) {
  openProject(2);
  ASSERT_TRUE(find(panels().tree(0), "Board")->unrolled);
  // The test holds the lock, as the worker does while it shows a file.
  platform::CSlotLock& lock = view().analysisLock();
  ASSERT_TRUE(lock.tryLock());
  setDrawingContents(3);
  redrawSelectionOnly();
  rollAll();
  paint();
  EXPECT_EQ(panels().tree(0).size(), 4u);

  // The trees are built again for the filter, and the roll falls on them.
  lock.release();
  paint();
  EXPECT_EQ(names(panels().tree(0)), (Names{"Board", "geo"}));
  EXPECT_FALSE(panels().tree(0)[0].unrolled);
}

TEST_F(MacroViewTest, TheFileViewShowsTheActiveFileApartFromTheRest) {
  openProject(2);
  // In the Macro Project view an activated file is only remembered.
  std::string board = files_.win("board.cpp");
  PlotraFileActive(board.data());
  EXPECT_EQ(view().shownFile(), board);
  setActiveType(1);
  settle();
  EXPECT_EQ(panels().title(0), "( Contents of Active C++ file )");
  EXPECT_EQ(panels().title(1), "( Contents of The Rest )");
  EXPECT_EQ(names(panels().tree(0)), Names{"Board"});
  // Global variables are all in the rest, the active file's too.
  EXPECT_EQ(names(panels().tree(1)), (Names{"geo", "Global Variable(s)", "Global Function(s)"}));
  EXPECT_GT(find(panels().tree(1), "geo")->y, panels().tree(0)[0].y + panels().tree(0)[0].unrolledHeight);

  // Another file is shown from the model at once; the same one again
  // changes nothing.
  std::string shapes = files_.win("shapes.cpp");
  PlotraFileActive(shapes.data());
  EXPECT_TRUE(theApp().isResetScrollbar());
  paint();
  resetScrollbar(false);
  PlotraFileActive(shapes.data());
  EXPECT_FALSE(theApp().isResetScrollbar());
  EXPECT_EQ(names(panels().tree(0)), (Names{"geo", "Global Function(s)"}));
  EXPECT_EQ(names(panels().tree(1)), (Names{"Board", "Global Variable(s)"}));
}

// Every box a panel shows, with its place and size, in order.
std::vector<std::string> layout(const CElementPanels& panels) {
  std::vector<std::string> out;
  const std::function<void(const ElementTree&)> add = [&](const ElementTree& tree) {
    for (const SElementBox& box : tree) {
      if (box.hidden) continue;
      out.push_back(box.element->name.str() + " " + std::to_string(box.x) + "," + std::to_string(box.y) + " " +
                    std::to_string(box.width) + "x" + std::to_string(box.currentHeight()));
      add(box.children);
    }
  };
  for (int i = 0; i < 2; ++i) {
    out.push_back(panels.title(i));
    add(panels.tree(i));
  }
  return out;
}

// Saves and switches keep the boxes they do not change, and lay them all
// out as boxes built afresh from the same model are laid out.
TEST_F(MacroViewTest, KeptBoxesLieWhereBoxesBuiltAfreshLie) {
  // The file's struct sorts after the header's classes in their namespace.
  files_.write("board.cpp", std::string(kBoard) + "namespace geo { struct Cell { int n; }; }\n");
  openProject(2);
  std::string board = files_.win("board.cpp");
  PlotraFileActive(board.data());
  setActiveType(1);
  settle();
  const auto asBuiltAfresh = [this](const char* step) {
    const std::vector<std::string> kept = layout(panels());
    redrawSelectionOnly();
    paint();
    EXPECT_EQ(kept, layout(panels())) << step;
  };
  asBuiltAfresh("Macro File");
  // A switch straight after the first build: the boxes the file's panel
  // took come back into the project's tree, though the arrangement sorted
  // that tree after the split.
  setActiveType(2);
  settle();
  EXPECT_NE(find(panels().tree(0), "Cell"), nullptr);
  asBuiltAfresh("Macro Project after the first build");
  setActiveType(1);
  settle();

  // A body changed: the rest's boxes stay, the very same.
  const SElementBox* geo = find(panels().tree(1), "geo");
  ASSERT_NE(geo, nullptr);
  files_.write("shapes.cpp", std::string(kShapes) + "\n// a line more\n");
  std::string shapes = files_.win("shapes.cpp");
  PlotraFileSave(shapes.data());
  settle();
  EXPECT_EQ(find(panels().tree(1), "geo"), geo);
  asBuiltAfresh("a body saved");

  // A class and a function added to the shown file, a switch each way.
  files_.write("board.cpp", std::string(kBoard) + "struct Piece { int rank; };\nvoid play() { }\n");
  PlotraFileSave(board.data());
  settle();
  EXPECT_NE(find(panels().tree(0), "Piece"), nullptr);
  EXPECT_EQ(find(panels().tree(1), "Piece"), nullptr);
  asBuiltAfresh("a class saved");
  setActiveType(2);
  settle();
  asBuiltAfresh("Macro Project");
  setActiveType(1);
  settle();
  asBuiltAfresh("Macro File again");
}

// A save that adds or removes elements changes the lists that hold them:
// the other boxes stay the very same, and the view lies and draws as one
// built afresh from the model.
TEST_F(MacroViewTest, ASaveThatAddsOrRemovesElementsKeepsTheOtherBoxes) {
  openProject(2);
  // A member of a class no save touches.
  const SElementBox* draw = find(panels().tree(0), "draw");
  ASSERT_NE(draw, nullptr);
  const auto picture = [this](const char* name) {
    EXPECT_TRUE(platform::writePng(canvas_.dc(), files_.host(name)));
    return files_.read(name);
  };
  std::string board = files_.win("board.cpp");
  const struct {
    const char* change;
    std::string text;
    Names top;
    const char* nested;  // an element inside a scope the file added to, or null
  } saves[] = {
      {"a function and a struct added", std::string(kBoard) + "struct Piece { int rank; };\nvoid play() { }\n",
       {"Board", "Piece", "geo", "Global Variable(s)", "Global Function(s)"}, "play"},
      {"a function added in a namespace", std::string(kBoard) + "namespace geo { int count(); }\n",
       {"Board", "geo", "Global Variable(s)", "Global Function(s)"}, "count"},
      {"all removed again", kBoard, {"Board", "geo", "Global Variable(s)", "Global Function(s)"}, nullptr},
  };
  for (const auto& save : saves) {
    SCOPED_TRACE(save.change);
    files_.write("board.cpp", save.text);
    PlotraFileSave(board.data());
    settle();
    EXPECT_EQ(names(panels().tree(0)), save.top);
    if (save.nested != nullptr) {
      EXPECT_NE(find(panels().tree(0), save.nested), nullptr);
    }
    EXPECT_EQ(find(panels().tree(0), "draw"), draw);
    const std::vector<std::string> kept = layout(panels());
    const std::string keptPicture = picture("kept.png");
    redrawSelectionOnly();
    paint();
    EXPECT_EQ(kept, layout(panels()));
    EXPECT_TRUE(keptPicture == picture("afresh.png"));
    draw = find(panels().tree(0), "draw");
  }
  EXPECT_EQ(find(panels().tree(0), "count"), nullptr);
}

TEST_F(MacroViewTest, TheRelationViewDrawsTheGraphUnderItsBar) {
  openProject(6);
  const CMacroRelationGraph& graph = view().graph();
  ASSERT_EQ(graph.nodes().size(), 3u);
  auto placement = [&] {
    std::string text;
    for (const SRelationNode* node : graph.placement()) text += node ? node->model.element->name + " " : "| ";
    return text;
  };
  // Shape is a base and used by Board; Square derives from it and is used
  // too.
  EXPECT_EQ(placement(), "Shape | Square | Board | | ");
  const SRelationNodeModel& shape = graph.nodes()[1].model;
  EXPECT_EQ(shape.element->name, "Shape");
  EXPECT_EQ(shape.y, 28 + 20);
  EXPECT_EQ(getTotalSizeX(), graph.contentWidth());
  EXPECT_EQ(getTotalSizeY(), graph.contentHeight() + 26);

  // A click on a node's marker opens it; the answer is always 3.
  const int closed = shape.height;
  EXPECT_EQ(mouseLButtonDown(shape.title.x + shape.title.markerSize / 2, shape.title.y + shape.title.markerSize / 2),
            3);
  paint();
  EXPECT_TRUE(shape.title.open);
  EXPECT_GT(shape.height, closed);
  rollAll();
  paint();
  EXPECT_EQ(shape.height, closed);
  unrollAll();
  paint();
  EXPECT_TRUE(shape.methodBlock.open && shape.showParameters);

  // "G" ungroups the graph and stores the option; pressed again, it
  // regroups.
  const CImageButton& g = view().relationBar().rowWidget(6);
  EXPECT_EQ(mouseLButtonDown(g.x + 5, g.y + 5), 9999);
  mouseLButtonUp(g.x + 5, g.y + 5);
  EXPECT_FALSE(theApp().options().relationGrouping);
  paint();
  EXPECT_EQ(placement(), "Board Shape Square ");
  mouseLButtonDown(g.x + 5, g.y + 5);
  mouseLButtonUp(g.x + 5, g.y + 5);
  EXPECT_TRUE(theApp().options().relationGrouping);
  paint();
  EXPECT_EQ(placement(), "Shape | Square | Board | | ");

  // "U" hides the reference lines: they no longer join or order the graph.
  const CImageButton& u = view().relationBar().rowWidget(8);
  mouseLButtonDown(u.x + 5, u.y + 5);
  mouseLButtonUp(u.x + 5, u.y + 5);
  EXPECT_FALSE(theApp().options().relationShowReference);
  paint();
  EXPECT_EQ(placement(), "Shape | Square | | Board | | ");
}

// The relation graph as a paint leaves it: the placement, each node's box
// and the points of each line.
std::vector<std::string> layout(const CMacroRelationGraph& graph) {
  std::vector<std::string> out;
  std::string order;
  for (const SRelationNode* node : graph.placement()) order += node ? node->model.element->name + " " : "| ";
  out.push_back(order);
  for (const SRelationNode& node : graph.nodes()) {
    const SRelationNodeModel& model = node.model;
    out.push_back(model.shownName() + " " + std::to_string(model.x) + "," + std::to_string(model.y) + " " +
                  std::to_string(model.width) + "x" + std::to_string(model.height));
  }
  for (const SRelationRoute& route : graph.routes()) {
    std::string line = route.from->model.element->name + ">" + route.to->model.element->name;
    for (const POINT& point : route.points) line += " " + std::to_string(point.x) + "," + std::to_string(point.y);
    out.push_back(line);
  }
  out.push_back(std::to_string(graph.contentWidth()) + "x" + std::to_string(graph.contentHeight()));
  return out;
}

// A switch away from the Macro Relation view and back keeps its graph when
// nothing changed, and shows what did change meanwhile (an option, the
// window's width, a saved file) as a graph built afresh shows it.
TEST_F(MacroViewTest, AKeptRelationGraphLiesWhereAGraphBuiltAfreshLies) {
  openProject(6);
  const CMacroRelationGraph& graph = view().graph();
  ASSERT_EQ(graph.nodes().size(), 3u);
  const auto asBuiltAfresh = [&](const char* step, int width) {
    const std::vector<std::string> kept = layout(graph);
    redrawSelectionOnly();
    paint(width);
    EXPECT_EQ(kept, layout(graph)) << step;
  };
  const auto switchBack = [&](const std::function<void()>& meanwhile, int width) {
    setActiveType(2);
    settle();
    meanwhile();
    setActiveType(6);
    settle();
    paint(width);
  };

  // Nothing changed: the very nodes stay.
  const SRelationNode* first = graph.nodes().data();
  const std::vector<std::string> before = layout(graph);
  switchBack([] {}, -1);
  EXPECT_EQ(graph.nodes().data(), first);
  EXPECT_EQ(layout(graph), before);

  // The reference lines hidden while the project's boxes showed: the
  // graph no longer joins the user to the others.
  switchBack([this] { theApp().setRelationShowReference(false); }, -1);
  EXPECT_EQ(graph.nodes().data(), first);
  EXPECT_EQ(layout(graph)[0], "Shape | Square | | Board | | ");
  asBuiltAfresh("reference lines hidden", -1);

  // Ungrouped, the classes stand in one row; in a narrower window they wrap.
  switchBack(
      [this] {
        theApp().setRelationShowReference(true);
        theApp().setRelationGrouping(false);
      },
      -1);
  EXPECT_EQ(layout(graph)[0], "Board Shape Square ");
  const std::vector<std::string> wide = layout(graph);
  switchBack([] {}, 150);
  EXPECT_NE(layout(graph), wide);
  asBuiltAfresh("a narrower window", 150);

  // A class that holds a Square saved meanwhile.
  switchBack(
      [&] {
        files_.write("board.cpp", std::string(kBoard) + "class Table { geo::Square top; };\n");
        std::string board = files_.win("board.cpp");
        PlotraFileSave(board.data());
      },
      -1);
  EXPECT_EQ(graph.nodes().size(), 4u);
  asBuiltAfresh("a class saved", -1);
  // Built after the project's boxes put the files' tokens away, the member
  // lines of the nodes opened read them back.
  unrollAll();
  paint();
  std::vector<std::string> lines;
  for (const SRelationNode& node : graph.nodes())
    for (const SRelationMethod& method : node.model.methods)
      lines.push_back(node.model.shownName() + " " + method.text + method.parameterText + method.typeText);
  EXPECT_EQ(lines, (std::vector<std::string>{"Board + draw () : void", "Shape + area () : virtual double",
                                             "Square + area () : double"}));

  // Saved while the graph shows: the worker makes the graph of the new
  // model, before any paint.
  files_.write("board.cpp", kBoard);
  std::string board = files_.win("board.cpp");
  PlotraFileSave(board.data());
  ASSERT_TRUE(app_test::waitUntil([this] {
    return !view().isAnalysisNeeded() && !isAnalysis() && !view().analysisLock().isHeld();
  }));
  EXPECT_TRUE(graph.isBuilt());
  EXPECT_EQ(graph.nodes().size(), 3u);
  paint();
  asBuiltAfresh("a class taken out", -1);
}

TEST_F(MacroViewTest, AStopKeepsTheProjectASolutionCloseForgetsIt) {
  openProject(2);
  ASSERT_FALSE(panels().tree(0).empty());
  stopCorvexa();
  EXPECT_TRUE(panels().tree(0).empty());
  startCorvexa();
  settle();
  EXPECT_EQ(names(panels().tree(0)), (Names{"Board", "geo", "Global Variable(s)", "Global Function(s)"}));

  PlotraSolutionClose();
  startCorvexa();
  settle();
  EXPECT_TRUE(panels().tree(0).empty());
}

// Paused, no pass runs: a switch between the Macro File and the Macro
// Project views builds the new view's boxes from the model at hand, each as
// it was shown while running.
TEST_F(MacroViewTest, ASwitchBetweenMacroViewsLaysOutAgainAndAnalysesOnlyWhatWasSavedMeanwhile) {
  openProject(2);
  PlotraFileActive(files_.win("board.cpp").data());
  // Nothing changed since the pass: each switch lays the boxes out anew from
  // the model, with no pass.
  for (const int type : {1, 6, 2}) {
    SCOPED_TRACE(type);
    setActiveType(type);
    EXPECT_FALSE(view().isAnalysisNeeded());
    EXPECT_FALSE(isAnalysis());
    paint();
  }
  EXPECT_EQ(panels().title(0), "( Contents of The Project )");
  EXPECT_EQ(names(panels().tree(0)), (Names{"Board", "geo", "Global Variable(s)", "Global Function(s)"}));

  // A file saved while another view is shown is analysed at the next switch.
  setActiveType(0);
  files_.write("board.cpp", std::string(kBoard) + "class Table { };\n");
  std::string board = files_.win("board.cpp");
  PlotraFileSave(board.data());
  setActiveType(2);
  settle();
  EXPECT_EQ(names(panels().tree(0)), (Names{"Board", "Table", "geo", "Global Variable(s)", "Global Function(s)"}));
}

TEST_F(MacroViewTest, PausedASwitchBetweenFileAndProjectShowsTheChosenView) {
  const std::string sample = platform::toWindowsPath(std::string(PLOTRA_SOURCE_DIR) + "/samples/Warehouse");
  setActiveType(2);
  solutionToListAndDefine((sample + "\\Warehouse.sln").c_str());
  settle();
  std::string active = sample + "\\src\\geometry.cpp";
  PlotraFileActive(active.data());
  const Names project = names(panels().tree(0));
  ASSERT_GT(project.size(), 2u);
  setActiveType(1);
  settle();
  const Names file = names(panels().tree(0));
  const Names rest = names(panels().tree(1));
  ASSERT_FALSE(file.empty());
  ASSERT_NE(file, project);

  pauseCorvexa();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    refreshed();
    setActiveType(2);
    EXPECT_TRUE(refresh());
    paint();
    EXPECT_EQ(panels().title(0), "( Contents of The Project )");
    EXPECT_EQ(names(panels().tree(0)), project);
    EXPECT_TRUE(panels().tree(1).empty());
    setActiveType(1);
    paint();
    EXPECT_EQ(panels().title(0), "( Contents of Active C++ file )");
    EXPECT_EQ(names(panels().tree(0)), file);
    EXPECT_EQ(names(panels().tree(1)), rest);
  }
  EXPECT_FALSE(view().isAnalysisNeeded());
}

}  // namespace
