# Layers point down only: platform < engine < connectors, editor, tools and
# the headless host; inside the engine, each static library stands on those
# below it (cmake/layer_includes.cmake names them). Once every folder has
# joined the build, configuring fails if a target of the platform or the
# engine links or takes include folders from a layer above it, if an engine
# library links or takes the include folders of one it does not stand on, or
# if an include line of theirs reaches a header it may not use; and every
# build checks the include lines again, so that an include added since
# configuring fails the build as well. An order of building alone (a test
# that loads every shipped module) is no dependency.

include(${CMAKE_CURRENT_LIST_DIR}/layer_includes.cmake)

# The layer of a place in the source or the build tree (0 when outside them).
function(plotra_layer_of_place place rank_var name_var)
  set(rank 0)
  set(name "")
  foreach(tree IN ITEMS "${PROJECT_BINARY_DIR}" "${PROJECT_SOURCE_DIR}")
    file(RELATIVE_PATH relative "${tree}" "${place}")
    if(NOT relative MATCHES "^\\.\\.(/|$)" AND NOT IS_ABSOLUTE "${relative}")
      plotra_layer_of("${relative}" rank name)
      break()
    endif()
  endforeach()
  set(${rank_var} ${rank} PARENT_SCOPE)
  set(${name_var} "${name}" PARENT_SCOPE)
endfunction()

function(plotra_collect_targets dir out_var)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    plotra_collect_targets("${subdir}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out_var} "${targets}" PARENT_SCOPE)
endfunction()

# The project's targets named in a list of link items, seen
# through generator expressions ($<LINK_ONLY:x>, $<LINK_LIBRARY:F,x>) and
# aliases.
function(plotra_named_targets items out_var)
  set(found "")
  foreach(item IN LISTS items)
    string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" words "${item}")
    foreach(word IN LISTS words)
      if(TARGET "${word}")
        get_target_property(aliased "${word}" ALIASED_TARGET)
        if(aliased)
          set(word "${aliased}")
        endif()
        get_target_property(imported "${word}" IMPORTED)
        if(NOT imported)
          list(APPEND found "${word}")
        endif()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

function(plotra_check_layers)
  set(errors "")
  plotra_collect_targets("${PROJECT_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(source_dir ${target} SOURCE_DIR)
    plotra_layer_of_place("${source_dir}" rank layer)
    plotra_engine_library_of(TARGET ${target} library)
    if(rank EQUAL 0 OR rank GREATER_EQUAL 3)
      continue()
    endif()

    set(items "")
    foreach(property IN ITEMS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(values ${target} ${property})
      if(values)
        list(APPEND items ${values})
      endif()
    endforeach()
    plotra_named_targets("${items}" used)
    foreach(other IN LISTS used)
      get_target_property(other_dir ${other} SOURCE_DIR)
      plotra_layer_of_place("${other_dir}" other_rank other_layer)
      plotra_engine_library_of(TARGET ${other} other_library)
      plotra_engine_misuse("${library}" "${other_library}" misuse)
      if(other_rank GREATER rank)
        file(RELATIVE_PATH other_relative "${PROJECT_SOURCE_DIR}" "${other_dir}")
        list(APPEND errors "${layer} target ${target} links ${other} (${other_relative}), a target of ${other_layer}")
      elseif(misuse)
        list(APPEND errors "${target} links ${other}, ${misuse}")
      endif()
    endforeach()

    foreach(property IN ITEMS INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(values ${target} ${property})
      if(NOT values)
        continue()
      endif()
      foreach(value IN LISTS values)
        string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" value "${value}")
        if(NOT IS_ABSOLUTE "${value}")
          continue()
        endif()
        get_filename_component(value "${value}" ABSOLUTE)
        plotra_layer_of_place("${value}" folder_rank folder_layer)
        file(RELATIVE_PATH value_relative "${PROJECT_SOURCE_DIR}" "${value}")
        plotra_engine_library_of("${value_relative}/" folder_library)
        plotra_engine_misuse("${library}" "${folder_library}" misuse)
        if(folder_rank GREATER rank)
          list(APPEND errors "${layer} target ${target} takes headers from ${value}, a folder of ${folder_layer}")
        elseif(misuse)
          list(APPEND errors "${target} takes headers from ${value_relative}, a folder of ${misuse}")
        endif()
      endforeach()
    endforeach()
  endforeach()

  plotra_check_layer_includes("${PROJECT_SOURCE_DIR}" include_errors)
  list(APPEND errors ${include_errors})
  if(errors)
    list(JOIN errors "\n  " text)
    message(FATAL_ERROR "${PLOTRA_LAYERS_RULE}:\n  ${text}")
  endif()

  # Every build checks the include lines again before the platform builds.
  add_custom_target(plotra_layer_check
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/layer_includes.cmake
    COMMENT "Checking that include lines point down the layers"
    VERBATIM)
  add_dependencies(plotra_platform plotra_layer_check)
endfunction()
