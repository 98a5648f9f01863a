// The module: one class, the add-in, over the engine library.
#include "connectors/flat_api_engine.h"
#include "vc6/ds_addin.h"
#include "vc6/vc6_ids.h"
#include "vc6/vc6_resources.h"

namespace {

IConnectorEngine& engine() {
  // Created on the first call; add-ins made by the factory point to this same engine, so it must
  // outlive them.
  static CFlatApiEngine flatApi;
  return flatApi;
}

IClassFactory* createFactory() {
  return CComFunctionClassFactory::createObject([] { return CDSAddIn::createObject(&engine())->unknown(); });
}

// Here the row itself carries the registry function, passed on through the module macro.
const SComClassEntry kClasses[] = {
    {kClsidDSAddIn, &createFactory, "Corvexa for VC5 and VC6 Developer Studio Add-in", &updateCorvexaVC6Registry},
};

}  // namespace

PLOTRA_COM_MODULE(kClasses)
