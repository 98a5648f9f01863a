#include "analysis/unknown_macros.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

#include "frontend/source_unit.h"
#include "frontend/token_type.h"
#include "frontend/unit_kind.h"
#include "parser/detail_records.h"
#include "parser/unit_presentation.h"

namespace {

// Units longer than this are not looked into: declarations are short, and
// the walk stays bounded whatever a unit holds.
constexpr int kLongestDeclaration = 512;

class CUnitReader {
 public:
  explicit CUnitReader(const CSourceUnit& unit)
      : unit_(unit), count_(static_cast<int>(std::min<size_t>(unit.tokens.size(), kLongestDeclaration))) {}
  int count() const { return count_; }
  // The code at a position; 0 outside the unit.
  int type(int p) const { return p >= 0 && p < count_ ? unit_.tokenAt(p).type : 0; }
  std::string_view text(int p) const {
    if (type(p) != IDENTIFIER) return {};
    const char* text = unit_.tokenAt(p).text();
    return text != nullptr ? std::string_view(text) : std::string_view();
  }
  // From an opening token: the position of the one that closes it; -1 when
  // the unit ends first.
  int closing(int p, int open, int close) const {
    int depth = 0;
    for (; p < count_; ++p) {
      const int t = type(p);
      if (t == open) ++depth;
      else if (t == close && --depth == 0) return p;
    }
    return -1;
  }
  // At [[: the position after the attribute, or -1 when the unit ends in
  // it; 0 when no attribute stands there.
  int afterAttribute(int p) const {
    if (type(p) != LB || type(p + 1) != LB) return 0;
    const int close = closing(p, LB, RB);
    return close < 0 ? -1 : close + 1;
  }
  // From the < of template arguments: the position of the > that closes
  // them (>> closing two); -1 when none does before a ; or a brace.
  int closingAngle(int p) const {
    int angles = 0;
    int parentheses = 0;
    for (; p < count_; ++p) {
      switch (type(p)) {
        case LP: ++parentheses; break;
        case RP: --parentheses; break;
        case LT_: if (parentheses == 0) ++angles; break;
        case GT: if (parentheses == 0 && --angles == 0) return p; break;
        case RS:
          if (parentheses == 0) {
            angles -= 2;
            if (angles <= 0) return p;
          }
          break;
        case SEMI: case LC: case RC: return -1;
        default: break;
      }
    }
    return -1;
  }

