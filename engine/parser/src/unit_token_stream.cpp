#include "parser/unit_token_stream.h"

#include <antlr/CommonToken.hpp>
#include <antlr/Token.hpp>

#include "frontend/source_unit.h"
#include "frontend/token_type.h"

void CUnitTokenStream::arm(int contextToken, const CSourceUnit* unit) {
  contextToken_ = contextToken;
  position_ = -1;
  unit_ = unit;
  tokens_ = &unit->tokens;
  count_ = static_cast<int>(unit->tokens.size());
  hasBody_ = unit->hasBody;
}

antlr::RefToken CUnitTokenStream::nextToken() {
  if (position_ < 0) {
    position_ = 0;
    return antlr::RefToken(new antlr::CommonToken(contextToken_, ""));
  }
  if (position_ < count_) {
    const SToken& source = unit_->tokenAt(position_);
    const bool keepsText = (source.type == IDENTIFIER || source.type == STRINGS) && source.text != nullptr;
    auto* token = new antlr::CommonToken(source.type, keepsText ? source.text : "");
    token->setLine(position_);
    token->setColumn((*tokens_)[position_]);
    ++position_;
    return antlr::RefToken(token);
  }
  if (hasBody_ && position_ == count_) {
    ++position_;
    return antlr::RefToken(new antlr::CommonToken(LC, ""));
  }
  if (hasBody_ && position_ == count_ + 1) {
    ++position_;
    return antlr::RefToken(new antlr::CommonToken(RC, ""));
  }
  return antlr::RefToken(new antlr::CommonToken(antlr::Token::EOF_TYPE, ""));
}
