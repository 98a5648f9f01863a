// The settings the headless host gives the engine for a zoom ratio: written
// into the run's own registry, a copy of the one the user named, which stays
// as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "headless/run_settings.h"
#include "host/engine_options.h"
#include "platform/registry.h"
#include "plotra_test/temp_dir.h"

namespace {

constexpr char kOptionsKey[] = "Software\\Corvexa";

void storeNumber(const char* name, DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

std::optional<DWORD> storedNumber(const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kOptionsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD value = 0;
  DWORD size = sizeof value;
  const LONG found = RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return found == ERROR_SUCCESS ? std::optional<DWORD>(value) : std::nullopt;
}

TEST(HeadlessSettingsTest, ARatioGoesIntoACopyOfTheNamedRegistryWhichStaysAsItWas) {
  plotra_test::TempDir folder;
  const std::string user = folder.host("user.db");
  const std::string run = folder.host("run.db");
  platform::setRegistryFile(user);
  storeNumber("Flow Sequence", 4);
  storeNumber("Flow Full", 0);
  storeNumber("Macro View Sort", 2);

  std::string error;
  ASSERT_TRUE(platform::copyRegistryFile(user, run, error)) << error;
  platform::setRegistryFile(run);
  ASSERT_TRUE(headless::writeFunctionViewRatio(16, error)) << error;
  {
    // What the engine reads as it loads: the ratio, with the user's other
    // settings.
    CEngineOptions options(folder.win("Plotra.dll"));
    EXPECT_EQ(options.flowSequence, 16);
    EXPECT_EQ(options.nsdRatio, 16);
    EXPECT_TRUE(options.flowFull);
    EXPECT_EQ(options.macroViewSort, 2);
  }

  platform::setRegistryFile(user);
  EXPECT_EQ(storedNumber("Flow Sequence"), 4u);
  EXPECT_EQ(storedNumber("Flow Full"), 0u);
  EXPECT_EQ(storedNumber("NSD Ratio"), std::nullopt);
  platform::setRegistryFile("");

  // What is no registry is refused with the reason, and so is a target
  // that cannot be written.
  folder.write("notes.db", std::string(2000, 'x'));
  EXPECT_FALSE(platform::copyRegistryFile(folder.host("notes.db"), folder.host("other.db"), error));
  EXPECT_NE(error.find("not a database"), std::string::npos) << error;
  EXPECT_FALSE(platform::copyRegistryFile(user, folder.host("none/run.db"), error));
  EXPECT_NE(error.find("unable to open"), std::string::npos) << error;
}

}  // namespace
