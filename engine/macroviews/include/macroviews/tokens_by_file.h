// Reading what the tokens of many elements' units say (their lines, their
// type texts) across a project, whose files' tokens a pass leaves packed.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "frontend/source_unit.h"
#include "frontend/token_store.h"

// Calls read(item) for every item, taken file by file (by the token vector
// of unitOf(item), which may be null): a file's tokens are unpacked once for
// all of its items and, when they were packed, packed again before the next
// file's are read, so that a reader of a whole project holds no more than
// one file's tokens unpacked. The items are left in that order.
template <class Item, class UnitOf, class Read>
void readFileByFile(std::vector<Item>& items, const UnitOf& unitOf, const Read& read) {
  const auto vectorOf = [&unitOf](const Item& item) -> const TokenVector* {
    const CSourceUnit* unit = unitOf(item);
    return unit != nullptr ? unit->tokenVector.held() : nullptr;
  };
  std::stable_sort(items.begin(), items.end(),
                   [&vectorOf](const Item& a, const Item& b) { return std::less<>()(vectorOf(a), vectorOf(b)); });
  for (auto file = items.begin(); file != items.end();) {
    const TokenVector* vector = vectorOf(*file);
    // An empty vector may be a packed store's, which the first read unpacks.
    const bool mayBePacked = vector != nullptr && vector->data() == nullptr;
    auto next = file;
    for (; next != items.end() && vectorOf(*next) == vector; ++next) read(*next);
    if (mayBePacked) repackTokensAt(vector);
    file = next;
  }
}
