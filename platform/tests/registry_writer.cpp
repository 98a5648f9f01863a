// plotra_registry_writer <database> <prefix> <count>
// Sets <count> DWORD values named <prefix><n> under HKCU\Software\WriterTest,
// each in its own key open and close, as a busy process would.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/registry.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: plotra_registry_writer <database> <prefix> <count>\n");
    return 2;
  }
  platform::setRegistryFile(argv[1]);
  const std::string prefix = argv[2];
  const int count = std::atoi(argv[3]);
  for (int i = 0; i < count; ++i) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\WriterTest", 0, nullptr, 0, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr) != ERROR_SUCCESS) {
      std::fprintf(stderr, "create failed at %d\n", i);
      return 1;
    }
    DWORD value = static_cast<DWORD>(i);
    std::string name = prefix + std::to_string(i);
    LONG rc = RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) {
      std::fprintf(stderr, "set failed at %d: %ld\n", i, rc);
      return 1;
    }
  }
  return 0;
}
