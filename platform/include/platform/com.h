// COM: interfaces, GUIDs, BSTR, VARIANT, SAFEARRAY, class objects and
// in-process servers.
//
// Interfaces are C++ classes of pure virtual functions, as COM lays them out;
// every module of the system is built by one compiler, so their tables match.
// Each interface names its IID and its base:
//
//   struct IThing : public IDispatch {
//     PLOTRA_INTERFACE(IThing, IDispatch, "9d1c0f7e-....-............");
//     STDMETHOD(doIt)(long value) = 0;
//   };
//
// uuidof<IThing>() gives the IID; the object helpers of com_object.h answer
// QueryInterface for an interface and each of its bases.
//
// CoCreateInstance finds a class first among the class objects registered
// in the process (CoRegisterClassObject), then through the registry:
// HKCR\CLSID\{clsid}\InprocServer32 names the module (a Windows-form path),
// which is loaded with dlopen and asked for the class through its exported
// DllGetClassObject. CLSIDFromProgID reads HKCR\<ProgID>\CLSID. A module that
// serves classes exports, with C linkage, DllGetClassObject, DllCanUnloadNow,
// DllRegisterServer and DllUnregisterServer (com_object.h has a module class
// that does the work; registrar.h writes the keys).
//
// Apartments are not modelled: CoInitialize does nothing, and every object is
// called directly on the thread that calls it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32.h"

#define STDMETHODCALLTYPE
#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define STDAPI extern "C" HRESULT STDMETHODCALLTYPE
// What a module exports for the COM runtime to find.
#define PLOTRA_COM_EXPORT extern "C" __attribute__((visibility("default")))

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef IID* LPIID;
typedef CLSID* LPCLSID;

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
inline bool operator<(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
  if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
  if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return a.Data4[i] < b.Data4[i];
  return false;
}
#define IsEqualGUID(a, b) ((a) == (b))
#define IsEqualIID(a, b) ((a) == (b))
#define IsEqualCLSID(a, b) ((a) == (b))

namespace platform {

constexpr int guidHexDigit(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : throw "not a hexadecimal digit in a GUID";
}
constexpr uint32_t guidHex(const char* text, int from, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value * 16 + static_cast<uint32_t>(guidHexDigit(text[from + i]));
  return value;
}
// A GUID from its text "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (no braces),
// at compile time.
constexpr GUID guid(const char (&text)[37]) {
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') throw "malformed GUID";
  GUID g{guidHex(text, 0, 8), static_cast<uint16_t>(guidHex(text, 9, 4)), static_cast<uint16_t>(guidHex(text, 14, 4)), {}};
  g.Data4[0] = static_cast<uint8_t>(guidHex(text, 19, 2));
  g.Data4[1] = static_cast<uint8_t>(guidHex(text, 21, 2));
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<uint8_t>(guidHex(text, 24 + 2 * i, 2));
  return g;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, as the registry
// names classes.
std::string guidToString(const GUID& guid);
// Reads a GUID with or without braces, in any case; false when malformed.
bool guidFromString(const std::string& text, GUID* guid);

}  // namespace platform

// Declares an interface's IID and base inside its class.
#define PLOTRA_INTERFACE(name, base, iidText)                       \
  static constexpr GUID kIid = ::platform::guid(iidText);          \
  using BaseInterface = base;                                       \
  static constexpr const char* kInterfaceName = #name

template <class T>
constexpr const IID& uuidof() {
  return T::kIid;
}

extern const GUID GUID_NULL;
#define IID_NULL GUID_NULL
#define CLSID_NULL GUID_NULL

// HRESULTs of COM and automation.
#define E_HANDLE ((HRESULT)0x80070006L)
#define E_PENDING ((HRESULT)0x8000000AL)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define REGDB_E_READREGDB ((HRESULT)0x80040150L)
#define REGDB_E_WRITEREGDB ((HRESULT)0x80040151L)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3L)
#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8L)
#define CO_E_ERRORINDLL ((HRESULT)0x800401F9L)
#define CONNECT_E_NOCONNECTION ((HRESULT)0x80040200L)
#define CONNECT_E_ADVISELIMIT ((HRESULT)0x80040201L)
#define CONNECT_E_CANNOTCONNECT ((HRESULT)0x80040202L)
#define DISP_E_UNKNOWNINTERFACE ((HRESULT)0x80020001L)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004L)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006L)
#define DISP_E_NONAMEDARGS ((HRESULT)0x80020007L)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008L)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009L)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000AL)
#define DISP_E_BADINDEX ((HRESULT)0x8002000BL)
#define DISP_E_ARRAYISLOCKED ((HRESULT)0x8002000DL)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000EL)
#define DISP_E_PARAMNOTOPTIONAL ((HRESULT)0x8002000FL)
#define TYPE_E_REGISTRYACCESS ((HRESULT)0x8002801CL)
#define TYPE_E_ELEMENTNOTFOUND ((HRESULT)0x8002802BL)
#define SELFREG_E_TYPELIB ((HRESULT)0x80040200L)
#define SELFREG_E_CLASS ((HRESULT)0x80040201L)
#define HRESULT_FROM_WIN32(x) \
  ((HRESULT)(x) <= 0 ? ((HRESULT)(x)) : ((HRESULT)(((x) & 0x0000FFFF) | (7 << 16) | 0x80000000)))

// Class contexts and registration flags.
#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER)
#define REGCLS_SINGLEUSE 0
#define REGCLS_MULTIPLEUSE 1
#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_MULTITHREADED 0x0

typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef OLECHAR* BSTR;
typedef BSTR* LPBSTR;
typedef short VARIANT_BOOL;
typedef uint16_t VARTYPE;
typedef LONG DISPID;
typedef DISPID MEMBERID;
typedef DWORD LCID;
typedef LONG SCODE;
typedef double DATE;
typedef float FLOAT;
typedef double DOUBLE;
typedef short SHORT;
typedef unsigned short USHORT;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)
#define OLESTR(text) u##text

