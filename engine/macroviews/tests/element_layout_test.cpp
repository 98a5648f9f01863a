// Building box trees from the model, splitting them into two panels, sorting
// and laying them out, and the hit zones of placed boxes.

#include <gtest/gtest.h>

#include "element_model.h"
#include "frontend/token_store.h"
#include "macroviews/box_check.h"
#include "macroviews/element_tree_builder.h"
#include "macroviews/macro_arranger.h"

namespace macroviews_test {
namespace {

// root: Top (class), app (namespace: Box (class: open, size), Color (enum),
// count, run), g (variable), main (function).
struct SBuildModel : CModel {
  SBuildModel() {
    add("Top", UNIT_CLASS);
    CClassRecord& app = add("app", UNIT_NAMESPACE);
    CClassRecord& box = add("Box", UNIT_CLASS, &app);
    add("open", UNIT_FUNCTION, &box);
    add("size", UNIT_VARIABLE, &box);
    add("Color", UNIT_ENUM, &app);
    add("count", UNIT_VARIABLE, &app);
    add("run", UNIT_FUNCTION, &app);
    add("g", UNIT_VARIABLE);
    add("main", UNIT_FUNCTION);
  }
};

TEST(ElementTreeBuilder, GroupsVariablesAndFunctionsOfScopesButNotOfClasses) {
  SBuildModel model;
  ElementTree tree;
  CElementTreeBuilder builder(UNIT_ALL, false);
  builder.buildTree(model.root.get(), tree, true);

  using Names = std::vector<std::string>;
  EXPECT_EQ(names(tree), (Names{"Top", "app", "Global Variable(s)", "Global Function(s)"}));
  const SElementBox& app = tree[1];
  EXPECT_EQ(names(app.children), (Names{"Box", "Global Variable(s)", "Global Function(s)"}));
  EXPECT_EQ(names(app.children[0].children), (Names{"open", "size"}));
  EXPECT_EQ(names(app.children[1].children), (Names{"Color", "count"}));
  EXPECT_EQ(app.children[1].kind(), UNIT_GLOBAL_VARIABLE);
  EXPECT_EQ(names(tree[2].children), (Names{"g"}));
  EXPECT_EQ(names(tree[3].children), (Names{"main"}));
  EXPECT_TRUE(tree[0].unrolled);

  ElementTree rolled;
  CElementTreeBuilder(UNIT_ALL, true).buildTree(model.root.get(), rolled, true);
  EXPECT_FALSE(rolled[1].unrolled);
  EXPECT_FALSE(rolled[1].children[0].unrolled);
}

TEST(ElementTreeBuilder, FilterActsOnTheTopLevelAndInsideNamespaces) {
  using Names = std::vector<std::string>;
  const struct {
    int filter;
    Names top;
    Names inApp;  // what the namespace app holds when it shows
  } cases[] = {
      {UNIT_ALL, {"Top", "app", "Global Variable(s)", "Global Function(s)"}, {"Box", "Global Variable(s)",
                                                                              "Global Function(s)"}},
      // A class filter shows the namespace with only its classes.
      {UNIT_CLASS, {"Top", "app"}, {"Box"}},
      {UNIT_NAMESPACE, {"app"}, {"Box", "Global Variable(s)", "Global Function(s)"}},
      {UNIT_CLASS_STRUCT_UNION, {"Top", "app"}, {"Box"}},
      {UNIT_STRUCT, {}, {}},  // a namespace without structs does not show
      {UNIT_GLOBAL_VARIABLE, {"Global Variable(s)"}, {}},
      {UNIT_GLOBAL_FUNCTION, {"Global Function(s)"}, {}},
      {UNIT_FUNCTION, {}, {}},  // not a filter value
  };
  SBuildModel model;
  for (const auto& c : cases) {
    ElementTree tree;
    CElementTreeBuilder(c.filter, false).buildTree(model.root.get(), tree, true);
    EXPECT_EQ(names(tree), c.top) << c.filter;
    for (const SElementBox& box : tree) {
      if (box.element->name == "app") {
        EXPECT_EQ(names(box.children), c.inApp) << c.filter;
      }
    }
  }
}

// The same model seen by both splits: the file split by file number 2, the
// Active File split by the shown flag, which marks the same elements.
struct SSplitModel : CModel {
  SSplitModel() {
    CClassRecord& shape = add("Shape", UNIT_CLASS);
    mark(add("area", UNIT_FUNCTION, &shape));
    add("kind", UNIT_VARIABLE, &shape);
    CClassRecord& other = add("Other", UNIT_CLASS);
    add("x", UNIT_VARIABLE, &other);
    CClassRecord& space = add("ns", UNIT_NAMESPACE);
    CClassRecord& hidden = add("Hidden", UNIT_STRUCT, &space);
    add("y", UNIT_VARIABLE, &hidden);
    mark(add("f", UNIT_FUNCTION));
    add("h", UNIT_FUNCTION);
    mark(add("v", UNIT_VARIABLE));
  }
  // Shown, and declared in the active file (whose path the split is given
  // in lower case).
  void mark(CClassRecord& element) {
    element.shown = true;
    declare(element, 0, false, 1, "Z:\\Active.cpp");
  }
};

TEST(ElementSplit, ContentsKeepWhatTheFileHoldsReferencesTheRest) {
  using Names = std::vector<std::string>;
  using Split = void (*)(ElementTree&&, ElementTree&, ElementTree&);
  const struct {
    const char* name;
    Split split;
  } splits[] = {
      {"file", [](ElementTree&& whole, ElementTree& contents,
                  ElementTree& references) { splitByActiveFile(std::move(whole), storeVectorsOfPath("z:\\active.cpp"), contents, references);
       }},
      {"shown", splitByShownFiles},
  };
  SSplitModel model;
  for (const auto& s : splits) {
    ElementTree whole;
    CElementTreeBuilder builder(UNIT_ALL, false);
    builder.buildTree(model.root.get(), whole, true);
    ElementTree contents;
    ElementTree references;
    s.split(std::move(whole), contents, references);
    // Global variables never show in the first panel, even the file's own.
    EXPECT_EQ(names(contents), (Names{"Shape", "Global Function(s)"})) << s.name;
    EXPECT_EQ(names(contents[1].children), (Names{"f"})) << s.name;
    EXPECT_EQ(names(references), (Names{"Other", "ns", "Global Variable(s)", "Global Function(s)"})) << s.name;
    EXPECT_EQ(names(references[2].children), (Names{"v"})) << s.name;
    EXPECT_EQ(names(references[3].children), (Names{"h"})) << s.name;
  }

  // A file the analysis does not know: everything is the rest.
  ElementTree whole;
  CElementTreeBuilder(UNIT_ALL, false).buildTree(model.root.get(), whole, true);
  const size_t boxes = whole.size();
  ElementTree contents;
  ElementTree references;
  splitByActiveFile(std::move(whole), storeVectorsOfPath("z:\\other.cpp"), contents, references);
  EXPECT_TRUE(contents.empty());
  EXPECT_EQ(references.size(), boxes);
  EXPECT_EQ(names(references.back().children), (Names{"f", "h"}));
}

TEST(ElementSplit, GlobalFunctionsAllOnOneSideKeepTheirOrder) {
  using Names = std::vector<std::string>;
  for (const bool inFile : {true, false}) {
    CModel model;
    for (const char* name : {"c", "a", "b"}) {
      CClassRecord& function = model.add(name, UNIT_FUNCTION);
      function.shown = inFile;
    }
    ElementTree whole;
    CElementTreeBuilder builder(UNIT_ALL, false);
    builder.buildTree(model.root.get(), whole, true);
    ElementTree contents;
    ElementTree references;
    splitByShownFiles(std::move(whole), contents, references);
    const ElementTree& side = inFile ? contents : references;
    EXPECT_TRUE((inFile ? references : contents).empty()) << inFile;
    ASSERT_EQ(names(side), Names{"Global Function(s)"}) << inFile;
    EXPECT_EQ(names(side[0].children), (Names{"a", "b", "c"})) << inFile;
  }
}

// Boxes laid out from given title sizes (the measure stage is bypassed).
struct SLayoutModel : CModel {
  SElementBox box(int kind, int titleWidth, int titleHeight) {
    std::string name = "e";
    name += std::to_string(count++);
    SElementBox made(&add(name, kind), false);
    made.titleWidth = titleWidth;
    made.titleHeight = titleHeight;
    return made;
  }
  int count = 0;
};

TEST(MacroArranger, RowsWrapAtTheWidthAndStartANewRowForEachKind) {
  // Gap 12 (three unit spaces outside classes), inset 1: a row starts at 13
  // and each box advances by its width + 13. A childless namespace box is its
  // title plus the insets: 52 x 22 here; a childless class box is 1 higher.
  const struct {
    const char* name;
    int width;
    std::vector<int> kinds;
    std::vector<int> titleWidths;
    bool fixedSize;
    std::vector<POINT> positions;
    SIZE size;
  } cases[] = {
      {"one row", 200, {8, 8, 8}, {50, 50, 50}, false, {{13, 13}, {78, 13}, {143, 13}}, {208, 47}},
      {"wraps", 190, {8, 8, 8}, {50, 50, 50}, false, {{13, 13}, {78, 13}, {13, 48}}, {143, 82}},
      {"new kind", 500, {8, 4, 4}, {50, 50, 50}, false, {{13, 13}, {13, 48}, {78, 48}}, {143, 83}},
      {"first too wide", 40, {8}, {50}, false, {{13, 26}}, {78, 60}},
      {"fixed size", 1000, {8, 8, 8}, {50, 80, 50}, true, {{13, 13}, {121, 13}, {229, 13}}, {337, 47}},
  };
  for (const auto& c : cases) {
    SLayoutModel model;
    ElementTree tree;
    for (size_t i = 0; i < c.kinds.size(); ++i) tree.push_back(model.box(c.kinds[i], c.titleWidths[i], 20));
    SArrangeSettings settings;
    settings.sortType = 2;  // keep the order
    settings.fixedSize = c.fixedSize;
    const SIZE size = CMacroArranger(tree, settings, c.width).arrangeTree();
    for (size_t i = 0; i < tree.size(); ++i) {
      EXPECT_EQ(tree[i].x, c.positions[i].x) << c.name << " " << i;
      EXPECT_EQ(tree[i].y, c.positions[i].y) << c.name << " " << i;
    }
    EXPECT_EQ(size.cx, c.size.cx) << c.name;
    EXPECT_EQ(size.cy, c.size.cy) << c.name;
  }
  EXPECT_EQ(arrangeWidth(400), 384);
  EXPECT_EQ(arrangeWidth(17), 17);
}

TEST(MacroArranger, AUnitSpaceBeyondTheDialogsRangeLaysOutAsItsNearestEnd) {
  // A theme file may hold any number: one far too large or below 0 lays out
  // as 32 or 0, without the gaps overflowing or running negative.
  auto positions = [](int unitSpace) {
    SLayoutModel model;
    ElementTree tree;
    tree.push_back(model.box(UNIT_CLASS, 40, 20));
    tree[0].children.push_back(model.box(UNIT_VARIABLE, 30, 16));
    tree.push_back(model.box(UNIT_CLASS, 40, 20));
    SArrangeSettings settings;
    settings.sortType = 2;
    settings.unitSpace = unitSpace;
    const SIZE size = CMacroArranger(tree, settings, 1000).arrangeTree();
    return std::vector<int>{tree[0].x, tree[1].x, tree[0].children[0].y, static_cast<int>(size.cx),
                            static_cast<int>(size.cy)};
  };
  EXPECT_EQ(positions(2000000000), positions(32));
  EXPECT_EQ(positions(-7), positions(0));
  EXPECT_NE(positions(32), positions(0));
}

TEST(MacroArranger, ClassMembersFormAColumnWithSectionsSeparatorsAndGrouping) {
  // Inside a class the gap is one unit space (4), inset 1. Members are 32 x 18.
  const struct {
    const char* name;
    bool attributesUnrolled;
    int grouping;
    std::vector<int> rows;  // of a, b, f, g in the content; -1: hidden
    std::vector<int> separators;
    int height;             // the class box's unrolled height
    std::vector<bool> joined;
  } cases[] = {
      {"open", true, 0, {10, 33, 59, 82}, {0, 54}, 127, {false, false, false, false}},
      {"attributes rolled", false, 0, {10, -1, 36, 59}, {0, 31}, 104, {false, false, false, false}},
      {"grouping", true, 1, {10, 28, 54, 72}, {0, 49}, 117, {true, true, true, true}},
      {"border grouping", true, 2, {10, 27, 53, 70}, {0, 48}, 115, {true, true, true, true}},
  };
  for (const auto& c : cases) {
    SLayoutModel model;
    ElementTree tree;
    tree.push_back(model.box(UNIT_CLASS, 40, 20));
    SElementBox& owner = tree[0];
    for (int kind : {UNIT_VARIABLE, UNIT_VARIABLE, UNIT_FUNCTION, UNIT_FUNCTION})
      owner.children.push_back(model.box(kind, 30, 16));
    owner.attributesUnrolled = c.attributesUnrolled;
    SArrangeSettings settings;
    settings.sortType = 2;
    settings.grouping = c.grouping;
    CMacroArranger(tree, settings, 1000).arrangeTree();
    for (size_t i = 0; i < 4; ++i) {
      if (c.rows[i] >= 0) {
        EXPECT_EQ(owner.children[i].x, owner.x + 5) << c.name;
        EXPECT_EQ(owner.children[i].y, owner.y + 20 + 1 + c.rows[i]) << c.name << " " << i;
      }
      EXPECT_EQ(owner.children[i].joined, c.joined[i]) << c.name << " " << i;
    }
    EXPECT_EQ(owner.sections().separators, c.separators) << c.name;
    EXPECT_EQ(owner.sections().attributesHeaderY, 20 + 10) << c.name;
    EXPECT_EQ(owner.sections().attributesHeaderHeight, 16) << c.name;
    EXPECT_EQ(owner.sections().methodsHeaderY, 20 + c.rows[2]) << c.name;
    // The column: member 32 wide, gaps 5 each side, the section marker 18.
    EXPECT_EQ(owner.width, 61) << c.name;
    EXPECT_EQ(owner.unrolledHeight, c.height) << c.name;
    EXPECT_TRUE(owner.classBox);
    // Members are leaves and keep no sections; a copy of the class box has
    // sections of its own.
    for (const SElementBox& member : owner.children) EXPECT_FALSE(member.sectionsMade()) << c.name;
    SElementBox copy = owner;
    EXPECT_EQ(copy.sections().separators, c.separators) << c.name;
    copy.editSections().separators.push_back(1);
    EXPECT_EQ(owner.sections().separators, c.separators) << c.name;
  }
}

TEST(MacroArranger, ArrangingAgainAfterRollsPlacesAsAFreshTreeDoes) {
  // A namespace holding a class of four members and a function; views lay
  // the same tree out again after every roll, hidden boxes included.
  SLayoutModel model;
  ElementTree built;
  built.push_back(model.box(UNIT_NAMESPACE, 60, 20));
  SElementBox& scope = built[0];
  scope.children.push_back(model.box(UNIT_CLASS, 40, 20));
  for (int kind : {UNIT_VARIABLE, UNIT_VARIABLE, UNIT_FUNCTION, UNIT_FUNCTION})
    scope.children[0].children.push_back(model.box(kind, 30, 16));
  scope.children.push_back(model.box(UNIT_FUNCTION, 30, 16));
  built.push_back(model.box(UNIT_CLASS, 40, 20));

  const auto geometry = [](const ElementTree& tree) {
    std::vector<int> out;
    const auto add = [&out](const auto& self, const ElementTree& level) -> void {
      for (const SElementBox& box : level) {
        out.insert(out.end(), {box.x, box.y, box.width, box.unrolledHeight});
        self(self, box.children);
      }
    };
    add(add, tree);
    return out;
  };
  // The roll flags of the namespace, the class and the class's sections.
  const struct {
    bool scope, owner, attributes, methods;
  } rolls[] = {
      {true, true, false, true}, {true, true, false, false}, {true, false, false, false},
      {false, false, false, false}, {true, true, true, true}, {true, true, false, true},
  };
  SArrangeSettings settings;
  settings.sortType = 2;
  settings.grouping = 1;
  ElementTree again = built;
  for (const auto& r : rolls) {
    ElementTree fresh = built;
    for (ElementTree* tree : {&again, &fresh}) {
      SElementBox& owner = (*tree)[0].children[0];
      (*tree)[0].unrolled = r.scope;
      owner.unrolled = r.owner;
      owner.attributesUnrolled = r.attributes;
      owner.methodsUnrolled = r.methods;
      CMacroArranger(*tree, settings, 1000).arrangeTree();
    }
    EXPECT_EQ(geometry(again), geometry(fresh)) << r.scope << r.owner << r.attributes << r.methods;
  }
}

TEST(MacroArranger, SortsByKindThenNameOrThenSizeAndAccess) {
  CModel model;
  CClassRecord& owner = model.add("C", UNIT_CLASS);
  // name -> access: a public, b private, c public, d protected, e none.
  const std::pair<const char*, int> methods[] = {{"c", ACCESS_PUBLIC}, {"a", ACCESS_PUBLIC},
                                                 {"d", ACCESS_PROTECTED}, {"b", ACCESS_PRIVATE}, {"e", 0}};
  ElementTree tree;
  tree.emplace_back(&owner, false);
  for (const auto& [name, access] : methods) {
    CClassRecord& method = model.add(name, UNIT_FUNCTION, &owner);
    if (access) model.declare(method, access);
    tree[0].children.emplace_back(&method, false);
  }
  CClassRecord& field = model.add("z", UNIT_VARIABLE, &owner);
  tree[0].children.emplace_back(&field, false);

  using Names = std::vector<std::string>;
  const struct {
    int sortType;
    Names order;
  } cases[] = {
      {1, {"z", "a", "b", "c", "d", "e"}},
      {0, {"z", "e", "b", "d", "a", "c"}},  // no access, private, protected, public
      {7, {"c", "a", "d", "b", "e", "z"}},
  };
  for (const auto& c : cases) {
    ElementTree sorted = tree;
    SArrangeSettings settings;
    settings.sortType = c.sortType;
    CMacroArranger(sorted, settings, 1000).arrangeTree();
    EXPECT_EQ(names(sorted[0].children), c.order) << c.sortType;
  }
}

// Members of one name (constructors, overloads) stand in the order of their
// lines in both sorts, whatever order the model hands them in.
TEST(MacroArranger, MembersOfOneNameKeepTheOrderOfTheirLines) {
  CModel model;
  CClassRecord& owner = model.add("C", UNIT_CLASS);
  // Signatures whose order is not the lines'.
  const std::pair<const char*, int> constructors[] = {{"a", 30}, {"b", 10}, {"c", 20}};
  std::vector<CClassRecord*> made;
  for (const auto& [signature, line] : constructors) {
    CClassRecord& constructor = model.add("C", UNIT_FUNCTION, &owner, signature);
    model.declare(constructor, ACCESS_PUBLIC, false, line);
    made.push_back(&constructor);
  }
  for (int sortType : {0, 1}) {
    for (const std::vector<size_t>& given : {std::vector<size_t>{0, 1, 2}, {2, 1, 0}, {1, 2, 0}}) {
      ElementTree tree;
      tree.emplace_back(&owner, false);
      for (size_t i : given) tree[0].children.emplace_back(made[i], false);
      SArrangeSettings settings;
      settings.sortType = sortType;
      CMacroArranger(tree, settings, 1000).arrangeTree();
      std::vector<const CClassRecord*> order;
      for (const SElementBox& box : tree[0].children) order.push_back(box.element);
      EXPECT_EQ(order, (std::vector<const CClassRecord*>{made[1], made[2], made[0]})) << "sort " << sortType;
    }
  }
}

// Over a project, the ties' lines come from packed tokens: each file is
// unpacked once for all of its ties, and packed again after.
TEST(MacroArranger, TiesReadPackedFilesOnceAndLeaveThemPacked) {
  CModel model;
  CClassRecord& owner = model.add("C", UNIT_CLASS);
  CClassRecord& other = model.add("D", UNIT_CLASS);
  // Overloads of two classes, their lines in two files.
  const struct {
    CClassRecord* in;
    const char* signature;
    int line;
    const char* file;
  } overloads[] = {{&owner, "a", 30, "Z:\\a.h"}, {&owner, "b", 10, "Z:\\b.h"}, {&owner, "c", 20, "Z:\\a.h"},
                   {&other, "a", 5, "Z:\\b.h"},  {&other, "b", 2, "Z:\\a.h"}};
  for (const auto& overload : overloads) {
    CClassRecord& made = model.add(overload.in->name.str(), UNIT_FUNCTION, overload.in, overload.signature);
    model.declare(made, ACCESS_PUBLIC, false, overload.line, overload.file);
  }
  model.packFiles();
  for (int sortType : {0, 1}) {
    ElementTree tree;
    CElementTreeBuilder(UNIT_ALL, false).buildTree(model.root.get(), tree, true);
    const size_t unpacked[] = {model.file("Z:\\a.h").unpacks(), model.file("Z:\\b.h").unpacks()};
    SArrangeSettings settings;
    settings.sortType = sortType;
    CMacroArranger(tree, settings, 1000).arrangeTree();
    // The signatures of the members of a class's box, in their order.
    auto signatures = [&tree](const CClassRecord& of) {
      std::vector<std::string> out;
      for (const SElementBox& box : tree)
        if (box.element == &of)
          for (const SElementBox& member : box.children) out.emplace_back(member.element->signature.c_str());
      return out;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(signatures(owner), (Texts{"b", "c", "a"})) << "sort " << sortType;
    EXPECT_EQ(signatures(other), (Texts{"b", "a"})) << "sort " << sortType;
    for (const char* path : {"Z:\\a.h", "Z:\\b.h"}) {
      EXPECT_TRUE(model.file(path).isPacked()) << path;
    }
    EXPECT_EQ(model.file("Z:\\a.h").unpacks(), unpacked[0] + 1) << "sort " << sortType;
    EXPECT_EQ(model.file("Z:\\b.h").unpacks(), unpacked[1] + 1) << "sort " << sortType;
  }
}

TEST(ElementHits, InnermostBoxAndRollZones) {
  CModel model;
  SElementBox outer(&model.add("Outer", UNIT_CLASS), false);
  outer.x = 10;
  outer.y = 20;
  outer.width = 100;
  outer.titleHeight = 20;
  outer.unrolledHeight = 80;
  outer.editSections().titleMarkerSize = 16;
  outer.editSections().attributesHeaderY = 30;
  outer.editSections().attributesHeaderHeight = 16;
  outer.editSections().methodsHeaderY = 60;
  outer.editSections().methodsHeaderHeight = 16;
  outer.children.emplace_back(&model.add("inner", UNIT_VARIABLE), false);
  SElementBox& inner = outer.children[0];
  inner.x = 15;
  inner.y = 51;
  inner.width = 40;
  inner.titleHeight = 16;
  inner.unrolledHeight = 16;

  const HitList hits{&inner, &outer};
  EXPECT_EQ(findElementAt(hits, 20, 60), &inner);
  EXPECT_EQ(findElementAt(hits, 55, 67), &inner);  // bounds included
  EXPECT_EQ(findElementAt(hits, 80, 60), &outer);
  EXPECT_EQ(findElementAt(hits, 110, 100), &outer);
  EXPECT_EQ(findElementAt(hits, 111, 100), nullptr);
  outer.unrolled = false;
  EXPECT_EQ(findElementAt(hits, 80, 60), nullptr);  // a rolled box is its title
  outer.unrolled = true;

  enum Flag { kNone, kBox, kAttributes, kMethods };
  const struct {
    int x, y;
    Flag toggled;
  } cases[] = {
      {12, 22, kBox},         {26, 30, kNone},        {80, 50, kNone},  // the row's edges miss
      {80, 51, kAttributes},  {80, 65, kAttributes},  {80, 66, kNone},
      {80, 81, kMethods},     {80, 95, kMethods},     {80, 96, kNone},
  };
  for (const auto& c : cases) {
    SElementBox box = outer;
    const bool toggled = toggleRollAt(box, c.x, c.y);
    EXPECT_EQ(toggled, c.toggled != kNone) << c.x << "," << c.y;
    EXPECT_EQ(box.unrolled, c.toggled != kBox) << c.x << "," << c.y;
    EXPECT_EQ(box.attributesUnrolled, c.toggled != kAttributes) << c.x << "," << c.y;
    EXPECT_EQ(box.methodsUnrolled, c.toggled != kMethods) << c.x << "," << c.y;
  }
  // Without children the marker corner is no roll zone.
  SElementBox leaf = outer;
  leaf.children.clear();
  EXPECT_FALSE(toggleRollAt(leaf, 12, 22));

  ElementTree tree{outer};
  setUnrolledTree(tree, false);
  setMethodsUnrolledTree(tree, false);
  EXPECT_FALSE(tree[0].unrolled);
  EXPECT_FALSE(tree[0].children[0].unrolled);
  EXPECT_FALSE(tree[0].children[0].methodsUnrolled);
  EXPECT_TRUE(tree[0].children[0].attributesUnrolled);
  moveTree(tree, 0, 7);
  EXPECT_EQ(tree[0].children[0].y, 58);
  EXPECT_EQ(countBoxes(tree), 2);
}

}  // namespace
}  // namespace macroviews_test

namespace {

TEST(ElementBoxCheck, FindsOverlapsCutTitlesAndMembersOutside) {
  auto box = [](int x, int y, int width, int height, int title) {
    SElementBox b(nullptr, false);
    b.x = x;
    b.y = y;
    b.width = width;
    b.unrolledHeight = height;
    b.titleHeight = 20;
    b.titleWidth = title;
    return b;
  };
  ElementTree sound{box(0, 0, 100, 50, 80), box(110, 0, 100, 50, 90), box(0, 60, 210, 40, 200)};
  EXPECT_TRUE(checkElementBoxes(sound).empty());
  struct SCase {
    const char* what;
    ElementTree tree;
    const char* fault;
  } cases[] = {
      {"two boxes over each other", {box(0, 0, 100, 50, 80), box(90, 40, 100, 50, 80)}, "overlap"},
      {"a title wider than its box", {box(0, 0, 100, 50, 130)}, "130 px wide in a box 100 px wide"},
  };
  for (const SCase& c : cases) {
    const std::vector<std::string> faults = checkElementBoxes(c.tree);
    ASSERT_EQ(faults.size(), 1u) << c.what;
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.what << ": " << faults[0];
  }
  ElementTree nested{box(0, 0, 100, 50, 80)};
  nested.begin()->children = ElementTree{box(10, 30, 120, 10, 20)};
  const std::vector<std::string> faults = checkElementBoxes(nested);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("runs out of"), std::string::npos) << faults[0];
}

}  // namespace
