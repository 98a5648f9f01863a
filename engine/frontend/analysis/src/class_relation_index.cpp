#include "analysis/class_relation_index.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "analysis/class_record.h"
#include "analysis/tree_builder.h"
#include "frontend/element_kinds.h"
#include "frontend/source_unit.h"
#include "frontend/token_type.h"
#include "frontend/unit_kind.h"
#include "parser/declaration_scans.h"
#include "parser/detail_records.h"
#include "parser/unit_presentation.h"

namespace {

// A type read from a declaration's recorded tokens: its name as written
// with its scopes (template arguments left out), where the arguments of its
// last name lie, and whether a pointer, reference or qualifier follows it.
struct SReadType {
  std::string name;
  size_t argumentsFrom = 0, argumentsTo = 0;  // positions in the list; empty when none
  bool pointer = false;
};

// The names of standard wrappers that hold a class, and which of their
// arguments holds it (a map's value).
int heldArgument(std::string_view name) {
  static constexpr std::string_view first[] = {
      "unique_ptr", "shared_ptr", "weak_ptr", "auto_ptr", "optional", "reference_wrapper", "vector", "array",
      "list", "forward_list", "deque", "set", "multiset", "unordered_set", "unordered_multiset", "stack",
      "queue", "priority_queue", "valarray"};
  static constexpr std::string_view second[] = {"map", "multimap", "unordered_map", "unordered_multimap"};
  if (name.substr(0, 2) == "::") name.remove_prefix(2);
  if (name.substr(0, 5) == "std::") name.remove_prefix(5);
  for (std::string_view wrapper : first)
    if (name == wrapper) return 0;
  for (std::string_view wrapper : second)
    if (name == wrapper) return 1;
  return -1;
}

class CTypeReader {
 public:
  CTypeReader(const TokenVector& tokens, const UnitTokenList& list) : tokens_(tokens), list_(list) {}

  int typeAt(size_t position) const {
    if (position >= list_.size()) return 0;
    const int index = list_[position];
    return index >= 0 && static_cast<size_t>(index) < tokens_.size() ? tokens_[static_cast<size_t>(index)].type : 0;
  }

  // The type written at the positions from..to: after its specifiers, a
  // named type; false for a built-in type, an enum or anything else.
  bool read(size_t from, size_t to, SReadType& out) const {
    out = SReadType();
    size_t p = from;
    for (; p < to; ++p) {
      const int type = typeAt(p);
      if (type == IDENTIFIER && !isPresentedWord(text(p), false)) break;
      if (type == CLCL || type == WORD_ENUM || isTypeWord(type)) break;
    }
    if (p >= to || typeAt(p) == WORD_ENUM || isTypeWord(typeAt(p))) return false;
    if (typeAt(p) == CLCL) {
      out.name = "::";
      ++p;
    }
    for (;;) {
      if (p >= to || typeAt(p) != IDENTIFIER) return false;
      out.name += text(p);
      ++p;
      out.argumentsFrom = out.argumentsTo = 0;
      if (p < to && typeAt(p) == LT_) {
        // A list that a >> closes together with the one around it closes
        // at the end of what is read.
        const int close = plotra::parser::templateArgumentsCloseAt(
            [&](int i) { return static_cast<size_t>(i) < to ? typeAt(static_cast<size_t>(i)) : 0; },
            static_cast<int>(p + 1));
        out.argumentsFrom = p + 1;
        out.argumentsTo = close == 0 ? to : static_cast<size_t>(close);
        p = close == 0 ? to : static_cast<size_t>(close) + 1;
      }
      if (p + 1 < to && typeAt(p) == CLCL && typeAt(p + 1) == IDENTIFIER) {
        out.name += "::";
        ++p;
        continue;
      }
      break;
    }
    for (; p < to; ++p)
      out.pointer |= isPointerOperator(typeAt(p)) || typeAt(p) == WORD_CONST || typeAt(p) == WORD_VOLATILE;
    return true;
  }

  // The positions of the argument of the given number in from..to, split
  // at the commas outside brackets and nested argument lists.
  bool argument(size_t from, size_t to, int number, size_t& first, size_t& end) const {
    auto at = [&](int i) { return static_cast<size_t>(i) < to ? typeAt(static_cast<size_t>(i)) : 0; };
    first = from;
    int before = LT_;
    for (size_t p = from; p < to; before = typeAt(p), ++p) {
      const int type = typeAt(p);
      if (type == LT_ && plotra::parser::opensTemplateArguments(before)) {
        const int close = plotra::parser::templateArgumentsCloseAt(at, static_cast<int>(p + 1));
        if (close == 0) break;
        p = static_cast<size_t>(close);
      } else if (type == LP || type == LB) {
        const int close = plotra::parser::closingAt(at, static_cast<int>(p), type, type == LP ? RP : RB);
        if (close == 0) break;
        p = static_cast<size_t>(close);
      } else if (type == COMMA) {
        if (number-- == 0) {
          end = p;
          return end > first;
        }
        first = p + 1;
      }
    }
    end = to;
    return number == 0 && end > first;
  }

