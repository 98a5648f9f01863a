// The COM layer: data types, objects, dispatch tables, events, the
// registrar, and servers found through the registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/test_server.h"
#include "platform/com_dispatch.h"
#include "platform/registrar.h"
#include "platform/registry.h"
#include "plotra_test/temp_dir.h"

namespace {

// Returns a marker text instead of failing, so that a wrong result in a comparison shows whether
// the key or the value was absent. A null value name reads the key's default value.
std::string readString(HKEY root, const std::string& key, const char* value = nullptr) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return "<no key>";
  // Text that does not fit makes the query fail and so reads as "<no value>".
  char buffer[512] = {};
  DWORD size = sizeof buffer;
  DWORD type = 0;
  const LONG status = RegQueryValueEx(handle, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS) return "<no value>";
  // The prefix keeps a number apart from a text with the same digits: 131473 stored as a DWORD
  // reads "dword 131473".
  if (type == REG_DWORD) return "dword " + std::to_string(*reinterpret_cast<DWORD*>(buffer));
  return buffer;
}

// Opening for reading is the whole test; the handle is closed at once so that it cannot hold the
// key during a later removal.
bool keyExists(HKEY root, const std::string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

// ---------------------------------------------------------------- data types

TEST(ComTypesTest, GuidsReadAndWriteTheirRegistryForm) {
  // Being constexpr, this also proves that the text form is parsed at compile time.
  constexpr GUID g = platform::guid("0a9b8c7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d");
  EXPECT_EQ(platform::guidToString(g), "{0A9B8C7D-6E5F-4A3B-8C2D-1E0F9A8B7C6D}");
  GUID back{};
  ASSERT_TRUE(platform::guidFromString("{0a9b8c7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d}", &back));
  EXPECT_EQ(back, g);
  ASSERT_TRUE(platform::guidFromString("0A9B8C7D-6E5F-4A3B-8C2D-1E0F9A8B7C6D", &back));
  EXPECT_EQ(back, g);
  // In turn: nothing at all, a last group one digit short, an underscore where a hyphen belongs,
  // and a letter that is no hex digit.
  for (const char* bad : {"", "{0a9b8c7d-6e5f-4a3b-8c2d-1e0f9a8b7c6}", "0a9b8c7d_6e5f-4a3b-8c2d-1e0f9a8b7c6d",
                          "{0a9b8c7d-6e5f-4a3b-8c2d-1e0f9a8b7c6g}"})
    EXPECT_FALSE(platform::guidFromString(bad, &back)) << bad;
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromString(u"0a9b8c7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d", &clsid), CO_E_CLASSSTRING);  // braces required
  // The braced form has 38 characters and needs one more for the NUL, so a capacity of 38 returns
  // 0 and 39 just fits.
  OLECHAR text[39];
  EXPECT_EQ(StringFromGUID2(g, text, 38), 0);
  EXPECT_EQ(StringFromGUID2(g, text, 39), 39);
  EXPECT_EQ(platform::narrow(text), "{0A9B8C7D-6E5F-4A3B-8C2D-1E0F9A8B7C6D}");
}

TEST(ComTypesTest, BstrsCountTheirLengthAndANullOneIsEmpty) {
  // The explicit count of 5 carries the text past its inner NUL; at two bytes a unit that makes 10
  // bytes.
  BSTR text = SysAllocStringLen(u"ab\0cd", 5);  // a counted text may hold a NUL
  EXPECT_EQ(SysStringLen(text), 5u);
  EXPECT_EQ(SysStringByteLen(text), 10u);
  EXPECT_EQ(text[5], 0);
  // The old string is freed and the variable gets the new one, so a single SysFreeString below is
  // enough.
  EXPECT_TRUE(SysReAllocString(&text, u"Corvexa"));
  EXPECT_EQ(platform::narrow(text), "Corvexa");
  SysFreeString(text);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(platform::narrow(nullptr), "");
  EXPECT_EQ(CComBSTR("Z:\\w\\ä.cpp").narrow(), "Z:\\w\\ä.cpp");  // the code page round trip keeps UTF-8
}

