// The analysis manager's store of analysed included files.
//
// An included file is known by its path (without regard to the case of A to
// Z), size, modification time and the language it is read in (that of the
// file including it), and one such file may have several
// analyses told apart by their token count after preprocessing: the same
// header under other macro settings can give another token vector. Each
// analysis is one file, numbered by its index in the file vector; the include
// lists of the source objects hold these numbers.
//
// The files of a pass are analysed side by side by the pass's workers, each
// on a view of the registry (CIncludeRegistry(shared, item)): a view reads
// the analyses the registry holds, and registers its own under numbers
// from kViewNumbers on, unique in the pass, which every view may read as
// soon as they are made. The pass takes the views in (takeView) in the
// order of its files, as a walk on one thread would have registered them;
// a view that took over another analysis than that walk would have (one
// that an earlier file made later, or that was not taken in) does not
// stand (viewStands), and its file is analysed again. A view beside others
// whose own reading of a header an earlier file takes over while it runs
// gives up at its next header (CViewOvertaken) rather than run to its end.
// The registry is read under its lock while views work (beginViews to
// endViews); used alone it is one thread's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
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

// Thrown from analysisToTakeOver inside the analysis of a view beside
// others once an earlier file reads for itself a header the view read for
// itself: the view will not stand, and what is left of its analysis would be
// thrown away. Not an error: whoever analyses views catches it and analyses
// the file again; whatever catches all failures inside a file's analysis
// lets it through.
class CViewOvertaken {};

class CIncludeRegistry {
 public:
  CIncludeRegistry() = default;
  // A view of the shared registry for the file at the given place in the
  // pass's order (see above); beside: the file is analysed beside earlier
  // ones, whose analyses of a header it may wait for and take over.
  CIncludeRegistry(CIncludeRegistry& shared, size_t item, bool beside);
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
  // firstFile, for an analysis to be taken over. A view beside others
  // takes over what an earlier file made of the header (waiting until it
  // has made it), and notes what it takes over and what it finds nowhere
  // (it then reads the header itself). Throws CViewOvertaken in a view
  // beside others that an earlier file overtook.
  int32_t analysisToTakeOver(const SIncludeKey& key);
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
  // The files registered here (in a view: its own, in the order made).
  size_t fileCount() const { return files.size(); }
  CSourceObject* ownFile(size_t index) const { return files[index].get(); }
  bool isView() const { return shared_ != nullptr; }

  // A view's numbers begin here.
  static constexpr int32_t kViewNumbers = int32_t{1} << 30;
  // A dense index for a number of a registry or of its views, for the
  // flags a pass keeps per registered file.
  static size_t slotOf(int32_t number) {
    return number >= kViewNumbers ? 2 * static_cast<size_t>(number - kViewNumbers) + 1 : 2 * static_cast<size_t>(number);
  }

  // Of the shared registry. Views are made between beginViews and
  // endViews. endViews gives the numbers of the analyses taken in their
  // place in the include lists of the files taken in, and deletes what was
  // made and not taken in; no view may be left then.
  void beginViews();
  void endViews();
  // No view waits for another any more.
  void stopViews();
  // The view's analysis has ended: what it did not make is not waited for.
  void viewEnded(const CIncludeRegistry& view);
  // Whether the view took over every analysis from where a walk on one
  // thread would have, now that every file before its own is taken in.
  bool viewStands(const CIncludeRegistry& view) const;
  // Whether a header the view read for itself is already read by an
  // earlier file (taken in, or being analysed): the view will not stand.
  bool viewOvertaken(const CIncludeRegistry& view);
  // Takes a view's analyses in, in the order the view made them, for the
  // project file it analysed. An analysis of a key and token count the
  // registry holds already stands for the view's own (an earlier file read
  // the header under the same conditions), as adding it would have found.
  // Only the thread that calls this adds to the registry while views read it.
  void takeView(CIncludeRegistry& view, CSourceObject& projectFile);
  // The view's analyses are not taken in; its files are kept until
  // endViews, as later views may be reading them.
  void dropView(CIncludeRegistry& view);
  // The file at that place in the pass's order is taken in or dropped:
  // what its views made and the registry did not take in is no longer
  // offered to later files.
  void itemTaken(size_t item);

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
  // The analyses by normalised key, of this registry alone.
  int32_t ownFileForCount(const SIncludeKey& key, int32_t tokenCount) const;
  int32_t ownFirstFile(const SIncludeKey& key) const;
  // Of the shared registry: the file of a view's number, under the lock.
  CSourceObject* madeFile(int32_t number) const;

  std::map<SIncludeKey, std::map<int32_t, int32_t>> analyses;
  std::vector<std::unique_ptr<CSourceObject>> files;
  std::vector<SIncludeWalk> walks;  // by slotOf the file number
  std::vector<int32_t> walkNumbers;

  // Of the shared registry while views work, under lock_: every analysis a
  // view made, by its number less kViewNumbers, with its number here once
  // taken in; the views' files not taken in, kept until endViews (a later
  // view may have read them); the files whose include lists hold views'
  // numbers.
  struct SMade {
    CSourceObject* file = nullptr;
    const CIncludeRegistry* view = nullptr;
    int32_t number = -1;
  };
  std::deque<SMade> made_;
  std::vector<std::unique_ptr<CSourceObject>> notTaken_;
  std::vector<CSourceObject*> renumbered_;
  mutable std::shared_mutex lock_;
  // Of the shared registry while views work, under claimLock_: per header
  // the earliest file that reads it itself, and its analysis once made.
  struct SClaim {
    size_t item = 0;
    const CIncludeRegistry* view = nullptr;
    int32_t number = -1;
    uint64_t serial = 0;  // the view's
  };
  std::map<SIncludeKey, SClaim> claims_;
  // The views (by serial) whose claim an earlier file took over, and how
  // many were marked so: a view looks at the set only when the count moved.
  std::set<uint64_t> overtaken_;
  std::atomic<uint64_t> overtakes_{0};
  uint64_t serials_ = 0;
  bool viewsStopped_ = false;
  std::mutex claimLock_;
  std::condition_variable claimChanged_;

  // Of a view: its registry and its file's place; the analyses it took
  // over (key and number) and the keys it found nowhere.
  CIncludeRegistry* shared_ = nullptr;
  size_t item_ = 0;
  bool beside_ = false;
  uint64_t serial_ = 0;  // unique in the shared registry's views beside others
  uint64_t overtakesSeen_ = 0;
  // Throws CViewOvertaken when an earlier file overtook the view; under the
  // shared registry's claim lock.
  void giveUpIfOvertaken() const;
  std::vector<std::pair<SIncludeKey, int32_t>> takenOver_;
  std::vector<SIncludeKey> missed_;
};
