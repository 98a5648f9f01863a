// Helpers for writing and holding COM objects, in the manner of the
// platform's template library: smart pointers, BSTR and VARIANT holders,
// reference-counted objects with their QueryInterface table, class factories
// and the module of an in-process server.
//
// An object:
//
//   class CThing : public CComObjectImpl<CThing, IThing, IOther> {
//    public:
//     STDMETHODIMP doIt(long value) override;
//   };
//   IThing* thing = CThing::createInstance();   // one reference
//
// QueryInterface answers IUnknown and each listed interface with its bases
// (an interface derived from IDispatch also answers IDispatch, through the
// first listed interface that has it). A class that answers more overrides
// queryInterfaceExtra. The last Release deletes the object.
//
// A module (a shared library serving classes) declares its classes once and
// exports the four entry points:
//
//   const SComClassEntry kClasses[] = {
//     {kClsidThing, &createComObject<CThing>, "CThing Class", registerThing},
//   };
//   PLOTRA_COM_MODULE(kClasses)
//
// registerThing (may be null) writes and removes the class's keys, usually
// with a registrar script (registrar.h).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <tuple>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/com.h"

// ---------------------------------------------------------------- pointers

// Holds one reference to an interface.
template <class T>
class CComPtr {
 public:
  CComPtr() = default;
  CComPtr(T* pointer) : p(pointer) {  // NOLINT: takes a reference of its own
    if (p != nullptr) p->AddRef();
  }
  CComPtr(const CComPtr& other) : CComPtr(other.p) {}
  CComPtr(CComPtr&& other) noexcept : p(other.p) { other.p = nullptr; }
  ~CComPtr() { Release(); }
  CComPtr& operator=(T* pointer) {
    if (pointer != nullptr) pointer->AddRef();
    Release();
    p = pointer;
    return *this;
  }
  CComPtr& operator=(const CComPtr& other) { return *this = other.p; }
  CComPtr& operator=(CComPtr&& other) noexcept {
    if (this != std::addressof(other)) {
      Release();
      p = other.p;
      other.p = nullptr;
    }
    return *this;
  }

  T* operator->() const { return p; }
  operator T*() const { return p; }
  T** operator&() { return &p; }  // for out-parameters: the holder must be empty
  explicit operator bool() const { return p != nullptr; }

  void Release() {
    T* old = p;
    p = nullptr;
    if (old != nullptr) old->Release();
  }
  // Takes over a reference the caller owns.
  void Attach(T* pointer) {
    Release();
    p = pointer;
  }
  T* Detach() {
    T* old = p;
    p = nullptr;
    return old;
  }
  template <class Q>
  HRESULT QueryInterface(Q** out) const {
    if (p == nullptr) return E_POINTER;
    return p->QueryInterface(uuidof<Q>(), reinterpret_cast<void**>(out));
  }
  HRESULT CopyTo(T** out) const {
    if (out == nullptr) return E_POINTER;
    *out = p;
    if (p != nullptr) p->AddRef();
    return S_OK;
  }

  T* p = nullptr;
};

// Queries another interface of what a pointer holds.
template <class T>
class CComQIPtr : public CComPtr<T> {
 public:
  CComQIPtr() = default;
  explicit CComQIPtr(IUnknown* source) {
    if (source != nullptr) source->QueryInterface(uuidof<T>(), reinterpret_cast<void**>(&this->p));
  }
};

// ---------------------------------------------------------------- BSTR

// Owns one BSTR.
class CComBSTR {
 public:
  CComBSTR() = default;
  explicit CComBSTR(LPCOLESTR text) : m_str(text != nullptr ? SysAllocString(text) : nullptr) {}
  // From the system code page.
  explicit CComBSTR(const char* text);
  explicit CComBSTR(const std::string& text) : CComBSTR(text.c_str()) {}
  CComBSTR(const CComBSTR& other) : m_str(other.Copy()) {}
  CComBSTR(CComBSTR&& other) noexcept : m_str(other.m_str) { other.m_str = nullptr; }
  ~CComBSTR() { SysFreeString(m_str); }
  CComBSTR& operator=(const CComBSTR& other) {
    if (this != std::addressof(other)) {
      SysFreeString(m_str);
      m_str = other.Copy();
    }
    return *this;
  }
  CComBSTR& operator=(CComBSTR&& other) noexcept {
    if (this != std::addressof(other)) {
      SysFreeString(m_str);
      m_str = other.m_str;
      other.m_str = nullptr;
    }
    return *this;
  }