TEST(ComTypesTest, VariantsConvertBetweenNumbersBooleansAndTexts) {
  struct SCase {
    CComVariant source;
    VARTYPE type;
    HRESULT status;
    long long value;  // the converted number, for numeric targets
  };
  // The targets set the limits: 70000 is beyond the 32767 of VT_I2, and -1 is refused for VT_UI2
  // but keeps its bits as VT_UI4, giving 0xFFFFFFFF. An empty variant converts to 0, whereas "4x"
  // is refused as a whole rather than read as 4.
  const std::vector<SCase> cases = {
      {CComVariant(true), VT_I2, S_OK, -1},       // a VARIANT_BOOL is -1 as a number
      {CComVariant(false), VT_I4, S_OK, 0},
      {CComVariant(7L), VT_BOOL, S_OK, -1},
      {CComVariant("42"), VT_I4, S_OK, 42},
      {CComVariant("4x"), VT_I4, DISP_E_TYPEMISMATCH, 0},
      {CComVariant(70000L), VT_I2, DISP_E_OVERFLOW, 0},
      {CComVariant(-1L), VT_UI4, S_OK, 0xFFFFFFFFLL},
      {CComVariant(-1L), VT_UI2, DISP_E_OVERFLOW, 0},
      {CComVariant(), VT_I4, S_OK, 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    CComVariant target;
    EXPECT_EQ(VariantChangeType(&target, &cases[i].source, 0, cases[i].type), cases[i].status) << i;
    // After a failed conversion there is no number to compare.
    if (cases[i].status != S_OK) continue;
    EXPECT_EQ(target.vt, cases[i].type) << i;
    // The union member must fit the type. A boolean shares the 16 bits of iVal and reads as -1,
    // and ulVal keeps 0xFFFFFFFF from turning negative when widened.
    const long long value = target.vt == VT_I2 || target.vt == VT_BOOL ? target.iVal
                            : target.vt == VT_UI4                       ? target.ulVal
                                                                        : target.lVal;
    EXPECT_EQ(value, cases[i].value) << i;
  }
  CComVariant text;
  CComVariant number(-12L);
  ASSERT_EQ(VariantChangeType(&text, &number, 0, VT_BSTR), S_OK);
  EXPECT_EQ(platform::narrow(text.bstrVal), "-12");
}

// Counts its living instances in an int owned by the test, which must outlive every instance. The
// dispatch methods are stubs, because only the lifetime matters here.
class CCountedObject : public CComObjectImpl<CCountedObject, IDispatch> {
 public:
  explicit CCountedObject(int* alive) : alive_(alive) { ++*alive_; }
  ~CCountedObject() override { --*alive_; }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

 private:
  int* alive_;
};

TEST(ComTypesTest, SafeArraysOfVariantsHoldTheirElementsAndFreeThem) {
  int alive = 0;
  {
    // The inner scope ends before the last check, so that this pointer has given up its reference
    // by then.
    CComPtr<IDispatch> object;
    object.Attach(CCountedObject::createObject(&alive));
    // Lower bound 1 with two elements makes 1 and 2 the valid indexes.
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 1, 2);
    ASSERT_NE(array, nullptr);
    LONG lower = 0;
    LONG upper = 0;
    ASSERT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 2);
    // Dimensions count from 1 and a vector has one, so asking for a second is a bad index.
    EXPECT_EQ(SafeArrayGetLBound(array, 2, &lower), DISP_E_BADINDEX);

    CComVariant element(static_cast<IDispatch*>(object));
    LONG index = 1;
    // The array takes its own reference to the object, independent of the one in element.
    ASSERT_EQ(SafeArrayPutElement(array, &index, &element), S_OK);
    index = 3;
    EXPECT_EQ(SafeArrayPutElement(array, &index, &element), DISP_E_BADINDEX);

    // A variant holding the array owns it: copying copies the elements,
    // clearing frees them and their references.
    CComVariant holder;
    // From here the variant is responsible for the array; destroying the array separately as well
    // would free it twice.
    holder.vt = VT_ARRAY | VT_VARIANT;
    holder.parray = array;
    {
      CComVariant copy(holder);
      CComVariant read;
      index = 1;
      ASSERT_EQ(SafeArrayGetElement(copy.parray, &index, &read), S_OK);
      EXPECT_EQ(read.vt, VT_DISPATCH);
      // Copying an element copies the interface pointer, not the object behind it, so the address
      // is unchanged.
      EXPECT_EQ(read.pdispVal, object.p);
    }
    element.Clear();
    holder.Clear();
    EXPECT_EQ(alive, 1);  // only our own reference is left
  }
  // Zero shows that the array, its copy and the variants all gave back their references; one left
  // over would keep the object alive.
  EXPECT_EQ(alive, 0);
}