  // The class name a standard wrapper written at from..to holds, through
  // wrappers within it; empty when it is no wrapper or holds no name.
  std::string held(size_t from, size_t to, int depth = 0) const {
    SReadType type;
    if (depth > 8 || !read(from, to, type)) return {};
    const int number = heldArgument(type.name);
    if (number < 0 || type.argumentsTo <= type.argumentsFrom) return {};
    size_t first = 0, end = 0;
    if (!argument(type.argumentsFrom, type.argumentsTo, number, first, end)) return {};
    SReadType inner;
    if (!read(first, end, inner)) return {};
    if (heldArgument(inner.name) < 0) return inner.name;
    return held(first, end, depth + 1);
  }

 private:
  const char* text(size_t position) const {
    const char* written = tokens_[static_cast<size_t>(list_[position])].text();
    return written != nullptr ? written : "";
  }

  const TokenVector& tokens_;
  const UnitTokenList& list_;
};

uint32_t textKeyOf(const std::string& name) {
  return name.empty() ? 0 : SToken(0, IDENTIFIER, name.data(), name.size()).textKey();
}

// The name the declaration's type-name tokens write; 0 when they cannot
// name a class.
uint32_t typeNameKey(const CSourceUnit& unit, const SDeclaration& declaration) {
  if (declaration.typeNameTokens.empty()) return 0;
  const TokenVector& tokens = *unit.tokenVector;
  const int first = declaration.typeNameTokens.front();
  const int last = declaration.typeNameTokens.back();
  if (first < 0 || last < 0 || static_cast<size_t>(first) >= tokens.size() || static_cast<size_t>(last) >= tokens.size())
    return 0;
  if (tokens[last].type != IDENTIFIER || tokens[first].type == WORD_ENUM) return 0;
  // The name as written, its scopes with it (net::Node, ::Node); template
  // arguments are not part of it.
  std::string name;
  int angles = 0;
  int previous = -1;
  for (const int index : declaration.typeNameTokens) {
    if (index < 0 || static_cast<size_t>(index) >= tokens.size()) return 0;
    // Some forms record their name once more at the end.
    if (index <= previous) continue;
    previous = index;
    const SToken& token = tokens[static_cast<size_t>(index)];
    if (token.type == LT_) ++angles;
    if (token.type == GT && angles > 0) --angles;
    if (angles > 0) continue;
    if (token.type == CLCL)
      name += "::";
    else if (token.type == IDENTIFIER && token.text() != nullptr)
      name += token.text();
  }
  return textKeyOf(name);
}

bool hasToken(const TokenVector& tokens, const UnitTokenList& list, int type) {
  for (const int index : list)
    if (index >= 0 && static_cast<size_t>(index) < tokens.size() && tokens[static_cast<size_t>(index)].type == type)
      return true;
  return false;
}

}  // namespace

STypeNames typeNamesOf(const CSourceUnit& unit, const SDeclaration& declaration) {
  STypeNames names;
  const TokenVector& tokens = *unit.tokenVector;
  const CTypeReader reader(tokens, declaration.typeTokens);
  const bool usingAlias = !unit.tokens.empty() && unit.tokens.front() >= 0 &&
                          static_cast<size_t>(unit.tokens.front()) < tokens.size() &&
                          tokens[static_cast<size_t>(unit.tokens.front())].type == WORD_USING;
  names.alias = usingAlias || hasToken(tokens, declaration.typeTokens, WORD_TYPEDEF);
  if (usingAlias) {
    // using Name = type;: the type is what the declaration recorded.
    SReadType type;
    if (reader.read(0, declaration.typeTokens.size(), type)) {
      names.typeName = textKeyOf(type.name);
      names.pointer = type.pointer;
    }
  } else {
    names.typeName = typeNameKey(unit, declaration);
    names.pointer = declaration.hasDeclaratorPrefix;
  }
  if (names.typeName != 0) names.wrapped = textKeyOf(reader.held(0, declaration.typeTokens.size()));
  return names;
}

