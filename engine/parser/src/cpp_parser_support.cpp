#include "parser/cpp_parser_support.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include <antlr/MismatchedTokenException.hpp>
#include <antlr/NoViableAltException.hpp>

#include "CppParser.hpp"
#include "parser/declaration_scans.h"

namespace plotra::parser {

namespace {

// How an initialiser's expression over one run of token codes went.
struct SRememberedParse {
  std::vector<int> codes;  // from the = to EOF
  unsigned switches = 0;   // the parser's switches that steer a parse
  unsigned consumed = 0;
  bool reported = false;
  CRuleGuard::SStretch stretch;
};

// The runs a thread's parsers have parsed, by a hash of their codes. Real
// code repeats its initialisers (a macro's expansions, a table of
// constants), which is what makes remembering them pay; the memory stays
// bounded by forgetting them all when the codes kept reach the bound.
class CRememberedParses {
 public:
  static constexpr size_t kLongestRun = 1024;
  static constexpr size_t kMostCodes = size_t{1} << 18;

  const SRememberedParse* find(uint64_t key, const int* codes, int count, unsigned switches) const {
    const auto found = parses_.find(key);
    if (found == parses_.end()) return nullptr;
    const SRememberedParse& parse = found->second;
    if (parse.switches != switches || parse.codes.size() != static_cast<size_t>(count) ||
        !std::equal(parse.codes.begin(), parse.codes.end(), codes))
      return nullptr;
    return &parse;
  }
  void keep(uint64_t key, SRememberedParse parse) {
    if (codes_ + parse.codes.size() > kMostCodes) {
      parses_.clear();
      codes_ = 0;
    }
    codes_ += parse.codes.size();
    parses_.insert_or_assign(key, std::move(parse));
  }

  static CRememberedParses& thread() {
    thread_local CRememberedParses parses;
    return parses;
  }

