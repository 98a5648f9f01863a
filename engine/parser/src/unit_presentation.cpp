#include "parser/unit_presentation.h"

#include <algorithm>
#include <cstring>

#include "frontend/source_unit.h"
#include "frontend/token_type.h"
#include "parser/declaration_scans.h"

namespace {

// The words the presentation looks for among the unit's names.
enum Word {
  kNoWord,
  kAttribute,     // __attribute__((...)), alignas(...): passed over
  kFinal,         // final, after a class name or a function declarator
  kOverride,      // override, after a function declarator
  kNoexcept,      // noexcept, noexcept(...)
  kFunctionLike,  // constexpr, consteval, _Noreturn: read as inline
  kStorageLike,   // constinit, thread_local: read as static
  kAtomic,        // _Atomic: a qualifier, or _Atomic(T) the type T
  kTypeOf,        // decltype(...), typeof(...): one type name
  kBool,          // _Bool, C's bool (which stdbool.h defines bool to be)
  kRequires,      // requires, a function's requires-clause after its parameters
  kRestrict,      // __restrict, __restrict__, C's restrict: passed over
};

Word wordOf(const char* text, bool cLanguage) {
  if (text == nullptr) return kNoWord;
  auto is = [text](const char* word) { return std::strcmp(text, word) == 0; };
  // Almost no name is one of the words, and library headers are full of
  // reserved ones (__first, _Tp): the letters after the first tell most of
  // them apart before any comparison.
  switch (text[0]) {
    case '_':
      if (text[1] == '_') {
        switch (text[2]) {
          case 'a': return is("__attribute__") || is("__attribute") ? kAttribute : kNoWord;
          case 'd': return is("__decltype") ? kTypeOf : kNoWord;
          case 'r': return is("__restrict") || is("__restrict__") ? kRestrict : kNoWord;
          case 't':
            if (is("__thread")) return kStorageLike;
            return is("__typeof__") || is("__typeof") ? kTypeOf : kNoWord;
          default: return kNoWord;
        }
      }
      switch (text[1]) {
        case 'A':
          if (is("_Alignas")) return kAttribute;
          return is("_Atomic") ? kAtomic : kNoWord;
        case 'B': return is("_Bool") ? kBool : kNoWord;
        case 'N': return is("_Noreturn") ? kFunctionLike : kNoWord;
        case 'T': return is("_Thread_local") ? kStorageLike : kNoWord;
        default: return kNoWord;
      }
    case 'a': return text[1] == 'l' && is("alignas") ? kAttribute : kNoWord;
    case 'c':
      if (text[1] != 'o' || text[2] != 'n') return kNoWord;
      if (is("constexpr") || is("consteval")) return kFunctionLike;
      return is("constinit") ? kStorageLike : kNoWord;
    case 'd': return text[1] == 'e' && is("decltype") ? kTypeOf : kNoWord;
    case 'f': return text[1] == 'i' && is("final") ? kFinal : kNoWord;
    case 'n': return text[1] == 'o' && is("noexcept") ? kNoexcept : kNoWord;
    case 'o': return text[1] == 'v' && is("override") ? kOverride : kNoWord;
    case 'r':
      if (text[1] != 'e') return kNoWord;
      if (text[2] == 'q') return is("requires") ? kRequires : kNoWord;
      return cLanguage && text[2] == 's' && is("restrict") ? kRestrict : kNoWord;
    case 't':
      if (text[1] == 'h') return is("thread_local") ? kStorageLike : kNoWord;
      return text[1] == 'y' && is("typeof") ? kTypeOf : kNoWord;
    default: return kNoWord;
  }
}

bool isClassKey(int type) { return type == WORD_CLASS || type == WORD_STRUCT || type == WORD_UNION; }

// Whether a token may end the type in front of a declarator.
bool endsType(int type) {
  switch (type) {
    case IDENTIFIER: case GT: case STAR: case AND: case ANDAND: case WORD_CONST: case WORD_VOLATILE:
      return true;
    default:
      return isTypeWord(type);
  }
}

// The most tokens a type constraint in front of auto is looked for in: a
// bound on the work per name, whatever a unit holds.
constexpr int kConstraintTokens = 256;

class CPresenter {
 public:
  CPresenter(const CSourceUnit& unit, SUnitPresentation& out, const SPresentationOptions& options)
      : unit_(unit), out_(out), options_(options), types_(out.types), words_(out.words), walk_(out) {}

