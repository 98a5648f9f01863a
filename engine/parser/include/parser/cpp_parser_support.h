// The generated parser's base: what the grammar's actions and predicates call
// besides the rules themselves. The grammar names it as the class CppParser
// extends, with CppParser as its argument, so that the guesses written here
// run the generated rules and read the generated parser's token sets.
//
// Three kinds of code live here:
// - the reads of a unit token stream in place, and the rule guard that every
//   rule's tracer counts with;
// - the actions' helpers (deciding a unit, positions of tokens, spans);
// - the quick answers: token tests that answer as a guess of the grammar
//   would, without the exception a failed guess costs, and failures taken
//   as a rule's generated handler takes them, without the exception. Each
//   quick answer says which guess or decision it stands in for; the tests
//   run the guess and the helper at the same positions of real code and of
//   generated token streams and expect the same answers, and they parse
//   with the quick failures on and off and expect the same outcomes.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <cxxabi.h>

#include <antlr/BitSet.hpp>
#include <antlr/LLkParser.hpp>
#include <antlr/MismatchedTokenException.hpp>
#include <antlr/RecognitionException.hpp>

#include "frontend/source_unit.h"
#include "frontend/token_type.h"
#include "parser/parser_support.h"
#include "parser/unit_token_stream.h"

namespace plotra::parser {

// A token set of the generated parser: the runtime's bit set, whose
// membership test is a call into the runtime, with the same test answered
// inline from a copy of its words. The build makes the generated parser
// declare its sets with this type.
class CTokenSet : public antlr::BitSet {
 public:
  // As the runtime's: each of the longs gives 32 codes, its low bits.
  CTokenSet(const unsigned long* bits, unsigned int longs) : antlr::BitSet(bits, longs) {
    for (unsigned int i = 0; i < longs && i < kWords; ++i) words_[i] = static_cast<uint32_t>(bits[i]);
    size_ = 32 * (longs < kWords ? longs : kWords);
  }
  bool member(unsigned int type) const {
    if (type < size_) return (words_[type >> 5] >> (type & 31) & 1) != 0;
    return antlr::BitSet::member(type);
  }

 private:
  static constexpr unsigned int kWords = 12;  // the longest sets the parser makes
  uint32_t words_[kWords] = {};
  unsigned int size_ = 0;
};

template <class Generated>
class CCppParserSupport : public antlr::LLkParser {
 public:
  // The generated parser's constructors hand their arguments on.
  CCppParserSupport(antlr::TokenBuffer& tokenBuf, int k) : antlr::LLkParser(tokenBuf, k) {}
  CCppParserSupport(antlr::TokenStream& lexer, int k) : antlr::LLkParser(lexer, k) {}
  CCppParserSupport(const antlr::ParserSharedInputState& state, int k) : antlr::LLkParser(state, k) {}

  // The unit the actions write. The caller sets it before startRule.
  CSourceUnit* currentUnit = nullptr;

  // How deep the rules may nest and how many rules one unit may enter.
  // Outside input must neither run a worker out of stack nor keep it busy
  // for ever with nested guesses; past either bound the unit's parse is
  // given up as a syntax error.
  void setRuleLimits(int maxDepth, long maxWork) { guard_.setLimits(maxDepth, maxWork); }
  const CRuleGuard& ruleGuard() const { return guard_; }

  // Some common failures are taken where the decision would fail without
  // the exception it throws (see failToFollow and failToEndOfUnit). Off,
  // every failure takes the generated handler's way instead; both ways
  // must end alike, report for report, which the tests compare.
  void setQuickFailures(bool on) { quickFailures_ = on; }

  // An initialiser's expression is parsed once for each run of tokens the
  // unit holds from its = on: the same run parses the same way, and the
  // thread's parsers remember how far it took them, whether it reported an
  // error and what it cost the rule guard, and take it so the next time
  // (see CRememberedExpression). Off, every one is parsed; both ways must end
  // alike, the guard's counts included, which the tests compare. A parse
  // taken as remembered reports its error through reportError(string)
  // alone; off by default.
  void setRememberedExpressions(bool on) { rememberExpressions_ = on; }

  // The unit is C: a compound literal may end an initialiser.
  void setCLanguage(bool c) { cLanguage_ = c; }

