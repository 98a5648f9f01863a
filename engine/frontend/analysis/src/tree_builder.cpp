#include "analysis/tree_builder.h"

#include <algorithm>
#include <list>
#include <string_view>
#include <vector>

#include "analysis/class_relation_index.h"
#include "analysis/statement_analyzer.h"
#include "frontend/analysis_context.h"
#include "frontend/element_kinds.h"
#include "frontend/include_registry.h"
#include "frontend/source_object.h"
#include "frontend/source_unit.h"
#include "frontend/token_type.h"
#include "frontend/unit_kind.h"
#include "frontend/unit_text.h"
#include "parser/detail_records.h"

namespace {

// Units in these contexts become elements; below any other context no unit
// can lead back into one (only namespaces, templates and class heads do, and
// none of them stands in a function or enum body), so the walk stops there.
bool addsElements(int contextToken) {
  return contextToken == DECLARATION || contextToken == INCLASS || contextToken == INSTRUCT;
}

// The token at a file index; null outside the vector.
const SToken* tokenAt(const TokenVector& tokens, int index) {
  return index >= 0 && static_cast<size_t>(index) < tokens.size() ? &tokens[index] : nullptr;
}

int typeAt(const TokenVector& tokens, int index) {
  const SToken* token = tokenAt(tokens, index);
  return token != nullptr ? token->type : 0;
}

// The text of a note's key (a short one is kept in the key itself).
std::string noteText(uint32_t key) {
  const SToken token = SToken::withTextKey(0, IDENTIFIER, key);
  const char* text = token.text();
  return text != nullptr ? text : "";
}

// The name a class, struct, union, namespace or enum unit is written with.
std::string_view writtenName(const CSourceUnit& unit) {
  if (const auto* head = unit.detailAs<SClassHead>()) return head->name.name.view();
  if (const std::string* text = unit.detailText()) return *text;
  return {};
}

// typedef struct { ... } Point; names the struct Point: the text key of
// Point when the unit begins with typedef and the unit after it is a name
// and a semicolon (the empty text's key when that name has no text); else 0.
uint32_t typedefNameKey(const CSourceUnit& unit, const CSourceUnit& successor) {
  if (unit.tokens.empty() || successor.tokens.size() != 2) return 0;
  const TokenVector& tokens = *unit.tokenVector;
  if (typeAt(tokens, unit.tokens.front()) != WORD_TYPEDEF || typeAt(tokens, successor.tokens[0]) != IDENTIFIER ||
      typeAt(tokens, successor.tokens[1]) != SEMI)
    return 0;
  const uint32_t key = tokens[successor.tokens[0]].textKey();
  return key != 0 ? key : SToken(0, IDENTIFIER, "", 0).textKey();
}

bool isQualifier(int type) { return type == WORD_CONST || type == WORD_VOLATILE; }

// The built-in type words of a type written in another order or with words
// implied (unsigned int and unsigned, long int and long, signed and int)
// read as one: int is left out beside short, long, signed or unsigned,
// signed beside anything but char, and the rest stand in code order.
void normaliseTypeWords(std::vector<const SToken*>& words) {
  bool sized = false, isChar = false;
  for (const SToken* word : words) {
    sized |= word->type == WORD_SHORT || word->type == WORD_LONG || word->type == WORD_SIGNED ||
             word->type == WORD_UNSIGNED;
    isChar |= word->type == WORD_CHAR;
  }
  if (sized) std::erase_if(words, [](const SToken* word) { return word->type == WORD_INT; });
  if (!isChar && words.size() > 1) std::erase_if(words, [](const SToken* word) { return word->type == WORD_SIGNED; });
  if (words.size() == 1 && words.front()->type == WORD_SIGNED && !isChar) {
    static const SToken plainInt(0, WORD_INT, nullptr);
    words.front() = &plainInt;
  }
  std::stable_sort(words.begin(), words.end(), [](const SToken* a, const SToken* b) { return a->type < b->type; });
}

// Room the types are read into, kept from parameter to parameter.
struct STypeRoom {
  std::vector<const SToken*> type;
  std::vector<const SToken*> front;
};

// A parameter's type as its key reads it, the same however the type is
// written: scopes left out (std::string and string, Outer::Inner where the
// member's class implies Outer), and typename and the keys of elaborated
// types; the qualifiers of the named type after it (const T& and T const&
// alike) and those of the parameter itself left out (f(int) and
// f(const int), f(char*) and f(char* const) declare one function); the
// built-in type words in one order; >> read as the > > it closes.
// The type is the first `count` indices of the list.
void canonicalType(const TokenVector& tokens, const UnitTokenList& indices, size_t count, bool bounded,
                   STypeRoom& room) {
  static const SToken closeAngle(0, GT, nullptr);
  std::vector<const SToken*>& out = room.type;
  out.clear();
  for (size_t i = 0; i < count; ++i) {
    const SToken* token = tokenAt(tokens, indices[i]);
    if (token == nullptr) continue;
    const int next = i + 1 < count ? typeAt(tokens, indices[i + 1]) : 0;
    switch (token->type) {
      case WORD_TYPENAME: continue;
      case WORD_CLASS: case WORD_STRUCT: case WORD_UNION: case WORD_ENUM:
        if (next == IDENTIFIER || next == CLCL) continue;
        break;
      case IDENTIFIER:
        if (next == CLCL) {
          ++i;  // the scope and its ::
          continue;
        }
        break;
      case CLCL: continue;  // a global :: or one after template arguments
      case RS:
        out.push_back(&closeAngle);
        out.push_back(&closeAngle);
        continue;
      default: break;
    }
    out.push_back(token);
  }
  // The named type ends at the first pointer operator outside brackets.
  size_t named = out.size();
  int depth = 0;
  for (size_t i = 0; i < out.size() && named == out.size(); ++i) {
    const int type = out[i]->type;
    if (type == LT_ || type == LP || type == LB) ++depth;
    else if (type == GT || type == RP || type == RB) --depth;
    else if (depth == 0 && isPointerOperator(type)) named = i;
  }
  const SToken* isConst = nullptr;
  const SToken* isVolatile = nullptr;
  std::vector<const SToken*>& front = room.front;
  front.clear();
  depth = 0;
  for (size_t i = 0; i < named; ++i) {
    const int type = out[i]->type;
    if (type == LT_ || type == LP || type == LB) ++depth;
    else if (type == GT || type == RP || type == RB) --depth;
    if (depth == 0 && type == WORD_CONST) isConst = out[i];
    else if (depth == 0 && type == WORD_VOLATILE) isVolatile = out[i];
    else front.push_back(out[i]);
  }
  if (!front.empty() && std::all_of(front.begin(), front.end(), [](const SToken* t) { return isTypeWord(t->type); }))
    normaliseTypeWords(front);
  // Without pointers or bounds the qualifiers are the parameter's own.
  const bool own = named == out.size() && !bounded;
  if (isConst != nullptr && !own) front.push_back(isConst);
  if (isVolatile != nullptr && !own) front.push_back(isVolatile);
  size_t end = out.size();
  if (!bounded)
    while (end > named && isQualifier(out[end - 1]->type)) --end;
  front.insert(front.end(), out.begin() + static_cast<std::ptrdiff_t>(named),
               out.begin() + static_cast<std::ptrdiff_t>(end));
  out.swap(front);
}

// The key a function's parameters file it under: per parameter its type
// (as canonicalType reads it), then its array bounds (an index outside the
// file adds nothing); empty for no parameters and for (void). Made in key,
// whose room the next function's key takes over, with scratch room for the
// types.
void parameterKey(const CSourceUnit& unit, const SFunctionDeclaration& function, std::string& key, STypeRoom& room) {
  key.clear();
  const ParameterList& parameters = function.parameters;
  if (parameters.empty()) return;
  const TokenVector& tokens = *unit.tokenVector;
  const bool onlyVoid = parameters.size() == 1 && parameters[0].tokens.size() == 1 &&
                        parameters[0].boundTokens == 0 && typeAt(tokens, parameters[0].tokens[0]) == WORD_VOID;
  if (onlyVoid) return;
  appendSignatureCount(key, parameters.size());
  for (const SParameter& parameter : parameters) {
    const size_t all = parameter.tokens.size();
    const size_t typeCount = all - std::min<size_t>(parameter.boundTokens, all);
    canonicalType(tokens, parameter.tokens, typeCount, typeCount < all, room);
    size_t count = room.type.size();
    for (size_t i = typeCount; i < all; ++i) count += tokenAt(tokens, parameter.tokens[i]) != nullptr ? 1 : 0;
    appendSignatureCount(key, count);
    for (const SToken* token : room.type) appendSignatureToken(key, *token);
    for (size_t i = typeCount; i < all; ++i)
      if (const SToken* token = tokenAt(tokens, parameter.tokens[i])) appendSignatureToken(key, *token);
  }
}

}  // namespace

