/*
 * Keeps analysed files and finds them again by include key and token count, so that a header
 * already analysed can be reused. A registry built over a shared one is a view: it looks in its
 * own entries first, then in the shared ones, and numbers what it makes from kViewNumbers up.
 * Views that run beside each other settle through claims who analyses a header, the lower item
 * winning. The shared registry then takes a view in or drops it, and endViews turns view numbers
 * into final ones. lock_ guards the shared files and numbers, claimLock_ the claims; where both
 * are held, lock_ comes first.
 */
#include "frontend/include_registry.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "frontend/source_object.h"
#include "platform/paths.h"

CIncludeRegistry::CIncludeRegistry(CIncludeRegistry& shared, size_t item, bool beside)
    : shared_(&shared), item_(item), beside_(beside) {
  if (!beside) return;
  std::lock_guard<std::mutex> hold(shared.claimLock_);
  // The serial names this view rather than its item, so a second view of the same item does not
  // inherit an overtaking recorded against the first.
  serial_ = ++shared.serials_;
  overtakesSeen_ = shared.overtakes_.load(std::memory_order_relaxed);
}

CIncludeRegistry::~CIncludeRegistry() { clear(); }

// Only the case of ASCII letters in the path is levelled; size, times and language must still
// match exactly.
SIncludeKey CIncludeRegistry::normalised(const SIncludeKey& key) {
  return SIncludeKey{platform::toLowerAscii(key.path), key.size, key.modifiedTime, key.language,
                     key.modifiedNanoseconds};
}

SIncludeKey CIncludeRegistry::keyOf(const CSourceObject& file) {
  return SIncludeKey{file.path, file.size, file.modifiedTime, file.language, file.modifiedNanoseconds};
}

// Expects a normalised key and takes no lock: a caller reading the shared registry from a view
// must hold its lock_.
int32_t CIncludeRegistry::ownFileForCount(const SIncludeKey& key, int32_t tokenCount) const {
  auto it = analyses.find(key);
  if (it == analyses.end()) return -1;
  auto found = it->second.find(tokenCount);
  return found == it->second.end() ? -1 : found->second;
}

int32_t CIncludeRegistry::ownFirstFile(const SIncludeKey& key) const {
  auto it = analyses.find(key);
  if (it == analyses.end() || it->second.empty()) return -1;
  return it->second.begin()->second;
}

bool CIncludeRegistry::contains(const SIncludeKey& key) const { return firstFile(key) >= 0; }

bool CIncludeRegistry::containsCount(const SIncludeKey& key, int32_t tokenCount) const {
  return fileForCount(key, tokenCount) >= 0;
}

int32_t CIncludeRegistry::fileForCount(const SIncludeKey& key, int32_t tokenCount) const {
  const SIncludeKey normal = normalised(key);
  // A view's own entry hides the shared one, and is read without a lock.
  if (const int32_t own = ownFileForCount(normal, tokenCount); own >= 0 || shared_ == nullptr) return own;
  std::shared_lock<std::shared_mutex> hold(shared_->lock_);
  return shared_->ownFileForCount(normal, tokenCount);
}

int32_t CIncludeRegistry::firstFile(const SIncludeKey& key) const {
  const SIncludeKey normal = normalised(key);
  if (const int32_t own = ownFirstFile(normal); own >= 0 || shared_ == nullptr) return own;
  std::shared_lock<std::shared_mutex> hold(shared_->lock_);
  return shared_->ownFirstFile(normal);
}

