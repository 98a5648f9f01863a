// The class relation graph: its nodes and links from analysed sources, the
// member lines, the roles and groups the links give, the placement of
// nodes in rows, the hit zones and what a paint puts where.
#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "frontend/analysis_context.h"
#include "host/analyser.h"
#include "host/engine_options.h"
#include "host/font_set.h"
#include "host/painter.h"
#include "frontend/unit_kind.h"
#include "macroviews/macro_theme.h"
#include "macroviews/relation_check.h"
#include "macroviews/relation_graph.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "plotra_test/canvas.h"
#include "plotra_test/temp_dir.h"

namespace {

// A source analysed by the pipeline the views run, and the graph of its
// model under options of a scratch registry.
class CGraphFixture {
 public:
  explicit CGraphFixture(const std::string& source) : context_(false), analyser_(&context_) {
    context_.console = false;
    files_.write("a.cpp", source);
    context_.addFiles({files_.win("a.cpp")});
    analyser_.run(UNIT_ALL);
    graph.setModelRoot(analyser_.manager()->root.get());
    graph.build();
  }

  SRelationNode& node(const std::string& name) {
    for (SRelationNode& node : graph.nodes())
      if (node.model.element->name == name) return node;
    throw std::runtime_error("no node " + name);
  }
  std::vector<std::string> nodeNames() {
    std::vector<std::string> names;
    for (const SRelationNode& node : graph.nodes()) names.push_back(node.model.element->name.str());
    return names;
  }
  // Each class's users, by name, in order; a user through a pointer,
  // reference or wrapper marked *.
  std::map<std::string, std::vector<std::string>> users() {
    std::map<std::string, std::vector<std::string>> users;
    for (const SRelationNode& node : graph.nodes())
      for (const SReferenceLink& link : node.references)
        users[node.model.element->name.str()].push_back(link.user->model.element->name.str() +
                                                         (link.secondSet != 0 ? "*" : ""));
    for (auto& [name, list] : users) std::sort(list.begin(), list.end());
    return users;
  }
  // The analysed files' tokens are packed, as a pass leaves them.
  bool tokensPacked() const {
    for (const auto& file : analyser_.manager()->projectFiles)
      if (!file->tokenStore.isPacked()) return false;
    return true;
  }
  // The placement order as names, "|" for a row break.
  std::string placement() {
    std::string text;
    for (const SRelationNode* node : graph.placement()) text += node ? node->model.element->name + " " : "| ";
    return text;
  }

  plotra_test::ScopedRegistry registry_;
  plotra_test::TempDir files_;
  CEngineOptions options{files_.win("Plotra.dll")};
  CMacroRelationGraph graph{&options};

