# Writes the NSIS include OUTPUT that names every file under FOLDER twice: in
# the macro that installs them and in the one that removes them, so that the
# installer holds the folder as it is and the uninstaller deletes only what
# the installer put there.
#   cmake -DFOLDER=<dir> -DOUTPUT=<file.nsh> -P installer-files.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${FOLDER} ${FOLDER}/*)
if(NOT files)
  message(FATAL_ERROR "no files to install in ${FOLDER}")
endif()
list(SORT files)

# A dollar sign in a name is NSIS's variable sign; doubled it is a dollar.
function(windows_path relative result)
  string(REPLACE "$" "$$" relative "${relative}")
  string(REPLACE "/" "\\" path "$INSTDIR/${relative}")
  string(REGEX REPLACE "\\\\$" "" path "${path}")
  set(${result} "${path}" PARENT_SCOPE)
endfunction()

set(install "!macro QUORVEL_INSTALL_FILES\n")
set(remove "!macro QUORVEL_REMOVE_FILES\n")
set(folders)
set(out_path "-")
foreach(file IN LISTS files)
  get_filename_component(folder "${file}" DIRECTORY)
  get_filename_component(name "${file}" NAME)
  if(NOT folder STREQUAL out_path)
    windows_path("${folder}" target)
    string(APPEND install "  SetOutPath \"${target}\"\n")
    set(out_path "${folder}")
  endif()
  set(parent "${folder}")
  while(parent)
    list(APPEND folders "${parent}")
    get_filename_component(parent "${parent}" DIRECTORY)
  endwhile()
  # /oname names the installed file; the source path may start with a slash,
  # which File would otherwise read as an option.
  string(REPLACE "$" "$$" name "${name}")
  string(APPEND install "  File \"/oname=${name}\" \"${FOLDER}/${file}\"\n")
  windows_path("${file}" target)
  string(APPEND remove "  Delete \"${target}\"\n")
endforeach()
# Sub-folders, deepest first; RMDir leaves a folder that still holds anything.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  windows_path("${folder}" target)
  string(APPEND remove "  RMDir \"${target}\"\n")
endforeach()
string(APPEND install "  SetOutPath \"$INSTDIR\"\n!macroend\n")
string(APPEND remove "!macroend\n")
file(WRITE ${OUTPUT} "; Generated from ${FOLDER}.\n${install}${remove}")
