// A tree of boxes kept through changes of the model, and split in place for
// a file, lays out as a tree built afresh does: the same boxes in the same
// order at the same places.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "element_model.h"
#include "host/font_set.h"
#include "macroviews/element_panels.h"
#include "macroviews/element_tree_builder.h"
#include "macroviews/element_tree_patch.h"
#include "macroviews/macro_theme.h"
#include "platform/gdi.h"
#include "platform/surface.h"

namespace macroviews_test {
namespace {

// root: app (Box: open, size, close; Grid: cell; Lone; run(), run(int),
// count, Color), util (trim, Pair: first), Top (draw), empty, g, main,
// helper. The units of a.cpp: open, run(), trim, draw, main; of b.cpp:
// close, run(int), first, helper.
struct SChangingModel : CModel {
  SChangingModel() {
    app = &add("app", UNIT_NAMESPACE);
    CClassRecord& box = add("Box", UNIT_CLASS, app);
    declare(add("open", UNIT_FUNCTION, &box), ACCESS_PUBLIC, true, 10, kA);
    declare(add("size", UNIT_VARIABLE, &box), ACCESS_PRIVATE, false, 3, kHeader);
    declare(add("close", UNIT_FUNCTION, &box), ACCESS_PUBLIC, true, 20, kB);
    declare(add("cell", UNIT_VARIABLE, &add("Grid", UNIT_CLASS, app)), ACCESS_PUBLIC, false, 5, kHeader);
    lone = &add("Lone", UNIT_CLASS, app);
    lone->children = std::make_unique<ClassRecordSet>();
    declare(add("run", UNIT_FUNCTION, app), 0, true, 30, kA);
    declare(add("run", UNIT_FUNCTION, app, "i"), 0, true, 7, kB);
    add("count", UNIT_VARIABLE, app);
    add("Color", UNIT_ENUM, app);
    util = &add("util", UNIT_NAMESPACE);
    declare(add("trim", UNIT_FUNCTION, util), 0, true, 40, kA);
    declare(add("first", UNIT_VARIABLE, &add("Pair", UNIT_CLASS, util)), ACCESS_PUBLIC, false, 8, kB);
    declare(add("draw", UNIT_FUNCTION, &add("Top", UNIT_CLASS)), ACCESS_PUBLIC, true, 50, kA);
    add("empty", UNIT_NAMESPACE).children = std::make_unique<ClassRecordSet>();
    add("g", UNIT_VARIABLE);
    declare(add("main", UNIT_FUNCTION), 0, true, 60, kA);
    declare(add("helper", UNIT_FUNCTION), 0, true, 9, kB);
  }
  // Takes an element out of its scope; it stays alive, as the model keeps
  // what a change removed until the next change.
  void remove(CClassRecord& element) {
    element.parent->children->takeWhere([&element](const CClassRecord& e) { return &e == &element; }, removed);
  }

