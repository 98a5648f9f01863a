// The package's registration script and its replacements.
#include "vs2005/package_registration.h"

#include <new>
#include <vector>

#include "platform/engine_error.h"
#include "platform/paths.h"
#include "platform/registrar.h"
#include "vs2005/corvexa_ids.h"

namespace {

constexpr size_t kMaxRootPart = 64;

// The keys under the root. The root's own keys are opened around them and
// never removed.
const char kScript[] = R"(%REGHIVE%
{
%REGROOTBEGIN%
  NoRemove Packages
  {
    '%GUID_Package%' = s 'Corvexa'
    {
      val InprocServer32 = s '%MODULE%'
      val CompanyName = s 'Telvaro'
      val ProductName = s 'Corvexa'
      val ProductVersion = s '1.5'
      val MinEdition = s 'Standard'
      SatelliteDll
      {
        val DllName = s '%RESOURCE_DLL%'
        val Path = s '%RESOURCE_PATH%'
      }
    }
  }
  NoRemove Menus
  {
    val '%GUID_Package%' = s ', 1000, 1'
  }
  NoRemove ToolWindows
  {
    ForceRemove '%guidCorvexaTool%' = s '%GUID_Package%'
    {
      val Name = s 'Corvexa Tool Window'
      val Style = s 'Linked'
      val Orientation = s 'Right'
    }
  }
  NoRemove AutoLoadPackages
  {
  }
  NoRemove InstalledProducts
  {
    Corvexa = s '%IDS_OFFICIALNAME%'
    {
      val Package = s '%GUID_Package%'
      val ProductDetails = s '%IDS_PRODUCTDETAILS%'
      val LogoID = s '#400'
      val PID = s ' '
      val UseInterface = d 1
    }
  }
%REGROOTEND%
}
)";

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The root's parts; none when a part is empty or too long.
bool splitRoot(const std::string& root, std::vector<std::string>* parts) {
  size_t start = 0;
  for (;;) {
    const size_t end = root.find('\\', start);
    std::string part = root.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part.size() > kMaxRootPart) return false;
    parts->push_back(std::move(part));
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

HRESULT run(bool registering, const std::string& root, const std::string& modulePath) {
  std::vector<std::string> parts;
  if (!splitRoot(root, &parts)) return E_INVALIDARG;
  // Each part of the root opens a key that is never removed. The parts come
  // from the registration tool's command line: each is written as one quoted
  // name, so no text in it can change what the script writes or removes.
  std::string begin;
  std::string end;
  for (const std::string& part : parts) {
    begin += " NoRemove " + platform::quoteRegistrarName(part) + "\n{\n";
    end += "\n}\n";
  }
  std::string script = kScript;
  replaceAll(script, "%REGROOTEND%", end);
  replaceAll(script, "%REGROOTBEGIN%", begin);

  CRegistrar registrar;
  registrar.addReplacement("REGHIVE", "HKLM");
  registrar.addReplacement("MODULE", modulePath);
  registrar.addReplacement("RESOURCE_PATH", platform::folderPart(modulePath) + "\\");
  registrar.addReplacement("RESOURCE_DLL", satelliteFileName(platform::fileNamePart(modulePath)));
  registrar.addReplacement("GUID_Package", platform::guidToString(CLSID_CorvexaPackage));
  registrar.addReplacement("guidCorvexaTool", platform::guidToString(guidCorvexaTool));
  registrar.addReplacement("IDS_OFFICIALNAME", "#100");
  registrar.addReplacement("IDS_PRODUCTDETAILS", "#102");
  if (registering) return registrar.registerScript(script);
  const HRESULT result = registrar.unregisterScript(script);
  return result == TYPE_E_REGISTRYACCESS ? S_OK : result;
}

}  // namespace

std::string satelliteFileName(const std::string& packageFileName) {
  const size_t dot = packageFileName.rfind('.');
  if (dot == std::string::npos || dot == 0) return packageFileName + "UI";
  return packageFileName.substr(0, dot) + "UI" + packageFileName.substr(dot);
}

HRESULT updateCorvexaRegistry(bool registering, const OLECHAR* root, const std::string& modulePath) {
  try {
    const std::string rootText = root != nullptr ? platform::narrow(root) : std::string(kDefaultRegistryRoot);
    if (rootText.empty()) return E_INVALIDARG;
    return run(registering, rootText, modulePath);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    logCaught("Package registration");
    return E_UNEXPECTED;
  }
}
