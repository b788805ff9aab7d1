# Writes the zip ZIP of every file under FOLDER, their paths relative to it:
#   cmake -DFOLDER=<dir> -DZIP=<file> -P zip-folder.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${FOLDER} ${FOLDER}/*)
if(NOT files)
  message(FATAL_ERROR "nothing to zip in ${FOLDER}")
endif()
list(SORT files)
file(REMOVE ${ZIP})
# Paths are taken as given, relative to the working folder.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip -- ${files}
                WORKING_DIRECTORY ${FOLDER} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${ZIP})
  message(FATAL_ERROR "could not write ${ZIP}")
endif()
