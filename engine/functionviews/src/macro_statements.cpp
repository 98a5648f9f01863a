#include "functionviews/macro_statements.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "frontend/token_type.h"
#include "frontend/unit_splitter.h"
#include "functionviews/statement_node.h"
#include "parser/detail_records.h"

namespace {

using Nodes = std::vector<SStatementNode>;
using Units = std::vector<const CSourceUnit*>;
using SExit = CMacroStatements::SExit;

// Where a statement begins: its first own token (its extent may begin with
// the line end before it).
int startOf(const CSourceUnit& unit) { return unit.tokens.empty() ? unit.firstToken : unit.tokens.front(); }
int startOf(const SStatementNode& node) { return startOf(*node.units.front()); }
int endOf(const SStatementNode& node) { return node.units.front()->lastToken; }

// The statements that carry a body of nested statements.
bool isCompound(int kind) {
  const SStatementKind* row = findStatementKind(kind);
  return row != nullptr && row->compound;
}

bool tokenIs(const CSourceUnit& unit, int index, int type) {
  const TokenVector* tokens = unit.tokenVector;
  return tokens != nullptr && index >= 0 && static_cast<size_t>(index) < tokens->size() &&
         (*tokens)[static_cast<size_t>(index)].type == type;
}

// The statement ";" alone at the file index: the one a call is written with.
bool isLoneSemicolon(const SStatementNode& node, int index) {
  const CSourceUnit& unit = *node.units.front();
  return unit.kind == UNIT_EXPRESSION_STATEMENT && node.children.empty() && unit.tokens.size() == 1 &&
         unit.tokens[0] == index && tokenIs(unit, index, SEMI);
}

// A while whose condition is a constant false: the end of a do-while(0),
// whose body runs once.
bool isFalseWhile(const CSourceUnit& unit) {
  if (unit.kind != UNIT_WHILE || unit.tokenVector == nullptr) return false;
  const UnitTokenList* condition = unit.detailTokens();
  if (condition == nullptr) return false;
  const TokenVector& tokens = *unit.tokenVector;
  int constants = 0;
  for (int index : *condition) {
    if (index < 0 || static_cast<size_t>(index) >= tokens.size()) return false;
    const SToken& token = tokens[static_cast<size_t>(index)];
    if (token.type == LP || token.type == RP) continue;
    const char* text = token.text();
    // 0 scans as an octal number.
    const bool zero = (token.type == INTEGERNUMBER || token.type == OCTALNUMBER) && text != nullptr &&
                      std::string_view(text) == "0";
    if (!zero && token.type != WORD_FALSE) return false;
    ++constants;
  }
  return constants == 1;
}

// The kind of the jump the unit is (a throw however it is written), 0 for
// none.
int jumpKindOf(const CSourceUnit& unit) {
  if (isThrowStatement(unit)) return UNIT_THROW;
  return statementKind(unit.kind).jump != JUMP_NONE ? unit.kind : 0;
}

// Whether the statement's body (a brace block, or the one statement it
// governs) begins at or after the file index: the source writes it.
bool bodyFollows(const SStatementNode& node, int index) {
  // The ";" a call is written with is no body (do { } while (0);).
  if (node.children.size() == 1 && isLoneSemicolon(node.children.front(), index)) return false;
  if (!node.children.empty())
    return std::all_of(node.children.begin(), node.children.end(),
                       [index](const SStatementNode& child) { return startOf(child) >= index; });
  return node.hasBody && CUnitSplitter::bodyOpening(*node.units.front()) >= index;
}

Units pointersTo(const UnitList& units) {
  Units out;
  for (const CSourceUnit& unit : units)
    if (!unit.isPreprocessing()) out.push_back(&unit);
  return out;
}

// The unit at k and what belongs to it among the siblings after it (an if's
// else branches, a do's while); next becomes the index after them.
SExit exitAt(const Units& units, size_t k, bool inLoop, bool inSwitch, size_t& next) {
  const CSourceUnit& unit = *units[k];
  next = k + 1;
  if (const int jump = jumpKindOf(unit); jump != 0) {
    // A break or continue that its own loop or switch takes stays inside.
    if ((jump == UNIT_BREAK && (inLoop || inSwitch)) || (jump == UNIT_CONTINUE && inLoop)) return {};
    return {jump, true, &unit};
  }
  const Units children = pointersTo(unit.children);
  switch (unit.kind) {
    case UNIT_IF:
    case UNIT_ELSE_IF: {
      // The chain leaves always when every branch does and an else ends it.
      SExit found;
      bool every = true;
      bool closed = false;
      for (size_t b = k; b < units.size(); ++b) {
        const int kind = units[b]->kind;
        if (b > k && kind != UNIT_ELSE_IF && kind != UNIT_ELSE) break;
        const SExit branch = CMacroStatements::exitOf(pointersTo(units[b]->children), inLoop, inSwitch);
        if (found.kind == 0) found = branch;
        every = every && branch.always;
        closed = kind == UNIT_ELSE;
        next = b + 1;
        if (closed) break;
      }
      found.always = found.kind != 0 && every && closed;
      return found;
    }
    case UNIT_DO: {
      // do { ... } while (0) runs its body once: a jump there leaves as it
      // would without the loop, but a break or continue is the loop's own.
      if (k + 1 < units.size() && isFalseWhile(*units[k + 1])) {
        next = k + 2;
        return CMacroStatements::exitOf(children, true, inSwitch);
      }
      SExit body = CMacroStatements::exitOf(children, true, inSwitch);
      body.always = false;
      return body;
    }
    case UNIT_FOR:
    case UNIT_WHILE: {
      SExit body = CMacroStatements::exitOf(children, true, inSwitch);
      body.always = false;
      return body;
    }
    case UNIT_SWITCH: {
      SExit body = CMacroStatements::exitOf(children, inLoop, true);
      body.always = false;
      return body;
    }
    case UNIT_JUST_BRACE:
    case UNIT_LABEL:
    case UNIT_TRY:
      return CMacroStatements::exitOf(children, inLoop, inSwitch);
    default: {
      SExit body = CMacroStatements::exitOf(children, inLoop, inSwitch);
      body.always = false;
      return body;
    }
  }
}

}  // namespace

