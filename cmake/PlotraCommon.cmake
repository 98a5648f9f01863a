# Shared compile settings and helpers for every folder of the project.

add_library(plotra_warnings INTERFACE)
target_compile_options(plotra_warnings INTERFACE
  -Wall -Wextra -Wno-unused-parameter)
# CI builds with warnings as errors, so a new warning cannot land.
if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "false")
  set(_plotra_werror_default ON)
else()
  set(_plotra_werror_default OFF)
endif()
option(PLOTRA_WARNINGS_AS_ERRORS "Treat the project's compiler warnings as errors" ${_plotra_werror_default})
if(PLOTRA_WARNINGS_AS_ERRORS)
  target_compile_options(plotra_warnings INTERFACE -Werror)
endif()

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

# plotra_export_only(<target> <script>)
# A shared library exports exactly the names its linker version script lists
# (relinked when the script changes); its own sources are compiled with
# hidden visibility, so only what is marked for export is reachable at all.
# Its own references to what it exports bind to its own definitions (as a
# DLL's do), never to a library loaded before it that exports the same names.
function(plotra_export_only target script)
  get_filename_component(script "${script}" ABSOLUTE)
  target_link_options(${target} PRIVATE "LINKER:--version-script=${script}" "LINKER:-Bsymbolic")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}")
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
