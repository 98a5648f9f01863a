// A small in-process COM server: one class with a dual interface, registered
// by a registrar script.
#include <string>

#include "platform/registrar.h"
#include "test_server.h"

// The numbers are the dispatch ids callers pass to Invoke, so they have to stay matched to their
// members.
PLOTRA_DISPATCH_TABLE(ITestCounter,
                      PLOTRA_DISPATCH_MEMBER(1, ITestCounter, add),
                      PLOTRA_DISPATCH_MEMBER(2, ITestCounter, getTotal),
                      PLOTRA_DISPATCH_MEMBER(3, ITestCounter, setName),
                      PLOTRA_DISPATCH_MEMBER(4, ITestCounter, getName),
                      PLOTRA_DISPATCH_MEMBER(5, ITestCounter, isAbove),
                      PLOTRA_DISPATCH_MEMBER(6, ITestCounter, setFlag),
                      PLOTRA_DISPATCH_MEMBER(7, ITestCounter, getFlag))

namespace {

class CTestCounter : public CComObjectImpl<CTestCounter, CDispatchImpl<ITestCounter>> {
 public:
  STDMETHODIMP add(long amount) override {
    total_ += amount;
    return S_OK;
  }
  STDMETHODIMP getTotal(long* total) override {
    *total = total_;
    return S_OK;
  }
  STDMETHODIMP setName(BSTR* name) override {
    // The text is copied into the object, so the caller keeps its BSTR.
    name_ = platform::narrow(*name);
    return S_OK;
  }
  // Detach hands the new string to the caller, who must free it; without it the temporary would
  // free the text as the statement ends.
  STDMETHODIMP getName(BSTR* name) override {
    *name = CComBSTR(name_).Detach();
    return S_OK;
  }
  // The answer is the status itself. Both codes count as success, so callers must compare with
  // S_OK; a total equal to the limit gives S_FALSE.
  STDMETHODIMP isAbove(long limit) override { return total_ > limit ? S_OK : S_FALSE; }
  STDMETHODIMP setFlag(VARIANT_BOOL flag) override {
    // Only VARIANT_TRUE, which is -1, sets the flag; a plain 1 would store false.
    flag_ = flag == VARIANT_TRUE;
    return S_OK;
  }
  STDMETHODIMP getFlag(VARIANT_BOOL* flag) override {
    *flag = flag_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

 private:
  long total_ = 0;
  std::string name_;
  bool flag_ = false;
};

// NoRemove protects the CLSID key shared with other classes when this one is unregistered.
const char kScript[] = R"(
HKCR
{
  PlotraTest.Counter.1 = s 'Counter Class'
  {
    CLSID = s '%CLSID%'
  }
  PlotraTest.Counter = s 'Counter Class'
  {
    CLSID = s '%CLSID%'
    CurVer = s 'PlotraTest.Counter.1'
  }
  NoRemove CLSID
  {
    ForceRemove %CLSID% = s 'Counter Class'
    {
      ProgID = s 'PlotraTest.Counter.1'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
    }
  }
}
)";

// Unregistering needs the replacements too, because the class id is itself a key name in the
// script.
HRESULT updateRegistry(bool registering, const std::string& modulePath) {
  CRegistrar registrar;
  registrar.addReplacement("CLSID", platform::guidToString(kClsidTestCounter));
  registrar.addReplacement("MODULE", modulePath);
  return registering ? registrar.registerScript(kScript) : registrar.unregisterScript(kScript);
}

const SComClassEntry kClasses[] = {
    {kClsidTestCounter, &createComClassFactory<CTestCounter>, "Counter Class", &updateRegistry},
};

}  // namespace

PLOTRA_COM_MODULE(kClasses)