  // Reads every type and word once; false when an index lies outside the
  // file or nothing in the unit asks for a presentation.
  bool read() {
    const TokenVector* file = unit_.tokenVector;
    count_ = static_cast<int>(unit_.tokens.size());
    if (file == nullptr) return false;
    types_.resize(static_cast<size_t>(count_));
    words_.assign(static_cast<size_t>(count_), kNoWord);
    std::vector<int>& indices = out_.indices;
    indices.resize(static_cast<size_t>(count_));
    bool wanted = false;
    int previous = 0;
    int beforePrevious = 0;
    int depth = 0;  // parentheses open
    for (int p = 0; p < count_; ++p) {
      const int index = unit_.tokens[static_cast<size_t>(p)];
      if (index < 0 || static_cast<size_t>(index) >= file->size()) return false;
      const SToken& token = (*file)[static_cast<size_t>(index)];
      indices[static_cast<size_t>(p)] = index;
      types_[p] = token.type;
      switch (token.type) {
        case IDENTIFIER:
          words_[p] = wordOf(token.text(), options_.cLanguage);
          wanted |= words_[p] != kNoWord;
          break;
        case RS: case ELLIPSIS:
          wanted = true;
          break;
        case STAR:
          wanted |= previous == CLCL;  // a pointer to member, C::*
          break;
        case LB:
          wanted |= previous == LB;
          break;
        case LP:
          wanted |= previous == WORD_TEMPLATE;  // template(typename T)(requires ...)
          break;
        case ARROW: case WORD_THROW: case AND: case ANDAND: case WORD_VOLATILE: case WORD_CONST:
          wanted |= previous == RP || (previous == WORD_CONST && token.type != WORD_CONST) || previous == WORD_VOLATILE;
          break;
        case WORD_DEFAULT: case WORD_DELETE:
          wanted |= previous == ASSIGN;
          break;
        case WORD__DECLSPEC: case WORD___DECLSPEC:
          wanted |= isClassKey(previous) || previous == WORD_ENUM;
          break;
        default: break;
      }
      // A parameter that is a pointer to a function, T (*name)(...), to a
      // member, T (C::*name)(...), or to an array, T (&name)[N]; or of
      // function type with its name in parentheses, T (name)(...).
      wanted |= isPointerOperator(token.type) && ((previous == LP && endsType(beforePrevious)) || previous == CLCL);
      wanted |= token.type == IDENTIFIER && previous == LP && depth > 1 && endsType(beforePrevious);
      // A parameter of function type, T name(Args).
      wanted |= token.type == LP && depth > 0 && previous == IDENTIFIER && endsType(beforePrevious);
      if (token.type == WORD_AUTO) [[unlikely]] {
        // A constrained placeholder, std::integral auto or C<T> auto.
        if (previous == IDENTIFIER) placeholders_ |= words_[p - 1] == kNoWord;
        else if (previous == GT || previous == RS) placeholders_ |= closesTemplateId(p - 1);
      }
      if (token.type == LP) {
        ++depth;
        wanted |= previous == WORD_EXPLICIT;  // explicit(condition)
      } else if (token.type == RP && depth > 0) {
        --depth;
      }
      beforePrevious = previous;
      previous = token.type;
    }
    out_.readWhole = true;
    return readHeads(wanted);
  }

  // After read has read every token: the names left out at the start, and
  // the heads of classes and of variables of a class type; whether the unit
  // asks for a presentation, wanted coming in as what its tokens ask.
  bool readHeads(bool wanted) {
    wanted |= placeholders_;
    wanted |= options_.leftOut != nullptr && !options_.leftOut->empty();
    if (options_.leftOut != nullptr)
      for (int position : *options_.leftOut)
        if (position == first_) ++first_;
    elaboratedVariable_ = elaboratedBraceInitialised();
    // A variable's specifiers are its own, and a name before its own name
    // is its class's, no macro word.
    if (elaboratedVariable_) {
      specifiersBeforeClass_ = first_;
      return true;
    }
    specifiersBeforeClass_ = specifiersBeforeClassBody();
    wanted |= specifiersBeforeClass_ > first_;
    // The class key stands first, after the names left out before it.
    const int first = first_;
    macroWords_ = classHeadMacroWords(first);
    if (macroWords_.empty() && count_ > first + 1 && types_[first] == WORD_TYPEDEF)
      macroWords_ = classHeadMacroWords(first + 1);
    return wanted || !macroWords_.empty() || braceInitialised();
  }

  void present() {
    const std::vector<int>& leftOut = options_.leftOut != nullptr ? *options_.leftOut : noneLeftOut_;
    for (const int position : leftOut)
      if (position >= 0 && position < count_) hideFromSpans(position, position);
    for (int p = specifiersBeforeClass_; p < count_; ++p) {
      const int type = types_[p];
      const Word word = static_cast<Word>(words_[p]);
      if (!walk_.hiddenCloses.empty() && walk_.hiddenCloses.back() == p) {
        walk_.hiddenCloses.pop_back();
        continue;
      }
      if (plainToken(p, type, word, leftOut)) {
        presentToken(p, type);
        continue;
      }
      if (templateHeadInParentheses(p, type) || passedOver(p, type, word, leftOut) ||
          (walk_.afterParameters && afterParameters(p, type, word)) || readAsAnother(p, type, word) ||
          presentWord(p, word))
        continue;
      presentToken(p, type);
    }
    // The body of int n{6}; or Foo f{}; is a brace initialiser: read as = {.
    if (braceInitialised() && !out_.tokens.empty() &&
        (lastType() == IDENTIFIER || lastType() == RB) && namesTypeBefore(out_.tokens.size() - 1))
      push(out_.tokens.back().position, out_.tokens.back().source, ASSIGN);
  }