  operator BSTR() const { return m_str; }
  BSTR* operator&() { return &m_str; }  // for out-parameters: the holder must be empty
  unsigned Length() const { return SysStringLen(m_str); }
  BSTR Copy() const { return m_str != nullptr ? SysAllocStringLen(m_str, SysStringLen(m_str)) : nullptr; }
  BSTR Detach() {
    BSTR old = m_str;
    m_str = nullptr;
    return old;
  }
  void Empty() {
    SysFreeString(m_str);
    m_str = nullptr;
  }
  // The text in the system code page ("" for a null BSTR).
  std::string narrow() const { return platform::narrow(m_str); }

  BSTR m_str = nullptr;
};

// ---------------------------------------------------------------- VARIANT

// A VARIANT that clears itself.
class CComVariant : public VARIANT {
 public:
  CComVariant() { VariantInit(this); }
  CComVariant(const VARIANT& other) {  // NOLINT: copies the value
    VariantInit(this);
    VariantCopy(this, &other);
  }
  CComVariant(const CComVariant& other) : CComVariant(static_cast<const VARIANT&>(other)) {}
  CComVariant(long value, VARTYPE type = VT_I4) {  // NOLINT
    VariantInit(this);
    vt = type;
    if (type == VT_ERROR)
      scode = static_cast<SCODE>(value);
    else
      lVal = static_cast<LONG>(value);
  }
  CComVariant(int value) : CComVariant(static_cast<long>(value)) {}  // NOLINT
  CComVariant(bool value) {  // NOLINT
    VariantInit(this);
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  }
  CComVariant(LPCOLESTR text) {  // NOLINT
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = SysAllocString(text);
  }
  CComVariant(const char* text) {  // NOLINT: from the system code page
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = CComBSTR(text).Detach();
  }
  CComVariant(IDispatch* object) {  // NOLINT: takes a reference of its own
    VariantInit(this);
    vt = VT_DISPATCH;
    pdispVal = object;
    if (object != nullptr) reinterpret_cast<IUnknown*>(object)->AddRef();
  }
  ~CComVariant() { VariantClear(this); }
  CComVariant& operator=(const CComVariant& other) {
    if (this != std::addressof(other)) VariantCopy(this, &other);
    return *this;
  }
  HRESULT Clear() { return VariantClear(this); }
  // An optional argument left out: VT_ERROR with DISP_E_PARAMNOTFOUND.
  static CComVariant missing() { return CComVariant(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR); }
  bool isMissing() const { return vt == VT_ERROR && scode == DISP_E_PARAMNOTFOUND; }
};

// ---------------------------------------------------------------- objects

namespace platform {

// The objects and locks of the module that a template is instantiated in;
// hidden, so that each module counts its own (DllCanUnloadNow).
__attribute__((visibility("hidden"))) inline std::atomic<long>& moduleLockCount() {
  static std::atomic<long> count{0};
  return count;
}

// True when the interface or one of its bases has the IID; the pointer then
// holds that interface of the object.
template <class I>
bool interfaceMatches(REFIID iid) {
  if (iid == I::kIid) return true;
  if constexpr (std::is_same_v<I, IUnknown>)
    return false;
  else
    return interfaceMatches<typename I::BaseInterface>(iid);
}

}  // namespace platform

template <class Derived, class... Interfaces>
class CComObjectImpl : public Interfaces... {
 public:
  static_assert(sizeof...(Interfaces) > 0, "an object answers at least one interface");
  using FirstInterface = std::tuple_element_t<0, std::tuple<Interfaces...>>;

  CComObjectImpl() { ++platform::moduleLockCount(); }
  virtual ~CComObjectImpl() { --platform::moduleLockCount(); }
  CComObjectImpl(const CComObjectImpl&) = delete;
  CComObjectImpl& operator=(const CComObjectImpl&) = delete;

