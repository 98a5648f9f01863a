#include "frontend/log_prefix.h"

// The engine's own message texts, which its console lines begin with and its
// registry wrapper throws; a number it does not use gives the empty text.
std::string logPrefix(int number) {
  switch (number) {
    case 1: return "Analysis";
    case 2: return "Include file";
    case 3: return "Source file";
    case 8: return "the files are parsed";
    case 10: return "Parsing ";  // "Parsing : " and the file
    case 11: return "stopped before the last file";
    case 12: return "Analysis stopped";
    case 28: return "cannot be opened";
    case 303: return "cannot be opened";
    case 400: return "cannot create the registry key";
    case 402: return "cannot read the registry value";
    case 403: return "cannot write the registry value";
    default: return std::string();
  }
}
