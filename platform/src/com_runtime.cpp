// The COM runtime: class objects of the process, servers found through the
// registry and loaded with dlopen, and the module helpers servers use.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/com_object.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace {

// Finds and creates COM classes within one process. A request looks first among the class objects
// registered at run time, then reads the server's path from the registry, loads that module and
// asks its DllGetClassObject. Registered classes and loaded modules share one state behind one
// mutex, and modules are told apart by the address they are mapped at. On the server's side,
// helpers walk a table of classes to hand out factories and to update the registry.
struct SRegisteredClass {
  CLSID clsid;
  IUnknown* object;  // held
};

struct SLoadedModule {
  std::string path;  // Windows-form
  void* handle;
  HMODULE module;
  // Successful LoadLibrary calls less FreeLibrary calls. The dlopen handle itself is held just
  // once.
  int references;
};

struct SRuntime {
  // Recursive because QueryInterface of a class object and DllCanUnloadNow run while it is held
  // and may call back into these functions on the same thread.
  std::recursive_mutex mutex;
  std::map<DWORD, SRegisteredClass> classes;
  DWORD nextCookie = 1;
  std::vector<SLoadedModule> modules;
};

SRuntime& runtime() {
  static SRuntime* instance = new SRuntime();  // outlives every static destructor that may release objects
  return *instance;
}

// The module handle of a dlopen handle: the base address the module is mapped
// at, which is what an address inside it answers too (platform::moduleOf).
HMODULE moduleOfHandle(void* handle) {
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return nullptr;
  Dl_info info{};
  // l_ld points to the module's dynamic section, which lies inside the mapped module, so dladdr
  // can give the base address for it.
  if (dladdr(map->l_ld, &info) == 0) return nullptr;
  return static_cast<HMODULE>(info.dli_fbase);
}

// A missing key, a failed read and a value that is not REG_SZ all give an empty text, so callers
// need only one test.
std::string readDefaultValue(const std::string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return std::string();
  char buffer[1024] = {};
  // The last byte is kept back and stays zero, which ends the text even if the stored value has no
  // terminator.
  DWORD size = sizeof buffer - 1;
  DWORD type = 0;
  const LONG status = RegQueryValueEx(handle, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS || type != REG_SZ) return std::string();
  return std::string(buffer);
}

}  // namespace

// ---------------------------------------------------------------- modules