 private:
  CAnalysisContext context_;
  CAnalyser analyser_;
};

const char kFamily[] =
    "class B { public: int size; };\n"
    "class D : B { };\n"
    "class E : public virtual B { };\n"
    "class F : protected B { };\n"
    "struct S : public B { };\n"
    "class C : public S { };\n"
    "namespace N { class Q { }; class R : Q { }; }\n"
    "class T : public N::Q { };\n"
    "class X : public Unknown { };\n"
    "class U { B value; B* pointer; };\n"
    "class Outer { class Inner : public B { }; struct Data { int n; }; };\n";

TEST(RelationGraphModel, BasesWithTemplateArgumentsScopesOrAliasesLinkTheirClass) {
  // Names are looked up in every scope around the class, inside out; a base
  // named through an alias derives from the class the alias names.
  CGraphFixture fixture(
      "namespace Outer { namespace N { template <class T> class TBase { }; class Plain { }; }\n"
      "  namespace Inner { class D : public N::TBase<int> { }; class E : N::Plain { }; } }\n"
      "template <class T> class Mixin { };\n"
      "class F : public Mixin<F>, public Outer::N::TBase<Mixin<int> > { };\n"
      "template <class P> class FeedbackPacket { };\n"
      "class Ps { };\n"
      "using PsPacket = FeedbackPacket<Ps>;\n"
      "typedef FeedbackPacket<int> IntPacket;\n"
      "namespace n { class Base { }; using Alias = Base; }\n"
      "struct Holder { typedef n::Alias Inner; };\n"
      "class X : public PsPacket { };\n"
      "class Y : IntPacket { };\n"
      "class Z : public n::Alias { };\n"
      "class W : public Holder::Inner { };\n"
      "template <class T> using PacketOf = FeedbackPacket<T>;\n"
      "class V : public PacketOf<Ps> { };\n"
      "using Loop = Loop2;\nusing Loop2 = Loop;\nclass L : public Loop { };\n");
  struct SCase {
    const char* derived;
    std::vector<std::string> bases;
  } cases[] = {
      {"D", {"TBase"}},
      {"E", {"Plain"}},
      {"F", {"Mixin", "TBase"}},
      {"X", {"FeedbackPacket"}},
      {"Y", {"FeedbackPacket"}},
      {"Z", {"Base"}},
      {"W", {"Base"}},
      {"V", {"FeedbackPacket"}},
      {"L", {}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.derived);
    std::vector<std::string> bases;
    for (const SRelationLink& link : fixture.node(c.derived).inheritance)
      bases.push_back(link.base->model.element->name.str());
    EXPECT_EQ(bases, c.bases);
  }
}

TEST(RelationGraphModel, MembersHeldInSmartPointersContainersAndAliasesLinkTheirClass) {
  // A class held in a standard wrapper links as through a pointer; a map
  // holds its values, not its keys; a class of the wrapper's name is no
  // wrapper; a brace-initialised member keeps its elaborated type.
  CGraphFixture fixture(
      "class Conn { };\nclass Item { };\nclass Key { };\nclass Peer { };\nclass Counted { };\n"
      "using ConnPtr = std::shared_ptr<Conn>;\n"
      "typedef Item* ItemPtr;\n"
      "class Owner {\n"
      "  std::unique_ptr<Conn> conn;\n"
      "  std::vector<std::unique_ptr<Item>> items;\n"
      "  std::map<Key, Item> byKey;\n"
      "  std::optional<Key> maybe;\n"
      "  std::map<Counted, int> counts;\n"
      "};\n"
      "class Pool { ConnPtr shared; ItemPtr first; std::array<Conn, 4> fixed; std::shared_ptr<Peer> peer; };\n"
      "class Plain { Conn conn; std::string name; std::weak_ptr<Missing> none; std::weak_ptr<Peer> back;\n"
      "  struct Key kept{}; };\n"
      "class Aliases { using Own = std::unique_ptr<Item>; typedef Conn* Raw; };\n"
      "namespace mine { template <class T> class vector { }; class Box { vector<Item> v; }; }\n");
  EXPECT_EQ(fixture.users(), (std::map<std::string, std::vector<std::string>>{
                       {"Conn", {"Owner*", "Plain", "Pool*"}},
                       {"Item", {"Owner*", "Pool*"}},
                       {"Key", {"Owner*", "Plain"}},
                       {"Peer", {"Plain*", "Pool*"}},
                       {"vector", {"Box"}},
                   }));
}

TEST(RelationGraphModel, AMemberLinksTheClassItsTypeNamesInScope) {
  // Three classes named Node: each member links the one a compiler would
  // find from the class that holds it, and an unknown name links none.
  CGraphFixture fixture(
      "namespace net { class Node { }; class Server { Node* peer; }; }\n"
      "namespace gfx { class Node { }; }\n"
      "class Graph {\n"
      " public:\n"
      "  class Node { };\n"
      "  Node* first;\n"
      "  net::Node* remote;\n"
      "};\n"
      "namespace app {\n"
      "  using gfx::Node;\n"
      "  class Scene { Node root; };\n"
      "  class View { ::Graph::Node* shown; };\n"
      "}\n"
      "namespace use { using namespace net; class Client { Node* server; Missing* none; }; }\n"
      "class Lone { Nowhere* none; };\n");
  // The users of each Node, by the scoped titles the graph gives them.
  std::map<std::string, std::vector<std::string>> users;
  for (const SRelationNode& node : fixture.graph.nodes()) {
    if (node.model.element->name != "Node") continue;
    std::vector<std::string>& names = users[node.model.shownName()];
    for (const SReferenceLink& link : node.references) names.push_back(link.user->model.shownName());
    std::sort(names.begin(), names.end());
  }
  EXPECT_EQ(users, (std::map<std::string, std::vector<std::string>>{
                       {"net::Node", {"Client", "Graph", "Server"}},
                       {"gfx::Node", {"Scene"}},
                       {"Graph::Node", {"Graph", "View"}},
                   }));
  for (const char* name : {"Lone", "Graph", "Scene"}) EXPECT_TRUE(fixture.node(name).references.empty()) << name;
}

TEST(RelationGraphModel, AClassInAScopeNeverDeclaredLinksItsMembers) {
  // class Burner::Pimpl with Burner in a header the analysis did not read:
  // the members of Pimpl and of its nested class still draw their lines.
  CGraphFixture fixture(
      "namespace juce {\n"
      "class Peer { };\n"
      "class Burner::Pimpl {\n"
      "  class Opener { Pimpl& pimpl; };\n"
      "  Peer* peer;\n"
      "};\n"
      "}\n");
  EXPECT_EQ(fixture.users(),
            (std::map<std::string, std::vector<std::string>>{{"Peer", {"Pimpl*"}}, {"Pimpl", {"Opener*"}}}));
}

TEST(RelationGraphModel, TheCheckFindsALineToANamesakeAndAMissingOne) {
  CGraphFixture fixture(
      "namespace net { class Node { }; }\n"
      "class Graph { class Node { }; Node* first; net::Node* remote; };\n");
  EXPECT_TRUE(checkReferenceTargets(fixture.graph).empty());
  // Planted: the line for Graph's net::Node member drawn to Graph::Node
  // instead, as the bare name's first class once took it.
  SRelationNode* net = nullptr;
  SRelationNode* nested = nullptr;
  for (SRelationNode& node : fixture.graph.nodes())
    if (node.model.element->name == "Node") (node.model.element->parent->name == "net" ? net : nested) = &node;
  ASSERT_TRUE(net != nullptr && nested != nullptr);
  ASSERT_EQ(net->references.size(), 1u);
  nested->references.push_back(net->references.front());
  net->references.clear();
  std::string faults;
  for (const std::string& fault : checkReferenceTargets(fixture.graph)) faults += fault + "\n";
  EXPECT_NE(faults.find("the member Graph::remote names net::Node, which draws no line to it"), std::string::npos)
      << faults;
  EXPECT_EQ(faults.find("stands for no member"), std::string::npos) << faults;  // first still names Graph::Node
  nested->references.clear();
  faults.clear();
  nested->references.push_back({&fixture.node("Graph"), 0});
  net->references.push_back({&fixture.node("Graph"), 0});
  EXPECT_TRUE(checkReferenceTargets(fixture.graph).empty());
}

TEST(RelationGraphModel, EveryClassIsANodeAndItsBasesAndUsersAreLinks) {
  CGraphFixture fixture(kFamily);
  // Classes in the model's order, depth first; structs get no node; a
  // nested class is a node of its own as well as a line of its outer
  // class's "Etc." section.
  EXPECT_EQ(fixture.nodeNames(), (std::vector<std::string>{"B", "C", "D", "E", "F", "Q", "R", "Outer", "Inner", "T",
                                                           "U", "X"}));
  fixture.graph.setAllRolled(false);
  fixture.graph.readOpenLines();
  ASSERT_EQ(fixture.node("Outer").model.nested.size(), 2u);
  EXPECT_EQ(fixture.node("Outer").model.nested[0].element->name, "Data");
  EXPECT_EQ(fixture.node("Outer").model.nested[1].element->name, "Inner");

  struct SCase {
    const char* derived;
    const char* base;  // empty: no link
    int type;
    bool isVirtual;
  };
  const SCase cases[] = {
      {"D", "B", 3, false},  // no access keyword: private
      {"E", "B", 1, true},   {"F", "B", 2, false}, {"Inner", "B", 1, false},
      {"C", "", 0, false},   // its base is a struct
      {"T", "Q", 1, false},  // N::Q from the global scope
      {"R", "Q", 3, false},  // Q among R's siblings
      {"X", "", 0, false},   // a base that is nowhere
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.derived);
    const SRelationNode& node = fixture.node(c.derived);
    if (*c.base == '\0') {
      EXPECT_TRUE(node.inheritance.empty());
      continue;
    }
    ASSERT_EQ(node.inheritance.size(), 1u);
    EXPECT_EQ(node.inheritance[0].base->model.element->name, c.base);
    EXPECT_EQ(node.inheritance[0].type, c.type);
    EXPECT_EQ(node.inheritance[0].isVirtual, c.isVirtual);
  }

