// Small text helpers shared by the setting files, the options and the
// project readers.
#pragma once

#include <string>

namespace plotra_host {

// The leading decimal number of a text as the C library reads it: optional
// blanks, an optional sign, digits; 0 when there is none. Out-of-range
// numbers stop at the largest long of that sign.
long leadingNumber(const std::string& text);

}  // namespace plotra_host
