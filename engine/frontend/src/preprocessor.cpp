#include "frontend/preprocessor.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "frontend/analysis_context.h"
#include "frontend/condition_evaluator.h"
#include "frontend/console_line.h"
#include "frontend/define_parser.h"
#include "frontend/include_registry.h"
#include "frontend/large_block.h"
#include "frontend/log_prefix.h"
#include "frontend/source_object.h"
#include "frontend/token_type.h"
#include "frontend/unit_text.h"
#include "platform/engine_error.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// The prefix of the failures failed() throws, which wrote their own line.
constexpr const char* kFailedPrefix = "Preprocessing";

const char* const kElseWithoutIf = "cannot preprocessing Else because there is no if or if(n)def.";
const char* const kElseWithoutEnd = "cannot handle preprocessing Else";
const char* const kElifWithoutIf = "cannot preprocessing Elif because there is no if or if(n)def.";

// A directive word outside a directive and the name it becomes.
const char* directiveWordSpelling(int type) {
  switch (type) {
    case WORD_INCLUDE: return "include";
    case WORD_DEFINE: return "define";
    case WORD_PRAGMA: return "pragma";
    case WORD_ERROR: return "error";
    case WORD_LINE: return "line";
    case WORD_ENDIF: return "endif";
    case WORD_ELIF: return "elif";
    case WORD_IFDEF: return "ifdef";
    case WORD_IFNDEF: return "ifndef";
    case WORD_UNDEF: return "undef";
    default: return nullptr;
  }
}

// The pragma operators, _Pragma("...") and __pragma(...), leave nothing
// wherever they stand, in code and in what macros expand to: to the pass
// they are macros of an empty body that take any arguments.
std::shared_ptr<const SMacroDefinition> pragmaOperator(const char* name) {
  SMacroDefinition definition;
  definition.name = name;
  definition.functionLike = true;
  definition.variadic = true;
  definition.parameters = {"__VA_ARGS__"};
  return std::make_shared<const SMacroDefinition>(std::move(definition));
}

// Made as the library loads and shared, as a definition never changes.
const std::shared_ptr<const SMacroDefinition> kPragmaOperators[] = {pragmaOperator("_Pragma"),
                                                                    pragmaOperator("__pragma")};

// A project file's table knows the pragma operators, unless the file
// defines words of those names itself.
void definePragmaOperators(MacroTable& macros) {
  for (const auto& pragma : kPragmaOperators)
    if (macros.find(pragma->name) == nullptr) macros.define(pragma->name, pragma);
}

bool isPrecompiledHeader(const std::string& path) {
  return path.size() >= 8 && platform::toLowerAscii(path.substr(path.size() - 8)) == "stdafx.h";
}

}  // namespace

CPreprocessor::CPreprocessor(CProjectFile& projectFile, CAnalysisContext& context, CIncludeRegistry& includes)
    : CPreprocessor(projectFile, context, includes, projectFile.tokenStore.tokens,
                    projectFile.tokenStore.tokens.size(), nullptr) {}

CPreprocessor::CPreprocessor(CIncludedFile& includedFile, CAnalysisContext& context,
                             CIncludeRegistry& includes, std::set<std::string>& pragmaOnceFiles,
                             MacroTable& macrosInUse, std::vector<SOpenFile>& includeChain,
                             CExpansionBudget& budget,
                             std::unordered_set<const CSourceObject*>& macrosTaken)
    : tokens(includedFile.tokenStore.tokens),
      includeList(includedFile.includeList),
      context(context),
      includes(includes),
      macros(macrosInUse),
      effect(&includedFile.macroEffect),
      path(includedFile.path),
      file(includedFile),
      pragmaOnceFiles(pragmaOnceFiles),
      includeChain(includeChain),
      budget(budget),
      macrosTaken(macrosTaken),
      expander(includedFile.tokenStore.tokens, macrosInUse, &budget) {}

CPreprocessor::CPreprocessor(CProjectFile& projectFile, CAnalysisContext& context, CIncludeRegistry& includes,
                             TokenVector& stretch, size_t fileTokens)
    : CPreprocessor(projectFile, context, includes, stretch, fileTokens, &projectFile.tokenStore.tokens) {}

