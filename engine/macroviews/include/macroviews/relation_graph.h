// The class relation graph of the Macro Relation view: one node for every
// class of the code model, with its attributes, methods and nested types,
// inheritance links from a class to its base classes and reference links
// from a class to the classes that hold a member of its type.
//
// The graph is built once per model root (relation_graph.cpp), grouped into
// connected groups and rows by each class's depth along the links, measured
// (relation_layout.cpp), placed with its links routed (relation_routing.cpp),
// and painted and hit-tested (relation_painter.cpp).
// Nodes and links point into the code model and at each other, so the graph
// is used only while the view holds its analysis lock, and is reset before
// the model goes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/class_relation_index.h"
#include "platform/win32.h"

class CClassRecord;
class CEngineOptions;
class CFontSet;
class CMacroTheme;
class CTypeNameResolver;
struct SQualifiedName;
struct SRelationNode;

struct SRelationLink {
  SRelationNode* base = nullptr;  // not owned
  int type = 0;                   // the base's access: 1 public, 2 protected, 3 private
  bool isVirtual = false;         // its line is dotted after the arrow head
};

struct SReferenceLink {
  SRelationNode* user = nullptr;  // a class with a member of this class's type
  int secondSet = 0;              // 1: the use came from the second user set (dotted)
};

struct SRelationAttribute {
  std::string text;
  int width = 0;
  int height = 0;
  const CClassRecord* member = nullptr;
};

struct SRelationMethod {
  std::string text;  // access prefix and name
  int width = 0;     // of the text alone
  int height = 0;
  const CClassRecord* member = nullptr;
  std::string parameterText;  // " (int, double)"
  int parameterWidth = 0;
  std::string typeText;  // " : void", or empty
  int typeWidth = 0;
};

// One band of a node: the title, or one of its three sections. For the
// title, width and widest are the node's inner width and linesHeight the
// height of its open sections; for a section, width and height are those of
// its header band, widest the widest line and linesHeight the lines' height.
struct SRelationBlock {
  bool open = true;
  int markerSize = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int widest = 0;
  int linesHeight = 0;
};

// What is drawn of a node; the nested types of its "Etc." section use it too.
struct SRelationNodeModel {
  SRelationNodeModel() = default;
  explicit SRelationNodeModel(const CClassRecord* shown) : element(shown) {}

  const CClassRecord* element = nullptr;
  // The name in the title: the element's, written with its scopes when
  // another class of the graph has the same name; empty for the element's.
  std::string scopedName;
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  bool showParameters = true;  // method lines show their parameters, else " (..)"
  bool showTypes = true;       // ... and their type, else " : .."
  SRelationBlock title;
  SRelationBlock attributeBlock;
  SRelationBlock methodBlock;
  SRelationBlock etcBlock;
  std::vector<SRelationAttribute> attributes;
  std::vector<SRelationMethod> methods;
  std::vector<SRelationNodeModel> nested;

  // Whether the sections have lines: every member of the element is one.
  // A closed node's lines are made only once it opens (readOpenLines).
  bool anySectionLines() const;
  // The title's text, in place, and as a copy.
  std::string_view titleText() const;
  std::string shownName() const { return std::string(titleText()); }
};

struct SRelationNode {
  std::vector<SRelationLink> inheritance;  // this class's bases that are nodes
  std::vector<SReferenceLink> references;  // the classes that use this one
  SRelationNodeModel model;
  int group = 0;  // label of its connected group; 0: unconnected
  int role = 0;   // 50 base, 25 derived base, 0, -25 used user, -50 user
  int index = 0;  // position in the graph's nodes
  bool linesRead = false;  // its member lines are made, with their parameter and type texts
};

// A link's line as placed: from the arrow head's tip on the bottom of the
// node it starts at, in pieces across and down, to the top of the node it
// ends at. It runs across only in the gaps between rows and down only beside
// the rows it passes, never behind a node. The lines of one bundle (the
// links of one node in one style) leave the node at one point and run
// together until they part; no two other lines share a stretch.
struct SRelationRoute {
  const SRelationNode* from = nullptr;
  const SRelationNode* to = nullptr;
  int type = 0;          // the access of an inheritance link; 0 a reference
  bool dotted = false;   // a virtual base, or a use of the second user set
  bool diamond = false;  // a reference: a diamond above its end
  int bundle = 0;
  std::vector<POINT> points;
};

class CMacroRelationGraph {
 public:
  // The relation options ("Relation ShowInheritance", "Relation
  // ShowReference", "Relation Grouping") are read from the options.
  explicit CMacroRelationGraph(CEngineOptions* options) : options_(options) {}
  CMacroRelationGraph(const CMacroRelationGraph&) = delete;
  CMacroRelationGraph& operator=(const CMacroRelationGraph&) = delete;

  // Makes the nodes of the model root once: every class, all rolled, with
  // its links; its member lines wait until it opens. Base names are read
  // from the files' notes where given. True when it built.
  bool build(const FileTokenNotes* notes = nullptr);
  // Forgets the nodes and the placement (a new model root).
  void reset();

