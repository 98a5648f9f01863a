// The package's registration under an IDE's registry root: exactly the keys
// and values the IDE reads, written under the given or the default root,
// replaced when written again, and removed leaving what other packages
// share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry.h"
#include "plotra_test/temp_dir.h"
#include "vs2005/corvexa_ids.h"
#include "vs2005/package_registration.h"

namespace {

// Runs updateCorvexaRegistry against a ScopedRegistry and reads the outcome back through the Win32
// registry calls. The helpers work on HKEY_LOCAL_MACHINE, so a test has to create its
// ScopedRegistry before it uses them. Reads come back as plain text, with markers for a missing
// key or value, which lets expectTree compare the whole tree with one table. The last test leaves
// the registry alone and looks only at how satelliteFileName forms its result.
constexpr char kModule[] = "Z:\\inst\\Corvexa2005.dll";
const std::string kPackage = platform::guidToString(CLSID_CorvexaPackage);
const std::string kTool = platform::guidToString(guidCorvexaTool);

// A null name reads the key's default value. "<no key>" and "<no value>" are kept apart so that a
// test can tell a removed key from one that is still there but holds nothing under that name. A
// number comes back with its type, so a stored 1 reads "dword 1" and can't pass for the text "1".
std::string value(const std::string& key, const char* name = nullptr) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return "<no key>";
  char buffer[1024] = {};
  DWORD size = sizeof buffer;
  DWORD type = 0;
  const LONG status = RegQueryValueEx(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  // Closed before the status is looked at, so the early return below leaves no handle open.
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS) return "<no value>";
  if (type == REG_DWORD) return "dword " + std::to_string(*reinterpret_cast<DWORD*>(buffer));
  return buffer;
}

// Creates the key along with missing parents, or opens it if it exists. It must return void
// because ASSERT_EQ leaves the function by a plain return; a failure here ends this helper and not
// the test that called it.
void setValue(const std::string& key, const char* name, const std::string& text) {
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
            ERROR_SUCCESS);
  // The size of a REG_SZ value counts the terminating null, hence the one added.
  RegSetValueEx(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
  RegCloseKey(handle);
}

