/*
 * Keeps the state of one analysis: the files to analyse with their flags, the build settings, the
 * status text, and remembered answers about the disk for the search of includes. An include search
 * runs from the settings' folders through single paths down to folder listings, and each of these
 * stages remembers its answers through one shared helper. Several threads may ask at once, under a
 * reader-writer lock that is let go while an answer is made. The file lists, flags, numbers and
 * settings take no lock here, so a change to them must not run beside other uses. Remembered
 * answers hold until they are forgotten, even if the disk changes meanwhile.
 */
#include "frontend/analysis_context.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "frontend/console_line.h"
#include "frontend/log_prefix.h"
#include "frontend/source_object.h"
#include "frontend/unit_text.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// The notes of the file the thread analyses beside others, or null.
thread_local std::vector<std::string>* heldMissingIncludes = nullptr;

}  // namespace

// Redirects this thread's notes of missing includes into the given notes until the object ends.
// The former target is kept, so such objects may nest as long as they end in reverse order, and
// the given notes must outlive the object.
CHeldNotes::CHeldNotes(SHeldNotes& into) : console_(into.console), before_(heldMissingIncludes) {
  heldMissingIncludes = &into.missingIncludes;
}

CHeldNotes::~CHeldNotes() { heldMissingIncludes = before_; }

CAnalysisContext::CAnalysisContext(bool searchAngleFolders) : searchAngleFolders(searchAngleFolders) {}

// Answers from the map, or makes the answer and stores it. No lock is held while it is made,
// because making one may call this again for another map or key, and the lock is not recursive.
// Two threads may therefore make the same answer; emplace keeps the first and both get that one.
// The reference stays good only until the map is cleared.
template <class Map, class Make>
const typename Map::mapped_type& CAnalysisContext::answer(Map& map, const std::string& key, Make&& make) {
  {
    std::shared_lock<std::shared_mutex> hold(lookupLock_);
    auto found = map.find(key);
    if (found != map.end()) return found->second;
  }
  typename Map::mapped_type made = make();
  std::unique_lock<std::shared_mutex> hold(lookupLock_);
  return map.emplace(key, std::move(made)).first->second;
}

// Cuts the text to kStatusSize - 1 bytes, so the zeroed last byte still ends it. Without an
// attached buffer the text is dropped.
void CAnalysisContext::setStatus(const std::string& text) {
  std::lock_guard<std::mutex> hold(statusLock_);
  if (statusText_ == nullptr) return;
  std::memset(statusText_, 0, kStatusSize);
  std::memcpy(statusText_, text.data(), std::min<size_t>(text.size(), kStatusSize - 1));
}

std::string CAnalysisContext::statusSnapshot() const {
  std::lock_guard<std::mutex> hold(statusLock_);
  if (statusText_ == nullptr) return {};
  return std::string(statusText_, strnlen(statusText_, kStatusSize));
}

// The buffer stays the caller's and must have room for kStatusSize bytes. Attaching null detaches
// it: once this returns, no status write reaches the old buffer, since writers hold the same lock.
void CAnalysisContext::attachStatusBuffer(char* buffer) {
  std::lock_guard<std::mutex> hold(statusLock_);
  statusText_ = buffer;
}

// The first flags of a path stand: adding it again with others changes nothing but the console
// line, which tells the two cases apart by the count before and after.
void CAnalysisContext::addFile(const std::string& path, bool analyse, bool show) {
  size_t before = fileFlags.size();
  if (fileFlags.count(path) == 0) {
    files.insert(path);
    fileFlags[path] = SFileFlags{analyse, show};
  }
  if (console)
    writeConsoleLine(
        logPrefix(1) + ": " + consolePath(path) +
        (fileFlags.size() > before ? " added to the files to analyse (" : " already among the files to analyse (") +
        std::to_string(before) + " -> " + std::to_string(fileFlags.size()) + ")");
}

