// The common choosers (colour, file open and save, folder): recorded and
// answered by hooks, never shown.
#include <cstring>
#include <functional>
#include <mutex>

#include "controls.h"
#include "platform/com.h"

namespace {

// Each chooser call copies its request into a list, asks a hook for the answer, and writes that
// answer back into the caller's structure as a real dialog would. A missing hook or an empty
// answer counts as a cancel. The lists and hooks sit in one shared object behind a mutex, which is
// held while a call is recorded and the hook copied, but not while the hook runs. The functions in
// the platform namespace install hooks, return copies of the recorded calls and reset both.
struct Choosers {
  std::mutex mutex;
  std::function<std::optional<COLORREF>(const platform::ColorChooserCall&)> colorHook;
  std::function<std::optional<std::string>(const platform::FileChooserCall&)> fileHook;
  std::function<std::optional<std::string>(const platform::FolderBrowserCall&)> folderHook;
  std::vector<platform::ColorChooserCall> colorCalls;
  std::vector<platform::FileChooserCall> fileCalls;
  std::vector<platform::FolderBrowserCall> folderCalls;
};

Choosers& choosers() {
  // Allocated once and not deleted, so hooks and lists stay usable even while other static objects
  // are being destroyed at exit.
  static auto* state = new Choosers;
  return *state;
}

std::string text(LPCSTR s) { return s != nullptr ? std::string(s) : std::string(); }

// "Text files\0*.txt\0All\0*.*\0\0" as "Text files|*.txt|All|*.*".
std::string joinFilter(LPCSTR filter) {
  std::string out;
  if (filter == nullptr) return out;
  // Steps from string to string; the empty string made by the closing double NUL ends the walk. A
  // filter without that second NUL would be read past its end.
  for (const char* p = filter; *p != '\0'; p += std::strlen(p) + 1) {
    if (!out.empty()) out += '|';
    out += p;
  }
  return out;
}

// The browser window that the callback talks to: a hidden window that keeps
// the folder BFFM_SETSELECTION names.
LRESULT browserProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == BFFM_SETSELECTION) {
    auto* selection = reinterpret_cast<std::string*>(GetWindowLongPtr(window, GWLP_USERDATA));
    // A nonzero wParam says that lParam is a path string; with zero it would be an item list,
    // which is ignored. The text is copied, so the callback may pass a temporary buffer.
    if (selection != nullptr && wParam != 0 && lParam != 0) *selection = reinterpret_cast<const char*>(lParam);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// What the browser's callback opens it at.
std::string initialSelection(const BROWSEINFO& browse) {
  std::string selection;
  if (browse.lpfn == nullptr) return selection;
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASS browserClass{};
    browserClass.lpfnWndProc = browserProcedure;
    browserClass.lpszClassName = "PlotraFolderBrowser";
    RegisterClass(&browserClass);
  });
  HWND browser = CreateWindowEx(0, "PlotraFolderBrowser", "", WS_POPUP, 0, 0, 0, 0, browse.hwndOwner, nullptr,
                                nullptr, nullptr);
  if (browser == nullptr) return selection;
  SetWindowLongPtr(browser, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&selection));
  // The callback answers by sending BFFM_SETSELECTION to the window while this call runs, which
  // fills the local string through the user data. The window must be destroyed before the function
  // returns, because that pointer dies with the local.
  browse.lpfn(browser, BFFM_INITIALIZED, 0, browse.lParam);
  DestroyWindow(browser);
  return selection;
}

BOOL chooseFile(LPOPENFILENAME open, bool save) {
  if (open == nullptr) return FALSE;
  platform::FileChooserCall call{open->hwndOwner,
                                 save,
                                 text(open->lpstrTitle),
                                 open->lpstrFile != nullptr ? text(open->lpstrFile) : std::string(),
                                 text(open->lpstrInitialDir),
                                 joinFilter(open->lpstrFilter),
                                 text(open->lpstrDefExt),
                                 open->Flags};
  std::function<std::optional<std::string>(const platform::FileChooserCall&)> hook;
  {
    std::lock_guard<std::mutex> guard(choosers().mutex);
    choosers().fileCalls.push_back(call);
    // The hook is copied so that it can run after the lock is released. A hook that reads the
    // recorded calls or replaces itself would otherwise lock the same non-recursive mutex again.
    hook = choosers().fileHook;
  }
  std::optional<std::string> chosen = hook ? hook(call) : std::nullopt;
  // A path that does not fit with its NUL fails like a cancel and leaves the caller's buffer as it
  // was.
  if (!chosen || open->lpstrFile == nullptr || chosen->size() + 1 > open->nMaxFile) return FALSE;
  std::memcpy(open->lpstrFile, chosen->c_str(), chosen->size() + 1);
  size_t slash = chosen->find_last_of("\\/");
  size_t name = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = chosen->find_last_of('.');
  open->nFileOffset = static_cast<WORD>(name);
  // For "C:\data\plot.txt" the name starts at 8 and the extension at 13. A dot in a folder name,
  // or one that starts the file name, does not count: "C:\v1.2\plot" has no extension, so the
  // offset is the length of the path, 12.
  open->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > name ? dot + 1 : chosen->size());
  if (open->lpstrFileTitle != nullptr && open->nMaxFileTitle > 0) {
    std::string title = chosen->substr(name).substr(0, open->nMaxFileTitle - 1);
    std::memcpy(open->lpstrFileTitle, title.c_str(), title.size() + 1);
  }
  return TRUE;
}

}  // namespace