HMODULE LoadLibrary(LPCSTR path) {
  if (path == nullptr) return nullptr;
  const std::optional<std::string> host = platform::resolveHostPath(path);
  if (!host) return nullptr;
  SRuntime& state = runtime();
  std::lock_guard<std::recursive_mutex> guard(state.mutex);
  // RTLD_NOW makes unresolved symbols fail here and not in the middle of a later call. RTLD_LOCAL
  // keeps the module's symbols out of the lookups of other modules.
  void* handle = dlopen(host->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  const HMODULE module = moduleOfHandle(handle);
  // dlopen counts every call itself. After two loads of one module the entry says 2 references,
  // while the second handle has been closed again.
  for (SLoadedModule& loaded : state.modules)
    if (loaded.module == module) {
      ++loaded.references;
      dlclose(handle);  // the count stays with the first handle
      return module;
    }
  state.modules.push_back(SLoadedModule{path, handle, module, 1});
  return module;
}

// Closes the module with its last reference. A module that is not in the list gives FALSE.
BOOL FreeLibrary(HMODULE module) {
  SRuntime& state = runtime();
  std::lock_guard<std::recursive_mutex> guard(state.mutex);
  for (auto it = state.modules.begin(); it != state.modules.end(); ++it)
    if (it->module == module) {
      if (--it->references == 0) {
        dlclose(it->handle);
        state.modules.erase(it);
      }
      return TRUE;
    }
  return FALSE;
}

// Searches only modules that LoadLibrary has listed. Any other handle gives null.
void* GetProcAddress(HMODULE module, LPCSTR name) {
  if (name == nullptr) return nullptr;
  SRuntime& state = runtime();
  std::lock_guard<std::recursive_mutex> guard(state.mutex);
  for (SLoadedModule& loaded : state.modules)
    if (loaded.module == module) return dlsym(loaded.handle, name);
  return nullptr;
}

DWORD GetModuleFileName(HMODULE module, LPSTR path, DWORD size) {
  if (path == nullptr || size == 0) return 0;
  std::string host;
  // A null module stands for the running program.
  if (module == nullptr) {
    char buffer[4096];
    // readlink writes no terminator, so the text is taken by the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return 0;
    host.assign(buffer, static_cast<size_t>(length));
  } else {
    Dl_info info{};
    if (dladdr(module, &info) == 0 || info.dli_fname == nullptr) return 0;
    host = info.dli_fname;
  }
  const std::string windows = platform::toWindowsPath(host);
  // A path that does not fit is cut and terminated, and the full size is returned: 8 characters
  // into a buffer of 5 store 4 and return 5. A path that fits returns its length without the
  // terminator, which is always less than size.
  if (windows.size() + 1 > size) {
    std::memcpy(path, windows.data(), size - 1);
    path[size - 1] = 0;
    return size;
  }
  std::memcpy(path, windows.c_str(), windows.size() + 1);
  return static_cast<DWORD>(windows.size());
}

// ---------------------------------------------------------------- runtime

HRESULT CoInitialize(LPVOID) { return S_OK; }
HRESULT CoInitializeEx(LPVOID, DWORD) { return S_OK; }
void CoUninitialize() {}
// A request for no bytes still gets a block, so null means only that memory ran out.
LPVOID CoTaskMemAlloc(SIZE_T size) { return std::malloc(size == 0 ? 1 : size); }
void CoTaskMemFree(LPVOID memory) { std::free(memory); }

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) {
  if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
  const std::string name = platform::narrow(progId);
  if (name.empty()) return CO_E_CLASSSTRING;
  const std::string text = readDefaultValue(name + "\\CLSID");
  if (text.empty()) return REGDB_E_CLASSNOTREG;
  return platform::guidFromString(text, clsid) ? S_OK : REGDB_E_CLASSNOTREG;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
  if (progId == nullptr) return E_INVALIDARG;
  *progId = nullptr;
  const std::string text = readDefaultValue("CLSID\\" + platform::guidToString(clsid) + "\\ProgID");
  if (text.empty()) return REGDB_E_CLASSNOTREG;
  const std::u16string wide = platform::widen(text);
  // The caller releases the text with CoTaskMemFree, so it has to come from the matching
  // allocator.
  auto* copy = static_cast<OLECHAR*>(CoTaskMemAlloc((wide.size() + 1) * sizeof(OLECHAR)));
  if (copy == nullptr) return E_OUTOFMEMORY;
  std::memcpy(copy, wide.c_str(), (wide.size() + 1) * sizeof(OLECHAR));
  *progId = copy;
  return S_OK;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD, DWORD, LPDWORD cookie) {
  if (classObject == nullptr || cookie == nullptr) return E_INVALIDARG;
  SRuntime& state = runtime();
  std::lock_guard<std::recursive_mutex> guard(state.mutex);
  // The table's own reference, held until CoRevokeClassObject.
  classObject->AddRef();
  *cookie = state.nextCookie++;
  state.classes[*cookie] = SRegisteredClass{clsid, classObject};
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  IUnknown* object = nullptr;
  {
    SRuntime& state = runtime();
    std::lock_guard<std::recursive_mutex> guard(state.mutex);
    auto it = state.classes.find(cookie);
    if (it == state.classes.end()) return E_INVALIDARG;
    object = it->second.object;
    state.classes.erase(it);
  }
  // Released after the lock is gone, since the last release may run the object's own cleanup code.
  object->Release();
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD, LPVOID, REFIID iid, LPVOID* object) {
  if (object == nullptr) return E_INVALIDARG;
  *object = nullptr;
  SRuntime& state = runtime();
  {
    std::lock_guard<std::recursive_mutex> guard(state.mutex);
    // A registered class object wins over a server named in the registry.
    for (auto& [cookie, registered] : state.classes)
      if (registered.clsid == clsid) return registered.object->QueryInterface(iid, object);
  }
  const std::string key = "CLSID\\" + platform::guidToString(clsid) + "\\InprocServer32";
  const std::string path = readDefaultValue(key);
  if (path.empty()) return REGDB_E_CLASSNOTREG;
  const HMODULE module = LoadLibrary(path.c_str());
  if (module == nullptr) return CO_E_DLLNOTFOUND;
  auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
  if (getClassObject == nullptr) {
    // Takes back the reference that LoadLibrary has just added, as the module is of no use here.
    FreeLibrary(module);
    return CO_E_ERRORINDLL;
  }
  // The server stays loaded until CoFreeUnusedLibraries finds it unused.
  return getClassObject(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // The factory is needed only for this one creation and is released whether or not it succeeds.
  IClassFactory* factory = nullptr;
  HRESULT result = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(result)) return result;
  result = factory->CreateInstance(outer, iid, object);
  factory->Release();
  return result;
}

