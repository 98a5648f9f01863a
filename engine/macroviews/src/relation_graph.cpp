// The relation graph's model: its nodes from the classes of the code model,
// their member lines, their inheritance and reference links, the roles the
// links give them, and the roll states.
#include "macroviews/relation_graph.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "analysis/class_record.h"
#include "analysis/class_relation_index.h"
#include "frontend/source_unit.h"
#include "frontend/unit_kind.h"
#include "frontend/unit_text.h"
#include "host/engine_options.h"
#include "macroviews/tokens_by_file.h"
#include "parser/detail_records.h"

namespace {

// The function record of a member whose unit is a function; elements merge
// by name across kinds, so the unit is checked, not assumed.
const SFunctionDeclaration* functionRecord(const CClassRecord& member) {
  const CSourceUnit* unit = member.firstUnit();
  if (unit == nullptr || !unit->isFunction() || unit->tokenVector == nullptr) return nullptr;
  return unit->detailAs<SFunctionDeclaration>();
}

// The type tokens' text; a list that points outside the file gives nothing.
std::string typeText(const CSourceUnit& unit, const UnitTokenList& tokens) {
  try {
    return joinTokenText(*unit.tokenVector, tokens, true);
  } catch (const std::out_of_range&) {
    return {};
  }
}

// Bit sets of one bit per node.
class CNodeBits {
 public:
  explicit CNodeBits(size_t count) : words_((count + 31) / 32, 0) {}
  void set(int index) { words_[static_cast<size_t>(index) / 32] |= 1u << (index % 32); }
  bool test(int index) const { return (words_[static_cast<size_t>(index) / 32] >> (index % 32)) & 1u; }

 private:
  std::vector<uint32_t> words_;
};

// The classes under an element, each a node of the graph, depth first,
// with their names' handles read while the walk is at them.
struct SFoundClass {
  const CClassRecord* element;
  uint32_t name;
};
void collectClasses(const CClassRecord& element, std::vector<SFoundClass>& out) {
  if (!element.children) return;
  for (const auto& child : *element.children) {
    if (child->kind == UNIT_CLASS) out.push_back({child.get(), child->name.handle()});
    collectClasses(*child, out);
  }
}

// The method lines of a node's model and of the types nested in it.
void collectMethods(SRelationNodeModel& model, std::vector<SRelationMethod*>& out) {
  for (SRelationMethod& method : model.methods) out.push_back(&method);
  for (SRelationNodeModel& nested : model.nested) collectMethods(nested, out);
}

}  // namespace

bool CMacroRelationGraph::showInheritance() const { return options_ == nullptr || options_->relationShowInheritance; }
bool CMacroRelationGraph::showReference() const { return options_ == nullptr || options_->relationShowReference; }
bool CMacroRelationGraph::grouping() const { return options_ == nullptr || options_->relationGrouping; }
int CMacroRelationGraph::shownOptions() const {
  return (showInheritance() ? 1 : 0) | (showReference() ? 2 : 0) | (grouping() ? 4 : 0);
}

bool CMacroRelationGraph::arrangementStands() const { return arranged_ && arrangedFor_ == shownOptions(); }

bool CMacroRelationGraph::placementStands(int width) const {
  return placed_ && placedFor_.width == width && placedFor_.top == top_ && placedFor_.spacing == spacing_ &&
         placedFor_.options == shownOptions();
}

bool CMacroRelationGraph::build(const FileTokenNotes* notes) {
  if (modelRoot_ == nullptr || built_) return false;
  // One walk of the model: the nodes point at each other, so their list
  // is made to its size at once.
  std::vector<SFoundClass> classes;
  collectClasses(*modelRoot_, classes);
  nodes_.resize(classes.size());
  nodeOf_.reserve(classes.size());
  std::vector<uint32_t> names;
  names.reserve(classes.size());
  for (size_t i = 0; i < classes.size(); ++i) {
    nodes_[i].model.element = classes[i].element;
    nodeOf_.emplace(classes[i].element, &nodes_[i]);
    names.push_back(classes[i].name);
  }
  nameSharedTitles(names);
  built_ = true;
  arranged_ = placed_ = false;
  setAllRolled(true);
  buildLinks(notes);
  return true;
}

void CMacroRelationGraph::readOpenLines() {
  // A node shows its member lines only once it is open: they are made then,
  // and its methods' parameter and type texts read from their units'
  // tokens, file by file, so that a project's classes hold their files'
  // tokens unpacked one file at a time. A new graph, all closed, holds no
  // lines: a project's classes have hundreds of thousands.
  std::vector<SRelationMethod*> methods;
  for (SRelationNode& node : nodes_) {
    if (node.linesRead || !node.model.title.open) continue;
    buildNodeMembers(node.model);
    collectMethods(node.model, methods);
    node.linesRead = true;
  }
  if (methods.empty()) return;
  readFileByFile(
      methods, [](const SRelationMethod* method) { return method->member->firstUnit(); },
      [](SRelationMethod* method) {
        method->parameterText = parameterText(*method->member);
        method->typeText = memberTypeText(*method->member);
      });
}

