// The clipboard and the global memory it holds, message boxes and shell calls:
// kept in the process, recorded and answered, never shown or run.
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/threads.h"
#include "platform/window.h"

namespace {

// Global memory blocks. A fixed block's handle is its own address, as the
// interface promises; a moveable one gets a handle of its own.
struct Block {
  // A fixed block's handle is this buffer's address. Moving the Block into the map moves only the
  // pointer, so the address, and with it the handle, stays valid.
  std::unique_ptr<char[]> bytes;
  // The size asked for, which is 0 for an empty block although one byte is allocated.
  size_t size = 0;
  int locks = 0;
};

// One mutex guards every field. Helpers whose names end in Locked expect the caller to hold it
// already. It is not recursive, so code holding it must not call the public functions here.
struct Shell {
  std::mutex mutex;
  std::map<uintptr_t, Block> blocks;
  uintptr_t nextHandle = 0x30000;
  // The clipboard: formats and their blocks, and who has it open.
  std::map<UINT, HGLOBAL> formats;
  // The id of the thread that has the clipboard open, or 0 while it is closed.
  DWORD openBy = 0;
  std::function<int(const platform::MessageBoxCall&)> messageBoxHook;
  std::vector<platform::MessageBoxCall> messageBoxes;
  std::vector<platform::ShellExecuteCall> shellCalls;
  std::function<int(const platform::ShellExecuteCall&)> shellExecuteHook;
  std::vector<UINT> beeps;
};

Shell& shell() {
  // Never deleted, so calls made while static objects are being destroyed still find it.
  static Shell* state = new Shell;
  return *state;
}

// The pointer is good only while the mutex is held, since another thread could erase the block
// afterwards.
Block* blockLocked(HGLOBAL memory) {
  auto it = shell().blocks.find(reinterpret_cast<uintptr_t>(memory));
  return it == shell().blocks.end() ? nullptr : &it->second;
}

void freeLocked(HGLOBAL memory) { shell().blocks.erase(reinterpret_cast<uintptr_t>(memory)); }

// The clipboard owns its blocks, so emptying it frees them too, and handles obtained from it
// earlier stop resolving.
void emptyLocked() {
  for (auto& entry : shell().formats) freeLocked(entry.second);
  shell().formats.clear();
}

std::string text(LPCSTR s) { return s != nullptr ? std::string(s) : std::string(); }

// The answer of a message box's default button.
int defaultAnswer(UINT type) {
  // Rows follow the box type, columns the default button; rows for boxes with fewer than three
  // buttons repeat their last one. For example, type 0x104 gives kind 4 and which 1, so the answer
  // is IDNO.
  static const int buttons[][3] = {{IDOK, IDOK, IDOK},          {IDOK, IDCANCEL, IDCANCEL},
                                   {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
                                   {IDYES, IDNO, IDNO},          {IDRETRY, IDCANCEL, IDCANCEL}};
  UINT kind = type & MB_TYPEMASK;
  // Types beyond the table are answered like a plain OK box, and a fourth default button like the
  // first, which keeps both indexes in range.
  if (kind > 5) kind = 0;
  UINT which = (type & MB_DEFMASK) >> 8;
  if (which > 2) which = 0;
  return buttons[kind][which];
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  std::lock_guard<std::mutex> guard(shell().mutex);
  Block block;
  // The trailing parentheses zero the bytes whatever the flags say. An empty request still gets
  // one byte, so that a fixed block has an address of its own to serve as its handle.
  block.bytes.reset(new (std::nothrow) char[bytes == 0 ? 1 : bytes]());
  if (!block.bytes) return nullptr;
  block.size = bytes;
  uintptr_t handle = (flags & GMEM_MOVEABLE) ? shell().nextHandle++
                                             : reinterpret_cast<uintptr_t>(block.bytes.get());
  shell().blocks[handle] = std::move(block);
  return reinterpret_cast<HGLOBAL>(handle);
}

LPVOID GlobalLock(HGLOBAL memory) {
  std::lock_guard<std::mutex> guard(shell().mutex);
  Block* block = blockLocked(memory);
  if (block == nullptr) return nullptr;
  ++block->locks;
  return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL memory) {
  std::lock_guard<std::mutex> guard(shell().mutex);
  Block* block = blockLocked(memory);
  if (block == nullptr || block->locks == 0) return FALSE;
  // TRUE means locks remain. After two locks, the first unlock returns TRUE and the second FALSE,
  // the same answer as for an unknown handle.
  return --block->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  std::lock_guard<std::mutex> guard(shell().mutex);
  Block* block = blockLocked(memory);
  return block != nullptr ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  std::lock_guard<std::mutex> guard(shell().mutex);
  // Success is reported as null and failure by handing the handle back. The lock count is not
  // consulted.
  if (blockLocked(memory) == nullptr) return memory;
  freeLocked(memory);
  return nullptr;
}

BOOL OpenClipboard(HWND) {
  std::lock_guard<std::mutex> guard(shell().mutex);
  DWORD me = GetCurrentThreadId();
  // The same thread may open it again, but opens are not counted: a single close ends them all.
  if (shell().openBy != 0 && shell().openBy != me) return FALSE;
  shell().openBy = me;
  return TRUE;
}

BOOL CloseClipboard() {
  std::lock_guard<std::mutex> guard(shell().mutex);
  if (shell().openBy != GetCurrentThreadId()) return FALSE;
  shell().openBy = 0;
  return TRUE;
}

BOOL EmptyClipboard() {
  std::lock_guard<std::mutex> guard(shell().mutex);
  if (shell().openBy != GetCurrentThreadId()) return FALSE;
  emptyLocked();
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  std::lock_guard<std::mutex> guard(shell().mutex);
  // Null data matches no block and is refused too.
  if (shell().openBy != GetCurrentThreadId() || blockLocked(data) == nullptr) return nullptr;
  // The clipboard owns the block from now on.
  auto it = shell().formats.find(format);
  // Setting the same handle again must not free it, or the format would name a dead block.
  if (it != shell().formats.end() && it->second != data) freeLocked(it->second);
  shell().formats[format] = data;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  std::lock_guard<std::mutex> guard(shell().mutex);
  if (shell().openBy != GetCurrentThreadId()) return nullptr;
  auto it = shell().formats.find(format);
  return it != shell().formats.end() ? it->second : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  std::lock_guard<std::mutex> guard(shell().mutex);
  return shell().formats.count(format) != 0 ? TRUE : FALSE;
}

int MessageBox(HWND owner, LPCSTR message, LPCSTR caption, UINT type) {
  // Only a null caption becomes "Error"; an empty one stays empty.
  platform::MessageBoxCall call{owner, text(message), caption != nullptr ? caption : "Error", type};
  std::function<int(const platform::MessageBoxCall&)> hook;
  {
    std::lock_guard<std::mutex> guard(shell().mutex);
    shell().messageBoxes.push_back(call);
    // The hook is copied and then run without the lock, so it may call back into these functions
    // without deadlock. The call is already recorded by then.
    hook = shell().messageBoxHook;
  }
  return hook ? hook(call) : defaultAnswer(type);
}

BOOL MessageBeep(UINT type) {
  std::lock_guard<std::mutex> guard(shell().mutex);
  shell().beeps.push_back(type);
  return TRUE;
}

HINSTANCE ShellExecute(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                       LPCSTR directory, INT show) {
  const platform::ShellExecuteCall call{owner, text(operation), text(file), text(parameters), text(directory), show};
  std::function<int(const platform::ShellExecuteCall&)> hook;
  {
    std::lock_guard<std::mutex> guard(shell().mutex);
    shell().shellCalls.push_back(call);
    hook = shell().shellExecuteHook;
  }
  // Above 32 means success.
  const int answer = hook ? hook(call) : 42;
  // Going through unsigned keeps a negative answer from being sign-extended into a wider handle.
  return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(static_cast<unsigned>(answer)));
}

namespace platform {

std::string clipboardText() {
  std::lock_guard<std::mutex> guard(shell().mutex);
  auto it = shell().formats.find(CF_TEXT);
  if (it == shell().formats.end()) return std::string();
  Block* block = blockLocked(it->second);
  if (block == nullptr) return std::string();
  // Reading stops at the first NUL or at the block's end, so unterminated data is not overrun.
  return std::string(block->bytes.get(), strnlen(block->bytes.get(), block->size));
}

void setClipboardText(const std::string& value) {
  // These memory calls take the mutex themselves, so they must come before the guard below. The
  // extra byte holds the terminator.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, value.size() + 1);
  std::memcpy(GlobalLock(memory), value.c_str(), value.size() + 1);
  GlobalUnlock(memory);
  std::lock_guard<std::mutex> guard(shell().mutex);
  emptyLocked();
  shell().formats[CF_TEXT] = memory;
}

void setMessageBoxHook(std::function<int(const MessageBoxCall&)> hook) {
  std::lock_guard<std::mutex> guard(shell().mutex);
  shell().messageBoxHook = std::move(hook);
}

std::vector<MessageBoxCall> messageBoxCalls() {
  std::lock_guard<std::mutex> guard(shell().mutex);
  return shell().messageBoxes;
}

std::vector<ShellExecuteCall> shellExecuteCalls() {
  std::lock_guard<std::mutex> guard(shell().mutex);
  return shell().shellCalls;
}

void setShellExecuteHook(std::function<int(const ShellExecuteCall&)> hook) {
  std::lock_guard<std::mutex> guard(shell().mutex);
  shell().shellExecuteHook = std::move(hook);
}

std::vector<UINT> messageBeeps() {
  std::lock_guard<std::mutex> guard(shell().mutex);
  return shell().beeps;
}

// Drops the hooks along with the records, but leaves the clipboard and the memory blocks alone.
void clearRecordedCalls() {
  std::lock_guard<std::mutex> guard(shell().mutex);
  shell().messageBoxes.clear();
  shell().shellCalls.clear();
  shell().messageBoxHook = nullptr;
  shell().shellExecuteHook = nullptr;
  shell().beeps.clear();
}

}  // namespace platform
