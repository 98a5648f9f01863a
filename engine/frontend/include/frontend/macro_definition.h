// One macro and a source object's table of macros by name.
#pragma once

#include <functional>
#include <string_view>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/token.h"

struct SMacroDefinition {
  std::string name;
  bool functionLike = false;            // the definition has a parameter list
  std::vector<std::string> parameters;  // in order
  TokenVector body;                     // owned copies, without the line end
};

// Hashes a macro's name as it stands, whatever holds its text.
struct SMacroNameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
};

// Macros by name (case-sensitive), in no order: every name in code is
// looked up, and most are no macro. While a project file is
// preprocessed its table is the one in use for every file it includes, so
// definitions made in headers reach the including file. A name's text is
// looked up as it stands, without a copy. A definition never changes once
// made: the tables of a header, of the files whose pass read it and of
// every later file that takes its analysis over share it.
using MacroTable =
    std::unordered_map<std::string, std::shared_ptr<const SMacroDefinition>, SMacroNameHash, std::equal_to<>>;
