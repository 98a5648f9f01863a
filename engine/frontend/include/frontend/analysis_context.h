// What a view engine hands to the front end: the files it knows with their
// analyse and show flags, the predefined words and include folders, its
// status text and progress, and the stop and re-analysis switches.
//
// The worker thread writes the context during a pass; the user-interface
// thread reads the status text and progress and sets `stop`. Those three are
// safe to share (atomics, and the status text copied under a lock). The sets
// and maps are used by one thread at a time: the user-interface thread
// changes flags and rebuilds the model only while it holds the engine's
// analysis lock. The pass's answers about the disk (the include lookups
// below) are shared, under a lock of their own, by the threads that analyse
// the pass's files side by side.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "frontend/build_settings.h"
#include "frontend/console_line.h"

struct SFileFlags {
  bool analyse = false;  // the next "Parsing files." step analyses the file
  bool show = false;     // a partial model rebuild shows the file's elements
};

// What the analysis of one file tells the pass (its console lines, the
// includes it found nowhere), held back while it runs beside other files'
// (CHeldNotes) and told in the order of the project's files
// (CAnalysisContext::tell), as a pass on one thread tells it.
struct SHeldNotes {
  std::vector<std::string> console;
  std::vector<std::string> missingIncludes;
};

// While it lives, the thread's notes go to `into`.
class CHeldNotes {
 public:
  explicit CHeldNotes(SHeldNotes& into);
  ~CHeldNotes();
  CHeldNotes(const CHeldNotes&) = delete;
  CHeldNotes& operator=(const CHeldNotes&) = delete;

 private:
  CHeldConsole console_;
  std::vector<std::string>* before_;
};

class CAnalysisContext {
 public:
  static constexpr int kStatusSize = 128;

  explicit CAnalysisContext(bool searchAngleFolders);
  CAnalysisContext(const CAnalysisContext&) = delete;
  CAnalysisContext& operator=(const CAnalysisContext&) = delete;
  ~CAnalysisContext() = default;

  // Copies at most 127 characters into the attached status buffer (all 128
  // bytes cleared first); nothing without a buffer.
  void setStatus(const std::string& text);
  // The status text as it stands, read under the same lock as setStatus
  // writes it: what a painter on another thread shows.
  std::string statusSnapshot() const;
  // Attaches the engine's 128-byte status buffer (null detaches).
  void attachStatusBuffer(char* buffer);

  // Enters a path not known yet with the given flags (a known path keeps its
  // flags) and writes the count of known paths before and after.
  void addFile(const std::string& path, bool analyse, bool show);
  void addFiles(const std::vector<std::string>& paths);  // both flags set
  bool knowsFile(const std::string& path) const;          // exact comparison
  bool isAnalyseSet(const std::string& path) const;
  bool isShowSet(const std::string& path) const;
  void setShown(const std::string& path, bool value = true);  // known paths only
  void setAllShown(bool value);
  // Takes the words and folders of the settings (null: none); angle
  // includes are followed exactly when the settings name folders for them.
  void applySettings(std::shared_ptr<const CBuildSettings> settings);
  // The settings the pass analyses with; never null.
  const CBuildSettings& settings() const { return *settings_; }
  const std::shared_ptr<const CBuildSettings>& sharedSettings() const { return settings_; }

  // Forgets every known file and the names built from them.
  void clearFiles();

  // The model rebuild's record of the files it has put in, by lower-cased path.
  void markBuilt(const std::string& path);
  bool isBuilt(const std::string& path) const;
  // Numbers in the order paths are first numbered, from 0; -1 for none.
  int addFileNumber(const std::string& path);
  int fileNumber(const std::string& path) const;

  std::set<std::string> files;  // every path handed over, as given
  std::map<std::string, SFileFlags> fileFlags;
  std::set<std::string> builtNames;
  std::map<std::string, int> fileNumbers;
  std::atomic<int> progress{0};  // 0 to 100 of the "Parsing files." step
  // #include <...> lines are followed only while set.
  bool searchAngleFolders;
  std::atomic<bool> stop{false};  // ends a running "Parsing files." step at the next file
  // Analyse an included file again even when an earlier analysis of the
  // same name could be taken over.
  bool reanalyseIncludes = true;
  // Keep a project file's own macro table after its preprocessing. Only the
  // preprocessing reads it, so a pass lets it go (the headers keep theirs,
  // which later files take over); tools that show a file's macros set this.
  bool keepProjectMacros = false;
  // Record where a project file's code calls macros (its token store's
  // macroUses), for the views that draw a macro call as it is written.
  bool recordMacroUses = false;
  // While set, the analysis writes its diagnostic lines to the standard
  // output, the scanner's and the preprocessor's complaints among them;
  // cleared, it writes none there (a scanner's fatal line still goes to the
  // error stream).
  std::atomic<bool> console{true};

