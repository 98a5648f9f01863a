#include "parser/unit_token_stream.h"

#include <algorithm>

#include <antlr/CommonToken.hpp>
#include <antlr/TokenBuffer.hpp>
#include <antlr/Token.hpp>

#include "frontend/source_unit.h"
#include "frontend/token_type.h"

void CUnitTokenStream::arm(int contextToken, const CSourceUnit* unit, const std::vector<int>* leftOut) {
  const bool sameLeftOut = leftOut == nullptr ? armedLeftOut_.empty() : *leftOut == armedLeftOut_;
  const bool again = unit == unit_ && unit->tokenVector == file_ && unit->hasBody == hasBody_ &&
                     unit->tokens == armedTokens_ && sameLeftOut;
  contextToken_ = contextToken;
  next_ = 0;
  if (again) {
    armings_[0] = 0;  // the context token is the new one
    types_[0] = contextToken;
    return;
  }
  checked_ = -1;
  unit_ = unit;
  tokens_ = &unit->tokens;
  armedTokens_ = unit->tokens;
  file_ = unit->tokenVector;
  if (leftOut != nullptr) armedLeftOut_ = *leftOut;
  else armedLeftOut_.clear();
  SPresentationOptions options;
  options.cLanguage = cLanguage_;
  options.leftOut = leftOut;
  presented_ = presentUnit(*unit, presentation_, options);
  count_ = presented_ ? static_cast<int>(presentation_.tokens.size()) : static_cast<int>(unit->tokens.size());
  hasBody_ = unit->hasBody;
  eof_ = count_ + (hasBody_ ? 2 : 0) + 1;
  if (types_.size() < static_cast<size_t>(eof_) + 1) {
    types_.resize(static_cast<size_t>(eof_) + 1);
    ownIndexes_.resize(types_.size());
  }
  for (int position = count_ + 1; position <= eof_; ++position) types_[static_cast<size_t>(position)] = addedTypeAt(position);
  types_[0] = contextToken;
  ready_ = 0;
  // The presentation read every token and found each within the file:
  // nothing is left for check to find, so every position is taken at once.
  if (presentation_.readWhole) {
    for (int p = 1; p <= count_; ++p) {
      const auto slot = static_cast<size_t>(p);
      const SPresentedToken* presented = presented_ ? &presentation_.tokens[slot - 1] : nullptr;
      const auto from = static_cast<size_t>(presented != nullptr ? presented->source : p - 1);
      types_[slot] = presented != nullptr ? presented->type : presentation_.types[from];
      ownIndexes_[slot] = presentation_.indices[from];
    }
    checked_ = eof_;
    ready_ = eof_ + 1;
  }
  if (made_.size() < static_cast<size_t>(eof_) + 1) {
    made_.resize(static_cast<size_t>(eof_) + 1);
    armings_.resize(made_.size(), 0);
  }
  // Arming 0 is none: after a wrap every slot counts as unset again.
  if (++arming_ == 0) {
    std::fill(armings_.begin(), armings_.end(), 0);
    arming_ = 1;
  }
}

namespace {

// The token object of a position, whose text is set from the file's token
// in place: through the runtime's setText a text longer than a string keeps
// in place took a string made and freed for every token read.
class CUnitToken : public antlr::CommonToken {
 public:
  CUnitToken(int type, const char* value) : antlr::CommonToken(type, value) {}
  void assignText(const char* value) { text.assign(value); }
};

// The line and column of a token the runtime makes without them.
struct SDefaultPlace {
  int line, column;
};
const SDefaultPlace& defaultPlace() {
  static const SDefaultPlace place = [] {
    const antlr::CommonToken token(antlr::Token::EOF_TYPE, "");
    return SDefaultPlace{token.getLine(), token.getColumn()};
  }();
  return place;
}

}  // namespace

void CUnitTokenStream::check(int position) {
  const int last = std::min(position, count_);
  for (int p = std::max(checked_ + 1, 1); p <= last; ++p) {
    const int from = presented_ ? presentation_.tokens[static_cast<size_t>(p) - 1].source : p - 1;
    const SToken& token = unit_->tokenAt(from);
    types_[static_cast<size_t>(p)] = presented_ ? presentation_.tokens[static_cast<size_t>(p) - 1].type : token.type;
    ownIndexes_[static_cast<size_t>(p)] = static_cast<int>(&token - file_->data());
  }
  checked_ = position;
  ready_ = std::min(checked_, eof_) + 1;
}

int CUnitTokenStream::typeAfterReady(int position) {
  if (position > checked_) check(position);
  if (position >= 0 && position <= eof_) return types_[static_cast<size_t>(position)];
  return antlr::Token::EOF_TYPE;
}

int CUnitTokenStream::addedTypeAt(int position) const {
  if (position == 0) return contextToken_;
  if (hasBody_ && position == count_ + 1) return LC;
  if (hasBody_ && position == count_ + 2) return RC;
  return antlr::Token::EOF_TYPE;
}

antlr::RefToken CUnitTokenStream::tokenAt(int position) {
  if (position > checked_) check(position);
  const auto slot = static_cast<size_t>(std::min(position, eof_));
  antlr::RefToken& made = made_[slot];
  if (armings_[slot] == arming_) return made;
  armings_[slot] = arming_;
  int type = addedTypeAt(position);
  const char* text = "";
  SDefaultPlace place = defaultPlace();
  if (position > 0 && position <= count_) {
    const int own = presented_ ? presentation_.tokens[static_cast<size_t>(position) - 1].position : position - 1;
    const int index = ownIndexes_[static_cast<size_t>(position)];
    const SToken& source = (*file_)[static_cast<size_t>(index)];
    const bool keepsText = (source.type == IDENTIFIER || source.type == STRINGS) && source.text() != nullptr;
    type = types_[static_cast<size_t>(position)];
    text = keepsText ? source.text() : "";
    place = {own, index};
  }
  if (!made) {
    made = antlr::RefToken(new CUnitToken(type, text));
  } else {
    made->setType(type);
    static_cast<CUnitToken*>(made.get())->assignText(text);
  }
  made->setLine(place.line);
  made->setColumn(place.column);
  return made;
}

bool CUnitTokenStream::entryFailsAtOnce() {
  const bool member = contextToken_ == INCLASS || contextToken_ == INSTRUCT;
  if ((contextToken_ != DECLARATION && !member) || !presentation_.readWhole) return false;
  const int first = typeAt(1);
  if (!beginsDeclaration(first, member)) return true;
  if (first != WORD_TYPEDEF) return false;
  const int second = typeAt(2);
  return second != WORD_CLASS && second != WORD_STRUCT && second != WORD_UNION && second != WORD_ENUM;
}

int CUnitTokenStream::endFrom(int position) {
  // Reading up to EOF reads every own position after this one: they are
  // checked at once, which throws where reading them one by one would.
  if (position <= count_ && count_ > checked_) check(count_);
  while (typeAt(position) != antlr::Token::EOF_TYPE) ++position;
  return position;
}

antlr::RefToken CUnitTokenStream::nextToken() {
  antlr::RefToken token = tokenAt(next_);
  if (token->getType() != antlr::Token::EOF_TYPE) ++next_;
  return token;
}

const antlr::ParserSharedInputState& CUnitTokenStream::sharedInputState() {
  if (!inputState_) inputState_ = antlr::ParserSharedInputState(new antlr::ParserInputState(new antlr::TokenBuffer(*this)));
  return inputState_;
}
