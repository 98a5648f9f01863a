# Checks that every path a document names is one of the tree's files or
# folders. Run as a script: cmake -DROOT=<source dir> -DDOC=<document> -P
# doc_paths.cmake. A name in backquotes counts as a path when its first word
# holds a slash or ends like a source or build file; it is found from the
# root or, a name without its leading folders, below any folder of the
# tree. A `*` stands for any one folder. Every path not found is listed and
# the check fails.
cmake_policy(VERSION 3.25)
if(NOT ROOT OR NOT DOC)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -DDOC=<document> -P doc_paths.cmake")
endif()

file(READ "${ROOT}/${DOC}" text)
string(REGEX MATCHALL "`[^`\n]+`" quoted "${text}")

# The tree's files and folders, as paths from the root, each with a slash in
# front so that a name is matched at a folder's edge.
set(tops platform engine connectors editor tools headless content samples bench fuzz scripts .ci cmake
    deliverables tests docs)
set(tree "")
foreach(top IN LISTS tops)
  if(EXISTS "${ROOT}/${top}")
    file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/${top}/*")
    list(APPEND tree "${top}" ${entries})
  endif()
endforeach()
list(TRANSFORM tree PREPEND "/")

set(missing "")
set(count 0)
foreach(item IN LISTS quoted)
  string(REGEX REPLACE "^`([^ ]+).*`$" "\\1" path "${item}")
  if(NOT path MATCHES "/" AND NOT path MATCHES "\\.(cpp|h|def|g|cmake|sh|txt|md|in|json)$")
    continue()
  endif()
  if(path MATCHES "::|\\(")
    continue()  # a qualified name or a call, not a path
  endif()
  string(REGEX REPLACE "/$" "" path "${path}")
  math(EXPR count "${count} + 1")
  if(EXISTS "${ROOT}/${path}")
    continue()
  endif()
  # Below any folder: the path's characters as a pattern, `*` one folder.
  string(REGEX REPLACE "([][+.^$()|?\\\\])" "\\\\\\1" pattern "${path}")
  string(REPLACE "*" "[^/]+" pattern "${pattern}")
  set(found ${tree})
  list(FILTER found INCLUDE REGEX "/${pattern}$")
  if(NOT found)
    list(APPEND missing "${path}")
  endif()
endforeach()

if(missing)
  list(REMOVE_DUPLICATES missing)
  list(JOIN missing "\n  " listed)
  message(FATAL_ERROR "${DOC} names paths the tree does not hold:\n  ${listed}")
endif()
message(STATUS "${DOC}: ${count} paths, all in the tree")
