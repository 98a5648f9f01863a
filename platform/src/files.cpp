/*
 * Opens, lists, reads, replaces and removes files named by Windows-form paths on a POSIX host.
 * Reading, listing and status look-ups go through withHostPath, which tries the path as written
 * before the case-blind search; writing goes through hostPathForWriting, which also gives a path
 * for a file that does not exist yet. Replacing a file fills a temporary one and renames it over
 * the target. The install and settings folders come from an override guarded by one shared mutex,
 * then from an environment variable, then from a fallback.
 */
#include "platform/files.h"
#include "platform/settings_folder.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/paths.h"

namespace platform {
namespace {

// Tries the host path as written, then, only when that path or a folder of
// it is missing as written, the one the case-blind search of its folders
// finds: try answers whether the host path served and leaves errno set when
// it did not. The host path that served, or nullopt.
template <class Try>
std::optional<std::string> withHostPath(const std::string& path, Try tryHost) {
  std::optional<std::string> host = toHostPath(path);
  if (!host || host->empty()) return std::nullopt;
  if (tryHost(*host)) return host;
  // Any other errno, such as EACCES or the EISDIR that openRegularFile sets, does not mean a
  // missing name, so the look-up ends without a case-blind search.
  if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
  host = resolveHostPath(path);
  if (!host || !tryHost(*host)) return std::nullopt;
  return host;
}

std::optional<struct stat> statOf(const std::string& path) {
  struct stat st;
  // The lambda fills st as a side effect. The last call made is the one that succeeded, so st
  // describes the host path that served.
  if (!withHostPath(path, [&](const std::string& host) { return ::stat(host.c_str(), &st) == 0; }))
    return std::nullopt;
  return st;
}

// Nanoseconds are kept beside the seconds, so that two changes within one second can be told
// apart.
FileStatus statusOf(const struct stat& st) {
  return FileStatus{static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
                    static_cast<int32_t>(st.st_mtim.tv_nsec)};
}

// Function-local statics are built on first use, so the mutex and both overrides also work when
// called during another file's static initialisation.
std::mutex& installMutex() {
  static std::mutex m;
  return m;
}
// Read and written under installMutex(), as settingsOverride() is; an empty string means that no
// override is set.
std::string& installOverride() {
  static std::string value;
  return value;
}
std::string& settingsOverride() {
  static std::string value;
  return value;
}

// The host path the given Windows-form path would have if it were created:
// the folder resolved without regard to case, the name as given.
std::optional<std::string> hostPathForWriting(const std::string& path) {
  // A file that exists under another case is reused: writing "Data.txt" where "data.txt" exists
  // goes to "data.txt" and makes no second file.
  if (std::optional<std::string> existing = resolveHostPath(path)) return existing;
  std::string folder = folderPart(path);
  std::string name = fileNamePart(path);
  if (name.empty()) return std::nullopt;
  if (folder.empty()) return name;
  // A bare drive such as "C:" gets a backslash, so that the root folder "C:\" is what is resolved.
  std::optional<std::string> hostFolder = resolveHostPath(folder.size() == 2 && folder[1] == ':' ? folder + "\\" : folder);
  if (!hostFolder) return std::nullopt;
  // A host folder of "/" already ends in the separator, which gives "/name" and not "//name".
  if (!hostFolder->empty() && hostFolder->back() == '/') return *hostFolder + name;
  return *hostFolder + "/" + name;
}

// write() may take fewer bytes than it was given, so the loop goes on from where it stopped, and
// it retries when a signal interrupts it. On false, errno is that of the failed write and callers
// must save it at once.
bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

std::optional<FileStatus> fileStatus(const std::string& path) {
  std::optional<struct stat> st = statOf(path);
  if (!st || !S_ISREG(st->st_mode)) return std::nullopt;
  return statusOf(*st);
}

bool fileExists(const std::string& path) {
  std::optional<struct stat> st = statOf(path);
  return st && S_ISREG(st->st_mode);
}

bool folderExists(const std::string& path) {
  std::optional<struct stat> st = statOf(path);
  return st && S_ISDIR(st->st_mode);
}

// FIFOs, sockets and devices count as absent here.
bool pathExists(const std::string& path) {
  std::optional<struct stat> st = statOf(path);
  return st && (S_ISREG(st->st_mode) || S_ISDIR(st->st_mode));
}

// Entries come in the order readdir gives them. On false the list is empty, so only the result
// tells a folder that cannot be opened from an empty one.
bool listFolder(const std::string& folder, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  DIR* dir = nullptr;
  // dir is set by the attempt that served; when each attempt fails it is null, and there is
  // nothing to close on the early return.
  const std::optional<std::string> host =
      withHostPath(folder, [&](const std::string& path) { return (dir = opendir(path.c_str())) != nullptr; });
  if (!host) return false;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // The kind the listing gives spares a look-up per entry; a link, or a
    // file system that does not say, is asked.
    bool isFolder = entry->d_type == DT_DIR;
    bool isFile = entry->d_type == DT_REG;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat st;
      const std::string full = *host + "/" + name;
      // stat follows the link, so a link to a folder counts as a folder; a link that leads nowhere
      // is listed as neither kind.
      const bool known = ::stat(full.c_str(), &st) == 0;
      isFolder = known && S_ISDIR(st.st_mode);
      isFile = known && S_ISREG(st.st_mode);
    }
    entries.push_back({std::move(name), isFolder, isFile});
  }
  closedir(dir);
  return true;
}