  static constexpr const char* kA = "Z:\\a.cpp";
  static constexpr const char* kB = "Z:\\b.cpp";
  static constexpr const char* kHeader = "Z:\\a.h";
  CClassRecord* app;
  CClassRecord* util;
  CClassRecord* lone;
  std::vector<std::unique_ptr<CClassRecord>> removed;
};

CClassRecord& child(CClassRecord& scope, const std::string& name) {
  for (const auto& element : *scope.children)
    if (element->name == name) return *element;
  throw std::runtime_error("no " + name);
}

// A DC with the fonts and theme the views measure with.
struct SDrawing {
  SDrawing() : surface(10, 10, 0xFFFFFF), dc(platform::createSurfaceDC(surface)), fonts(testFonts()) {
    theme.UnitSpace = 4;
  }
  ~SDrawing() { DeleteDC(dc); }
  platform::CSurface surface;
  HDC dc;
  CFontSet fonts;
  CMacroTheme theme;
};

// What the panels show: each shown box in order with its size and place,
// and the content size.
std::vector<std::string> shape(const CElementPanels& panels) {
  std::vector<std::string> out;
  const std::function<void(const ElementTree&, int)> add = [&](const ElementTree& tree, int depth) {
    for (const SElementBox& box : tree) {
      if (box.hidden) continue;
      out.push_back(std::string(static_cast<size_t>(depth), ' ') + box.element->name.str() + "(" +
                    box.element->signature.c_str() + ") " + std::to_string(box.x) + "," + std::to_string(box.y) + " " +
                    std::to_string(box.width) + "x" + std::to_string(box.currentHeight()) + " title " +
                    std::to_string(box.titleWidth));
      add(box.children, depth + 1);
    }
  };
  for (int i = 0; i < 2; ++i) {
    out.push_back("panel " + std::to_string(i));
    add(panels.tree(i), 1);
  }
  out.push_back("content " + std::to_string(panels.contentWidth()) + "x" + std::to_string(panels.contentHeight()));
  return out;
}

constexpr int kWidth = 400;
constexpr int kBar = 28;

// The panels of the whole model, or of a file and the rest, built afresh.
std::vector<std::string> fresh(SDrawing& drawing, const CClassRecord* root, int filter, const std::string& file,
                               int width = kWidth) {
  CElementPanels panels("first", "second");
  if (file.empty())
    panels.buildWhole(root, filter, false);
  else
    panels.buildByFile(root, filter, false, file);
  panels.measure(drawing.dc, drawing.fonts, drawing.theme);
  panels.place(SArrangeSettings{}, width, kBar);
  return shape(panels);
}

// The model's whole tree, kept: built once, then patched, split and shown
// whole again as the Macro views do.
struct SKeptTree {
  SKeptTree(SDrawing& drawing, const CClassRecord* root, int filter)
      : drawing(drawing), root(root), filter(filter), panels("first", "second") {
    panels.buildWhole(root, filter, false);
    panels.measure(drawing.dc, drawing.fonts, drawing.theme);
    panels.place(SArrangeSettings{}, kWidth, kBar);
  }
  void patch(const std::vector<const CClassRecord*>& scopes) {
    split.showAll(panels.tree(panels.sections() == 2 ? 1 : 0));
    if (panels.sections() == 2) panels.tree(0) = std::move(panels.tree(1));
    CElementTreePatcher(filter, false, SArrangeSettings{}).patch(panels.tree(0), scopes);
    show("");
  }
  // Shows the whole tree, or splits it for a file (lower-cased); reach:
  // bound to the file's elements as the model names them.
  void show(const std::string& file, const std::vector<const CClassRecord*>* fileElements = nullptr) {
    ElementTree whole = std::move(panels.tree(panels.sections() == 2 ? 1 : 0));
    split.showAll(whole);
    panels.tree(0).clear();
    if (file.empty()) {
      panels.setSections(1);
      panels.tree(0) = std::move(whole);
    } else {
      panels.setSections(2);
      panels.tree(1) = std::move(whole);
      const std::vector<const TokenVector*> vectors = storeVectorsOfPath(file);
      std::unordered_set<const CClassRecord*> reach;
      if (fileElements != nullptr) reach = splitReach(*fileElements);
      split.split(
          panels.tree(1), panels.tree(0), root,
          [&vectors](const CClassRecord& element) { return element.hasUnitIn(vectors); },
          fileElements != nullptr ? &reach : nullptr);
      CMacroArranger(panels.tree(0), SArrangeSettings{}, 0).sortTree(panels.tree(0));
    }
    panels.measureChanged(drawing.dc, drawing.fonts, drawing.theme);
    panels.placeChanged(SArrangeSettings{}, kWidth, kBar);
  }
  SDrawing& drawing;
  const CClassRecord* root;
  int filter;
  CElementPanels panels;
  CFileSplit split;
};

// The elements with a unit from the file, as the model would name them.
std::vector<const CClassRecord*> elementsOf(const CClassRecord& scope, const std::string& file) {
  std::vector<const CClassRecord*> found;
  const std::vector<const TokenVector*> vectors = storeVectorsOfPath(file);
  const std::function<void(const CClassRecord&)> walk = [&](const CClassRecord& element) {
    if (element.children == nullptr) return;
    for (const auto& member : *element.children) {
      if (member->hasUnitIn(vectors)) found.push_back(member.get());
      walk(*member);
    }
  };
  walk(scope);
  std::sort(found.begin(), found.end());
  return found;
}

TEST(ElementTreePatch, AKeptTreeShowsAndSplitsAsATreeBuiltAfresh) {
  SDrawing drawing;
  const struct {
    const char* name;
    std::function<std::vector<const CClassRecord*>(SChangingModel&)> change;
  } changes[] = {
      {"nothing", [](SChangingModel&) { return std::vector<const CClassRecord*>{}; }},
      {"a function added to a namespace",
       [](SChangingModel& m) {
         m.declare(m.add("stop", UNIT_FUNCTION, m.app), 0, true, 70, SChangingModel::kA);
         return std::vector<const CClassRecord*>{m.app};
       }},
      {"a class removed",
       [](SChangingModel& m) {
         m.remove(child(*m.app, "Grid"));
         return std::vector<const CClassRecord*>{m.app};
       }},
      {"a first member for an empty class",
       [](SChangingModel& m) {
         m.declare(m.add("only", UNIT_FUNCTION, m.lone), ACCESS_PUBLIC, true, 80, SChangingModel::kA);
         return std::vector<const CClassRecord*>{m.lone};
       }},
      {"a class renamed",
       [](SChangingModel& m) {
         m.remove(child(*m.util, "Pair"));
         m.declare(m.add("first", UNIT_VARIABLE, &m.add("Couple", UNIT_CLASS, m.util)), ACCESS_PUBLIC, false, 8,
                   SChangingModel::kB);
         return std::vector<const CClassRecord*>{m.util};
       }},
      {"a namespace emptied",
       [](SChangingModel& m) {
         m.remove(child(*m.util, "trim"));
         m.remove(child(*m.util, "Pair"));
         return std::vector<const CClassRecord*>{m.util};
       }},
      {"a namespace and a global function added, one removed",
       [](SChangingModel& m) {
         CClassRecord& space = m.add("fresh", UNIT_NAMESPACE);
         m.declare(m.add("made", UNIT_FUNCTION, &m.add("Maker", UNIT_CLASS, &space)), ACCESS_PUBLIC, true, 3,
                   SChangingModel::kA);
         m.declare(m.add("aaa", UNIT_FUNCTION), 0, true, 1, SChangingModel::kB);
         m.remove(child(*m.root, "helper"));
         return std::vector<const CClassRecord*>{m.root.get(), &space};
       }},
  };
  for (int filter : {static_cast<int>(UNIT_ALL), 60}) {
    for (const auto& c : changes) {
      SChangingModel model;
      SKeptTree kept(drawing, model.root.get(), filter);
      const std::string where = std::string(c.name) + " (filter " + std::to_string(filter) + ")";
      // Split for a file and shown whole again before the change.
      kept.show("z:\\a.cpp");
      kept.show("");
      kept.patch(c.change(model));
      EXPECT_EQ(shape(kept.panels), fresh(drawing, model.root.get(), filter, "")) << where;
      for (const char* file : {"z:\\a.cpp", "z:\\b.cpp"}) {
        kept.show(file);
        EXPECT_EQ(shape(kept.panels), fresh(drawing, model.root.get(), filter, file)) << where << " " << file;
        const std::vector<const CClassRecord*> elements = elementsOf(*model.root, file);
        kept.show(file, &elements);
        EXPECT_EQ(shape(kept.panels), fresh(drawing, model.root.get(), filter, file)) << where << " reach " << file;
      }
      kept.show("");
      EXPECT_EQ(shape(kept.panels), fresh(drawing, model.root.get(), filter, "")) << where << " whole again";
    }
  }
}

// At another width the kept tree lays out as a tree built afresh for it,
// in the order it stands in: the lines of its overloads are not read again
// from the packed tokens.
TEST(ElementTreePatch, AnotherWidthLaysTheKeptTreeOutWithoutSortingItAgain) {
  SDrawing drawing;
  SChangingModel model;
  model.packFiles();
  SKeptTree kept(drawing, model.root.get(), UNIT_ALL);
  auto unpacks = [&model] {
    return model.file(SChangingModel::kA).unpacks() + model.file(SChangingModel::kB).unpacks();
  };
  for (int width : {150, kWidth}) {
    const size_t before = unpacks();
    kept.panels.placeChanged(SArrangeSettings{}, width, kBar);
    EXPECT_EQ(unpacks(), before) << width;
    EXPECT_EQ(shape(kept.panels), fresh(drawing, model.root.get(), UNIT_ALL, "", width)) << width;
  }
}

// A list made again with its members as they stood marks nothing: the
// layout stands, and only a list that changed is laid out again.
TEST(ElementTreePatch, OnlyAListThatChangedIsLaidOutAgain) {
  SDrawing drawing;
  SChangingModel model;
  SKeptTree kept(drawing, model.root.get(), UNIT_ALL);
  CElementTreePatcher patcher(UNIT_ALL, false, SArrangeSettings{});
  patcher.patch(kept.panels.tree(0), {model.app, model.util});
  for (const SElementBox& box : kept.panels.tree(0)) EXPECT_FALSE(box.layoutDirty) << box.element->name;

  model.add("zz", UNIT_VARIABLE, model.util);
  patcher.patch(kept.panels.tree(0), {model.util});
  for (const SElementBox& box : kept.panels.tree(0))
    EXPECT_EQ(box.layoutDirty, box.element == model.util) << box.element->name;
}

}  // namespace
}  // namespace macroviews_test