SExit CMacroStatements::exitOf(const Units& units, bool inLoop, bool inSwitch) {
  SExit found;
  size_t k = 0;
  while (k < units.size()) {
    size_t next = k + 1;
    const SExit exit = exitAt(units, k, inLoop, inSwitch, next);
    if (exit.always) return exit;  // what follows never runs
    if (found.kind == 0) found = exit;
    k = next;
  }
  return found;
}

const SMacroUse* CMacroStatements::useAt(int index) const {
  if (uses_ == nullptr || index < 0) return nullptr;
  const auto at = static_cast<uint32_t>(index);
  // The last use that starts at or before the index: an empty one at the
  // index, or one whose tokens hold it.
  auto after = std::upper_bound(uses_->begin(), uses_->end(), at,
                                [](uint32_t value, const SMacroUse& use) { return value < use.first; });
  if (after == uses_->begin()) return nullptr;
  const SMacroUse& use = *std::prev(after);
  return at < use.end || (use.first == use.end && use.first == at) ? &use : nullptr;
}

const CSourceUnit* CMacroStatements::makeCallUnit(const TokenVector* tokens, int kind, int first, int last,
                                                  int conditionLast) {
  CSourceUnit& unit = units_.emplace_back(tokens);
  unit.kind = kind;
  unit.kindDecided = true;
  unit.firstToken = first;
  unit.lastToken = last;
  for (int index = first; index <= last; ++index) {
    const int type = (*tokens)[static_cast<size_t>(index)].type;
    if (type != ENDLINE && type != LEXERROR) unit.tokens.push_back(index);
  }
  if (kind == UNIT_IF || kind == UNIT_ELSE_IF || kind == UNIT_WHILE || kind == UNIT_SWITCH || kind == UNIT_FOR ||
      kind == UNIT_CATCH) {
    UnitTokenList condition;
    for (int index : unit.tokens)
      if (index <= conditionLast) condition.push_back(index);
    if (kind == UNIT_FOR)
      unit.makeDetail<SForHeader>().conditionTokens = condition;
    else
      unit.makeDetail<STokenListDetail>(condition);
  }
  return &unit;
}