 private:
  // What present's walk keeps from one token to the next.
  // Its lists are the presentation's, kept from unit to unit.
  struct SWalk {
    explicit SWalk(SUnitPresentation& out) : outerAngles(out.outerAngles), hiddenCloses(out.hiddenCloses) {
      outerAngles.clear();
      hiddenCloses.clear();
    }
    int angles = 0;                  // template argument lists open at this depth of parentheses
    std::vector<int>& outerAngles;   // the counts outside the open parentheses
    std::vector<int>& hiddenCloses;  // closing parentheses of _Atomic( to pass over
    int headClose = -1;             // the ) of a template head written in parentheses
    bool afterParameters = false;   // right after a function declarator's parameters
    size_t nextMacroWord = 0;
    size_t nextLeftOut = 0;
  };

  // Whether no stage of present's walk below has anything to do with the
  // token at p but present it: most tokens, which are told from the few
  // that a stage takes by their type and word alone. The stages' own tests
  // decide for the others; a stage that comes to take other tokens must be
  // told here too.
  bool plainToken(int p, int type, Word word, const std::vector<int>& leftOut) const {
    if (word != kNoWord || walk_.afterParameters || p == walk_.headClose) return false;
    switch (type) {
      case LP: case LB: case ELLIPSIS: case WORD_EXPLICIT: case WORD__DECLSPEC: case WORD___DECLSPEC:
        return false;
      case IDENTIFIER:
        // The class scopes of a pointer to member, or a constraint.
        if (placeholders_ || (p + 1 < count_ && types_[p + 1] == CLCL)) return false;
        break;
      default:
        break;
    }
    if (!skipped_.empty() && skipped_[p]) return false;
    if (walk_.nextLeftOut < leftOut.size() && leftOut.back() >= p) return false;
    return walk_.nextMacroWord >= macroWords_.size() || macroWords_.back() < p;
  }

  // The stages of present's walk. Each looks at the token at p (of that
  // type and word); true when it presented it, or passed over it, and what
  // it took with it (p then stands on the last token taken).

  // A template head in parentheses, template(typename T)(requires C<T>), as
  // a library's macro named template writes it, is the head
  // template<typename T> its expansion makes; the requires clause in
  // parentheses after it ends the head.
  bool templateHeadInParentheses(int p, int type) {
    if (type == LP && lastType() == WORD_TEMPLATE && walk_.headClose < 0) {
      const int close = closing(p, LP, RP);
      if (close > 0) {
        walk_.headClose = close;
        ++walk_.angles;
        push(p, p, LT_);
        return true;
      }
    }
    if (p != walk_.headClose) return false;
    if (walk_.angles > 0) --walk_.angles;
    push(p, p, GT);
    return true;
  }

  // What the parser is not shown: names left out, tokens a rule passed over,
  // restrict, the scopes of a pointer to member, the parentheses of a
  // function pointer parameter, and attributes.
  bool passedOver(int& p, int type, Word word, const std::vector<int>& leftOut) {
    while (walk_.nextLeftOut < leftOut.size() && leftOut[walk_.nextLeftOut] < p) ++walk_.nextLeftOut;
    if (walk_.nextLeftOut < leftOut.size() && leftOut[walk_.nextLeftOut] == p) return true;
    if (!skipped_.empty() && skipped_[p]) return true;
    // A restrict qualifier changes nothing the model keeps: wherever it
    // stands (where const may), it is passed over, in the spans too, so
    // that a declaration with it and a definition without it agree.
    if (word == kRestrict) {
      hideFromSpans(p, p);
      return true;
    }
    // The class scopes of a pointer to member, int C::* p, are passed
    // over, and the parser reads a pointer; the spans keep them.
    if (type == IDENTIFIER && p + 1 < count_ && types_[p + 1] == CLCL &&
        (lastType() == LP || (lastType() != 0 && endsType(lastType())))) {
      int q = p;
      while (q + 1 < count_ && types_[q] == IDENTIFIER && types_[q + 1] == CLCL) q += 2;
      if (q < count_ && types_[q] == STAR) {
        p = q - 1;
        return true;
      }
    }
    // A parameter that is a pointer to a function, void (*cb)(int), or to
    // a member function, void (C::*m)() const, is read as a pointer,
    // void *cb; a reference or pointer to an array, T (&a)[N], as T &a[N];
    // one of function type, void (cb)(int), as void cb.
    if (type == LP && !walk_.outerAngles.empty() && endsType(lastType()) && functionPointerParameter(p)) return true;
    if (type == LP && !walk_.outerAngles.empty() && functionTypeParameter(p)) return true;
    // Attributes, wherever they stand.
    if (type == LB && p + 1 < count_ && types_[p + 1] == LB) {
      const int close = closing(p, LB, RB);
      if (close > 0 && closing(p + 1, LB, RB) == close - 1) {
        hideFromSpans(p, close);
        p = close;
        return true;
      }
    }
    if ((word == kAttribute ||
         ((type == WORD__DECLSPEC || type == WORD___DECLSPEC) && lastType() != 0 &&
          (isClassKey(lastType()) || lastType() == WORD_ENUM))) &&
        p + 1 < count_ && types_[p + 1] == LP) {
      const int close = closing(p + 1, LP, RP);
      if (close > 0) {
        hideFromSpans(p, close);
        p = close;
        return true;
      }
    }
    return false;
  }