void CMacroRelationGraph::reset() {
  placement_.clear();
  routes_.clear();
  nodeOf_.clear();
  nodes_.clear();
  built_ = measured_ = arranged_ = placed_ = false;
  contentWidth_ = 0;
  contentHeight_ = 0;
}

bool SRelationNodeModel::anySectionLines() const {
  return !attributes.empty() || !methods.empty() || !nested.empty() ||
         (element != nullptr && element->children && !element->children->empty());
}

std::string_view SRelationNodeModel::titleText() const {
  if (!scopedName.empty()) return scopedName;
  return element != nullptr ? element->name.view() : std::string_view();
}

void CMacroRelationGraph::nameSharedTitles(const std::vector<uint32_t>& names) {
  // Classes of one name in different scopes would be boxes of one title:
  // each of them shows the scopes it stands in, "::" alone for the file
  // scope. Names of one text share their handle: found by it, no text is
  // read.
  std::vector<uint32_t> sorted(names);
  std::sort(sorted.begin(), sorted.end());
  auto shared = [&](uint32_t handle) {
    const auto first = std::lower_bound(sorted.begin(), sorted.end(), handle);
    return first + 1 < sorted.end() && first[1] == handle;
  };
  std::vector<std::string_view> scopes;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (!shared(names[i])) continue;
    const CClassRecord& element = *nodes_[i].model.element;
    scopes.clear();
    size_t size = element.name.size();
    for (const CClassRecord* scope = element.parent; scope != nullptr && scope->parent != nullptr;
         scope = scope->parent) {
      scopes.push_back(scope->name.view());
      size += scopes.back().size() + 2;
    }
    std::string& title = nodes_[i].model.scopedName;
    title.reserve(size + 2);
    if (scopes.empty()) title = "::";
    for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) title.append(*scope).append("::");
    title.append(element.name.view());
  }
}

void CMacroRelationGraph::buildNodeMembers(SRelationNodeModel& model) {
  if (model.element == nullptr || !model.element->children) return;
  // The lists are made to their size: a project's classes hold hundreds of
  // thousands of member lines.
  size_t counts[3] = {0, 0, 0};  // attributes, methods, nested types
  for (const auto& child : *model.element->children) {
    const int group = unitKindGroup(child->kind);
    ++counts[group == UNIT_VARIABLE ? 0 : group == UNIT_FUNCTION ? 1 : 2];
  }
  model.attributes.reserve(counts[0]);
  model.methods.reserve(counts[1]);
  model.nested.reserve(counts[2]);
  for (const auto& child : *model.element->children) {
    const CClassRecord& member = *child;
    const int group = unitKindGroup(member.kind);
    if (group == UNIT_VARIABLE) {
      model.attributes.push_back({accessPrefix(member) + member.name, 0, 0, &member});
    } else if (group == UNIT_FUNCTION) {
      SRelationMethod method;
      method.text = accessPrefix(member) + member.name;
      method.member = &member;
      model.methods.push_back(std::move(method));
    } else {
      model.nested.emplace_back(&member);
      buildNodeMembers(model.nested.back());
    }
  }
}

std::string CMacroRelationGraph::accessPrefix(const CClassRecord& member) {
  const CSourceUnit* unit = member.firstUnit();
  const int access = unit != nullptr ? memberAccess(*unit) : ACCESS_NONE;
  if (access == ACCESS_PROTECTED) return "# ";
  if (access == ACCESS_PRIVATE) return "- ";
  return "+ ";
}

std::string CMacroRelationGraph::parameterText(const CClassRecord& member) {
  std::string text = " (";
  if (const SFunctionDeclaration* record = functionRecord(member)) {
    const CSourceUnit& unit = *member.firstUnit();
    for (size_t i = 0; i < record->parameters.size(); ++i) {
      if (i > 0) text += ", ";
      text += typeText(unit, record->parameters[i].typeTokens());
    }
  }
  return text + ")";
}

std::string CMacroRelationGraph::memberTypeText(const CClassRecord& member) {
  const SFunctionDeclaration* record = functionRecord(member);
  if (record == nullptr) return {};
  const std::string type = typeText(*member.firstUnit(), record->typeTokens);
  return type.empty() ? std::string() : " : " + type;
}

