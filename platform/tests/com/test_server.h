// The interfaces of the small COM server the COM tests load.
#pragma once

#include "platform/com_dispatch.h"

inline constexpr GUID kClsidTestCounter = platform::guid("5f0c3e2a-7d41-4b8e-9a36-1c2d3e4f5a6b");

// Counts and names things; dual.
struct ITestCounter : public IDispatch {
  PLOTRA_INTERFACE(ITestCounter, IDispatch, "0a9b8c7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d");
  STDMETHOD(add)(long amount) = 0;
  STDMETHOD(getTotal)(long* total) = 0;
  STDMETHOD(setName)(BSTR* name) = 0;
  STDMETHOD(getName)(BSTR* name) = 0;
  STDMETHOD(isAbove)(long limit) = 0;  // S_OK or S_FALSE
  STDMETHOD(setFlag)(VARIANT_BOOL flag) = 0;
  STDMETHOD(getFlag)(VARIANT_BOOL* flag) = 0;
};

// The events the counter's source interface fires.
inline constexpr GUID kDiidTestCounterEvents = platform::guid("3c4d5e6f-7081-4923-a4b5-c6d7e8f90a1b");