#define DISPID_UNKNOWN (-1)
#define DISPID_VALUE 0
#define DISPID_PROPERTYPUT (-3)
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800

// Variant types.
enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

struct IUnknown;
struct IDispatch;
struct SAFEARRAY;
struct VARIANT;
typedef VARIANT VARIANTARG;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    ULONGLONG ullVal;
    LONG lVal;
    ULONG ulVal;
    INT intVal;
    UINT uintVal;
    SHORT iVal;
    USHORT uiVal;
    CHAR cVal;
    BYTE bVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    DATE date;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    LONG* plVal;
    ULONG* pulVal;
    SHORT* piVal;
    VARIANT_BOOL* pboolVal;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    VARIANT* pvarVal;
    void* byref;
  };
};
typedef VARIANT* LPVARIANT;

struct DISPPARAMS {
  VARIANTARG* rgvarg;  // the arguments, last first
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];  // cDims of them, the first dimension first
};
typedef SAFEARRAY* LPSAFEARRAY;

struct ITypeInfo;

struct IUnknown {
  static constexpr GUID kIid = ::platform::guid("00000000-0000-0000-c000-000000000046");
  static constexpr const char* kInterfaceName = "IUnknown";
  STDMETHOD(QueryInterface)(REFIID iid, void** object) = 0;
  STDMETHOD_(ULONG, AddRef)() = 0;
  STDMETHOD_(ULONG, Release)() = 0;

 protected:
  ~IUnknown() = default;  // objects go by Release, never by delete through an interface
};
typedef IUnknown* LPUNKNOWN;

struct IDispatch : public IUnknown {
  PLOTRA_INTERFACE(IDispatch, IUnknown, "00020400-0000-0000-c000-000000000046");
  STDMETHOD(GetTypeInfoCount)(UINT* count) = 0;
  STDMETHOD(GetTypeInfo)(UINT index, LCID locale, ITypeInfo** info) = 0;
  STDMETHOD(GetIDsOfNames)(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) = 0;
  STDMETHOD(Invoke)(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                    EXCEPINFO* exception, UINT* argumentError) = 0;
};
typedef IDispatch* LPDISPATCH;

struct IClassFactory : public IUnknown {
  PLOTRA_INTERFACE(IClassFactory, IUnknown, "00000001-0000-0000-c000-000000000046");
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** object) = 0;
  STDMETHOD(LockServer)(BOOL lock) = 0;
};

struct IConnectionPointContainer;

struct IConnectionPoint : public IUnknown {
  PLOTRA_INTERFACE(IConnectionPoint, IUnknown, "b196b286-bab4-101a-b69c-00aa00341d07");
  STDMETHOD(GetConnectionInterface)(IID* iid) = 0;
  STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** container) = 0;
  STDMETHOD(Advise)(IUnknown* sink, DWORD* cookie) = 0;
  STDMETHOD(Unadvise)(DWORD cookie) = 0;
};

