// Keeps a tree of element boxes, built from the code model once, in step
// with the model as passes change it in place (CElementTreePatcher), and
// splits it in place for the Macro File view (CFileSplit). Only the lists of
// boxes a change reaches are made again, each as the tree builder makes it
// and sorted as the arranger sorts; every other box keeps its size, its roll
// state and its place, so the next arrangement lays out again only the boxes
// around a change (layoutDirty).
//
// The sorts are total orders (kind, name, then line and signature), so a
// list sorted again comes out as a tree built afresh would hold it.
#pragma once

#include <functional>
#include <unordered_set>
#include <vector>

#include "macroviews/element_box.h"
#include "macroviews/macro_arranger.h"

class CClassRecord;

class CElementTreePatcher {
 public:
  // filter and defaultRoll as the tree was built with; settings: the sort.
  CElementTreePatcher(int filter, bool defaultRoll, const SArrangeSettings& settings)
      : filter_(filter), defaultRoll_(defaultRoll), settings_(settings) {}

  // Makes again the member lists of the boxes of the scopes (the model's
  // root for the tree's own list) from the scopes' members as they stand,
  // deepest scopes first: the boxes of members that stay are taken as they
  // are, with what they hold; new ones are built, not yet measured. A list
  // that comes out otherwise than it stood marks its box and every box
  // around it dirty; a box that gains its first member or loses its last
  // is measured again. The elements must be those the model holds now; the
  // boxes may still point to elements the change removed, which are only
  // told apart by address (the model keeps them until the next change).
  // True when some list came out otherwise than it stood.
  bool patch(ElementTree& tree, const std::vector<const CClassRecord*>& scopes);

 private:
  // The list made again; true when it changed.
  bool rebuildList(const CClassRecord& element, ElementTree& list, bool filterTop);

  int filter_;
  bool defaultRoll_;
  SArrangeSettings settings_;
};

// The split of the Macro File view made in the tree of the whole model: the
// boxes the active file's panel shows alone are hidden in the tree (which
// the second panel shows), and the first panel's tree is built of copies,
// as splitByActiveFile splits a tree built afresh. Hidden boxes keep their
// places, so showing the whole tree again lays out only around them.
class CFileSplit {
 public:
  // root: the model's root, whose members the tree's own list shows.
  // inFile: whether an element has a unit from the active file. reach, when
  // given (splitReach), names every class and scope whose members the split
  // must look at; else it looks at all. Appends the first panel's boxes to
  // contents, unsorted.
  void split(ElementTree& whole, ElementTree& contents, const CClassRecord* root,
             const std::function<bool(const CClassRecord&)>& inFile,
             const std::unordered_set<const CClassRecord*>* reach);
  // Shows every box of the tree hidden again; the boxes around each are
  // marked dirty. The hidden boxes are looked for where a split hides them
  // (namespaces and groups), not remembered by address: the arrangement
  // sorts the tree's lists after a split.
  void showAll(ElementTree& whole);
  // Forgets that boxes are hidden, without touching them (the tree went).
  void forget() { anyHidden_ = false; }
  bool anyHidden() const { return anyHidden_; }

 private:
  void splitList(ElementTree& list, const CClassRecord* owner, ElementTree& contents);
  void hide(SElementBox& box);
  // The boxes of the list shown again; true when one was hidden.
  bool showList(ElementTree& list);

  std::function<bool(const CClassRecord&)> inFile_;
  const std::unordered_set<const CClassRecord*>* reach_ = nullptr;
  std::vector<SElementBox*> path_;  // the boxes around the list being split
  bool anyHidden_ = false;
};

// What a split must look into to find the boxes of a file's elements: the
// classes that hold a member of the file and the scopes holding functions
// of the file.
std::unordered_set<const CClassRecord*> splitReach(const std::vector<const CClassRecord*>& fileElements);
