// Which files may have changed since the last look, asked of the file system
// once a look instead of once a file: the folders of the files are watched,
// and a look reads what the system noted in them since (the part of the
// platform that folder change notifications play on Windows). Every path is
// Windows-form (see paths.h).
//
// A file the watch does not answer for (not watched yet, its folder cannot
// be watched) must be asked itself. Where the watch loses track (its queue
// ran over, a watched folder went), a look answers that every file may have
// changed, and the watch starts afresh.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {

class CChangeWatch {
 public:
  CChangeWatch();
  ~CChangeWatch();
  CChangeWatch(const CChangeWatch&) = delete;
  CChangeWatch& operator=(const CChangeWatch&) = delete;

  // Watches the file's folder from now on, for changes to the file: true
  // when the watch answers for it from here (a change made before the call
  // is the caller's to find). A missing file's folder is watched as well.
  bool watch(const std::string& path);
  bool watching(const std::string& path) const { return given_.count(path) != 0; }

  struct SChanges {
    bool all = false;  // every file may have changed (and none is watched any more)
    std::unordered_set<std::string> paths;  // as given to watch
    // The file may have changed since the last look, or the watch does not
    // answer for it.
    bool mayHaveChanged(const CChangeWatch& watch, const std::string& path) const {
      return all || !watch.watching(path) || paths.count(path) != 0;
    }
  };
  // What changed since the last look; never waits.
  SChanges look();

 private:
  void forgetAll();

  int fd_ = -1;
  struct SFolder {
    // The names of the folder's watched files, each with the paths given for it.
    std::unordered_map<std::string, std::vector<std::string>> names;
  };
  std::unordered_map<int, SFolder> folders_;  // by watch
  std::unordered_map<std::string, int> watches_;  // by host folder; -1: not watched
  std::unordered_set<std::string> given_;
};

}  // namespace platform