  // Every top-level node: all its bands open (false) or closed (true).
  void setAllRolled(bool roll);
  // Per argument 0 leaves, 1 rolls, 2 unrolls: the whole node, its
  // attributes, its methods (with their parameters and types).
  void setRollStates(int all, int attributes, int methods);
  SRelationNode* findNode(const CClassRecord* element);
  void computeRoles();

  // The placement order: every node in node order, or with grouping the
  // groups in rows by depth along their links.
  void arrangeGroups();
  void groupNodes();
  // Sizes of every node and its bands, in the graph's fonts on the DC.
  void measureAll(HDC dc);
  // The member lines of every open node, with their methods' parameter and
  // type texts, made once (measureAll makes them).
  void readOpenLines();
  // Positions the nodes in rows no wider than the width, routes the links
  // between them and sets the content size.
  void placeNodes(int width);
  // Paints the links and the nodes that meet the rectangle (diagram
  // coordinates).
  void paint(HDC dc, int x, int y, int width, int height);
  // A click (a double click when doubleClick is set): the node's marker or
  // band under the point toggles. True when a node contains the point.
  bool hitTest(int px, int py);

  // The member texts of a method or attribute line.
  static std::string accessPrefix(const CClassRecord& member);
  static std::string parameterText(const CClassRecord& member);
  static std::string memberTypeText(const CClassRecord& member);

  // Set by the engine before each paint or hit test.
  void setModelRoot(const CClassRecord* root) { modelRoot_ = root; }
  const CClassRecord* modelRoot() const { return modelRoot_; }
  void setStyle(int spacing, CMacroTheme* theme, CFontSet* fonts) {
    spacing_ = spacing;
    theme_ = theme;
    fonts_ = fonts;
  }
  void setTop(int top) { top_ = top; }
  void setDoubleClick(bool value) { doubleClick_ = value; }

  // A graph kept over a switch to another view and back is grouped,
  // measured and placed again only where what it was made from changed:
  // the groups by other relation options, the sizes by rolls, the places by
  // new sizes, groups, options, top or width.
  bool arrangementStands() const;
  bool measurementStands() const { return measured_; }
  bool placementStands(int width) const;

  bool isBuilt() const { return built_; }
  const std::vector<SRelationNode>& nodes() const { return nodes_; }
  std::vector<SRelationNode>& nodes() { return nodes_; }
  // Null entries are row breaks.
  const std::vector<SRelationNode*>& placement() const { return placement_; }
  // The lines of the shown links, as last placed.
  const std::vector<SRelationRoute>& routes() const { return routes_; }
  std::vector<SRelationRoute>& routes() { return routes_; }
  int top() const { return top_; }
  int contentWidth() const { return contentWidth_; }
  int contentHeight() const { return contentHeight_; }
  int spacing() const { return spacing_; }

 private:
  bool showInheritance() const;
  bool showReference() const;
  bool grouping() const;

  // names: the handles of the nodes' names, in node order.
  void nameSharedTitles(const std::vector<uint32_t>& names);
  std::vector<int> linkDepths() const;
  void routeLinks(const std::vector<std::vector<SRelationNode*>>& rows, std::vector<int>& gaps, int right);
  void buildNodeMembers(SRelationNodeModel& model);
  void buildLinks(const FileTokenNotes* notes);
  void addBaseLinks(SRelationNode& node, const CClassRecord& element, CTypeNameResolver& resolver);
  void addReferenceLinks(SRelationNode& node, const CClassRecord& element);
  SRelationNode* findBaseNode(const CClassRecord& element, const SQualifiedName& base, CTypeNameResolver& resolver);
  int mergeLabels(SRelationNode& node, std::vector<int>& mergedInto);
  void setGroup(SRelationNode& node, int label);
  void positionNode(SRelationNodeModel& model, int x, int y);
  bool hitModel(SRelationNodeModel& model, int px, int py);

  // The relation options as one value: inheritance, reference, grouping.
  int shownOptions() const;

  bool built_ = false;
  bool measured_ = false;
  bool arranged_ = false;
  int arrangedFor_ = 0;  // shownOptions() when grouped
  bool placed_ = false;
  struct {
    int width = 0, top = 0, spacing = 0, options = 0;
  } placedFor_;
  std::vector<SRelationNode> nodes_;
  std::vector<SRelationNode*> placement_;
  std::vector<SRelationRoute> routes_;
  std::unordered_map<const CClassRecord*, SRelationNode*> nodeOf_;
  const CClassRecord* modelRoot_ = nullptr;
  CEngineOptions* options_;
  CMacroTheme* theme_ = nullptr;
  CFontSet* fonts_ = nullptr;
  int spacing_ = 2;
  int contentWidth_ = 0;
  int contentHeight_ = 0;
  bool doubleClick_ = false;
  int top_ = 0;
  RECT visible_{0, 0, 0, 0};
};

