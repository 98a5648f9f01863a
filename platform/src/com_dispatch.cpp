// Dispatch helpers, advising sinks, and connection points.
#include "platform/com_dispatch.h"

#include <algorithm>

namespace platform {

// Carries calls and events over IDispatch, from looking up the id of a name to invoking it on a
// target. To subscribe, a client asks the source for its connection point of an interface, which
// stores the sink under a new cookie, and that cookie ends the subscription later. Firing an event
// invokes the stored sinks one after another with the same arguments. Sinks may subscribe or
// unsubscribe while an event is being fired.
bool dispatchNameEquals(const char16_t* a, const char16_t* b) {
  if (a == nullptr || b == nullptr) return false;
  // Folds only the letters A to Z. Other characters have to match exactly.
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  for (; *a != 0 && *b != 0; ++a, ++b)
    if (fold(*a) != fold(*b)) return false;
  // Both texts must end together, so a name does not equal a longer one that it begins.
  return *a == *b;
}

HRESULT invokeDispatch(IDispatch* target, DISPID id, std::vector<CComVariant> arguments, VARIANT* result, WORD flags) {
  if (target == nullptr) return E_POINTER;
  // IDispatch expects the last argument first, so a, b, c travels as c, b, a. The vector is this
  // function's own copy, and the caller's order stays as it was.
  std::reverse(arguments.begin(), arguments.end());
  // The arguments travel as plain VARIANTs: CComVariant adds no data.
  static_assert(sizeof(CComVariant) == sizeof(VARIANT));
  DISPPARAMS params{arguments.empty() ? nullptr : static_cast<VARIANT*>(arguments.data()), nullptr,
                    static_cast<UINT>(arguments.size()), 0};
  return target->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
}

DISPID dispatchIdOf(IDispatch* target, const char16_t* name) {
  if (target == nullptr || name == nullptr) return DISPID_UNKNOWN;
  // GetIDsOfNames takes pointers to writable text, hence the copy.
  std::u16string copy(name);
  LPOLESTR names[] = {copy.data()};
  DISPID id = DISPID_UNKNOWN;
  if (target->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id) != S_OK) return DISPID_UNKNOWN;
  return id;
}

}  // namespace platform

namespace {

// The source's connection point of the interface.
HRESULT findConnectionPoint(IUnknown* source, REFIID iid, CComPtr<IConnectionPoint>& point) {
  CComPtr<IConnectionPointContainer> container;
  HRESULT result = source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  if (FAILED(result)) return result;
  return container->FindConnectionPoint(iid, &point);
}

}  // namespace

// The cookie is what AtlUnadvise needs later, together with the same interface id.
HRESULT AtlAdvise(IUnknown* source, IUnknown* sink, REFIID iid, LPDWORD cookie) {
  if (source == nullptr || sink == nullptr || cookie == nullptr) return E_INVALIDARG;
  CComPtr<IConnectionPoint> point;
  HRESULT result = findConnectionPoint(source, iid, point);
  if (FAILED(result)) return result;
  return point->Advise(sink, cookie);
}

HRESULT AtlUnadvise(IUnknown* source, REFIID iid, DWORD cookie) {
  if (source == nullptr) return E_INVALIDARG;
  CComPtr<IConnectionPoint> point;
  HRESULT result = findConnectionPoint(source, iid, point);
  if (FAILED(result)) return result;
  return point->Unadvise(cookie);
}

// ---------------------------------------------------------------- CConnectionPoint

STDMETHODIMP CConnectionPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = iid_;
  return S_OK;
}

STDMETHODIMP CConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (container == nullptr) return E_POINTER;
  *container = container_;
  if (container_ == nullptr) return E_UNEXPECTED;
  container_->AddRef();
  return S_OK;
}

STDMETHODIMP CConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (sink == nullptr || cookie == nullptr) return E_POINTER;
  *cookie = 0;
  IDispatch* dispatch = nullptr;
  // The sink may offer the event interface itself or just IDispatch. Either pointer is used as an
  // IDispatch, so the event interface has to derive from it.
  if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(&dispatch))) &&
      FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
    return CONNECT_E_CANNOTCONNECT;
  CComPtr<IDispatch> held;
  // QueryInterface has already counted this reference, and Attach takes it over without adding
  // another.
  held.Attach(dispatch);
  *cookie = nextCookie_++;
  sinks_[*cookie] = held;
  return S_OK;
}

STDMETHODIMP CConnectionPoint::Unadvise(DWORD cookie) {
  auto it = sinks_.find(cookie);
  if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
  CComPtr<IDispatch> sink = it->second;  // released after the entry is gone
  sinks_.erase(it);
  return S_OK;
}

void CConnectionPoint::fire(DISPID id, const std::vector<CComVariant>& arguments) {
  // A sink may release the last outside reference to this connection point during the call, so the
  // loop holds one of its own.
  CComPtr<CConnectionPoint> keep(this);
  std::vector<DWORD> cookies;
  // The cookies are listed beforehand because a sink that subscribes or unsubscribes changes the
  // map. Sinks added meanwhile wait for the next event.
  for (const auto& [cookie, sink] : sinks_) cookies.push_back(cookie);
  for (DWORD cookie : cookies) {
    auto it = sinks_.find(cookie);
    // An earlier sink in this round has ended this subscription.
    if (it == sinks_.end()) continue;
    // Keeps the sink alive even if it unsubscribes itself inside the call.
    CComPtr<IDispatch> sink = it->second;
    ::platform::invokeDispatch(sink, id, arguments);
  }
}

// ---------------------------------------------------------------- CConnectionPoints

CConnectionPoints::~CConnectionPoints() {
  // A client may hold a connection point for longer than this list exists.
  for (auto& point : points_) point->detach();
}

CConnectionPoint& CConnectionPoints::add(IConnectionPointContainer* container, REFIID iid) {
  CComPtr<CConnectionPoint> point;
  // Attach takes over the reference from creation, and the list adds its own, which keeps the
  // returned object alive.
  point.Attach(CConnectionPoint::createObject(container, iid));
  points_.push_back(point);
  return *point;
}

HRESULT CConnectionPoints::find(REFIID iid, IConnectionPoint** point) {
  if (point == nullptr) return E_POINTER;
  *point = nullptr;
  if (FAILED(failure_)) return failure_;
  CConnectionPoint* found = this->point(iid);
  if (found == nullptr) return CONNECT_E_NOCONNECTION;
  *point = found;
  // The caller gets a reference of its own to release, unlike with point(), which only lends the
  // pointer.
  found->AddRef();
  return S_OK;
}

CConnectionPoint* CConnectionPoints::point(REFIID iid) {
  for (auto& point : points_)
    if (point->iid() == iid) return point;
  return nullptr;
}
