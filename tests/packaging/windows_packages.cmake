# The Windows zip and installer in build-packages/ (scripts/package.sh),
# checked by the Windows build's CTest: the installer runs under Wine, in the
# prefix of the Windows tests.
if(CMAKE_CROSSCOMPILING)
  find_program(NODE node REQUIRED)
  add_test(NAME packaging.windows
           COMMAND ${NODE} --test ${CMAKE_CURRENT_LIST_DIR}/windows-packages.test.js)
  set_tests_properties(packaging.windows PROPERTIES
    FIXTURES_REQUIRED wine
    TIMEOUT 900
    ENVIRONMENT "QUORVEL_WINE=${CMAKE_CROSSCOMPILING_EMULATOR};QUORVEL_WINDOWS_BUILD_DIR=${CMAKE_BINARY_DIR};QUORVEL_PACKAGE_DIR=${CMAKE_SOURCE_DIR}/build-packages;QUORVEL_VERSION=${PROJECT_VERSION};QUORVEL_WEBVIEW2_SDK_DIR=${QUORVEL_WEBVIEW2_SDK_DIR}"
    ENVIRONMENT_MODIFICATION
      "WINEPREFIX=set:${CMAKE_BINARY_DIR}/wine-prefix;WINEARCH=set:win64;WINEDEBUG=set:-all;WINEDLLOVERRIDES=set:mscoree,mshtml=")
endif()