const CSourceUnit* CMacroStatements::makeKeywordUnit(const SExit& exit, int line) {
  TokenVector& tokens = keywords_.emplace_back();
  const int keyword = exit.kind == UNIT_RETURN   ? WORD_RETURN
                      : exit.kind == UNIT_THROW  ? WORD_THROW
                      : exit.kind == UNIT_GOTO   ? WORD_GOTO
                      : exit.kind == UNIT_BREAK  ? WORD_BREAK
                                                 : WORD_CONTINUE;
  tokens.emplace_back(line, keyword, nullptr);
  const std::string* label = exit.kind == UNIT_GOTO && exit.unit != nullptr ? exit.unit->detailText() : nullptr;
  if (label != nullptr) tokens.emplace_back(line, IDENTIFIER, label->c_str());
  // These tokens are no file's: their texts are the tokens themselves.
  CSourceUnit& unit = units_.emplace_back(&tokens);
  unit.kind = exit.kind;
  unit.kindDecided = true;
  unit.firstToken = 0;
  unit.lastToken = static_cast<int>(tokens.size()) - 1;
  for (int index = 0; index < static_cast<int>(tokens.size()); ++index) unit.tokens.push_back(index);
  if (label != nullptr) unit.makeDetail<STextDetail>(*label);
  return &unit;
}

void CMacroStatements::fold(Nodes& nodes, const std::vector<SMacroUse>& uses, int bodyStart) {
  if (uses.empty() || nodes.empty()) return;
  uses_ = &uses;
  // A body the call of its head writes whole: what the source writes of
  // it is the call.
  const SMacroUse* use = useAt(startOf(nodes.front()));
  if (use != nullptr && static_cast<int>(use->first) < bodyStart && endOf(nodes.back()) < static_cast<int>(use->end)) {
    const CSourceUnit& first = *nodes.front().units.front();
    SStatementNode whole;
    whole.kind = UNIT_EXPRESSION_STATEMENT;
    whole.units.push_back(makeCallUnit(first.tokenVector, UNIT_EXPRESSION_STATEMENT, startOf(first),
                                       endOf(nodes.back()), endOf(nodes.back())));
    nodes.clear();
    nodes.push_back(std::move(whole));
    return;
  }
  foldLevel(nodes);
}

void CMacroStatements::foldLevel(Nodes& nodes) {
  Nodes out;
  out.reserve(nodes.size());
  int previousEnd = -1;
  size_t i = 0;
  while (i < nodes.size()) {
    const CSourceUnit& unit = *nodes[i].units.front();
    const SMacroUse* use = useAt(startOf(unit));
    // The rest of a call whose statement stands a level deeper (the while of
    // a do-while(0) after a case label or a brace-less if, whose do the
    // label or the if took as its statement) is drawn with that statement.
    if (use != nullptr && use->first != use->end && previousEnd >= static_cast<int>(use->first) &&
        unit.lastToken <= static_cast<int>(use->end)) {
      ++i;
      continue;
    }
    // A statement begun before the call is not the call's; a macro that
    // expands to nothing leaves the statement the source's own (its text
    // reads the call before it).
    if (use == nullptr || use->first == use->end || previousEnd >= static_cast<int>(use->first)) {
      foldLevel(nodes[i].children);
      previousEnd = std::max(previousEnd, unit.lastToken);
      out.push_back(std::move(nodes[i++]));
      continue;
    }
    i = foldCall(nodes, i, *use, out, previousEnd);
  }
  nodes = std::move(out);
}