  // Over a unit token stream the parser reads the unit's tokens in place
  // by position, where the runtime would copy every token into its buffer
  // and make an object of it: lookahead, consuming, marking and rewinding
  // are position arithmetic, with the same tokens in the same order. The
  // reads are final here, so that the rules call them directly.
  void readInPlace(CUnitTokenStream* stream) {
    unitStream_ = stream;
    position_ = static_cast<unsigned>(stream->nextPosition());
  }
  [[gnu::always_inline]] int LA(unsigned int i) final {
    return unitStream_ != nullptr ? unitStream_->typeAt(static_cast<int>(position_ + i - 1))
                                  : antlr::LLkParser::LA(i);
  }
  antlr::RefToken LT(unsigned int i) final {
    return unitStream_ != nullptr ? unitStream_->tokenAt(static_cast<int>(position_ + i - 1))
                                  : antlr::LLkParser::LT(i);
  }
  [[gnu::always_inline]] void consume() final {
    if (unitStream_ != nullptr) ++position_;
    else antlr::LLkParser::consume();
  }
  // As the runtime's, with the reads above called directly: a unit that
  // fails is passed over to its end this way, token by token.
  void consumeUntil(int tokenType) final {
    if (unitStream_ == nullptr) return antlr::LLkParser::consumeUntil(tokenType);
    if (tokenType == antlr::Token::EOF_TYPE) {
      // A failed unit is passed over to its end: a jump.
      position_ = static_cast<unsigned>(unitStream_->endFrom(static_cast<int>(position_)));
      return;
    }
    for (int type = LA(1); type != antlr::Token::EOF_TYPE && type != tokenType; type = LA(1)) ++position_;
  }
  void consumeUntil(const antlr::BitSet& set) final {
    if (unitStream_ == nullptr) return antlr::LLkParser::consumeUntil(set);
    for (int type = LA(1); type != antlr::Token::EOF_TYPE && !set.member(static_cast<unsigned>(type)); type = LA(1))
      ++position_;
  }
  // As the runtime's (which prints nothing unless its debugging switch is
  // set), with the reads above called directly: the rules match a token
  // at almost every step, and the runtime's match reaches the reads
  // through their virtual slots.
  [[gnu::always_inline]] void match(int t) final {
    if (LA(1) != t) [[unlikely]] throwMismatch(t);
    consume();
  }
  // match's exception, out of the rules' way.
  [[gnu::noinline, gnu::cold, noreturn]] void throwMismatch(int t) {
    throw antlr::MismatchedTokenException(getTokenNames(), getNumTokens(), LT(1), t, false, getFilename());
  }
  unsigned int mark() final { return unitStream_ != nullptr ? position_ : antlr::LLkParser::mark(); }
  void rewind(unsigned int marker) final {
    if (unitStream_ != nullptr) position_ = marker;
    else antlr::LLkParser::rewind(marker);
  }

 protected:
  // Every rule builds one of these first (the tool's rule tracing is on for
  // this grammar); it counts nesting and work instead of printing.
  class Tracer {
   public:
    Tracer(CCppParserSupport* parser, const char*) : parser_(parser) {
      parser_->enterRule(__builtin_frame_address(0));
    }
    ~Tracer() { parser_->guard_.leave(parser_->exceptionsInFlight() > 0); }
    Tracer(const Tracer&) = delete;
    Tracer& operator=(const Tracer&) = delete;

   private:
    CCppParserSupport* parser_;
  };

  void enterRule(const void* frame) {
    if (!guard_.enter(frame)) {
      // Guesses catch only recognition errors, so this passes every one
      // of them and reaches startRule, which must see no guessing left.
      inputState->guessing = 0;
      throw ParseLimitExceeded();
    }
  }

  // --- the actions' helpers ----------------------------------------------

  // Positions of a token, as the stream sets them.
  static int indexOf(const antlr::RefToken& token) { return token->getColumn(); }
  static int positionOf(const antlr::RefToken& token) { return token->getLine(); }
  static int positionAfter(const antlr::RefToken& token) { return token->getLine() + 1; }

  // Where a declarator begins after a named type: behind the cv qualifiers
  // and pointers that followed the name when there were any (which the
  // flag then tells), else at the given position.
  static int declaratorStart(int afterPrefix, int otherwise, bool& hasDeclaratorPrefix) {
    if (afterPrefix == 0) return otherwise;
    hasDeclaratorPrefix = true;
    return afterPrefix;
  }