// ---------------------------------------------------------------- objects and dispatch

// A local counter, so that the table can be checked without the server.
class CLocalCounter : public CComObjectImpl<CLocalCounter, CDispatchImpl<ITestCounter>> {
 public:
  STDMETHODIMP add(long amount) override {
    // The log keeps the arguments as they arrived, so a test can see what dispatch made of the
    // values it was given.
    calls.push_back("add " + std::to_string(amount));
    total += amount;
    return S_OK;
  }
  STDMETHODIMP getTotal(long* value) override {
    *value = total;
    return S_OK;
  }
  STDMETHODIMP setName(BSTR* value) override {
    calls.push_back("setName " + platform::narrow(*value));
    return S_OK;
  }
  STDMETHODIMP getName(BSTR* value) override {
    *value = SysAllocString(u"counter");
    return S_OK;
  }
  STDMETHODIMP isAbove(long limit) override { return total > limit ? S_OK : S_FALSE; }
  STDMETHODIMP setFlag(VARIANT_BOOL value) override {
    calls.push_back(value == VARIANT_TRUE ? "flag on" : "flag off");
    return S_OK;
  }
  STDMETHODIMP getFlag(VARIANT_BOOL* value) override {
    *value = VARIANT_TRUE;
    return S_OK;
  }
  // Changed by add alone; getTotal and isAbove read it.
  long total = 0;
  std::vector<std::string> calls;
};

}  // namespace

// The tests below call members by these ids, for example 2 for getTotal, so renumbering an entry
// breaks them.
PLOTRA_DISPATCH_TABLE(ITestCounter,
                      PLOTRA_DISPATCH_MEMBER(1, ITestCounter, add),
                      PLOTRA_DISPATCH_MEMBER(2, ITestCounter, getTotal),
                      PLOTRA_DISPATCH_MEMBER(3, ITestCounter, setName),
                      PLOTRA_DISPATCH_MEMBER(4, ITestCounter, getName),
                      PLOTRA_DISPATCH_MEMBER(5, ITestCounter, isAbove),
                      PLOTRA_DISPATCH_MEMBER(6, ITestCounter, setFlag),
                      PLOTRA_DISPATCH_MEMBER(7, ITestCounter, getFlag))

