// The failures a test asks a headless IDE to answer: a member's or a
// service's name and the result it gives instead of doing its work.
#pragma once

#include <map>
#include <string>

#include "platform/com.h"

class CFailureTable {
 public:
  void set(const std::string& member, HRESULT result) { failures_[member] = result; }
  void clear() { failures_.clear(); }
  // The member fails (true) with *result, or answers no object (true with
  // S_OK).
  bool injected(const std::string& member, HRESULT* result) const {
    auto it = failures_.find(member);
    if (it == failures_.end()) return false;
    *result = it->second;
    return true;
  }

 private:
  std::map<std::string, HRESULT> failures_;
};
