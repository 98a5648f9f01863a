#include "parser/unit_token_stream.h"

#include <algorithm>

#include <antlr/CommonToken.hpp>
#include <antlr/TokenBuffer.hpp>
#include <antlr/Token.hpp>

#include "frontend/source_unit.h"
#include "frontend/token_type.h"

void CUnitTokenStream::arm(int contextToken, const CSourceUnit* unit) {
  const bool again = unit == unit_ && unit->tokenVector == file_ && unit->hasBody == hasBody_ &&
                     unit->tokens == armedTokens_;
  contextToken_ = contextToken;
  next_ = 0;
  if (again) {
    made_[0] = antlr::RefToken();  // the context token is the new one
    return;
  }
  checked_ = -1;
  unit_ = unit;
  tokens_ = &unit->tokens;
  armedTokens_ = unit->tokens;
  file_ = unit->tokenVector;
  count_ = static_cast<int>(unit->tokens.size());
  hasBody_ = unit->hasBody;
  made_.clear();
  made_.resize(static_cast<size_t>(count_ + (hasBody_ ? 2 : 0) + 2));
}

void CUnitTokenStream::check(int position) {
  const int last = std::min(position, count_);
  for (int p = std::max(checked_ + 1, 1); p <= last; ++p) unit_->tokenAt(p - 1);
  checked_ = position;
}

int CUnitTokenStream::addedTypeAt(int position) const {
  if (position == 0) return contextToken_;
  if (hasBody_ && position == count_ + 1) return LC;
  if (hasBody_ && position == count_ + 2) return RC;
  return antlr::Token::EOF_TYPE;
}

antlr::RefToken CUnitTokenStream::tokenAt(int position) {
  if (position > checked_) check(position);
  const int eof = static_cast<int>(made_.size()) - 1;
  antlr::RefToken& made = made_[static_cast<size_t>(std::min(position, eof))];
  if (made) return made;
  if (position == 0) {
    made = antlr::RefToken(new antlr::CommonToken(contextToken_, ""));
  } else if (position <= count_) {
    const SToken& source = unit_->tokenAt(position - 1);
    const bool keepsText = (source.type == IDENTIFIER || source.type == STRINGS) && source.text() != nullptr;
    auto* token = new antlr::CommonToken(source.type, keepsText ? source.text() : "");
    token->setLine(position - 1);
    token->setColumn((*tokens_)[position - 1]);
    made = antlr::RefToken(token);
  } else if (position < eof) {
    made = antlr::RefToken(new antlr::CommonToken(position == count_ + 1 ? LC : RC, ""));
  } else {
    made = antlr::RefToken(new antlr::CommonToken(antlr::Token::EOF_TYPE, ""));
  }
  return made;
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