void CoFreeUnusedLibraries() {
  SRuntime& state = runtime();
  std::vector<HMODULE> unused;
  {
    std::lock_guard<std::recursive_mutex> guard(state.mutex);
    for (SLoadedModule& loaded : state.modules) {
      auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(dlsym(loaded.handle, "DllCanUnloadNow"));
      // A module that does not export DllCanUnloadNow cannot say that it is idle, so it stays
      // loaded.
      if (canUnload != nullptr && canUnload() == S_OK) unused.push_back(loaded.module);
    }
  }
  for (HMODULE module : unused) {
    std::lock_guard<std::recursive_mutex> guard(state.mutex);
    // Searched again by module, because the lock was released in between and the list may have
    // changed.
    for (auto it = state.modules.begin(); it != state.modules.end(); ++it)
      if (it->module == module) {
        dlclose(it->handle);
        state.modules.erase(it);
        break;
      }
  }
}

// ---------------------------------------------------------------- servers

namespace platform {

// The anchor can be any address inside the module, such as that of one of its functions or
// variables.
std::string modulePathOf(const void* anchor) {
  Dl_info info{};
  if (dladdr(anchor, &info) == 0 || info.dli_fname == nullptr) return std::string();
  return toWindowsPath(info.dli_fname);
}

HRESULT moduleGetClassObject(const SComClassEntry* classes, size_t count, REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  for (size_t i = 0; i < count; ++i) {
    if (classes[i].clsid != clsid) continue;
    IClassFactory* factory = classes[i].createFactory();
    if (factory == nullptr) return E_OUTOFMEMORY;
    const HRESULT result = factory->QueryInterface(iid, object);
    // Drops the reference from creation. After a successful QueryInterface the caller's reference
    // keeps the factory alive, and after a failed one this release lets it go.
    factory->Release();
    return result;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

// Registering runs in table order and stops at the first failure, leaving earlier entries written.
// Unregistering runs backwards and goes on past failures, so that as much as possible is removed,
// and then returns the first error.
HRESULT moduleUpdateRegistry(const SComClassEntry* classes, size_t count, bool registering, const void* anchor) {
  const std::string path = modulePathOf(anchor);
  if (registering) {
    for (size_t i = 0; i < count; ++i) {
      if (classes[i].updateRegistry == nullptr) continue;
      const HRESULT result = classes[i].updateRegistry(true, path);
      if (FAILED(result)) return result;
    }
    return S_OK;
  }
  HRESULT first = S_OK;
  // Tests before it decrements, which suits an unsigned index: a count of 3 visits 2, 1, 0, and a
  // count of 0 visits nothing.
  for (size_t i = count; i-- > 0;) {
    if (classes[i].updateRegistry == nullptr) continue;
    const HRESULT result = classes[i].updateRegistry(false, path);
    if (FAILED(result) && SUCCEEDED(first)) first = result;
  }
  return first;
}

}  // namespace platform