  // The position of the last unit token an expression took: the one before
  // LT(1), or the unit's last when LT(1) is a token the stream added after
  // the unit's own (LC, RC, EOF).
  int lastConsumedPosition();

  // Decides the current unit: kind and decided flag, then the record.
  void decide(int kind) {
    ++unitWrites_;
    decideUnit(*currentUnit, kind);
  }
  template <class Record>
  void decide(int kind, Record record) {
    ++unitWrites_;
    decideUnit(*currentUnit, kind, std::move(record));
  }

  // True when the number token is the literal 0 itself: the scanner gives
  // every number with a leading 0 as an octal one.
  bool isLoneZero(const antlr::RefToken& number) const;

  // A template-id's name; nothing when its rule failed before the name was
  // known, which would leave a span that names no token.
  static void appendTemplateName(UnitTokenList& typeNameTokens, const TokenSpan& span) {
    if (span.second != 0) typeNameTokens.push_back(span.first);
  }

  // Most declarations have nothing to put in front.
  template <class List, class Front>
  static void prependTo(List& list, const Front& front) {
    if (!front.empty()) list.insert(list.begin(), front.begin(), front.end());
  }
  static void prependTo(CRecordScopes& scopes, const std::vector<std::string>& front) {
    if (!front.empty()) scopes.prepend(front);
  }

  // The unit's file indices at positions from..to, less the attributes the
  // stream passed over.
  void copySpan(int from, int to, UnitTokenList& out);
  void splitOffChild(int position) {
    ++unitWrites_;
    currentUnit->splitOffChild(position);
  }

  // An error report, counted: a remembered expression tells whether its
  // parse reported one.
  void noteReport() { ++reports_; }

  // The initialiser's action, right before its expression: the
  // expression may be taken as remembered.
  void rememberNextExpression() { rememberNext_ = rememberExpressions_ && unitStream_ != nullptr; }

  // Declared first in assignmentExpression: when the initialiser asked for
  // it and the same run of tokens has been parsed before (by any parser of
  // this thread) without an exception and without deciding or splitting
  // the unit, the run is consumed as that parse consumed it, its report
  // made again, its guard counts taken, and the rule returns at once;
  // otherwise the rule parses and, when it ends, its outcome is remembered.
  // Nothing but the token codes from the = to the end of the unit (and the
  // parser's switches) steers a parse there: no rule reachable from the
  // expression reads a text or a position to decide.
  class CRememberedExpression {
   public:
    explicit CRememberedExpression(CCppParserSupport* parser);
    ~CRememberedExpression();
    CRememberedExpression(const CRememberedExpression&) = delete;
    CRememberedExpression& operator=(const CRememberedExpression&) = delete;
    bool replayed() const { return replayed_; }

   private:
    CCppParserSupport* parser_;
    bool replayed_ = false;
    bool recording_ = false;
    const int* codes_ = nullptr;  // from the = to EOF
    int count_ = 0;
    uint64_t key_ = 0;
    unsigned switches_ = 0;
    unsigned position_ = 0;
    long unitWrites_ = 0;
    long reports_ = 0;
    unsigned exceptions_ = 0;
    CRuleGuard::SStretchStart start_{};
  };
  std::string joinText(const UnitTokenList& indices) const { return joinWithoutBlanks(*currentUnit, indices); }
  std::string joinWords(const UnitTokenList& indices) const { return joinAsWritten(*currentUnit, indices); }

  // Passes over the rest of a template argument list whose < is consumed,
  // up to the > that closes it (>> closes two), without parsing the
  // arguments: a > inside parentheses or brackets closes nothing. Nothing
  // is consumed when the unit, a brace or a semicolon comes first. True
  // when it was passed.
  bool skipTemplateArguments();
  // The lookahead index of the > (or >>) that closes a template argument
  // list whose first argument token is at index first, told as
  // skipTemplateArguments passes over it; 0 when it does not close.
  unsigned templateArgumentsClose(unsigned first);
  // The lookahead index after the scopes that stand next when one of them
  // at least is a template-id (A<T>::B::, A<T>::B<U>::); 1 when none is.
  unsigned templateScopesEnd();
  // From a name at lookahead index i: the index after the scopes that
  // follow it (A::, A<T>::), which is the name after the last ::, or i
  // when no scope follows; templated tells whether one was a template-id.
  unsigned scopesEnd(unsigned i, bool& templated);
  // Template-id scopes in an expression (A<T>::f()): templateScopesEnd
  // as it was asked before their first two tokens were matched, and the
  // pass over the rest of them, up to the name after the last ::.
  unsigned scopesEnd_ = 0;
  bool passScopesTo(unsigned end) {
    for (unsigned k = 3; k < end; ++k) consume();
    return true;
  }

