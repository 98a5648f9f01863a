// Numbers typed into the package's dialogs.
#pragma once

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace vs2005 {

// The text's leading decimal integer (an optional '-' and digits, after
// leading blanks), held within the range of long; 0 when it starts with
// none.
inline long leadingInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    const int digit = text[i] - '0';
    if (negative) {
      if (value < (LONG_MIN + digit) / 10) return LONG_MIN;
      value = value * 10 - digit;
    } else {
      if (value > (LONG_MAX - digit) / 10) return LONG_MAX;
      value = value * 10 + digit;
    }
  }
  return value;
}

// Decimal digits with an optional leading '-' ("-" alone too), whose value
// fits a long.
inline bool isIntegerText(const std::string& text) {
  size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  for (; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  if (text.empty() || text == "-") return true;
  errno = 0;
  std::strtol(text.c_str(), nullptr, 10);
  return errno != ERANGE;
}

}  // namespace vs2005
