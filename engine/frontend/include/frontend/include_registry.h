// The analysis manager's store of analysed included files.
//
// An included file is known by its path (without regard to the case of A to
// Z), size, modification time and the language it is read in (that of the
// file including it), and one such file may have several
// analyses told apart by their token count after preprocessing: the same
// header under other macro settings can give another token vector. Each
// analysis is one file, numbered by its index in the file vector; the include
// lists of the source objects hold these numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/source_language.h"

class CSourceObject;

struct SIncludeKey {
  std::string path;
  int32_t size = 0;
  int32_t modifiedTime = 0;
  SourceLanguage language = SourceLanguage::Cpp;
  int32_t modifiedNanoseconds = 0;

  bool operator<(const SIncludeKey& other) const {
    return std::tie(path, size, modifiedTime, modifiedNanoseconds, language) <
           std::tie(other.path, other.size, other.modifiedTime, other.modifiedNanoseconds, other.language);
  }
};

class CIncludeRegistry {
 public:
  CIncludeRegistry() = default;
  ~CIncludeRegistry();
  CIncludeRegistry(const CIncludeRegistry&) = delete;
  CIncludeRegistry& operator=(const CIncludeRegistry&) = delete;

  // The key of a source object as it stands (path, size, time).
  static SIncludeKey keyOf(const CSourceObject& file);

  bool contains(const SIncludeKey& key) const;
  bool containsCount(const SIncludeKey& key, int32_t tokenCount) const;
  // The number of the analysis with that token count, or -1.
  int32_t fileForCount(const SIncludeKey& key, int32_t tokenCount) const;
  // The number of the key's analysis with the fewest tokens, or -1.
  int32_t firstFile(const SIncludeKey& key) const;
  // Registers a new analysis; the registry takes the file over. Answers its
  // number.
  int32_t add(const SIncludeKey& key, int32_t tokenCount, CSourceObject* file);
  // Removes the analysis the file stands for (its key and current token
  // count); the file keeps its number.
  void forget(int32_t fileNumber);
  // Keeps the files whose bit is set, renumbered 0, 1, 2, ... in their old
  // order, and deletes the rest. A vector of another length changes nothing.
  void compact(const std::vector<bool>& keep);
  // Deletes every file.
  void clear();

  // The file of a number, or null.
  CSourceObject* file(int32_t number) const;
  size_t fileCount() const { return files.size(); }

  // A file's include list and scanned token count, as the preprocessor
  // reads them for each header whose macros join a table: the numbers of
  // every list made so far stand side by side (includedAt), read without
  // chasing the lists' nodes. Made at the first call for a number, whose
  // file must be there with its include list whole; compact and clear drop
  // them.
  struct SIncludeWalk {
    static constexpr uint32_t kNotMade = UINT32_MAX;
    uint32_t first = 0;  // the index of the first number for includedAt
    uint32_t count = kNotMade;
    size_t scannedTokens = 0;
  };
  SIncludeWalk walkOf(int32_t number);
  int32_t includedAt(uint32_t at) const { return walkNumbers[at]; }

 private:
  static SIncludeKey normalised(const SIncludeKey& key);
  void forgetWalks();

  std::map<SIncludeKey, std::map<int32_t, int32_t>> analyses;
  std::vector<std::unique_ptr<CSourceObject>> files;
  std::vector<SIncludeWalk> walks;  // by file number
  std::vector<int32_t> walkNumbers;
};
