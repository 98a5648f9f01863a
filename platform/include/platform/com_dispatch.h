// IDispatch over static dispatch tables, event sinks, and connection points
// that fire events.
//
// A dispatch table lists the members of an interface by dispatch id and
// name, each bound to the member function that the call reaches:
//
//   PLOTRA_DISPATCH_TABLE(IThing,
//     PLOTRA_DISPATCH_MEMBER(1, IThing, doIt),
//     PLOTRA_DISPATCH_MEMBER(2, IThing, getCount))
//
// (in one source file). An object implements IThing's IDispatch part by
// deriving from CDispatchImpl<IThing> instead of IThing. Invoke converts the
// arguments (last first in DISPPARAMS, as COM passes them) to the member's
// parameter types: numbers and booleans are coerced, a BSTR* or VARIANT*
// parameter points into the argument, and a trailing pointer parameter with
// no argument left is the member's result (the [out, retval] of a dual
// interface), returned in the result VARIANT.
//
// An event sink is a member object of its owner that receives one event
// interface through IDispatch::Invoke:
//
//   class CBuildSink : public CDispEventSink<CBuildSink> {
//    public:
//     HRESULT onBuildBegin(long scope, long action);
//     static const SDispatchTable<CBuildSink>& eventTable();
//   };
//   sink.advise(buildEvents, DIID_BuildEvents);  ...  sink.unadvise();
//
// Events the table does not list are answered S_OK and ignored.
//
// A source keeps a CConnectionPoint per event interface and fires through
// it: each advised sink gets Invoke with the dispatch id and the arguments.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/com_object.h"

template <class I>
struct SDispatchMember {
  DISPID id;
  const char16_t* name;
  HRESULT (*invoke)(I* self, DISPPARAMS* params, VARIANT* result);
};

template <class I>
struct SDispatchTable {
  const SDispatchMember<I>* members;
  size_t count;

  const SDispatchMember<I>* find(DISPID id) const {
    for (size_t i = 0; i < count; ++i)
      if (members[i].id == id) return &members[i];
    return nullptr;
  }
};

// The table of an interface, defined once by PLOTRA_DISPATCH_TABLE.
template <class I>
const SDispatchTable<I>& dispatchTable();