CPreprocessor::CPreprocessor(CProjectFile& projectFile, CAnalysisContext& context, CIncludeRegistry& includes,
                             TokenVector& input, size_t budgetTokens, TokenVector* fileTokens)
    : tokens(input),
      includeList(projectFile.includeList),
      context(context),
      includes(includes),
      macros(projectFile.macros),
      effect(nullptr),
      path(projectFile.path),
      file(projectFile),
      pragmaOnceFiles(projectFile.pragmaOnceFiles),
      ownChain{{platform::toLowerAscii(projectFile.path), projectFile.path}},
      includeChain(ownChain),
      ownBudget(kMinExpansionBudget + kExpansionBudgetPerToken * budgetTokens),
      budget(ownBudget),
      macrosTaken(ownMacrosTaken),
      expander(input, projectFile.macros, &ownBudget),
      fileTokens_(fileTokens),
      macroUses_(context.recordMacroUses ? &projectFile.tokenStore.macroUses : nullptr) {
  definePragmaOperators(projectFile.macros);
}

bool CPreprocessor::console() const { return context.console.load(); }

void CPreprocessor::run() {
  try {
    process();
  } catch (const CViewOvertaken&) {
    macros.releaseFilter();
    throw;  // the file's analysis gives up
  } catch (...) {
    reportStop();
  }
  macros.releaseFilter();
}

void CPreprocessor::process() {
  // The pass reads the file's tokens from the front and keeps what it keeps
  // in the same vector, behind where it reads: a removal skips tokens and a
  // replacement writes its expansion in their place. The first expansion
  // longer than the room the pass has made so far moves what was kept to a
  // second vector, where everything kept after it goes as well; that vector
  // becomes the file's at the end. So no token moves more than twice, and
  // none at all up to the first removal. Handlers see the tokens from the
  // current one on exactly as they would in a vector rewritten in place,
  // since all they change starts at the current token. The tokens that need
  // no handler are moved on in runs, just before the next handler or at the
  // end.
  kept = 0;
  next = 0;
  previous_ = -1;
  directiveLine_ = false;
  try {
    walk(tokens.size());
  } catch (...) {
    finishPass();
    throw;
  }
  finishPass();
}

int CPreprocessor::walk(size_t limit) {
  // Kept at hand while the pass reads; the members take them back at the
  // end, for the next stretch. directiveLine: whether the token read stands
  // on a directive's line, where a function-like macro's call never reaches
  // into the next line.
  int previous = previous_;
  bool directiveLine = directiveLine_;
  int i = next;
  while (i < static_cast<int>(tokens.size()) && static_cast<size_t>(i) < limit) {
    if (context.stop.load()) break;
    SToken& token = tokens[static_cast<size_t>(i)];
    const int type = token.type;
    // A keyword names a macro as well (`#define template(...)`), except
    // as the word of a directive.
    if (type == SHARP || (type == IDENTIFIER && (mayBeMfcMacro(token) || expander.isMacro(i))) ||
        (isKeyword(type) && previous != SHARP && expander.isMacro(i))) {
      keepThrough(i - 1);
      const int last = type == SHARP ? directive(i) : replaceMacro(i, !directiveLine);
      if (type == SHARP) {
        // The line goes on after the directive unless its last token read
        // ends it.
        const int end = std::max(next, last + 1) - 1;
        directiveLine = end >= 0 && end < static_cast<int>(tokens.size()) &&
                        tokens[static_cast<size_t>(end)].type != ENDLINE;
      }
      if (budget.spent()) reportSpentBudget();
      previous = type;
      keepThrough(last);
      i = next;
      if (spilled_ && fileTokens_ == nullptr) dropRead();
      continue;
    }
    if (type != IDENTIFIER && previous != SHARP) {
      if (const char* spelling = directiveWordSpelling(type)) makeIdentifier(token, spelling);
    }
    if (type == ENDLINE) directiveLine = false;
    previous = type;
    ++i;
  }
  previous_ = previous;
  directiveLine_ = directiveLine;
  return i;
}