void CTreeBuilder::noteTokens(CSourceObject& file) {
  CTokenStore& store = file.tokenStore;
  const bool packed = store.isPacked();
  CTokenNotes& notes = store.notes;
  notes.clear();
  noteUnits(notes, file.units, 0, file.units.size(), nullptr);
  notes.seal();
  if (packed) store.pack();
}

void CTreeBuilder::noteUnits(CTokenNotes& notes, const UnitList& top, size_t from, size_t to,
                             const CSourceUnit* successor) {
  std::vector<const UnitList*> pending;
  std::string key;
  STypeRoom type;
  // The names of the list's functions that another of its functions has
  // (overloads, constructors): the views order those by line, which is
  // noted for them; a lone function's, rarely read, is read from its tokens.
  std::vector<std::string_view> names;
  std::vector<std::string_view> shared;
  auto sharedNames = [&](const UnitList& units, size_t first, size_t last) {
    names.clear();
    shared.clear();
    for (size_t i = first; i < last; ++i)
      if (const auto* function = units[i].detailAs<SFunctionDeclaration>()) names.push_back(function->name.name.view());
    std::sort(names.begin(), names.end());
    for (size_t i = 1; i < names.size(); ++i)
      if (names[i] == names[i - 1] && (shared.empty() || shared.back() != names[i])) shared.push_back(names[i]);
  };
  auto note = [&](const UnitList& units, size_t first, size_t last, const CSourceUnit* after) {
    sharedNames(units, first, last);
    for (size_t i = first; i < last; ++i) {
      const CSourceUnit& unit = units[i];
      if (const auto* function = unit.detailAs<SFunctionDeclaration>()) {
        parameterKey(unit, *function, key, type);
        if (!key.empty()) notes.add(&unit, kSignatureNote, SToken(0, IDENTIFIER, key.data(), key.size()).textKey());
        if (std::binary_search(shared.begin(), shared.end(), function->name.name.view()))
          notes.add(&unit, CTokenNotes::kLineTopic, static_cast<uint32_t>(unitLine(unit)) + 1);
      } else if (const auto* declaration = unit.detailAs<SDeclaration>()) {
        const STypeNames names = typeNamesOf(unit, *declaration);
        notes.add(&unit, names.alias ? kAliasTargetNote : kTypeNameNote, names.typeName);
        notes.add(&unit, kWrappedTypeNote, names.wrapped);
        if (names.alias && names.pointer) notes.add(&unit, kAliasPointerNote, names.typeName);
      }
      const CSourceUnit* next = i + 1 < last ? &units[i + 1] : after;
      if (elementKind(unit.kind).nameless != nullptr && next != nullptr && writtenName(unit).empty())
        notes.add(&unit, kTypedefNameNote, typedefNameKey(unit, *next));
      if (!unit.children.empty()) pending.push_back(&unit.children);
    }
  };
  note(top, from, to, successor);
  while (!pending.empty()) {
    const UnitList& units = *pending.back();
    pending.pop_back();
    note(units, 0, units.size(), nullptr);
  }
}

