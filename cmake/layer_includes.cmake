# Layers point down only: platform < engine < connectors, editor, tools and
# the headless host; inside the engine, each static library includes only
# the libraries it stands on. This file holds the layer of each folder, the
# engine's libraries and the check over include lines;
# cmake/PlotraLayers.cmake adds the check over targets. Run as a script
# (cmake -DROOT=<source dir> -P layer_includes.cmake) it checks the include
# lines alone and fails the build on any wrong one.
cmake_policy(VERSION 3.25)

set(PLOTRA_LAYERS_RULE "Layers point down only (platform < engine < connectors, editor, tools, headless; \
inside the engine, a library includes and links only the libraries it stands on)")

# plotra_layer_of(<path relative to the source dir> <rank var> <name var>)
# The rank of a folder (1 platform, 2 engine, 3 above the engine), or 0 for
# what stands outside the layers (benchmarks, fuzz targets, build helpers).
# The engine library is built in deliverables/Plotra, the connectors' shared
# libraries beside it.
function(plotra_layer_of path rank_var name_var)
  set(rank 0)
  set(name "")
  if(path MATCHES "^platform(/|$)")
    set(rank 1)
    set(name platform)
  elseif(path MATCHES "^(engine|deliverables/Plotra)(/|$)")
    set(rank 2)
    set(name engine)
  elseif(path MATCHES "^(connectors|deliverables|editor|tools|headless)(/|$)")
    set(rank 3)
    string(REGEX MATCH "^[^/]+" name "${path}")
    if(name STREQUAL "deliverables")
      set(name connectors)
    endif()
  endif()
  set(${rank_var} ${rank} PARENT_SCOPE)
  set(${name_var} "${name}" PARENT_SCOPE)
endfunction()

# The engine's static libraries, lowest first, each with the folder that holds
# its public headers (include/) and its sources (src/, the parser's grammar/
# too), its target and the libraries it stands on; what it may include is
# what it stands on, and what those stand on, down to the front end. The
# tests, tools and helpers beside a library stand outside this order (they
# may use any of the engine).
set(PLOTRA_ENGINE_LIBRARIES
  frontend setting_lines registry_key parser analysis host drawing view_engine builder macroviews functionviews app)
set(plotra_engine_frontend engine/frontend plotra_frontend)
set(plotra_engine_setting_lines engine/host/setting_lines plotra_setting_lines)
set(plotra_engine_registry_key engine/host/registry plotra_registry_key frontend)
set(plotra_engine_parser engine/parser plotra_parser frontend)
set(plotra_engine_analysis engine/frontend/analysis plotra_analysis parser)
set(plotra_engine_host engine/host plotra_host setting_lines registry_key analysis)
set(plotra_engine_drawing engine/host/drawing plotra_host_drawing frontend)
set(plotra_engine_view_engine engine/host/engine plotra_view_engine host drawing)
set(plotra_engine_builder engine/host/builder plotra_host_builder host drawing)
set(plotra_engine_macroviews engine/macroviews plotra_macroviews view_engine)
set(plotra_engine_functionviews engine/functionviews plotra_functionviews view_engine)
set(plotra_engine_app engine/host/app plotra_host_app macroviews functionviews builder)

# plotra_engine_library_of(<path relative to the source dir> <name var>)
# The engine library whose headers or sources a path holds, or "".
# plotra_engine_library_of(TARGET <target> <name var>): the one a target
# builds, or "".
function(plotra_engine_library_of)
  if(ARGV0 STREQUAL "TARGET")
    set(field 1)
    set(name_var ${ARGV2})
  else()
    set(field 0)
    set(name_var ${ARGV1})
  endif()
  set(found "")
  foreach(library IN LISTS PLOTRA_ENGINE_LIBRARIES)
    list(GET plotra_engine_${library} ${field} value)
    # A folder holds what lies in its include/, src/ or grammar/.
    if((field EQUAL 1 AND value STREQUAL ARGV1) OR
       (field EQUAL 0 AND ARGV0 MATCHES "^${value}/(include|src|grammar)/"))
      set(found ${library})
      break()
    endif()
  endforeach()
  set(${name_var} "${found}" PARENT_SCOPE)
endfunction()

# plotra_engine_stands_on(<library> <other> <result var>): whether the
# library may use the other: itself, or one it stands on through any chain.
function(plotra_engine_stands_on library other result_var)
  set(result FALSE)
  set(pending ${library})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    if(current STREQUAL other)
      set(result TRUE)
      break()
    endif()
    if(NOT current IN_LIST seen)
      list(APPEND seen ${current})
      set(below ${plotra_engine_${current}})
      list(REMOVE_AT below 0 1)
      list(APPEND pending ${below})
    endif()
  endwhile()
  set(${result_var} ${result} PARENT_SCOPE)
