// Error objects: what a COM call that fails says about why. The callee sets
// the thread's error object before it returns the failure; the caller takes
// it with GetErrorInfo (which leaves none behind).
#pragma once

#include <string>

#include "platform/com.h"

struct IErrorInfo : public IUnknown {
  PLOTRA_INTERFACE(IErrorInfo, IUnknown, "1cf2b120-547d-101b-8e65-08002b2bd119");
  STDMETHOD(GetGUID)(GUID* guid) = 0;
  STDMETHOD(GetSource)(BSTR* source) = 0;
  STDMETHOD(GetDescription)(BSTR* description) = 0;
  STDMETHOD(GetHelpFile)(BSTR* helpFile) = 0;
  STDMETHOD(GetHelpContext)(DWORD* helpContext) = 0;
};

// The thread's error object: set (null clears it), or taken (S_FALSE and
// null when there is none).
HRESULT SetErrorInfo(DWORD reserved, IErrorInfo* info);
HRESULT GetErrorInfo(DWORD reserved, IErrorInfo** info);

namespace platform {

// Sets an error object with the description for the interface, and answers
// the result (as a failing method returns it).
HRESULT reportError(const std::string& description, REFIID iid, HRESULT result);
// Takes the thread's error object and answers its description ("" when
// there is none).
std::string takeErrorDescription();

}  // namespace platform
