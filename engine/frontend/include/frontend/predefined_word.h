// A predefined word: a name the preprocessor treats as defined, with or
// without a value. Every project file's macro table starts with them.
#pragma once

#include <string>

struct SPredefinedWord {
  std::string name;
  long value = 0;
  bool hasValue = false;
};
