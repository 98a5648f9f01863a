#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host/plotra_registration.h"
#include "platform/com.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/version.h"
#include "plotra_test/temp_dir.h"

namespace {

// The library is loaded with its install folder and registry in a folder of
// the test's own, and driven through the exported (decorated) names of the
// flat API. Whether dlclose really unmaps it is the loader's choice; either
// way the application goes when the library does.
TEST(PlotraLibraryTest, LoadsAndAnswersThroughItsExportedNames) {
  static plotra_test::TempDir dir;
  ::setenv("PLOTRA_INSTALL_DIR", dir.path().c_str(), 1);
  ::setenv("PLOTRA_REGISTRY", dir.host("registry.db").c_str(), 1);
  // An installed library whose version resource says 2.5.0.7.
  std::filesystem::copy_file(PLOTRA_VERSIONED_MODULE, dir.host("libPlotra.so"));

  {
    void* library = ::dlopen(PLOTRA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    auto getCorvexaState = reinterpret_cast<int (*)()>(::dlsym(library, "_Z15getCorvexaStatev"));
    auto getOpenDelay = reinterpret_cast<int (*)()>(::dlsym(library, "_Z12getOpenDelayv"));
    auto setOpenDelay = reinterpret_cast<void (*)(int)>(::dlsym(library, "_Z12setOpenDelayi"));
    auto getVersion = reinterpret_cast<void (*)(char**)>(::dlsym(library, "_Z10getVersionPPc"));
    ASSERT_NE(getCorvexaState, nullptr);
    ASSERT_NE(getOpenDelay, nullptr);
    ASSERT_NE(setOpenDelay, nullptr);
    ASSERT_NE(getVersion, nullptr);

    EXPECT_EQ(getCorvexaState(), 2);
    EXPECT_EQ(getOpenDelay(), 1000);
    setOpenDelay(250);
    EXPECT_EQ(getOpenDelay(), 250);
    char version[50];
    char* target = version;
    getVersion(&target);
    EXPECT_STREQ(version, "2.5.0.7");
    EXPECT_EQ(::dlclose(library), 0);
  }
  // The variables stay: a library the loader keeps mapped saves its options
  // at exit, into this test's own (by then removed) files.
}

// The file as built carries the project's version.
TEST(PlotraLibraryTest, TheBuiltFileCarriesTheProjectsVersion) {
  const std::string path = platform::toWindowsPath(PLOTRA_LIBRARY);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSize(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<unsigned char> block(size);
  ASSERT_TRUE(GetFileVersionInfo(path.c_str(), handle, size, block.data()));
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(info->dwFileVersionMS, (PLOTRA_VERSION_MAJOR << 16u) | PLOTRA_VERSION_MINOR);
  EXPECT_EQ(info->dwFileVersionLS, PLOTRA_VERSION_PATCH << 16u);
}

std::string classesValue(const std::string& key, const char* value = nullptr) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return "<no key>";
  char buffer[1024] = {};
  DWORD size = sizeof buffer - 1;
  const LONG status = RegQueryValueEx(handle, value, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(handle);
  return status == ERROR_SUCCESS ? std::string(buffer) : "<no value>";
}

// A self-registering COM server that serves no class: it registers its
// application identifier and an empty type library, and removes them again.
TEST(PlotraLibraryTest, RegistersItsApplicationIdentifierAndAnEmptyTypeLibrary) {
  // As above: files that outlive the test, should the library stay mapped.
  static plotra_test::TempDir dir;
  ::setenv("PLOTRA_INSTALL_DIR", dir.path().c_str(), 1);
  ::setenv("PLOTRA_REGISTRY", dir.host("registry.db").c_str(), 1);
  const std::string path = platform::toWindowsPath(PLOTRA_LIBRARY);
  HMODULE module = LoadLibrary(path.c_str());
  ASSERT_NE(module, nullptr);
  auto entry = [&](const char* name) { return reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module, name)); };
  ASSERT_NE(entry("DllRegisterServer"), nullptr);
  ASSERT_NE(entry("DllUnregisterServer"), nullptr);
  ASSERT_NE(entry("DllCanUnloadNow"), nullptr);
  auto getClassObject =
      reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(GetProcAddress(module, "DllGetClassObject"));
  ASSERT_NE(getClassObject, nullptr);

  ASSERT_EQ(entry("DllRegisterServer")(), S_OK);
  const std::string appId = platform::guidToString(kAppidPlotra);
  const std::string libId = platform::guidToString(kLibidPlotra);
  EXPECT_EQ(classesValue("AppID\\" + appId), "Plotra");
  EXPECT_EQ(classesValue("AppID\\Plotra.DLL", "AppID"), appId);
  EXPECT_EQ(classesValue("TypeLib\\" + libId + "\\1.0"), "Plotra 1.0 Type Library");
  EXPECT_EQ(classesValue("TypeLib\\" + libId + "\\1.0\\0\\win32"), path);

  void* factory = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(kAppidPlotra, uuidof<IClassFactory>(), &factory),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr);
  EXPECT_EQ(entry("DllCanUnloadNow")(), S_OK);

  ASSERT_EQ(entry("DllUnregisterServer")(), S_OK);
  EXPECT_EQ(classesValue("AppID\\" + appId), "<no key>");
  EXPECT_EQ(classesValue("AppID\\Plotra.DLL"), "<no key>");
  EXPECT_EQ(classesValue("TypeLib\\" + libId), "<no key>");
  EXPECT_EQ(classesValue("AppID"), "<no value>");
  FreeLibrary(module);
}

// A connector links the engine library and exports entry points of the same
// names; loaded first, its names come first in the loader's search. The
// engine still registers itself, not the connector.
TEST(PlotraLibraryTest, RegistersItsOwnFileWhenAConnectorWithTheSameEntryPointsLoadedIt) {
  static plotra_test::TempDir dir;
  ::setenv("PLOTRA_INSTALL_DIR", dir.path().c_str(), 1);
  ::setenv("PLOTRA_REGISTRY", dir.host("registry.db").c_str(), 1);
  HMODULE connector = LoadLibrary(platform::toWindowsPath(PLOTRA_CONNECTOR_LIBRARY).c_str());
  ASSERT_NE(connector, nullptr);
  const std::string path = platform::toWindowsPath(PLOTRA_LIBRARY);
  HMODULE module = LoadLibrary(path.c_str());
  ASSERT_NE(module, nullptr);
  auto entry = [&](const char* name) { return reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module, name)); };
  ASSERT_NE(entry("DllRegisterServer"), nullptr);
  ASSERT_EQ(entry("DllRegisterServer")(), S_OK);
  EXPECT_EQ(classesValue("TypeLib\\" + platform::guidToString(kLibidPlotra) + "\\1.0\\0\\win32"), path);
  ASSERT_EQ(entry("DllUnregisterServer")(), S_OK);
  FreeLibrary(module);
  FreeLibrary(connector);
}

}  // namespace
