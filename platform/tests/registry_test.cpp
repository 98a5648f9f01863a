/*
 * Exercises the Win32 registry calls over a store kept in a SQLite file: values, keys, access
 * rights, and what becomes of the file itself. The tests that start from an empty store hold a
 * ScopedRegistry for their whole body, while the two about the file pick one with setRegistryFile
 * and call it with an empty name when done. The choice of file is shared by the whole process, so
 * it has to be made before the first key is opened. Keys are closed before the store is closed or
 * changed. The last test hands its database to two other processes to write at the same time.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "plotra_test/temp_dir.h"

// POSIX leaves the declaration of environ to the program; the writer processes are started with it
// as their environment.
extern char** environ;

namespace {

// Returns the raw result code, so the tests can also use it for writes that must be refused.
LONG setDword(HKEY key, const char* name, DWORD value) {
  return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
}
// The size counts the closing NUL: "Courier New" has 11 characters and is stored as 12 bytes.
LONG setString(HKEY key, const char* name, const std::string& value) {
  return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
}

}  // namespace

TEST(Registry, ValuesRoundTripWithoutRegardToCase) {
  plotra_test::ScopedRegistry registry;
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvexa", 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  EXPECT_EQ(setDword(key, "OpenDelay", 1000), ERROR_SUCCESS);
  EXPECT_EQ(setString(key, "Code Font Name", "Courier New"), ERROR_SUCCESS);
  // Zero bytes stand first and in the middle, so a value cut at a NUL would not report its full
  // size of 5 below.
  const BYTE blob[] = {0, 1, 2, 0, 255};
  EXPECT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
  EXPECT_EQ(setDword(key, "opendelay", 250), ERROR_SUCCESS);  // same value, other case
  RegCloseKey(key);

  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\corvexa", 0, 0x2001F, &key), ERROR_SUCCESS);
  // size goes in as the room in the buffer and comes back as the size of the value, so it is set
  // again before a query that depends on it.
  DWORD type = 0, value = 0, size = 4;
  EXPECT_EQ(RegQueryValueEx(key, "OPENDELAY", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 250u);

  char text[4096];
  size = sizeof text;
  EXPECT_EQ(RegQueryValueEx(key, "code font name", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 12u);  // stored with its NUL
  EXPECT_STREQ(text, "Courier New");

  // Size query, then a buffer too small for the value.
  size = 0;
  EXPECT_EQ(RegQueryValueEx(key, "Blob", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof blob);
  BYTE small[4] = {9, 9, 9, 9};
  size = sizeof small;
  // Even on failure the full size, 5, comes back, so a caller can make a larger buffer and ask
  // again.
  EXPECT_EQ(RegQueryValueEx(key, "Blob", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof blob);
  // A DWORD read of a string value fails when the value is longer.
  size = 4;
  EXPECT_EQ(RegQueryValueEx(key, "Code Font Name", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(RegQueryValueEx(key, "Absent", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

  // Values enumerate in the order they were first set.
  std::vector<std::string> names;
  // The call replaces nameSize with the length of the name, so the room is given afresh on each
  // turn; the first result other than success ends the list.
  for (DWORD i = 0;; ++i) {
    char name[64];
    DWORD nameSize = sizeof name;
    if (RegEnumValue(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.push_back(name);
  }
  // Setting "opendelay" changed the first value in place: it keeps both its position and the
  // spelling it was created with.
  EXPECT_EQ(names, (std::vector<std::string>{"OpenDelay", "Code Font Name", "Blob"}));

  // The first delete finds "Blob" by another case; the second shows that it is gone.
  EXPECT_EQ(RegDeleteValue(key, "BLOB"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key, "Blob"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

// A file named as the database that is not one, or that is another
// program's database, is said to be unusable and left as it is; a FIFO, a
// device or a folder is refused at once, never waited on.
TEST(Registry, AFileThatIsNoSettingsStoreIsNamedAndLeftAsItIs) {
  plotra_test::TempDir dir;
  dir.write("notes.txt", "my notes\n");
  dir.write("x.txt", "x");  // SQLite alone would take it for an empty database
  {
    sqlite3* db = nullptr;
    // Closing each database before its bytes are read below makes the copies in people and
    // keysVals complete.
    ASSERT_EQ(sqlite3_open(dir.host("people.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE people(name TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // Tables of the registry's names, of another program's columns.
    ASSERT_EQ(sqlite3_open(dir.host("keysvals.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE keys(k TEXT); CREATE TABLE vals(v TEXT)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  dir.write("empty.db", "");
  // Opening a FIFO to read normally waits for a writer, and there is none here, so a store that
  // simply opened it would hang the test.
  ASSERT_EQ(::mkfifo(dir.host("fifo.db").c_str(), 0600), 0);
  std::filesystem::create_directories(dir.host("folder.db"));
  const std::string people = dir.read("people.db");
  const std::string keysVals = dir.read("keysvals.db");
  const struct {
    const char* file;
    const char* problem;  // "" when the file serves
  } cases[] = {
      {"notes.txt", "file is not a database"},
      {"x.txt", "file is not a database"},
      {"people.db", "it holds another program's tables"},
      {"keysvals.db", "its table keys is another program's: it has the columns k, not id, parent, name"},
      {"no-folder/registry.db", "its folder does not exist"},
      {"fifo.db", "it is a FIFO, not a file"},
      {"folder.db", "it is a folder, not a file"},
      {"/dev/null", "it is a device, not a file"},
      {"empty.db", ""},
      {"new.db", ""},
  };
  for (const auto& c : cases) {
    // A name that starts with a slash is used as it stands; the others lie in the temporary
    // folder.
    platform::setRegistryFile(*c.file == '/' ? std::string(c.file) : dir.host(c.file));
    EXPECT_EQ(platform::registryProblem(), c.problem) << c.file;
    HKEY key = nullptr;
    const LONG created =
        RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvexa", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    // Creating a key must succeed exactly where no problem was reported.
    EXPECT_EQ(created == ERROR_SUCCESS, *c.problem == '\0') << c.file;
    if (created == ERROR_SUCCESS) RegCloseKey(key);
  }
  // Moves the store off the last case's file before the bytes of the refused files are compared.
  platform::setRegistryFile("");
  EXPECT_EQ(dir.read("notes.txt"), "my notes\n");
  EXPECT_EQ(dir.read("x.txt"), "x");
  EXPECT_EQ(dir.read("people.db"), people);
  EXPECT_EQ(dir.read("keysvals.db"), keysVals);  // not even switched to another journal
  // Nor is a FIFO or a device read as the source of a copy.
  std::string error;
  // /dev/zero has no end, so a copy that began reading it would never finish.
  for (const char* source : {"fifo.db", "/dev/zero"}) {
    EXPECT_FALSE(platform::copyRegistryFile(*source == '/' ? std::string(source) : dir.host(source),
                                            dir.host("copy.db"), error));
    EXPECT_NE(error.find(", not a file"), std::string::npos) << error;
  }
}

// Once the store is closed (as at exit, or after the options are saved),
// the file the user named holds every value: a copy or a move of that file
// alone loses nothing, and no log is left beside it.
TEST(Registry, AClosedStoreHoldsEveryValueInItsOwnFile) {
  plotra_test::TempDir dir;
  platform::setRegistryFile(dir.host("r.db"));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvexa", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                           nullptr),
            ERROR_SUCCESS);
  // Each value equals its index, which lets Value49 be checked after the store has opened again.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(setDword(key, ("Value" + std::to_string(i)).c_str(), i), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(platform::closeRegistry(), "");
  // A log that remains but is empty is accepted. The test for existence comes first because
  // file_size throws for a missing file.
  EXPECT_FALSE(std::filesystem::exists(dir.host("r.db-wal")) && std::filesystem::file_size(dir.host("r.db-wal")) > 0);
  // Only the main file is copied, so a value still waiting in a log would be missing from the
  // count below.
  std::filesystem::copy_file(dir.host("r.db"), dir.host("copy.db"));
  sqlite3* db = nullptr;
  // Reads the copy through SQLite itself, so the count does not depend on the registry code.
  ASSERT_EQ(sqlite3_open(dir.host("copy.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM vals", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 50);
  sqlite3_finalize(count);
  sqlite3_close(db);
  // The store opens again on the next call.
  DWORD value = 0, size = sizeof value;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Corvexa", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(key, "Value49", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 49u);
  RegCloseKey(key);
  platform::setRegistryFile("");
}

TEST(Registry, MissingKeysAreNotCreatedByOpening) {
  plotra_test::ScopedRegistry registry;
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Corvexa", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  // The same open again: had the first failed one created the key, this would succeed.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Corvexa", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

  // A read-only handle refuses writes.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\A", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // The key must exist before it can be opened for reading only, hence the create and close above.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\A", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(setDword(key, "x", 1), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
}

TEST(Registry, KeysEnumerateAndDelete) {
  plotra_test::ScopedRegistry registry;
  HKEY key = nullptr;
  // Alpha is never created by itself; it comes into being as the parent of Deep.
  for (const char* path : {"Software\\Test\\beta", "Software\\Test\\Alpha\\Deep", "Software\\Test\\gamma"}) {
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "Software\\Test", 0, KEY_READ, &key), ERROR_SUCCESS);
  std::vector<std::string> names;
  for (DWORD i = 0;; ++i) {
    char name[64];
    DWORD size = sizeof name;
    if (RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    EXPECT_EQ(size, std::strlen(name));
    names.push_back(name);
  }
  // Subkeys come in order of name, not of creation: beta was made first. Values, by contrast, keep
  // the order in which they were set.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  EXPECT_EQ(RegDeleteKey(key, "alpha"), ERROR_ACCESS_DENIED);  // it has a subkey
  EXPECT_EQ(RegDeleteKey(key, "Beta"), ERROR_SUCCESS);
  // Takes Alpha together with its subkey Deep, which RegDeleteKey refused to do.
  EXPECT_EQ(RegDeleteTree(key, "ALPHA"), ERROR_SUCCESS);
  DWORD size = 64;
  char name[64];
  // Indexes close up after a delete: gamma, once the third, is now at 0.
  EXPECT_EQ(RegEnumKeyEx(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "gamma");
  RegCloseKey(key);
  // A handle to a deleted key says so.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "Software\\Test\\gamma", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "Software\\Test"), ERROR_SUCCESS);
  // The handle was opened with full access, so the refusal can come only from the deletion of its
  // key.
  EXPECT_EQ(setDword(key, "x", 1), ERROR_KEY_DELETED);
  RegCloseKey(key);
}

TEST(Registry, LocalMachineWritesCanBeDenied) {
  plotra_test::ScopedRegistry registry;
  const char* appPaths = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Corvexa.exe";
  HKEY key = nullptr;
  // The key and its value are made while writes are still allowed, so there is something to
  // protect once the switch is on.
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, appPaths, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(setString(key, "Path", "Z:\\old"), ERROR_SUCCESS);
  platform::setLocalMachineWriteDenied(true);
  // The switch also binds handles that were opened with full access before it was set.
  EXPECT_EQ(setString(key, "Path", "Z:\\new"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValue(key, "Path"), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
  // The key already exists, so it is the request for write access that is refused here, not the
  // making of a new key.
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, appPaths, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, appPaths, 0, KEY_SET_VALUE, &key), ERROR_ACCESS_DENIED);
  // Reading stays allowed, and HKEY_CURRENT_USER is untouched by the switch.
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, appPaths, 0, KEY_READ, &key), ERROR_SUCCESS);
  char text[64];
  DWORD size = sizeof text;
  EXPECT_EQ(RegQueryValueEx(key, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  // The old text proves that neither the refused write nor the refused delete had an effect.
  EXPECT_STREQ(text, "Z:\\old");
  RegCloseKey(key);
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvexa", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                           nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST(Registry, TwoProcessesWritingAtOnceLoseNothing) {
  plotra_test::ScopedRegistry registry;
  const int count = 150;
  std::vector<pid_t> children;
  // Both writers are started before either is waited for, so their writes can overlap.
  for (const char* prefix : {"first", "second"}) {
    std::string db = registry.file();
    std::string countText = std::to_string(count);
    // argv needs pointers to writable characters, hence data() and the casts. The strings have to
    // live only until posix_spawn returns.
    char* argv[] = {const_cast<char*>(PLOTRA_REGISTRY_WRITER), db.data(), const_cast<char*>(prefix),
                    countText.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself instead of setting errno, so 0 is success.
    ASSERT_EQ(posix_spawn(&pid, PLOTRA_REGISTRY_WRITER, nullptr, nullptr, argv, environ), 0);
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A writer that was killed by a signal fails here as well, since WIFEXITED is then false.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer failed";
  }
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\WriterTest", 0, KEY_READ, &key), ERROR_SUCCESS);
  std::set<std::string> names;
  for (DWORD i = 0;; ++i) {
    char name[64];
    DWORD size = sizeof name;
    if (RegEnumValue(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.insert(name);
  }
  RegCloseKey(key);
  // The prefixes keep the two sets of names apart, so 2 times 150 gives 300 values; a single lost
  // write would leave 299.
  EXPECT_EQ(names.size(), 2u * count);
  EXPECT_TRUE(names.count("first0") && names.count("second149"));
}