bool CClassRelationIndex::rebuild(const std::atomic<bool>* stop, std::atomic<int>* progress) {
  resolver_.clear();
  clearUsers(root_);
  std::vector<CClassRecord*> members;
  collect(root_, false, members);
  const int from = progress != nullptr ? std::clamp(progress->load(), 0, 100) : 0;
  // Progress and the stop flag are looked at every few members: a member's
  // lookups cost little once the names around it are remembered.
  constexpr size_t kWatchEvery = 64;
  for (size_t n = 0; n < members.size(); ++n) {
    if (n % kWatchEvery == 0) {
      if (stop != nullptr && stop->load()) return false;
      if (progress != nullptr) *progress = from + static_cast<int>((100 - from) * n / members.size());
    }
    linkMember(*members[n]);
  }
  if (progress != nullptr) *progress = 100;
  return true;
}

void CClassRelationIndex::clearUsers(CClassRecord& element) {
  element.clearUsers();
  if (element.children != nullptr)
    for (const auto& child : *element.children) clearUsers(*child);
}

void CClassRelationIndex::collect(CClassRecord& element, bool inClass, std::vector<CClassRecord*>& members) {
  // The root and namespaces pass into everything they hold; classes only into
  // their nested classes, and they link their member variables. A scope the
  // analysis never saw declared (class Outer::Pimpl with Outer in a header not
  // read) passes into what it holds as the scope around it does.
  if (element.children == nullptr) return;
  for (const auto& child : *element.children) {
    if (child->kind == UNIT_NAMESPACE && !inClass) collect(*child, false, members);
    else if (child->kind == UNIT_PLACEHOLDER_SCOPE) collect(*child, inClass, members);
    else if (elementKind(child->kind).classLike) collect(*child, true, members);
    else if (child->kind == UNIT_VARIABLE && inClass) members.push_back(child.get());
  }
}

void CClassRelationIndex::linkMember(CClassRecord& variable) {
  const CSourceUnit* unit = variable.firstUnit();
  if (unit == nullptr || variable.parent == nullptr || unit->detailAs<SDeclaration>() == nullptr) return;
  const STypeNames names = resolver_.namesOf(*unit);
  if (names.alias || names.typeName == 0) return;
  bool pointer = names.pointer;
  CClassRecord* found = const_cast<CClassRecord*>(resolver_.classOfType(*variable.parent, names, pointer));
  if (found == nullptr) return;
  CClassRecord* user = variable.parent;
  SClassUsers& users = found->editUsers();
  (pointer ? users.byPointer : users.byValue).insert(user);
}

STypeNames CTypeNameResolver::namesOf(const CSourceUnit& unit) {
  const auto* declaration = unit.detailAs<SDeclaration>();
  if (declaration == nullptr) return {};
  const CTokenNotes* notes = nullptr;
  if (notes_ != nullptr)
    if (const auto file = notes_->find(unit.tokenVector.held()); file != notes_->end() && file->second->taken())
      notes = file->second;
  if (notes == nullptr) return typeNamesOf(unit, *declaration);
  STypeNames names;
  names.wrapped = notes->find(&unit, CTreeBuilder::kWrappedTypeNote);
  if (const uint32_t target = notes->find(&unit, CTreeBuilder::kAliasTargetNote)) {
    names.alias = true;
    names.typeName = target;
    names.pointer = notes->find(&unit, CTreeBuilder::kAliasPointerNote) != 0;
  } else {
    names.typeName = notes->find(&unit, CTreeBuilder::kTypeNameNote);
    names.pointer = declaration->hasDeclaratorPrefix;
  }
  return names;
}

namespace {

// A text key's text; a short one is kept in the token itself.
std::string keyText(uint32_t key) {
  const SToken token = SToken::withTextKey(0, IDENTIFIER, key);
  return token.text() != nullptr ? token.text() : "";
}

}  // namespace

const CClassRecord* CTypeNameResolver::classOfType(const CClassRecord& scope, const STypeNames& names, bool& pointer) {
  return classOfType(scope, names, pointer, 0);
}

const CClassRecord* CTypeNameResolver::classFor(const CClassRecord* found, bool& pointer) {
  return classFor(found, pointer, 0);
}

const CClassRecord* CTypeNameResolver::classOfType(const CClassRecord& scope, const STypeNames& names, bool& pointer,
                                                   int depth) {
  if (depth > kMostAliases) return nullptr;
  if (names.typeName != 0)
    if (const CClassRecord* found = classFor(resolveTypeName(scope, keyText(names.typeName)), pointer, depth))
      return found;
  // A project's own class of a wrapper's name was found above; else the
  // standard wrapper holds the class.
  if (names.wrapped != 0) {
    bool inner = false;
    if (const CClassRecord* found = classFor(resolveTypeName(scope, keyText(names.wrapped)), inner, depth)) {
      pointer = true;
      return found;
    }
  }
  return nullptr;
}

