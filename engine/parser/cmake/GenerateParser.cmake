# Runs the ANTLR 2 tool on the grammar (cmake -P).
#
# The tool finds an imported vocabulary only in its output folder, so the
# front end's vocabulary file is copied there first. The tool's messages are
# checked against the list of nondeterminism warnings the grammar is known to
# carry (greedy loops and options the grammar means to be greedy); any other
# warning, or an error, fails the build, since it changes how the parser
# decides.

file(MAKE_DIRECTORY ${OUTPUT_DIR})
get_filename_component(vocabulary_name ${VOCABULARY} NAME)
configure_file(${VOCABULARY} ${OUTPUT_DIR}/${vocabulary_name} COPYONLY)

execute_process(
  COMMAND ${JAVA} -cp ${ANTLR_JAR} antlr.Tool -traceParser -o ${OUTPUT_DIR} ${GRAMMAR}
  WORKING_DIRECTORY ${OUTPUT_DIR}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The parser generator failed:\n${output}${errors}")
endif()

# Keep the warnings without their line numbers, which move with every edit,
# and without the notes on rule results that a caller drops on purpose.
string(REPLACE "\n" ";" lines "${output}${errors}")
set(warnings "")
foreach(line IN LISTS lines)
  if(line MATCHES "returns a value$" OR line MATCHES "^ANTLR Parser Generator" OR line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "^.*CppParser\\.g:[0-9]+(:[0-9]+)?: *" "" line "${line}")
  string(APPEND warnings "${line}\n")
endforeach()
file(WRITE ${OUTPUT_DIR}/CppParser.warnings.txt "${warnings}")
file(READ ${EXPECTED_WARNINGS} expected)
string(REGEX REPLACE "#[^\n]*\n" "" expected "${expected}")
if(NOT warnings STREQUAL expected)
  file(REMOVE ${OUTPUT_DIR}/CppParser.cpp ${OUTPUT_DIR}/CppParser.hpp)
  message(FATAL_ERROR "The grammar's warnings changed; review them (see "
                      "${OUTPUT_DIR}/CppParser.warnings.txt) against ${EXPECTED_WARNINGS}:\n${warnings}")
endif()
