// The registry, kept in one SQLite database for every root. Key and value
// names compare without regard to case; each write is one transaction, so
// several processes can share the file and a crash loses nothing.
//
// The database is $PLOTRA_REGISTRY, else registry.db in the user's data
// folder; tests give each case its own file with setRegistryFile.
#pragma once

#include <string>

#include "platform/win32.h"

#define HKEY_CLASSES_ROOT ((HKEY)(uintptr_t)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u

#define REG_OPTION_NON_VOLATILE 0u
#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

#define DELETE 0x00010000u
#define READ_CONTROL 0x00020000u
#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_EXECUTE 0x20019u
#define KEY_ALL_ACCESS 0xF003Fu

typedef DWORD REGSAM;

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                    REGSAM desired, LPSECURITY_ATTRIBUTES security, PHKEY result,
                    LPDWORD disposition);
LONG RegCloseKey(HKEY key);
// Copies the stored bytes whatever their type. With data null, *dataSize
// receives the size; when the buffer is too small, ERROR_MORE_DATA and the
// size needed.
LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD dataSize);
// Stores exactly dataSize bytes (a REG_SZ caller passes the NUL too).
LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD dataSize);
LONG RegDeleteValue(HKEY key, LPCSTR valueName);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise).
LONG RegDeleteKey(HKEY key, LPCSTR subKey);
// Deletes a key with all its subkeys and values (subKey null: the key's
// content only).
LONG RegDeleteTree(HKEY key, LPCSTR subKey);
// Subkeys in name order without regard to case. *nameSize is in characters
// without the NUL on return, the buffer size with it on entry.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                  LPSTR keyClass, LPDWORD classSize, FILETIME* lastWriteTime);
// Values in the order they were first set.
LONG RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize,
                  LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);

namespace platform {

// Uses another database file from now on ("" goes back to the default).
// Handles opened before stay valid: they name keys by path.
void setRegistryFile(const std::string& hostPath);
// The database file in use, or that will be: asking makes nothing.
std::string registryFile();
// An empty registry of this process alone, in memory, in place of the file:
// nothing is read from a file or written to one until setRegistryFile.
void useEmptyRegistry();
// Why the database cannot be used, opening it when it is not open yet ("file
// is not a database", "it holds another program's tables"); "" when it
// can. While it cannot, every call fails and nothing is kept.
std::string registryProblem();
// Writes the store's log back into its file and closes it, so that the named
// file alone holds every value (a copy of it is whole); the next call opens
// it again. The process's end does the same. Answers why the log could not
// be written back ("the disk is full", "it is read-only"), or "".
std::string closeRegistry();
// Why the last write failed ("the disk is full", "it is read-only", the
// store's own words), or why the store cannot be used; "" when neither.
std::string registryWriteProblem();
// Notes that the settings could not all be saved, and why, for the program
// to say so and end with a failure; settingsNotSaved answers it ("" while
// nothing failed).
void noteSettingsNotSaved(const std::string& why);
std::string settingsNotSaved();

// Makes the database file `to` (host path; made or replaced) a copy of the
// database file `from`, which is only read, whole even while another
// process writes it. False with the reason when `from` cannot be read as a
// database or `to` cannot be written.
bool copyRegistryFile(const std::string& from, const std::string& to, std::string& error);

// When set, every write under HKEY_LOCAL_MACHINE (creating or opening a key
// for writing, setting or deleting) fails with ERROR_ACCESS_DENIED, as it
// does for a user without administrator rights.
void setLocalMachineWriteDenied(bool denied);
bool isLocalMachineWriteDenied();

}  // namespace platform