namespace platform {

// Case-insensitive (ASCII) comparison of member names.
bool dispatchNameEquals(const char16_t* a, const char16_t* b);

// ---- argument conversion

// Where a parameter's value comes from: the argument at its position, or
// (for a trailing pointer parameter without an argument) a local whose value
// becomes the result.
template <class T, class Enable = void>
struct SDispatchArg;

template <class T>
struct SDispatchNumberArg {
  static constexpr VARTYPE kType = std::is_same_v<T, short> || std::is_same_v<T, unsigned short>
                                       ? (std::is_signed_v<T> ? VT_I2 : VT_UI2)
                                       : (std::is_signed_v<T> ? VT_I4 : VT_UI4);
  CComVariant converted;
  HRESULT load(VARIANTARG* argument) {
    if (argument == nullptr) return DISP_E_PARAMNOTFOUND;
    return VariantChangeType(&converted, argument, 0, kType);
  }
  T get() {
    switch (converted.vt) {
      case VT_I2:
        return static_cast<T>(converted.iVal);
      case VT_UI2:
        return static_cast<T>(converted.uiVal);
      case VT_UI4:
        return static_cast<T>(converted.ulVal);
      default:
        return static_cast<T>(converted.lVal);
    }
  }
  void store(VARIANT*) {}
};

template <class T>
struct SDispatchArg<T, std::enable_if_t<std::is_integral_v<T>>> : SDispatchNumberArg<T> {};

template <>
struct SDispatchArg<BSTR> {
  CComVariant converted;
  HRESULT load(VARIANTARG* argument) {
    if (argument == nullptr) return DISP_E_PARAMNOTFOUND;
    return VariantChangeType(&converted, argument, 0, VT_BSTR);
  }
  BSTR get() { return converted.bstrVal; }
  void store(VARIANT*) {}
};

template <class I>
struct SDispatchArg<I*, std::enable_if_t<std::is_base_of_v<IUnknown, I>>> {
  CComPtr<I> object;
  HRESULT load(VARIANTARG* argument) {
    if (argument == nullptr) return DISP_E_PARAMNOTFOUND;
    const VARIANT* value = (argument->vt & VT_BYREF) && (argument->vt & VT_TYPEMASK) == VT_VARIANT ? argument->pvarVal : argument;
    IUnknown* unknown = nullptr;
    switch (value->vt) {
      case VT_EMPTY:
      case VT_NULL:
        return S_OK;
      case VT_DISPATCH:
        unknown = value->pdispVal;
        break;
      case VT_UNKNOWN:
        unknown = value->punkVal;
        break;
      case VT_DISPATCH | VT_BYREF:
        unknown = *value->ppdispVal;
        break;
      case VT_UNKNOWN | VT_BYREF:
        unknown = *value->ppunkVal;
        break;
      default:
        return DISP_E_TYPEMISMATCH;
    }
    if (unknown == nullptr) return S_OK;
    return unknown->QueryInterface(uuidof<I>(), reinterpret_cast<void**>(&object)) == S_OK ? S_OK : DISP_E_TYPEMISMATCH;
  }
  I* get() { return object; }
  void store(VARIANT*) {}
};

template <>
struct SDispatchArg<VARIANT> {
  CComVariant copy;
  HRESULT load(VARIANTARG* argument) {
    if (argument == nullptr) return DISP_E_PARAMNOTFOUND;
    const VARIANT* value = argument->vt == (VT_BYREF | VT_VARIANT) ? argument->pvarVal : argument;
    return VariantCopy(&copy, value);
  }
  VARIANT get() { return copy; }  // a shallow view, owned by this holder for the call
  void store(VARIANT*) {}
};

template <>
struct SDispatchArg<VARIANT*> {
  VARIANT* pointer = nullptr;
  CComVariant local;
  bool isResult = false;
  HRESULT load(VARIANTARG* argument) {
    if (argument == nullptr) {
      isResult = true;
      pointer = &local;
    } else {
      pointer = argument->vt == (VT_BYREF | VT_VARIANT) ? argument->pvarVal : argument;
    }
    return S_OK;
  }
  VARIANT* get() { return pointer; }
  void store(VARIANT* result) {
    if (isResult && result != nullptr) VariantCopy(result, &local);
  }
};

// Pointers to a number, a VARIANT_BOOL, a BSTR or an interface: an argument
// passed by reference (a BSTR also by value, for [in] BSTR* parameters), or
// the result.
template <class T, VARTYPE kType>
struct SDispatchPointerArg {
  T* pointer = nullptr;
  T local{};
  bool isResult = false;
  HRESULT load(VARIANTARG* argument) {
    if (argument == nullptr) {
      isResult = true;
      pointer = &local;
      return S_OK;
    }
    if (argument->vt == (VT_BYREF | kType)) {
      pointer = static_cast<T*>(argument->byref);
      return S_OK;
    }
    if constexpr (kType == VT_BSTR) {
      if (argument->vt == VT_BSTR) {
        pointer = &argument->bstrVal;
        return S_OK;
      }
    }
    return DISP_E_TYPEMISMATCH;
  }
  T* get() { return pointer; }
  void store(VARIANT* result) {
    if (!isResult) {
      return;
    }
    if (result == nullptr) {
      if constexpr (kType == VT_BSTR) SysFreeString(local);
      if constexpr (kType == VT_DISPATCH)
        if (local != nullptr) local->Release();
      return;
    }
    VariantClear(result);
    result->vt = kType;
    if constexpr (kType == VT_BSTR)
      result->bstrVal = local;
    else if constexpr (kType == VT_DISPATCH)
      result->pdispVal = local;
    else if constexpr (kType == VT_BOOL || kType == VT_I2)
      result->iVal = static_cast<SHORT>(local);
    else if constexpr (kType == VT_UI4)
      result->ulVal = static_cast<ULONG>(local);
    else
      result->lVal = static_cast<LONG>(local);
  }
};

template <>
struct SDispatchArg<long*> : SDispatchPointerArg<long, VT_I4> {};
template <>
struct SDispatchArg<int*> : SDispatchPointerArg<int, VT_I4> {};
template <>
struct SDispatchArg<unsigned long*> : SDispatchPointerArg<unsigned long, VT_UI4> {};
template <>
struct SDispatchArg<short*> : SDispatchPointerArg<short, VT_BOOL> {};
template <>
struct SDispatchArg<BSTR*> : SDispatchPointerArg<BSTR, VT_BSTR> {};
template <>
struct SDispatchArg<IDispatch**> : SDispatchPointerArg<IDispatch*, VT_DISPATCH> {};

// ---- invoking a member

template <class M>
struct SMemberTraits;
template <class C, class R, class... Args>
struct SMemberTraits<R (C::*)(Args...)> {
  using Class = C;
  using Result = R;
  using Arguments = std::tuple<std::remove_cv_t<Args>...>;
  static constexpr size_t kCount = sizeof...(Args);
};

template <class Tuple>
struct SDispatchHolders;
template <class... A>
struct SDispatchHolders<std::tuple<A...>> {
  using type = std::tuple<SDispatchArg<A>...>;
};

template <class I, auto Method>
HRESULT dispatchInvoke(I* self, DISPPARAMS* params, VARIANT* result) {
  using Traits = SMemberTraits<decltype(Method)>;
  using Holders = typename SDispatchHolders<typename Traits::Arguments>::type;
  const UINT given = params != nullptr ? params->cArgs : 0;
  if (given > Traits::kCount) return DISP_E_BADPARAMCOUNT;
  Holders holders;
  HRESULT status = S_OK;
  [&]<size_t... N>(std::index_sequence<N...>) {
    (void)((status = std::get<N>(holders).load(N < given ? &params->rgvarg[given - 1 - N] : nullptr), SUCCEEDED(status)) && ...);
  }(std::make_index_sequence<Traits::kCount>{});
  if (FAILED(status)) return status;
  auto* target = static_cast<typename Traits::Class*>(self);
  HRESULT outcome = S_OK;
  [&]<size_t... N>(std::index_sequence<N...>) {
    if constexpr (std::is_void_v<typename Traits::Result>)
      (target->*Method)(std::get<N>(holders).get()...);
    else
      outcome = (target->*Method)(std::get<N>(holders).get()...);
  }(std::make_index_sequence<Traits::kCount>{});
  [&]<size_t... N>(std::index_sequence<N...>) { (std::get<N>(holders).store(result), ...); }(
      std::make_index_sequence<Traits::kCount>{});
  return outcome;
}

template <class I>
HRESULT dispatchTableInvoke(const SDispatchTable<I>& table, I* self, DISPID id, DISPPARAMS* params, VARIANT* result) {
  const SDispatchMember<I>* member = table.find(id);
  if (member == nullptr) return DISP_E_MEMBERNOTFOUND;
  if (params != nullptr && params->cNamedArgs > 0) return DISP_E_NONAMEDARGS;
  return member->invoke(self, params, result);
}

template <class I>
HRESULT dispatchTableIds(const SDispatchTable<I>& table, LPOLESTR* names, UINT count, DISPID* ids) {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  HRESULT status = S_OK;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  for (size_t m = 0; m < table.count; ++m)
    if (dispatchNameEquals(table.members[m].name, names[0])) ids[0] = table.members[m].id;
  if (ids[0] == DISPID_UNKNOWN) status = DISP_E_UNKNOWNNAME;
  if (count > 1) status = DISP_E_UNKNOWNNAME;  // named arguments are not taken
  return status;
}

// Calls a member of an object through IDispatch::Invoke with the arguments
// in declared order (they are passed last first).
HRESULT invokeDispatch(IDispatch* target, DISPID id, std::vector<CComVariant> arguments, VARIANT* result = nullptr,
                       WORD flags = DISPATCH_METHOD);
// The dispatch id of a member name; DISPID_UNKNOWN when there is none.
DISPID dispatchIdOf(IDispatch* target, const char16_t* name);

}  // namespace platform

