// A check of the element boxes the Macro File and Macro Project views place,
// for tests and tools: each box's title is written whole (the box is as
// wide as its title), the boxes of one list do not overlap, and an open
// box's members lie inside it.
#pragma once

#include <string>
#include <vector>

#include "macroviews/element_box.h"

// One text per fault of the placed tree, none when all are sound.
std::vector<std::string> checkElementBoxes(const ElementTree& tree);