// Sorted by byte value, so "B.txt" comes before "a.txt". A folder that cannot be opened gives an
// empty list.
std::vector<DirectoryEntry> listDirectory(const std::string& folder) {
  std::vector<DirectoryEntry> entries;
  listFolder(folder, entries);
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

ReadFile::~ReadFile() { close(); }

ReadFile::ReadFile(ReadFile&& other) noexcept
    : fd_(other.fd_), failed_(other.failed_), opened_(other.opened_), hostPath_(std::move(other.hostPath_)) {
  // The descriptor has one owner. Without this the destructor of the moved-from object would close
  // the file under the new one.
  other.fd_ = -1;
}

ReadFile& ReadFile::operator=(ReadFile&& other) noexcept {
  // Assigning an object to itself would otherwise close the descriptor it is about to keep.
  if (this != &other) {
    close();
    fd_ = other.fd_;
    failed_ = other.failed_;
    opened_ = other.opened_;
    hostPath_ = std::move(other.hostPath_);
    other.fd_ = -1;
  }
  return *this;
}

namespace {

// A descriptor of the host file when it is a regular file, with its status
// in st, else -1 (errno says why). O_NONBLOCK keeps a FIFO from blocking the
// open; a regular file reads alike with it, so it stays.
int openRegularFile(const std::string& host, struct stat& st) {
  int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  // The kind is checked on the open descriptor, not on the name, so it is the opened file that is
  // tested even if the name changes hands meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // Set after close, which may change errno itself. EISDIR is not a value on which withHostPath
    // searches further.
    errno = EISDIR;
    return -1;
  }
  return fd;
}

}  // namespace

bool ReadFile::open(const std::string& path) {
  // Closing first means that a failed open leaves the object closed, not still on its former file.
  close();
  int fd = -1;
  struct stat st;
  std::optional<std::string> host = withHostPath(path, [&](const std::string& candidate) {
    fd = openRegularFile(candidate, st);
    return fd >= 0;
  });
  if (!host) return false;
  fd_ = fd;
  // A snapshot taken at open: status() and length() go on reporting it when the file changes
  // later.
  opened_ = statusOf(st);
  hostPath_ = *host;
  return true;
}

std::optional<FileStatus> ReadFile::status() const {
  if (fd_ < 0) return std::nullopt;
  return opened_;
}

// Returns 0 at the end of the file, on a closed object and on an error; failed_ is what marks the
// error.
size_t ReadFile::read(void* buffer, size_t count) {
  if (fd_ < 0) return 0;
  for (;;) {
    ssize_t got = ::read(fd_, buffer, count);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed_ = true;
    return got < 0 ? 0 : static_cast<size_t>(got);
  }
}

bool ReadFile::seek(int64_t offset) {
  return fd_ >= 0 && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == offset;
}

int64_t ReadFile::length() const { return fd_ >= 0 ? opened_.size : 0; }

// May be called on a closed object. Clearing failed_ keeps an error from carrying over to the next
// file; opened_ can stay, since its readers check fd_ first.
void ReadFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  failed_ = false;
  hostPath_.clear();
}

