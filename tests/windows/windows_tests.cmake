# Windows tests, included by tests/CMakeLists.txt in the Windows build. Test
# executables run under Wine through the toolchain's emulator, in a prefix of
# their own inside the build folder.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "Wine (Debian's wine64) is needed to run the Windows tests")
endif()
set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)

# The COM glue of the shell driven through fakes of the web view's interfaces.
add_executable(webview2_tests ${CMAKE_CURRENT_LIST_DIR}/webview2_glue_test.cpp)
target_link_libraries(webview2_tests PRIVATE quorvel_webview2 GTest::gtest_main)
target_compile_definitions(webview2_tests PRIVATE QUORVEL_SITE_DIR="${SITE_DIR}")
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

  # No offer to install Wine's .NET and HTML engines into the prefix.
  set_tests_properties(wine-prefix host webview2 program PROPERTIES ENVIRONMENT_MODIFICATION
    "WINEPREFIX=set:${WINE_PREFIX};WINEARCH=set:win64;WINEDEBUG=set:-all;WINEDLLOVERRIDES=set:mscoree,mshtml=")
  set_tests_properties(host webview2 program PROPERTIES FIXTURES_REQUIRED wine)
endif()
