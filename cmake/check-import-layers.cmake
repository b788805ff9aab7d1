# Fails when a module of a bundle imports across the page's layers, naming the
# import and the rule it breaks. Reads the metafile esbuild writes for the
# bundle (metafile-imports.cmake). A module's layer is known from where it
# sits in the app folder:
#   exact/...         the exact engine: imports nothing outside exact/;
#   .../view/...      a view or panel: it may touch the page, and may import
#                     decisions and other views;
#   a file at the top the wiring (boot.js, render.js): imports anything;
#   anything else     a decision: plain functions and state, no page; imports
#                     decisions (and the exact engine) only.
# A worker's bundle (WORKER=ON) holds no view and no wiring at all. Modules
# outside the app folder (the worker's script, bundled as text) have no layer.
#   cmake -DMETAFILE=<metafile.json> -DAPP=<app folder as esbuild names it>
#         [-DWORKER=ON] -P cmake/check-import-layers.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT METAFILE OR NOT APP)
  message(FATAL_ERROR
    "usage: cmake -DMETAFILE=<esbuild metafile> -DAPP=<app folder> [-DWORKER=ON] -P check-import-layers.cmake")
endif()

# The layer of a module, by its path as the metafile names it.
function(layer_of path out)
  string(LENGTH "${APP}/" prefix_length)
  string(FIND "${path}" "${APP}/" at)
  if(NOT at EQUAL 0)
    set(${out} "outside" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${path}" ${prefix_length} -1 inside)
  if(inside MATCHES "^exact/")
    set(${out} "exact engine" PARENT_SCOPE)
  elseif(inside MATCHES "(^|/)view/")
    set(${out} "view" PARENT_SCOPE)
  elseif(NOT inside MATCHES "/")
    set(${out} "wiring" PARENT_SCOPE)
  else()
    set(${out} "decision" PARENT_SCOPE)
  endif()
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/metafile-imports.cmake")
read_metafile_imports("${METAFILE}")

set(refused)
set(i 0)
foreach(name IN LISTS metafile_modules)
  layer_of("${name}" from)
  if(WORKER AND (from STREQUAL "view" OR from STREQUAL "wiring"))
    list(APPEND refused "the worker's script bundles ${name} (${from}): a worker has no page")
  endif()
  foreach(path IN LISTS metafile_imports_${i})
    layer_of("${path}" to)
    set(rule "")
    if(from STREQUAL "exact engine" AND NOT to STREQUAL "exact engine")
      set(rule "the exact engine imports nothing outside exact/")
    elseif(from STREQUAL "decision" AND (to STREQUAL "view" OR to STREQUAL "wiring"))
      set(rule "a decision imports no view, panel or wiring")
    elseif(from STREQUAL "view" AND to STREQUAL "wiring")
      set(rule "a view or panel imports no wiring")
    endif()
    if(rule)
      list(APPEND refused "${name} (${from}) imports ${path} (${to}): ${rule}")
    endif()
  endforeach()
  math(EXPR i "${i} + 1")
endforeach()

if(refused)
  list(JOIN refused "\n  " lines)
  message(FATAL_ERROR "import across layers:\n  ${lines}")
endif()
