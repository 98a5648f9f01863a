// A predefined word: a name the preprocessor treats as defined, with or
// without a value. Every project file's macro table starts with them.
//
// The value is the replacement text as the user or the project wrote it
// ("3", "mylib", "__declspec(dllexport)"); a word without one is defined
// empty, so that a word can take a macro out of the code it stands in
// (`MYLIB_API int f();`). The name may carry a parameter list ("F(x)").
#pragma once

#include <string>

struct SPredefinedWord {
  std::string name;
  std::string value;
  bool hasValue = false;

  // The value's leading decimal number as the C library reads it (0 when
  // it has none): what the word is as a number.
  long number() const;
  bool operator==(const SPredefinedWord&) const = default;
};

// The word a tool's -D NAME or -D NAME=VALUE gives: NAME alone is defined
// empty.
SPredefinedWord predefinedWordOf(const std::string& define);