  // A member held by value joins the first user set, one through a pointer
  // the second (drawn dotted).
  const SRelationNode& b = fixture.node("B");
  ASSERT_EQ(b.references.size(), 2u);
  EXPECT_EQ(b.references[0].user->model.element->name, "U");
  EXPECT_EQ(b.references[0].secondSet, 0);
  EXPECT_EQ(b.references[1].user->model.element->name, "U");
  EXPECT_EQ(b.references[1].secondSet, 1);
}

TEST(RelationGraphModel, MemberLinesShowAccessParameterTypesAndReturnType) {
  CGraphFixture fixture(
      "class A {\n"
      " public:\n  void run();\n  double mix(int count, const char* name);\n"
      " protected:\n  int level;\n"
      " private:\n  static A* make();\n"
      "  struct In { unsigned go(long step); };\n};\n"
      "class B { void stay(int); };\n");
  SRelationNodeModel& a = fixture.node("A").model;
  auto lines = [](const SRelationNodeModel& model) {
    std::vector<std::string> texts;
    for (const SRelationMethod& method : model.methods)
      texts.push_back(method.text + method.parameterText + method.typeText);
    return texts;
  };
  // A new graph starts with every node closed and abbreviated; what no
  // node shows yet, its member lines, is not made, though its title tells
  // that it has some.
  EXPECT_FALSE(a.title.open);
  EXPECT_FALSE(a.methodBlock.open);
  EXPECT_FALSE(a.showParameters);
  EXPECT_TRUE(a.attributes.empty() && a.methods.empty() && a.nested.empty());
  EXPECT_TRUE(a.anySectionLines());

  // Opened, a node's lines are read from the tokens a pass leaves packed,
  // which stay packed; a node still closed reads nothing.
  a.title.open = true;
  fixture.graph.readOpenLines();
  ASSERT_EQ(a.attributes.size(), 1u);
  EXPECT_EQ(a.attributes[0].text, "# level");
  EXPECT_EQ(lines(a), (std::vector<std::string>{"- make () : static A *", "+ mix (int, const char *) : double",
                                                "+ run () : void"}));
  ASSERT_EQ(a.nested.size(), 1u);
  EXPECT_EQ(lines(a.nested[0]), (std::vector<std::string>{"+ go (long) : unsigned"}));
  EXPECT_TRUE(lines(fixture.node("B").model).empty());
  EXPECT_TRUE(fixture.tokensPacked());
}

