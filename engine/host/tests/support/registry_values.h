// Test helpers: values under a registry key, written and read as raw bytes.
#pragma once

#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <ostream>

#include "platform/registry.h"

namespace host_test {

// Equality needs both the type and the bytes to match, so the same bytes stored under another type
// count as a different value.
struct StoredValue {
  DWORD type = REG_NONE;
  std::string bytes;
};

// Copies the number as it lies in memory, the form in which the registry calls take a REG_DWORD.
inline StoredValue dwordValue(DWORD number) {
  return {REG_DWORD, std::string(reinterpret_cast<const char*>(&number), sizeof number)};
}
// The closing zero belongs to the value: "ab" becomes three bytes, and a stored text without its
// zero would compare unequal.
inline StoredValue textValue(const std::string& text) { return {REG_SZ, text + '\0'}; }

// A failed ASSERT leaves only this helper; the calling test runs on.
inline void storeValue(HKEY root, const std::string& key, const std::string& name, const StoredValue& value) {
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyEx(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(handle, name.c_str(), 0, value.type, reinterpret_cast<const BYTE*>(value.bytes.data()),
                          static_cast<DWORD>(value.bytes.size())),
            ERROR_SUCCESS);
  RegCloseKey(handle);
}

// A missing key and a missing value both give nullopt.
inline std::optional<StoredValue> loadValue(HKEY root, const std::string& key, const std::string& name) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  std::optional<StoredValue> result;
  // With no buffer the call only reports the size, which the second call then fills.
  if (RegQueryValueEx(handle, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::string bytes(size, '\0');
    if (RegQueryValueEx(handle, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size) ==
        ERROR_SUCCESS)
      result = StoredValue{type, bytes.substr(0, size)};
  }
  RegCloseKey(handle);
  return result;
}

inline bool operator==(const StoredValue& a, const StoredValue& b) { return a.type == b.type && a.bytes == b.bytes; }

// Found by gtest when a comparison fails; textValue("A") prints as "type 1 bytes 65 0".
inline void PrintTo(const StoredValue& value, std::ostream* out) {
  *out << "type " << value.type << " bytes";
  for (unsigned char c : value.bytes) *out << ' ' << static_cast<int>(c);
}

}  // namespace host_test