namespace {

TEST(ComObjectTest, AnObjectAnswersItsInterfacesAndTheirBasesAndGoesWithItsLastReference) {
  // A new object starts with one reference, owned by this pointer.
  CLocalCounter* counter = CLocalCounter::createObject();
  IUnknown* unknown = nullptr;
  IDispatch* dispatch = nullptr;
  ITestCounter* typed = nullptr;
  // Starts as a non-null dummy, so that the check below proves a failed query clears the pointer.
  IClassFactory* factory = reinterpret_cast<IClassFactory*>(1);
  ASSERT_EQ(counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  ASSERT_EQ(counter->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  ASSERT_EQ(counter->QueryInterface(uuidof<ITestCounter>(), reinterpret_cast<void**>(&typed)), S_OK);
  EXPECT_EQ(counter->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory)), E_NOINTERFACE);
  EXPECT_EQ(factory, nullptr);
  // ITestCounter extends IDispatch by single inheritance, so both queries lead to the same
  // address.
  EXPECT_EQ(static_cast<void*>(dispatch), static_cast<void*>(typed));
  // One reference from creation and one for each of the three successful queries; the refused
  // query adds none.
  EXPECT_EQ(counter->referenceCount(), 4u);
  unknown->Release();
  dispatch->Release();
  typed->Release();
  // The last release destroys the object, so the counter must not be touched after this line.
  EXPECT_EQ(counter->Release(), 0u);
}

TEST(ComDispatchTest, InvokeFindsMembersByNameAndConvertsTheirArguments) {
  CComPtr<CLocalCounter> counter;
  // Attach takes over the creation reference without adding another; a plain assignment would add
  // one and leak the object.
  counter.Attach(CLocalCounter::createObject());
  IDispatch* dispatch = static_cast<ITestCounter*>(counter.p);

  EXPECT_EQ(platform::dispatchIdOf(dispatch, u"GETTOTAL"), 2);  // names compare without regard to case
  EXPECT_EQ(platform::dispatchIdOf(dispatch, u"missing"), DISPID_UNKNOWN);

  EXPECT_EQ(platform::invokeDispatch(dispatch, 1, {CComVariant("5")}), S_OK);  // a text that reads as a number
  // Together with the 5 before, this makes the total of 7 that the later checks rely on.
  EXPECT_EQ(platform::invokeDispatch(dispatch, 1, {CComVariant(static_cast<long>(2), VT_I4)}), S_OK);
  CComVariant total;
  EXPECT_EQ(platform::invokeDispatch(dispatch, 2, {}, &total), S_OK);  // the trailing pointer is the result
  EXPECT_EQ(total.vt, VT_I4);
  EXPECT_EQ(total.lVal, 7);
  CComVariant name;
  EXPECT_EQ(platform::invokeDispatch(dispatch, 4, {}, &name), S_OK);
  EXPECT_EQ(platform::narrow(name.bstrVal), "counter");
  EXPECT_EQ(platform::invokeDispatch(dispatch, 3, {CComVariant("a.cpp")}), S_OK);  // [in] BSTR* from a BSTR
  // With a total of 7, 6 is exceeded and 7 is not. Invoke passes S_FALSE through as it is, rather
  // than treating it as an error.
  EXPECT_EQ(platform::invokeDispatch(dispatch, 5, {CComVariant(6L)}), S_OK);
  EXPECT_EQ(platform::invokeDispatch(dispatch, 5, {CComVariant(7L)}), S_FALSE);
  EXPECT_EQ(platform::invokeDispatch(dispatch, 6, {CComVariant(true)}), S_OK);

  // Too many arguments and too few give different errors: two for add is a bad count, none is a
  // missing parameter.
  EXPECT_EQ(platform::invokeDispatch(dispatch, 1, {CComVariant(1L), CComVariant(2L)}), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(platform::invokeDispatch(dispatch, 1, {}), DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(platform::invokeDispatch(dispatch, 1, {CComVariant(static_cast<IDispatch*>(nullptr))}), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(platform::invokeDispatch(dispatch, 99, {}), DISP_E_MEMBERNOTFOUND);
  // The refused calls left no entry, so a member is not entered unless its arguments are accepted.
  // The members that only read do not log.
  EXPECT_EQ(counter->calls, (std::vector<std::string>{"add 5", "add 2", "setName a.cpp", "flag on"}));
}

// ---------------------------------------------------------------- events

class CEventSource : public CComObjectImpl<CEventSource, IConnectionPointContainer> {
 public:
  // The connection point is set up in the constructor, so a sink can find it as soon as the object
  // exists.
  CEventSource() { points.add(this, kDiidTestCounterEvents); }
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override { return points.find(iid, point); }
  CConnectionPoints points;
};

// Records the events it receives. The event table ties id 1 to onChanged and id 2 to onReset;
// advise connects the sink to a source and unadvise ends the connection.
class CCounterSink : public CDispEventSink<CCounterSink> {
 public:
  HRESULT onChanged(long total, BSTR reason) {
    log.push_back(std::to_string(total) + " " + platform::narrow(reason));
    // Leaves from inside the handler, which makes the source drop a sink while it is still
    // delivering to its sinks.
    if (unadviseInside) unadvise();
    return S_OK;
  }
  // A handler may return nothing; the table takes it alongside one that returns an HRESULT.
  void onReset() { log.push_back("reset"); }
  PLOTRA_EVENT_TABLE(CCounterSink, PLOTRA_DISPATCH_MEMBER(1, CCounterSink, onChanged),
                     PLOTRA_DISPATCH_MEMBER(2, CCounterSink, onReset))
  std::vector<std::string> log;
  bool unadviseInside = false;
};

TEST(ComEventsTest, AdvisedSinksReceiveEventsInDeclaredArgumentOrderUntilTheyUnadvise) {
  CComPtr<CEventSource> source;
  source.Attach(CEventSource::createObject());
  // The point belongs to the source, so this reference is good only while the source lives.
  CConnectionPoint& point = *source->points.point(kDiidTestCounterEvents);
  CCounterSink first;
  CCounterSink second;
  ASSERT_EQ(first.advise(source->unknown(), kDiidTestCounterEvents), S_OK);
  ASSERT_EQ(second.advise(source->unknown(), kDiidTestCounterEvents), S_OK);
  EXPECT_EQ(point.sinkCount(), 2u);

  first.unadviseInside = true;  // a sink may leave while an event is delivered
  // The arguments are given in the order onChanged declares them. The first sink leaves during
  // this call, yet the second must still get the event.
  point.fire(1, {CComVariant(3L), CComVariant("saved")});
  point.fire(3, {});  // an event the sinks do not handle
  point.fire(2);
  // Having left during the first event, this sink never sees the reset.
  EXPECT_EQ(first.log, (std::vector<std::string>{"3 saved"}));
  EXPECT_EQ(second.log, (std::vector<std::string>{"3 saved", "reset"}));
  EXPECT_EQ(point.sinkCount(), 1u);
  EXPECT_EQ(second.unadvise(), S_OK);
  EXPECT_EQ(point.sinkCount(), 0u);
  // 77 is not a cookie of a living connection, so there is nothing to end.
  EXPECT_EQ(point.Unadvise(77), CONNECT_E_NOCONNECTION);

  CCounterSink other;
  // The source offers a single event interface; asking for a different one fails before a
  // connection is made.
  EXPECT_EQ(other.advise(source->unknown(), IID_IClassFactory), CONNECT_E_NOCONNECTION);
  // From now on the source refuses new sinks with this status, and the sink must pass it on and
  // stay unadvised.
  source->points.setFailure(E_FAIL);
  EXPECT_EQ(other.advise(source->unknown(), kDiidTestCounterEvents), E_FAIL);
  EXPECT_FALSE(other.isAdvised());
}

// ---------------------------------------------------------------- registrar

TEST(RegistrarTest, ScriptsWriteKeysAndValuesAndRemoveWhatTheyWrote) {
  plotra_test::ScopedRegistry registry;
  // Inside a quoted text two quotes stand for one, so 'it''s' is stored as it's. Stale is never
  // created: deleting a key that is absent must not make the script fail.
  const char script[] = R"(
HKCU
{
  NoRemove Software
  {
    Shared = s 'kept'
    ForceRemove Corvexa = s 'Corvexa Class'
    {
      'Sub Key' = s '%VALUE%'
      {
        val Count = d '131473'
        val Name = s 'it''s'
      }
      Delete Stale
    }
  }
}
)";
  // Old stands for leftovers of an earlier registration that ForceRemove has to clear. Other, made
  // next, is a neighbour that neither registering nor unregistering may touch.
  HKEY stale = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvexa\\Old", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &stale,
                           nullptr),
            ERROR_SUCCESS);
  RegCloseKey(stale);
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &stale,
                           nullptr),
            ERROR_SUCCESS);
  RegCloseKey(stale);

  CRegistrar registrar;
  registrar.addReplacement("VALUE", "a 'quoted' } { value");  // stays one value, whatever it holds
  ASSERT_EQ(registrar.registerScript(script), S_OK) << registrar.lastError();
  EXPECT_EQ(readString(HKEY_CURRENT_USER, "Software\\Corvexa"), "Corvexa Class");
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\Corvexa\\Old"));  // ForceRemove replaced the key
  EXPECT_EQ(readString(HKEY_CURRENT_USER, "Software\\Corvexa\\Sub Key"), "a 'quoted' } { value");
  EXPECT_EQ(readString(HKEY_CURRENT_USER, "Software\\Corvexa\\Sub Key", "Count"), "dword 131473");
  EXPECT_EQ(readString(HKEY_CURRENT_USER, "Software\\Corvexa\\Sub Key", "Name"), "it's");

  // The same script is read again to find what to remove, so it must name the same keys as when it
  // was registered.
  ASSERT_EQ(registrar.unregisterScript(script), S_OK) << registrar.lastError();
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\Corvexa"));
  // Despite its text, Shared carries no NoRemove and goes as well.
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\Shared"));
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, "Software"));  // NoRemove
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, "Software\\Other"));
}

