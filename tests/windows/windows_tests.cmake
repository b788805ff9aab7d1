# Windows tests, included by tests/CMakeLists.txt in the Windows build. Test
# executables run under Wine through the toolchain's emulator, in a prefix of
# their own inside the build folder.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "Wine (Debian's wine64) is needed to run the Windows tests")
endif()
set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)

# A stand-in for the WebView2 runtime, for these tests alone and never in
# dist/: a WebView2Loader.dll put beside a copy of the program runs the whole
# program under Wine, and logs what it does.
add_library(standin_webview2 SHARED
  ${CMAKE_CURRENT_LIST_DIR}/standin/com.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin/objects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin/runtime.cpp)
set_target_properties(standin_webview2 PROPERTIES
  OUTPUT_NAME WebView2Loader PREFIX "" IMPORT_PREFIX "" IMPORT_SUFFIX ".dll.a"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/standin)
target_include_directories(standin_webview2 SYSTEM PRIVATE
  ${WEBVIEW2_NATIVE_DIR}/include ${CMAKE_BINARY_DIR}/generated/compat)
target_link_libraries(standin_webview2 PRIVATE ole32 user32 gdi32)

# Starts a program as Explorer does on a double-click: no console to join,
# no standard handles.
add_executable(start_detached WIN32 ${CMAKE_CURRENT_LIST_DIR}/start_detached.cpp)
target_link_options(start_detached PRIVATE -municode)

# The COM glue of the shell driven through fakes of the web view's interfaces.
add_executable(webview2_tests ${CMAKE_CURRENT_LIST_DIR}/webview2_glue_test.cpp)
target_link_libraries(webview2_tests PRIVATE quorvel_webview2 GTest::gtest_main)
target_compile_definitions(webview2_tests PRIVATE QUORVEL_SITE_DIR="${SITE_DIR}"
  QUORVEL_SDK_LOADER="${WEBVIEW2_LOADER_DLL}"
  QUORVEL_STANDIN_LOADER="$<TARGET_FILE:standin_webview2>")
add_dependencies(webview2_tests standin_webview2)
add_test(NAME webview2 COMMAND webview2_tests)

# The executable's file as Windows reads it, and the release folder.
find_program(NODE node REQUIRED)
add_test(NAME executable COMMAND ${NODE} --test ${CMAKE_CURRENT_LIST_DIR}/executable.test.js)
set_tests_properties(executable PROPERTIES ENVIRONMENT
  "QUORVEL_WINDOWS_BUILD_DIR=${CMAKE_BINARY_DIR}")

if(CMAKE_CROSSCOMPILING)
  # Wine's first start creates the prefix: a set-up step of its own, so its
  # time is no test's.
  add_test(NAME wine-prefix
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine-prefix.sh ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(wine-prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 900)

  # The product executable under Wine, which has no WebView2 runtime.
  add_test(NAME program COMMAND ${NODE} --test ${CMAKE_CURRENT_LIST_DIR}/program.test.js)
  set_tests_properties(program PROPERTIES ENVIRONMENT
    "QUORVEL_WINE=${CMAKE_CROSSCOMPILING_EMULATOR};QUORVEL_WINDOWS_BUILD_DIR=${CMAKE_BINARY_DIR}")

  # The product executable run end to end against the stand-in runtime.
  add_test(NAME window COMMAND ${NODE} --test ${CMAKE_CURRENT_LIST_DIR}/window.test.js)
  set_tests_properties(window PROPERTIES TIMEOUT 900 ENVIRONMENT
    "QUORVEL_WINE=${CMAKE_CROSSCOMPILING_EMULATOR};QUORVEL_WINDOWS_BUILD_DIR=${CMAKE_BINARY_DIR};QUORVEL_STANDIN_DLL=$<TARGET_FILE:standin_webview2>;QUORVEL_START_DETACHED=$<TARGET_FILE:start_detached>")

  # No offer to install Wine's .NET and HTML engines into the prefix.
  set_tests_properties(wine-prefix host webview2 program window PROPERTIES ENVIRONMENT_MODIFICATION
    "WINEPREFIX=set:${WINE_PREFIX};WINEARCH=set:win64;WINEDEBUG=set:-all;WINEDLLOVERRIDES=set:mscoree,mshtml=")
  set_tests_properties(host webview2 program window PROPERTIES FIXTURES_REQUIRED wine)
endif()