#define PLOTRA_DISPATCH_MEMBER(id, Class, method) \
  SDispatchMember<Class> { id, u"" #method, &::platform::dispatchInvoke<Class, &Class::method> }

#define PLOTRA_DISPATCH_TABLE(Interface, ...)                                          \
  template <>                                                                          \
  const SDispatchTable<Interface>& dispatchTable<Interface>() {                        \
    static const SDispatchMember<Interface> members[] = {__VA_ARGS__};                 \
    static const SDispatchTable<Interface> table{members, sizeof(members) / sizeof(members[0])}; \
    return table;                                                                      \
  }

// The type information of IDispatch: these objects offer none.
template <class I>
class CNoTypeInfo : public I {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }
};

// The IDispatch part of an interface derived from IDispatch, over the
// interface's table.
template <class I>
class CDispatchImpl : public CNoTypeInfo<I> {
 public:
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    return ::platform::dispatchTableIds(dispatchTable<I>(), names, count, ids);
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    return ::platform::dispatchTableInvoke<I>(dispatchTable<I>(), this, id, params, result);
  }
};

// The IDispatch part of an interface called through its table only: it
// names no members.
template <class I>
class CNoMembersDispatch : public CNoTypeInfo<I> {
 public:
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
    for (UINT i = 0; ids != nullptr && i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
};

// ---------------------------------------------------------------- sinks

// Advises a sink of a source's connection point for the interface.
HRESULT AtlAdvise(IUnknown* source, IUnknown* sink, REFIID iid, LPDWORD cookie);
HRESULT AtlUnadvise(IUnknown* source, REFIID iid, DWORD cookie);

// An event sink, a member of its owner: its reference count does not keep
// it alive. Derived has a static eventTable() of its handlers.
template <class Derived>
class CDispEventSink : public CNoTypeInfo<IDispatch> {
 public:
  CDispEventSink() = default;
  CDispEventSink(const CDispEventSink&) = delete;
  CDispEventSink& operator=(const CDispEventSink&) = delete;
  ~CDispEventSink() { unadvise(); }

