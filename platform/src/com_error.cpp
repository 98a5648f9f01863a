// The thread's error object.
#include "platform/com_error.h"

#include "platform/com_object.h"

namespace {

// Keeps one error object for each thread and passes it from the code that fails to the code that
// reports it. Reporting stores a new object over the previous one, and reading moves it out, so an
// error is delivered once.
class CErrorObject : public CComObjectImpl<CErrorObject, IErrorInfo> {
 public:
  CErrorObject(const IID& iid, std::string description) : iid_(iid), description_(std::move(description)) {}

  STDMETHODIMP GetGUID(GUID* guid) override {
    if (guid == nullptr) return E_POINTER;
    *guid = iid_;
    return S_OK;
  }
  STDMETHODIMP GetSource(BSTR* source) override { return text("", source); }
  STDMETHODIMP GetDescription(BSTR* description) override { return text(description_, description); }
  STDMETHODIMP GetHelpFile(BSTR* helpFile) override { return text("", helpFile); }
  STDMETHODIMP GetHelpContext(DWORD* helpContext) override {
    if (helpContext == nullptr) return E_POINTER;
    *helpContext = 0;
    return S_OK;
  }

 private:
  // Each call makes a new BSTR, and Detach hands it to the caller, who has to free it.
  static HRESULT text(const std::string& value, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = CComBSTR(value).Detach();
    return S_OK;
  }

  IID iid_;
  std::string description_;
};

CComPtr<IErrorInfo>& threadError() {
  thread_local CComPtr<IErrorInfo> error;
  return error;
}

}  // namespace

HRESULT SetErrorInfo(DWORD, IErrorInfo* info) {
  // Replaces whatever the thread held before. A null info clears the error.
  threadError() = info;
  return S_OK;
}

HRESULT GetErrorInfo(DWORD, IErrorInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = threadError().Detach();
  // Detach has emptied the thread's slot, so a second call gets null and S_FALSE.
  return *info != nullptr ? S_OK : S_FALSE;
}

namespace platform {

HRESULT reportError(const std::string& description, REFIID iid, HRESULT result) {
  CComPtr<IErrorInfo> error;
  error.Attach(CErrorObject::createObject(iid, description));
  SetErrorInfo(0, error);
  // Passes the code through, so a failing method can report and return in one statement.
  return result;
}

std::string takeErrorDescription() {
  CComPtr<IErrorInfo> error;
  if (GetErrorInfo(0, &error) != S_OK || !error) return std::string();
  CComBSTR description;
  error->GetDescription(&description);
  return description.narrow();
}

}  // namespace platform
