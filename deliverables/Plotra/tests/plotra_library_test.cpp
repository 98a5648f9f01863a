#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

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
    EXPECT_STREQ(version, "1.0.0.0");
    EXPECT_EQ(::dlclose(library), 0);
  }
  // The variables stay: a library the loader keeps mapped saves its options
  // at exit, into this test's own (by then removed) files.
}

}  // namespace
