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

# The grammar's own code names some of the tool's token sets (the sets rules
# recover to, taken there without the exception). The tool numbers its sets
# in the order it makes them, so an edit to the grammar can give a number to
# another set: each name is written after the tokens it stands for
# ("// tokens: ..." lines), and they must still be that set's, as the tool's
# comment on the set lists them.
file(READ ${GRAMMAR} grammar_text)
file(READ ${OUTPUT_DIR}/CppParser.cpp generated_text)
string(REGEX MATCHALL "(    // tokens: [^\n]*\n)+[^\n]*return _tokenSet_[0-9]+" named_sets "${grammar_text}")
foreach(named IN LISTS named_sets)
  string(REGEX MATCH "_tokenSet_([0-9]+)$" ignored "${named}")
  set(number ${CMAKE_MATCH_1})
  string(REGEX MATCHALL "// tokens: [^\n]*" written "${named}")
  string(REPLACE "// tokens: " "" written "${written}")
  string(REPLACE ";" " " written "${written}")
  string(REGEX REPLACE " +" " " written "${written}")
  string(STRIP "${written}" written)
  if(NOT generated_text MATCHES "_tokenSet_${number}_data_\\[\\] = {[^}]*};\n((// [^\n]*\n)+)")
    file(REMOVE ${OUTPUT_DIR}/CppParser.cpp ${OUTPUT_DIR}/CppParser.hpp)
    message(FATAL_ERROR "The grammar names _tokenSet_${number}, which the parser generator no longer makes")
  endif()
  string(REPLACE "// " "" actual "${CMAKE_MATCH_1}")
  string(REPLACE "\n" " " actual "${actual}")
  string(REGEX REPLACE " +" " " actual "${actual}")
  string(STRIP "${actual}" actual)
  if(NOT actual STREQUAL written)
    file(REMOVE ${OUTPUT_DIR}/CppParser.cpp ${OUTPUT_DIR}/CppParser.hpp)
    message(FATAL_ERROR "The grammar names _tokenSet_${number} for the tokens ${written}, but the parser "
                        "generator's set of that number now holds ${actual}: name the set it now makes for them")
  endif()
endforeach()

# The token sets that the rules' decisions test are declared as the
# runtime's bit sets, whose membership test is a call into the runtime for
# every token looked at; they become CTokenSet, the same sets with the test
# inline (parser/cpp_parser_support.h).
foreach(generated_file CppParser.hpp CppParser.cpp)
  file(READ ${OUTPUT_DIR}/${generated_file} text)
  string(REPLACE "ANTLR_USE_NAMESPACE(antlr)BitSet _tokenSet_" "plotra::parser::CTokenSet _tokenSet_" text "${text}")
  string(REPLACE "ANTLR_USE_NAMESPACE(antlr)BitSet CppParser::_tokenSet_" "plotra::parser::CTokenSet CppParser::_tokenSet_"
                 text "${text}")
  file(WRITE ${OUTPUT_DIR}/${generated_file} "${text}")
endforeach()