CTreeBuilder::CTreeBuilder(const CIncludeRegistry& registry, CSourceObject& file, int filter)
    : registry_(registry), file_(file), filter_(filter) {}

void CTreeBuilder::buildFileOnly(CClassRecord& root, SModelBuildState& shared, bool shown) {
  if (!file_.tokenStore.notes.taken()) noteTokens(file_);
  shared_ = &shared;
  shown_ = shown;
  if (file_.context != nullptr) file_.context->markBuilt(file_.path);
  if (root.children == nullptr) root.children = std::make_unique<ClassRecordSet>();
  walk(file_.units, *root.children, DECLARATION, true);
}

bool CTreeBuilder::matchFileOnly(CClassRecord& root, const SNamelessCounts& nameless, std::vector<SModelEntry>& entries,
                                 SNamelessCounts* namelessAfter) {
  if (root.children == nullptr) return false;
  if (!file_.tokenStore.notes.taken()) noteTokens(file_);
  SModelBuildState shared;
  shared.nameless = nameless;
  shared_ = &shared;
  shown_ = true;
  entries_ = &entries;
  missing_ = false;
  walk(file_.units, *root.children, DECLARATION, true);
  entries_ = nullptr;
  shared_ = nullptr;
  if (namelessAfter != nullptr) *namelessAfter = shared.nameless;
  return !missing_;
}