std::optional<std::string> readFileBytes(const std::string& path) {
  ReadFile file;
  if (!file.open(path)) return std::nullopt;
  std::string bytes;
  // The length only sizes the buffer in advance. The loop reads until read() gives 0, so a file
  // that has grown, or one under /proc that reports size 0, is not cut at that length.
  bytes.reserve(static_cast<size_t>(std::max<int64_t>(file.length(), 0)));
  char buffer[65536];
  for (;;) {
    size_t got = file.read(buffer, sizeof buffer);
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  return bytes;
}

// Accepts both line endings: "a\r\nb\n" gives "a" and "b". A line break at the very end adds no
// empty line, and an empty file gives an empty list, unlike a file that cannot be opened, which
// gives nullopt.
std::optional<std::vector<std::string>> readTextLines(const std::string& path) {
  std::optional<std::string> bytes = readFileBytes(path);
  if (!bytes) return std::nullopt;
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes->size()) {
    size_t end = bytes->find('\n', start);
    size_t next = end == std::string::npos ? bytes->size() : end + 1;
    if (end == std::string::npos) end = bytes->size();
    size_t stop = end;
    if (stop > start && (*bytes)[stop - 1] == '\r') --stop;
    lines.push_back(bytes->substr(start, stop - start));
    start = next;
  }
  return lines;
}

// Other readers see either the old content or the new, because the rename swaps the name in one
// step; a failure leaves the old file as it was. error may be null.
bool replaceFile(const std::string& path, const std::string& bytes, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  std::optional<std::string> target = hostPathForWriting(path);
  if (!target) return fail("cannot write \"" + path + "\": its folder does not exist");
  // A link is written through to the file it names, which is replaced in its
  // own folder; the link stays a link. One that names nothing (or names
  // itself round) is left alone.
  struct stat link;
  if (::lstat(target->c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char* resolved = ::realpath(target->c_str(), nullptr);
    if (resolved == nullptr)
      return fail("cannot write \"" + path + "\": it is a link to a file that cannot be reached (" +
                  std::strerror(errno) + ")");
    *target = resolved;
    std::free(resolved);
  }
  struct stat existing;
  bool hadFile = ::stat(target->c_str(), &existing) == 0;
  if (hadFile && !S_ISREG(existing.st_mode))
    return fail("cannot write \"" + path + "\": it is not a regular file");

  // The new file lives in the same folder, so the rename cannot cross file
  // systems; its short name fits wherever the target's does.
  size_t slash = target->find_last_of('/');
  std::string temp = (slash == std::string::npos ? std::string() : target->substr(0, slash + 1)) +
                     ".plotra-XXXXXX";
  // mkstemp writes the name it chose over the X's, so it needs a writable buffer with a
  // terminating null.
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return fail("cannot write \"" + path + "\": " + std::strerror(errno));
  std::string tempName(name.data());
  bool ok = writeAll(fd, bytes.data(), bytes.size());
  // Saved at each step that fails, as the close and unlink that follow may overwrite errno before
  // the message is built.
  int savedErrno = errno;
  // mkstemp creates the file with mode 0600. The mode of the replaced file is carried over, and a
  // new file gets 0644; fchmod is not subject to the umask.
  if (ok && hadFile) ::fchmod(fd, existing.st_mode & 07777);
  else if (ok) ::fchmod(fd, 0644);
  // The data has to reach the disk before the rename, or a crash could leave the target's name on
  // a partly written file.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    savedErrno = errno;
  }
  // close can report a delayed write error. It counts only when nothing failed earlier, so the
  // first error is the one told.
  if (::close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  if (ok && ::rename(tempName.c_str(), target->c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(tempName.c_str());
    return fail("cannot write \"" + path + "\": " + std::strerror(savedErrno));
  }
  return true;
}

bool writeTextFile(const std::string& path, const std::string& text, std::string* error) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a bare newline gains a carriage return: "a\nb\r\n" becomes "a\r\nb\r\n".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) bytes += '\r';
    bytes += text[i];
  }
  return replaceFile(path, bytes, error);
}

bool createNewFile(const std::string& path, const std::string& bytes, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  std::optional<std::string> target = hostPathForWriting(path);
  if (!target) return fail("cannot create \"" + path + "\": its folder does not exist");
  // O_EXCL makes the test for an existing name and the creation one step. Since hostPathForWriting
  // returns a file that exists under another case, that file also makes the call fail.
  int fd = ::open(target->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create \"" + path + "\": " + std::strerror(errno));
  bool ok = writeAll(fd, bytes.data(), bytes.size());
  int savedErrno = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  // The partial file was created by this call, so removing it cannot lose earlier content.
  if (!ok) {
    ::unlink(target->c_str());
    return fail("cannot write \"" + path + "\": " + std::strerror(savedErrno));
  }
  return true;
}