  // Whether a template-id scope stands next, IDENTIFIER < ... > ::, the
  // class template of a member defined outside it: the scopes and then a
  // declarator's name, a destructor or an operator. A name that another
  // name or a pointer follows (A<T>::type x) is a type, which this is not.
  bool templateScopeFollows();
  // The position after a requires clause that starts at the unit position
  // (requires C<T> && (sizeof(T) > 4), or (requires C<T>) in parentheses,
  // after a template head), or the position itself when none starts there
  // or its end cannot be told.
  int requiresClauseEnd(int position) const;

  // Whether = and an initialiser that runs into the unit's brace body
  // stand next: the body is a lambda's (= [](int x) { ... }, which begins
  // with [) or, in C, a compound literal's (= (int[]){ 1, 2 },
  // = &(struct p){ 1 }, whose type's ) stands right before the body).
  bool initializerRunsIntoBody() { return LA(1) == ASSIGN && runsIntoBody(2); }
  // After the =: passes over such an initialiser up to the body, or over
  // nothing when the body stands next (= { ... }); false, nothing passed,
  // when neither stands next.
  bool passInitializerToBody() {
    if (!(LA(1) == LC && LA(2) == RC && LA(3) == antlr::Token::EOF_TYPE) && !runsIntoBody(1)) return false;
    while (!(LA(1) == LC && LA(2) == RC && LA(3) == antlr::Token::EOF_TYPE)) consume();
    return true;
  }
  // Whether the tokens from the lookahead index first on are a lambda, or a
  // compound literal in C, that runs into the unit's brace body.
  bool runsIntoBody(unsigned first) {
    const bool lambda = LA(first) == LB;
    if (!lambda && (!cLanguage_ || (LA(first) != LP && LA(first) != AND))) return false;
    for (unsigned i = first;; ++i) {
      switch (LA(i)) {
        case LC:
          if (LA(i + 1) == RC && LA(i + 2) == antlr::Token::EOF_TYPE) return lambda || LA(i - 1) == RP;
          break;
        case SEMI: case antlr::Token::EOF_TYPE:
          return false;
        default:
          break;
      }
    }
  }

  // After the :: that follows a class head's first name (class A::B,
  // class A<T>::B<U>): takes the further names, each with its template
  // arguments passed over. The name before each :: joins the scopes and
  // the last one is the class's. False, at what fails, when no name
  // follows a :: or the arguments do not close.
  bool nestedClassName(std::string& name, std::vector<std::string>& scopes) {
    for (;;) {
      if (LA(1) != IDENTIFIER) return false;
      scopes.push_back(name);
      name = LT(1)->getText();
      consume();
      if (LA(1) == LT_) {
        consume();
        if (!skipTemplateArguments()) return false;
      }
      if (LA(1) != CLCL) return true;
      consume();
    }
  }

  // Whether template-id scopes and a declarator that needs no type before
  // it follow: a constructor's name and its parameters (A<T>::A(), a
  // destructor (A<T>::~A) or a conversion (A<T>::operator bool). Such a
  // template-id names the member's class, not a type.
  bool templateMemberFollows();
  // A template-id's arguments after its <: passed over as
  // skipTemplateArguments does; the position after the closing >, or 0
  // when they do not close (nothing consumed then).
  int passTemplateArguments();
  // Passes over tokens up to the unit's body, a semicolon or the end (an
  // enum's underlying type, an alias's type); true when any were passed.
  bool skipToBodyOrEnd();
  // With a ( consumed: passes over the tokens up to the ) that closes it,
  // and over braces within (a braced argument, f(Tag{}, 1)) up to the
  // unit's body, which it consumes too; false when the unit ends first.
  bool skipToClosingParenthesis();
  // With a { consumed: passes over the tokens up to the } that closes it,
  // which it consumes too; false when the unit ends first.
  bool skipToClosingBrace();
  // After typename: a qualified name whose scopes may be template-ids
  // (A<T>::B, ::std::vector<T>::template rebind<U>). Sets the span to the
  // last name's file index and the position after the name; false when
  // no name follows.
  bool passQualifiedTypeName(TokenSpan& span);
  // After a template-id that names a type: the rest of a qualified name
  // (std::vector<int>::iterator), taken unless it goes on with ( (a
  // declarator's name, A<T>::f(...)). Moves the span to the last name;
  // always true.
  bool passScopedContinuation(TokenSpan& span);

