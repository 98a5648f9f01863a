// Turns the code model into trees of element boxes: one box per element that
// passes the element filter, the variables and functions of the global scope
// and of namespaces gathered under the two group boxes, and the split of a
// tree into the elements of one file (or of the shown files) and the rest.
#pragma once

#include <unordered_map>
#include <vector>

#include "frontend/token.h"
#include "macroviews/element_box.h"

class CClassRecord;

class CElementTreeBuilder {
 public:
  // filter: the UnitKind of "Drawing Contents" (3: every element).
  // defaultRoll: "Default Drawing Roll", new boxes start rolled.
  CElementTreeBuilder(int filter, bool defaultRoll) : filter_(filter), defaultRoll_(defaultRoll) {}

  // Appends to out one box per child element of the element; the filter
  // acts on these children only (filterTop), their subtrees are whole,
  // except that a class, struct or union filter acts inside namespaces too.
  void buildTree(const CClassRecord* element, ElementTree& out, bool filterTop);
  // The boxes a list holds already, by element (a group box by its group
  // element, without its members, which stand beside it).
  using ReusedBoxes = std::unordered_map<const CClassRecord*, SElementBox>;
  // As buildTree, but a child element that has a box in reused takes that
  // box as it stands, with what it holds, and a group box already made is
  // filled again; the rest are built.
  void buildTree(const CClassRecord* element, ElementTree& out, bool filterTop, ReusedBoxes& reused);

  bool matchesFilter(const CClassRecord& element) const;

 private:
  int filter_;
  bool defaultRoll_;
  ReusedBoxes* reused_ = nullptr;  // while building a list again
  bool sideBySide_ = true;         // the subtrees of the list built are built side by side
};

// The split of a built tree into the boxes of a view's two
// panels: its contents (global variables never among them) and the rest.
// A class goes to the contents when one of its members does; a namespace
// shows in each panel that gets some of its boxes.
// By file (the Macro File view): the elements with a unit from the active
// file's tokens (storeVectorsOfPath).
void splitByActiveFile(ElementTree&& whole, const std::vector<const TokenVector*>& fileTokens, ElementTree& contents,
                       ElementTree& references);
// By the shown-file flag (the Active File view's two panels).
void splitByShownFiles(ElementTree&& whole, ElementTree& contents, ElementTree& references);
