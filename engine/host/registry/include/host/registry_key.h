// A small wrapper around one registry key. Every failure but that of open is
// thrown as a CEngineError: the text of its message number as the prefix,
// the key's or the value's name as the message.
#pragma once

#include <string>

#include "platform/registry.h"

class CRegistryKey {
 public:
  explicit CRegistryKey(std::string name);
  ~CRegistryKey();
  CRegistryKey(const CRegistryKey&) = delete;
  CRegistryKey& operator=(const CRegistryKey&) = delete;

  // Opens the key for reading, setting values and creating sub-keys; never
  // throws.
  bool open(HKEY root);
  // Creates the key or opens it when it exists.
  void create(HKEY root);
  void close();
  bool isOpen() const { return key_ != nullptr; }
  const std::string& name() const { return name_; }

  // Numbers come from whatever four bytes are stored, whatever their type.
  void readDword(const std::string& valueName, int& value) const;
  // The stored bytes up to the first NUL; a value longer than 4096 bytes
  // fails.
  void readString(const std::string& valueName, std::string& value) const;
  // The type the value is stored as (REG_SZ, REG_DWORD, ...), for a reader
  // that takes only one form.
  DWORD valueType(const std::string& valueName) const;

  void writeDword(const std::string& valueName, int value);
  void writeBool(const std::string& valueName, bool value);
  void writeString(const std::string& valueName, const std::string& value);

  static constexpr DWORD kStringBufferSize = 4096;

 private:
  HKEY key_ = nullptr;
  std::string name_;
};
