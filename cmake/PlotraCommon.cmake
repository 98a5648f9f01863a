# Shared compile settings and helpers for every folder of the project.

add_library(plotra_warnings INTERFACE)
target_compile_options(plotra_warnings INTERFACE
  -Wall -Wextra -Wno-unused-parameter)

# plotra_add_test(<name> SOURCES ... LIBS ...)
# Builds one GoogleTest binary and registers each of its tests with CTest.
function(plotra_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main plotra_warnings)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "PLOTRA_SOURCE_DIR=${CMAKE_SOURCE_DIR};PLOTRA_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
