// Predefined words as the options keep them. The word itself belongs to the
// front end, whose analysis context hands the words to the preprocessor.
#pragma once

#include <set>
#include <string>

#include "frontend/predefined_word.h"

// Words ordered by name, byte by byte; a name is held once, and inserting a
// name already present leaves the set as it is.
struct PredefinedWordByName {
  bool operator()(const SPredefinedWord& a, const SPredefinedWord& b) const {
    return a.name < b.name;
  }
};
using PredefinedWordSet = std::set<SPredefinedWord, PredefinedWordByName>;
