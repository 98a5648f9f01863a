/*
 * Packs a record's text into a few bytes, with a handle into token_text_pool for text that does
 * not fit, and keeps a list of scopes as one string joined with `::`.
 */
#include "frontend/detail_record.h"

#include <ostream>

#include "frontend/token.h"

std::string_view CRecordText::view() const noexcept {
  // A zero fourth byte marks text held in place; a handle needs a non-zero byte there to be told
  // apart.
  if (storage_[3] == 0) return std::string_view(storage_, strnlen(storage_, sizeof storage_));
  uint32_t handle;
  std::memcpy(&handle, storage_, sizeof handle);
  return token_text_pool::at(handle);
}

void CRecordText::assign(std::string_view text) {
  // The text may lie in this one's own bytes.
  text = text.substr(0, text.find('\0'));
  char storage[sizeof storage_] = {};
  if (text.size() < sizeof storage) {
    std::memcpy(storage, text.data(), text.size());
  } else {
    const uint32_t handle = token_text_pool::intern(text.data(), text.size());
    std::memcpy(storage, &handle, sizeof handle);
  }
  std::memcpy(storage_, storage, sizeof storage_);
}

std::ostream& operator<<(std::ostream& out, const CRecordText& text) { return out << text.view(); }

namespace {

// {"a", "b"} gives `a::b`; an empty first scope leaves no separator, so {"", "b"} gives `b`.
std::string joinScopes(std::vector<std::string>::const_iterator from, std::vector<std::string>::const_iterator to) {
  std::string joined;
  for (; from != to; ++from) {
    if (!joined.empty()) joined += "::";
    joined += *from;
  }
  return joined;
}

}  // namespace

size_t CRecordScopes::size() const noexcept { return static_cast<size_t>(std::distance(begin(), end())); }

CRecordScopes& CRecordScopes::operator=(const std::vector<std::string>& scopes) {
  joined_ = joinScopes(scopes.begin(), scopes.end());
  return *this;
}

void CRecordScopes::append(const std::vector<std::string>& scopes) {
  std::vector<std::string> all = list();
  all.insert(all.end(), scopes.begin(), scopes.end());
  *this = all;
}

// The present scopes are copied into strings before the assignment replaces joined_, so the old
// text is still whole while it is read.
void CRecordScopes::prepend(const std::vector<std::string>& scopes) {
  std::vector<std::string> all = scopes;
  for (std::string_view scope : *this) all.emplace_back(scope);
  *this = all;
}