  // Subscribes to the source's events of the interface; the source is held
  // until unadvise.
  HRESULT advise(IUnknown* source, REFIID eventIid) {
    unadvise();
    if (source == nullptr) return E_POINTER;
    eventIid_ = eventIid;
    HRESULT result = AtlAdvise(source, static_cast<IDispatch*>(this), eventIid, &cookie_);
    if (SUCCEEDED(result)) source_ = source;
    return result;
  }
  HRESULT unadvise() {
    if (!source_) return S_FALSE;
    HRESULT result = AtlUnadvise(source_, eventIid_, cookie_);
    source_.Release();
    cookie_ = 0;
    return result;
  }
  bool isAdvised() const { return static_cast<bool>(source_); }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || (iid == eventIid_ && iid != GUID_NULL)) {
      *object = static_cast<IDispatch*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    return ::platform::dispatchTableIds(Derived::eventTable(), names, count, ids);
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    const SDispatchTable<Derived>& table = Derived::eventTable();
    if (table.find(id) == nullptr) return S_OK;
    return ::platform::dispatchTableInvoke(table, static_cast<Derived*>(this), id, params, result);
  }

 private:
  CComPtr<IUnknown> source_;
  IID eventIid_ = GUID_NULL;
  DWORD cookie_ = 0;
};

#define PLOTRA_EVENT_TABLE(Class, ...)                                                 \
  static const SDispatchTable<Class>& eventTable() {                                   \
    static const SDispatchMember<Class> members[] = {__VA_ARGS__};                     \
    static const SDispatchTable<Class> table{members, sizeof(members) / sizeof(members[0])}; \
    return table;                                                                      \
  }

// ---------------------------------------------------------------- sources

// One connection point of a source: the sinks advised for one event
// interface. The container that owns it answers FindConnectionPoint with it.
class CConnectionPoint : public CComObjectImpl<CConnectionPoint, IConnectionPoint> {
 public:
  CConnectionPoint(IConnectionPointContainer* container, REFIID iid) : container_(container), iid_(iid) {}

  STDMETHODIMP GetConnectionInterface(IID* iid) override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
  // The sink must answer the event interface (or IDispatch).
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
  STDMETHODIMP Unadvise(DWORD cookie) override;

  // Invokes the event on every sink advised when the call begins (a sink
  // that goes meanwhile is skipped), arguments in declared order.
  void fire(DISPID id, const std::vector<CComVariant>& arguments = {});
  size_t sinkCount() const { return sinks_.size(); }
  const IID& iid() const { return iid_; }
  // The container goes: it no longer answers for it.
  void detach() { container_ = nullptr; }

 private:
  IConnectionPointContainer* container_;  // the owner, not held
  IID iid_;
  DWORD nextCookie_ = 1;
  std::map<DWORD, CComPtr<IDispatch>> sinks_;
};

// The connection points a source object owns; it forwards
// FindConnectionPoint here.
class CConnectionPoints {
 public:
  CConnectionPoints() = default;
  CConnectionPoints(const CConnectionPoints&) = delete;
  CConnectionPoints& operator=(const CConnectionPoints&) = delete;
  ~CConnectionPoints();

  CConnectionPoint& add(IConnectionPointContainer* container, REFIID iid);
  HRESULT find(REFIID iid, IConnectionPoint** point);
  CConnectionPoint* point(REFIID iid);
  // When set, FindConnectionPoint fails with this result (a test's way to
  // make a source refuse subscriptions).
  void setFailure(HRESULT failure) { failure_ = failure; }

 private:
  std::vector<CComPtr<CConnectionPoint>> points_;
  HRESULT failure_ = S_OK;
};
