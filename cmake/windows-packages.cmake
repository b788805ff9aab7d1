# The two Windows packages of the release folder dist/, included by the
# top-level CMakeLists.txt in the Windows build and built on request
# (scripts/package.sh builds them):
#   cmake --build build-windows --target windows-zip installer
# Both land in build-windows/release/. The zip holds dist/ as it is; the
# installer (NSIS) installs exactly dist/'s files for the current user, and its
# uninstaller removes exactly those again.
set(QUORVEL_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(QUORVEL_RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
set(QUORVEL_ZIP_FILE ${QUORVEL_RELEASE_DIR}/${QUORVEL_APP_ID}-${PROJECT_VERSION}-windows-x64.zip)
set(QUORVEL_INSTALLER_FILE ${QUORVEL_RELEASE_DIR}/${QUORVEL_APP_ID}-${PROJECT_VERSION}-setup.exe)

# The folder's files are listed when the target runs, not when CMake
# configures: dist/ is remade by every build.
add_custom_target(windows-zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVEL_RELEASE_DIR}
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${QUORVEL_DIST_DIR} -DZIP=${QUORVEL_ZIP_FILE}
          -P ${CMAKE_CURRENT_LIST_DIR}/zip-folder.cmake
  COMMENT "Zip of the release folder: ${QUORVEL_ZIP_FILE}"
  VERBATIM)
add_dependencies(windows-zip dist)

# The oldest WebView2 Runtime the program accepts, as the program's code names it.
file(STRINGS src/webview2_glue.h minimum_runtime
     REGEX "kMinimumRuntimeVersion = L\"[0-9.]+\"")
string(REGEX MATCH "[0-9]+(\\.[0-9]+)+" QUORVEL_MINIMUM_WEBVIEW2_VERSION "${minimum_runtime}")
if(NOT QUORVEL_MINIMUM_WEBVIEW2_VERSION)
  message(FATAL_ERROR "no kMinimumRuntimeVersion in src/webview2_glue.h")
endif()

find_program(MAKENSIS makensis)
set(QUORVEL_INSTALLER_FILES ${GENERATED_DIR}/installer-files.nsh)
configure_file(packaging/windows/installer.nsi.in ${GENERATED_DIR}/installer.nsi @ONLY)
if(MAKENSIS)
  add_custom_target(installer
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVEL_RELEASE_DIR}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${QUORVEL_DIST_DIR} -DOUTPUT=${QUORVEL_INSTALLER_FILES}
            -P ${CMAKE_CURRENT_LIST_DIR}/installer-files.cmake
    COMMAND ${MAKENSIS} -V2 ${GENERATED_DIR}/installer.nsi
    COMMENT "Installer: ${QUORVEL_INSTALLER_FILE}"
    VERBATIM)
else()
  add_custom_target(installer
    COMMAND ${CMAKE_COMMAND} -E echo "makensis (NSIS) is needed to build the installer"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
add_dependencies(installer dist)
