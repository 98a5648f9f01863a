// The element kinds of the code model, one row each: the number the model
// gives the kind, how the model's builder takes a unit of it and names a
// nameless one, the parser's context for the units inside it, what the
// model, the relation index and the views ask of it (a scope, a type, a
// class with members under access levels), its name in the model dump, the
// side of the Active File view's panels it goes to and the group box it
// gathers under, its entry in the theme files and the settings dialogs
// (whose rows follow the entries' order), its item in the element filter
// with the connectors' command texts, the kind whose colours and font draw
// it, and the look the engine's built-in theme and the style editor's
// defaults give it. The model, its dump, the statement analysis, the
// relation index, the Macro views, the themes and theme files, the settings
// dialog, the style editor, the options and the connectors all read this
// table: a new element kind is a row here, the grammar's action that decides
// it and its painter.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "frontend/token_type.h"
#include "frontend/unit_kind.h"

// The colours (0x00BBGGRR) and the font a theme starts a kind with.
struct SKindLook {
  uint32_t text = 0, border = 0, background = 0;
  const char* face = nullptr;
  int points = 0;
  bool bold = false;
};

// How the model's builder takes a unit of the kind.
enum class EModelEntry : uint8_t {
  kNone,          // adds nothing
  kScope,         // an element of its name whose members go into it (class A::B puts B into A)
  kNamed,         // an element of its name, without members
  kTemplateHead,  // adds nothing; the declaration after it is a template
  kVariables,     // an element for each name it declares
  kFunction,      // an element for the function (int A::f() goes into A)
};

// Where the Active File view's panels show a box of the kind: the first
// panel holds what the active file has, the second what it refers to.
enum class EPanelSide : uint8_t {
  kBoth,          // on both
  kByMembers,     // whole, on the side its members belong to
  kSecond,        // on the second
  kSplitScope,    // its boxes split the same way, it shows on each side that gets some
  kSplitMembers,  // its members shared out one by one, it shows on each side that gets some
};

// What an element filter item keeps.
enum class EFilterKeeps : uint8_t {
  kNothing,    // not a filter item
  kAll,        // every kind
  kItsKind,    // its own kind
  kItsGroup,   // the kinds that gather under it (the group boxes' items)
  kClassLike,  // classes, structs and unions
};

struct SElementKind {
  int kind;                              // the UnitKind
  const char* entry = nullptr;           // in the theme files and the settings dialogs; nullptr: none of its own
  const char* filterCaption = nullptr;   // in the element filter; nullptr: not a filter item
  int drawnAs = 0;                       // the kind whose colours and font it takes; 0: its own
  SKindLook builtIn = {};                // in the engine's built-in theme
  SKindLook editor = {};                 // in the style editor's defaults
  EModelEntry model = EModelEntry::kNone;
  int childContext = NOPARSING;          // the parser's context for the units inside it
  const char* nameless = nullptr;        // a nameless element's name, before its number
  const char* dumpName = "other";        // in the model dump
  bool scope = false;                    // a qualified name leads through it
  bool type = false;                     // an element of its name that a typedef made a variable becomes it
  bool classLike = false;                // a class: members under access levels, nested classes, relations
  EPanelSide panel = EPanelSide::kBoth;
  bool groupsMembers = true;             // its variables and functions gather under the group boxes
  int group = 0;                         // the group box it gathers under; 0: none
  int foldsWith = 0;                     // a member column keeps it with this kind, without a separator; 0: its own
  EFilterKeeps keeps = EFilterKeeps::kNothing;
  const char* filterMenu = nullptr;      // the connectors' menu entry for the filter item
  const char* filterCommand = nullptr;   // the connectors' command text for the filter item
};

namespace element_kinds_detail {
// A class, struct or union: a scope of members under access levels and a
// type, shown whole on the side of the panels its members belong to, and a
// filter item of its own.
constexpr SElementKind classKind(SElementKind row) {
  row.model = EModelEntry::kScope;
  row.scope = row.type = row.classLike = true;
  row.panel = EPanelSide::kByMembers;
  row.groupsMembers = false;
  row.keeps = EFilterKeeps::kItsKind;
  return row;
}
}  // namespace element_kinds_detail

