// File access for the whole system. Every path is Windows-form (see paths.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Size and modification time (whole seconds since 1970, UTC, and the
// nanoseconds past that second) of a file.
struct FileStatus {
  int64_t size = 0;
  int64_t modified = 0;
  int32_t modifiedNanoseconds = 0;
};

// Status of a regular file; nullopt when it is missing or not a regular file.
std::optional<FileStatus> fileStatus(const std::string& path);

bool fileExists(const std::string& path);    // a regular file
bool folderExists(const std::string& path);  // a folder
// A regular file or a folder (what FindFirstFile finds); devices, FIFOs and
// sockets do not count.
bool pathExists(const std::string& path);

struct DirectoryEntry {
  std::string name;
  bool isFolder = false;
  bool isFile = false;  // a regular file (a link counts as what it names)
};
// The entries of a folder, "." and ".." left out, sorted by name (byte order).
// Empty when the folder cannot be read.
std::vector<DirectoryEntry> listDirectory(const std::string& folder);
// The entries of a folder as above, in the order the system gives them; the
// folder is found without regard to case when it is missing as written.
// False, with entries empty and errno set, when it is not a folder that can
// be read.
bool listFolder(const std::string& folder, std::vector<DirectoryEntry>& entries);

// A file opened for reading. Only regular files open: a device, FIFO or
// folder fails at once and never blocks.
class ReadFile {
 public:
  ReadFile() = default;
  explicit ReadFile(const std::string& path) { open(path); }
  ~ReadFile();
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;
  ReadFile(ReadFile&& other) noexcept;
  ReadFile& operator=(ReadFile&& other) noexcept;

  bool open(const std::string& path);
  bool isOpen() const { return fd_ >= 0; }
  // Bytes read, 0 at the end or on an error.
  size_t read(void* buffer, size_t count);
  // A read failed (not the end of the file): what was read is not the whole.
  bool failed() const { return failed_; }
  bool seek(int64_t offset);
  // The file's size when it opened, 0 when none is open: what a read of the
  // whole may expect, which reads on to the end all the same.
  int64_t length() const;
  // Size and modification time of the open file as it stood when it opened
  // (taken by the open itself); nullopt when none is open.
  std::optional<FileStatus> status() const;
  void close();
  // The host path that was opened.
  const std::string& hostPath() const { return hostPath_; }

 private:
  int fd_ = -1;
  bool failed_ = false;
  FileStatus opened_;
  std::string hostPath_;
};

// The whole content of a regular file; nullopt when it cannot be read.
std::optional<std::string> readFileBytes(const std::string& path);

// The lines of a text file, each without its line end; CR LF and LF both end
// a line. nullopt when the file cannot be read.
std::optional<std::vector<std::string>> readTextLines(const std::string& path);

// Replaces a file without ever losing the one that was there: the bytes go to
// a new file in the same folder, which is flushed and then renamed over the
// old one. A symbolic link is written through: the file it names is
// replaced so, and the link stays; a link that names nothing is left alone.
// On failure the old file is untouched, the new one removed, and error (when
// given) says what went wrong.
bool replaceFile(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// Text written as Windows text mode writes it: every LF becomes CR LF (a CR LF
// already in the text stays as it is). Written through replaceFile.
bool writeTextFile(const std::string& path, const std::string& text, std::string* error = nullptr);

// Creates a new file with exactly these bytes. Fails, touching nothing, when
// anything by that name (in any case) already exists: the test and the
// creation are one step, so no other writer can slip in between. A file that
// could not be written whole is removed again.
bool createNewFile(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// Creates a folder and its missing parents.
bool createFolders(const std::string& path);
bool removeFile(const std::string& path);

// The install folder (Windows form, no trailing backslash): the folder of the
// loaded module that holds the platform layer (the engine library or the
// program). PLOTRA_INSTALL_DIR overrides it, as does setInstallFolder.
std::string installFolder();
void setInstallFolder(const std::string& windowsPath);  // "" clears the override

// The user's data folder for this system (host form):
// $XDG_DATA_HOME/plotra, else ~/.local/share/plotra.
std::string userDataFolder();

}  // namespace platform