void CMacroRelationGraph::buildLinks(const FileTokenNotes* notes) {
  // Whether a name is an alias is read from the notes, not from tokens
  // that would stay unpacked after.
  CTypeNameResolver resolver(*modelRoot_, notes);
  for (size_t i = 0; i < nodes_.size(); ++i) {
    SRelationNode& node = nodes_[i];
    node.index = static_cast<int>(i);
    const CClassRecord& element = *node.model.element;
    if (!element.definitions.empty()) addBaseLinks(node, element, resolver);
    addReferenceLinks(node, element);
  }
}

void CMacroRelationGraph::addBaseLinks(SRelationNode& node, const CClassRecord& element, CTypeNameResolver& resolver) {
  // Only a class head carries bases; an element merged with a unit of
  // another kind reads none.
  const SClassHead* head = element.definitions.front()->detailAs<SClassHead>();
  if (head == nullptr) return;
  for (const SBaseSpecifier& base : head->bases) {
    if (SRelationNode* found = findBaseNode(element, base.name, resolver))
      node.inheritance.push_back({found, base.access, base.isVirtual});
  }
}

SRelationNode* CMacroRelationGraph::findBaseNode(const CClassRecord& element, const SQualifiedName& base,
                                                 CTypeNameResolver& resolver) {
  // A base written with template arguments (TBase<int>) names the class
  // TBase. It is looked up as C++ looks it up: in the scope around the class,
  // then in each scope around that one out to the file scope, each with the
  // bases and using-declarations it has; ::N::B from the file scope only. A
  // base named through an alias (using Base = TBase<int>; typedef) derives
  // from the class the alias names.
  std::string name = base.isRelative ? std::string() : std::string("::");
  for (std::string_view scope : base.scopes) name.append(scope).append("::");
  const std::string_view written = base.name.view();
  name += written.substr(0, written.find('<'));
  const CClassRecord* scope = element.parent != nullptr ? element.parent : modelRoot_;
  bool pointer = false;
  const CClassRecord* found = resolver.classFor(resolver.resolveTypeName(*scope, name), pointer);
  return found != nullptr ? findNode(found) : nullptr;
}

void CMacroRelationGraph::addReferenceLinks(SRelationNode& node, const CClassRecord& element) {
  node.references.reserve(element.valueUsers().size() + element.pointerUsers().size());
  // The user sets are ordered by address; the links follow the node order
  // so that groups come out the same on every run.
  int secondSet = 0;
  for (const auto* users : {&element.valueUsers(), &element.pointerUsers()}) {
    std::vector<SRelationNode*> found;
    for (const CClassRecord* user : *users)
      if (SRelationNode* userNode = findNode(user)) found.push_back(userNode);
    std::sort(found.begin(), found.end());
    for (SRelationNode* userNode : found) node.references.push_back({userNode, secondSet});
    secondSet = 1;
  }
}

SRelationNode* CMacroRelationGraph::findNode(const CClassRecord* element) {
  if (!nodeOf_.empty()) {
    auto found = nodeOf_.find(element);
    return found != nodeOf_.end() ? found->second : nullptr;
  }
  for (SRelationNode& node : nodes_)
    if (node.model.element == element) return &node;
  return nullptr;
}

void CMacroRelationGraph::computeRoles() {
  const size_t n = nodes_.size();
  CNodeBits isBase(n), isDerived(n), uses(n), isUsed(n);
  for (SRelationNode& node : nodes_) node.role = 0;
  if (showInheritance()) {
    for (const SRelationNode& node : nodes_) {
      for (const SRelationLink& link : node.inheritance) {
        isDerived.set(node.index);
        isBase.set(link.base->index);
      }
    }
  }
  if (showReference()) {
    for (const SRelationNode& node : nodes_) {
      for (const SReferenceLink& link : node.references) {
        isUsed.set(node.index);
        uses.set(link.user->index);
      }
    }
  }
  for (SRelationNode& node : nodes_) {
    const int j = node.index;
    if (isBase.test(j)) node.role = isDerived.test(j) ? 25 : 50;
    if (uses.test(j)) node.role = node.role != 0 ? 0 : (isUsed.test(j) ? -25 : -50);
  }
}

void CMacroRelationGraph::setAllRolled(bool roll) {
  measured_ = false;
  for (SRelationNode& node : nodes_) {
    SRelationNodeModel& model = node.model;
    model.title.open = model.attributeBlock.open = model.methodBlock.open = model.etcBlock.open = !roll;
    model.showParameters = model.showTypes = !roll;
  }
}

void CMacroRelationGraph::setRollStates(int all, int attributes, int methods) {
  measured_ = false;
  auto apply = [](int code, bool& flag) {
    if (code == 1) flag = false;
    if (code == 2) flag = true;
  };
  for (SRelationNode& node : nodes_) {
    SRelationNodeModel& model = node.model;
    apply(all, model.title.open);
    apply(attributes, model.attributeBlock.open);
    apply(methods, model.methodBlock.open);
    apply(methods, model.showParameters);
    apply(methods, model.showTypes);
  }
}
