/*
 * Holds at most one registry handle and turns failed registry calls on it into exceptions. open
 * and create both drop the handle they had and set key_ only on success, so key_ is either null or
 * a handle that this object has to close, which the destructor does. The readers and writers test
 * key_ before they call the registry, so a key that was never opened fails in the same way as a
 * call the registry refuses.
 */
#include "host/registry_key.h"

#include <cstring>
#include <vector>

#include "frontend/log_prefix.h"
#include "platform/engine_error.h"

namespace {

// Message numbers of the thrown errors' prefixes; the message names the
// key or the value.
constexpr int kCreateFailed = 400;
constexpr int kReadFailed = 402;
constexpr int kWriteFailed = 403;

}  // namespace

CRegistryKey::CRegistryKey(std::string name) : name_(std::move(name)) {}

CRegistryKey::~CRegistryKey() { close(); }

// The new handle lands in a local first, so a failed open leaves the object closed, even when it
// held an open key before the call.
bool CRegistryKey::open(HKEY root) {
  close();
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, name_.c_str(), 0, KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY,
                   &key) != ERROR_SUCCESS)
    return false;
  key_ = key;
  return true;
}

void CRegistryKey::create(HKEY root) {
  close();
  HKEY key = nullptr;
  DWORD disposition = 0;
  // KEY_ALL_ACCESS asks for more rights than open does, so this can fail on an existing key that
  // open still reaches.
  if (RegCreateKeyEx(root, name_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                     &key, &disposition) != ERROR_SUCCESS)
    throw CEngineError(name_, logPrefix(kCreateFailed));
  key_ = key;
}

void CRegistryKey::close() {
  if (key_ != nullptr) RegCloseKey(key_);
  // Null marks the key as closed, so that a second close or the destructor does not close the same
  // handle twice.
  key_ = nullptr;
}

void CRegistryKey::readDword(const std::string& valueName, int& value) const {
  // A shorter stored value fills only its own bytes; the rest stay zero.
  unsigned char buffer[4] = {0, 0, 0, 0};
  DWORD size = sizeof buffer;
  // size goes in as the room in the buffer, so a value of more than four bytes is an error and not
  // cut. The type is not asked for: the string "7", stored as the bytes 0x37 and 0x00, reads as
  // 55.
  if (key_ == nullptr || RegQueryValueEx(key_, valueName.c_str(), nullptr, nullptr, buffer, &size) != ERROR_SUCCESS)
    throw CEngineError(valueName, logPrefix(kReadFailed));
  DWORD number = 0;
  std::memcpy(&number, buffer, sizeof number);
  value = static_cast<int>(number);
}

void CRegistryKey::readString(const std::string& valueName, std::string& value) const {
  std::vector<char> buffer(kStringBufferSize, '\0');
  DWORD size = kStringBufferSize;
  if (key_ == nullptr ||
      RegQueryValueEx(key_, valueName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
          ERROR_SUCCESS)
    throw CEngineError(valueName, logPrefix(kReadFailed));
  // A value that fills the whole buffer has no NUL of its own: the text ends
  // with the buffer.
  value.assign(buffer.data(), ::strnlen(buffer.data(), size));
}

// With no data buffer the call gives only the type and copies nothing, so the value may have any
// length.
DWORD CRegistryKey::valueType(const std::string& valueName) const {
  DWORD type = REG_NONE;
  if (key_ == nullptr || RegQueryValueEx(key_, valueName.c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
    throw CEngineError(valueName, logPrefix(kReadFailed));
  return type;
}

// The cast keeps the bit pattern: -1 is stored as 0xFFFFFFFF, and readDword casts it back to -1.
void CRegistryKey::writeDword(const std::string& valueName, int value) {
  DWORD number = static_cast<DWORD>(value);
  if (key_ == nullptr || RegSetValueEx(key_, valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                       sizeof number) != ERROR_SUCCESS)
    throw CEngineError(valueName, logPrefix(kWriteFailed));
}

void CRegistryKey::writeBool(const std::string& valueName, bool value) { writeDword(valueName, value ? 1 : 0); }

// The NUL counts towards the 4096 bytes that readString takes, so the longest text it can read
// back is 4095 bytes.
void CRegistryKey::writeString(const std::string& valueName, const std::string& value) {
  // The NUL is stored with the text.
  if (key_ == nullptr || RegSetValueEx(key_, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS)
    throw CEngineError(valueName, logPrefix(kWriteFailed));
}
