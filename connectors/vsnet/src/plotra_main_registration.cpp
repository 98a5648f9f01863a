// PlotraMain's keys: its AppID, the control class and its ProgIDs, and its
// type library.
#include "platform/registrar.h"
#include "vsnet/plotra_window.h"

namespace {

// NoRemove keeps the shared AppID key when the script is undone, so only the entries beneath it
// go. Names between percent signs are filled in from the replacements set in
// updatePlotraMainRegistry.
const char kAppIdScript[] = R"(
HKCR
{
  NoRemove AppID
  {
    '%APPID%' = s 'PlotraMain'
    'PlotraMain.DLL'
    {
      val AppID = s '%APPID%'
    }
  }
}
)";

// The versioned ProgID and the plain one lead to the same class, and CurVer links the second to
// the first. ForceRemove clears an old class key before writing it anew.
const char kClassScript[] = R"(
HKCR
{
  PlotraMain.CPlotraWindow.1 = s 'CPlotraWindow Class'
  {
    CLSID = s '%CLSID%'
  }
  PlotraMain.CPlotraWindow = s 'CPlotraWindow Class'
  {
    CLSID = s '%CLSID%'
    CurVer = s 'PlotraMain.CPlotraWindow.1'
  }
  NoRemove CLSID
  {
    ForceRemove '%CLSID%' = s 'CPlotraWindow Class'
    {
      ProgID = s 'PlotraMain.CPlotraWindow.1'
      VersionIndependentProgID = s 'PlotraMain.CPlotraWindow'
      ForceRemove 'Programmable'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      val AppID = s '%APPID%'
      ForceRemove 'Control'
      ForceRemove 'ToolboxBitmap32' = s '%MODULE%, 104'
      'MiscStatus' = s '0'
      {
        '1' = s '%OLEMISC%'
      }
      'TypeLib' = s '%LIBID%'
      'Version' = s '1.0'
    }
  }
}
)";

// Recompose on resize, can't link inside, inside-out, activate when visible,
// set client site first.
constexpr unsigned kMiscStatus = 0x1 | 0x10 | 0x80 | 0x100 | 0x20000;

}  // namespace

// The replacements have to be in place before a script runs, as both scripts refer to them.
HRESULT updatePlotraMainRegistry(bool registering, const std::string& modulePath) {
  CRegistrar registrar;
  registrar.addReplacement("MODULE", modulePath);
  registrar.addReplacement("APPID", platform::guidToString(kAppidPlotraMain));
  registrar.addReplacement("CLSID", platform::guidToString(kClsidCPlotraWindow));
  registrar.addReplacement("LIBID", platform::guidToString(kLibidPlotraMain));
  // Written in decimal: the flags add up to 131473.
  registrar.addReplacement("OLEMISC", std::to_string(kMiscStatus));
  const platform::STypeLibInfo library{kLibidPlotraMain, 1, 0, "PlotraMain 1.0 Type Library",
                                       {{uuidof<ICPlotraWindow>(), "ICPlotraWindow"}}};
  if (registering) {
    // Each step runs only if the one before succeeded, and the first failure is returned.
    HRESULT result = registrar.registerScript(kAppIdScript);
    if (SUCCEEDED(result)) result = registrar.registerScript(kClassScript);
    if (SUCCEEDED(result)) result = platform::registerTypeLib(library, modulePath);
    return result;
  }
  // Removal goes in reverse order and tries all three steps even after a failure, so one missing
  // part does not keep the others registered. The earliest failure is the one reported.
  HRESULT result = platform::unregisterTypeLib(library);
  const HRESULT classResult = registrar.unregisterScript(kClassScript);
  const HRESULT appIdResult = registrar.unregisterScript(kAppIdScript);
  return FAILED(result) ? result : FAILED(classResult) ? classResult : appIdResult;
}