TEST(RegistrarTest, AMalformedScriptWritesNothingAndSaysWhere) {
  plotra_test::ScopedRegistry registry;
  struct SCase {
    const char* script;
    const char* error;
  };
  const SCase cases[] = {
      {"HKCU\n{\n  A = s 'x'\n  B = q 'y'\n}", "line 4: unknown value type q"},
      {"HKCU\n{\n  A\n  {\n", "line 5: '}' is expected"},
      {"HKXX { A }", "line 1: unknown root key HKXX"},
      {"HKCU { A = s '%MISSING%' }", "line 1: no replacement for %MISSING%"},
      {"HKCU { A { val N = d 'x1' } }", "line 1: not a number: x1"},
  };
  for (const SCase& c : cases) {
    CRegistrar registrar;
    EXPECT_EQ(registrar.registerScript(c.script), DISP_E_EXCEPTION) << c.script;
    EXPECT_EQ(registrar.lastError(), c.error);
    // In the first script A is valid and comes before the mistake; its absence shows that nothing
    // is written until the whole script has been read.
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "A"));
  }
  // A name built from outside text is quoted so that it stays one name.
  CRegistrar registrar;
  // The name holds a quote, braces, a script keyword and a percent sign, each of which would mean
  // something to the parser if left bare.
  const std::string script = "HKCU { " + platform::quoteRegistrarName("x' { Delete Software } '%y") + " = s 'v' }";
  ASSERT_EQ(registrar.registerScript(script), S_OK) << registrar.lastError();
  EXPECT_EQ(readString(HKEY_CURRENT_USER, "x' { Delete Software } '%y"), "v");
}

