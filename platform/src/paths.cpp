/*
 * Translates between Windows paths and host paths, with the host's root shown as drive Z:. Most of
 * it is work on text alone: fullWindowsPath makes a path absolute against a base, and toHostPath
 * changes its form without asking whether the file exists. resolveHostPath builds on toHostPath
 * and does read the disk, to find an entry whose name differs from the wanted one only in ASCII
 * letter case.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool hasDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Leading, trailing and repeated separators give no empty parts: "\a//b\" yields "a" and "b".
// Whether the path was rooted is lost here, so callers test that themselves.
std::vector<std::string> splitComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (isSeparator(c)) {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

std::string currentHostFolder() {
  std::string buffer(4096, '\0');
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return "/";
  // getcwd fills only the front of the buffer; without the cut the zero bytes after it would stay
  // part of the string.
  buffer.resize(buffer.find('\0'));
  return buffer;
}

// stat follows symbolic links, so a link whose target is gone counts as missing.
bool lexists(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0;
}

}  // namespace

std::string printableText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and be escaped; as unsigned
    // values they pass, which leaves UTF-8 text readable.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      shown += c;
      continue;
    }
    switch (c) {
      case '\n': shown += "\\n"; break;
      case '\r': shown += "\\r"; break;
      case '\t': shown += "\\t"; break;
      default: {
        // Room for the backslash, the x, two hex digits and the closing zero.
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02x", byte);
        shown += escape;
      }
    }
  }
  return shown;
}

std::string toLowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string toUpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool equalsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool isAbsoluteWindowsPath(const std::string& path) {
  return hasDrive(path) || (!path.empty() && isSeparator(path[0]));
}

std::string toWindowsPath(const std::string& hostPath) {
  std::string absolute = hostPath;
  if (absolute.empty() || absolute[0] != '/') absolute = currentHostFolder() + "/" + absolute;
  std::string result = "Z:";
  std::vector<std::string> kept;
  for (const std::string& part : splitComponents(absolute)) {
    if (part == ".") continue;
    if (part == "..") {
      // A ".." at the root is dropped: "/a/../../b" becomes "Z:\b".
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  if (kept.empty()) return "Z:\\";
  for (const std::string& part : kept) result += "\\" + part;
  return result;
}

// Only drive Z: has a place on the host; another letter gives nullopt. A path without a drive
// keeps its form, so a relative one stays relative and an empty one stays empty.
std::optional<std::string> toHostPath(const std::string& windowsPath) {
  std::string rest;
  if (hasDrive(windowsPath)) {
    if (windowsPath[0] != 'Z' && windowsPath[0] != 'z') return std::nullopt;
    rest = windowsPath.substr(2);
    // "Z:a" is read from the root, as "/a", since no current folder is kept for the drive.
    if (rest.empty() || !isSeparator(rest[0])) rest = "/" + rest;
  } else {
    rest = windowsPath;
  }
  for (char& c : rest)
    if (c == '\\') c = '/';
  return rest;
}

// Tries the path as written, then walks its parts and matches each missing one against its
// folder's entries without regard to ASCII case. With /data/Plots on disk, "Z:\DATA\plots" gives
// "/data/Plots". A part without a match gives nullopt, so this cannot name a file that is yet to
// be created; toHostPath can.
std::optional<std::string> resolveHostPath(const std::string& windowsPath) {
  std::optional<std::string> host = toHostPath(windowsPath);
  if (!host || host->empty()) return std::nullopt;
  if (lexists(*host)) return host;

  const bool absolute = (*host)[0] == '/';
  const std::vector<std::string> parts = splitComponents(*host);
  // The walk below keeps every folder that exists as written, so it may
  // start at the deepest such folder: found from the end, that takes one
  // look-up per missing part instead of one per part of the path (a header
  // looked for beside the file that includes it is missing a part or two).
  const bool plain = absolute && !parts.empty() &&
                     std::none_of(parts.begin(), parts.end(), [](const std::string& p) { return p == "." || p == ".."; });
  std::string resolved = absolute ? "" : ".";
  size_t walked = 0;
  if (plain) {
    std::vector<std::string> prefixes(parts.size());  // prefixes[k]: the first k parts
    for (size_t k = 1; k < parts.size(); ++k) prefixes[k] = prefixes[k - 1] + "/" + parts[k - 1];
    // The whole path was found missing above, so the search begins one part short of it. With
    // parts a, b, c and only /a/b on disk, walked stops at 2 and the loop below looks for c alone.
    // prefixes[0] is empty and stands for the root, which needs no look-up.
    walked = parts.size() - 1;
    while (walked > 0 && !lexists(prefixes[walked])) --walked;
    resolved = prefixes[walked];
  }
  for (size_t index = walked; index < parts.size(); ++index) {
    const std::string& part = parts[index];
    if (part == "." || part == "..") {
      resolved += "/" + part;
      continue;
    }
    std::string candidate = resolved + "/" + part;
    if (lexists(candidate)) {
      resolved = candidate;
      continue;
    }
    DIR* dir = opendir(resolved.empty() ? "/" : resolved.c_str());
    if (dir == nullptr) return std::nullopt;
    std::string best;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (!equalsNoCase(name, part)) continue;
      // Several entries may differ only in case; taking the smallest in byte order keeps the
      // result independent of the order readdir gives.
      if (!found || name < best) best = name;
      found = true;
    }
    closedir(dir);
    if (!found) return std::nullopt;
    resolved += "/" + best;
  }
  // Removes the "./" that a relative walk started with, so "docs/A" gives "docs/a" and not
  // "./docs/a".
  if (!absolute && resolved.size() > 2) resolved = resolved.substr(2);
  if (resolved.empty()) resolved.assign(1, '/');
  return resolved;
}

// A drive in path wins over the base, and a rooted path takes only the base's drive. Otherwise the
// two are joined and then reduced: "..\b.txt" against "Z:\a\c" gives "Z:\a\b.txt". The result has
// a backslash after the drive even where the input had none.
std::string fullWindowsPath(const std::string& path, const std::string& base) {
  std::string joined;
  if (hasDrive(path)) {
    joined = path;
  } else if (!path.empty() && isSeparator(path[0])) {
    // Rooted on the drive of the base.
    joined = (hasDrive(base) ? base.substr(0, 2) : std::string("Z:")) + path;
  } else {
    joined = base + "\\" + path;
  }
  std::string drive = hasDrive(joined) ? joined.substr(0, 2) : std::string();
  std::string rest = drive.empty() ? joined : joined.substr(2);
  std::vector<std::string> kept;
  for (const std::string& part : splitComponents(rest)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string result = drive;
  if (kept.empty()) return result + "\\";
  for (const std::string& part : kept) result += "\\" + part;
  return result;
}

std::string fileNamePart(const std::string& path) {
  size_t pos = path.find_last_of("\\/");
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

// The separator goes too, so "Z:\a" gives "Z:" and "\a" gives an empty string, the same as a name
// without a folder.
std::string folderPart(const std::string& path) {
  size_t pos = path.find_last_of("\\/");
  return pos == std::string::npos ? std::string() : path.substr(0, pos);
}

bool isPlainFileName(const std::string& name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr("\\/:*?\"<>|", c) != nullptr) return false;
  return !name.empty() && name != "." && name != "..";
}

std::string joinWindowsPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (isSeparator(folder.back())) return folder + name;
  return folder + "\\" + name;
}

}  // namespace platform