  // --- answers of guesses, told by tokens ----------------------------------

  // Stands in for the guess in declarationSpecifiers
  //   ( ( CLCL )? IDENTIFIER ( IDENTIFIER | ptrOperatorTokens | cvQualifier
  //     | functionSpecifier | WORD_OPERATOR | LP IDENTIFIER RP LP
  //     | LP ( STAR | AND | ANDAND ) ) )
  // the type of a declaration named by one identifier; the last form is a
  // function whose name stands in parentheses, T (min)(...), as a name
  // that a function-like macro shares must; the form after it, a type
  // before a parenthesised pointer declarator (T (*getter)(void),
  // T (&rows)[4]), not a variable T initialised directly. It answers as the
  // guess does, and counts the one rule the guess enters for a pointer
  // operator, qualifier or specifier, but a no (a constructor's name before
  // "(", a parameter's type before "," or ")", the commonest case) costs no
  // exception. ptrOperatorTokens takes a * alone only before what may follow
  // it (its decision looks at the token after the *, since * const and
  // * volatile begin alike): before anything else (A * {, A * static) the
  // guess fails inside that rule, which it leaves by the error.
  bool namedTypeFollows() {
    const int name = LA(1) == CLCL ? 2 : 1;
    if (LA(name) != IDENTIFIER) return false;
    switch (LA(name + 1)) {
      case IDENTIFIER:
      case WORD_OPERATOR:
        return true;
      case LP:
        // T (name)(...), and a parenthesised pointer declarator after the
        // type: T (*getter)(void), T (&rows)[4].
        switch (LA(name + 2)) {
          case IDENTIFIER: return LA(name + 3) == RP && LA(name + 4) == LP;
          case STAR: case AND: case ANDAND: return true;
          default: return false;
        }
      case STAR: {
        const int next = LA(name + 2);
        if (next == WORD_CONST || next == WORD_VOLATILE || Generated::plainPointerSecondTokens().member(next)) {
          Tracer rule(this, "namedTypeFollows");
          return true;
        }
        enterRule(__builtin_frame_address(0));
        guard_.leave(true);
        return false;
      }
      case AND: case ANDAND:
      case WORD__STDCALL: case WORD___STDCALL: case WORD__FASTCALL: case WORD___FASTCALL:
      case WORD__CDECL: case WORD___CDECL:
      case WORD_CONST: case WORD_VOLATILE:
      case WORD_INLINE: case WORD__INLINE: case WORD___INLINE: case WORD__FORCEINLINE:
      case WORD___FORCEINLINE: case WORD_VIRTUAL: case WORD_EXPLICIT: {
        Tracer rule(this, "namedTypeFollows");
        return true;
      }
      default:
        return false;
    }
  }

  // Stands in for the first three alternatives of the guess in
  // functionOrVariableDeclaration
  //   ( WORD_OPERATOR | NEGATE | IDENTIFIER ( LT_ ... GT )? LP
  //   | LP ( ptrOperatorTokens )* ( nestedNameSpecifier )? IDENTIFIER ( LP | RP LP ) )
  // a function's name next: "operator", "~" or a name before "(", or a
  // specialisation's name with its arguments (f<int>(...)). The grammar
  // keeps the guess for its fourth alternative, behind LA(1) == LP.
  bool functionNameFollows() {
    if (LA(1) == WORD_OPERATOR || LA(1) == NEGATE) return true;
    if (LA(1) != IDENTIFIER) return false;
    if (LA(2) == LP) return true;
    if (LA(2) != LT_) return false;
    const unsigned close = templateArgumentsClose(3);
    return close != 0 && LA(close + 1) == LP;
  }

  // A variable initialised directly, int a(5), std::string s("x"): a name
  // before a parenthesis that holds what no parameter begins with.
  bool directInitializerFollows();

