// Which element boxes were rolled, kept across analysis passes: a tree of
// entries by element name, level by level, so that a namespace, class or
// group rolled before a re-analysis is rolled again when it and the names
// enclosing it are unchanged. Only boxes with members are remembered.
#pragma once

#include <map>
#include <string>

#include "macroviews/element_box.h"

struct SRollMemoEntry {
  std::string name;
  bool unrolled = true;
  bool attributesUnrolled = true;
  bool methodsUnrolled = true;
  std::map<std::string, SRollMemoEntry> children;
};

class CRollMemo {
 public:
  void clear() { root_.children.clear(); }
  bool empty() const { return root_.children.empty(); }
  // Forgets what it held and remembers the boxes of both trees; where two
  // boxes of a level share a name, the first one met is kept.
  void save(const ElementTree& first, const ElementTree& second);
  // Gives every box with members the flags remembered under its name.
  void restore(ElementTree& tree) const;
  const SRollMemoEntry& root() const { return root_; }

 private:
  static void saveLevel(const ElementTree& tree, std::map<std::string, SRollMemoEntry>& entries);
  static void restoreLevel(ElementTree& tree, const std::map<std::string, SRollMemoEntry>& entries);

  SRollMemoEntry root_;
};