const CClassRecord* CTypeNameResolver::classFor(const CClassRecord* found, bool& pointer, int depth) {
  if (found == nullptr) return nullptr;
  if (elementKind(found->kind).classLike) return found;
  if (found->kind != UNIT_VARIABLE || found->parent == nullptr || depth >= kMostAliases) return nullptr;
  const CSourceUnit* unit = found->firstUnit();
  if (unit == nullptr) return nullptr;
  const STypeNames names = namesOf(*unit);
  if (!names.alias) return nullptr;
  // The alias names its type in the scope it stands in.
  bool throughAlias = names.pointer;
  const CClassRecord* named = classOfType(*found->parent, names, throughAlias, depth + 1);
  if (named != nullptr) pointer |= throughAlias;
  return named;
}

bool CTypeNameResolver::isAlias(const CClassRecord& element) {
  if (element.kind != UNIT_VARIABLE) return false;
  const CSourceUnit* unit = element.firstUnit();
  return unit != nullptr && namesOf(*unit).alias;
}

void CTypeNameResolver::clear() {
  usings_.clear();
  lookups_.clear();
  names_.clear();
}

namespace {

// The scopes of a qualified name, outermost first; global: written with a
// leading "::".
std::vector<std::string_view> nameParts(std::string_view name, bool& global) {
  std::vector<std::string_view> parts;
  global = name.substr(0, 2) == "::";
  if (global) name.remove_prefix(2);
  while (!name.empty()) {
    const size_t at = name.find("::");
    parts.push_back(name.substr(0, at));
    if (at == std::string_view::npos) break;
    name.remove_prefix(at + 2);
  }
  return parts;
}

}  // namespace

const CClassRecord* CTypeNameResolver::resolveTypeName(const CClassRecord& scope, std::string_view name) {
  bool global = false;
  const std::vector<std::string_view> parts = nameParts(name, global);
  if (parts.empty()) return nullptr;
  stepsLeft_ = kLookupSteps;
  partial_ = false;
  const CClassRecord* found = nullptr;
  if (global) {
    found = resolveParts(root_, parts);
  } else {
    // Out from the scope the name is written in, as a compiler looks it up:
    // the class and its bases, the scopes around it, each with what its
    // using-declarations and using-directives bring in.
    for (const CClassRecord* at = &scope; at != nullptr && found == nullptr; at = at->parent)
      found = resolveParts(*at, parts);
  }
  // A lookup that ran out of steps gives up, whatever it found on the way.
  return stepsLeft_ > 0 ? found : nullptr;
}

const CClassRecord* CTypeNameResolver::resolveParts(const CClassRecord& scope,
                                                      const std::vector<std::string_view>& parts) {
  const CClassRecord* at = findIn(scope, parts.front());
  for (size_t i = 1; at != nullptr && i < parts.size(); ++i) at = findIn(*at, parts[i]);
  return at;
}

size_t CTypeNameResolver::SLookupHash::operator()(const SLookupKey& key) const {
  return std::hash<std::string_view>()(key.name) * 31 + std::hash<const void*>()(key.scope);
}

const CClassRecord* CTypeNameResolver::findIn(const CClassRecord& scope, std::string_view name) {
  if (stepsLeft_ <= 0) {
    partial_ = true;
    return nullptr;
  }
  --stepsLeft_;
  if (const auto known = lookups_.find(SLookupKey{&scope, name}); known != lookups_.end()) {
    // A lookup that comes back to itself goes no further that way.
    if (known->second.busy) partial_ = true;
    return known->second.found;
  }
  const std::string_view kept = *names_.emplace(name).first;
  SLookup& lookup = lookups_.emplace(SLookupKey{&scope, kept}, SLookup{}).first->second;
  const bool partialBefore = partial_;
  partial_ = false;
  const CClassRecord* found = searchIn(scope, kept);
  if (partial_) {
    lookups_.erase(SLookupKey{&scope, kept});
  } else {
    lookup.found = found;
    lookup.busy = false;
  }
  partial_ = partial_ || partialBefore;
  return found;
}

