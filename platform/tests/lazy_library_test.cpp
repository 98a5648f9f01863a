// A library the platform opens on first use that is not there, or lacks a
// function, ends the process with a line that names it, as the loader would
// have at the start of the process: nothing goes on with a null function.
#include <gtest/gtest.h>

#include "lazy_library.h"

TEST(LazyLibrary, AMissingLibraryOrFunctionEndsTheProcessNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(platform::lazy::openLibrary("libplotra-not-installed.so.0"),
               "plotra: cannot load libplotra-not-installed\\.so\\.0");
  void* c = platform::lazy::openLibrary("libc.so.6");
  ASSERT_NE(c, nullptr);
  EXPECT_NE(platform::lazy::findFunction(c, "libc.so.6", "strlen"), nullptr);
  EXPECT_DEATH(platform::lazy::findFunction(c, "libc.so.6", "plotra_no_such_function"),
               "plotra: libc\\.so\\.6 has no function plotra_no_such_function");
}