endfunction()

# plotra_engine_misuse(<library> <other> <text var>): "" when the library
# may use the other, else why not.
function(plotra_engine_misuse library other text_var)
  set(text "")
  if(library AND other)
    plotra_engine_stands_on(${library} ${other} allowed)
    if(NOT allowed)
      plotra_engine_stands_on(${other} ${library} below)
      if(below)
        set(text "the ${other} library, above the ${library} library")
      else()
        set(text "the ${other} library, which the ${library} library does not stand on")
      endif()
    endif()
  endif()
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# plotra_check_layer_includes(<source dir> <errors var>)
# Each include line of the platform's and the engine's sources that reaches a
# header of a layer above, or of an engine library that the including one
# does not stand on: by a folder of public headers ("connectors/
# diagram_engine.h" from the engine, "host/plotra_app.h" from the options
# store) or by a relative path up out of the source's folder. A header by
# bare name or by a path inside the source's folder is found beside the
# source or through the target's include folders, which
# cmake/PlotraLayers.cmake checks.
function(plotra_check_layer_includes root errors_var)
  # The public header folders of every layer (each folder's include/), by the
  # first folder of the header paths they hold: "connectors" names
  # connectors/common/include and connectors/common/testing/include.
  file(GLOB_RECURSE all_dirs LIST_DIRECTORIES true
       "${root}/platform/*" "${root}/engine/*" "${root}/connectors/*" "${root}/editor/*"
       "${root}/tools/*" "${root}/headless/*" "${root}/deliverables/*")
  list(FILTER all_dirs INCLUDE REGEX "/include/[^/]+$")
  set(prefixes "")
  foreach(dir IN LISTS all_dirs)
    if(IS_DIRECTORY "${dir}")
      string(REGEX REPLACE "^(.*/include)/([^/]+)$" "\\1" folder "${dir}")
      string(REGEX REPLACE "^(.*/include)/([^/]+)$" "\\2" prefix "${dir}")
      list(APPEND prefixes "${prefix}")
      list(APPEND folders_${prefix} "${folder}")
    endif()
  endforeach()

  file(GLOB_RECURSE sources
       "${root}/platform/*" "${root}/engine/*" "${root}/deliverables/Plotra/*")
  list(FILTER sources INCLUDE REGEX "\\.(h|hh|hpp|hxx|c|cc|cpp|cxx|C|inl|ipp|inc|g|l|ll)$")
  set(errors "")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*/[^>\"]*[>\"]")
    if(NOT lines)
      continue()
    endif()
    file(RELATIVE_PATH relative "${root}" "${source}")
    plotra_layer_of("${relative}" rank layer)
    plotra_engine_library_of("${relative}" library)
    get_filename_component(here "${source}" DIRECTORY)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
      # Where the line may lead: up out of the source's folder by a relative
      # path, else into a folder of public headers; a header the source may
      # include wins, as the target's include folders hold no other.
      set(candidates "")
      if(header MATCHES "(^|/)\\.\\.(/|$)")
        if(EXISTS "${here}/${header}" AND NOT IS_DIRECTORY "${here}/${header}")
          list(APPEND candidates "${here}/${header}")
        endif()
      else()
        string(REGEX MATCH "^[^/]+" prefix "${header}")
        if(prefix IN_LIST prefixes)
          foreach(folder IN LISTS folders_${prefix})
            if(EXISTS "${folder}/${header}" AND NOT IS_DIRECTORY "${folder}/${header}")
              list(APPEND candidates "${folder}/${header}")
            endif()
          endforeach()
        endif()
      endif()
      set(above "")
      foreach(candidate IN LISTS candidates)
        get_filename_component(candidate "${candidate}" REALPATH)
        file(RELATIVE_PATH candidate_relative "${root}" "${candidate}")
        plotra_layer_of("${candidate_relative}" candidate_rank candidate_layer)
        plotra_engine_library_of("${candidate_relative}" candidate_library)
        plotra_engine_misuse("${library}" "${candidate_library}" misuse)
        if(candidate_rank GREATER rank)
          set(above "${candidate_relative}, a header of ${candidate_layer}, above ${layer}")
        elseif(misuse)
          set(above "${candidate_relative}, a header of ${misuse}")
        else()
          set(above "")
          break()
        endif()
      endforeach()
      if(above)
        list(APPEND errors "${relative}: '${line}' includes ${above}")
      endif()
    endforeach()
  endforeach()
  set(${errors_var} "${errors}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  plotra_check_layer_includes("${ROOT}" errors)
  if(errors)
    list(JOIN errors "\n  " text)
    message(FATAL_ERROR "${PLOTRA_LAYERS_RULE}:\n  ${text}")
  endif()
endif()