const CClassRecord* CTypeNameResolver::searchIn(const CClassRecord& scope, std::string_view name) {
  ++searches_;
  if (scope.children != nullptr) {
    const auto found = scope.children->find(SElementKey{name, {}});
    if (found != scope.children->end() && (elementKind((*found)->kind).scope || isAlias(**found))) return found->get();
  }
  const SScopeUsings& usings = usingsOf(scope);
  if (usings.filling) partial_ = true;
  for (const CClassRecord* base : usings.bases)
    if (const CClassRecord* found = findIn(*base, name)) return found;
  for (const SQualifiedName* declaration : usings.declarations)
    if (declaration->name.view() == name)
      if (const CClassRecord* found = resolveWritten(scope, *declaration)) return found;
  for (const CClassRecord* used : usings.namespaces)
    if (const CClassRecord* found = findIn(*used, name)) return found;
  return nullptr;
}

const CClassRecord* CTypeNameResolver::resolveWritten(const CClassRecord& scope, const SQualifiedName& written) {
  std::vector<std::string_view> parts(written.scopes.begin(), written.scopes.end());
  parts.push_back(written.name.view());
  if (!written.isRelative) return resolveParts(root_, parts);
  for (const CClassRecord* at = &scope; at != nullptr; at = at->parent)
    if (const CClassRecord* found = resolveParts(*at, parts)) return found;
  return nullptr;
}

namespace {

// A using-declaration's or -directive's name as one text, to keep each once.
std::string writtenText(const SQualifiedName& written) {
  std::string text(written.isRelative ? "" : "::");
  for (std::string_view scope : written.scopes) text.append(scope).append("::");
  return text.append(written.name.view());
}

}  // namespace

const CTypeNameResolver::SScopeUsings& CTypeNameResolver::usingsOf(const CClassRecord& scope) {
  auto [kept, added] = usings_.try_emplace(&scope);
  // Made before it is filled: a lookup that comes back to this scope
  // meanwhile finds it empty, and knows it.
  if (added) {
    // The lookups that make it have steps of their own: what a scope brings
    // in is the same whichever lookup first asked for it.
    const int stepsLeft = stepsLeft_;
    const bool partial = partial_;
    SScopeUsings found;
    readUsings(scope, found);
    stepsLeft_ = stepsLeft;
    partial_ = partial;
    found.filling = false;
    SScopeUsings& stored = usings_[&scope];
    stored = std::move(found);
    return stored;
  }
  return kept->second;
}

void CTypeNameResolver::readUsings(const CClassRecord& scope, SScopeUsings& found) {
  std::vector<const SQualifiedName*> bases;
  std::vector<const SQualifiedName*> directives;
  // Each using-declaration and -directive once, where it comes first: the
  // files of a project say "using namespace std;" each at their top.
  std::unordered_set<std::string> seen;
  auto read = [&](const UnitList& units) {
    for (const CSourceUnit& unit : units) {
      if (unit.kind == UNIT_USING) {
        if (const auto* record = unit.detailAs<SUsingDeclaration>())
          if (seen.insert("d" + writtenText(record->name)).second) found.declarations.push_back(&record->name);
      } else if (unit.kind == UNIT_USING_NAMESPACE) {
        if (const auto* record = unit.detailAs<SUsingDirective>())
          if (seen.insert("n" + writtenText(record->name)).second) directives.push_back(&record->name);
      }
    }
  };
  if (&scope == &root_) {
    // The file scope: what the files themselves hold at their top.
    if (files_ != nullptr)
      for (const UnitList* units : *files_) read(*units);
  } else {
    for (const CSourceUnit* unit : scope.definitions) {
      if (const auto* head = unit->detailAs<SClassHead>())
        for (const SBaseSpecifier& base : head->bases) bases.push_back(&base.name);
      read(unit->children);
    }
  }
  const CClassRecord* around = scope.parent != nullptr ? scope.parent : &root_;
  for (const SQualifiedName* base : bases) {
    // A base is named in the scope around its class (TBase<int> names
    // TBase), directly or through an alias.
    SQualifiedName name = *base;
    name.name = name.name.view().substr(0, name.name.view().find('<'));
    stepsLeft_ = kLookupSteps;
    bool pointer = false;
    if (const CClassRecord* resolved = classFor(resolveWritten(*around, name), pointer))
      if (resolved != &scope && std::find(found.bases.begin(), found.bases.end(), resolved) == found.bases.end())
        found.bases.push_back(resolved);
  }
  for (const SQualifiedName* directive : directives) {
    stepsLeft_ = kLookupSteps;
    if (const CClassRecord* resolved = resolveWritten(scope, *directive))
      if ((resolved->kind == UNIT_NAMESPACE || resolved->kind == UNIT_PLACEHOLDER_SCOPE) &&
          std::find(found.namespaces.begin(), found.namespaces.end(), resolved) == found.namespaces.end())
        found.namespaces.push_back(resolved);
  }
}