void CPreprocessor::runStretch(size_t limit, size_t unseen) {
  expander.setUnseen(unseen);
  // What is kept goes straight after what earlier stretches kept.
  output_.swap(*fileTokens_);
  spilled_ = true;
  kept = output_.size();
  next = 0;
  limit = std::min(limit, tokens.size());
  if (!stopped_ && !droppedAll_) {
    try {
      keepThrough(walk(limit) - 1);
    } catch (const CViewOvertaken&) {
      throw;  // the file's analysis gives up
    } catch (...) {
      stopped_ = true;
      reportStop();
    }
  }
  // After a failure the rest of the file follows as it is.
  if (stopped_ && !droppedAll_) keepThrough(static_cast<int>(limit) - 1);
  if (droppedAll_) next = static_cast<int>(std::max(limit, static_cast<size_t>(next)));
  next = std::min(next, static_cast<int>(tokens.size()));
  tokens.erase(tokens.begin(), tokens.begin() + next);
  output_.swap(*fileTokens_);
  spilled_ = false;
  kept = 0;
  next = 0;
}

void CPreprocessor::endStretches() { macros.releaseFilter(); }

void CPreprocessor::keepThrough(int last) {
  last = std::min(last, static_cast<int>(tokens.size()) - 1);
  if (last < next) return;
  if (spilled_) {
    appendKept(std::make_move_iterator(tokens.begin() + next), std::make_move_iterator(tokens.begin() + last + 1));
  } else {
    if (kept != static_cast<size_t>(next))
      std::move(tokens.begin() + next, tokens.begin() + last + 1, tokens.begin() + static_cast<std::ptrdiff_t>(kept));
    kept += static_cast<size_t>(last + 1 - next);
  }
  next = last + 1;
}

size_t CPreprocessor::outputRoom(size_t needed, size_t capacity) const {
  // What is kept grows with what is read at the rate it has so far; the
  // rest of the file is taken to expand at that rate too, with an eighth
  // more. Untouched room costs no memory, and each growth moves every token
  // kept while both blocks stand: the room at least doubles, and grows at
  // most eightfold at once, or to what the rest of the file needs as it
  // stands, never past what the expander lets a file grow to.
  const size_t read = std::max<size_t>(static_cast<size_t>(next), 1);
  const size_t rest = tokens.size() - static_cast<size_t>(next);
  const double rate = std::max(1.0, static_cast<double>(needed) / static_cast<double>(read));
  const auto expected = static_cast<size_t>(static_cast<double>(needed) + static_cast<double>(rest) * rate * 1.125) + 16;
  const size_t most = std::max(needed, CMacroExpander::kMaxFileTokens);
  const size_t least = std::min(std::max(needed, 2 * capacity), most);
  const size_t unexpanded = needed + rest + rest / 8 + 16;
  const size_t largest = std::min(std::max(8 * std::max(needed, capacity), unexpanded), most);
  return std::clamp(expected, least, std::max(least, largest));
}

void CPreprocessor::roomForOutput(size_t needed) {
  if (needed > output_.capacity()) reserveLarge(output_, outputRoom(needed, output_.capacity()));
}

template <class Iterator>
void CPreprocessor::appendKept(Iterator first, Iterator last) {
  roomForOutput(output_.size() + static_cast<size_t>(std::distance(first, last)));
  output_.insert(output_.end(), first, last);
  kept = output_.size();
}

void CPreprocessor::spill(size_t expansion) {
  output_ = CTokenStore::spareVector();
  reserveLarge(output_, outputRoom(kept + expansion, 0));
  spilled_ = true;
  const size_t before = kept;
  appendKept(std::make_move_iterator(tokens.begin()), std::make_move_iterator(tokens.begin() + static_cast<std::ptrdiff_t>(before)));
}

void CPreprocessor::dropRead() {
  // What is kept stands in the second vector, and the pass reads the file's
  // vector only from the token before `next` on: the pages it has left a
  // step behind go back to the kernel, so that a large file's two vectors
  // do not stand whole side by side.
  constexpr size_t kStep = (size_t{1} << 20) / sizeof(SToken);
  if (static_cast<size_t>(next) < dropped_ + 2 * kStep) return;
  giveBackPages(tokens.data() + dropped_, kStep * sizeof(SToken));
  dropped_ += kStep;
}

void CPreprocessor::noteMacroUse(size_t first, bool acrossLines) {
  // A file over 4G tokens cannot be held; the indices fit.
  if (macroUses_ != nullptr && acrossLines)
    macroUses_->push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(kept)});
}

