// The token source through which the parser sees one source unit.
//
// It delivers the context token, then the unit's own tokens, then LC and RC
// when the unit has a brace body (whose units are parsed on their own), then
// EOF on every further call. A unit token's line is its position in the
// unit's token list and its column its index in the file's token vector;
// only IDENTIFIER and STRINGS tokens carry their text. The added tokens keep
// the runtime's default line and column and an empty text.
//
// Besides the runtime's one-token-at-a-time interface, the unit parser reads
// the stream in place by position (0 is the context token): a code costs no
// token object, and a token object is made once per position and arming. A
// unit armed again with its token list unchanged (the second try under
// another context token) keeps the token objects of its own positions.
// When the unit holds what the grammar has no rule for but the model need
// not keep (see unit_presentation.h), the positions are those of the
// presented tokens, each of which still reports its own unit position and
// file index. Token objects outlive their arming: once a unit's parse is over nothing
// else holds them, and the next arming sets them anew instead of making new
// ones.
#pragma once

#include <vector>

#include <antlr/ParserSharedInputState.hpp>
#include <antlr/TokenStream.hpp>

#include "frontend/token.h"
#include "frontend/token_index_list.h"
#include "frontend/unit_memory.h"
#include "parser/unit_presentation.h"

class CSourceUnit;

class CUnitTokenStream : public antlr::TokenStream {
 public:
  CUnitTokenStream() = default;

  // Re-arms the stream on a unit: the context token comes next. One stream
  // serves every unit of a file. leftOut: unit positions, ascending, the
  // parser is not to see (see SPresentationOptions); null for none.
  void arm(int contextToken, const CSourceUnit* unit, const std::vector<int>* leftOut = nullptr);
  // The units are C (restrict is a qualifier); set before a file's first.
  void setCLanguage(bool c) {
    cLanguage_ = c;
    unit_ = nullptr;  // a unit armed before is presented anew
  }

  // The next token. A file index outside the file's vector throws
  // std::out_of_range.
  antlr::RefToken nextToken() override;

  // The code and the token at a position. Positions are checked in order the
  // first time any of them is read, so a file index outside the file's
  // vector throws std::out_of_range where reading the tokens one by one
  // would have thrown it.
  [[gnu::always_inline]] int typeAt(int position) {
    if (static_cast<unsigned>(position) < static_cast<unsigned>(ready_)) return types_[static_cast<size_t>(position)];
    return typeAfterReady(position);
  }
  // Whether a position holds one of the unit's own tokens (not the context
  // token nor one the stream adds after them).
  bool isOwnPosition(int position) const { return position > 0 && position <= count_; }
  // Unit positions that no recorded span keeps (attributes); null when none.
  const std::vector<bool>* spanHidden() const {
    return presented_ && !presentation_.spanHidden.empty() ? &presentation_.spanHidden : nullptr;
  }
  antlr::RefToken tokenAt(int position);
  // The first position from the given one on that holds EOF, every position
  // before it read as typeAt reads them, all of the unit's own in one pass.
  int endFrom(int position);
  // Whether the entry rule of the armed context token fails the unit on
  // its first tokens, before any action: the first try of a unit at file
  // scope or in a class, struct or union body takes only declarations led
  // by a keyword, and on any other first token (or typedef without a class
  // key or enum after it) it reports the error and passes over the unit.
  // Asked only where every token lies within the file, so that the pass
  // over them could not have ended otherwise.
  bool entryFailsAtOnce();
  // The codes from a position to EOF's, where the arming read every token
  // at once (typeAt then reads them and nothing else); null otherwise.
  const int* codesFrom(int position, int& count) const {
    if (!presentation_.readWhole || checked_ < eof_ || position < 0 || position > eof_) return nullptr;
    count = eof_ - position + 1;
    return types_.data() + position;
  }
  // The position nextToken reads next.
  int nextPosition() const { return next_; }
  // The input state the parsers over this stream share, one after another:
  // made once, so that a parser per unit costs no allocation for it.
  const antlr::ParserSharedInputState& sharedInputState();

 private:
  void check(int position);
  // typeAt past the positions read so far.
  int typeAfterReady(int position);
  // The code at a position outside the unit's own tokens.
  int addedTypeAt(int position) const;

  int contextToken_ = 0;
  int next_ = 0;      // position of the next token nextToken gives
  int checked_ = -1;  // positions up to here have been read once
  // By position up to EOF's, the codes: the context token's, those check
  // has read and those of the tokens added after the unit's own.
  std::vector<int> types_;
  int ready_ = 0;  // types_ holds the codes of the positions below this one
  std::vector<int> ownIndexes_;  // by position, the file indices of the tokens read
  int count_ = 0;
  bool hasBody_ = false;
  bool presented_ = false;  // the parser reads presentation_, not the unit's tokens
  SUnitPresentation presentation_;
  const UnitTokenList* tokens_ = nullptr;
  const TokenVector* file_ = nullptr;  // the file's tokens the unit's list indexes
  const CSourceUnit* unit_ = nullptr;
  UnitTokenList armedTokens_;       // the unit's token list when it was armed
  std::vector<int> armedLeftOut_;   // the positions left out when it was armed
  bool cLanguage_ = false;
  int eof_ = 0;                        // the position of EOF and every one after it
  std::vector<antlr::RefToken> made_;  // by position, from this or an earlier arming
  std::vector<unsigned> armings_;      // by position: the arming that set made_'s token
  unsigned arming_ = 0;
  antlr::ParserSharedInputState inputState_;
};
