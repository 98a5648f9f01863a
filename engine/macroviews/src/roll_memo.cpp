/*
 * Remembers which boxes are unrolled, by name and nesting level, so the flags can be put back on a
 * tree later. Saving merges two trees into one map of nested entries, and restoring walks a tree
 * against that map.
 */
#include "macroviews/roll_memo.h"

#include "analysis/class_record.h"

void CRollMemo::save(const ElementTree& first, const ElementTree& second) {
  clear();
  saveLevel(first, root_.children);
  saveLevel(second, root_.children);
}

void CRollMemo::restore(ElementTree& tree) const { restoreLevel(tree, root_.children); }

void CRollMemo::saveLevel(const ElementTree& tree, std::map<std::string, SRollMemoEntry>& entries) {
  for (const SElementBox& box : tree) {
    if (box.children.empty() || box.element == nullptr) continue;
    auto [at, inserted] = entries.try_emplace(box.element->name.str());
    SRollMemoEntry& entry = at->second;
    // The first box of a name sets the flags, so the first tree wins over the second; later
    // namesakes only add children not yet known.
    if (inserted) {
      entry.name = box.element->name;
      entry.unrolled = box.unrolled;
      entry.attributesUnrolled = box.attributesUnrolled;
      entry.methodsUnrolled = box.methodsUnrolled;
    }
    saveLevel(box.children, entry.children);
  }
}

void CRollMemo::restoreLevel(ElementTree& tree, const std::map<std::string, SRollMemoEntry>& entries) {
  for (SElementBox& box : tree) {
    if (box.children.empty() || box.element == nullptr) continue;
    auto found = entries.find(box.element->name.str());
    // A box without an entry keeps its flags, as does everything below it.
    if (found == entries.end()) continue;
    const SRollMemoEntry& entry = found->second;
    box.unrolled = entry.unrolled;
    box.attributesUnrolled = entry.attributesUnrolled;
    box.methodsUnrolled = entry.methodsUnrolled;
    restoreLevel(box.children, entry.children);
  }
}