  // A new object with one reference, as its first interface.
  template <class... Args>
  static Derived* createObject(Args&&... args) {
    Derived* object = new Derived(std::forward<Args>(args)...);
    object->AddRef();
    return object;
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown) {
      *object = unknown();
    } else {
      (void)(... || tryInterface<Interfaces>(iid, object));
      if (*object == nullptr) {
        HRESULT result = queryInterfaceExtra(iid, object);
        if (FAILED(result) || *object == nullptr) {
          *object = nullptr;
          return E_NOINTERFACE;
        }
        return S_OK;  // queryInterfaceExtra has taken its reference
      }
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  IUnknown* unknown() { return static_cast<FirstInterface*>(this); }
  ULONG referenceCount() const { return references_; }

 protected:
  // For interfaces beyond the listed ones: sets *object with a reference
  // taken, or answers E_NOINTERFACE.
  virtual HRESULT queryInterfaceExtra(REFIID iid, void** object) { return E_NOINTERFACE; }

 private:
  template <class I>
  bool tryInterface(REFIID iid, void** object) {
    if (!platform::interfaceMatches<I>(iid)) return false;
    *object = static_cast<I*>(this);
    return true;
  }

  std::atomic<ULONG> references_{0};
};

// A class object that makes its instances with a function (for classes
// that take arguments): the function answers a new object with one
// reference, or null.
class CComFunctionClassFactory : public CComObjectImpl<CComFunctionClassFactory, IClassFactory> {
 public:
  explicit CComFunctionClassFactory(std::function<IUnknown*()> make) : make_(std::move(make)) {}
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    IUnknown* instance = make_();
    if (instance == nullptr) return E_OUTOFMEMORY;
    HRESULT result = instance->QueryInterface(iid, object);
    instance->Release();
    return result;
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock)
      ++platform::moduleLockCount();
    else
      --platform::moduleLockCount();
    return S_OK;
  }

 private:
  std::function<IUnknown*()> make_;
};

// A class object that makes new instances of T (default-constructed).
template <class T>
IClassFactory* createComClassFactory() {
  return CComFunctionClassFactory::createObject([] { return T::createObject()->unknown(); });
}

// ---------------------------------------------------------------- modules

// One class a module serves.
struct SComClassEntry {
  GUID clsid;
  IClassFactory* (*createFactory)();
  const char* description;
  // Writes (registering true) or removes the class's keys; modulePath is the
  // module's Windows-form path. Null when the class registers nothing.
  HRESULT (*updateRegistry)(bool registering, const std::string& modulePath);
};

namespace platform {

HRESULT moduleGetClassObject(const SComClassEntry* classes, size_t count, REFCLSID clsid, REFIID iid, void** object);
// Registers every class in order, stopping at the first failure; unregisters
// every class in reverse order, and answers the first failure.
HRESULT moduleUpdateRegistry(const SComClassEntry* classes, size_t count, bool registering, const void* anchor);
// The Windows-form path of the module that holds an address.
std::string modulePathOf(const void* anchor);

}  // namespace platform

// The four exports of an in-process server over its table of classes.
#define PLOTRA_COM_MODULE(classes)                                                                        \
  PLOTRA_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {              \
    return ::platform::moduleGetClassObject(classes, sizeof(classes) / sizeof(classes[0]), clsid, iid,   \
                                            object);                                                     \
  }                                                                                                        \
  PLOTRA_COM_EXPORT HRESULT DllCanUnloadNow() { return ::platform::moduleLockCount() == 0 ? S_OK : S_FALSE; } \
  PLOTRA_COM_EXPORT HRESULT DllRegisterServer() {                                                         \
    return ::platform::moduleUpdateRegistry(classes, sizeof(classes) / sizeof(classes[0]), true,         \
                                            reinterpret_cast<const void*>(&DllGetClassObject));          \
  }                                                                                                        \
  PLOTRA_COM_EXPORT HRESULT DllUnregisterServer() {                                                       \
    return ::platform::moduleUpdateRegistry(classes, sizeof(classes) / sizeof(classes[0]), false,        \
                                            reinterpret_cast<const void*>(&DllGetClassObject));          \
  }
