// A predefined word: a name the preprocessor treats as defined, with or
// without a value.
#pragma once

#include <set>
#include <string>

struct SPredefinedWord {
  std::string name;
  long value = 0;
  bool hasValue = false;
};

// Words ordered by name, byte by byte; a name is held once, and inserting a
// name already present leaves the set as it is.
struct PredefinedWordByName {
  bool operator()(const SPredefinedWord& a, const SPredefinedWord& b) const {
    return a.name < b.name;
  }
};
using PredefinedWordSet = std::set<SPredefinedWord, PredefinedWordByName>;