// Returns the number of an analysis to reuse, or -1 when the caller has to analyse the header
// itself and then add() it. Say item 5 claims a header and item 3 asks next: item 3 takes the
// claim and item 5's serial goes into overtaken_. Had item 3 claimed first, item 5 would wait for
// its number.
int32_t CIncludeRegistry::analysisToTakeOver(const SIncludeKey& key) {
  if (shared_ == nullptr) return firstFile(key);
  const SIncludeKey normal = normalised(key);
  if (const int32_t own = ownFirstFile(normal); own >= 0) return own;
  CIncludeRegistry& shared = *shared_;
  bool overtook = false;
  if (beside_) {
    // An earlier file that overtook the view marked it: the view gives up
    // here, between two headers.
    if (const uint64_t overtakes = shared.overtakes_.load(std::memory_order_relaxed); overtakes != overtakesSeen_) {
      std::lock_guard<std::mutex> hold(shared.claimLock_);
      // The counter is a cheap hint that spares the lock on most calls; overtaken_ decides.
      // Remembering the value keeps later calls from locking again for the same overtaking.
      overtakesSeen_ = overtakes;
      giveUpIfOvertaken();
    }
  }
  for (;;) {
    {
      // Asked again on each round, since a claim may have gone because its file was taken in. The
      // lock is released before claimLock_ is taken.
      std::shared_lock<std::shared_mutex> hold(shared.lock_);
      if (const int32_t number = shared.ownFirstFile(normal); number >= 0) {
        takenOver_.emplace_back(normal, number);
        return number;
      }
    }
    if (!beside_) break;
    std::unique_lock<std::mutex> hold(shared.claimLock_);
    // Checked after each wait too, so an overtaken view that is woken leaves by the exception
    // instead of claiming again.
    giveUpIfOvertaken();
    auto [claim, fresh] = shared.claims_.try_emplace(normal, SClaim{item_, this, -1, serial_});
    // An equal item is this view itself, or another view of the same file: it goes on without
    // waiting, so a header that reaches itself again cannot wait for its own claim.
    if (fresh || claim->second.item >= item_) {
      // Read here first (of the files being analysed): this file's own. A
      // later file that read it for itself is overtaken.
      if (claim->second.item > item_) {
        shared.overtaken_.insert(claim->second.serial);
        shared.overtakes_.fetch_add(1, std::memory_order_relaxed);
        overtook = true;
      }
      claim->second = SClaim{item_, this, -1, serial_};
      break;
    }
    if (claim->second.number >= 0) {
      takenOver_.emplace_back(normal, claim->second.number);
      return claim->second.number;
    }
    // Once views are stopped the awaited number may never come, so the header counts as missed
    // instead.
    if (shared.viewsStopped_) break;
    // An earlier file reads the header: its analysis is taken over once
    // made (or, should that file not make it, the registry asked again).
    shared.claimChanged_.wait(hold);
  }
  if (overtook) shared.claimChanged_.notify_all();  // the overtaken view may be waiting
  // viewStands and viewOvertaken later test whether these headers have turned up after all.
  missed_.push_back(normal);
  return -1;
}

// The caller holds claimLock_, which guards overtaken_.
void CIncludeRegistry::giveUpIfOvertaken() const {
  if (shared_->overtaken_.count(serial_) != 0) throw CViewOvertaken();
}

// Takes ownership of file and returns its number: the index in files for a plain registry, a
// number from made_ for a view. With two entries in made_, the next view file gets kViewNumbers +
// 2, whichever view adds it.
int32_t CIncludeRegistry::add(const SIncludeKey& key, int32_t tokenCount, CSourceObject* file) {
  files.emplace_back(file);
  if (shared_ == nullptr) {
    const auto number = static_cast<int32_t>(files.size() - 1);
    analyses[normalised(key)][tokenCount] = number;
    return number;
  }
  // Its macro tables are read by the views that take it over.
  for (const auto& run : file->macroEffect.steps)
    if (run != nullptr) run->defaults.prepareToShare();
  CIncludeRegistry& shared = *shared_;
  int32_t number = 0;
  {
    std::unique_lock<std::shared_mutex> hold(shared.lock_);
    number = kViewNumbers + static_cast<int32_t>(shared.made_.size());
    // The -1 stands until takeView gives the file its final number; till then madeFile answers
    // with the pointer.
    shared.made_.push_back(SMade{file, this, -1});
  }
  const SIncludeKey normal = normalised(key);
  analyses[normal][tokenCount] = number;
  if (beside_) {
    std::lock_guard<std::mutex> hold(shared.claimLock_);
    auto claim = shared.claims_.find(normal);
    // Published only if the claim is still this view's: an overtaken view must not put its number
    // on the earlier file's claim.
    if (claim != shared.claims_.end() && claim->second.view == this && claim->second.number < 0)
      claim->second.number = number;
  }
  shared.claimChanged_.notify_all();
  return number;
}

// Drops the analysis but not the file, which keeps its number and stays owned. The entry is found
// by the file's present key and token count.
void CIncludeRegistry::forget(int32_t fileNumber) {
  CSourceObject* f = file(fileNumber);
  if (f == nullptr) return;
  if (shared_ != nullptr && (fileNumber < kViewNumbers || !std::any_of(files.begin(), files.end(), [&](const auto& own) {
                               return own.get() == f;
                             })))
    return;  // not made here
  auto it = analyses.find(normalised(keyOf(*f)));
  if (it == analyses.end()) return;
  it->second.erase(static_cast<int32_t>(f->tokenStore.count()));
  if (it->second.empty()) analyses.erase(it);
}