TEST(RelationGraphModel, ClassesOfOneNameShowTheirScopes) {
  CGraphFixture fixture(
      "namespace net { class Poller { }; namespace v2 { class Poller { }; } }\n"
      "class Poller { };\n"
      "class Outer { class Poller { }; class Lone { }; };\n");
  std::vector<std::string> titles;
  for (const SRelationNode& node : fixture.graph.nodes()) titles.push_back(node.model.shownName());
  std::sort(titles.begin(), titles.end());
  // A name no other class has stays as it is.
  EXPECT_EQ(titles, (std::vector<std::string>{"::Poller", "Lone", "Outer", "Outer::Poller", "net::Poller",
                                              "net::v2::Poller"}));
}

TEST(RelationGraphModel, RolesFollowTheShownLinks) {
  CGraphFixture fixture(
      "class Base { };\n"
      "class Middle : public Base { };\n"
      "class Leaf : public Middle { Holder* up; };\n"
      "class Holder { Base part; };\n"
      "class Alone { };\n");
  struct SCase {
    bool inheritance;
    bool reference;
    std::vector<int> roles;  // Alone, Base, Holder, Leaf, Middle
  };
  const SCase cases[] = {
      // Base is a base (and used); Middle a base that derives; Holder uses
      // Base and is used by Leaf; Leaf, deriving and using, counts as a user.
      {true, true, {0, 50, -25, -50, 25}},
      {false, true, {0, 0, -25, -50, 0}},
      {true, false, {0, 50, 0, 0, 25}},
      {false, false, {0, 0, 0, 0, 0}},
  };
  for (const SCase& c : cases) {
    fixture.options.relationShowInheritance = c.inheritance;
    fixture.options.relationShowReference = c.reference;
    fixture.graph.computeRoles();
    std::vector<int> roles;
    for (const SRelationNode& node : fixture.graph.nodes()) roles.push_back(node.role);
    EXPECT_EQ(roles, c.roles) << c.inheritance << c.reference;
  }
}

TEST(RelationGraphLayout, GroupsAreRowsByLinkDepthTheUnconnectedClassesLast) {
  CGraphFixture fixture(
      "class Lone { };\n"
      "class Base { };\n"
      "class Left : public Base { };\n"
      "class Right : public Base { };\n"
      "class User { Part part; };\n"
      "class Part { };\n"
      "class Solo { };\n");
  fixture.graph.arrangeGroups();
  EXPECT_EQ(fixture.placement(), "Base | Left Right | | Part | User | | Lone Solo | | ");

  // Without reference lines the user and its part are unconnected too.
  fixture.options.relationShowReference = false;
  fixture.graph.arrangeGroups();
  EXPECT_EQ(fixture.placement(), "Base | Left Right | | Lone Part Solo User | | ");

  // Without grouping: the classes in the order they were found.
  fixture.options.relationGrouping = false;
  fixture.graph.arrangeGroups();
  EXPECT_EQ(fixture.placement(), "Base Left Lone Part Right Solo User ");
}

TEST(RelationGraphLayout, GroupsMergedByALaterClassAreOneAndEqualGroupsKeepTheirOrder) {
  // Z joins the groups A and B began; P's and R's groups are as big.
  CGraphFixture fixture(
      "class A { }; class B { };\n"
      "class X : public A { }; class Y : public B { };\n"
      "class Z : public X, public Y { };\n"
      "class P { }; class Q : public P { };\n"
      "class R { }; class S : public R { };\n"
      "class Lone { };\n");
  fixture.graph.arrangeGroups();
  EXPECT_EQ(fixture.placement(), "A B | X Y | Z | | P | Q | | R | S | | Lone | | ");
}

TEST(RelationGraphLayout, NodesArePlacedInRowsThatWrapAtTheWidth) {
  CGraphFixture fixture("class A { }; class B : public A { }; class C : public A { }; class D { };\n");
  CMacroRelationGraph& graph = fixture.graph;
  graph.arrangeGroups();  // A | B C | | D | |
  for (SRelationNode& node : graph.nodes()) {
    node.model.width = 100;
    node.model.height = 40;
  }
  graph.setTop(28);
  graph.placeNodes(400);
  auto at = [&](const char* name) {
    const SRelationNodeModel& model = fixture.node(name).model;
    return std::make_pair(model.x, model.y);
  };
  // Margin 20 below the bar; 30 between rows; each node moves the row on by
  // its width, the spacing and a gap of 30.
  EXPECT_EQ(at("A"), std::make_pair(20, 48));
  EXPECT_EQ(at("B"), std::make_pair(20, 48 + 70));
  EXPECT_EQ(at("C"), std::make_pair(20 + 132, 48 + 70));
  EXPECT_EQ(at("D"), std::make_pair(20, 48 + 70 + 70 + 30));
  EXPECT_EQ(fixture.node("A").model.title.x, 22);  // inside the spacing
  // The trailing breaks are part of the height; the width covers the widest
  // row.
  EXPECT_EQ(graph.contentWidth(), 20 + 2 * 132 + 20);
  EXPECT_EQ(graph.contentHeight(), 48 + 70 + 70 + 30 + 70 + 30 + 20);

  // Too narrow for two: C wraps; a node wider than the window takes a row of
  // its own without an empty row before it.
  graph.placeNodes(200);
  EXPECT_EQ(at("C"), std::make_pair(20, 48 + 70 + 70));
  fixture.node("B").model.width = 500;
  graph.placeNodes(200);
  EXPECT_EQ(at("B"), std::make_pair(20, 48 + 70));
  EXPECT_EQ(at("C"), std::make_pair(20, 48 + 70 + 70));
}

