/*
 * Narrows a COM string to an engine path, giving none when text and NUL exceed MAX_PATH.
 */
#include "connectors/engine_path.h"

std::optional<std::string> enginePath(BSTR path) {
  std::string text = platform::narrow(path);
  if (text.size() >= MAX_PATH) return std::nullopt;
  return text;
}

std::optional<std::string> enginePath(const BSTR* path) { return enginePath(path != nullptr ? *path : nullptr); }