  // What may follow a function declarator's parameters.
  bool afterParameters(int& p, int type, Word word) {
    if (word == kFinal || word == kOverride) {
      if (endsDeclarator(p + 1)) return true;
    } else if (word == kNoexcept || type == WORD_THROW) {
      if (p + 1 < count_ && types_[p + 1] == LP) {
        const int close = closing(p + 1, LP, RP);
        if (close > 0 && endsDeclarator(close + 1)) {
          p = close;
          return true;
        }
      } else if (word == kNoexcept && endsDeclarator(p + 1)) {
        return true;
      }
    } else if (word == kRequires) {
      const int end = requiresClauseEnd(p);
      if (end > p && endsDeclarator(end)) {
        hideFromSpans(p, end - 1);
        p = end - 1;
        return true;
      }
    } else if (type == AND || type == ANDAND) {
      if (endsDeclarator(p + 1)) return true;
    } else if (type == WORD_CONST || type == WORD_VOLATILE) {
      // const volatile: the grammar takes one qualifier there.
      if (lastType() != WORD_CONST && lastType() != WORD_VOLATILE) push(p, p, type);
      return true;
    } else if (type == ASSIGN && p + 1 < count_ && (types_[p + 1] == WORD_DEFAULT || types_[p + 1] == WORD_DELETE) &&
               (p + 2 == count_ || types_[p + 2] == SEMI)) {
      ++p;
      return true;
    } else if (type == ARROW && walk_.outerAngles.empty()) {
      // Only after the declarator's own parameters: an arrow inside
      // parentheses is an expression's (a_(get()->next)).
      p = trailingReturnEnd(p + 1) - 1;
      return true;
    }
    return false;
  }

  // Class head names, explicit(condition), a constrained placeholder and a
  // pack's ellipsis, each read as the parser takes it.
  bool readAsAnother(int& p, int type, Word word) {
    // The class name is the name before the body, a base clause or final.
    while (walk_.nextMacroWord < macroWords_.size() && macroWords_[walk_.nextMacroWord] < p) ++walk_.nextMacroWord;
    if (walk_.nextMacroWord < macroWords_.size() && macroWords_[walk_.nextMacroWord] == p) {
      ++walk_.nextMacroWord;
      return true;
    }
    if (word == kFinal && isClassHeadName() && (p + 1 == count_ || types_[p + 1] == COLON)) return true;
    // explicit(condition) is read as explicit.
    if (type == WORD_EXPLICIT && p + 1 < count_ && types_[p + 1] == LP) {
      const int close = closing(p + 1, LP, RP);
      if (close > 0) {
        push(p, p, type);
        hideFromSpans(p + 1, close);
        p = close;
        return true;
      }
    }
    // A constrained placeholder, std::integral auto, is read as auto.
    if (placeholders_ && type == IDENTIFIER && word == kNoWord && (p == 0 || types_[p - 1] != CLCL)) {
      const int placeholder = constrainedAuto(p);
      if (placeholder > 0) {
        hideFromSpans(p, placeholder - 1);
        p = placeholder - 1;
        return true;
      }
    }
    if (type == ELLIPSIS && packEllipsis(p)) return true;
    return false;
  }

  // A word the scanner gives as a name read as the keyword it stands for.
  bool presentWord(int& p, Word word) {
    walk_.afterParameters = false;
    switch (word) {
      case kFunctionLike: push(p, p, WORD_INLINE); return true;
      case kStorageLike: push(p, p, WORD_STATIC); return true;
      case kBool: push(p, p, WORD_BOOL); return true;
      case kAtomic:
        if (p + 1 < count_ && types_[p + 1] == LP) {
          const int close = closing(p + 1, LP, RP);
          if (close > 0) {
            walk_.hiddenCloses.push_back(close);
            ++p;
            return true;
          }
        }
        push(p, p, WORD_VOLATILE);
        return true;
      case kTypeOf:
        if (p + 1 < count_ && types_[p + 1] == LP) {
          const int close = closing(p + 1, LP, RP);
          if (close > 0) {
            push(close, p, IDENTIFIER);
            p = close;
            return true;
          }
        }
        break;
      default: break;
    }
    return false;
  }

