// The element kinds the Macro views draw and filter, one row each: the
// number the code model gives the kind, its entry in the theme files and the
// settings dialogs, its item in the element filter, and the look the
// engine's built-in theme and the style editor's defaults give it. The
// themes, the theme files, the settings dialog, the style editor and the
// connectors all read this table: a new element kind is a row here, the
// grammar's action that decides it and its painter. What the filter lets
// pass and which kind's colours and font draw a kind are the front end's
// (frontend/unit_kind.h), below the views.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "frontend/unit_kind.h"
#include "host/color_set.h"

// The colours and the font a theme starts a kind with.
struct SKindLook {
  SColorSet colors;
  const char* face = nullptr;
  int points = 0;
  bool bold = false;
};

struct SElementKind {
  int kind;                   // the UnitKind
  const char* entry;          // in the theme files and the settings dialogs; nullptr: none of its own
  const char* filterCaption;  // in the element filter; nullptr: not a filter item
  SKindLook builtIn;          // in the engine's built-in theme
  SKindLook editor;           // in the style editor's defaults
};

// The filter items in the filter's order, the kinds with an entry in the
// order the theme files write them.
inline constexpr SElementKind kElementKinds[] = {
    {UNIT_ALL, nullptr, "All", {}, {}},
    {UNIT_NAMESPACE, "Namespace", "Namespace",
     {{0x000000, 0xDAF5F6, 0xDAF5F6}, "Arial", 10, true},
     {{0x000000, 0xDAF5F6, 0xB6FFE1}, "Arial", 10, true}},
    {UNIT_CLASS_STRUCT_UNION, nullptr, "Class, Struct, Union", {}, {}},
    {UNIT_CLASS, "Class", "Class",
     {{0x000000, 0x969696, 0x66FFCC}, "Arial", 10, true},
     {{0xCD0000, 0xE1C398, 0xFCE1B6}, "Arial", 10, true}},
    {UNIT_STRUCT, "Struct", "Struct",
     {{0x000000, 0x969696, 0xFFD2D2}, "Arial", 10, true},
     {{0x000080, 0xC398DE, 0xE1B6FC}, "Arial", 10, true}},
    {UNIT_UNION, "Union", "Union",
     {{0x000000, 0x969696, 0xFFFFFF}, "Arial", 10, true},
     {{0x000000, 0x969696, 0xFFE4FF}, "Arial", 10, true}},
    {UNIT_GLOBAL_VARIABLE, nullptr, "Global Variable", {}, {}},
    {UNIT_GLOBAL_FUNCTION, nullptr, "Global Function", {}, {}},
    {UNIT_VARIABLE, "Variable", nullptr,
     {{0x000000, 0xF3FAFF, 0xF3FAFF}, "Arial", 10, false},
     {{0x000000, 0xC0C0C0, 0xC8FAFF}, "Verdana", 8, false}},
    {UNIT_FUNCTION, "Function", nullptr,
     {{0x000000, 0xD2D2FF, 0xF8F0E8}, "Arial", 10, false},
     {{0x000000, 0xC0C0C0, 0xDDFFDD}, "Verdana", 8, false}},
    {UNIT_ENUM, "Enum", nullptr,
     {{0x000000, 0xFFFFFF, 0xFFFFFF}, "Arial", 10, false},
     {{0x000000, 0xFFFFF0, 0xFFFFE0}, "Verdana", 8, false}},
};

namespace element_kinds_detail {
constexpr bool isFilterItem(const SElementKind& row) { return row.filterCaption != nullptr; }
constexpr bool hasEntry(const SElementKind& row) { return row.entry != nullptr; }
template <size_t Count>
constexpr std::array<const SElementKind*, Count> rowsWhere(bool (*keep)(const SElementKind&)) {
  std::array<const SElementKind*, Count> rows{};
  size_t n = 0;
  for (const SElementKind& row : kElementKinds)
    if (keep(row)) rows[n++] = &row;
  return rows;
}
}  // namespace element_kinds_detail

// The element filter's items by their index (the number the flat API's
// setDrawingContents takes and the connectors' lists show in order).
inline constexpr size_t kElementFilterCount =
    static_cast<size_t>(std::ranges::count_if(kElementKinds, element_kinds_detail::isFilterItem));
inline constexpr std::array<const SElementKind*, kElementFilterCount> kElementFilter =
    element_kinds_detail::rowsWhere<kElementFilterCount>(element_kinds_detail::isFilterItem);

// The kinds with an entry of their own in a theme, in the files' order.
inline constexpr size_t kThemeEntryCount =
    static_cast<size_t>(std::ranges::count_if(kElementKinds, element_kinds_detail::hasEntry));
inline constexpr std::array<const SElementKind*, kThemeEntryCount> kThemeEntries =
    element_kinds_detail::rowsWhere<kThemeEntryCount>(element_kinds_detail::hasEntry);

// The index of the filter item that keeps the kind, or -1.
constexpr int elementFilterIndexOf(int kind) {
  for (size_t index = 0; index < kElementFilterCount; ++index)
    if (kElementFilter[index]->kind == kind) return static_cast<int>(index);
  return -1;
}

// The filter's items are the kinds the front end's element filter tells
// apart (isElementFilterKind), which the stored options check.
static_assert(std::ranges::all_of(kElementFilter, [](const SElementKind* row) { return isElementFilterKind(row->kind); }),
              "every filter item is a kind of the element filter");
static_assert([] {
  size_t kinds = 0;
  for (int kind = UNIT_UNKNOWN; kind <= UNIT_THROW; ++kind)
    if (isElementFilterKind(kind)) ++kinds;
  return kinds == kElementFilterCount;
}(), "every kind of the element filter is a filter item");