void CAnalysisContext::addFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) addFile(path, true, true);
}

bool CAnalysisContext::knowsFile(const std::string& path) const { return files.count(path) != 0; }

bool CAnalysisContext::isAnalyseSet(const std::string& path) const {
  auto found = fileFlags.find(path);
  return found != fileFlags.end() && found->second.analyse;
}

bool CAnalysisContext::isShowSet(const std::string& path) const {
  auto found = fileFlags.find(path);
  return found != fileFlags.end() && found->second.show;
}

void CAnalysisContext::setShown(const std::string& path, bool value) {
  auto found = fileFlags.find(path);
  if (found != fileFlags.end()) found->second.show = value;
}

void CAnalysisContext::setAllShown(bool value) {
  for (auto& [path, flags] : fileFlags) flags.show = value;
}

// Null settings become the empty ones, so the folder searches can use settings_ unchecked after
// this. The flag given to the constructor is overwritten here. Remembered folder answers are not
// dropped at this point; includeInFolders does so when it sees another version.
void CAnalysisContext::applySettings(std::shared_ptr<const CBuildSettings> settings) {
  settings_ = settings != nullptr ? std::move(settings) : CBuildSettings::none();
  searchAngleFolders = !settings_->angleFolders().empty();
}

void CAnalysisContext::clearFiles() {
  files.clear();
  fileFlags.clear();
  builtNames.clear();
}

// Stored in lower case, and isBuilt folds its question the same way, so spellings that differ only
// in case are one file here, unlike in the file list and flags.
void CAnalysisContext::markBuilt(const std::string& path) { builtNames.insert(toLowerCopy(path)); }

bool CAnalysisContext::isBuilt(const std::string& path) const { return builtNames.count(toLowerCopy(path)) != 0; }

// Reads leading decimal digits only: "12L" gives 12, while "0x10" and an empty value give 0.
long SPredefinedWord::number() const { return std::strtol(value.c_str(), nullptr, 10); }

// Splits at the first equals sign: "A=1=2" gives the name A and the value "1=2". "A=" has a value,
// the empty one, while "A" has none.
SPredefinedWord predefinedWordOf(const std::string& define) {
  SPredefinedWord word;
  const size_t equals = define.find('=');
  word.name = define.substr(0, equals);
  if (equals != std::string::npos) {
    word.hasValue = true;
    word.value = define.substr(equals + 1);
  }
  return word;
}

// Numbers run from 0 in the order of first adding; a path already there keeps its number. The size
// is taken before the insertion, so the third new path gets 2.
int CAnalysisContext::addFileNumber(const std::string& path) {
  auto [at, inserted] = fileNumbers.emplace(path, static_cast<int>(fileNumbers.size()));
  return at->second;
}

int CAnalysisContext::fileNumber(const std::string& path) const {
  auto found = fileNumbers.find(path);
  return found != fileNumbers.end() ? found->second : -1;
}

namespace {

// kOther stands both for an entry that is neither file nor folder and for a name not found, so
// callers compare with kFile or kFolder.
enum : uint8_t { kOther = 0, kFile = 1, kFolder = 2 };

// A name a folder listing can answer for: one part of a path, not a step.
bool listedName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/") == std::string::npos;
}

// A folder that a listing can stand for; the top of a drive is asked directly.
bool listableFolder(const std::string& folder) {
  return !folder.empty() && !(folder.size() == 2 && folder[1] == ':');
}

}  // namespace