// Node sizes by hand: each class as wide as its name asks, 40 high.
void sizeNodes(CMacroRelationGraph& graph) {
  for (SRelationNode& node : graph.nodes()) {
    node.model.width = 60 + 8 * static_cast<int>(node.model.shownName().size());
    node.model.height = 40;
  }
}

TEST(RelationGraphLayout, LinesPassNoNodeAndNoOtherLineAtAnyWidth) {
  struct SCase {
    const char* name;
    const char* source;
    bool acyclic;  // every line can run down
  } cases[] = {
      {"three derived from one base",
       "class Base { }; class First : public Base { }; class Second : public Base { };"
       "class Third : public Base { };",
       true},
      {"a diamond and a chain below it",
       "class Root { }; class Left : public virtual Root { }; class Right : protected virtual Root { };"
       "class Join : public Left, private Right { }; class Leaf : public Join { }; class Tip : public Leaf { };",
       true},
      {"uses that close cycles, and a class that holds itself",
       "class Tree; class Node { Node* next; Tree* owner; }; class Tree { Node root; Node* cursor; };"
       "class View { Tree shown; }; class Model : public Tree { View* view; };",
       false},
      {"a wide family",
       "class Test { }; class A1 : public Test { }; class A2 : public Test { }; class A3 : public Test { };"
       "class A4 : public Test { }; class A5 : public Test { }; class A6 : public Test { };"
       "class A7 : public Test { }; class A8 : public Test { }; class A9 : public Test { };"
       "class B1 : public A1 { }; class B2 : public A1 { }; class B3 : public A9 { Test t; A2 a; };"
       "class Lone { }; class Other { };",
       true},
  };
  for (const SCase& c : cases) {
    CGraphFixture fixture(c.source);
    CMacroRelationGraph& graph = fixture.graph;
    sizeNodes(graph);
    graph.setTop(28);
    for (bool grouping : {true, false}) {
      fixture.options.relationGrouping = grouping;
      graph.arrangeGroups();
      for (int width : {1920, 1000, 300, 100}) {
        SCOPED_TRACE(std::string(c.name) + (grouping ? ", grouped, " : ", in model order, ") +
                     std::to_string(width));
        graph.placeNodes(width);
        EXPECT_EQ(checkRelationRoutes(graph), std::vector<std::string>{});
        if (!grouping || !c.acyclic) continue;
        // Grouped, a base stands above the classes derived from it.
        for (const SRelationRoute& route : graph.routes())
          EXPECT_LT(route.from->model.y, route.to->model.y) << route.to->model.shownName();
      }
    }
  }
}

TEST(RelationGraphLayout, InANarrowWindowSiblingLinesPassBesideEachOther) {
  // Three classes of one base, one above the other: the lines to the lower
  // two pass the first to its right, each down a lane of its own, so none
  // reads as a line from the class above it.
  CGraphFixture fixture(
      "class Base { }; class First : public Base { }; class Second : public Base { };"
      "class Third : public Base { };");
  CMacroRelationGraph& graph = fixture.graph;
  sizeNodes(graph);
  graph.arrangeGroups();
  graph.placeNodes(200);
  std::vector<int> tops;
  for (const char* name : {"First", "Second", "Third"}) tops.push_back(fixture.node(name).model.y);
  ASSERT_LT(tops[0], tops[1]);
  ASSERT_LT(tops[1], tops[2]);
  const SRelationNodeModel& first = fixture.node("First").model;
  std::vector<int> lanes;
  for (const SRelationRoute& route : graph.routes()) {
    if (route.to->model.element == first.element) continue;
    int beside = 0;
    for (size_t i = 1; i < route.points.size(); ++i) {
      const POINT a = route.points[i - 1], b = route.points[i];
      if (a.x != b.x || std::max(a.y, b.y) < first.y || std::min(a.y, b.y) > first.y + first.height) continue;
      EXPECT_GT(a.x, first.x + first.width) << route.to->model.shownName();
      lanes.push_back(a.x);
      ++beside;
    }
    EXPECT_EQ(beside, 1) << route.to->model.shownName();
  }
  ASSERT_EQ(lanes.size(), 2u);
  EXPECT_GE(std::abs(lanes[0] - lanes[1]), 5);
  EXPECT_EQ(checkRelationRoutes(graph), std::vector<std::string>{});
}