struct IConnectionPointContainer : public IUnknown {
  PLOTRA_INTERFACE(IConnectionPointContainer, IUnknown, "b196b284-bab4-101a-b69c-00aa00341d07");
  STDMETHOD(FindConnectionPoint)(REFIID iid, IConnectionPoint** point) = 0;
};

#define IID_IUnknown (IUnknown::kIid)
#define IID_IDispatch (IDispatch::kIid)
#define IID_IClassFactory (IClassFactory::kIid)
#define IID_IConnectionPoint (IConnectionPoint::kIid)
#define IID_IConnectionPointContainer (IConnectionPointContainer::kIid)

// The exports of an in-process server.
typedef HRESULT (*LPFNGETCLASSOBJECT)(REFCLSID clsid, REFIID iid, void** object);
typedef HRESULT (*LPFNCANUNLOADNOW)();
typedef HRESULT (*LPFNREGISTERSERVER)();

// Strings. A BSTR counts its length (in bytes, before the text) and ends
// with a NUL; a null BSTR is the empty text.
BSTR SysAllocString(LPCOLESTR text);
BSTR SysAllocStringLen(LPCOLESTR text, UINT length);
BOOL SysReAllocString(BSTR* target, LPCOLESTR text);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

// Variants.
void VariantInit(VARIANTARG* variant);
// Frees what the variant owns (a BSTR, an interface reference, an array) and
// leaves it VT_EMPTY; a VT_BYREF variant owns nothing.
HRESULT VariantClear(VARIANTARG* variant);
HRESULT VariantCopy(VARIANTARG* target, const VARIANTARG* source);
// Numbers, booleans and texts between one another (a reference is read
// through); DISP_E_TYPEMISMATCH when there is no such conversion,
// DISP_E_OVERFLOW when the value does not fit.
HRESULT VariantChangeType(VARIANTARG* target, const VARIANTARG* source, USHORT flags, VARTYPE type);

// Safe arrays of VT_VARIANT, VT_BSTR, VT_DISPATCH, VT_UNKNOWN, VT_I4, VT_UI4,
// VT_I2, VT_BOOL and VT_UI1 elements. Put and Get copy (a text, a reference,
// a variant); Destroy frees every element.
SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG count);
HRESULT SafeArrayDestroy(SAFEARRAY* array);
UINT SafeArrayGetDim(SAFEARRAY* array);
UINT SafeArrayGetElemsize(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type);
// dimension counts from 1.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound);
HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value);
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);

// GUID texts.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
HRESULT IIDFromString(LPCOLESTR text, LPIID iid);
// Writes "{...}" and its NUL (39 characters); returns the count, 0 when the
// buffer is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int size);

// The runtime.
HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD flags);
void CoUninitialize();
LPVOID CoTaskMemAlloc(SIZE_T size);
void CoTaskMemFree(LPVOID memory);
// HKCR\<ProgID>\CLSID; REGDB_E_CLASSNOTREG when the ProgID is not registered.
HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);
// The class's ProgID as a CoTaskMemAlloc'd text.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, LPVOID serverInfo, REFIID iid, LPVOID* object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* object);
// A class object of the process, found before the registry.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags, LPDWORD cookie);
HRESULT CoRevokeClassObject(DWORD cookie);
// Unloads the servers that answer DllCanUnloadNow with S_OK.
void CoFreeUnusedLibraries();

// Modules: load a shared library by its Windows-form path, find an export,
// name a loaded module.
HMODULE LoadLibrary(LPCSTR path);
BOOL FreeLibrary(HMODULE module);
void* GetProcAddress(HMODULE module, LPCSTR name);
// The Windows-form path of a loaded module (null: the program); the count of
// characters written without the NUL, 0 on failure.
DWORD GetModuleFileName(HMODULE module, LPSTR path, DWORD size);

namespace platform {

// UTF-16 and the system code page (UTF-8): what WideCharToMultiByte and
// MultiByteToWideChar do with CP_ACP, for whole texts. A null BSTR is "".
std::string narrow(const OLECHAR* text);
std::u16string widen(const std::string& text);

// Reference counting helpers for the interfaces a caller holds.
template <class T>
void releaseAndNull(T*& pointer) {
  if (pointer != nullptr) {
    pointer->Release();
    pointer = nullptr;
  }
}

}  // namespace platform