const CAnalysisContext::SFolderListing& CAnalysisContext::folderListing(const std::string& folder, bool askParent) {
  return answer(folderListings_, folder, [&] {
    SFolderListing listing;
    // The listing of the folder above says at no cost that a folder is not
    // there: includes name many folders relative to the including file's,
    // most of which are missing. Only one level is asked, made if need be.
    const std::string parent = platform::folderPart(folder);
    const std::string name = platform::fileNamePart(folder);
    bool missing = false;
    if (askParent && listableFolder(parent) && listedName(name)) {
      const SFolderListing& above = folderListing(parent, false);  // stays in place: the map holds nodes
      // A folder above that exists but could not be listed proves nothing, so the folder itself is
      // then asked.
      missing = !above.exists || (above.listed && kindIn(above, name) != kFolder);
    }
    if (!missing) {
      std::vector<platform::DirectoryEntry> entries;
      // The error code is looked at straight after the failed listing, before another call can
      // change it.
      listing.listed = platform::listFolder(folder, entries);
      // A folder that may be entered but not read is asked name by name.
      listing.exists = listing.listed || (errno == EACCES && platform::folderExists(folder));
      listing.names.reserve(entries.size());
      // The search without regard to case takes the first in byte order of
      // the names that match.
      std::sort(entries.begin(), entries.end(),
                [](const platform::DirectoryEntry& a, const platform::DirectoryEntry& b) { return a.name < b.name; });
      for (const platform::DirectoryEntry& entry : entries) {
        const uint8_t kind = entry.isFile ? kFile : entry.isFolder ? kFolder : kOther;
        listing.names.emplace(entry.name, kind);
        // emplace leaves a key that is there alone, which is why the sorting matters: of "Foo.h"
        // and "foo.h" the first, "Foo.h", gives the kind for the shared key.
        listing.blindNames.emplace(platform::toLowerAscii(entry.name), kind);
      }
    }
    return listing;
  });
}

// The exact spelling wins, even when it names a folder and another spelling a file; only a name
// without an exact match is looked up without regard to case.
uint8_t CAnalysisContext::kindIn(const SFolderListing& listing, const std::string& name) {
  auto exact = listing.names.find(name);
  if (exact != listing.names.end()) return exact->second;
  auto blind = listing.blindNames.find(platform::toLowerAscii(name));
  return blind != listing.blindNames.end() ? blind->second : uint8_t{kOther};
}

bool CAnalysisContext::includeFileExists(const std::string& path) {
  return answer(pathLookups_, path, [&] {
    const std::string folder = platform::folderPart(path);
    const std::string name = platform::fileNamePart(path);
    bool exists = false;
    if (listableFolder(folder) && listedName(name)) {
      const SFolderListing& listing = folderListing(folder);
      // A listing settles the question without another disk call. A folder that exists unlisted
      // has the path asked directly, and a missing folder answers false at once.
      if (listing.listed) exists = kindIn(listing, name) == kFile;
      else exists = listing.exists && platform::fileExists(path);
    } else {
      exists = platform::fileExists(path);
    }
    if (exists) {
      // A header the analysis would not read is passed over, as the compiler
      // passes over what it cannot read, and named once.
      const std::optional<platform::FileStatus> status = platform::fileStatus(path);
      // A file of exactly the limit still passes, and one whose status cannot be had stays found.
      if (status && static_cast<uint64_t>(status->size) > CSourceObject::kLargestFileBytes) {
        exists = false;
        const std::string reason = "too large to read (" + std::to_string(static_cast<uint64_t>(status->size) >> 20) +
                                   " MB; the analysis reads files of up to " +
                                   std::to_string(CSourceObject::kLargestFileBytes >> 20) + " MB)";
        bool first = false;
        {
          // The lock can be taken here because the answer is made without it. The set lets one
          // thread name the header, whatever the case of its spelling, and the console is written
          // after the lock is released.
          std::unique_lock<std::shared_mutex> hold(lookupLock_);
          first = tooLargeHeaders_.insert(platform::toLowerAscii(path)).second;
        }
        if (first && console)
          writeConsoleLine(logPrefix(2) + ": " + consolePath(path) + " : " + reason + "; looked further");
      }
    }
    return exists;
  });
}

