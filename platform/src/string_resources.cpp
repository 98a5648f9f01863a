// The string tables of modules.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/resources.h"

namespace {

struct SStringTables {
  std::mutex mutex;
  // Keyed by module and id together, so two modules can use the same id for different strings.
  std::map<std::pair<HINSTANCE, UINT>, std::string> strings;
};

SStringTables& tables() {
  static auto* made = new SStringTables;  // modules may register while the process ends
  return *made;
}

}  // namespace

namespace platform {

void registerStringResource(HINSTANCE module, UINT id, const std::string& text) {
  std::lock_guard<std::mutex> guard(tables().mutex);
  // Registering the same id again replaces the earlier text.
  tables().strings[{module, id}] = text;
}

std::optional<std::string> findStringResource(HINSTANCE module, UINT id) {
  std::lock_guard<std::mutex> guard(tables().mutex);
  auto it = tables().strings.find({module, id});
  if (it == tables().strings.end()) return std::nullopt;
  // Returned as a copy, so it stays usable after the lock is released.
  return it->second;
}

}  // namespace platform

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int maxCount) {
  if (buffer == nullptr || maxCount <= 0) return 0;
  const std::optional<std::string> text = platform::findStringResource(instance, id);
  if (!text) {
    buffer[0] = 0;
    return 0;
  }
  // The limit includes the terminator: with maxCount 5, a seven-character string is cut to 4
  // characters and 4 is returned.
  const size_t copied = std::min(text->size(), static_cast<size_t>(maxCount - 1));
  std::memcpy(buffer, text->data(), copied);
  buffer[copied] = 0;
  return static_cast<int>(copied);
}
