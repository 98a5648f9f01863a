// The texts the function views write for a statement, as the source writes
// it: its lines as they break in the file, a macro as it is called (not its
// expansion), the spacing of the source, and the body of a lambda or a local
// class inside a statement folded to "{ ... }".
//
// The texts are read from the file the unit's tokens come from: its lines
// are scanned again and matched against the analysed tokens of the same
// lines, so that the tokens an expansion put in place of a macro call are
// known as the call's; where the analysis recorded its macro uses, a text
// that begins or ends inside an expansion takes in the whole call. A file
// that cannot be read, or no longer holds the lines the tokens name, gives
// the analysed tokens' own texts, broken where their lines change and
// joined as code is written.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "frontend/token.h"
#include "frontend/token_store.h"

class CSourceUnit;

// A token as the file writes it: its line and its bytes.
struct SWrittenToken {
  int line = 0;
  size_t begin = 0;
  size_t end = 0;
};

// How far a continuation line is indented at most, in blanks.
inline constexpr int kWrittenIndentLimit = 4;

class CStatementTexts {
 public:
  CStatementTexts();
  ~CStatementTexts();
  CStatementTexts(const CStatementTexts&) = delete;
  CStatementTexts& operator=(const CStatementTexts&) = delete;

  // The written lines of the unit's tokens from file index first to last
  // (both in the unit's token vector); none for an empty range.
  std::vector<std::string> lines(const CSourceUnit& unit, int first, int last);
  // The same lines joined by blanks into one (a condition's text).
  std::string line(const CSourceUnit& unit, int first, int last);

  // The texts of the statement kinds, kept after the first ask:
  // a whole statement, its lines;
  const std::vector<std::string>& statement(const CSourceUnit& unit);
  // statements that follow one another, as one text (a body the analysis
  // cut into several statements folds whole); each statement's own lines
  // when they lie in different files or out of order.
  const std::vector<std::string>& statements(std::span<const CSourceUnit* const> units);
  // the condition of an if, else if, while or switch (without the
  // constexpr or consteval an if may carry), of a do's while, and a
  // return's or throw's value;
  const std::string& condition(const CSourceUnit& unit);
  // a for header's part: 0 its initialisation, 1 its condition, 2 its step;
  // empty for a part not written;
  const std::string& forPart(const CSourceUnit& unit, int part);
  // a case's label, between "case" and ":".
  const std::string& caseLabel(const CSourceUnit& unit);

 private:
  struct SFile;
  const SFile* file(const std::string& path);
  // The analysed tokens of the lines firstLine..lastLine around file index
  // first, each with the written token it matches (-1 for none).
  struct SAlignment {
    const TokenVector* tokens = nullptr;
    const SFile* source = nullptr;
    int firstLine = 0;
    int lastLine = 0;
    std::vector<int> analysed;
    std::vector<int> match;
    std::vector<SWrittenToken> written;
  };
  const SAlignment& align(const TokenVector& tokens, const SFile& source, int first, int firstLine, int lastLine);
  SAlignment alignment_;
  // The stages of lines() after the alignment: the written tokens begin..end
  // that stand for the analysed tokens `own` (false when the alignment
  // cannot tell them), and their lines as the file writes them.
  static bool writtenRange(const SAlignment& aligned, const std::vector<int>& own, const SCallRange& call, int& begin,
                           int& end);
  static std::vector<std::string> writtenLines(const SFile& source, const std::vector<SWrittenToken>& written,
                                               int begin, int end);

  // The macro uses of a unit's file (null for none), as its store recorded
  // them: a text that begins or ends inside an expansion reads the call.
  const std::vector<SMacroUse>* uses(const CSourceUnit& unit);
  std::map<const TokenVector*, const std::vector<SMacroUse>*> uses_;

  std::map<std::string, std::unique_ptr<SFile>> files_;
  std::map<std::pair<const CSourceUnit*, int>, std::vector<std::string>> kept_;
};

// The text cut to at most `width` pixels as measure() measures it, ended
// with ".." when cut; the text itself when it fits or width is 0 or less.
std::string cutToWidth(const std::string& text, int width, const std::function<int(const std::string&)>& measure);
