/*
 * Cuts a line of C/C++ into tokens, wraps them in one source unit, runs the unit parser over it
 * and renders the resulting records as text that tests can compare. A snippet builds its token
 * list and unit once, in the constructor. Each parse then makes a new stream and parser over that
 * same unit, so what one parse decides is still there for the next. Records hold file indices into
 * the token list, which is why turning them back into text goes through the snippet that owns it.
 */
#include "unit_snippet.h"

#include <cctype>
#include <map>
#include <stdexcept>

#include <antlr/Token.hpp>

#include "frontend/token_type.h"
#include "frontend/unit_text.h"

namespace parser_test {
namespace {

// The table is built on the first call and kept. Each code from WORD_AND up needs a spelling,
// since a null pointer cannot become a string key.
int keywordCode(const std::string& word) {
  static const std::map<std::string, int> keywords = [] {
    std::map<std::string, int> table;
    for (int code = WORD_AND; code < kTokenTypeCount; ++code) table[tokenSpelling(code)] = code;
    return table;
  }();
  auto found = keywords.find(word);
  return found == keywords.end() ? IDENTIFIER : found->second;
}

// The punctuator that starts at the text's front, longest first; 0 if none.
int punctuatorCode(const std::string& text, size_t at, size_t& length) {
  // On a match, length keeps the size of the piece found, and the caller advances by it. Trying
  // three characters first keeps "<<" from being read as two "<".
  for (length = 3; length > 0; --length) {
    // Near the end substr would return a shorter piece than length says, and the caller would step
    // past the text.
    if (at + length > text.size()) continue;
    const std::string piece = text.substr(at, length);
    for (int code = SHARP; code <= SHARPSHARP; ++code) {
      if (code == SLASH) continue;  // the backslash also spells "/"
      const char* spelling = tokenSpelling(code);
      if (spelling != nullptr && piece == spelling) return code;
    }
  }
  return 0;
}

}  // namespace

TokenVector tokenize(const std::string& code) {
  TokenVector tokens;
  int line = 1;
  size_t at = 0;
  auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  while (at < code.size()) {
    const char c = code[at];
    if (c == '\n') {
      // The line is counted up first, so an ENDLINE token carries the number of the line it opens.
      tokens.emplace_back(++line, ENDLINE, nullptr);
      ++at;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++at;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t end = at;
      while (end < code.size() && isName(code[end])) ++end;
      const std::string word = code.substr(at, end - at);
      const int type = keywordCode(word);
      // Only identifiers carry their text; a keyword is fully told by its type.
      tokens.emplace_back(line, type, type == IDENTIFIER ? word.c_str() : nullptr);
      at = end;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t end = at;
      while (end < code.size() && (isName(code[end]) || code[end] == '.')) ++end;
      const std::string number = code.substr(at, end - at);
      int type = INTEGERNUMBER;
      // The order matters: 0x1F is taken as hex first, and 0.5 must meet the test for a point
      // before the one for a leading zero, which would make it octal. 07 falls through to octal.
      if (number.size() > 1 && (number[1] == 'x' || number[1] == 'X')) type = HEXNUMBER;
      else if (number.find('.') != std::string::npos) type = FLOATNUMBER;
      else if (number[0] == '0') type = OCTALNUMBER;  // the lone 0 too
      tokens.emplace_back(line, type, number.c_str());
      at = end;
    } else if (c == '"' || c == '\'') {
      const size_t end = code.find(c, at + 1);
      if (end == std::string::npos) throw std::invalid_argument("unclosed literal in " + code);
      // The quotes are dropped, and the token type alone tells a string from a character literal.
      const std::string inside = code.substr(at + 1, end - at - 1);
      tokens.emplace_back(line, c == '"' ? STRINGS : CHARS, inside.c_str());
      at = end + 1;
    } else {
      size_t length = 0;
      const int type = punctuatorCode(code, at, length);
      if (type == 0) throw std::invalid_argument("no token at '" + code.substr(at) + "'");
      tokens.emplace_back(line, type, nullptr);
      at += length;
    }
  }
  return tokens;
}

UnitSnippet::UnitSnippet(const std::string& code, int filler) : tokens_(std::make_unique<TokenVector>()) {
  std::string own = code;
  bool hasBody = false;
  const size_t body = own.rfind("{}");
  // Only a "{}" with nothing but blanks after it counts as the body. It is cut from the text, so
  // no brace tokens reach the list.
  if (body != std::string::npos && own.find_first_not_of(" \t\n", body + 2) == std::string::npos) {
    own.erase(body);
    hasBody = true;
  }
  for (int i = 0; i < filler; ++i) tokens_->emplace_back(1, ENDLINE, nullptr);
  for (SToken& token : tokenize(own)) tokens_->push_back(std::move(token));

  unit_ = std::make_unique<CSourceUnit>(tokens_.get());
  unit_->hasBody = hasBody;
  // The unit lists file indices and leaves out line ends. With filler 3, "int x ;" gives 3, 4, 5,
  // so firstToken is 3 and lastToken 5.
  for (int index = filler; index < static_cast<int>(tokens_->size()); ++index)
    if ((*tokens_)[index].type != ENDLINE) unit_->tokens.push_back(index);
  if (!unit_->tokens.empty()) {
    unit_->firstToken = unit_->tokens.front();
    unit_->lastToken = unit_->tokens.back();
  }
}

// Both ends are included: in "int printf ( const char * fmt", positions 3 to 5 are "const char *".
UnitTokenList UnitSnippet::indices(int from, int to) const {
  UnitTokenList out;
  unit_->copySpan(from, to, out);
  return out;
}

std::string UnitSnippet::text(const UnitTokenList& list) const { return joinTokenText(*tokens_, list, true); }

namespace {

// Appends a part to a blank-separated text, skipping empty parts.
void appendPart(std::string& text, const std::string& part) {
  if (part.empty()) return;
  if (!text.empty()) text += ' ';
  text += part;
}

std::string qualified(const SQualifiedName& name) {
  // A name that is not relative starts with "::"; scope A and name count give "A::count".
  std::string text = name.isRelative ? "" : "::";
  for (std::string_view scope : name.scopes) (text += scope) += "::";
  return text + name.name.str();
}

}  // namespace

std::string UnitSnippet::describe(const SDeclaration& declaration) const {
  std::string out;
  appendPart(out, text(declaration.typeTokens));
  appendPart(out, qualified(declaration.name));
  appendPart(out, text(declaration.declaratorTokens));
  if (!declaration.initializerTokens.empty()) appendPart(out, "= " + text(declaration.initializerTokens));
  if (declaration.moreDeclarators.empty()) return out;
  std::string more;
  // Recursion adds a further pair of brackets only where a further declarator has its own list.
  // Siblings share one pair, parted by blanks, as in "int a -> [b = 1 c]".
  for (const SDeclaration& next : declaration.moreDeclarators) appendPart(more, describe(next));
  return out + " -> [" + more + "]";
}

std::string UnitSnippet::describe(const SFunctionDeclaration& function) const {
  std::string out;
  appendPart(out, text(function.typeTokens));
  appendPart(out, qualified(function.name));
  out += " (";
  for (size_t i = 0; i < function.parameters.size(); ++i) {
    const SParameter& parameter = function.parameters[i];
    // This local hides the member function of the same name, hence this->text below. Default
    // values are not printed: "char * b = 0" shows as "char * b".
    std::string text;
    appendPart(text, this->text(parameter.typeTokens()));
    appendPart(text, parameter.name.str());
    appendPart(text, this->text(parameter.declaratorTokens()));
    out += (i == 0 ? " " : " , ") + text;
  }
  return out + " )";
}

bool UnitSnippet::parse(int contextToken) {
  CUnitTokenStream stream;
  stream.arm(contextToken, unit_.get());
  CUnitParser parser(stream);
  parser.currentUnit = unit_.get();
  parser.startRule();
  return !parser.errorFlag;
}

bool UnitSnippet::analyse(int contextToken) {
  const bool parsed = parse(contextToken);
  // kindDecided is read after the first parse, which may have set it. A unit that was decided
  // despite an error keeps its kind and returns false without a second try.
  if (parsed || unit_->kindDecided || contextToken == INENUM) return parsed;
  return parse(DECLARATION2);
}

std::string UnitSnippet::outcome(int contextToken, bool quickFailures) {
  std::string out;
  // Repeats the steps of parse with a TestParser, whose reports and guard counts are appended to
  // the result after each run.
  auto parseOnce = [&](int context) {
    CUnitTokenStream stream;
    stream.arm(context, unit_.get());
    TestParser parser(stream);
    parser.currentUnit = unit_.get();
    parser.setQuickFailures(quickFailures);
    parser.startRule();
    for (const std::string& report : parser.reports) out += report + "\n";
    out += "rules " + std::to_string(parser.ruleGuard().entries()) + " work " +
           std::to_string(parser.ruleGuard().work()) + "\n";
    return !parser.errorFlag;
  };
  // The parse has to stand first in the condition, because it is what sets kindDecided.
  if (!parseOnce(contextToken) && !unit_->kindDecided && contextToken != INENUM) parseOnce(DECLARATION2);
  out += "kind " + std::to_string(unit_->kind) + (unit_->kindDecided ? " decided" : "");
  // A unit with neither record shows just its kind and number of children.
  if (const auto* function = unit_->detailAs<SFunctionDeclaration>()) {
    out += ": " + describe(*function) + (function->isPure ? " = 0" : "");
  } else if (const auto* variable = unit_->detailAs<SDeclaration>()) {
    out += ": " + describe(*variable);
  }
  return out + " / " + std::to_string(unit_->children.size()) + " children";
}

// The snippet owns the stream and parser, so the reference is valid until the next call replaces
// them or the snippet goes away. Matching the context token leaves LA(1) at the snippet's first
// token.
TestParser& UnitSnippet::ruleParser(int contextToken) {
  stream_ = std::make_unique<CUnitTokenStream>();
  stream_->arm(contextToken, unit_.get());
  parser_ = std::make_unique<TestParser>(*stream_);
  parser_->currentUnit = unit_.get();
  parser_->match(contextToken);
  return *parser_;
}

bool takesAll(const std::string& code, const std::function<void(TestParser&)>& rule, int contextToken) {
  UnitSnippet snippet(code);
  TestParser& parser = snippet.ruleParser(contextToken);
  rule(parser);
  // A rule that stops early without an error still fails here, because tokens remain before the
  // end of input.
  return !parser.errorFlag && parser.LA(1) == antlr::Token::EOF_TYPE;
}

}  // namespace parser_test