TEST(RelationGraphLayout, TheCheckFindsEachPlantedFault) {
  CGraphFixture fixture(
      "class Base { }; class First : public Base { }; class Second : public Base { };"
      "class Third : public Base { Second s; }; class Other { First* f; };");
  CMacroRelationGraph& graph = fixture.graph;
  sizeNodes(graph);
  graph.setTop(28);
  graph.arrangeGroups();
  struct SPlant {
    const char* fault;
    void (*plant)(CMacroRelationGraph&);
  } plants[] = {
      {"runs behind",
       [](CMacroRelationGraph& g) {
         // A node moved onto the middle of a line's longest stretch.
         SRelationRoute& route = g.routes().front();
         const POINT a = route.points[route.points.size() - 2], b = route.points.back();
         SRelationNodeModel& other = g.nodes().back().model;
         other.x = (a.x + b.x) / 2 - other.width / 2;
         other.y = (a.y + b.y) / 2 - other.height / 2;
       }},
      {"runs along",
       [](CMacroRelationGraph& g) {
         SRelationRoute copy = g.routes().front();
         copy.bundle = -1;
         g.routes().push_back(copy);
       }},
      {"outside the diagram", [](CMacroRelationGraph& g) { g.routes().front().points[1].y = g.top() - 5; }},
      {"does not end on the top", [](CMacroRelationGraph& g) { g.routes().front().points.back().y -= 3; }},
      {"does not leave the bottom", [](CMacroRelationGraph& g) { g.routes().front().points.front().x = -50; }},
      {"askew", [](CMacroRelationGraph& g) { g.routes().front().points[1].x += 7; }},
      {"between the nodes of a row",
       [](CMacroRelationGraph& g) {
         // A line down past a row, in the gap between two of its nodes.
         const auto& order = g.placement();
         size_t i = 0;
         while (order[i] == nullptr || order[i + 1] == nullptr || order[i]->model.y != order[i + 1]->model.y) ++i;
         const SRelationNodeModel& a = order[i]->model;
         SRelationRoute& route = g.routes().front();
         const int x = a.x + a.width + 15;
         route.points = {route.points.front(), {route.points.front().x, a.y - 8}, {x, a.y - 8},
                         {x, a.y + a.height + 8}, {route.points.back().x, a.y + a.height + 8}, route.points.back()};
       }},
  };
  for (const SPlant& p : plants) {
    SCOPED_TRACE(p.fault);
    graph.placeNodes(2000);
    ASSERT_EQ(checkRelationRoutes(graph), std::vector<std::string>{});
    p.plant(graph);
    const std::vector<std::string> faults = checkRelationRoutes(graph);
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                            [&](const std::string& f) { return f.find(p.fault) != std::string::npos; }))
        << (faults.empty() ? "no fault" : faults.front());
  }
}

// The built-in theme's colours of the kinds the graph paints, and Arial.
void styleGraph(CMacroRelationGraph& graph, CMacroTheme& theme, CFontSet& fonts) {
  theme.DefaultColor = {0x000000, 0xFFFFFF, 0xFFFFFF};
  theme.BackGroundColor = 0xFFFFFF;
  theme.setColor(UNIT_CLASS, {0x000000, 0x969696, 0x66FFCC});
  theme.setColor(UNIT_ENUM, {0x000000, 0xFFFFFF, 0xEEEEEE});
  theme.setColor(UNIT_VARIABLE, {0x000000, 0xF3FAFF, 0xF3FAFF});
  theme.setColor(UNIT_FUNCTION, {0x000000, 0xD2D2FF, 0xF8F0E8});
  fonts.defaultFont.create("Arial", 10, false);
  for (int kind : {4, 7, 12, 18}) {
    CFontSpec font;
    font.create("Arial", 10, kind == 4);
    fonts.setFont(kind, font);
  }
  graph.setStyle(2, &theme, &fonts);
}

const char kShapes[] =
    "class Shape { public: double area(); int sides; };\n"
    "class Square : public Shape {\n public:\n  double area();\n  void grow(int by, double factor);\n"
    " private:\n  int side;\n  enum Corner { A, B };\n};\n"
    "class Board { Shape* shapes; };\n";

// The shapes' graph, styled, every node unrolled and the groups arranged;
// each test measures and places it itself.
class ShapesGraph : public testing::Test {
 protected:
  ShapesGraph() {
    styleGraph(graph, theme, fonts);
    graph.setAllRolled(false);
    graph.arrangeGroups();
  }

  CGraphFixture fixture{kShapes};
  CMacroRelationGraph& graph = fixture.graph;
  CMacroTheme theme;
  CFontSet fonts;
};
using RelationGraphPaint = ShapesGraph;
using RelationGraphHit = ShapesGraph;