  // A parenthesised declarator that is a function's: (name)(...) or one
  // whose name is followed by its parameters, (*f(int))(char); not a
  // pointer to a function, (*handler)(int), nor an array of them.
  bool parenthesisedFunctionFollows();

  // Stands in for a guess over tokens alone, ( T1 T2 ... ): whether the
  // next tokens are these, told without the guess's exception where they
  // are not.
  bool tokensFollow(std::initializer_list<int> types) {
    unsigned i = 1;
    for (const int type : types)
      if (LA(i++) != type) return false;
    return true;
  }

  // A guess as the tool makes one: no action runs, the input is rewound
  // afterwards, and a rule that fails makes the answer false. check calls
  // the rules the guess would call and then tells the tokens after them by
  // lookahead, so that a guess which fails only on those tokens takes no
  // exception.
  template <class Check>
  bool guessWith(Check check) {
    const unsigned start = mark();
    ++inputState->guessing;
    bool matched = false;
    try {
      matched = check();
    } catch (antlr::RecognitionException&) {
      matched = false;
    }
    rewind(start);
    --inputState->guessing;
    return matched;
  }

  // Stands in for the guess in declarationSpecifiers
  //   ( ( CLCL )? nestedNameSpecifier IDENTIFIER LT_ )
  // a template named with its scopes (::std::vector<T>).
  bool scopedTemplateFollows();

  // Stands in for the guess in declarationSpecifiers
  //   ( ( CLCL )? nestedNameSpecifier IDENTIFIER
  //     ( STAR | AND | ANDAND | IDENTIFIER | WORD_OPERATOR | WORD_CONST
  //     | WORD_VOLATILE | LP ( STAR | AND | ANDAND ) ) )
  // a type named with its scopes before a declarator (std::type_info
  // const& type(), ns::T (*lookup)(...))
  bool scopedTypeFollows();

  // Stands in for the guess in castExpression
  //   ( LP classTypeId RP ( IDENTIFIER | LP | CLCL | STRINGS | CHARS
  //     | INTEGERNUMBER | FLOATNUMBER | HEXNUMBER | OCTALNUMBER | WORD_THIS
  //     | WORD_TRUE | WORD_FALSE | NOT | NEGATE | WORD_SIZEOF | WORD_NEW ) )
  // a cast to a named type, (Foo *) p. The tokens after the type are told
  // by lookahead: a parenthesised expression, (a + b) or (x) + y, fails
  // there without the exception.
  bool classTypeCastFollows();

  // Stand in for the guesses in castExpression and unaryExpression
  //   ( LP typeId )      ( WORD_SIZEOF LP typeId )
  // a cast to a type-id, (int) x, and the size of one, sizeof(T<int>).
  // typeId takes a name only as a template-id, so a name that no < follows,
  // (x) + y or sizeof(x), fails the guess on its second token, inside
  // templateId: taken without the exception, the two rules counted as the
  // guess enters them and the error leaves them.
  bool typeIdCastFollows() { return LA(1) == LP && typeIdGuessedAfter(1); }
  bool sizeofTypeIdFollows() { return LA(1) == WORD_SIZEOF && LA(2) == LP && typeIdGuessedAfter(2); }

  // Whether nestedNameSpecifier, guessed at the at'th token ahead, fails on
  // its first two tokens (anything but IDENTIFIER ::). It then counts the
  // one rule the guess enters and leaves by the error, as the guess would,
  // without the exception; its recursion is only entered past an
  // IDENTIFIER :: IDENTIFIER :: that it cannot fail on.
  bool nestedNameSpecifierFailsAt(unsigned at);

  // --- failures taken without the exception ---------------------------------

  // Whether a token can begin an alternative of the entry rule declaration
  // (keyword-led declarations only) or, with member true, of
  // memberDeclaration. Every alternative of those rules asks for one of
  // these first, so on any other token the rule's decision can only fail.
  // The token table marks those keywords.
  static bool beginsKeywordDeclaration(int type, bool member) { return beginsDeclaration(type, member); }

  // Whether an entry rule's typedef is none of the keyword-led
  // declarations: typedef followed by neither a class key nor enum. The
  // rule's decision then fails after its two guesses
  //   ( ( WORD_TYPEDEF )? classKey )      ( WORD_ENUM | WORD_TYPEDEF WORD_ENUM )
  // taken here as it ends, without their exceptions, and with the rule the
  // first guess enters (classKey, which fails) counted as that guess counts
  // it: the guess runs only when the token after typedef may stand second
  // in classDeclaration.
  bool typedefOfNoKeywordDeclaration();