 private:
  const CSourceUnit& unit_;
  int count_;
};

bool isClassKey(int type) { return type == WORD_CLASS || type == WORD_STRUCT || type == WORD_UNION; }

// Keywords that stand among a declaration's specifiers and name no type.
bool isSpecifierKeyword(int type) {
  switch (type) {
    case WORD_STATIC: case WORD_EXTERN: case WORD_REGISTER: case WORD_MUTABLE: case WORD_INLINE: case WORD__INLINE:
    case WORD___INLINE: case WORD__FORCEINLINE: case WORD___FORCEINLINE: case WORD_VIRTUAL: case WORD_EXPLICIT:
    case WORD_FRIEND: case WORD_TYPEDEF: case WORD_CONST: case WORD_VOLATILE: case WORD__W64: case WORD___W64:
    case STAR: case AND: case ANDAND: case WORD__CDECL: case WORD___CDECL: case WORD__FASTCALL: case WORD___FASTCALL:
    case WORD__STDCALL: case WORD___STDCALL:
      return true;
    default:
      return false;
  }
}

// Whether the token after a name's parentheses goes on with a declaration's
// specifiers, so that the name and its parentheses are a macro's call
// (ALIGN_AS(64) int x;) rather than a declarator's parameters.
bool continuesSpecifiers(const CUnitReader& unit, int p, bool cLanguage) {
  const int type = unit.type(p);
  if (type == IDENTIFIER) {
    const std::string_view text = unit.text(p);
    // What follows a declarator's parameters (override, noexcept, ...).
    return text.empty() || !isPresentedWord(std::string(text).c_str(), cLanguage) || text == "constexpr" ||
           text == "consteval" || text == "constinit" || text == "thread_local" || text == "decltype";
  }
  if (type == WORD_CONST || type == WORD_VOLATILE || type == STAR || type == AND || type == ANDAND) return false;
  // A declaration led by a keyword (MACRO(x) namespace n {) goes on too.
  return isTypeWord(type) || type == WORD_AUTO || isClassKey(type) || type == WORD_ENUM || type == WORD_TYPENAME ||
         type == CLCL || isSpecifierKeyword(type) || beginsDeclaration(type, false) || beginsDeclaration(type, true);
}

bool writtenInCapitals(std::string_view text) {
  bool letter = false;
  for (char c : text) {
    if (std::isupper(static_cast<unsigned char>(c)) != 0) letter = true;
    else if (c != '_' && std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return letter;
}

// What the leading run of a unit holds: the specifiers and the declarator's
// name, up to the declarator's parameters, initialiser, bounds or end.
struct SLeadingRun {
  std::vector<int> plain;  // names that are no scope, template or elaborated name
  // Positions to leave out whichever name is the type: every call (a name
  // with its parentheses), and the names before the pointer of a
  // parenthesised declarator.
  std::vector<int> calls;
  bool typed = false;      // a type other than a plain name stands there
  int name = -1;           // the declarator's name, when the run ends with it
  bool scopedLikeName = false;  // the name's scope is a class of its own name (A::A)
  int end = 0;             // where the run ends
};

// At the ( of a parenthesised declarator of a pointer to a function or an
// array, T (MACRO * name)(...): the names before the pointer are macros
// (calling conventions), and the declarator's name is the last name inside.
// Fills the run's calls, name and end and answers true when it stands
// there.
bool parenthesisedDeclarator(const CUnitReader& unit, int open, bool cLanguage, SLeadingRun& run) {
  int q = open + 1;
  while (unit.type(q) == IDENTIFIER && !isPresentedWord(std::string(unit.text(q)).c_str(), cLanguage)) ++q;
  const int pointer = unit.type(q);
  if (q == open + 1 || (pointer != STAR && pointer != AND && pointer != ANDAND)) return false;
  const int close = unit.closing(open, LP, RP);
  if (close < 0 || (unit.type(close + 1) != LP && unit.type(close + 1) != LB)) return false;
  int inner = close - 1;
  while (inner > q && unit.type(inner) != IDENTIFIER) --inner;
  if (inner <= q) return false;
  for (int k = open + 1; k < q; ++k) run.calls.push_back(k);
  run.name = inner;
  run.end = open;
  return true;
}

// Reads the leading run of a unit a token or a group of tokens at a time.
class CLeadingRunReader {
 public:
  CLeadingRunReader(const CUnitReader& unit, const SUnitScope& scope)
      : unit_(unit), scope_(scope), cLanguage_(scope.cLanguage) {}

  SLeadingRun read() {
    const int n = unit_.count();
    EStep step = EStep::Next;
    while (p_ < n && step == EStep::Next) step = unit_.type(p_) == IDENTIFIER ? name() : other(unit_.type(p_));
    if (step != EStep::Made) finish();
    return run_;
  }

 private:
  // What a step did: the run goes on, ends where it stands, or is made
  // whole.
  enum class EStep { Next, Stop, Made };

  // A word the language presents (a keyword the scanner reads as a name):
  // decltype(...) names a type; an attribute's parentheses pass.
  EStep presentedWord(std::string_view text) {
    if (text == "decltype" || text == "__decltype" || text == "typeof" || text == "__typeof__" ||
        text == "__typeof" || text == "_Atomic")
      run_.typed = true;
    if (unit_.type(p_ + 1) != LP) {
      ++p_;
      return EStep::Next;
    }
    const int close = unit_.closing(p_ + 1, LP, RP);
    if (close < 0) return EStep::Stop;
    p_ = close + 1;
    return EStep::Next;
  }

  // A template-id: a scope when :: follows it, else a type, or before ( a
  // declarator's name.
  EStep templateId() {
    const int close = unit_.closingAngle(p_ + 1);
    if (close < 0) return EStep::Stop;
    if (unit_.type(close + 1) == CLCL) {
      p_ = close + 2;
      return EStep::Next;
    }
    if (unit_.type(close + 1) == LP) {
      // f<int>(...): a declarator's name.
      run_.name = last_ = p_;
      p_ = close + 1;
      return EStep::Stop;
    }
    run_.typed = true;
    last_ = close;
    p_ = close + 1;
    return EStep::Next;
  }

  // A name before its parentheses: a call among the specifiers, the type
  // of a parenthesised declarator, or the declarator's name.
  EStep nameBeforeParentheses(std::string_view text) {
    // Before any type a call goes on with the specifiers; after one it is
    // the declarator (int f() OVERRIDE;). A constructor's name is no call
    // (A() NOEXCEPT_IF(x) : ...).
    const int close = unit_.closing(p_ + 1, LP, RP);
    const bool constructor = scope_.member && !scope_.enclosing.empty() && text == scope_.enclosing;
    if (close > 0 && !run_.typed && run_.plain.empty() && !constructor &&
        continuesSpecifiers(unit_, close + 1, cLanguage_)) {
      for (int q = p_; q <= close; ++q) run_.calls.push_back(q);
      p_ = close + 1;
      return EStep::Next;
    }
    // T (MACRO * name)(...): the name before the parenthesis is the type.
    if (parenthesisedDeclarator(unit_, p_ + 1, cLanguage_, run_)) {
      run_.plain.push_back(p_);
      return EStep::Made;
    }
    // The declarator's parameters follow the name.
    last_ = p_;
    ++p_;
    return EStep::Stop;
  }

  EStep name() {
    const std::string_view text = unit_.text(p_);
    if (isPresentedWord(std::string(text).c_str(), cLanguage_)) return presentedWord(text);
    const int before = unit_.type(p_ - 1);
    const int next = unit_.type(p_ + 1);
    if (next == LT_) return templateId();
    if (next == CLCL) {
      p_ += 2;
      return EStep::Next;
    }
    if (before == CLCL || isClassKey(before) || before == WORD_ENUM || before == WORD_TYPENAME) {
      // The last name of a qualified name, or an elaborated type's name.
      if (before == CLCL) {
        if (unit_.type(p_ - 2) == IDENTIFIER && unit_.text(p_ - 2) == text) run_.scopedLikeName = true;
        if (unit_.type(p_ + 1) != LP) run_.typed = true;  // a type; before ( a function's name
      }
      last_ = p_;
      ++p_;
      return next == LP ? EStep::Stop : EStep::Next;
    }
    if (next == LP) return nameBeforeParentheses(text);
    run_.plain.push_back(p_);
    last_ = p_;
    ++p_;
    return EStep::Next;
  }

  // Scopes, type words, specifiers and attributes go on with the run.
  EStep other(int type) {
    if (type == CLCL) {
      ++p_;
      return EStep::Next;
    }
    if (isTypeWord(type) || type == WORD_AUTO || isClassKey(type) || type == WORD_ENUM || type == WORD_TYPENAME) {
      run_.typed = true;
      ++p_;
      return EStep::Next;
    }
    if (type == WORD__DECLSPEC || type == WORD___DECLSPEC) {
      const int close = unit_.type(p_ + 1) == LP ? unit_.closing(p_ + 1, LP, RP) : -1;
      if (close < 0) return EStep::Stop;
      p_ = close + 1;
      return EStep::Next;
    }
    if (isSpecifierKeyword(type)) {
      ++p_;
      return EStep::Next;
    }
    if (const int after = unit_.afterAttribute(p_); after != 0) {
      if (after < 0) return EStep::Stop;
      p_ = after;
      return EStep::Next;
    }
    if (type == LP && run_.typed && parenthesisedDeclarator(unit_, p_, cLanguage_, run_)) return EStep::Made;
    return EStep::Stop;
  }

  // The run ends where the reading stopped, with the declarator's name
  // when the name stands last and what ends the run goes on with a
  // declarator.
  void finish() {
    run_.end = p_;
    if (last_ >= 0 && last_ == p_ - 1) {
      switch (unit_.type(p_)) {
        case 0: case LP: case ASSIGN: case SEMI: case LB: case COLON: case COMMA:
          run_.name = last_;
          break;
        default:
          break;
      }
    }
    if (run_.name >= 0 && !run_.plain.empty() && run_.plain.back() == run_.name) run_.plain.pop_back();
  }

  const CUnitReader& unit_;
  const SUnitScope& scope_;
  const bool cLanguage_;
  SLeadingRun run_;
  int p_ = 0;
  int last_ = -1;  // the last name read, plain or not
};

SLeadingRun readLeadingRun(const CUnitReader& unit, const SUnitScope& scope) {
  return CLeadingRunReader(unit, scope).read();
}

// Whether a specifier's tokens name a type.
bool namesType(const CSourceUnit& unit, const UnitTokenList& tokens, bool cLanguage) {
  const TokenVector& file = *unit.tokenVector;
  for (int index : tokens) {
    if (index < 0 || static_cast<size_t>(index) >= file.size()) continue;
    const SToken& token = file[static_cast<size_t>(index)];
    const int type = token.type;
    if (isTypeWord(type) || type == WORD_AUTO || isClassKey(type) || type == WORD_ENUM || type == WORD_TYPENAME ||
        type == GT)
      return true;
    if (type == IDENTIFIER && token.text() != nullptr && !isPresentedWord(token.text(), cLanguage)) return true;
  }
  return false;
}

bool holdsOperator(const CSourceUnit& unit) {
  for (size_t p = 0; p < unit.tokens.size(); ++p)
    if (unit.tokenAt(static_cast<int>(p)).type == WORD_OPERATOR) return true;
  return false;
}

}  // namespace

namespace {

// After a function's parameters: its qualifiers and the words that may
// follow them pass; names and calls before the end or the body go to out.
// An operator's or a destructor's parameters follow its name.
void leaveOutAfterParameters(const CUnitReader& reader, const SLeadingRun& run, int stop, bool cLanguage,
                             std::vector<int>& out) {
  int parameters = run.name >= 0 && stop == LP ? run.end : -1;
  if (stop == WORD_OPERATOR || stop == NEGATE) {
    int q = run.end + 1;
    if (stop == WORD_OPERATOR && reader.type(q) == LP && reader.type(q + 1) == RP) q += 2;  // operator()
    while (q < reader.count() && reader.type(q) != LP && reader.type(q) != SEMI && reader.type(q) != LC) ++q;
    if (reader.type(q) == LP) parameters = q;
  }
  if (parameters >= 0) {
    std::vector<int> trailing;
    int q = reader.closing(parameters, LP, RP) + 1;
    while (q > 0 && q < reader.count()) {
      const int type = reader.type(q);
      if (type == WORD_CONST || type == WORD_VOLATILE || type == AND || type == ANDAND) {
        ++q;
        continue;
      }
      const bool call = reader.type(q + 1) == LP;
      const int close = call ? reader.closing(q + 1, LP, RP) : q;
      if (close < 0) break;
      if (type == IDENTIFIER) {
        const std::string word(reader.text(q));
        if (word == "requires") break;
        if (!isPresentedWord(word.c_str(), cLanguage))
          for (int k = q; k <= close; ++k) trailing.push_back(k);
        q = close + 1;
        continue;
      }
      if (type == WORD_THROW && call) {
        q = close + 1;
        continue;
      }
      if (const int after = reader.afterAttribute(q); after != 0) {
        if (after < 0) break;
        q = after;
        continue;
      }
      break;
    }
    switch (q > 0 ? reader.type(q) : -1) {
      case 0: case SEMI: case ASSIGN: case COLON: case WORD_TRY:
        out.insert(out.end(), trailing.begin(), trailing.end());
        break;
      default:
        break;
    }
  }
}

// The type among the names the run leaves out, which stays: a constructor,
// destructor or conversion has none; elsewhere, when no other type stands
// in the run, one of the names is the type and leaves names, or, with no
// name but a variable's, the last call before it names the type and leaves
// out.
void keepTheType(const CSourceUnit& unit, const CUnitReader& reader, const SLeadingRun& run, int stop,
                  const SUnitScope& scope, std::vector<int>& names, std::vector<int>& out) {
  const bool constructor = run.name >= 0 && (run.scopedLikeName || (scope.member && !scope.enclosing.empty() &&
                                                                    reader.text(run.name) == scope.enclosing));
  const int afterOperator = stop == WORD_OPERATOR ? reader.type(run.end + 1) : 0;
  const bool conversion = afterOperator == IDENTIFIER || afterOperator == CLCL || afterOperator == WORD_CONST ||
                          afterOperator == WORD_VOLATILE || isTypeWord(afterOperator) || afterOperator == WORD_AUTO ||
                          isClassKey(afterOperator) || afterOperator == WORD_TYPENAME;
  const bool untyped = constructor || stop == NEGATE || conversion;
  if (!run.typed && !untyped && !names.empty()) {
    // The type: the one name not in capitals, when only one is not; else
    // the last.
    auto type = names.end() - 1;
    const auto lower = [&](int p) { return !writtenInCapitals(reader.text(p)); };
    if (std::count_if(names.begin(), names.end(), lower) == 1) type = std::find_if(names.begin(), names.end(), lower);
    names.erase(type);
  } else if (!run.typed && !untyped && run.name >= 0 && stop != LP && !unit.hasBody) {
    // No name but a variable's: the last call names the type, as a name
    // (typedef REMOVE_CONST(T) Raw;).
    for (auto call = out.rbegin(); call != out.rend(); ++call)
      if (*call < run.name && reader.type(*call) == IDENTIFIER && reader.type(*call + 1) == LP) {
        out.erase(std::next(call).base());
        break;
      }
  }
}

}  // namespace

SMacroFallback unknownMacroPositions(const CSourceUnit& unit, const SUnitScope& scope) {
  SMacroFallback fallback;
  const CUnitReader reader(unit);
  if (reader.count() == 0 || static_cast<size_t>(reader.count()) < unit.tokens.size()) return fallback;
  std::vector<int>& out = fallback.leftOut;
  // A macro that stands for an access label, NAME : in a class body
  // (public or private as the build chooses): the rest is the member.
  if (scope.member && reader.type(0) == IDENTIFIER && reader.type(1) == COLON &&
      !isPresentedWord(std::string(reader.text(0)).c_str(), scope.cLanguage)) {
    out = {0, 1};
    return fallback;
  }
  SLeadingRun run = readLeadingRun(reader, scope);
  const int stop = reader.type(run.end);
  out = run.calls;
  // Names and calls alone before a declaration led by a keyword (an access
  // label, a template, a namespace): all of them go.
  const bool keywordLed = stop != 0 && beginsDeclaration(stop, scope.member) && !isClassKey(stop) &&
                          stop != WORD_ENUM && stop != WORD_TYPEDEF;
  if (keywordLed && !run.typed && run.name < 0) {
    out.insert(out.end(), run.plain.begin(), run.plain.end());
    std::sort(out.begin(), out.end());
    return fallback;
  }
  // A variable's name in capitals after a name that is not: that name is
  // the variable's, the one in capitals a macro after it.
  if (run.name >= 0 && stop != LP && !run.plain.empty() && writtenInCapitals(reader.text(run.name)) &&
      !writtenInCapitals(reader.text(run.plain.back())) && (run.typed || run.plain.size() >= 2)) {
    out.push_back(run.name);
    run.name = run.plain.back();
    run.plain.pop_back();
  }
  leaveOutAfterParameters(reader, run, stop, scope.cLanguage, out);
  if (run.name >= 0) fallback.name = reader.text(run.name);
  std::vector<int> names = run.plain;
  keepTheType(unit, reader, run, stop, scope, names, out);
  out.insert(out.end(), names.begin(), names.end());
  std::sort(out.begin(), out.end());
  return fallback;
}

bool landsWithoutMacros(const CSourceUnit& unit, const SUnitScope& scope, const SMacroFallback& fallback) {
  if (!unit.kindDecided) return false;
  // The name the unit writes, a template-id's without its arguments.
  const auto named = [&](std::string_view name) {
    if (fallback.name.empty()) return true;
    return name.substr(0, name.find('<')) == fallback.name;
  };
  if (const auto* declaration = unit.kind == UNIT_VARIABLE ? unit.detailAs<SDeclaration>() : nullptr)
    return !declaration->name.name.empty() && named(declaration->name.name.view()) &&
           namesType(unit, declaration->typeTokens, scope.cLanguage);
  if (const auto* function = unit.kind == UNIT_FUNCTION ? unit.detailAs<SFunctionDeclaration>() : nullptr) {
    const std::string_view name = function->name.name.view();
    if (name.empty() || !named(name)) return false;
    if (namesType(unit, function->typeTokens, scope.cLanguage) || name.front() == '~' || holdsOperator(unit))
      return true;
    std::string_view lastScope;
    for (std::string_view written : function->name.scopes) lastScope = written;
    const bool constructor = (!lastScope.empty() && lastScope == name) || (scope.member && name == scope.enclosing);
    return constructor;
  }
  if (const auto* head = unit.detailAs<SClassHead>()) return named(head->name.name.view());
  switch (unit.kind) {
    case UNIT_VARIABLE:
    case UNIT_FUNCTION:
    case UNIT_UNKNOWN:
      return false;  // without its record
    default:
      return true;
  }
}