BOOL ChooseColor(LPCHOOSECOLOR choose) {
  if (choose == nullptr) return FALSE;
  platform::ColorChooserCall call{choose->hwndOwner, choose->rgbResult, choose->Flags};
  std::function<std::optional<COLORREF>(const platform::ColorChooserCall&)> hook;
  {
    std::lock_guard<std::mutex> guard(choosers().mutex);
    choosers().colorCalls.push_back(call);
    hook = choosers().colorHook;
  }
  std::optional<COLORREF> chosen = hook ? hook(call) : std::nullopt;
  if (!chosen) return FALSE;
  // Keeps the three colour bytes and clears the top one: 0xFF123456 is stored as 0x00123456.
  choose->rgbResult = *chosen & 0x00FFFFFF;
  return TRUE;
}

BOOL GetOpenFileName(LPOPENFILENAME open) { return chooseFile(open, false); }
BOOL GetSaveFileName(LPOPENFILENAME save) { return chooseFile(save, true); }

LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO browse) {
  if (browse == nullptr) return nullptr;
  platform::FolderBrowserCall call;
  call.owner = browse->hwndOwner;
  call.title = text(browse->lpszTitle);
  call.flags = browse->ulFlags;
  // Runs the program's own callback, so it must come before the lock is taken.
  call.initialFolder = initialSelection(*browse);
  std::function<std::optional<std::string>(const platform::FolderBrowserCall&)> hook;
  {
    std::lock_guard<std::mutex> guard(choosers().mutex);
    choosers().folderCalls.push_back(call);
    hook = choosers().folderHook;
  }
  std::optional<std::string> chosen = hook ? hook(call) : std::nullopt;
  if (!chosen) return nullptr;
  // The item list is the folder's path, NUL-ended, in memory the caller frees.
  auto* list = static_cast<char*>(CoTaskMemAlloc(chosen->size() + 1));
  std::memcpy(list, chosen->c_str(), chosen->size() + 1);
  if (browse->pszDisplayName != nullptr) {
    size_t slash = chosen->find_last_of("\\/");
    // The last part of the path, "plots" for "C:\data\plots", cut to fit the MAX_PATH characters
    // that the display name buffer must hold.
    std::string name = (slash == std::string::npos ? *chosen : chosen->substr(slash + 1)).substr(0, MAX_PATH - 1);
    std::memcpy(browse->pszDisplayName, name.c_str(), name.size() + 1);
  }
  return reinterpret_cast<LPITEMIDLIST>(list);
}

// Reads the list as the plain path that SHBrowseForFolder stores in it, so it suits lists from
// there. The target needs room for MAX_PATH characters; a path of 260 or more fails and writes
// nothing.
BOOL SHGetPathFromIDList(LPCITEMIDLIST list, LPSTR path) {
  if (list == nullptr || path == nullptr) return FALSE;
  const char* folder = reinterpret_cast<const char*>(list);
  size_t n = std::strlen(folder);
  if (n >= MAX_PATH) return FALSE;
  std::memcpy(path, folder, n + 1);
  return TRUE;
}

namespace platform {

void setColorChooserHook(std::function<std::optional<COLORREF>(const ColorChooserCall&)> hook) {
  std::lock_guard<std::mutex> guard(choosers().mutex);
  choosers().colorHook = std::move(hook);
}

std::vector<ColorChooserCall> colorChooserCalls() {
  std::lock_guard<std::mutex> guard(choosers().mutex);
  // Returns a copy made under the lock, in the order the choosers were opened, so the caller can
  // walk it while more calls are recorded.
  return choosers().colorCalls;
}

void setFileChooserHook(std::function<std::optional<std::string>(const FileChooserCall&)> hook) {
  std::lock_guard<std::mutex> guard(choosers().mutex);
  choosers().fileHook = std::move(hook);
}

std::vector<FileChooserCall> fileChooserCalls() {
  std::lock_guard<std::mutex> guard(choosers().mutex);
  return choosers().fileCalls;
}

void setFolderBrowserHook(std::function<std::optional<std::string>(const FolderBrowserCall&)> hook) {
  std::lock_guard<std::mutex> guard(choosers().mutex);
  choosers().folderHook = std::move(hook);
}

std::vector<FolderBrowserCall> folderBrowserCalls() {
  std::lock_guard<std::mutex> guard(choosers().mutex);
  return choosers().folderCalls;
}

void clearDialogHooks() {
  // Called before the lock is taken, so the chooser mutex is not held while it runs.
  clearModalState();
  std::lock_guard<std::mutex> guard(choosers().mutex);
  choosers().colorHook = nullptr;
  choosers().fileHook = nullptr;
  choosers().folderHook = nullptr;
  choosers().colorCalls.clear();
  choosers().fileCalls.clear();
  choosers().folderCalls.clear();
}

}  // namespace platform