void CTreeBuilder::buildFileInto(CClassRecord& root, const SNamelessCounts& nameless, SModelPatch& patch) {
  if (!file_.tokenStore.notes.taken()) noteTokens(file_);
  if (root.children == nullptr) root.children = std::make_unique<ClassRecordSet>();
  SModelBuildState shared;
  shared.nameless = nameless;
  shared_ = &shared;
  shown_ = true;
  patch_ = &patch;
  owners_.clear();
  owners_[root.children.get()] = &root;
  if (file_.context != nullptr) file_.context->markBuilt(file_.path);
  walk(file_.units, *root.children, DECLARATION, true);
  patch.nameless = shared.nameless;
  patch_ = nullptr;
  shared_ = nullptr;
  owners_.clear();
}

CClassRecord* CTreeBuilder::addNew(ClassRecordSet& scope, std::unique_ptr<CClassRecord> element) {
  if (patch_ == nullptr) return scope.addMissing(std::move(element));
  // The scope's order stands, read by the views: the element goes in its
  // place rather than start an index over the whole scope.
  CClassRecord* added = scope.addInOrder(std::move(element));
  const auto owner = owners_.find(&scope);
  added->parent = owner != owners_.end() ? owner->second : nullptr;
  patch_->made.push_back(added);
  return added;
}

void CTreeBuilder::buildFromFile(CClassRecord& root, SModelBuildState& shared, bool shown) {
  // A registered file is walked once per rebuild: include lists share their
  // files, and walking every path through them would cost as many walks as
  // the include graph has paths, which grows without bound.
  shared.includesBuilt.resize(registry_.fileCount(), false);
  auto claim = [&](int number) -> CSourceObject* {
    if (number < 0 || static_cast<size_t>(number) >= shared.includesBuilt.size() || shared.includesBuilt[number])
      return nullptr;
    shared.includesBuilt[number] = true;
    return registry_.file(number);
  };
  struct Visit {
    const std::list<int>* includes;
    std::list<int>::const_iterator next;
  };
  std::vector<Visit> stack;
  auto build = [&](CTreeBuilder& builder, bool fileShown) {
    CSourceObject& file = builder.file_;
    // A file that took over an earlier analysis of the same name shows that
    // analysis first.
    if (file.reusesAnalysis && file.context != nullptr && !file.context->isBuilt(file.path))
      if (CSourceObject* reused = claim(file.reusedFile)) CTreeBuilder(registry_, *reused, filter_).buildFileOnly(root, shared, true);
    builder.buildFileOnly(root, shared, fileShown);
    stack.push_back({&file.includeList, file.includeList.begin()});
  };
  build(*this, shown);
  while (!stack.empty()) {
    Visit& top = stack.back();
    if (top.next == top.includes->end()) {
      stack.pop_back();
      continue;
    }
    if (CSourceObject* included = claim(*top.next++)) {
      CTreeBuilder builder(registry_, *included, filter_);
      build(builder, false);
    }
  }
}

bool CTreeBuilder::matchesFilter(int kind) const { return matchesElementFilter(filter_, kind); }