void CPreprocessor::dropKept() {
  if (macroUses_ != nullptr) macroUses_->clear();
  kept = 0;
  output_.clear();
  if (fileTokens_ != nullptr) droppedAll_ = true;
}

void CPreprocessor::finishPass() {
  // What the pass did not reach (after a stop or a failure) follows as it is.
  keepThrough(static_cast<int>(tokens.size()) - 1);
  if (spilled_) {
    tokens.swap(output_);
    CTokenStore::recycle(std::move(output_));
    output_ = TokenVector();
    spilled_ = false;
    dropped_ = 0;
  } else {
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(kept), tokens.end());
  }
  // The file keeps its tokens as long as its analysis, in no more memory
  // than they take.
  file.tokenStore.settle();
  kept = 0;
  next = 0;
}

int CPreprocessor::replaceMacro(int i, bool acrossLines) {
  if (removeMfcMacro(i)) return i - 1;
  if (spilled_) {
    // The expansion goes straight after what is kept, in room made ahead as
    // appendKept makes it.
    constexpr size_t kAhead = 4096;
    roomForOutput(output_.size() + kAhead);
    const size_t first = output_.size();
    const int last = expander.replaceMacro(i, output_, output_.size(), acrossLines);
    if (last < 0) return i;  // the name stays
    kept = output_.size();
    noteMacroUse(first, acrossLines);
    next = last + 1;
    return last;
  }
  expansion_.clear();
  const int last = expander.replaceMacro(i, expansion_, kept, acrossLines);
  if (last < 0) return i;  // the name stays
  next = last + 1;
  // The expansion takes the place of the tokens it replaces, in the file's
  // vector while it fits the room the pass has made so far.
  if (expansion_.size() > static_cast<size_t>(next) - kept) spill(expansion_.size());
  const size_t first = kept;
  if (spilled_) {
    appendKept(std::make_move_iterator(expansion_.begin()), std::make_move_iterator(expansion_.end()));
  } else {
    std::move(expansion_.begin(), expansion_.end(), tokens.begin() + static_cast<std::ptrdiff_t>(kept));
    kept += expansion_.size();
  }
  noteMacroUse(first, acrossLines);
  return next - 1;
}

int CPreprocessor::directive(int s) {
  if (s + 1 >= static_cast<int>(tokens.size())) return s;
  switch (tokens[static_cast<size_t>(s + 1)].type) {
    case Q_CHAR:
    case WORD_INCLUDE: return includeDirective(s);
    case WORD_ELSE: return elseDirective(s);
    case WORD_IF: return ifDirective(s, false);
    case WORD_DEFINE:
    case WORD_UNDEF: return defineDirective(tokens, macros, effect, s, console());
    case WORD_PRAGMA: return pragmaDirective(s);
    case WORD_ENDIF: return endifDirective(s);
    case WORD_ELIF: return ifDirective(s, true);
    case WORD_IFDEF: return ifdefDirective(s, false);
    case WORD_IFNDEF: return ifdefDirective(s, true);
    default: return s;
  }
}

void CPreprocessor::reportSpentBudget() {
  // Once a pass: the passes over headers share the budget, and the first to
  // find it spent says so.
  if (budget.reported) return;
  budget.reported = true;
  if (console()) writeConsoleLine("Macro expansion stopped at its budget: " + consolePath(path));
}

void CPreprocessor::failed(const char* text) {
  if (console()) writeConsoleLine(text);
  throw CEngineError(text, kFailedPrefix);
}

void CPreprocessor::reportStop() const {
  if (!console()) return;
  const std::string line = logPrefix(1) + ": preprocessing stopped in " + consolePath(path);
  // The pass's own failures wrote their line before they were thrown, and
  // tokens that run out end a pass as a matter of course; anything else is
  // named.
  try {
    throw;
  } catch (const CEngineError& error) {
    if (error.prefix() == kFailedPrefix) {
      writeConsoleLine(line);
      return;
    }
  } catch (const std::out_of_range&) {
    writeConsoleLine(line);
    return;
  } catch (...) {
  }
  logCaught(line);
}