TEST(RegistrarTest, AFailedWriteReportsTheWin32Error) {
  plotra_test::ScopedRegistry registry;
  // Makes writes under HKEY_LOCAL_MACHINE fail, so the script itself is valid and only the writing
  // goes wrong.
  platform::setLocalMachineWriteDenied(true);
  CRegistrar registrar;
  EXPECT_EQ(registrar.registerScript("HKLM { Software { Corvexa = s 'x' } }"), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
  // The message has to name the key that could not be written, not just the error code.
  EXPECT_NE(registrar.lastError().find("Software"), std::string::npos);
}

// ---------------------------------------------------------------- servers

TEST(ComServerTest, AServerRegistersItselfAndIsCreatedThroughItsProgId) {
  plotra_test::ScopedRegistry registry;
  // The Windows form of the path is needed because it is compared with the module's name and with
  // the registered server path.
  const std::string path = platform::toWindowsPath(PLOTRA_TEST_SERVER);
  HMODULE module = LoadLibrary(path.c_str());
  ASSERT_NE(module, nullptr);
  char name[600];
  ASSERT_GT(GetModuleFileName(module, name, sizeof name), 0u);
  EXPECT_EQ(std::string(name), path);

  CLSID clsid{};
  // Nothing is registered yet, so the lookup that succeeds later can only come from the server's
  // own registration.
  EXPECT_EQ(CLSIDFromProgID(u"PlotraTest.Counter", &clsid), REGDB_E_CLASSNOTREG);
  auto registerServer = reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module, "DllRegisterServer"));
  // Both registration entry points take no arguments and return an HRESULT, so one pointer type
  // serves for the two.
  auto unregisterServer = reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module, "DllUnregisterServer"));
  auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(module, "DllCanUnloadNow"));
  ASSERT_NE(registerServer, nullptr);
  ASSERT_EQ(registerServer(), S_OK);
  const std::string classKey = "CLSID\\" + platform::guidToString(kClsidTestCounter);
  // This is the %MODULE% replacement of the server's script, the path by which COM finds the
  // library to load.
  EXPECT_EQ(readString(HKEY_CLASSES_ROOT, classKey + "\\InprocServer32"), path);
  EXPECT_EQ(readString(HKEY_CLASSES_ROOT, classKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(readString(HKEY_CLASSES_ROOT, "PlotraTest.Counter\\CurVer"), "PlotraTest.Counter.1");

  ASSERT_EQ(CLSIDFromProgID(u"PlotraTest.Counter", &clsid), S_OK);
  EXPECT_EQ(clsid, kClsidTestCounter);
  {
    // Lives in its own scope, so that the object is released before the module is asked again
    // whether it can be unloaded.
    CComPtr<ITestCounter> counter;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, uuidof<ITestCounter>(),
                               reinterpret_cast<void**>(&counter)),
              S_OK);
    // S_FALSE means the module must stay loaded, since its object is still in use.
    EXPECT_EQ(canUnload(), S_FALSE);
    counter->add(40);
    counter->add(2);
    long total = 0;
    counter->getTotal(&total);
    EXPECT_EQ(total, 42);
    // A non-null outer object asks for aggregation, which the server's factory refuses.
    IUnknown* outer = counter;
    void* aggregated = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, outer, CLSCTX_INPROC_SERVER, IID_IUnknown, &aggregated), CLASS_E_NOAGGREGATION);
  }
  EXPECT_EQ(canUnload(), S_OK);

  ASSERT_EQ(unregisterServer(), S_OK);
  EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, classKey));
  EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, "PlotraTest.Counter"));
  // The shared CLSID key survives because the script marks it NoRemove.
  EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, "CLSID"));
  void* object = nullptr;
  // The library is still loaded, but with its keys gone COM no longer finds the class.
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
  // Unloading comes last: the function pointers taken from the module are invalid from here on.
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(ComServerTest, AClassObjectOfTheProcessComesBeforeTheRegistryAndAMissingServerIsReported) {
  plotra_test::ScopedRegistry registry;
  CComPtr<IClassFactory> factory;
  // The factory makes the local counter under the server's class id. As that id has not been
  // registered in this test, the object must come from the process's own table.
  factory.Attach(createComClassFactory<CLocalCounter>());
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(kClsidTestCounter, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  CComPtr<IDispatch> object;
  EXPECT_EQ(CoCreateInstance(kClsidTestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&object)),
            S_OK);
  EXPECT_EQ(platform::dispatchIdOf(object, u"add"), 1);
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  // A cookie is good for one revoke; using it again is an invalid argument.
  EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);

  CRegistrar registrar;
  // The braces of the class id also open and close blocks in a script, so the id is quoted to stay
  // a key name.
  ASSERT_EQ(registrar.registerScript("HKCR { CLSID { " + platform::quoteRegistrarName(platform::guidToString(kClsidTestCounter)) +
                                     " { InprocServer32 = s 'Z:\\nowhere\\libGone.so' } } }"),
            S_OK);
  void* missing = nullptr;
  // With the class object revoked the registry is asked. The class is found there but its library
  // is not, hence a different error from that of an unregistered class.
  EXPECT_EQ(CoCreateInstance(kClsidTestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &missing), CO_E_DLLNOTFOUND);
}

}  // namespace