// Deletes the files not kept and numbers the rest anew in order: keep {true, false, true} turns
// number 2 into 1. Numbers held elsewhere are stale afterwards. A keep of the wrong size changes
// nothing.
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

// Copies a file's include list into walkNumbers on first use; later calls return the same range,
// even if the list has changed, until forgetWalks. The number must name an existing file.
CIncludeRegistry::SIncludeWalk CIncludeRegistry::walkOf(int32_t number) {
  const size_t index = slotOf(number);
  // At least doubles, so rising numbers do not resize each time: size 8 and index 8 give 16, index
  // 40 gives 41.
  if (walks.size() <= index) walks.resize(std::max(index + 1, 2 * walks.size()));
  SIncludeWalk& walk = walks[index];
  if (walk.count == SIncludeWalk::kNotMade) {
    const CSourceObject& made = *file(number);
    walk.first = static_cast<uint32_t>(walkNumbers.size());
    walkNumbers.insert(walkNumbers.end(), made.includeList.begin(), made.includeList.end());
    walk.count = static_cast<uint32_t>(made.includeList.size());
    walk.scannedTokens = made.scannedTokens;
  }
  return walk;
}

CSourceObject* CIncludeRegistry::file(int32_t number) const {
  if (number >= kViewNumbers) return (shared_ != nullptr ? shared_ : this)->madeFile(number);
  if (shared_ != nullptr) {
    std::shared_lock<std::shared_mutex> hold(shared_->lock_);
    // The number is below kViewNumbers here, so this call does not reach madeFile, which would
    // take the same lock again.
    return shared_->file(number);
  }
  if (number < 0 || static_cast<size_t>(number) >= files.size()) return nullptr;
  return files[static_cast<size_t>(number)].get();
}

CSourceObject* CIncludeRegistry::madeFile(int32_t number) const {
  std::shared_lock<std::shared_mutex> hold(lock_);
  const auto index = static_cast<size_t>(number - kViewNumbers);
  if (index >= made_.size()) return nullptr;
  const SMade& made = made_[index];
  // Once taken in, the entry may stand for an equal analysis the registry already had, so the
  // final number goes before the pointer.
  return made.number >= 0 ? files[static_cast<size_t>(made.number)].get() : made.file;
}

void CIncludeRegistry::beginViews() {
  std::lock_guard<std::mutex> hold(claimLock_);
  viewsStopped_ = false;
}

// Wakes the waiting views, which then stop waiting for earlier files and read the header
// themselves.
void CIncludeRegistry::stopViews() {
  {
    std::lock_guard<std::mutex> hold(claimLock_);
    viewsStopped_ = true;
  }
  claimChanged_.notify_all();
}

// Removes the claims this view never fulfilled, so that a waiting view can claim the header.
// Claims with a number stay, for others to take over.
void CIncludeRegistry::viewEnded(const CIncludeRegistry& view) {
  {
    std::lock_guard<std::mutex> hold(claimLock_);
    for (auto claim = claims_.begin(); claim != claims_.end();)
      claim = claim->second.view == &view && claim->second.number < 0 ? claims_.erase(claim) : std::next(claim);
  }
  claimChanged_.notify_all();
}

void CIncludeRegistry::itemTaken(size_t item) {
  {
    std::lock_guard<std::mutex> hold(claimLock_);
    for (auto claim = claims_.begin(); claim != claims_.end();)
      claim = claim->second.item == item ? claims_.erase(claim) : std::next(claim);
  }
  claimChanged_.notify_all();
}

// Tells whether the view saw what it would see if it ran now: headers it missed are still absent,
// and those it took over are still the first analysis under their key. If it took kViewNumbers + 4
// and made_[4].number is 12, the key must now give 12.
bool CIncludeRegistry::viewStands(const CIncludeRegistry& view) const {
  // Only this thread adds to the registry: it reads without the lock.
  for (const SIncludeKey& key : view.missed_)
    if (ownFirstFile(key) >= 0) return false;
  for (const auto& [key, number] : view.takenOver_) {
    int32_t taken = number;
    if (number >= kViewNumbers) {
      // Running views append to made_ in add(), so this read does need the lock.
      std::shared_lock<std::shared_mutex> hold(lock_);
      taken = made_[static_cast<size_t>(number - kViewNumbers)].number;
    }
    if (taken < 0 || ownFirstFile(key) != taken) return false;
  }
  return true;
}

