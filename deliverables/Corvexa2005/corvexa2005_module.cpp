// The module: the package class over the engine library, and the exports
// that register it under an IDE's registry root.
#include "connectors/flat_api_engine.h"
#include "platform/com_object.h"
#include "vs2005/corvexa_ids.h"
#include "vs2005/corvexa_package.h"
#include "vs2005/package_registration.h"

// Declared ahead of its definition because modulePath() takes its address.
PLOTRA_COM_EXPORT HRESULT VSDllRegisterServer(LPCOLESTR root);

namespace {

IConnectorEngine& engine() {
  // Built on the first call, not at load; packages made by the factory below share this one object
  // by pointer.
  static CFlatApiEngine flatApi;
  return flatApi;
}

IClassFactory* createFactory() {
  return CComFunctionClassFactory::createObject([] { return CCorvexaPackage::createObject(&engine())->unknown(); });
}

// The last field is null because registration here needs a root, which the VSDll exports pass to
// updateCorvexaRegistry themselves.
const SComClassEntry kClasses[] = {
    {CLSID_CorvexaPackage, &createFactory, "Corvexa Package", nullptr},
};

// The address must be that of a function in this module, since it selects the module whose path is
// registered.
std::string modulePath() { return platform::modulePathOf(reinterpret_cast<const void*>(&VSDllRegisterServer)); }

}  // namespace

PLOTRA_COM_EXPORT HRESULT VSDllRegisterServer(LPCOLESTR root) { return updateCorvexaRegistry(true, root, modulePath()); }

PLOTRA_COM_EXPORT HRESULT VSDllUnregisterServer(LPCOLESTR root) {
  return updateCorvexaRegistry(false, root, modulePath());
}

PLOTRA_COM_EXPORT HRESULT DllRegisterServer() { return VSDllRegisterServer(nullptr); }

PLOTRA_COM_EXPORT HRESULT DllUnregisterServer() { return VSDllUnregisterServer(nullptr); }

// The count follows the table, now 1, so a new row needs no change here.
PLOTRA_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  return platform::moduleGetClassObject(kClasses, sizeof kClasses / sizeof kClasses[0], clsid, iid, object);
}

PLOTRA_COM_EXPORT HRESULT DllCanUnloadNow() { return platform::moduleLockCount() == 0 ? S_OK : S_FALSE; }
