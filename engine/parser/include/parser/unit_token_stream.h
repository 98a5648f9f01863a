// The token source through which the parser sees one source unit.
//
// It delivers the context token, then the unit's own tokens, then LC and RC
// when the unit has a brace body (whose units are parsed on their own), then
// EOF on every further call. A unit token's line is its position in the
// unit's token list and its column its index in the file's token vector;
// only IDENTIFIER and STRINGS tokens carry their text. The added tokens keep
// the runtime's default line and column and an empty text.
#pragma once

#include <vector>

#include <antlr/TokenStream.hpp>

class CSourceUnit;

class CUnitTokenStream : public antlr::TokenStream {
 public:
  CUnitTokenStream() = default;

  // Re-arms the stream on a unit: the context token comes next. One stream
  // serves every unit of a file.
  void arm(int contextToken, const CSourceUnit* unit);

  // The next token. A file index outside the file's vector throws
  // std::out_of_range.
  antlr::RefToken nextToken() override;

 private:
  int contextToken_ = 0;
  int position_ = -1;  // of the next unit token; -1 before the context token
  int count_ = 0;
  bool hasBody_ = false;
  const std::vector<int>* tokens_ = nullptr;
  const CSourceUnit* unit_ = nullptr;
};