  // Any other token, counting the template argument lists and parentheses
  // open.
  void presentToken(int p, int type) {
    switch (type) {
      case LT_:
        if (lastType() == IDENTIFIER || lastType() == WORD_TEMPLATE) ++walk_.angles;
        break;
      case GT:
        if (walk_.angles > 0) --walk_.angles;
        break;
      case RS:
        if (walk_.angles >= 2) {
          walk_.angles -= 2;
          push(p, p, GT);
          push(p, p, GT);
          return;
        }
        break;
      case LP:
        walk_.outerAngles.push_back(walk_.angles);
        walk_.angles = 0;
        break;
      case RP:
        if (!walk_.outerAngles.empty()) {
          walk_.angles = walk_.outerAngles.back();
          walk_.outerAngles.pop_back();
        }
        walk_.afterParameters = true;
        push(p, p, type);
        return;
      default: break;
    }
    push(p, p, type);
  }

  int lastType() const { return out_.tokens.empty() ? 0 : out_.tokens.back().type; }

  void push(int position, int source, int type) { out_.tokens.push_back({position, source, type}); }

  void hideFromSpans(int from, int to) {
    if (out_.spanHidden.empty()) out_.spanHidden.assign(static_cast<size_t>(count_), false);
    for (int p = from; p <= to; ++p) out_.spanHidden[p] = true;
  }

  // Whether the > at the position closes a template-id, C<T>, rather than
  // template parameters (template <class T> auto): the < that opens it
  // follows a name.
  bool closesTemplateId(int position) const {
    int depth = 0;
    for (int p = position; p >= 0 && position - p <= kConstraintTokens; --p) {
      if (types_[p] == GT) ++depth;
      else if (types_[p] == RS) depth += 2;
      else if (types_[p] == LT_ && --depth == 0) return p > 0 && types_[p - 1] == IDENTIFIER;
      else if (types_[p] == SEMI || types_[p] == LC || types_[p] == RC) return false;
    }
    return false;
  }

  // From a name: the position of the auto that a type constraint in front
  // of it (C, ns::C, C<T>) constrains; -1 when no auto follows such a name.
  int constrainedAuto(int position) const {
    int p = position;
    while (p < count_ && types_[p] == IDENTIFIER && words_[p] == kNoWord) {
      ++p;
      if (p < count_ && types_[p] == LT_) {
        p = argumentsClose(p, kConstraintTokens);
        if (p < 0) return -1;
        ++p;
      }
      if (p + 1 < count_ && types_[p] == CLCL) {
        ++p;
        continue;
      }
      return p < count_ && types_[p] == WORD_AUTO ? p : -1;
    }
    return -1;
  }

  // From the < of template arguments: the position of the > that closes
  // them; -1 when none does within the given number of tokens.
  int argumentsClose(int p, int limit) const {
    const int end = limit >= count_ - p ? count_ : p + limit;
    const int close = plotra::parser::templateArgumentsCloseAt([&](int i) { return i < end ? types_[i] : 0; }, p + 1);
    return close == 0 ? -1 : close;
  }

  // From the requires of a requires-clause after a function's parameters:
  // the position after the clause, the unit's end when it runs to there;
  // the position itself when no clause stands there.
  int requiresClauseEnd(int position) const {
    return plotra::parser::requiresClauseEndAt([this](int i) { return i < count_ ? types_[i] : 0; },
                                               [this](int i) { return i < count_ && words_[i] == kRequires; },
                                               position, true);
  }

  // From an opening token: the position of the token that closes it; 0
  // when the unit ends first.
  int closing(int position, int open, int close) const {
    int depth = 0;
    for (int p = position; p < count_; ++p) {
      if (types_[p] == open) ++depth;
      else if (types_[p] == close && --depth == 0) return p;
    }
    return 0;
  }

  // static struct S { ... } s; and inline constexpr struct Tag {} tag;
  // define the class S as struct S { ... } does: the number of specifiers
  // before the class key or enum of a unit that ends at the class's body,
  // which the class head passes over.
  int specifiersBeforeClassBody() const {
    if (!unit_.hasBody) return first_;
    int p = first_;
    while (p < count_ && (types_[p] == WORD_STATIC || types_[p] == WORD_INLINE || types_[p] == WORD_CONST ||
                          types_[p] == WORD_VOLATILE || words_[p] == kFunctionLike || words_[p] == kStorageLike))
      ++p;
    return p > first_ && p < count_ && (isClassKey(types_[p]) || types_[p] == WORD_ENUM) ? p : first_;
  }

