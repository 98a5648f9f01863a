// The four entry points of a self-registering COM server. The library serves
// no class; registering writes its application identifier and its (empty)
// type library.
#include "host/plotra_registration.h"
#include "platform/com_object.h"

PLOTRA_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  return platform::moduleGetClassObject(nullptr, 0, clsid, iid, object);
}

PLOTRA_COM_EXPORT HRESULT DllCanUnloadNow() { return platform::moduleLockCount() == 0 ? S_OK : S_FALSE; }

PLOTRA_COM_EXPORT HRESULT DllRegisterServer() {
  return updatePlotraRegistry(true, platform::modulePathOf(reinterpret_cast<const void*>(&DllGetClassObject)));
}

PLOTRA_COM_EXPORT HRESULT DllUnregisterServer() {
  return updatePlotraRegistry(false, platform::modulePathOf(reinterpret_cast<const void*>(&DllGetClassObject)));
}