int CPreprocessor::ifDirective(int s, bool elif) {
  if (elif) {
    if (groupTaken.empty()) failed(kElifWithoutIf);
    if (groupTaken.back() == 1) {
      // A group of this conditional was kept: the rest goes, to the #endif
      // (or, with none, to the end of the file).
      if (!skipGroup(s)) eraseRange(s, static_cast<int>(tokens.size()) - 1);
      return s - 1;
    }
  }
  ConditionList list;
  bool taken = false;
  const bool spentBefore = budget.spent();
  const int line = tokens[static_cast<size_t>(s)].line;
  try {
    expander.collectCondition(s + 2, list);
    // A condition cut short by the budget reads the names left as 0: said
    // once, with its place, for it decides which group is kept.
    if (!spentBefore && budget.spent() && !budget.reported) {
      budget.reported = true;
      if (console())
        writeConsoleLine("Macro expansion stopped at its budget in the " + std::string(elif ? "#elif" : "#if") +
                         " at " + consolePath(path) + ":" + std::to_string(line) +
                         "; its names and those after it stay unexpanded");
    }
    CMacroExpander::answerHasInclude(list, [this](bool quoted, const std::string& name) { return headerExists(quoted, name); });
    CMacroExpander::zeroUnknownIdentifiers(list);
    if (!elif && list.empty()) {
      // Nothing after #if counts as true.
      openGroups.push_back(1);
      groupTaken.push_back(1);
      eraseLine(s);
      return s - 1;
    }
    taken = CConditionEvaluator(list, console()).evaluate() != 0;
  } catch (const CEngineError&) {
    // A condition that does not evaluate (an operator the evaluator does not
    // know, a call left unclosed, no expression) counts as false, as a group
    // no compiler would take, and the pass goes on.
  } catch (const std::out_of_range&) {
    // A macro call in the condition with too few arguments: likewise.
  }
  if (!elif) openGroups.push_back(1);
  if (!elif) groupTaken.push_back(taken ? 1 : 0);
  if (taken) {
    eraseLine(s);
    groupTaken.back() = 1;
  } else if (!skipGroup(s)) {
    // A false group that nothing ends runs to the end of the file.
    eraseRange(s, static_cast<int>(tokens.size()) - 1);
  }
  return s - 1;
}

int CPreprocessor::ifdefDirective(int s, bool ifndef) {
  if (s + 3 >= static_cast<int>(tokens.size()) || tokens[static_cast<size_t>(s + 3)].type != ENDLINE) return s;
  const std::string name = directiveName(tokens, s + 2);
  const bool defined = expander.isDefined(name);
  openGroups.push_back(1);
  if (ifndef == defined) {
    groupTaken.push_back(0);
    if (!skipGroup(s)) eraseRange(s, static_cast<int>(tokens.size()) - 1);
  } else {
    groupTaken.push_back(1);
    eraseRange(s, s + 3);
  }
  return s - 1;
}

int CPreprocessor::elseDirective(int s) {
  if (s + 2 >= static_cast<int>(tokens.size())) return s;
  if (groupTaken.empty()) failed(kElseWithoutIf);
  if (groupTaken.back() != 1) {
    eraseLine(s);
  } else if (!skipGroup(s)) {
    // No #endif ends the group: it runs to the end of the file, as a false
    // #if group does, and the pass goes on with what stands before it done.
    if (console()) writeConsoleLine(kElseWithoutEnd);
    eraseRange(s, static_cast<int>(tokens.size()) - 1);
  }
  return s - 1;
}

int CPreprocessor::endifDirective(int s) {
  if (!openGroups.empty()) openGroups.pop_back();
  if (!groupTaken.empty()) groupTaken.pop_back();
  eraseRange(s, s + 1);
  return s - 1;
}

int CPreprocessor::pragmaDirective(int s) {
  const int size = static_cast<int>(tokens.size());
  if (s + 2 < size) {
    const SToken& word = tokens[static_cast<size_t>(s + 2)];
    if (word.type == IDENTIFIER && word.text() != nullptr && std::string(word.text()) == "once") {
      // Marked before: this file was included already under the project
      // file, and the whole vector goes.
      if (!pragmaOnceFiles.insert(path).second) {
        dropKept();
        next = size;
        return s - 1;
      }
    }
  }
  eraseLine(s);
  return s - 1;
}