  // Whether an #include candidate names a header, as the disk answered
  // when the pass first asked: projects include the same missing and
  // present headers from file after file. A header is a regular file (a
  // folder, a FIFO or a device of that name is none) that the analysis can
  // read for its size (a larger one is said once a pass, and the search
  // goes on). Each folder is listed once a pass and every name in it
  // answered from that listing, so a header that is not there costs no
  // call to the system after its folder's first. Used by the worker's pass
  // only.
  bool includeFileExists(const std::string& path);
  // Whether a folder named in an #include name exists, asked likewise.
  bool includeFolderExists(const std::string& path);
  // The first candidate of an #include name in the include folders of the
  // settings (the angle ones, or the quoted ones) that exists, the empty
  // path when none does, as the pass first answered: file after file
  // includes the same names, each looked for folder by folder. Made again
  // for other settings.
  std::string includeInFolders(bool angle, const std::string& name);
  // What the probe of an included file found, as the pass first made it: a
  // header is probed at every #include of it, most of them by file after
  // file. Null when the pass has not probed the path yet.
  struct SIncludeProbe {
    bool opens = false;
    int32_t size = 0;
    int32_t modifiedTime = 0;
    int32_t modifiedNanoseconds = 0;
  };
  const SIncludeProbe* includeProbe(const std::string& path) const;
  void noteIncludeProbe(const std::string& path, const SIncludeProbe& probe);
  // The file a path names, as the disk knows it (its device and inode), the
  // path's lower-cased text when it names none; one look at the disk a path
  // a pass. Two paths of one file (through a folder that links to itself)
  // answer the same.
  const std::string& fileIdentity(const std::string& path);
  // Forgets those answers and the includes not found; a pass starts with
  // this.
  void forgetIncludeLookups();
  // An #include the pass found nowhere, by its name as written ("a.h" for
  // #include "a.h", "<vector>" for #include <vector>).
  void noteMissingInclude(const std::string& name);
  // Tells the notes one file's analysis held back.
  void tell(const SHeldNotes& notes);
  // How many names the pass could not find (each once), and the first few.
  size_t missingIncludeCount() const { return missingIncludeNames_.size(); }
  const std::vector<std::string>& firstMissingIncludes() const { return firstMissingIncludes_; }
  static constexpr size_t kMissingIncludesNamed = 5;
  // A listed file the pass skipped (too large to read, out of memory, a
  // failure inside it), with the reason; the pass's skips in their order.
  void noteSkippedFile(const std::string& path, const std::string& reason);
  const std::vector<std::pair<std::string, std::string>>& skippedFiles() const { return skippedFiles_; }

 private:
  // What one folder held when it was listed: each name with its kind (1 a
  // regular file, 2 a folder, 0 anything else), as written and lower-cased
  // (the first in byte order of the names that differ only in case).
  struct SFolderListing {
    bool exists = false;
    bool listed = false;  // false for a folder that cannot be read, only entered
    std::unordered_map<std::string, uint8_t> names;
    std::unordered_map<std::string, uint8_t> blindNames;
  };
  // The listing of a folder, made at its first ask; a folder that the
  // listing of the one above it (asked when askParent) does not hold is
  // missing without a look at the disk.
  const SFolderListing& folderListing(const std::string& folder, bool askParent = true);
  // The kind of a name in a folder, 0 when the listing has no such name.
  static uint8_t kindIn(const SFolderListing& listing, const std::string& name);
  // The map's answer for the key, made by make() (outside the lock) when
  // the pass has none yet.
  template <class Map, class Make>
  const typename Map::mapped_type& answer(Map& map, const std::string& key, Make&& make);

  // Guards the pass's answers below (not the skipped files, which the
  // pass's own thread notes). An answer is made outside it and entered once:
  // the first made stands, and a reference to it holds for the pass.
  mutable std::shared_mutex lookupLock_;
  std::unordered_map<std::string, SFolderListing> folderListings_;
  std::unordered_map<std::string, bool> pathLookups_;
  std::unordered_map<std::string, SIncludeProbe> includeProbes_;
  std::unordered_map<std::string, std::string> fileIdentities_;
  // includeInFolders's answers by form (angle first), for the settings of
  // answersVersion_.
  std::unordered_map<std::string, std::string> folderIncludes_[2];
  uint64_t answersVersion_ = 0;
  std::unordered_set<std::string> missingIncludeNames_;
  std::unordered_set<std::string> tooLargeHeaders_;  // lower-cased: said once a pass
  std::vector<std::string> firstMissingIncludes_;
  std::vector<std::pair<std::string, std::string>> skippedFiles_;
  std::shared_ptr<const CBuildSettings> settings_ = CBuildSettings::none();
  char* statusText_ = nullptr;  // the engine's buffer; not owned
  mutable std::mutex statusLock_;
};