// The filter items in the filter's order, the kinds with an entry in the
// order the theme files write them and the settings dialogs show them.
inline constexpr SElementKind kElementKinds[] = {
    {.kind = UNIT_ALL, .filterCaption = "All", .keeps = EFilterKeeps::kAll, .filterMenu = "&All",
     .filterCommand = "All Elements"},
    {.kind = UNIT_NAMESPACE, .entry = "Namespace", .filterCaption = "Namespace",
     .builtIn = {0x000000, 0xDAF5F6, 0xDAF5F6, "Arial", 10, true},
     .editor = {0x000000, 0xDAF5F6, 0xB6FFE1, "Arial", 10, true}, .model = EModelEntry::kScope,
     .childContext = DECLARATION, .nameless = "Nameless Namespace", .dumpName = "namespace", .scope = true, .panel = EPanelSide::kSplitScope,
     .keeps = EFilterKeeps::kItsKind, .filterMenu = "&Namespace Only", .filterCommand = "Namespace Only"},
    {.kind = UNIT_CLASS_STRUCT_UNION, .filterCaption = "Class, Struct, Union", .keeps = EFilterKeeps::kClassLike,
     .filterMenu = "C&lass, Struct, Union Only", .filterCommand = "Class, Struct, Union Only"},
    element_kinds_detail::classKind({.kind = UNIT_CLASS, .entry = "Class", .filterCaption = "Class",
                                     .builtIn = {0x000000, 0x969696, 0x66FFCC, "Arial", 10, true},
                                     .editor = {0xCD0000, 0xE1C398, 0xFCE1B6, "Arial", 10, true},
                                     .childContext = INCLASS, .nameless = "Nameless Class", .dumpName = "class", .filterMenu = "&Class Only",
                                     .filterCommand = "Class Only"}),
    // A member column keeps structs and unions with the classes.
    element_kinds_detail::classKind({.kind = UNIT_STRUCT, .entry = "Struct", .filterCaption = "Struct",
                                     .builtIn = {0x000000, 0x969696, 0xFFD2D2, "Arial", 10, true},
                                     .editor = {0x000080, 0xC398DE, 0xE1B6FC, "Arial", 10, true},
                                     .childContext = INSTRUCT, .nameless = "Nameless Struct", .dumpName = "struct", .foldsWith = UNIT_CLASS,
                                     .filterMenu = "&Struct Only", .filterCommand = "Struct Only"}),
    element_kinds_detail::classKind({.kind = UNIT_UNION, .entry = "Union", .filterCaption = "Union",
                                     .builtIn = {0x000000, 0x969696, 0xFFFFFF, "Arial", 10, true},
                                     .editor = {0x000000, 0x969696, 0xFFE4FF, "Arial", 10, true},
                                     .childContext = INSTRUCT, .nameless = "Nameless Union", .dumpName = "union", .foldsWith = UNIT_CLASS,
                                     .filterMenu = "&Union Only", .filterCommand = "Union Only"}),
    // The model's groups of global variables and functions are drawn as a
    // variable and a function.
    {.kind = UNIT_GLOBAL_VARIABLE, .filterCaption = "Global Variable", .drawnAs = UNIT_VARIABLE,
     .panel = EPanelSide::kSecond, .keeps = EFilterKeeps::kItsGroup, .filterMenu = "Global &Variable Only",
     .filterCommand = "Global Variable Only"},
    {.kind = UNIT_GLOBAL_FUNCTION, .filterCaption = "Global Function", .drawnAs = UNIT_FUNCTION,
     .panel = EPanelSide::kSplitMembers, .keeps = EFilterKeeps::kItsGroup, .filterMenu = "Global &Function Only",
     .filterCommand = "Global Function Only"},
    {.kind = UNIT_VARIABLE, .entry = "Variable", .builtIn = {0x000000, 0xF3FAFF, 0xF3FAFF, "Arial", 10, false},
     .editor = {0x000000, 0xC0C0C0, 0xC8FAFF, "Verdana", 8, false}, .model = EModelEntry::kVariables,
     .dumpName = "variable", .group = UNIT_GLOBAL_VARIABLE},
    {.kind = UNIT_FUNCTION, .entry = "Function", .builtIn = {0x000000, 0xD2D2FF, 0xF8F0E8, "Arial", 10, false},
     .editor = {0x000000, 0xC0C0C0, 0xDDFFDD, "Verdana", 8, false}, .model = EModelEntry::kFunction,
     .childContext = STATEMENT, .dumpName = "function", .group = UNIT_GLOBAL_FUNCTION},
    // An enum is named like a scope but holds no members of the model.
    {.kind = UNIT_ENUM, .entry = "Enum", .builtIn = {0x000000, 0xFFFFFF, 0xFFFFFF, "Arial", 10, false},
     .editor = {0x000000, 0xFFFFF0, 0xFFFFE0, "Verdana", 8, false}, .model = EModelEntry::kNamed,
     .childContext = INENUM, .nameless = "Nameless Enum", .dumpName = "enum", .scope = true, .type = true, .group = UNIT_GLOBAL_VARIABLE},
    // A unit that declares several variables; its elements are variables.
    {.kind = UNIT_MULTIPLE_VARIABLE, .group = UNIT_GLOBAL_VARIABLE, .foldsWith = UNIT_VARIABLE},
    {.kind = UNIT_TEMPLATE, .model = EModelEntry::kTemplateHead, .childContext = DECLARATION},
    // extern "C" { ... } holds file-scope declarations; a bare brace block
    // holds statements. Neither adds an element of its own.
    {.kind = UNIT_EXTERN, .childContext = DECLARATION},
    {.kind = UNIT_JUST_BRACE, .childContext = STATEMENT},
    // The scope a qualified name leads through when the analysis saw no
    // declaration of it (class Outer::Pimpl with Outer in a header not read):
    // the panels take its members as a class's.
    {.kind = UNIT_PLACEHOLDER_SCOPE, .dumpName = "placeholder", .scope = true, .panel = EPanelSide::kByMembers,
     .groupsMembers = false},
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

// What a kind without a row is: nothing the model adds, drawn as itself.
inline constexpr SElementKind kOtherKind = {.kind = UNIT_UNKNOWN};

// Every kind number has its row, else kOtherKind.
inline constexpr int kKindLimit = 64;
static_assert(kKindLimit > UNIT_THROW, "a place for every kind number");
inline constexpr std::array<const SElementKind*, kKindLimit> kRowOfKind = [] {
  std::array<const SElementKind*, kKindLimit> rows{};
  rows.fill(&kOtherKind);
  for (const SElementKind& row : kElementKinds) rows[static_cast<size_t>(row.kind)] = &row;
  return rows;
}();

constexpr bool rowsAreWhole() {
  for (size_t a = 0; a < std::size(kElementKinds); ++a) {
    const SElementKind& row = kElementKinds[a];
    if (row.kind <= 0 || row.kind >= kKindLimit) return false;
    for (size_t b = 0; b < a; ++b)
      if (kElementKinds[b].kind == row.kind) return false;
    // A kind the model names needs a name for a nameless one.
    const bool named = row.model == EModelEntry::kScope || row.model == EModelEntry::kNamed;
    if (named != (row.nameless != nullptr)) return false;
    // The connectors show each filter item.
    if ((row.filterCaption != nullptr) != (row.keeps != EFilterKeeps::kNothing) ||
        (row.filterCaption != nullptr) != (row.filterMenu != nullptr && row.filterCommand != nullptr))
      return false;
    // A theme entry starts with a font.
    if (row.entry != nullptr && (row.builtIn.face == nullptr || row.editor.face == nullptr)) return false;
  }
  return true;
}
static_assert(rowsAreWhole(), "one row a kind, each with what its parts ask of it");
}  // namespace element_kinds_detail