bool CPreprocessor::skipGroup(int s) {
  const int size = static_cast<int>(tokens.size());
  int depth = 0;
  for (int k = s + 1; k + 1 < size; ++k) {
    if (tokens[static_cast<size_t>(k)].type != SHARP) continue;
    const int word = tokens[static_cast<size_t>(k + 1)].type;
    switch (word) {
      case WORD_IF:
      case WORD_IFDEF:
      case WORD_IFNDEF:
        ++depth;
        break;
      case WORD_ENDIF:
        if (depth > 0) {
          --depth;
          break;
        }
        eraseRange(s, k + 1);
        if (!openGroups.empty()) openGroups.pop_back();
        if (!groupTaken.empty()) groupTaken.pop_back();
        return true;
      case WORD_ELIF:
        if (depth > 0) break;
        eraseRange(s, k - 1);  // the #elif line stays for the pass
        return true;
      case WORD_ELSE:
        if (depth > 0 || k + 2 >= size || tokens[static_cast<size_t>(k + 2)].type != ENDLINE) break;
        if (!groupTaken.empty() && groupTaken.back() == 1)
          eraseRange(s, k - 1);  // #else stays for its handler
        else
          eraseRange(s, k + 2);  // the #else line goes, its group is kept
        return true;
      default:
        break;
    }
  }
  return false;
}

void CPreprocessor::eraseLine(int index) {
  const int size = static_cast<int>(tokens.size());
  int end = index;
  while (end < size && tokens[static_cast<size_t>(end)].type != ENDLINE) ++end;
  eraseRange(index, std::min(end, size - 1));
}

void CPreprocessor::eraseRange(int first, int last) {
  if (first < next || last < first || first >= static_cast<int>(tokens.size())) return;
  keepThrough(first - 1);
  next = std::min(last, static_cast<int>(tokens.size()) - 1) + 1;
}

bool CPreprocessor::mayBeMfcMacro(const SToken& name) {
  // Every name removeMfcMacro takes begins with one of these: most names are
  // told apart by their first letter.
  const char* text = name.text();
  if (text == nullptr) return false;
  switch (text[0]) {
    case 'a': case 'A': case 'B': case 'D': case 'I': return true;
    default: return false;
  }
}

bool CPreprocessor::removeMfcMacro(int i) {
  const SToken& name = tokens[static_cast<size_t>(i)];
  if (!mayBeMfcMacro(name)) return false;
  const std::string_view text = name.text();
  const int size = static_cast<int>(tokens.size());
  auto typeAt = [&](int k) { return k < size ? static_cast<int>(tokens[static_cast<size_t>(k)].type) : -1; };
  auto follows = [&](std::initializer_list<int> types) {
    int k = i + 1;
    for (int type : types)
      if (typeAt(k++) != type) return false;
    return true;
  };
  if (text == "afx_msg" || text == "AFX_EXT_CLASS") {
    eraseRange(i, i);
    return true;
  }
  if (text == "DECLARE_MESSAGE_MAP" && follows({LP, RP})) {
    eraseRange(i, i + 2);
    return true;
  }
  if ((text == "DECLARE_DYNAMIC" || text == "DECLARE_DYNCREATE") && follows({LP, IDENTIFIER, RP})) {
    eraseRange(i, i + 3);
    return true;
  }
  if ((text == "IMPLEMENT_DYNAMIC" || text == "IMPLEMENT_DYNCREATE") &&
      follows({LP, IDENTIFIER, COMMA, IDENTIFIER, RP})) {
    eraseRange(i, i + 5);
    return true;
  }
  if (text == "BEGIN_MESSAGE_MAP") {
    for (int k = i + 1; k + 2 < size; ++k) {
      const SToken& token = tokens[static_cast<size_t>(k)];
      if (token.type == IDENTIFIER && token.text() != nullptr && std::string_view(token.text()) == "END_MESSAGE_MAP" &&
          typeAt(k + 1) == LP && typeAt(k + 2) == RP) {
        eraseRange(i, k + 2);
        return true;
      }
    }
  }
  return false;
}

