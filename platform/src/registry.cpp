#include "platform/registry.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lazy_library.h"
#include "platform/files.h"
#include "platform/paths.h"

PLOTRA_LAZY_LIBRARY(sqlite_api, PLOTRA_SQLITE_SONAME)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_backup_finish)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_backup_init)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_backup_step)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_bind_blob)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_bind_int64)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_bind_text)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_bind_zeroblob)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_busy_timeout)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_changes)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_close_v2)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_column_blob)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_column_bytes)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_column_int64)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_column_text)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_errcode)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_errmsg)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_errstr)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_exec)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_finalize)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_last_insert_rowid)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_open_v2)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_prepare_v2)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_sleep)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_step)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_system_errno)
PLOTRA_LAZY_FUNCTION(sqlite_api, sqlite3_wal_checkpoint_v2)

// Layout of the database:
//   keys(id, parent, name)       one row a key; the roots have parent 0
//   vals(key, name, type, data)  one row a value, "" is the default value
// Names are compared with NOCASE. A handle names its key by root and path, so
// it stays meaningful across processes and across a re-created key.

namespace {

struct KeyHandle {
  static constexpr uint32_t kMagic = 0x5245474B;  // "REGK"
  uint32_t magic = kMagic;
  HKEY root;
  std::vector<std::string> path;  // components below the root
  REGSAM access;
};

const char* rootName(HKEY root) {
  if (root == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
  if (root == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  if (root == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  return nullptr;
}

std::mutex& dbMutex() {
  static std::mutex m;
  return m;
}
sqlite3*& dbHandle() {
  static sqlite3* db = nullptr;
  return db;
}
std::string& dbPathOverride() {
  static std::string path;
  return path;
}
std::atomic<bool> localMachineDenied{false};

// Whether the registry is one of this process alone, in memory
// (useEmptyRegistry).
bool& inMemory() {
  static bool kept = false;
  return kept;
}

bool pathIsDefault() {
  if (!dbPathOverride().empty()) return false;
  const char* env = std::getenv("PLOTRA_REGISTRY");
  return env == nullptr || *env == '\0';
}

std::string defaultDatabasePath() {
  if (!dbPathOverride().empty()) return dbPathOverride();
  if (!pathIsDefault()) return std::getenv("PLOTRA_REGISTRY");
  return platform::userDataFolder() + "/registry.db";
}

// The user's data folder, made when the registry is first opened there
// (never when its path is only asked for).
void makeUserDataFolder() {
  const std::string folder = platform::userDataFolder();
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos == folder.size() || folder[pos] == '/') ::mkdir(folder.substr(0, pos).c_str(), 0755);
  }
}

// Why the store's file (or the log beside it) cannot be written or made,
// as the file system tells: the file or its folder read-only, the folder
// missing; "" when nothing there stops a write.
std::string fileWriteProblem(const std::string& path) {
  auto denied = [] { return errno == EROFS || errno == EACCES || errno == EPERM; };
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
    return denied() ? "it is read-only" : std::strerror(errno);
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (::access(folder.c_str(), F_OK) != 0) return "its folder does not exist";
  if (::access(folder.c_str(), W_OK) != 0) return denied() ? "its folder is read-only" : std::strerror(errno);
  return "";
}

// What a failed call of the store says, in the user's words where the
// cause is the disk: full, or not writable (the file, or its folder where
// the log is made); dbMutex is held.
std::string storeError(sqlite3* db, int rc) {
  const int primary = rc & 0xff;
  const int system = db != nullptr ? sqlite_api::sqlite3_system_errno(db) : 0;
  if (primary == SQLITE_FULL || system == ENOSPC || system == EDQUOT) return "the disk is full";
  if (!inMemory() && (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_IOERR)) {
    if (std::string problem = fileWriteProblem(defaultDatabasePath()); !problem.empty()) return problem;
  }
  if (primary == SQLITE_READONLY || system == EROFS || system == EACCES || system == EPERM)
    return "it is read-only";
  if (db != nullptr) return sqlite_api::sqlite3_errmsg(db);
  return sqlite_api::sqlite3_errstr(rc);
}

// Why the last write failed; dbMutex is held.
std::string& writeProblem() {
  static std::string problem;
  return problem;
}

// Notes why a write failed and answers the registry's code for it.
LONG failedWrite(sqlite3* db) {
  writeProblem() = storeError(db, sqlite_api::sqlite3_errcode(db));
  return ERROR_CANTWRITE;
}

std::string& unsavedSettings() {
  static std::string why;
  return why;
}

// Writes what the write-ahead log holds into the database file, empties the
// log and closes the connection, so that the named file alone holds every
// value; dbMutex is held. Answers why the log could not be written back, or
// "".
std::string closeDatabase() {
  sqlite3* db = dbHandle();
  if (db == nullptr) return "";
  dbHandle() = nullptr;
  std::string problem;
  int rc = SQLITE_BUSY;
  // Another process's reader may hold the log for a moment.
  for (int attempt = 0; attempt < 50 && (rc == SQLITE_BUSY || rc == SQLITE_LOCKED); ++attempt) {
    rc = sqlite_api::sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite_api::sqlite3_sleep(20);
  }
  if (rc != SQLITE_OK) problem = storeError(db, rc);
  sqlite_api::sqlite3_close_v2(db);
  return problem;
}

// At the process's end the store is closed: its log written back. A
// thread still inside a call (a worker left running) keeps it open rather
// than hold the exit.
void closeAtExit() {
  std::unique_lock<std::mutex> lock(dbMutex(), std::try_to_lock);
  if (lock.owns_lock()) closeDatabase();
}

// Why the database could not be opened the last time it was tried; dbMutex
// is held.
std::string& openProblem() {
  static std::string problem;
  return problem;
}

// The columns of a table, in order; none when it is not there.
std::vector<std::string> tableColumns(sqlite3* db, const char* table, int& rc) {
  std::vector<std::string> columns;
  sqlite3_stmt* statement = nullptr;
  const std::string query = std::string("PRAGMA table_info(") + table + ")";
  rc = sqlite_api::sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite_api::sqlite3_step(statement)) == SQLITE_ROW) {
      const unsigned char* name = sqlite_api::sqlite3_column_text(statement, 1);
      columns.emplace_back(name != nullptr ? reinterpret_cast<const char*>(name) : "");
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite_api::sqlite3_finalize(statement);
  return columns;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Whether the database is another program's: it holds tables but none of
// the registry's, or a table of the registry's name whose columns are not
// the registry's. Sets why; SQLITE_OK when it could tell.
int checkForeign(sqlite3* db, std::string& why) {
  why.clear();
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite_api::sqlite3_prepare_v2(db,
                              "SELECT count(*), count(CASE WHEN name IN ('keys', 'vals') THEN 1 END)"
                              " FROM sqlite_master WHERE type = 'table'",
                              -1, &statement, nullptr);
  bool others = false;
  if (rc == SQLITE_OK) {
    rc = sqlite_api::sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      // One of the two tables is enough: another process may be making
      // the second one.
      others = sqlite_api::sqlite3_column_int64(statement, 0) > 0 && sqlite_api::sqlite3_column_int64(statement, 1) == 0;
      rc = SQLITE_OK;
    }
  }
  sqlite_api::sqlite3_finalize(statement);
  if (rc != SQLITE_OK) return rc;
  if (others) {
    why = "it holds another program's tables";
    return SQLITE_OK;
  }
  struct STable {
    const char* name;
    std::vector<std::string> columns;
  };
  const STable ours[] = {{"keys", {"id", "parent", "name"}}, {"vals", {"key", "name", "type", "data", "seq"}}};
  for (const STable& table : ours) {
    const std::vector<std::string> columns = tableColumns(db, table.name, rc);
    if (rc != SQLITE_OK) return rc;
    if (!columns.empty() && columns != table.columns) {
      why = std::string("its table ") + table.name + " is another program's: it has the columns " + joined(columns) +
            ", not " + joined(table.columns);
      return SQLITE_OK;
    }
  }
  return SQLITE_OK;
}

// What keeps a file that is there from being a registry: a registry is a
// regular file, empty or beginning as an SQLite database does (SQLite takes a
// file of a byte for an empty database and writes over it). A FIFO, a device
// or a folder is refused before anything waits on it or reads from it. ""
// when the file may be used, or is not there for SQLite to make.
std::string storeFileProblem(const std::string& path) {
  const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return "";  // made, or refused, by SQLite
  struct stat status {};
  std::string problem;
  if (::fstat(file, &status) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    problem = S_ISFIFO(status.st_mode)   ? "it is a FIFO, not a file"
              : S_ISDIR(status.st_mode)  ? "it is a folder, not a file"
              : S_ISSOCK(status.st_mode) ? "it is a socket, not a file"
                                         : "it is a device, not a file";
  } else {
    static const char kHeader[16] = "SQLite format 3";  // with its NUL
    char header[sizeof kHeader] = {};
    size_t got = 0;
    while (got < sizeof header) {
      const ssize_t read = ::read(file, header + got, sizeof header - got);
      if (read < 0 && errno == EINTR) continue;
      if (read <= 0) break;
      got += static_cast<size_t>(read);
    }
    if (got != 0 && (got != sizeof header || std::memcmp(header, kHeader, sizeof header) != 0))
      problem = "file is not a database";
  }
  ::close(file);
  return problem;
}

// Opens the connection on first use; dbMutex is held.
sqlite3* database() {
  if (dbHandle() != nullptr) return dbHandle();
  sqlite3* db = nullptr;
  std::string path = inMemory() ? std::string(":memory:") : defaultDatabasePath();
  if (std::string problem = inMemory() ? std::string() : storeFileProblem(path); !problem.empty()) {
    openProblem() = problem;
    return nullptr;
  }
  if (!inMemory() && pathIsDefault()) makeUserDataFolder();
  if (const int rc = sqlite_api::sqlite3_open_v2(path.c_str(), &db,
                                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
      rc != SQLITE_OK) {
    openProblem() = storeError(db, rc);
    if (db) sqlite_api::sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite_api::sqlite3_busy_timeout(db, 10000);
  const char* schema =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "CREATE TABLE IF NOT EXISTS keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL,"
      " name TEXT NOT NULL COLLATE NOCASE, UNIQUE(parent, name));"
      "CREATE TABLE IF NOT EXISTS vals(key INTEGER NOT NULL, name TEXT NOT NULL COLLATE NOCASE,"
      " type INTEGER NOT NULL, data BLOB, seq INTEGER NOT NULL, PRIMARY KEY(key, name));";
  // Several processes may create the schema at once: retry while busy.
  for (int attempt = 0; attempt < 50; ++attempt) {
    std::string foreign;
    int rc = checkForeign(db, foreign);
    if (rc == SQLITE_OK && !foreign.empty()) {
      // Left as it is: not even its journal mode changes.
      openProblem() = foreign;
      sqlite_api::sqlite3_close_v2(db);
      return nullptr;
    }
    if (rc == SQLITE_OK) rc = sqlite_api::sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      openProblem().clear();
      dbHandle() = db;
      static const bool closedAtExit = std::atexit(&closeAtExit) == 0;
      (void)closedAtExit;
      return db;
    }
    openProblem() = storeError(db, rc);
    if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
    sqlite_api::sqlite3_sleep(20);
  }
  sqlite_api::sqlite3_close_v2(db);
  return nullptr;
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite_api::sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite_api::sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return stmt_ != nullptr; }
  Statement& bind(int index, int64_t value) {
    sqlite_api::sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  Statement& bind(int index, const std::string& value) {
    sqlite_api::sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bindBlob(int index, const void* data, size_t size) {
    if (size == 0)
      sqlite_api::sqlite3_bind_zeroblob(stmt_, index, 0);
    else
      sqlite_api::sqlite3_bind_blob(stmt_, index, data, static_cast<int>(size), SQLITE_TRANSIENT);
    return *this;
  }
  int step() { return stmt_ ? sqlite_api::sqlite3_step(stmt_) : SQLITE_ERROR; }
  int64_t integer(int column) { return sqlite_api::sqlite3_column_int64(stmt_, column); }
  std::string text(int column) {
    const unsigned char* t = sqlite_api::sqlite3_column_text(stmt_, column);
    return t ? std::string(reinterpret_cast<const char*>(t), sqlite_api::sqlite3_column_bytes(stmt_, column))
             : std::string();
  }
  std::string blob(int column) {
    const void* b = sqlite_api::sqlite3_column_blob(stmt_, column);
    return b ? std::string(static_cast<const char*>(b), sqlite_api::sqlite3_column_bytes(stmt_, column))
             : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// One transaction; rolls back unless committed. Write transactions begin
// IMMEDIATE so that two processes never both read and then collide.
class Transaction {
 public:
  Transaction(sqlite3* db, bool write) : db_(db) {
    ok_ = sqlite_api::sqlite3_exec(db, write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~Transaction() {
    if (ok_ && !done_) sqlite_api::sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  bool ok() const { return ok_; }
  bool commit() {
    done_ = true;
    return sqlite_api::sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  }

 private:
  sqlite3* db_;
  bool ok_ = false;
  bool done_ = false;
};

std::vector<std::string> splitKeyPath(const char* subKey) {
  std::vector<std::string> parts;
  if (subKey == nullptr) return parts;
  std::string current;
  for (const char* p = subKey; *p; ++p) {
    if (*p == '\\') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += *p;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

// The handle a key is, or null for a predefined root or a bad handle.
KeyHandle* handleOf(HKEY key) {
  auto* handle = reinterpret_cast<KeyHandle*>(key);
  return rootName(key) == nullptr && handle != nullptr && handle->magic == KeyHandle::kMagic ? handle : nullptr;
}

// The key a handle names: its root, its path below the root and the access
// it was opened with.
struct SKey {
  HKEY root;
  std::vector<std::string> path;
  REGSAM access;
};

// The key of a handle; nothing for a bad handle.
std::optional<SKey> describe(HKEY key) {
  if (rootName(key) != nullptr) return SKey{key, {}, KEY_ALL_ACCESS};
  const KeyHandle* handle = handleOf(key);
  if (handle == nullptr) return std::nullopt;
  return SKey{handle->root, handle->path, handle->access};
}

int64_t findChild(sqlite3* db, int64_t parent, const std::string& name) {
  Statement s(db, "SELECT id FROM keys WHERE parent=? AND name=?");
  s.bind(1, parent).bind(2, name);
  return s.step() == SQLITE_ROW ? s.integer(0) : 0;
}

int64_t createChild(sqlite3* db, int64_t parent, const std::string& name) {
  Statement s(db, "INSERT INTO keys(parent, name) VALUES(?, ?)");
  s.bind(1, parent).bind(2, name);
  if (s.step() != SQLITE_DONE) return 0;
  return sqlite_api::sqlite3_last_insert_rowid(db);
}

int64_t rootId(sqlite3* db, HKEY root, bool create) {
  int64_t id = findChild(db, 0, rootName(root));
  if (id == 0 && create) id = createChild(db, 0, rootName(root));
  return id;
}

// The id of the key at root\path; 0 when missing.
int64_t findKey(sqlite3* db, HKEY root, const std::vector<std::string>& path) {
  int64_t id = rootId(db, root, false);
  for (const std::string& part : path) {
    if (id == 0) return 0;
    id = findChild(db, id, part);
  }
  return id;
}

bool isWrite(REGSAM access) {
  return (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE)) != 0;
}

bool denied(HKEY root) { return root == HKEY_LOCAL_MACHINE && localMachineDenied.load(); }

HKEY makeHandle(HKEY root, std::vector<std::string> path, REGSAM access) {
  auto* handle = new KeyHandle{KeyHandle::kMagic, root, std::move(path), access};
  return reinterpret_cast<HKEY>(handle);
}

// The ids of a key's subkeys.
std::vector<int64_t> subkeysOf(sqlite3* db, int64_t id) {
  std::vector<int64_t> children;
  Statement s(db, "SELECT id FROM keys WHERE parent=?");
  s.bind(1, id);
  while (s.step() == SQLITE_ROW) children.push_back(s.integer(0));
  return children;
}

void deleteTreeRows(sqlite3* db, int64_t id) {
  for (int64_t child : subkeysOf(db, id)) deleteTreeRows(db, child);
  Statement(db, "DELETE FROM vals WHERE key=?").bind(1, id).step();
  Statement(db, "DELETE FROM keys WHERE id=?").bind(1, id).step();
}

// The steps every call that reads or writes the store opens with: the
// store's lock taken, the store opened and a transaction begun, a writing
// one for a writer. When a step failed, failure() is what the call answers
// (a writer's notes why).
class CStoreCall {
 public:
  explicit CStoreCall(bool write) : write_(write), lock_(dbMutex()), db_(database()) {
    if (db_ != nullptr) transaction_.emplace(db_, write);
  }
  bool ok() const { return transaction_ && transaction_->ok(); }
  LONG failure() const {
    if (!write_) return ERROR_CANTREAD;
    return db_ != nullptr ? failedWrite(db_) : ERROR_CANTWRITE;
  }
  sqlite3* db() const { return db_; }
  // Commits a writer's transaction: ERROR_SUCCESS, or the failure noted.
  LONG commit() { return transaction_->commit() ? ERROR_SUCCESS : failedWrite(db_); }

 private:
  bool write_;
  std::lock_guard<std::mutex> lock_;
  sqlite3* db_;
  std::optional<Transaction> transaction_;
};

// Copies a value's bytes out as the value readers do: its size into
// dataSize, and the bytes into data when they fit.
LONG copyValueData(const std::string& bytes, LPBYTE data, LPDWORD dataSize) {
  if (dataSize == nullptr) return ERROR_SUCCESS;
  const DWORD available = *dataSize;
  *dataSize = static_cast<DWORD>(bytes.size());
  if (data == nullptr) return ERROR_SUCCESS;
  if (bytes.size() > available) return ERROR_MORE_DATA;
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::optional<SKey> named = describe(key);
  if (!named) return ERROR_INVALID_HANDLE;
  if (isWrite(desired) && denied(named->root)) return ERROR_ACCESS_DENIED;
  for (std::string& part : splitKeyPath(subKey)) named->path.push_back(std::move(part));
  CStoreCall call(false);
  if (!call.ok()) return call.failure();
  if (!named->path.empty() && findKey(call.db(), named->root, named->path) == 0) return ERROR_FILE_NOT_FOUND;
  *result = makeHandle(named->root, std::move(named->path), desired);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM desired,
                    LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::optional<SKey> named = describe(key);
  if (!named) return ERROR_INVALID_HANDLE;
  if (denied(named->root)) return ERROR_ACCESS_DENIED;
  for (std::string& part : splitKeyPath(subKey)) named->path.push_back(std::move(part));
  CStoreCall call(true);
  if (!call.ok()) return call.failure();
  sqlite3* db = call.db();
  int64_t id = rootId(db, named->root, true);
  bool created = false;
  for (const std::string& part : named->path) {
    if (id == 0) return call.failure();
    int64_t child = findChild(db, id, part);
    if (child == 0) {
      child = createChild(db, id, part);
      created = true;
    }
    id = child;
  }
  if (id == 0) return call.failure();
  if (const LONG committed = call.commit(); committed != ERROR_SUCCESS) return committed;
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = makeHandle(named->root, std::move(named->path), desired);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  if (rootName(key) != nullptr) return ERROR_SUCCESS;
  KeyHandle* handle = handleOf(key);
  if (handle == nullptr) return ERROR_INVALID_HANDLE;
  handle->magic = 0;
  delete handle;
  return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                     LPDWORD dataSize) {
  const std::optional<SKey> named = describe(key);
  if (!named) return ERROR_INVALID_HANDLE;
  if ((named->access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  CStoreCall call(false);
  if (!call.ok()) return call.failure();
  int64_t id = findKey(call.db(), named->root, named->path);
  if (id == 0) return named->path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
  Statement s(call.db(), "SELECT type, data FROM vals WHERE key=? AND name=?");
  s.bind(1, id).bind(2, std::string(valueName ? valueName : ""));
  if (s.step() != SQLITE_ROW) return ERROR_FILE_NOT_FOUND;
  if (type) *type = static_cast<DWORD>(s.integer(0));
  return copyValueData(s.blob(1), data, dataSize);
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  const std::optional<SKey> named = describe(key);
  if (!named) return ERROR_INVALID_HANDLE;
  if ((named->access & KEY_SET_VALUE) == 0 || denied(named->root)) return ERROR_ACCESS_DENIED;
  if (data == nullptr && dataSize != 0) return ERROR_INVALID_PARAMETER;
  CStoreCall call(true);
  if (!call.ok()) return call.failure();
  sqlite3* db = call.db();
  int64_t id = named->path.empty() ? rootId(db, named->root, true) : findKey(db, named->root, named->path);
  if (id == 0) return ERROR_KEY_DELETED;
  std::string name = valueName ? valueName : "";
  Statement update(db, "UPDATE vals SET type=?, data=? WHERE key=? AND name=?");
  update.bind(1, type).bindBlob(2, data, dataSize).bind(3, id).bind(4, name);
  if (update.step() != SQLITE_DONE) return call.failure();
  if (sqlite_api::sqlite3_changes(db) == 0) {
    Statement insert(db,
                     "INSERT INTO vals(key, name, type, data, seq)"
                     " VALUES(?, ?, ?, ?, (SELECT IFNULL(MAX(seq), 0) + 1 FROM vals WHERE key=?))");
    insert.bind(1, id).bind(2, name).bind(3, type).bindBlob(4, data, dataSize).bind(5, id);
    if (insert.step() != SQLITE_DONE) return call.failure();
  }
  return call.commit();
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName) {
  const std::optional<SKey> named = describe(key);
  if (!named) return ERROR_INVALID_HANDLE;
  if ((named->access & KEY_SET_VALUE) == 0 || denied(named->root)) return ERROR_ACCESS_DENIED;
  CStoreCall call(true);
  if (!call.ok()) return call.failure();
  int64_t id = findKey(call.db(), named->root, named->path);
  if (id == 0) return named->path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
  Statement s(call.db(), "DELETE FROM vals WHERE key=? AND name=?");
  s.bind(1, id).bind(2, std::string(valueName ? valueName : ""));
  if (s.step() != SQLITE_DONE) return call.failure();
  if (sqlite_api::sqlite3_changes(call.db()) == 0) return ERROR_FILE_NOT_FOUND;
  return call.commit();
}

namespace {

LONG deleteKey(HKEY key, LPCSTR subKey, bool tree) {
  std::optional<SKey> named = describe(key);
  if (!named) return ERROR_INVALID_HANDLE;
  if (denied(named->root)) return ERROR_ACCESS_DENIED;
  std::vector<std::string> extra = splitKeyPath(subKey);
  if (!tree && extra.empty()) return ERROR_INVALID_PARAMETER;
  for (std::string& part : extra) named->path.push_back(std::move(part));
  CStoreCall call(true);
  if (!call.ok()) return call.failure();
  sqlite3* db = call.db();
  int64_t id = findKey(db, named->root, named->path);
  if (id == 0) return ERROR_FILE_NOT_FOUND;
  if (!tree) {
    Statement s(db, "SELECT COUNT(*) FROM keys WHERE parent=?");
    s.bind(1, id);
    if (s.step() != SQLITE_ROW || s.integer(0) != 0) return ERROR_ACCESS_DENIED;
    deleteTreeRows(db, id);
  } else if (extra.empty()) {
    // The key itself stays; its content goes.
    for (int64_t child : subkeysOf(db, id)) deleteTreeRows(db, child);
    Statement(db, "DELETE FROM vals WHERE key=?").bind(1, id).step();
  } else {
    deleteTreeRows(db, id);
  }
  return call.commit();
}

}  // namespace

LONG RegDeleteKey(HKEY key, LPCSTR subKey) { return deleteKey(key, subKey, false); }
LONG RegDeleteTree(HKEY key, LPCSTR subKey) { return deleteKey(key, subKey, true); }

namespace {

// What the two enumerations share: the handle and its access checked, the
// key found in a read transaction, and the name of the entry at the index
// copied out. The query takes the key's id and the index and gives the name
// first; rest reads the other columns of the row.
template <class Rest>
LONG enumerate(HKEY key, REGSAM needed, const char* query, DWORD index, LPSTR name, LPDWORD nameSize, Rest rest) {
  const std::optional<SKey> named = describe(key);
  if (!named) return ERROR_INVALID_HANDLE;
  if ((named->access & needed) == 0) return ERROR_ACCESS_DENIED;
  if (name == nullptr || nameSize == nullptr) return ERROR_INVALID_PARAMETER;
  CStoreCall call(false);
  if (!call.ok()) return call.failure();
  int64_t id = findKey(call.db(), named->root, named->path);
  if (id == 0) return named->path.empty() ? ERROR_NO_MORE_ITEMS : ERROR_KEY_DELETED;
  Statement s(call.db(), query);
  s.bind(1, id).bind(2, static_cast<int64_t>(index));
  if (s.step() != SQLITE_ROW) return ERROR_NO_MORE_ITEMS;
  std::string found = s.text(0);
  if (found.size() + 1 > *nameSize) return ERROR_MORE_DATA;
  std::memcpy(name, found.c_str(), found.size() + 1);
  *nameSize = static_cast<DWORD>(found.size());
  return rest(s);
}

}  // namespace

LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass,
                  LPDWORD classSize, FILETIME* lastWriteTime) {
  return enumerate(key, KEY_ENUMERATE_SUB_KEYS,
                   "SELECT name FROM keys WHERE parent=? ORDER BY name COLLATE NOCASE, name LIMIT 1 OFFSET ?", index,
                   name, nameSize, [&](Statement&) {
                     if (keyClass && classSize && *classSize > 0) keyClass[0] = '\0';
                     if (classSize) *classSize = 0;
                     if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
                     return ERROR_SUCCESS;
                   });
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD,
                  LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  return enumerate(key, KEY_QUERY_VALUE, "SELECT name, type, data FROM vals WHERE key=? ORDER BY seq LIMIT 1 OFFSET ?",
                   index, valueName, valueNameSize, [&](Statement& s) {
                     if (type) *type = static_cast<DWORD>(s.integer(1));
                     return copyValueData(s.blob(2), data, dataSize);
                   });
}

namespace platform {

void setRegistryFile(const std::string& hostPath) {
  std::lock_guard<std::mutex> lock(dbMutex());
  closeDatabase();
  writeProblem().clear();
  dbPathOverride() = hostPath;
  inMemory() = false;
}

void useEmptyRegistry() {
  std::lock_guard<std::mutex> lock(dbMutex());
  closeDatabase();
  writeProblem().clear();
  inMemory() = true;
}

std::string registryFile() {
  std::lock_guard<std::mutex> lock(dbMutex());
  return defaultDatabasePath();
}

bool copyRegistryFile(const std::string& from, const std::string& to, std::string& error) {
  // A source that is no file would be waited on or read as one.
  if (std::string problem = storeFileProblem(from); !problem.empty()) {
    error = problem;
    return false;
  }
  sqlite3* source = nullptr;
  sqlite3* target = nullptr;
  // The source is only read, but opened as every user of the registry opens
  // it: a connection that may not write leaves its journal files behind.
  int rc = sqlite_api::sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) rc = sqlite_api::sqlite3_open_v2(to.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite_api::sqlite3_busy_timeout(source, 10000);
    sqlite_api::sqlite3_busy_timeout(target, 10000);
    sqlite3_backup* backup = sqlite_api::sqlite3_backup_init(target, "main", source, "main");
    if (backup == nullptr) {
      rc = sqlite_api::sqlite3_errcode(target);
    } else {
      // A writer of the source holds it for a moment at a time.
      for (int attempt = 0; attempt < 50; ++attempt) {
        rc = sqlite_api::sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
        sqlite_api::sqlite3_sleep(20);
      }
      sqlite_api::sqlite3_backup_finish(backup);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
  }
  if (rc != SQLITE_OK) error = sqlite_api::sqlite3_errstr(rc);
  sqlite_api::sqlite3_close_v2(source);
  sqlite_api::sqlite3_close_v2(target);
  return rc == SQLITE_OK;
}

std::string registryProblem() {
  std::lock_guard<std::mutex> lock(dbMutex());
  return database() != nullptr ? std::string() : openProblem();
}

std::string closeRegistry() {
  std::lock_guard<std::mutex> lock(dbMutex());
  return closeDatabase();
}

std::string registryWriteProblem() {
  std::lock_guard<std::mutex> lock(dbMutex());
  if (!writeProblem().empty()) return writeProblem();
  return database() != nullptr ? std::string() : openProblem();
}

void noteSettingsNotSaved(const std::string& why) {
  std::lock_guard<std::mutex> lock(dbMutex());
  unsavedSettings() = why;
}

std::string settingsNotSaved() {
  std::lock_guard<std::mutex> lock(dbMutex());
  return unsavedSettings();
}

void setLocalMachineWriteDenied(bool isDenied) { localMachineDenied.store(isDenied); }
bool isLocalMachineWriteDenied() { return localMachineDenied.load(); }

}  // namespace platform
