# The include check of cmake/layer_includes.cmake over small trees, each a
# source with one include line and the header it reaches, laid out as the
# real tree is: a line that reaches up the layers, or to an engine library
# the source's library does not stand on, fails the check and is named; a
# line down the order passes.
#
#   cmake -DCHECK=<cmake/layer_includes.cmake> -DWORK=<scratch folder> -P layer_check_test.cmake
cmake_minimum_required(VERSION 3.25)

# Each case: the source, its include line's header, where that header lies,
# and whether the check passes.
set(cases
  # inside the engine: up the order, beside it, and between peers
  "engine/host/src/planted.cpp|host/plotra_app.h|engine/host/app/include/host/plotra_app.h|fails"
  "engine/host/include/host/planted.h|host/view_engine.h|engine/host/engine/include/host/view_engine.h|fails"
  "engine/host/drawing/src/planted.cpp|host/element_kinds.h|engine/host/include/host/element_kinds.h|fails"
  "engine/frontend/src/planted.cpp|parser/unit_parser.h|engine/parser/include/parser/unit_parser.h|fails"
  "engine/frontend/src/planted.cpp|analysis/class_record.h|engine/frontend/analysis/include/analysis/class_record.h|fails"
  "engine/macroviews/src/planted.cpp|functionviews/flow_chart.h|engine/functionviews/include/functionviews/flow_chart.h|fails"
  "engine/host/setting_lines/src/planted.cpp|host/registry_key.h|engine/host/include/host/registry_key.h|fails"
  "engine/host/engine/src/planted.cpp|host/magic_builder_view.h|engine/host/builder/include/host/magic_builder_view.h|fails"
  # by a relative path up out of the source's folder
  "engine/host/src/planted.cpp|../app/include/host/plotra_app.h|engine/host/app/include/host/plotra_app.h|fails"
  # down the order, through any chain
  "engine/host/app/src/planted.cpp|macroviews/macro_theme.h|engine/macroviews/include/macroviews/macro_theme.h|passes"
  "engine/functionviews/src/planted.cpp|host/painter.h|engine/host/drawing/include/host/painter.h|passes"
  "engine/host/engine/src/planted.cpp|parser/unit_parser.h|engine/parser/include/parser/unit_parser.h|passes"
  "engine/host/include/host/planted.h|host/setting_lines.h|engine/host/setting_lines/include/host/setting_lines.h|passes"
  # a library's tests and tools stand outside the engine's order
  "engine/macroviews/tests/planted_test.cpp|host/plotra_app.h|engine/host/app/include/host/plotra_app.h|passes"
  # the layers around the engine
  "platform/src/planted.cpp|host/engine_options.h|engine/host/include/host/engine_options.h|fails"
  "engine/host/app/src/planted.cpp|connectors/diagram_engine.h|connectors/common/include/connectors/diagram_engine.h|fails"
  "headless/src/planted.cpp|host/plotra_app.h|engine/host/app/include/host/plotra_app.h|passes")

set(faults "")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 source)
  list(GET fields 1 header)
  list(GET fields 2 target)
  list(GET fields 3 expected)
  math(EXPR index "${index} + 1")
  set(root "${WORK}/case${index}")
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/${source}" "#include \"${header}\"\n")
  file(WRITE "${root}/${target}" "#pragma once\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${root} -P "${CHECK}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(what "${source} including \"${header}\" (${target})")
  if(expected STREQUAL "passes")
    if(NOT result EQUAL 0)
      list(APPEND faults "${what} should pass, the check says:\n${output}")
    endif()
  elseif(result EQUAL 0)
    list(APPEND faults "${what} should fail the check, which passed it")
  else()
    # The message names the line and the header it reaches.
    string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
    if(NOT flat MATCHES "${source}: '#include \"${header}\"' includes ${target}, a header of ")
      list(APPEND faults "${what} failed the check without naming the line and header:\n${output}")
    endif()
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