// Asks for the subkey at index 0: when even that can't be enumerated, there is none. Values set
// directly on HKEY_LOCAL_MACHINE would go unnoticed.
bool machineIsEmpty() {
  char name[256];
  DWORD size = sizeof name;
  return RegEnumKeyEx(HKEY_LOCAL_MACHINE, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS;
}

// Every key and value of the tree under the root.
void expectTree(const std::string& root, const std::string& module) {
  const std::string package = root + "\\Packages\\" + kPackage;
  const std::string tool = root + "\\ToolWindows\\" + kTool;
  const std::string product = root + "\\InstalledProducts\\Corvexa";
  struct SValue {
    std::string key;
    const char* name;
    std::string expected;
  };
  // The SatelliteDll rows hold for a module named Corvexa2005.dll in Z:\inst, whatever path is
  // passed in: Path is the module's folder with its closing backslash. The AutoLoadPackages row
  // expects "<no value>", which demands that the key exists with no default value; a missing key
  // would read "<no key>" and fail.
  const SValue values[] = {
      {package, nullptr, "Corvexa"},
      {package, "InprocServer32", module},
      {package, "CompanyName", "Telvaro"},
      {package, "ProductName", "Corvexa"},
      {package, "ProductVersion", "1.5"},
      {package, "MinEdition", "Standard"},
      {package + "\\SatelliteDll", "DllName", "Corvexa2005UI.dll"},
      {package + "\\SatelliteDll", "Path", "Z:\\inst\\"},
      {root + "\\Menus", kPackage.c_str(), ", 1000, 1"},
      {tool, nullptr, kPackage},
      {tool, "Name", "Corvexa Tool Window"},
      {tool, "Style", "Linked"},
      {tool, "Orientation", "Right"},
      {root + "\\AutoLoadPackages", nullptr, "<no value>"},
      {product, nullptr, "#100"},
      {product, "Package", kPackage},
      {product, "ProductDetails", "#102"},
      {product, "LogoID", "#400"},
      {product, "PID", " "},
      {product, "UseInterface", "dword 1"},
  };
  for (const SValue& v : values) EXPECT_EQ(value(v.key, v.name), v.expected) << v.key << " " << (v.name ? v.name : "");
}

TEST(Vs2005Registration, TheTreeGoesUnderTheGivenRootIsReplacedWhenWrittenAgainAndComesOffLeavingSharedKeys) {
  plotra_test::ScopedRegistry registry;
  const std::string root = "Software\\Microsoft\\VisualStudio\\8.0";
  // Stands for a package registered earlier by someone else; the last line of the test checks that
  // it outlives the removal.
  setValue(root + "\\Packages\\{11111111-2222-3333-4444-555555555555}", nullptr, "Another package");
  ASSERT_EQ(updateCorvexaRegistry(true, u"Software\\Microsoft\\VisualStudio\\8.0", kModule), S_OK);
  expectTree(root, kModule);
  EXPECT_EQ(value("Software\\Microsoft\\VisualStudio\\9.0"), "<no key>");

  // Written again: the tool window's key is made anew, the rest overwritten.
  setValue(root + "\\ToolWindows\\" + kTool, "Float", "yes");
  // The module now lies one folder deeper, so both InprocServer32 and the satellite's Path have to
  // follow it. The "Float" value planted above can vanish only if the tool window's key is deleted
  // and created again, as overwriting would leave it in place.
  ASSERT_EQ(updateCorvexaRegistry(true, u"Software\\Microsoft\\VisualStudio\\8.0", "Z:\\inst\\v2\\Corvexa2005.dll"), S_OK);
  EXPECT_EQ(value(root + "\\ToolWindows\\" + kTool, "Float"), "<no value>");
  EXPECT_EQ(value(root + "\\Packages\\" + kPackage, "InprocServer32"), "Z:\\inst\\v2\\Corvexa2005.dll");
  EXPECT_EQ(value(root + "\\Packages\\" + kPackage + "\\SatelliteDll", "Path"), "Z:\\inst\\v2\\");

  // Removal is given the first module path although the second was registered last, so it must not
  // depend on the two matching.
  ASSERT_EQ(updateCorvexaRegistry(false, u"Software\\Microsoft\\VisualStudio\\8.0", kModule), S_OK);
  // Reading "<no value>" here means that the shared key itself is still present, now without a
  // default value.
  for (const char* shared : {"Packages", "Menus", "ToolWindows", "AutoLoadPackages", "InstalledProducts"})
    EXPECT_EQ(value(root + "\\" + shared), "<no value>") << shared;
  EXPECT_EQ(value(root + "\\Packages\\" + kPackage), "<no key>");
  EXPECT_EQ(value(root + "\\Menus", kPackage.c_str()), "<no value>");
  EXPECT_EQ(value(root + "\\ToolWindows\\" + kTool), "<no key>");
  EXPECT_EQ(value(root + "\\InstalledProducts\\Corvexa"), "<no key>");
  EXPECT_EQ(value(root + "\\Packages\\{11111111-2222-3333-4444-555555555555}"), "Another package");
}

TEST(Vs2005Registration, WithoutARootTheTreeGoesUnderVisualStudio2008s) {
  plotra_test::ScopedRegistry registry;
  ASSERT_EQ(updateCorvexaRegistry(true, nullptr, kModule), S_OK);
  expectTree("Software\\Microsoft\\VisualStudio\\9.0", kModule);
  ASSERT_EQ(updateCorvexaRegistry(false, nullptr, kModule), S_OK);
  EXPECT_EQ(value("Software\\Microsoft\\VisualStudio\\9.0\\Packages\\" + kPackage), "<no key>");
}

TEST(Vs2005Registration, ARootThatNamesNoKeyIsRefusedBeforeAnythingIsWritten) {
  plotra_test::ScopedRegistry registry;
  // One character over the longest part that is accepted.
  const std::u16string longPart(65, u'x');
  // An empty root, an empty part in the middle, at the end and at the start, and a part that is
  // too long.
  const std::u16string roots[] = {u"", u"Software\\\\VisualStudio", u"Software\\VisualStudio\\", u"\\Software",
                                  u"Software\\" + longPart};
  for (const std::u16string& root : roots) {
    EXPECT_EQ(updateCorvexaRegistry(true, root.c_str(), kModule), E_INVALIDARG) << platform::narrow(root.c_str());
    // Checked after each root, so that a root which did leave keys behind is the one named in the
    // failure.
    EXPECT_TRUE(machineIsEmpty()) << platform::narrow(root.c_str());
  }
  // 64 characters are enough for a part.
  const std::u16string longest = u"Software\\" + std::u16string(64, u'x');
  // The whole root is 73 characters here, which shows that the limit of 64 applies to each part
  // and not to the path.
  EXPECT_EQ(updateCorvexaRegistry(true, longest.c_str(), kModule), S_OK);
}

TEST(Vs2005Registration, APartOfTheRootIsOneKeyNameWhateverItHolds) {
  plotra_test::ScopedRegistry registry;
  setValue("Software\\Precious", "Keep", "me");
  // Text that would close the root's keys and remove another key if the
  // registration read it as part of its script.
  const std::u16string root = u"Software\\x' } ForceRemove Precious { val Keep = s 'gone";
  // The quote, braces and keywords must end up in the key's name as they are. If they were read as
  // script, Precious would be replaced and its Keep value would no longer be "me".
  ASSERT_EQ(updateCorvexaRegistry(true, root.c_str(), kModule), S_OK);
  const std::string rootKey = "Software\\x' } ForceRemove Precious { val Keep = s 'gone";
  EXPECT_EQ(value(rootKey + "\\Packages\\" + kPackage, "InprocServer32"), kModule);
  EXPECT_EQ(value("Software\\Precious", "Keep"), "me");
  // Removal takes the same root text, so it is checked for the same misreading.
  ASSERT_EQ(updateCorvexaRegistry(false, root.c_str(), kModule), S_OK);
  EXPECT_EQ(value("Software\\Precious", "Keep"), "me");
  EXPECT_EQ(value(rootKey + "\\Packages\\" + kPackage), "<no key>");
}

TEST(Vs2005Registration, AWriteTheRegistryRefusesFailsTheRegistration) {
  plotra_test::ScopedRegistry registry;
  // Set after the ScopedRegistry is made and before the call, so the refusal meets the
  // registration's own writes. The Win32 error must come through as an HRESULT: access denied is
  // 5, which gives 0x80070005.
  platform::setLocalMachineWriteDenied(true);
  EXPECT_EQ(updateCorvexaRegistry(true, nullptr, kModule), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
}

// The folder plays no part, as bare file names are passed. A name without an extension gets UI at
// its end.
TEST(Vs2005Registration, TheSatelliteIsThePackagesFileWithUIBeforeItsExtension) {
  EXPECT_EQ(satelliteFileName("Corvexa2005.dll"), "Corvexa2005UI.dll");
  EXPECT_EQ(satelliteFileName("libCorvexa2005.so"), "libCorvexa2005UI.so");
  EXPECT_EQ(satelliteFileName("Corvexa2005"), "Corvexa2005UI");
}

}  // namespace