TEST_F(RelationGraphPaint, LinesUnderNodesInTheirColoursAndNodesWithTheirBands) {
  plotra_test::Canvas canvas(600, 500);
  graph.measureAll(canvas.dc());
  graph.placeNodes(600);
  graph.paint(canvas.dc(), 0, 0, 600, 500);
  if (const char* folder = std::getenv("PLOTRA_PICTURES"))
    platform::writePng(canvas.bitmap(), platform::toWindowsPath(std::string(folder) + "/relation-graph.png"));

  const SRelationNodeModel& shape = fixture.node("Shape").model;
  const SRelationNodeModel& square = fixture.node("Square").model;
  const SRelationNodeModel& board = fixture.node("Board").model;
  // Shape is used and a base: above its user and its derived class.
  EXPECT_LT(shape.y + shape.height, square.y);
  EXPECT_LT(shape.y + shape.height, board.y);

  // Both lines start with an arrow head under Shape, each at a point of its
  // own: the inheritance line (public: green) comes down to the derived
  // class, the reference line (a pointer member: dotted, black) ends in a
  // black diamond above its user.
  ASSERT_EQ(graph.routes().size(), 2u);
  for (const SRelationRoute& route : graph.routes()) {
    SCOPED_TRACE(route.to->model.shownName());
    const COLORREF ink = route.diamond ? RGB(0, 0, 0) : RGB(0, 130, 0);
    const POINT start = route.points.front(), end = route.points.back();
    EXPECT_EQ(start.y, shape.y + shape.height);
    EXPECT_EQ(canvas.at(start.x, start.y + 4), ink);
    EXPECT_EQ(canvas.at(end.x, end.y - 1), ink);
    EXPECT_EQ(end.y, route.diamond ? board.y : square.y);
  }
  EXPECT_NE(graph.routes()[0].points.front().x, graph.routes()[1].points.front().x);

  // The node's outline, its title band in the class fill, the attributes
  // band in the variable fill, black member lines, blue parameters and a
  // red type.
  EXPECT_EQ(canvas.at(square.x + 1, square.y + square.height / 2), RGB(128, 128, 128));
  EXPECT_EQ(canvas.at(square.title.x + 1, square.title.y + square.title.height - 1), 0x66FFCC);
  EXPECT_EQ(canvas.at(square.attributeBlock.x + 1, square.attributeBlock.y + 1), 0xF3FAFF);
  EXPECT_EQ(canvas.at(square.etcBlock.x + 1, square.etcBlock.y + 1), 0xEEEEEE);
  auto count = [&](int left, int top, int right, int bottom, COLORREF color) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += canvas.at(x, y) == color;
    return n;
  };
  const SRelationBlock& methods = square.methodBlock;
  const int linesTop = methods.y + methods.height;
  const int linesBottom = linesTop + methods.linesHeight;
  EXPECT_GT(count(methods.x, linesTop, methods.x + square.title.width, linesBottom, RGB(0, 0, 0)), 0);
  EXPECT_GT(count(methods.x, linesTop, methods.x + square.title.width, linesBottom, RGB(0, 0, 255)), 0);
  EXPECT_GT(count(methods.x, linesTop, methods.x + square.title.width, linesBottom, RGB(255, 0, 0)), 0);

  // Closed, a node is its title alone, as high and as wide as the title.
  graph.setAllRolled(true);
  graph.measureAll(canvas.dc());
  EXPECT_EQ(square.height, square.title.height + 4);
  CFontSpec& titleFont = fonts.fontFor(UNIT_CLASS);
  titleFont.select();
  const SIZE name = titleFont.textExtent("Square");
  titleFont.unselect();
  EXPECT_EQ(square.title.width, square.title.markerSize + name.cx + 2 + 2);
}

TEST_F(RelationGraphPaint, InADarkThemeMemberTextsLinesAndMarkersStayReadable) {
  const COLORREF background = RGB(30, 30, 30), band = RGB(40, 60, 90);
  theme.BackGroundColor = background;
  for (int kind : {4, 7, 12, 18}) theme.setColor(kind, {0xFFFFFF, 0x606060, band});
  plotra_test::Canvas canvas(600, 500);
  // The view fills the theme's background before the graph paints.
  RECT all{0, 0, 600, 500};
  HBRUSH fill = CreateSolidBrush(background);
  FillRect(canvas.dc(), &all, fill);
  DeleteObject(fill);
  graph.measureAll(canvas.dc());
  graph.placeNodes(600);
  graph.paint(canvas.dc(), 0, 0, 600, 500);
  if (const char* folder = std::getenv("PLOTRA_PICTURES"))
    platform::writePng(canvas.bitmap(), platform::toWindowsPath(std::string(folder) + "/relation-graph-dark.png"));

  // The least contrast of what is drawn in an area over its ground, and how
  // much is drawn.
  auto drawn = [&](int left, int top, int right, int bottom, COLORREF ground, double& least) {
    int n = 0;
    least = 21;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (canvas.at(x, y) != ground) {
          ++n;
          least = std::min(least, contrastRatio(canvas.at(x, y), ground));
        }
    return n;
  };
  double least = 0;
  const SRelationNodeModel& square = fixture.node("Square").model;
  // The member texts (black in a light theme) at 4.5 at least; the methods'
  // parameters and types in colours that read at 3 at least (a red that does
  // stays red).
  for (const SRelationBlock* block : {&square.attributeBlock, &square.methodBlock}) {
    const int top = block->y + block->height;
    EXPECT_GT(drawn(block->x + block->markerSize, top, block->x + square.title.width, top + block->linesHeight,
                    background, least),
              20);
    EXPECT_GE(least, block == &square.attributeBlock ? 4.5 : 3.0);
  }
  // The markers on the bands.
  const SRelationBlock& methods = square.methodBlock;
  EXPECT_GT(drawn(methods.x + 2, methods.y + 2, methods.x + methods.markerSize, methods.y + methods.markerSize,
                  band, least),
            0);
  EXPECT_GE(least, 3.0);
  // The reference line's arrow head under Shape and its diamond above Board.
  for (const SRelationRoute& route : graph.routes()) {
    if (!route.diamond) continue;
    const POINT start = route.points.front(), end = route.points.back();
    EXPECT_GE(contrastRatio(canvas.at(start.x, start.y + 4), background), 3.0);
    EXPECT_GE(contrastRatio(canvas.at(end.x, end.y - 5), background), 3.0);
  }
}

