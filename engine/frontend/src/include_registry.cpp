#include "frontend/include_registry.h"

#include "frontend/source_object.h"
#include "platform/paths.h"

CIncludeRegistry::~CIncludeRegistry() { clear(); }

SIncludeKey CIncludeRegistry::normalised(const SIncludeKey& key) {
  return SIncludeKey{platform::toLowerAscii(key.path), key.size, key.modifiedTime, key.language,
                     key.modifiedNanoseconds};
}

SIncludeKey CIncludeRegistry::keyOf(const CSourceObject& file) {
  return SIncludeKey{file.path, file.size, file.modifiedTime, file.language, file.modifiedNanoseconds};
}

bool CIncludeRegistry::contains(const SIncludeKey& key) const {
  auto it = analyses.find(normalised(key));
  return it != analyses.end() && !it->second.empty();
}

bool CIncludeRegistry::containsCount(const SIncludeKey& key, int32_t tokenCount) const {
  auto it = analyses.find(normalised(key));
  return it != analyses.end() && it->second.count(tokenCount) != 0;
}

int32_t CIncludeRegistry::fileForCount(const SIncludeKey& key, int32_t tokenCount) const {
  auto it = analyses.find(normalised(key));
  if (it == analyses.end()) return -1;
  auto found = it->second.find(tokenCount);
  return found == it->second.end() ? -1 : found->second;
}

int32_t CIncludeRegistry::firstFile(const SIncludeKey& key) const {
  auto it = analyses.find(normalised(key));
  if (it == analyses.end() || it->second.empty()) return -1;
  return it->second.begin()->second;
}

int32_t CIncludeRegistry::add(const SIncludeKey& key, int32_t tokenCount, CSourceObject* file) {
  const auto number = static_cast<int32_t>(files.size());
  files.emplace_back(file);
  analyses[normalised(key)][tokenCount] = number;
  return number;
}

void CIncludeRegistry::forget(int32_t fileNumber) {
  CSourceObject* f = file(fileNumber);
  if (f == nullptr) return;
  auto it = analyses.find(normalised(keyOf(*f)));
  if (it == analyses.end()) return;
  it->second.erase(static_cast<int32_t>(f->tokenStore.count()));
  if (it->second.empty()) analyses.erase(it);
}

void CIncludeRegistry::compact(const std::vector<bool>& keep) {
  if (keep.size() != files.size()) return;
  forgetWalks();  // the numbers change, and so do the lists that hold them
  std::vector<std::unique_ptr<CSourceObject>> old = std::move(files);
  files.clear();
  analyses.clear();
  for (size_t i = 0; i < old.size(); ++i) {
    if (!keep[i]) continue;  // old[i] is deleted with `old`
    CSourceObject* f = old[i].release();
    add(keyOf(*f), static_cast<int32_t>(f->tokenStore.count()), f);
  }
}

void CIncludeRegistry::clear() {
  analyses.clear();
  files.clear();
  forgetWalks();
}

void CIncludeRegistry::forgetWalks() {
  walks.clear();
  walkNumbers.clear();
}

CIncludeRegistry::SIncludeWalk CIncludeRegistry::walkOf(int32_t number) {
  const auto index = static_cast<size_t>(number);
  if (walks.size() < files.size()) walks.resize(files.size());
  SIncludeWalk& walk = walks[index];
  if (walk.count == SIncludeWalk::kNotMade) {
    const CSourceObject& made = *files[index];
    walk.first = static_cast<uint32_t>(walkNumbers.size());
    walkNumbers.insert(walkNumbers.end(), made.includeList.begin(), made.includeList.end());
    walk.count = static_cast<uint32_t>(made.includeList.size());
    walk.scannedTokens = made.scannedTokens;
  }
  return walk;
}

CSourceObject* CIncludeRegistry::file(int32_t number) const {
  if (number < 0 || static_cast<size_t>(number) >= files.size()) return nullptr;
  return files[static_cast<size_t>(number)].get();
}