  // Whether the unit's body may be a brace initialiser: the unit ends in a
  // name or an array bound and begins with no keyword of a declaration
  // that has a body of its own, or it declares a variable of an elaborated
  // type (struct sockaddr_storage addr{}).
  bool braceInitialised() const {
    if (!unit_.hasBody || count_ < first_ + 2 || (types_[count_ - 1] != IDENTIFIER && types_[count_ - 1] != RB))
      return false;
    switch (types_[first_]) {
      case WORD_CLASS: case WORD_STRUCT: case WORD_UNION: case WORD_ENUM:
        return elaboratedVariable_;
      case WORD_NAMESPACE: case WORD_EXTERN:
      case WORD_TEMPLATE: case WORD_USING: case WORD_TYPEDEF: case WORD_ASM: case WORD__ASM: case WORD___ASM:
      case WORD_CATCH: case WORD_EXPORT:
        return false;
      default:
        return true;
    }
  }

  // Whether the unit declares a variable of a class or enum type with a
  // brace initialiser, as a compiler reads struct sockaddr_storage addr{};,
  // struct Node *head{nullptr}; or static struct Pair pairs[2]{}: after the
  // specifiers, the key, the type's name (with its scopes), a declarator
  // (pointers, a name, array bounds) and the body. Without pointers the
  // first name could be a macro word before a class's name
  // (struct EXPORT Foo { ... }): the body tells, an initialiser's values
  // against a class's members. An enum's enumerators look like values, so
  // an enum takes only an empty body.
  bool elaboratedBraceInitialised() const {
    if (!unit_.hasBody) return false;
    int p = first_;
    while (p < count_ && (types_[p] == WORD_STATIC || types_[p] == WORD_INLINE || types_[p] == WORD_CONST ||
                          types_[p] == WORD_VOLATILE || types_[p] == WORD_MUTABLE || types_[p] == WORD_EXTERN ||
                          words_[p] == kFunctionLike || words_[p] == kStorageLike))
      ++p;
    if (p >= count_ || (!isClassKey(types_[p]) && types_[p] != WORD_ENUM)) return false;
    const bool isEnum = types_[p] == WORD_ENUM;
    ++p;
    if (p < count_ && types_[p] == CLCL) ++p;
    if (p >= count_ || types_[p] != IDENTIFIER || words_[p] != kNoWord) return false;
    ++p;
    while (p + 1 < count_ && types_[p] == CLCL && types_[p + 1] == IDENTIFIER) p += 2;
    bool pointers = false;
    while (p < count_ &&
           (isPointerOperator(types_[p]) || (pointers && (types_[p] == WORD_CONST || types_[p] == WORD_VOLATILE)))) {
      pointers = true;
      ++p;
    }
    if (p >= count_ || types_[p] != IDENTIFIER || words_[p] != kNoWord) return false;
    ++p;
    while (p < count_ && types_[p] == LB) {
      const int close = closing(p, LB, RB);
      if (close == 0) return false;
      p = close + 1;
    }
    if (p != count_) return false;
    return pointers || bodyHoldsValues(isEnum);
  }

  // Whether the unit's body holds an initialiser's values rather than a
  // class's members, read from the file's tokens between the braces (a body
  // after a head with parentheses may not be split yet). Members end with ;
  // at the body's own level, follow an access label, or have a body of
  // their own after a declarator (a function); values have neither: 1, 2,
  // .a = 1, braces of nested lists ({1, 2}, {3}). An empty body asks for
  // values, for an enum too.
  bool bodyHoldsValues(bool empty) const {
    const TokenVector& file = *unit_.tokenVector;
    const int end = std::min(unit_.lastToken, static_cast<int>(file.size()) - 1);
    // A unit made without its extent tells by its children.
    if (unit_.tokens.empty() || end <= unit_.tokens.back()) return unit_.children.empty();
    int braces = 0;
    int before = 0;
    for (int i = unit_.tokens.back() + 1; i <= end; ++i) {
      const int type = file[static_cast<size_t>(i)].type;
      if (type == ENDLINE || type == LEXERROR) continue;
      if (braces == 1) {
        if (empty && type != RC) return false;
        if (type == SEMI) return false;
        if (type == COLON && (before == WORD_PUBLIC || before == WORD_PROTECTED || before == WORD_PRIVATE)) return false;
        if (type == LC && (before == RP || before == WORD_CONST)) return false;
      }
      if (type == LC) ++braces;
      else if (type == RC && --braces == 0) break;
      before = type;
    }
    return true;
  }

