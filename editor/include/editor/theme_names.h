// The named themes of the Color folder as the style pages list and make
// them.
#pragma once

#include <string>
#include <vector>

// A theme name becomes a file name in the Color folder, taken only when it
// names one file of it (platform::isPlainFileName).
inline constexpr const char* kBadThemeNameText =
    "A theme name cannot hold \\ / : * ? \" < > | or control characters.";

// The names, without the extension, of the files of the folder whose names
// are longer than the extension and end in exactly it (compared with case),
// in the folder's order.
std::vector<std::string> listThemeNames(const std::string& folder, const std::string& extension);