bool createFolders(const std::string& path) {
  std::optional<std::string> host = toHostPath(path);
  if (!host || host->empty()) return false;
  // Walk down the path, reusing each folder that exists under another case.
  std::string resolved = (*host)[0] == '/' ? "" : ".";
  size_t pos = 0;
  const std::string& p = *host;
  while (pos < p.size()) {
    size_t next = p.find('/', pos);
    if (next == std::string::npos) next = p.size();
    std::string part = p.substr(pos, next - pos);
    pos = next + 1;
    // Skips the empty part before a leading slash and those between doubled slashes.
    if (part.empty()) continue;
    std::string candidate = resolved + "/" + part;
    // With "/data/new" on disk, the path "/data/New/x" takes resolved from "" to "/data", then to
    // "/data/new", and "/data/new/x" is the folder created.
    if (std::optional<std::string> existing = resolveHostPath(candidate)) {
      resolved = *existing;
      continue;
    }
    // EEXIST means that something else created the name since the look-up.
    if (::mkdir(candidate.c_str(), 0755) != 0 && errno != EEXIST) return false;
    resolved = candidate;
  }
  // Tests the finished path, so a regular file standing where the last folder should be gives
  // false.
  return folderExists(path);
}

bool removeFile(const std::string& path) {
  std::optional<std::string> host = resolveHostPath(path);
  return host && ::unlink(host->c_str()) == 0;
}

std::string installFolder() {
  {
    std::lock_guard<std::mutex> lock(installMutex());
    // The copy is made while the lock is held, so a setInstallFolder on another thread cannot
    // change the string during it.
    if (!installOverride().empty()) return installOverride();
  }
  if (const char* env = std::getenv("PLOTRA_INSTALL_DIR"); env != nullptr && *env != '\0') {
    std::string value = env;
    // A value that starts with "/" is a host path and is converted; other values are taken as
    // already in Windows form.
    return value[0] == '/' ? toWindowsPath(value) : value;
  }
  Dl_info info;
  // dladdr names the module that holds this function: the shared library when the code is linked
  // into one, else the program.
  if (dladdr(reinterpret_cast<void*>(&installFolder), &info) != 0 && info.dli_fname != nullptr) {
    std::string module = info.dli_fname;
    if (module.find('/') == std::string::npos) {
      // A program found through PATH: ask the kernel.
      char buffer[4096];
      ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
      // readlink adds no terminating null, so the length has to be passed on.
      if (n > 0) module.assign(buffer, static_cast<size_t>(n));
    }
    return folderPart(toWindowsPath(module));
  }
  return "Z:";
}

void setInstallFolder(const std::string& windowsPath) {
  std::lock_guard<std::mutex> lock(installMutex());
  // Trailing separators are dropped, but a root such as "C:\" is three characters long and keeps
  // its own.
  std::string value = windowsPath;
  while (value.size() > 3 && (value.back() == '\\' || value.back() == '/')) value.pop_back();
  installOverride() = value;
}

// An empty result means that neither an override nor PLOTRA_SETTINGS_DIR is set.
std::string settingsFolder() {
  {
    std::lock_guard<std::mutex> lock(installMutex());
    if (!settingsOverride().empty()) return settingsOverride();
  }
  if (const char* env = std::getenv("PLOTRA_SETTINGS_DIR"); env != nullptr && *env != '\0') {
    std::string value = env;
    value = value[0] == '/' ? toWindowsPath(value) : value;
    while (value.size() > 3 && value.back() == '\\') value.pop_back();
    return value;
  }
  return std::string();
}

void setSettingsFolder(const std::string& windowsPath) {
  std::lock_guard<std::mutex> lock(installMutex());
  std::string value = windowsPath;
  while (value.size() > 3 && (value.back() == '\\' || value.back() == '/')) value.pop_back();
  settingsOverride() = value;
}

// Returns a host path, unlike the two folders above. XDG_DATA_HOME counts only when it is
// absolute; with HOME missing or empty too, the folder lies under /tmp.
std::string userDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
    return std::string(xdg) + "/plotra";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr && *home != '\0' ? home : "/tmp") + "/.local/share/plotra";
}

}  // namespace platform
