#include "platform/change_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <optional>

#include "platform/paths.h"

namespace platform {
namespace {

constexpr uint32_t kFolderEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                   IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// The host path a status of the file reads: as written, else the one the
// case-blind search finds; as written for a missing file.
std::optional<std::string> hostOf(const std::string& path) {
  std::optional<std::string> host = toHostPath(path);
  if (!host || host->empty()) return std::nullopt;
  struct stat st;
  if (::stat(host->c_str(), &st) == 0) return host;
  if (std::optional<std::string> resolved = resolveHostPath(path)) return resolved;
  return host;
}

// The file systems whose changes the system reports to a watch: local ones.
// A network share hears nothing of what another machine writes there, so
// its files are asked one by one.
bool reportsChanges(const std::string& folder) {
  struct statfs info;
  if (::statfs(folder.c_str(), &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // xfs
    case 0x9123683EUL:  // btrfs
    case 0x01021994UL:  // tmpfs
    case 0x794C7630UL:  // overlay
    case 0x2FC12FC1UL:  // zfs
    case 0xF2F52010UL:  // f2fs
      return true;
    default:
      return false;
  }
}

}  // namespace

CChangeWatch::CChangeWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

CChangeWatch::~CChangeWatch() {
  if (fd_ >= 0) ::close(fd_);
}

bool CChangeWatch::watch(const std::string& path) {
  if (fd_ < 0) return false;
  if (watching(path)) return true;
  const std::optional<std::string> host = hostOf(path);
  if (!host) return false;
  const size_t slash = host->rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : host->substr(0, slash);
  const std::string name = slash == std::string::npos ? *host : host->substr(slash + 1);
  if (name.empty()) return false;
  // The files of a folder share its watch.
  auto [known, added] = watches_.try_emplace(folder, -1);
  if (added && reportsChanges(folder)) known->second = inotify_add_watch(fd_, folder.c_str(), kFolderEvents);
  const int watched = known->second;
  if (watched < 0) return false;
  folders_[watched].names[name].push_back(path);
  given_.insert(path);
  return true;
}

CChangeWatch::SChanges CChangeWatch::look() {
  SChanges changes;
  if (fd_ < 0) return changes;
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // nothing more queued (EAGAIN)
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      // Lost track: the queue ran over, or a watched folder went away.
      if ((event->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) != 0) {
        changes.all = true;
        continue;
      }
      if (event->len == 0) continue;
      const auto folder = folders_.find(event->wd);
      if (folder == folders_.end()) continue;
      const auto named = folder->second.names.find(event->name);
      if (named == folder->second.names.end()) continue;
      changes.paths.insert(named->second.begin(), named->second.end());
    }
  }
  if (changes.all) {
    changes.paths.clear();
    forgetAll();
  }
  return changes;
}

void CChangeWatch::forgetAll() {
  // A new queue: nothing the old one still held is read as a change later.
  if (fd_ >= 0) ::close(fd_);
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  folders_.clear();
  watches_.clear();
  given_.clear();
}

}  // namespace platform