size_t CMacroStatements::foldCall(Nodes& nodes, size_t i, const SMacroUse& use, Nodes& out, int& previousEnd) {
  const CSourceUnit& unit = *nodes[i].units.front();
  const int end = static_cast<int>(use.end);
  // The statements that begin inside the expansion, and the ";" after the
  // call when it stands alone.
  size_t j = i;
  while (j + 1 < nodes.size() && startOf(nodes[j + 1]) < end) ++j;
  int last = std::max(endOf(nodes[j]), end - 1);
  if (endOf(nodes[j]) < end && j + 1 < nodes.size() && isLoneSemicolon(nodes[j + 1], end)) {
    ++j;
    last = end;
  }
  // The ";" the call is written with, also where a statement a level up
  // holds it.
  if (last == end - 1 && tokenIs(unit, end, SEMI)) last = end;
  SStatementNode& lastNode = nodes[j];
  const int first = std::min(startOf(unit), static_cast<int>(use.first));

  // A head whose body the source writes: the innermost statement of the
  // expansion whose nested statements all begin after it.
  SStatementNode* head = isCompound(lastNode.kind) ? &lastNode : nullptr;
  while (head != nullptr && head->children.size() == 1 && startOf(head->children.front()) < end &&
         isCompound(head->children.front().kind))
    head = &head->children.front();
  if (head != nullptr && bodyFollows(*head, end) && head->kind != UNIT_ELSE) {
    SStatementNode node;
    node.kind = head->kind;
    node.hasBody = head->hasBody;
    node.units.push_back(makeCallUnit(unit.tokenVector, head->kind, first, end - 1, end - 1));
    node.children = std::move(head->children);
    foldLevel(node.children);
    out.push_back(std::move(node));
    previousEnd = std::max(previousEnd, endOf(lastNode));
    return j + 1;
  }
  // A statement of its own that merely begins with a macro (a type, a
  // value, a jump with its value) keeps its unit: its text reads the call.
  if (i == j && !isCompound(nodes[i].kind)) {
    previousEnd = std::max(previousEnd, unit.lastToken);
    out.push_back(std::move(nodes[i]));
    return i + 1;
  }
  Units group;
  for (size_t k = i; k <= j; ++k) group.push_back(nodes[k].units.front());
  out.push_back(callNode(group, unit.tokenVector, first, last));
  previousEnd = std::max(previousEnd, last);
  return j + 1;
}

SStatementNode CMacroStatements::callNode(const Units& group, const TokenVector* tokens, int first, int last) {
  const SExit exit = exitOf(group);
  // A decision's text is the call without the ";" it is written with.
  const int callLast = last > first && tokenIs(*group.front(), last, SEMI) ? last - 1 : last;
  SStatementNode node;
  if (exit.always) {
    // A call that always leaves is the jump it takes.
    node.kind = exit.kind;
    node.units.push_back(makeCallUnit(tokens, exit.kind, first, last, callLast));
    if (exit.kind == UNIT_GOTO && exit.unit != nullptr && exit.unit->detailText() != nullptr)
      units_.back().makeDetail<STextDetail>(*exit.unit->detailText());
  } else if (exit.kind != 0) {
    // One that may leave is a decision with the jump as its branch.
    node.kind = UNIT_IF;
    node.units.push_back(makeCallUnit(tokens, UNIT_IF, first, last, callLast));
    SStatementNode jump;
    jump.kind = exit.kind;
    jump.units.push_back(makeKeywordUnit(exit, (*tokens)[static_cast<size_t>(first)].line));
    node.children.push_back(std::move(jump));
  } else {
    node.kind = UNIT_EXPRESSION_STATEMENT;
    node.units.push_back(makeCallUnit(tokens, UNIT_EXPRESSION_STATEMENT, first, last, callLast));
  }
  return node;
}