void CTreeBuilder::walk(UnitList& units, ClassRecordSet& scope, int contextToken, bool topLevel) {
  // The unit tree is as deep as the analysis let it grow, which is bounded.
  for (size_t i = 0; i < units.size(); ++i) {
    CSourceUnit& unit = units[i];
    CSourceUnit* successor = i + 1 < units.size() ? &units[i + 1] : nullptr;
    ClassRecordSet* inner = &scope;
    if (topLevel && filter_ != UNIT_ALL) {
      if (unit.kind == UNIT_EXTERN) {
        // A linkage specification's declarations stand at file scope.
        walk(unit.children, scope, DECLARATION, true);
        continue;
      }
      if (unit.kind == UNIT_TEMPLATE && filterLooksIntoScopes(filter_)) {
        // The declaration after a template head is its child: a class
        // template is a class to the filter.
        add(unit, successor, scope);
        walk(unit.children, scope, DECLARATION, true);
        pendingTemplate_ = false;  // a function template leaves it set
        continue;
      }
      if (unit.kind == UNIT_NAMESPACE && filterLooksIntoScopes(filter_)) {
        // Classes in namespaces pass a class filter too, inside the
        // namespaces that hold them; the namespace keeps only what passes.
        ClassRecordSet& inner = add(unit, successor, scope);
        walk(unit.children, inner, CStatementAnalyzer::childContext(unit), true);
        continue;
      }
      if (!matchesFilter(unit.kind)) continue;
      inner = &add(unit, successor, scope);
    } else if (addsElements(contextToken)) {
      inner = &add(unit, successor, scope);
    }
    const int childContext = CStatementAnalyzer::childContext(unit);
    if (!unit.children.empty() && addsElements(childContext)) walk(unit.children, *inner, childContext, false);
    // A template head whose declaration added nothing (a concept, a form
    // the grammar did not take) leaves no flag to the element after it.
    if (unit.kind == UNIT_TEMPLATE) pendingTemplate_ = false;
  }
}

ClassRecordSet& CTreeBuilder::add(CSourceUnit& unit, CSourceUnit* successor, ClassRecordSet& scope) {
  kind_ = unit.kind;
  signature_.clear();
  switch (elementKind(unit.kind).model) {
    case EModelEntry::kScope: {
      if (!nameScope(unit, successor)) return scope;
      // class A::B { ... } defined outside A is A's nested class.
      const auto* head = unit.detailAs<SClassHead>();
      ClassRecordSet* owner = head != nullptr ? scopeOf(scope, head->name.scopes) : &scope;
      if (owner == nullptr) return scope;
      return enter(*owner, unit, true);
    }
    case EModelEntry::kNamed:
      if (nameScope(unit, successor)) enter(scope, unit, false);
      return scope;
    case EModelEntry::kTemplateHead:
      // The declaration after the head is the unit's child; it takes the flag.
      pendingTemplate_ = true;
      return scope;
    case EModelEntry::kVariables:
      if (const auto* declaration = unit.detailAs<SDeclaration>()) addVariables(unit, *declaration, scope);
      return scope;
    case EModelEntry::kFunction:
      addFunction(unit, scope);
      return scope;
    case EModelEntry::kNone:
      return scope;
  }
  return scope;
}

bool CTreeBuilder::nameScope(CSourceUnit& unit, CSourceUnit* successor) {
  std::string name(writtenName(unit));
  if (name.empty() && successor != nullptr) {
    // typedef struct { ... } Point; names the struct Point, and the unit
    // Point ; is left without a kind so that it adds nothing of its own.
    if (const uint32_t key = file_.tokenStore.notes.find(&unit, kTypedefNameNote)) {
      name = noteText(key);
      successor->kind = UNIT_UNKNOWN;
    }
  }
  if (name.empty()) {
    if (!shared_->namelessSeen.emplace(file_.path, unit.firstToken).second) return false;
    // Numbered by kind, in the order the walk meets them.
    const SElementKind& kind = elementKind(unit.kind);
    name = kind.nameless + intToString(++shared_->nameless.of(kind));
  }
  name_ = std::move(name);
  return true;
}

void CTreeBuilder::addVariables(const CSourceUnit& unit, const SDeclaration& declaration, ClassRecordSet& scope) {
  // int a, *b, c; gives a, b and c: each further declarator holds its own
  // followers, taken in order after it.
  std::vector<const SDeclaration*> pending{&declaration};
  while (!pending.empty()) {
    const SDeclaration* next = pending.back();
    pending.pop_back();
    name_ = next->name.name;
    kind_ = UNIT_VARIABLE;
    // int A::count = 0; defines A's member.
    if (ClassRecordSet* owner = scopeOf(scope, next->name.scopes)) enter(*owner, unit, false);
    for (auto it = next->moreDeclarators.rbegin(); it != next->moreDeclarators.rend(); ++it) pending.push_back(&*it);
  }
}

void CTreeBuilder::addFunction(const CSourceUnit& unit, ClassRecordSet& scope) {
  const auto* function = unit.detailAs<SFunctionDeclaration>();
  if (function == nullptr) return;
  ClassRecordSet* owner = scopeOf(scope, function->name.scopes);
  if (owner == nullptr) return;
  // Copied into the room the last function's signature took.
  if (const uint32_t key = file_.tokenStore.notes.find(&unit, kSignatureNote)) {
    const SToken text = SToken::withTextKey(0, IDENTIFIER, key);
    signature_.assign(text.text() != nullptr ? text.text() : "");
  }
  name_ = function->name.name;
  enter(*owner, unit, false);
}

