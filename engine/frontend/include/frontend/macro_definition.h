// One macro and a source object's table of macros by name.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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
  // For each body token, the index of the parameter it names, or -1: made
  // once the body is whole (indexParameters), since every expansion asks it
  // of every body token. Empty until then, and for a body that names no
  // parameter; the names are compared then.
  std::vector<int16_t> parameterAt;
  // Made with parameterAt: for each body token, where the run of tokens
  // from it on that go in as they stand ends (the next one that names a
  // parameter, is a `#`, or in a variadic body may start a variadic form),
  // so that an expansion passes over such a run at once.
  std::vector<uint32_t> plainEnd;
  void indexParameters();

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
// A table is layered: the entries made in it, and below them the tables of
// the headers it took over, shared and not copied, the first taken answering
// for a name the entries made here do not hold. A name taken out, or
// defined, after a header's table was taken over has its entry here, which
// shadows the layers (a null definition: taken out). While a table with
// layers is in use, an index of every name it answers, each pointing into
// the entries or the layer that answers for it, makes a lookup one probe.
//
// The table in use is asked for every name: mayDefine answers most names
// that no macro has from a small filter of hashed names, made at its first
// call or when a header's table is first taken over, and kept up with every
// name added after it, without hashing the name for the table itself. A name taken out stays in the filter, which only
// costs the full lookup.
class MacroTable {
 public:
  using Map =
      std::unordered_map<std::string, std::shared_ptr<const SMacroDefinition>, SMacroNameHash, std::equal_to<>>;
  // A name and its definition; the definition is never null where a lookup
  // answers one.
  using Entry = Map::value_type;

  MacroTable();
  MacroTable(const MacroTable& other);
  MacroTable& operator=(const MacroTable& other);
  MacroTable(MacroTable&&) noexcept;
  MacroTable& operator=(MacroTable&&) noexcept;
  ~MacroTable();

  // The name gets the definition, shadowing what the layers hold for it.
  void define(const std::string& name, std::shared_ptr<const SMacroDefinition> definition);
  // The name is no macro any more (nothing happens to one that is none).
  void erase(const std::string& name);
  // The macros of a header's table join as a first read would have left
  // them: a name already defined keeps its definition. The header's table
  // is shared as it stands, which must not change after.
  void takeOver(const MacroTable& header);
  // Takes the headers' tables over in turn, as takeOver one by one would.
  // The tables of a file's headers lie apart, and each would keep its
  // takeOver waiting for its lines: they are fetched a few tables ahead.
  void takeOverAll(const std::vector<const MacroTable*>& headers);

  // The name's entry, or null when no macro has it.
  const Entry* find(std::string_view name) const;
  size_t count(std::string_view name) const { return find(name) != nullptr ? 1 : 0; }
  // The name's definition; throws std::out_of_range when it has none.
  const std::shared_ptr<const SMacroDefinition>& at(std::string_view name) const;
  // Every macro once, in no order.
  template <class Visit>
  void forEach(Visit&& visit) const;
  // True only when no macro was ever defined or taken over.
  bool empty() const { return (own_ == nullptr || own_->empty()) && layers_.empty(); }
  size_t size() const;

  // False when no macro has the NUL-terminated name; true when one may.
  bool mayDefine(const char* name) const;
  // A number that changes whenever what the table answers may change (a
  // definition, a removal, a table taken over or assigned), and that no
  // other table has had: an answer noted with it holds while it stays.
  uint64_t generation() const noexcept { return generation_; }
  // Makes what a table taken over lends the tables that take it over, so
  // that tables on other threads may take it over at once: once called, and
  // with the table no longer changed, it is only read.
  void prepareToShare() const { hashed(); }
  // The filter's and the index's memory goes, once a pass is done with the
  // table: a table is kept with its file, the filter and the index only
  // while names are looked up. Lookups after it walk the layers; the next
  // mayDefine makes the filter again.
  void releaseFilter();

 private:
  struct SFilter;
  struct SIndex;
  // An entry with the hashes the index and the filter file it under.
  struct SHashed {
    size_t hash;
    uint64_t filterHash;
    const Entry* entry;
  };
  void note(std::string_view name);
  // The entries of this table with their hashes, made once for all the
  // tables that take it over.
  const std::vector<SHashed>& hashed() const;
  Map& own();
  // Made when the first layer is taken over, and again after releaseFilter
  // should the table change.
  SIndex& index();
  // Made from the entries and the layers when first asked for.
  SFilter& filter() const;

  // The entries made here; shared with the tables that take this one over.
  std::shared_ptr<Map> own_;
  // The tables taken over, in the order taken.
  std::vector<std::shared_ptr<const Map>> layers_;
  static uint64_t nextGeneration() noexcept;
  void changed() noexcept { generation_ = nextGeneration(); }

  std::unique_ptr<SIndex> index_;
  mutable std::shared_ptr<SFilter> filter_;  // made by filter()
  mutable std::vector<SHashed> hashed_;        // made by the first hashed()
  uint64_t generation_ = nextGeneration();
};

template <class Visit>
void MacroTable::forEach(Visit&& visit) const {
  if (layers_.empty()) {
    if (own_ == nullptr) return;
    for (const Entry& entry : *own_)
      if (entry.second) visit(entry);
    return;
  }
  // A name answers from the entries here, or else from the first layer that
  // holds it.
  std::unordered_set<std::string_view> seen;
  auto first = [&](const Entry& entry) { return seen.insert(entry.first).second; };
  if (own_ != nullptr)
    for (const Entry& entry : *own_)
      if (first(entry) && entry.second) visit(entry);
  for (const auto& layer : layers_)
    for (const Entry& entry : *layer)
      if (entry.second && first(entry)) visit(entry);
}

// What a header's own #define and #undef lines did between two of its
// includes (or before the first, or after the last), made up per name, for
// an includer that takes the header's analysis over in place of reading it
// again. A name the header defined while it was not defined joins where it
// is not defined (as the #ifndef around a guard or a first definition would
// have it); a name it redefined, or took out, is redefined or taken out
// there as it stands.
struct SMacroRun {
  MacroTable defaults;
  // In the order done; a null definition: taken out.
  std::vector<std::pair<std::string, std::shared_ptr<const SMacroDefinition>>> forced;

  // One #define (fresh: the name was not defined then) or #undef (null).
  void note(const std::string& name, std::shared_ptr<const SMacroDefinition> definition, bool fresh);
  // The header is read: what note needed to look names up goes.
  void finish() { forcedAt_ = {}; }

 private:
  std::unordered_map<std::string, size_t> forcedAt_;  // by name, while the header is read
};

// A header's effect on the table of the file that reads it, in the order of
// its lines: its runs, and between them the headers it includes.
struct SMacroEffect {
  // A run, or null: the next header of its include list (in the include
  // registry's order, which is the order of its #include lines).
  std::vector<std::unique_ptr<SMacroRun>> steps;

  void noteDefinition(const std::string& name, std::shared_ptr<const SMacroDefinition> definition, bool fresh);
  void noteInclude() { steps.emplace_back(); }
  // The header is read.
  void finish() {
    for (auto& run : steps)
      if (run != nullptr) run->finish();
  }
};