// Also counts a header that an earlier item has merely claimed. view.missed_ has no lock of its
// own, so the view must not be adding to it meanwhile.
bool CIncludeRegistry::viewOvertaken(const CIncludeRegistry& view) {
  if (view.missed_.empty()) return false;
  {
    std::shared_lock<std::shared_mutex> hold(lock_);
    for (const SIncludeKey& key : view.missed_)
      if (ownFirstFile(key) >= 0) return true;
  }
  std::lock_guard<std::mutex> hold(claimLock_);
  for (const SIncludeKey& key : view.missed_)
    if (auto claim = claims_.find(key); claim != claims_.end() && claim->second.item < view.item_) return true;
  return false;
}

// Moves the view's files into this registry and records their final numbers in made_. The project
// file is noted as well, because endViews rewrites its include list; it has to live until then.
void CIncludeRegistry::takeView(CIncludeRegistry& view, CSourceObject& projectFile) {
  // Each of the view's files with the key and count it was registered
  // under; a file the view forgot has none, and is numbered without an
  // analysis, as a forgotten file keeps its number.
  struct SRegistered {
    const SIncludeKey* key = nullptr;
    int32_t count = 0;
    int32_t number = 0;
  };
  // Built before lock_ is taken, since madeFile locks it too. The keys point into view.analyses,
  // which is therefore cleared last.
  std::unordered_map<const CSourceObject*, SRegistered> registered;
  for (const auto& [key, counts] : view.analyses)
    for (const auto& [count, number] : counts) registered[madeFile(number)] = {&key, count, number};
  std::unique_lock<std::shared_mutex> hold(lock_);
  renumbered_.push_back(&projectFile);
  for (auto& file : view.files) {
    auto found = registered.find(file.get());
    if (found == registered.end()) {
      // Forgotten: numbered apart from any analysis.
      files.push_back(std::move(file));
      renumbered_.push_back(files.back().get());
      continue;
    }
    const SRegistered& made = found->second;
    SMade& entry = made_[static_cast<size_t>(made.number - kViewNumbers)];
    // The same key and count is already here: the number leads to that analysis, and the duplicate
    // is kept alive in notTaken_.
    if (const int32_t held = ownFileForCount(*made.key, made.count); held >= 0) {
      entry.number = held;
      notTaken_.push_back(std::move(file));
      continue;
    }
    // Taken before the push, so it is the index the file is about to get: with 10 files, 10.
    entry.number = static_cast<int32_t>(files.size());
    analyses[*made.key][made.count] = entry.number;
    files.push_back(std::move(file));
    renumbered_.push_back(files.back().get());
  }
  view.files.clear();
  view.analyses.clear();
}

// The files are not deleted yet: made_ still points at them, and another view may have taken them
// over.
void CIncludeRegistry::dropView(CIncludeRegistry& view) {
  std::unique_lock<std::shared_mutex> hold(lock_);
  for (auto& file : view.files) notTaken_.push_back(std::move(file));
  view.files.clear();
  view.analyses.clear();
}

// Replaces view numbers in the include lists by final ones, so kViewNumbers + 4 becomes
// made_[4].number. Views must be finished by now: their numbers lead nowhere once made_ is
// cleared, and the next views count from kViewNumbers again.
void CIncludeRegistry::endViews() {
  std::unique_lock<std::shared_mutex> hold(lock_);
  for (CSourceObject* file : renumbered_) {
    for (auto number = file->includeList.begin(); number != file->includeList.end();) {
      if (*number < kViewNumbers) {
        ++number;
        continue;
      }
      const auto index = static_cast<size_t>(*number - kViewNumbers);
      const int32_t taken = index < made_.size() ? made_[index].number : -1;
      if (taken < 0) {
        number = file->includeList.erase(number);  // cannot be: a file taken in reads only what was
      } else {
        *number = taken;
        ++number;
      }
    }
  }
  renumbered_.clear();
  made_.clear();
  // The dropped and duplicate files are deleted here, after the made_ entries that pointed at
  // them.
  notTaken_.clear();
  forgetWalks();
  std::lock_guard<std::mutex> claims(claimLock_);
  claims_.clear();
  overtaken_.clear();
}
