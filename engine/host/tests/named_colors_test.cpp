/*
 * Compares the named colour table and the two elements that stand for globals with fixed
 * expectations. Colours are reached by index where the position matters and through a search by
 * name elsewhere. A further pass over the table checks how the names are stored. Nothing here
 * changes the shared objects, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "analysis/class_record.h"
#include "frontend/unit_kind.h"
#include "host/named_colors.h"
#include "host/static_objects.h"

namespace {

COLORREF colorOf(const std::string& name) {
  for (const SNamedColor& entry : namedColorTable)
    if (name == entry.name) return entry.color;
  // The failure is recorded but the search still has to return something; RGB() leaves the top
  // byte zero, so it cannot give this value.
  ADD_FAILURE() << "no colour named " << name;
  return 0xFFFFFFFF;
}

TEST(NamedColorsTest, TableHoldsItsEntriesInOrder) {
  EXPECT_STREQ(namedColorTable[0].name, "black");
  EXPECT_EQ(namedColorTable[0].color, 0u);
  EXPECT_STREQ(namedColorTable[kCustomColorIndex].name, "custom");
  EXPECT_EQ(namedColorTable[kCustomColorIndex].color, 0u);
  EXPECT_STREQ(namedColorTable[17].name, "white");
  EXPECT_STREQ(namedColorTable[138].name, "azure");

  // Two names may share a colour: names are unique in the table, colours are not.
  EXPECT_EQ(colorOf("aqua"), colorOf("cyan"));
  EXPECT_EQ(colorOf("fuchsia"), colorOf("magenta"));
  EXPECT_EQ(colorOf("blue(royal)"), RGB(4, 22, 144));
  EXPECT_EQ(colorOf("red(orange)"), RGB(255, 69, 0));
  EXPECT_EQ(colorOf("yellow(light-goldenrod)"), RGB(250, 250, 210));
}

TEST(NamedColorsTest, NamesFitTheirFieldsAndAreNulFilled) {
  std::set<std::string> names;
  size_t longest = 0;
  for (const SNamedColor& entry : namedColorTable) {
    // The length is bounded by the field, so a name without a NUL fails the next check instead of
    // being read past its end.
    size_t length = ::strnlen(entry.name, sizeof entry.name);
    ASSERT_LT(length, sizeof entry.name);
    longest = std::max(longest, length);
    for (size_t i = length; i < sizeof entry.name; ++i) EXPECT_EQ(entry.name[i], '\0') << entry.name;
    names.insert(entry.name);
  }
  EXPECT_EQ(longest, 23u);
  // The set drops duplicates, so equal counts prove that no name occurs twice.
  EXPECT_EQ(names.size(), static_cast<size_t>(kNamedColorCount));
}

}  // namespace

TEST(StaticObjectsTest, PseudoElementsGroupGlobals) {
  const CClassRecord& variables = globalVariablesElement();
  const CClassRecord& functions = globalFunctionsElement();
  EXPECT_EQ(variables.name, "Global Variable(s)");
  EXPECT_EQ(variables.kind, UNIT_GLOBAL_VARIABLE);
  EXPECT_EQ(functions.name, "Global Function(s)");
  EXPECT_EQ(functions.kind, UNIT_GLOBAL_FUNCTION);
  // Part of no model: no parent and nothing owned.
  EXPECT_EQ(variables.parent, nullptr);
  EXPECT_EQ(functions.parent, nullptr);
  // A null list and an empty one both count as owning nothing.
  EXPECT_TRUE(variables.children == nullptr || variables.children->empty());
  EXPECT_TRUE(functions.children == nullptr || functions.children->empty());
}