  // Whether a presented token before the given one names a type (inline
  // std { is no variable) and none opens a parameter list.
  bool namesTypeBefore(size_t end) const {
    for (size_t i = 0; i < end; ++i)
      if (out_.tokens[i].type == LP || out_.tokens[i].type == ASSIGN) return false;
    for (size_t i = 0; i < end; ++i) {
      const int type = out_.tokens[i].type;
      if (type == WORD_AUTO ||
          (endsType(type) && !isPointerOperator(type) && type != WORD_CONST && type != WORD_VOLATILE))
        return true;
    }
    return false;
  }

  // At the ( of T (*name)(...), T (C::*name)(...) const, T (&name)[N] or
  // T (name)(...) inside a parameter list: hides that parenthesis, the class scopes, the
  // one after the name and the parameters and qualifiers that follow (an
  // array's bounds stay), and tells whether it did.
  bool functionPointerParameter(int open) {
    int p = open + 1;
    while (p + 1 < count_ && types_[p] == IDENTIFIER && types_[p + 1] == CLCL) p += 2;
    const int scopesEnd = p;
    if (p >= count_ || (!isPointerOperator(types_[p]) && !functionTypeNameInParentheses(open))) return false;
    while (p < count_ && (isPointerOperator(types_[p]) || types_[p] == WORD_CONST || types_[p] == WORD_VOLATILE)) ++p;
    if (p < count_ && types_[p] == IDENTIFIER) ++p;
    if (p + 1 >= count_ || types_[p] != RP || (types_[p + 1] != LP && types_[p + 1] != LB)) return false;
    int close = p;
    if (types_[p + 1] == LP) {
      close = closing(p + 1, LP, RP);
      if (close == 0) return false;
      while (close + 1 < count_ && (types_[close + 1] == WORD_CONST || types_[close + 1] == WORD_VOLATILE ||
                                    types_[close + 1] == AND || types_[close + 1] == ANDAND))
        ++close;
    } else if (scopesEnd != open + 1) {
      return false;
    }
    if (skipped_.empty()) skipped_.assign(static_cast<size_t>(count_), false);
    for (int q = open + 1; q < scopesEnd; ++q) skipped_[q] = true;
    for (int q = p; q <= close; ++q) skipped_[q] = true;
    hideFromSpans(open, scopesEnd - 1);
    hideFromSpans(p, close);
    return true;
  }

  // At the ( of T (name)(Args) inside a parameter list: whether a
  // parameter of function type, its name in parentheses, stands there and
  // ends after its parameters.
  bool functionTypeNameInParentheses(int open) const {
    if (open + 3 >= count_ || types_[open + 1] != IDENTIFIER || types_[open + 2] != RP || types_[open + 3] != LP)
      return false;
    const int close = closing(open + 3, LP, RP);
    return close > 0 && close + 1 < count_ && (types_[close + 1] == COMMA || types_[close + 1] == RP);
  }

  // At the ( after the name of a parameter of function type, T name(Args),
  // which is a pointer to such a function: hides the parameters when the
  // parameter ends after them, and tells whether it did.
  bool functionTypeParameter(int open) {
    const size_t n = out_.tokens.size();
    // (*f(int))(char) is a function returning a pointer, not a parameter.
    if (n < 2 || out_.tokens[n - 1].type != IDENTIFIER || !endsType(out_.tokens[n - 2].type) ||
        isPointerOperator(out_.tokens[n - 2].type))
      return false;
    const int close = closing(open, LP, RP);
    if (close == 0 || close + 1 >= count_ || (types_[close + 1] != COMMA && types_[close + 1] != RP)) return false;
    if (skipped_.empty()) skipped_.assign(static_cast<size_t>(count_), false);
    for (int q = open; q <= close; ++q) skipped_[q] = true;
    hideFromSpans(open, close);
    return true;
  }

  // Whether a function declarator may end before the position: the end of
  // the unit, or what goes on after the declarator.
  bool endsDeclarator(int p) const {
    if (p >= count_) return true;
    switch (types_[p]) {
      case SEMI: case ASSIGN: case COLON: case ARROW: case WORD_THROW: case WORD_CONST: case WORD_VOLATILE:
      case AND: case ANDAND: case LB: case WORD_TRY:
        return true;
      case IDENTIFIER:
        return words_[p] == kFinal || words_[p] == kOverride || words_[p] == kNoexcept || words_[p] == kAttribute ||
               words_[p] == kRequires;
      default:
        return false;
    }
  }

  // The position after a trailing return type that begins at the position:
  // the unit's end, or ;, = or a virt-specifier outside brackets.
  int trailingReturnEnd(int p) const {
    int depth = 0;
    for (; p < count_; ++p) {
      switch (types_[p]) {
        case LP: case LB: ++depth; break;
        case RP: case RB: --depth; break;
        case SEMI: case ASSIGN:
          if (depth <= 0) return p;
          break;
        case IDENTIFIER:
          if (depth <= 0 && (words_[p] == kFinal || words_[p] == kOverride)) return p;
          break;
        default: break;
      }
    }
    return count_;
  }

