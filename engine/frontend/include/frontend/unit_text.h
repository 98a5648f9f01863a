// Turning tokens back into source text, and the small text helpers the front
// end and the views share.
#pragma once

#include <span>
#include <string>

#include "frontend/token.h"
#include "frontend/token_index_list.h"

// The source spelling of the token at a file index: fixed for punctuators and
// keywords, the text for names and numbers, quoted for literals,
// "include<...>" for a header name, "Error Token" for line ends, errors and
// codes that are never scanned. An index outside the vector throws
// std::out_of_range.
std::string tokenText(const TokenVector& tokens, int index);
// tokenText of every index in the list, with one blank between tokens when
// asked.
std::string joinTokenText(const TokenVector& tokens, std::span<const int> indices, bool withBlanks);
std::string joinTokenText(const TokenVector& tokens, const CTokenIndexList& indices, bool withBlanks);
// The same for the list positions first..last; positions outside the list
// are skipped. With blanks, a blank follows every token whose position is not
// last.
std::string joinTokenRange(const TokenVector& tokens, std::span<const int> indices, int first,
                           int last, bool withBlanks);
std::string joinTokenRange(const TokenVector& tokens, const CTokenIndexList& indices, int first,
                           int last, bool withBlanks);

// Lower case byte by byte, as the C locale's tolower does.
void toLowerInPlace(std::string& text);
std::string toLowerCopy(const std::string& text);
std::string intToString(int value);  // "%d"
std::string intToHex6(int value);    // "%06x"
// The value of a hexadecimal text; text that does not parse gives 0.
int hexToInt(const std::string& text);