ClassRecordSet* CTreeBuilder::scopeOf(ClassRecordSet& scope, const CRecordScopes& scopes) {
  if (scopes.size() > kMaxScopes) return nullptr;
  ClassRecordSet* inner = &scope;
  for (std::string_view scopeName : scopes) {
    CClassRecord* found = inner->lookup(SElementKey{scopeName, {}});
    if (entries_ != nullptr && (found == nullptr || found->children == nullptr)) {
      missing_ = true;
      return nullptr;
    }
    if (found == nullptr) {
      found = addNew(*inner, std::make_unique<CClassRecord>(std::string(scopeName), UNIT_PLACEHOLDER_SCOPE));
    } else if (patch_ != nullptr) {
      noteBefore(*found);
      patch_->passed.push_back(found);
    }
    CClassRecord& owner = *found;
    if (owner.children == nullptr) owner.children = std::make_unique<ClassRecordSet>();
    inner = owner.children.get();
    if (patch_ != nullptr) owners_[inner] = &owner;
  }
  return inner;
}

int CTreeBuilder::fileNumber() {
  if (fileNumber_ < 0 && file_.context != nullptr) fileNumber_ = file_.context->addFileNumber(toLowerCopy(file_.path));
  return fileNumber_;
}

ClassRecordSet& CTreeBuilder::enter(ClassRecordSet& scope, const CSourceUnit& unit, bool isScope) {
  CClassRecord* found = scope.lookup(SElementKey{name_, signature_});
  if (entries_ != nullptr) {
    // Matching: the element must be there, and a scope its member set.
    if (found == nullptr || (isScope && found->children == nullptr)) {
      missing_ = true;
      return scope;
    }
    const auto* function = unit.detailAs<SFunctionDeclaration>();
    entries_->push_back({found, &unit, kind_, function != nullptr ? function->parameters.size() : 0, isScope,
                         pendingTemplate_, unit.hasBody});
    pendingTemplate_ = false;
    return isScope ? *found->children : scope;
  }
  if (found == nullptr) {
    auto created = std::make_unique<CClassRecord>(name_, kind_);
    created->shown = shown_;
    created->signature = signature_;
    found = addNew(scope, std::move(created));
  } else {
    noteBefore(*found);
  }
  CClassRecord& element = *found;
  if (patch_ != nullptr) {
    const auto* function = unit.detailAs<SFunctionDeclaration>();
    patch_->entries.push_back({found, &unit, kind_, function != nullptr ? function->parameters.size() : 0, isScope,
                               pendingTemplate_, unit.hasBody});
  }
  // typedef struct Node Node; struct Node { ... }: the element is the struct,
  // whichever of the two comes first.
  if ((element.kind == UNIT_VARIABLE || element.kind == UNIT_MULTIPLE_VARIABLE) &&
      elementKind(kind_).type)
    element.kind = kind_;
  element.isTemplate = pendingTemplate_;
  pendingTemplate_ = false;
  if (shown_) element.shown = true;
  fileNumber();  // numbered in the order files are met
  // The function index files an element under the parameters of its first
  // declaration, else of its first definition.
  bool filedUnder = false;
  if (unit.hasBody) {
    element.definitions.push_back(&unit);
    filedUnder = element.declarations.empty() && element.definitions.size() == 1;
  } else {
    element.declarations.push_back(&unit);
    filedUnder = element.declarations.size() == 1;
  }
  if (filedUnder) {
    const auto* function = unit.detailAs<SFunctionDeclaration>();
    // A count too large for the element's field is read from the unit.
    const size_t count = function != nullptr ? function->parameters.size() : 0;
    element.indexedParameters = count <= CClassRecord::kMostIndexedParameters ? static_cast<int>(count) : -1;
  }
  if (!isScope) return scope;
  if (element.kind == UNIT_PLACEHOLDER_SCOPE) element.kind = unit.kind;
  if (element.children == nullptr) element.children = std::make_unique<ClassRecordSet>();
  if (patch_ != nullptr) owners_[element.children.get()] = &element;
  return *element.children;
}
