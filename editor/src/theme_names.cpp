/*
 * Lists a folder's theme names: the files ending in the extension, compared case-sensitively, with
 * that ending cut off.
 */
#include "editor/theme_names.h"

#include "platform/files.h"

std::vector<std::string> listThemeNames(const std::string& folder, const std::string& extension) {
  std::vector<std::string> names;
  for (const platform::DirectoryEntry& entry : platform::listDirectory(folder)) {
    const std::string& name = entry.name;
    // A file named exactly like the extension would give an empty theme name.
    if (entry.isFolder || name.size() <= extension.size()) continue;
    if (name.compare(name.size() - extension.size(), extension.size(), extension) != 0) continue;
    names.push_back(name.substr(0, name.size() - extension.size()));
  }
  return names;
}