 private:
  std::unordered_map<uint64_t, SRememberedParse> parses_;
  size_t codes_ = 0;
};

uint64_t hashCodes(const int* codes, int count) {
  uint64_t hash = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(count);
  for (int i = 0; i < count; ++i) hash = (hash ^ static_cast<uint32_t>(codes[i])) * 0x100000001B3ull;
  return hash ^ hash >> 29;
}

}  // namespace

template <class Generated>
CCppParserSupport<Generated>::CRememberedExpression::CRememberedExpression(CCppParserSupport* parser)
    : parser_(parser) {
  if (!parser->rememberNext_) return;
  parser->rememberNext_ = false;
  // From the = the initialiser has matched: a parse reads no further back.
  const int from = static_cast<int>(parser->position_) - 1;
  codes_ = parser->unitStream_->codesFrom(from, count_);
  if (codes_ == nullptr || static_cast<size_t>(count_) > CRememberedParses::kLongestRun) return;
  switches_ = (parser->quickFailures_ ? 1u : 0u) | (parser->cLanguage_ ? 2u : 0u);
  key_ = hashCodes(codes_, count_) ^ switches_;
  const void* frame = __builtin_frame_address(0);
  if (const SRememberedParse* parse = CRememberedParses::thread().find(key_, codes_, count_, switches_)) {
    if (!parser->guard_.fits(parse->stretch, frame)) return;
    parser->guard_.take(parse->stretch, frame);
    parser->position_ += parse->consumed;
    if (parse->reported) parser->reportError(std::string());
    replayed_ = true;
    return;
  }
  recording_ = true;
  position_ = parser->position_;
  unitWrites_ = parser->unitWrites_;
  reports_ = parser->reports_;
  exceptions_ = parser->exceptionsInFlight();
  start_ = parser->guard_.beginStretch(frame);
}

template <class Generated>
CCppParserSupport<Generated>::CRememberedExpression::~CRememberedExpression() {
  if (!recording_) return;
  const CRuleGuard::SStretch stretch = parser_->guard_.endStretch(start_);
  // A parse that an exception ends, or that wrote the unit, is not taken
  // again.
  if (parser_->exceptionsInFlight() != exceptions_ || parser_->unitWrites_ != unitWrites_) return;
  SRememberedParse parse;
  parse.codes.assign(codes_, codes_ + count_);
  parse.switches = switches_;
  parse.consumed = parser_->position_ - position_;
  parse.reported = parser_->reports_ != reports_;
  parse.stretch = stretch;
  CRememberedParses::thread().keep(key_, std::move(parse));
}

template <class Generated>
int CCppParserSupport<Generated>::lastConsumedPosition() {
  const antlr::RefToken next = LT(1);
  const int line = next->getLine();
  const auto& tokens = currentUnit->tokens;
  const bool ownToken =
      unitStream_ != nullptr
          ? unitStream_->isOwnPosition(static_cast<int>(position_))
          : line >= 0 && line < static_cast<int>(tokens.size()) && tokens[line] == next->getColumn() &&
                currentUnit->tokenAt(line).type == next->getType();
  return ownToken ? line - 1 : static_cast<int>(tokens.size()) - 1;
}

template <class Generated>
void CCppParserSupport<Generated>::copySpan(int from, int to, UnitTokenList& out) {
  const std::vector<bool>* hidden = unitStream_ != nullptr ? unitStream_->spanHidden() : nullptr;
  if (hidden == nullptr || from > to) {
    currentUnit->copySpan(from, to, out);
    return;
  }
  UnitTokenList span;
  currentUnit->copySpan(from, to, span);
  for (int p = from; p <= to; ++p)
    if (static_cast<size_t>(p) >= hidden->size() || !(*hidden)[static_cast<size_t>(p)])
      out.push_back(span[static_cast<size_t>(p - from)]);
}

template <class Generated>
bool CCppParserSupport<Generated>::isLoneZero(const antlr::RefToken& number) const {
  const char* text = currentUnit->tokenAt(positionOf(number)).text();
  return text != nullptr && text[0] == '0' && text[1] == '\0';
}

namespace {

// The type of the unit's token at a position; 0 outside the unit.
int unitTypeAt(const CSourceUnit& unit, int position) {
  return position >= 0 && static_cast<size_t>(position) < unit.tokens.size() ? unit.tokenAt(position).type : 0;
}

bool isWord(const CSourceUnit& unit, int position, const char* word) {
  if (unitTypeAt(unit, position) != IDENTIFIER) return false;
  const SToken& token = unit.tokenAt(position);
  const char* text = token.text();
  return token.type == IDENTIFIER && text != nullptr && std::strcmp(text, word) == 0;
}

}  // namespace

template <class Generated>
unsigned CCppParserSupport<Generated>::templateArgumentsClose(unsigned first) {
  return static_cast<unsigned>(
      templateArgumentsCloseAt([this](int i) { return LA(static_cast<unsigned>(i)); }, static_cast<int>(first)));
}

template <class Generated>
int CCppParserSupport<Generated>::requiresClauseEnd(int position) const {
  const CSourceUnit& unit = *currentUnit;
  // A clause in parentheses, (requires C<T>), after a template head in
  // parentheses.
  if (unitTypeAt(unit, position) == LP && isWord(unit, position + 1, "requires")) {
    const int close = closingAt([&unit](int p) { return unitTypeAt(unit, p); }, position, LP, RP);
    return close > 0 ? close + 1 : position;
  }
  if (!isWord(unit, position, "requires")) return position;
  return requiresClauseEndAt([&unit](int p) { return unitTypeAt(unit, p); },
                             [&unit](int p) { return isWord(unit, p, "requires"); }, position, false);
}

template <class Generated>
bool CCppParserSupport<Generated>::skipTemplateArguments() {
  const unsigned close = templateArgumentsClose(1);
  for (unsigned k = 0; k < close; ++k) consume();
  return close != 0;
}

template <class Generated>
unsigned CCppParserSupport<Generated>::scopesEnd(unsigned i, bool& templated) {
  for (;;) {
    if (LA(i + 1) == CLCL) {
      i += 2;
    } else if (LA(i + 1) == LT_) {
      const unsigned close = templateArgumentsClose(i + 2);
      if (close == 0 || LA(close + 1) != CLCL) break;
      i = close + 2;
      templated = true;
    } else {
      break;
    }
    if (LA(i) != IDENTIFIER) break;
  }
  return i;
}

template <class Generated>
unsigned CCppParserSupport<Generated>::templateScopesEnd() {
  bool templated = false;
  const unsigned end = LA(1) == IDENTIFIER ? scopesEnd(1, templated) : 1;
  return templated ? end : 1;
}

template <class Generated>
bool CCppParserSupport<Generated>::templateScopeFollows() {
  const unsigned next = templateScopesEnd();
  if (next == 1) return false;
  if (LA(next) == NEGATE || LA(next) == WORD_OPERATOR) return true;
  if (LA(next) != IDENTIFIER) return false;
  switch (LA(next + 1)) {
    case LP: case LB: case SEMI: case COLON: case ASSIGN: case COMMA:
      return true;
    default:
      return false;
  }
}

template <class Generated>
bool CCppParserSupport<Generated>::templateMemberFollows() {
  const unsigned next = templateScopesEnd();
  if (next == 1) return false;
  return (LA(next) == IDENTIFIER && LA(next + 1) == LP) || LA(next) == NEGATE || LA(next) == WORD_OPERATOR;
}

template <class Generated>
int CCppParserSupport<Generated>::passTemplateArguments() {
  const unsigned close = templateArgumentsClose(1);
  if (close == 0) return 0;
  const int after = positionAfter(LT(close));
  for (unsigned k = 0; k < close; ++k) consume();
  return after;
}

template <class Generated>
bool CCppParserSupport<Generated>::skipToBodyOrEnd() {
  bool passed = false;
  while (LA(1) != LC && LA(1) != SEMI && LA(1) != antlr::Token::EOF_TYPE) {
    consume();
    passed = true;
  }
  return passed;
}

template <class Generated>
bool CCppParserSupport<Generated>::skipToClosingParenthesis() {
  for (int depth = 1, braces = 0;;) {
    const int type = LA(1);
    // The unit's body is the LC RC the stream gives before the end.
    if (type == antlr::Token::EOF_TYPE || (type == LC && LA(2) == RC && LA(3) == antlr::Token::EOF_TYPE)) return false;
    if (type == RC && braces == 0) return false;
    consume();
    if (type == LC) ++braces;
    else if (type == RC) --braces;
    else if (type == LP) ++depth;
    else if (type == RP && --depth == 0) return true;
  }
}

template <class Generated>
bool CCppParserSupport<Generated>::skipToClosingBrace() {
  for (int depth = 1;;) {
    const int type = LA(1);
    if (type == antlr::Token::EOF_TYPE) return false;
    consume();
    if (type == LC) ++depth;
    else if (type == RC && --depth == 0) return true;
  }
}

template <class Generated>
bool CCppParserSupport<Generated>::passQualifiedTypeName(TokenSpan& span) {
  unsigned i = LA(1) == CLCL ? 2 : 1;
  for (;;) {
    if (LA(i) == WORD_TEMPLATE) ++i;
    if (LA(i) != IDENTIFIER) return false;
    const unsigned last = i++;
    if (LA(i) == LT_) {
      const unsigned close = templateArgumentsClose(i + 1);
      if (close == 0) return false;
      i = close + 1;
    }
    if (LA(i) != CLCL) {
      span = TokenSpan(indexOf(LT(last)), positionAfter(LT(i - 1)));
      for (unsigned k = 1; k < i; ++k) consume();
      return true;
    }
    ++i;
  }
}

template <class Generated>
bool CCppParserSupport<Generated>::passScopedContinuation(TokenSpan& span) {
  unsigned i = 1;
  unsigned last = 0;
  unsigned end = 0;  // lookahead index after the last whole name
  while (LA(i) == CLCL) {
    unsigned name = i + 1;
    if (LA(name) == WORD_TEMPLATE) ++name;
    if (LA(name) != IDENTIFIER) break;
    i = name + 1;
    last = name;
    if (LA(i) == LT_) {
      const unsigned close = templateArgumentsClose(i + 1);
      if (close == 0) break;
      i = close + 1;
    }
    end = i;
  }
  if (end == 0 || LA(end) == LP || LA(end) == CLCL) return true;
  span = TokenSpan(indexOf(LT(last)), positionAfter(LT(end - 1)));
  for (unsigned k = 1; k < end; ++k) consume();
  return true;
}

template <class Generated>
bool CCppParserSupport<Generated>::directInitializerFollows() {
  if (LA(1) != IDENTIFIER || LA(2) != LP) return false;
  switch (LA(3)) {
    case STRINGS: case CHARS: case INTEGERNUMBER: case FLOATNUMBER: case HEXNUMBER: case OCTALNUMBER:
    case WORD_TRUE: case WORD_FALSE: case WORD_THIS: case WORD_NEW: case WORD_SIZEOF:
    case MINUS: case PLUS: case NOT: case AND: case STAR: case LC:
      return true;
    case IDENTIFIER:
      switch (LA(4)) {
        case DOT: case ARROW: case PLUS: case MINUS: case DIV: case MOD: case OROR: case STRINGS:
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

template <class Generated>
bool CCppParserSupport<Generated>::parenthesisedFunctionFollows() {
  if (LA(1) != LP) return false;
  unsigned i = 2;
  bool pointers = false;
  for (;; ++i) {
    const int type = LA(i);
    if (type == STAR || type == AND || type == ANDAND || type == WORD__CDECL || type == WORD___CDECL ||
        type == WORD__FASTCALL || type == WORD___FASTCALL || type == WORD__STDCALL || type == WORD___STDCALL) {
      pointers = true;
    } else if (!(pointers && (type == WORD_CONST || type == WORD_VOLATILE))) {
      break;
    }
  }
  while (LA(i) == IDENTIFIER && LA(i + 1) == CLCL) i += 2;
  if (LA(i) != IDENTIFIER) return false;
  if (LA(i + 1) == LP) return true;
  return !pointers && LA(i + 1) == RP && LA(i + 2) == LP;
}

template <class Generated>
bool CCppParserSupport<Generated>::scopedTemplateFollows() {
  if (nestedNameSpecifierFailsAt(LA(1) == CLCL ? 2 : 1)) return false;
  return guessWith([this] {
    if (LA(1) == CLCL) consume();
    self().nestedNameSpecifier();
    return LA(1) == IDENTIFIER && LA(2) == LT_;
  });
}

template <class Generated>
bool CCppParserSupport<Generated>::scopedTypeFollows() {
  if (LA(1) != CLCL && LA(1) != IDENTIFIER) return false;
  if (nestedNameSpecifierFailsAt(LA(1) == CLCL ? 2 : 1)) return false;
  return guessWith([this] {
    if (LA(1) == CLCL) consume();
    else if (LA(1) != IDENTIFIER) return false;
    self().nestedNameSpecifier();
    if (LA(1) != IDENTIFIER) return false;
    // Before a parenthesised pointer declarator, ns::T (*lookup)(...).
    if (LA(2) == LP) return LA(3) == STAR || LA(3) == AND || LA(3) == ANDAND;
    return LA(2) == STAR || LA(2) == AND || LA(2) == ANDAND || LA(2) == IDENTIFIER || LA(2) == WORD_OPERATOR ||
           LA(2) == WORD_CONST || LA(2) == WORD_VOLATILE;
  });
}

template <class Generated>
bool CCppParserSupport<Generated>::classTypeCastFollows() {
  if (LA(1) != LP) return false;
  return guessWith([this] {
    consume();
    self().classTypeId();
    if (LA(1) != RP) return false;
    switch (LA(2)) {
      case IDENTIFIER: case LP: case CLCL: case STRINGS: case CHARS: case INTEGERNUMBER: case FLOATNUMBER:
      case HEXNUMBER: case OCTALNUMBER: case WORD_THIS: case WORD_TRUE: case WORD_FALSE: case NOT: case NEGATE:
      case WORD_SIZEOF: case WORD_NEW:
        return true;
      default:
        return false;
    }
  });
}

template <class Generated>
bool CCppParserSupport<Generated>::typeIdGuessedAfter(unsigned before) {
  if (LA(before + 1) == IDENTIFIER && LA(before + 2) != LT_) {
    const CFailingRule typeId(this);
    const CFailingRule templateId(this);
    return false;
  }
  return guessWith([this, before] {
    for (unsigned k = 0; k < before; ++k) consume();
    self().typeId();
    return true;
  });
}

template <class Generated>
bool CCppParserSupport<Generated>::nestedNameSpecifierFailsAt(unsigned at) {
  if (LA(at) == IDENTIFIER && LA(at + 1) == CLCL) return false;
  enterRule(__builtin_frame_address(0));
  guard_.leave(true);
  return true;
}

template <class Generated>
bool CCppParserSupport<Generated>::typedefOfNoKeywordDeclaration() {
  if (LA(1) != WORD_TYPEDEF) return false;
  const int next = LA(2);
  if (next == WORD_CLASS || next == WORD_STRUCT || next == WORD_UNION || next == WORD_ENUM) return false;
  if (Generated::classDeclarationSecondTokens().member(next)) {
    enterRule(__builtin_frame_address(0));
    guard_.leave(true);
  }
  return true;
}

template <class Generated>
bool CCppParserSupport<Generated>::templateIdAfterKey() {
  if (!quickFailures_ || LA(2) != LT_) return false;
  failToFollow(Generated::declarationSpecifiersFollow());
  return true;
}

template <class Generated>
void CCppParserSupport<Generated>::failToEndOfUnit(const antlr::RecognitionException& error) {
  reportError(error);
  consume();
  consumeUntil(antlr::Token::EOF_TYPE);
}

template <class Generated>
void CCppParserSupport<Generated>::failToEndOfUnit() {
  failToEndOfUnit(antlr::NoViableAltException(LT(1), getFilename()));
}

template <class Generated>
void CCppParserSupport<Generated>::failMatchToEndOfUnit(int expected) {
  failToEndOfUnit(
      antlr::MismatchedTokenException(getTokenNames(), getNumTokens(), LT(1), expected, false, getFilename()));
}

template <class Generated>
void CCppParserSupport<Generated>::failToFollow(const antlr::BitSet& follow) {
  const antlr::NoViableAltException error(LT(1), getFilename());
  reportError(error);
  recover(error, follow);
}

// The one parser built on this base.
template class CCppParserSupport<CppParser>;

}  // namespace plotra::parser
