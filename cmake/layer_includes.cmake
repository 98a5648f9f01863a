# Layers point down only: platform < engine < connectors, editor, tools and
# the headless host. This file holds the layer of each folder and the check
# over include lines; cmake/PlotraLayers.cmake adds the check over targets.
# Run as a script (cmake -DROOT=<source dir> -P layer_includes.cmake) it checks
# the include lines alone and fails the build on any wrong one.
cmake_policy(VERSION 3.25)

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

# plotra_check_layer_includes(<source dir> <errors var>)
# Each include line of the platform's and the engine's sources that reaches a
# header of a layer above: by a folder of that layer's public headers
# ("connectors/diagram_engine.h" from the engine) or by a relative path up
# out of the source's folder. A header by bare name or by a path inside the
# source's folder is found beside the source or through the target's include
# folders, which cmake/PlotraLayers.cmake checks.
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
    get_filename_component(here "${source}" DIRECTORY)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
      # Where the line may lead: up out of the source's folder by a relative
      # path, else into a folder of public headers; a header of the source's
      # own layer or one below wins, as the target's include folders hold
      # none above it.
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
        if(candidate_rank GREATER rank)
          set(above "${candidate_relative}, a header of ${candidate_layer}")
        else()
          set(above "")
          break()
        endif()
      endforeach()
      if(above)
        list(APPEND errors "${relative}: '${line}' includes ${above}, above ${layer}")
      endif()
    endforeach()
  endforeach()
  set(${errors_var} "${errors}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  plotra_check_layer_includes("${ROOT}" errors)
  if(errors)
    list(JOIN errors "\n  " text)
    message(FATAL_ERROR "Layers point down only (platform < engine < connectors, editor, tools, headless):\n  ${text}")
  endif()
endif()
