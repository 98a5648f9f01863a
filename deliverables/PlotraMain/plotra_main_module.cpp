// The module: one class, the tool-window control, over the engine library.
#include "connectors/flat_api_engine.h"
#include "vsnet/plotra_window.h"

namespace {

IConnectorEngine& engine() {
  static CFlatApiEngine flatApi;
  return flatApi;
}

IClassFactory* createFactory() {
  return CComFunctionClassFactory::createObject([] { return CPlotraWindow::createObject(&engine())->unknown(); });
}

const SComClassEntry kClasses[] = {
    {kClsidCPlotraWindow, &createFactory, "CPlotraWindow Class", &updatePlotraMainRegistry},
};

}  // namespace

PLOTRA_COM_MODULE(kClasses)