void CPreprocessor::makeIdentifier(SToken& token, const char* spelling) {
  token.type = IDENTIFIER;
  token.setText(spelling);
}

// ---------------------------------------------------------------- #include

int CPreprocessor::includeDirective(int s) {
  const SToken& word = tokens[static_cast<size_t>(s + 1)];
  if (word.type == Q_CHAR) {
    resolveInclude(false, word.text() ? word.text() : "");
    return s;
  }
  if (s + 2 >= static_cast<int>(tokens.size())) return s;
  const SToken& name = tokens[static_cast<size_t>(s + 2)];
  if (name.type != STRINGS && name.type != H_CHAR) return s;
  // The header may change the vector only through its own object, so the
  // name is copied before anything else happens.
  resolveInclude(true, name.text() ? name.text() : "");
  return s + 2;
}

void CPreprocessor::resolveInclude(bool quoted, std::string name) {
  std::replace(name.begin(), name.end(), '/', '\\');
  const std::string found = findHeader(quoted, name);
  if (!found.empty()) {
    includeFile(found, quoted);
    return;
  }
  // The pass names it among those it could not find.
  context.noteMissingInclude(quoted ? name : "<" + name + ">");
  // A quoted header counts as empty, registered by the name beside this
  // file, so that it is read once it is there.
  if (quoted) includeFile(relativeIncludePath(path, name, &context), true, false);
}

std::string CPreprocessor::findHeader(bool quoted, const std::string& name) {
  if (!quoted) return context.searchAngleFolders ? context.includeInFolders(true, name) : std::string();
  for (auto includer = includeChain.rbegin(); includer != includeChain.rend(); ++includer) {
    std::string beside = relativeIncludePath(includer->path, name, &context);
    if (!beside.empty() && context.includeFileExists(beside)) return beside;
  }
  return context.includeInFolders(false, name);
}

bool CPreprocessor::headerExists(bool quoted, std::string name) {
  // The search an #include line of that form makes.
  std::replace(name.begin(), name.end(), '/', '\\');
  return !findHeader(quoted, name).empty();
}

std::string CPreprocessor::relativeIncludePath(const std::string& includer, const std::string& name,
                                              CAnalysisContext* lookups) {
  const size_t slash = includer.rfind('\\');
  if (slash == std::string::npos) return std::string();
  const std::string folder = includer.substr(0, slash);
  const size_t nameSlash = name.rfind('\\');
  if (nameSlash == std::string::npos) return folder + "\\" + name;
  const std::string namedFolder = name.substr(0, nameSlash);
  const std::string fileName = name.substr(nameSlash + 1);
  // Relative to the includer's folder, or as it stands when absolute;
  // normalised lexically.
  const std::string full = platform::fullWindowsPath(namedFolder, folder);
  const bool exists = lookups != nullptr ? lookups->includeFolderExists(full) : platform::folderExists(full);
  if (exists) return platform::joinWindowsPath(full, fileName);
  return folder + "\\" + name;
}

void CPreprocessor::includeFile(const std::string& includePath, bool quoted, bool found) {
  // A header already on the way in (a cycle without guards), or a chain
  // deeper than any real one, is not entered again. The file itself counts,
  // not its path's text: through a folder that links to itself (inc/self
  // -> .) one header has ever longer paths.
  const std::string key = context.fileIdentity(includePath);
  if (static_cast<int>(includeChain.size()) >= kMaxIncludeDepth ||
      std::any_of(includeChain.begin(), includeChain.end(), [&](const SOpenFile& open) { return open.key == key; }))
    return;
  int& entered = budget.inclusions[key];
  if (entered >= kMaxInclusionsPerFile) {
    if (entered++ == kMaxInclusionsPerFile && context.console)
      writeConsoleLine(logPrefix(2) + ": " + consolePath(includePath) + " : entered " +
                       std::to_string(kMaxInclusionsPerFile) + " times; left out from here on");
    return;
  }
  ++entered;

  auto header = std::make_unique<CIncludedFile>(includePath, &context, quoted ? 1 : 0);
  header->language = file.language;  // a header is read in its includer's language
  // A header whose earlier analysis is taken over as it stands needs only
  // its size and time, which the probe gives: its text is not read again.
  // One looked for and not found is not probed again.
  const bool opens = found && header->probeFile();
  STakeOver asked;
  if (opens && (isPrecompiledHeader(includePath) || !context.reanalyseIncludes)) {
    asked.key = CIncludeRegistry::keyOf(*header);
    asked.number = includes.analysisToTakeOver(asked.key);
    asked.made = true;
  }
  const bool takenOver = asked.number >= 0;
  if (takenOver) header->closeProbedFile();
  if (!takenOver) {
    header->loadProbed(opens, found);  // a failed load leaves the file without tokens
    header->scannedTokens = header->tokenStore.tokens.size();
    budget.grant(kExpansionBudgetPerToken * header->scannedTokens);
  }
  includeChain.push_back({key, includePath});
  CPreprocessor nested(*header, context, includes, pragmaOnceFiles, macros, includeChain, budget, macrosTaken);
  const int32_t number = nested.runIncluded(asked);
  includeChain.pop_back();
  if (number < 0) return;  // the header is deleted with `header`
  if (includes.file(number) == header.get()) header.release();  // the registry has it now
  includeList.push_back(number);
  if (effect != nullptr) effect->noteInclude();
}

