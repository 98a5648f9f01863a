/*
 * Reads a text's leading decimal number with the C library's strtol.
 */
#include "text_numbers.h"

#include <cstdlib>

namespace plotra_host {

long leadingNumber(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

}  // namespace plotra_host
