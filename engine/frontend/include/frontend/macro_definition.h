// One macro and a source object's table of macros by name.
#pragma once

#include <cstdint>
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
  // The list ends in `...`: its last parameter (__VA_ARGS__, or the name
  // before the `...`) takes the rest of a call's arguments, commas and all.
  bool variadic = false;
  std::vector<std::string> parameters;  // in order
  TokenVector body;                     // owned copies, without the line end
  // The body joins tokens with `##` (other than in `, ## rest`).
  bool pastes = false;
  // For each body token, when not empty: a parameter name that came into
  // the body through the arguments of a macro called in it, and so takes
  // its argument macro-expanded even beside a `##`, as that call would
  // have.
  std::vector<bool> expandsArgument;

  // The index of the parameter that takes the rest of the arguments; no
  // index (SIZE_MAX) for a macro that is not variadic.
  size_t restFrom() const { return variadic ? parameters.size() - 1 : SIZE_MAX; }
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
//
// The table in use is asked for every name: mayDefine answers most names
// that no macro has from a small filter of hashed names, made at its first
// call and kept up with every name added after it, without hashing the name
// for the table itself. A name taken out stays in the filter, which only
// costs the full lookup.
class MacroTable {
 public:
  using Map =
      std::unordered_map<std::string, std::shared_ptr<const SMacroDefinition>, SMacroNameHash, std::equal_to<>>;
  using iterator = Map::iterator;
  using const_iterator = Map::const_iterator;

  MacroTable() = default;
  MacroTable(const MacroTable& other) : map_(other.map_) {}
  MacroTable& operator=(const MacroTable& other) {
    map_ = other.map_;
    filter_.reset();
    return *this;
  }
  MacroTable(MacroTable&&) noexcept = default;
  MacroTable& operator=(MacroTable&&) noexcept = default;

  std::shared_ptr<const SMacroDefinition>& operator[](const std::string& name) {
    note(name);
    return map_[name];
  }
  template <class... Arguments>
  std::pair<iterator, bool> try_emplace(const std::string& name, Arguments&&... arguments) {
    note(name);
    return map_.try_emplace(name, std::forward<Arguments>(arguments)...);
  }
  size_t erase(const std::string& name) { return map_.erase(name); }

  const_iterator find(std::string_view name) const { return map_.find(name); }
  size_t count(std::string_view name) const { return map_.count(name); }
  const std::shared_ptr<const SMacroDefinition>& at(const std::string& name) const { return map_.at(name); }
  const_iterator begin() const { return map_.begin(); }
  const_iterator end() const { return map_.end(); }
  bool empty() const { return map_.empty(); }
  size_t size() const { return map_.size(); }

  // False when no macro has the NUL-terminated name; true when one may.
  bool mayDefine(const char* name) const;
  // The filter's memory goes, once a pass is done with the table: a table
  // is kept with its file, the filter only while names are looked up. The
  // next mayDefine makes it again.
  void releaseFilter() { filter_.reset(); }

 private:
  struct SFilter;
  void note(std::string_view name);

  Map map_;
  mutable std::shared_ptr<SFilter> filter_;  // made by the first mayDefine
};