  // Whether functionOrVariableDeclaration's decision has an alternative for
  // the next tokens. A declarator begins with a name, "(", "~" or
  // "operator"; a name goes on with "::" (a scope), "(" (a function),
  // a template's arguments and "::" (a class template's scope) or "("
  // (a specialisation, f<int>(...)), or what a variable's declarator goes
  // on with. Anything else (a macro before the type, the end of the unit)
  // fails the rule's decision.
  bool declaratorFollows() {
    switch (LA(1)) {
      case IDENTIFIER: {
        const int next = LA(2);
        return next == CLCL || next == LP || Generated::variableDeclarationSecondTokens().member(next) ||
               (next == LT_ && (templateScopeFollows() || functionNameFollows()));
      }
      case LP: case NEGATE: case WORD_OPERATOR:
        return true;
      default:
        return false;
    }
  }

  // After class, enum or typename in declarationSpecifiers a template-id
  // (class A<int>, typename B<T>::type) fails the decision on the name;
  // taken here without the exception. True when it failed.
  bool templateIdAfterKey();

  // Whether a token cannot begin a parameter, which fails the decision of
  // parameterDeclarationClause: a literal, a parenthesis or a negation, as
  // in a macro's arguments, FOO("text", (a), !b).
  static bool cannotBeginParameter(int type) {
    switch (type) {
      case STRINGS: case CHARS: case INTEGERNUMBER: case FLOATNUMBER: case HEXNUMBER: case OCTALNUMBER:
      case WORD_TRUE: case WORD_FALSE:
      case LP: case NOT:
        return true;
      default:
        return false;
    }
  }

  // The failure of a rule that ends every unit it stands in, such as an
  // entry rule, taken as the rule's own error handler takes it but without
  // the exception: the same report, then the same recovery, one token and
  // on to the rule's follow set, which is the end of the unit.
  void failToEndOfUnit(const antlr::RecognitionException& error);
  // The failure of a decision on LT(1) that no alternative takes.
  void failToEndOfUnit();
  // The failure of a token match on LT(1).
  void failMatchToEndOfUnit(int expected);

  // The failure of a decision on LT(1) that no alternative takes, in a rule
  // whose handler recovers to the given follow set: the handler's report
  // and recovery (one token, then on to the set) without the exception.
  // Only outside a guess, where the handler would pass the exception on.
  void failToFollow(const antlr::BitSet& follow);

  bool quickFailures_ = true;
  bool rememberExpressions_ = false;
  bool rememberNext_ = false;
  long unitWrites_ = 0;  // decisions and splits the actions made
  long reports_ = 0;     // errors reported
  bool cLanguage_ = false;

 private:
  Generated& self() { return static_cast<Generated&>(*this); }

  // A rule that the guess being answered enters and an error leaves.
  class CFailingRule {
   public:
    explicit CFailingRule(CCppParserSupport* parser) : parser_(parser) {
      parser_->enterRule(__builtin_frame_address(0));
    }
    ~CFailingRule() { parser_->guard_.leave(true); }
    CFailingRule(const CFailingRule&) = delete;
    CFailingRule& operator=(const CFailingRule&) = delete;

   private:
    CCppParserSupport* parser_;
  };

  // The guess of typeId after the given number of tokens, as
  // typeIdCastFollows tells it.
  bool typeIdGuessedAfter(unsigned before);

  // What std::uncaught_exceptions answers, without finding the thread's
  // exception state anew for every rule left: the C++ ABI keeps it per
  // thread as a pointer to the caught exceptions and then the count of
  // those thrown and not yet caught, and a parser runs on one thread.
  struct SExceptionGlobals {
    void* caughtExceptions;
    unsigned int uncaughtExceptions;
  };
  unsigned int exceptionsInFlight() const { return exceptionGlobals_->uncaughtExceptions; }
  const SExceptionGlobals* const exceptionGlobals_ =
      reinterpret_cast<const SExceptionGlobals*>(abi::__cxa_get_globals());

  CRuleGuard guard_;
  CUnitTokenStream* unitStream_ = nullptr;  // null: read through the runtime's buffer
  unsigned position_ = 0;                   // of LA(1) in the unit token stream
};

}  // namespace plotra::parser