TEST_F(RelationGraphPaint, AWindowShowsWhatTheWholeGraphShowsThere) {
  // Links and nodes beside or above a window are passed over; what the
  // window shows must still be the whole graph's pixels.
  plotra_test::Canvas whole(600, 700);
  graph.measureAll(whole.dc());
  graph.placeNodes(260);
  graph.paint(whole.dc(), 0, 0, 600, 700);
  // Thin windows across and down the graph, a pixel apart, so that a
  // window's edge meets every edge of every link and node.
  const int width = graph.contentWidth(), height = graph.contentHeight();
  ASSERT_LE(width, 600);
  ASSERT_LE(height, 700);
  for (const RECT& w : plotra_test::thinWindows(width, height)) {
    const int ww = static_cast<int>(w.right - w.left), wh = static_cast<int>(w.bottom - w.top);
    plotra_test::Canvas window(ww, wh);
    SetWindowOrgEx(window.dc(), static_cast<int>(w.left), static_cast<int>(w.top), nullptr);
    graph.paint(window.dc(), static_cast<int>(w.left), static_cast<int>(w.top), ww, wh);
    for (int j = std::max(0, -static_cast<int>(w.top)); j < wh && w.top + j < height; ++j)
      for (int i = std::max(0, -static_cast<int>(w.left)); i < ww && w.left + i < width; ++i)
        ASSERT_EQ(window.at(i, j), whole.at(static_cast<int>(w.left) + i, static_cast<int>(w.top) + j))
            << "window at " << w.left << "," << w.top << ", pixel " << i << "," << j;
  }
}

TEST_F(RelationGraphHit, MarkersAndBandsToggleWhatTheyStandFor) {
  plotra_test::Canvas canvas(600, 500);
  auto layout = [&] {
    graph.measureAll(canvas.dc());
    graph.placeNodes(600);
  };
  layout();
  SRelationNodeModel& square = fixture.node("Square").model;
  auto centre = [](const SRelationBlock& block, int offset) {
    return std::make_pair(block.x + offset + block.markerSize / 2, block.y + block.markerSize / 2);
  };

  // Inside the node but on no marker: a hit that toggles nothing.
  EXPECT_TRUE(graph.hitTest(square.x + square.width - 6, square.y + square.height - 6));
  EXPECT_TRUE(square.title.open && square.attributeBlock.open && square.methodBlock.open);
  EXPECT_FALSE(graph.hitTest(square.x - 3, square.y));

  // The three markers of the methods header: the section, its parameters,
  // its types.
  const SRelationBlock& methods = square.methodBlock;
  const int m = methods.markerSize;
  auto [px, py] = centre(methods, methods.width - 2 * m);
  graph.hitTest(px, py);
  EXPECT_FALSE(square.showParameters);
  std::tie(px, py) = centre(methods, methods.width - m);
  graph.hitTest(px, py);
  EXPECT_FALSE(square.showTypes);
  std::tie(px, py) = centre(methods, 0);
  graph.hitTest(px, py);
  EXPECT_FALSE(square.methodBlock.open);

  // The nested enum's own title marker, inside the "Etc." section.
  ASSERT_EQ(square.nested.size(), 1u);
  SRelationNodeModel& corner = square.nested[0];
  EXPECT_TRUE(corner.title.open);
  std::tie(px, py) = centre(corner.title, 0);
  graph.hitTest(px, py);
  EXPECT_EQ(corner.title.markerSize, 0) << "an enum has no sections, so no marker";
  EXPECT_TRUE(corner.title.open);

  // A double click on a band: the methods open again with their parameters
  // and types.
  graph.setDoubleClick(true);
  graph.hitTest(methods.x + methods.width + 2, methods.y + methods.height / 2);
  EXPECT_TRUE(square.methodBlock.open && square.showParameters && square.showTypes);
  graph.setDoubleClick(false);

  // The title marker closes the node; what lay under its sections can no
  // longer be hit, though the node keeps its size until it is measured.
  const std::pair<int, int> attributesMarker = centre(square.attributeBlock, 0);
  std::tie(px, py) = centre(square.title, 0);
  graph.hitTest(px, py);
  EXPECT_FALSE(square.title.open);
  EXPECT_TRUE(graph.hitTest(attributesMarker.first, attributesMarker.second));
  EXPECT_TRUE(square.attributeBlock.open);
  layout();
  EXPECT_EQ(square.height, square.title.height + 4);
}

}  // namespace