// The row of a kind; a kind without one adds nothing to the model and is
// drawn as itself.
constexpr const SElementKind& elementKind(int kind) {
  return kind >= 0 && kind < element_kinds_detail::kKindLimit ? *element_kinds_detail::kRowOfKind[static_cast<size_t>(kind)]
                                                              : element_kinds_detail::kOtherKind;
}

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

// Whether a value names one of the element filter's items (the kinds the
// stored "Drawing Contents" may hold).
constexpr bool isElementFilterKind(int filter) { return elementKind(filter).keeps != EFilterKeeps::kNothing; }

// The kind whose colours and font draw an element of the kind.
constexpr int drawnKindOf(int kind) {
  const int drawnAs = elementKind(kind).drawnAs;
  return drawnAs != 0 ? drawnAs : kind;
}

// The kind a member column keeps an element of the kind together with.
constexpr int foldedKindOf(int kind) {
  const int foldsWith = elementKind(kind).foldsWith;
  return foldsWith != 0 ? foldsWith : kind;
}

// Whether the kind is a group box's (what other kinds gather under).
constexpr bool isGroupBoxKind(int kind) {
  return kind != 0 && std::ranges::any_of(kElementKinds, [kind](const SElementKind& row) { return row.group == kind; });
}

// Whether an element of the kind passes the element filter of the views
// (the "Drawing Contents" kind); a kind that is no filter item lets nothing
// pass.
constexpr bool matchesElementFilter(int filter, int kind) {
  switch (elementKind(filter).keeps) {
    case EFilterKeeps::kAll:
      return true;
    case EFilterKeeps::kItsKind:
      return kind == filter;
    case EFilterKeeps::kItsGroup:
      return elementKind(kind).group == filter;
    case EFilterKeeps::kClassLike:
      return elementKind(kind).classLike;
    case EFilterKeeps::kNothing:
      return false;
  }
  return false;
}

// Whether the element filter keeps only classes, structs or unions: such a
// filter finds them in namespaces and after template heads too, so a
// namespace passes it as the scope of what it holds.
constexpr bool filterLooksIntoScopes(int filter) {
  const SElementKind& row = elementKind(filter);
  return row.keeps == EFilterKeeps::kClassLike || (row.keeps == EFilterKeeps::kItsKind && row.classLike);
}