// Answers the first folder's path that holds the file, in the settings' order, or an empty text,
// which is remembered as well. The result is a copy, so it outlives a clearing of the answers.
std::string CAnalysisContext::includeInFolders(bool angle, const std::string& name) {
  const int form = angle ? 0 : 1;
  const std::vector<SIncludeFolder>& folders = angle ? settings_->angleFolders() : settings_->quotedFolders();
  {
    std::unique_lock<std::shared_mutex> hold(lookupLock_);
    // Answers found under other settings would name the wrong folders, so both forms are emptied
    // before the first lookup under a new version.
    if (answersVersion_ != settings_->version()) {
      for (auto& answers : folderIncludes_) answers.clear();
      answersVersion_ = settings_->version();
    }
  }
  return answer(folderIncludes_[form], name, [&] {
    for (const SIncludeFolder& folder : folders) {
      std::string candidate = folder.path + "\\" + name;
      if (includeFileExists(candidate)) return candidate;
    }
    return std::string();
  });
}

bool CAnalysisContext::includeFolderExists(const std::string& path) {
  if (!listableFolder(path)) return platform::folderExists(path);
  return folderListing(path).exists;
}

// Null when the path has no probe yet. The pointer leads into the map and must not be used after
// forgetIncludeLookups.
const CAnalysisContext::SIncludeProbe* CAnalysisContext::includeProbe(const std::string& path) const {
  std::shared_lock<std::shared_mutex> hold(lookupLock_);
  auto found = includeProbes_.find(path);
  return found != includeProbes_.end() ? &found->second : nullptr;
}

void CAnalysisContext::noteIncludeProbe(const std::string& path, const SIncludeProbe& probe) {
  // The first probe of a path stands: another thread may be reading it.
  std::unique_lock<std::shared_mutex> hold(lookupLock_);
  includeProbes_.emplace(path, probe);
}

// Device and inode number, such as "#2049:131", make links and different spellings of one file
// equal. A path that cannot be converted or asked falls back to its lower-case spelling.
const std::string& CAnalysisContext::fileIdentity(const std::string& path) {
  return answer(fileIdentities_, path, [&] {
    struct stat status {};
    const std::optional<std::string> host = platform::toHostPath(path);
    if (host && ::stat(host->c_str(), &status) == 0)
      return "#" + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
    return platform::toLowerAscii(path);
  });
}

// Ends every reference and pointer handed out from these maps, so no thread may still be using
// one. Missing and too large headers are named anew afterwards.
void CAnalysisContext::forgetIncludeLookups() {
  std::unique_lock<std::shared_mutex> hold(lookupLock_);
  pathLookups_.clear();
  fileIdentities_.clear();
  includeProbes_.clear();
  for (auto& answers : folderIncludes_) answers.clear();
  folderListings_.clear();
  missingIncludeNames_.clear();
  tooLargeHeaders_.clear();
  skippedFiles_.clear();
  firstMissingIncludes_.clear();
}

// While the thread holds its notes, names go there with repeats and without a lock. Otherwise the
// set drops repeats, and the first kMissingIncludesNamed names are kept in the order they came.
void CAnalysisContext::noteMissingInclude(const std::string& name) {
  if (heldMissingIncludes != nullptr) {
    heldMissingIncludes->push_back(name);
    return;
  }
  std::unique_lock<std::shared_mutex> hold(lookupLock_);
  if (missingIncludeNames_.insert(name).second && firstMissingIncludes_.size() < kMissingIncludesNamed)
    firstMissingIncludes_.push_back(name);
}

// Repeats among the held names are dropped here. Call it after the thread's CHeldNotes has ended,
// or the names go into the notes still held instead of the context.
void CAnalysisContext::tell(const SHeldNotes& notes) {
  writeHeldConsole(notes.console);
  for (const std::string& name : notes.missingIncludes) noteMissingInclude(name);
}

void CAnalysisContext::noteSkippedFile(const std::string& path, const std::string& reason) {
  skippedFiles_.emplace_back(path, reason);
}