  // Whether the tokens presented so far are a class head up to its name
  // (class A, class A::B, class A<int>).
  bool isClassHeadName() const {
    const size_t n = out_.tokens.size();
    const size_t key = n > 0 && out_.tokens[0].type == WORD_TYPEDEF ? 1 : 0;
    if (n < key + 2 || !isClassKey(out_.tokens[key].type)) return false;
    int angles = 0;  // parentheses in template arguments (A<R(Args...)>) are no declarator's
    for (size_t i = key + 1; i < n; ++i) {
      const int type = out_.tokens[i].type;
      if (type == LT_) ++angles;
      else if (type == GT && angles > 0) --angles;
      else if (type == COLON || (type == LP && angles == 0)) return false;
    }
    return out_.tokens[n - 1].type == IDENTIFIER || out_.tokens[n - 1].type == GT;
  }

  // After a class key at the position: the positions of the names and of
  // the macro calls (a name and its parenthesised arguments) that stand
  // before the class name, which is the last name of the run before the
  // body, a base clause or final (class EXPORT_API Connection : Base {,
  // struct ALIGN_AS(64) Handle {).
  std::vector<int> classHeadMacroWords(int key) const {
    if (key >= count_ || !isClassKey(types_[key])) return {};
    std::vector<int> names;
    std::vector<int> calls;
    int p = key + 1;
    for (; p < count_; ++p) {
      if (types_[p] == LB || (types_[p] == IDENTIFIER && words_[p] == kAttribute) || types_[p] == WORD__DECLSPEC ||
          types_[p] == WORD___DECLSPEC) {
        const int open = types_[p] == LB ? p : p + 1;
        const int close = open < count_ ? closing(open, types_[open], types_[open] == LB ? RB : RP) : 0;
        if (close == 0) return {};
        p = close;
        continue;
      }
      if (types_[p] != IDENTIFIER || (words_[p] == kFinal && !names.empty())) break;
      if (p + 1 < count_ && types_[p + 1] == LP && words_[p] == kNoWord) {
        const int close = closing(p + 1, LP, RP);
        if (close == 0) return {};
        // Names before the call are macro words as well.
        calls.insert(calls.end(), names.begin(), names.end());
        names.clear();
        for (int q = p; q <= close; ++q) calls.push_back(q);
        p = close;
        continue;
      }
      names.push_back(p);
    }
    const bool ends = p == count_ ? unit_.hasBody : types_[p] == COLON || types_[p] == LT_ || words_[p] == kFinal;
    if (!ends || names.empty() || names.size() + (calls.empty() ? 0 : 1) < 2) return {};
    names.pop_back();
    calls.insert(calls.end(), names.begin(), names.end());
    std::sort(calls.begin(), calls.end());
    return calls;
  }

  // A pack's ellipsis (class... Ts, T&&... args, Ts... args), which the
  // grammar reads as if it were not there; the ellipsis of a C parameter
  // list stays.
  bool packEllipsis(int p) const {
    switch (lastType()) {
      case WORD_CLASS: case WORD_TYPENAME: case IDENTIFIER: case AND: case ANDAND: case STAR: case GT:
      case WORD_AUTO:  // void f(auto... xs)
        break;
      default:
        return false;
    }
    // A pack expansion ends the base clause: struct X : Ts... {
    if (p + 1 >= count_) return unit_.hasBody && (lastType() == IDENTIFIER || lastType() == GT);
    const int next = types_[p + 1];
    return next == IDENTIFIER || next == GT || next == COMMA || next == RP || next == ASSIGN;
  }

  const CSourceUnit& unit_;
  SUnitPresentation& out_;
  const SPresentationOptions& options_;
  int count_ = 0;
  int first_ = 0;  // the first position not left out
  std::vector<int>& types_;         // by position, as read
  std::vector<unsigned char>& words_;  // by position, the Word of a name
  std::vector<int> macroWords_;  // names before a class name, ascending
  bool placeholders_ = false;     // an auto follows a name or template-id that may constrain it
  std::vector<bool> skipped_;    // by position: tokens a rule above has passed over
  int specifiersBeforeClass_ = 0;  // leading specifiers of a class definition, passed over
  bool elaboratedVariable_ = false;  // a variable of a class or enum type, brace initialised
  SWalk walk_;
  const std::vector<int> noneLeftOut_;
};

}  // namespace

bool presentUnit(const CSourceUnit& unit, SUnitPresentation& out, const SPresentationOptions& options) {
  out.tokens.clear();
  out.spanHidden.clear();
  out.readWhole = false;
  CPresenter presenter(unit, out, options);
  if (!presenter.read()) return false;
  presenter.present();
  return true;
}

bool isPresentedWord(const char* text, bool cLanguage) { return wordOf(text, cLanguage) != kNoWord; }
