/*
 * Adds the module's AppID keys and type library to the registry or takes them out again, with one
 * script and one library description serving both directions.
 */
#include "host/plotra_registration.h"

#include "platform/registrar.h"

namespace {

const char kAppIdScript[] = R"(
HKCR
{
  NoRemove AppID
  {
    '%APPID%' = s 'Plotra'
    'Plotra.DLL'
    {
      val AppID = s '%APPID%'
    }
  }
}
)";

const platform::STypeLibInfo kTypeLibrary{kLibidPlotra, 1, 0, "Plotra 1.0 Type Library", {}};

}  // namespace

HRESULT updatePlotraRegistry(bool registering, const std::string& modulePath) {
  CRegistrar registrar;
  registrar.addReplacement("APPID", platform::guidToString(kAppidPlotra));
  if (registering) {
    HRESULT result = registrar.registerScript(kAppIdScript);
    if (SUCCEEDED(result)) result = platform::registerTypeLib(kTypeLibrary, modulePath);
    return result;
  }
  // Both removals run even if the first fails; when both fail, the type library's error is
  // returned.
  const HRESULT libraryResult = platform::unregisterTypeLib(kTypeLibrary);
  const HRESULT appIdResult = registrar.unregisterScript(kAppIdScript);
  return FAILED(libraryResult) ? libraryResult : appIdResult;
}