void CPreprocessor::replayMacros(int32_t fileNumber) {
  auto take = [&](int32_t number) {
    const CSourceObject* header = number >= 0 ? includes.file(number) : nullptr;
    return header != nullptr && macrosTaken.insert(header).second;
  };
  // Depth first through each header's steps, in the order of its lines. The
  // runs' tables join in batches, fetched ahead (takeOverAll); a run that
  // redefines or takes out a name ends its batch, so that what it does
  // comes after what came before it.
  struct Visit {
    const SMacroEffect* effect;
    size_t step;
    uint32_t nextInclude;  // for CIncludeRegistry::includedAt
    uint32_t endInclude;
  };
  std::vector<Visit> stack;
  auto enter = [&](int32_t number) {
    const CIncludeRegistry::SIncludeWalk walk = includes.walkOf(number);
    budget.grant(kExpansionBudgetPerToken * walk.scannedTokens);
    stack.push_back({&includes.file(number)->macroEffect, 0, walk.first, walk.first + walk.count});
  };
  thread_local std::vector<const MacroTable*> batch;
  batch.clear();
  auto flush = [&] {
    macros.takeOverAll(batch);
    batch.clear();
  };
  if (take(fileNumber)) enter(fileNumber);
  while (!stack.empty()) {
    Visit& top = stack.back();
    if (top.step == top.effect->steps.size()) {
      stack.pop_back();
      continue;
    }
    const SMacroRun* run = top.effect->steps[top.step++].get();
    if (run == nullptr) {
      // The next header it includes.
      const int32_t number = top.nextInclude < top.endInclude ? includes.includedAt(top.nextInclude++) : -1;
      if (take(number)) enter(number);
      continue;
    }
    batch.push_back(&run->defaults);
    if (run->forced.empty()) continue;
    flush();
    for (const auto& [name, definition] : run->forced) {
      if (definition != nullptr)
        macros.define(name, definition);
      else
        macros.erase(name);
    }
  }
  flush();
}

int32_t CPreprocessor::runIncluded(const STakeOver& asked) {
  const SIncludeKey key = CIncludeRegistry::keyOf(file);
  try {
    // A header whose earlier analysis is taken over brings its macros as a
    // first read would, so that no file's analysis depends on which file
    // read the header first. The registry is asked once for the key.
    if (isPrecompiledHeader(path) || !context.reanalyseIncludes) {
      const bool same = asked.made && !(asked.key < key) && !(key < asked.key);
      if (const int32_t number = same ? asked.number : includes.analysisToTakeOver(key); number >= 0) {
        replayMacros(number);
        return number;
      }
    }
    process();
    file.macroEffect.finish();
    const auto count = static_cast<int32_t>(tokens.size());
    int32_t number = includes.fileForCount(key, count);
    if (number < 0) number = includes.add(key, count, &file);
    // What it did is in the table already; taken again in this pass, it
    // would not be read again either.
    macrosTaken.insert(includes.file(number));
    return number;
  } catch (const CViewOvertaken&) {
    throw;  // the file's analysis gives up
  } catch (...) {
    reportStop();
    return -1;
  }
}
