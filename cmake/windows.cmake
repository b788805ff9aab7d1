# Windows x86-64 parts of the build, included by the top-level CMakeLists.txt
# when the target is Windows (cross-built with cmake/mingw-w64-x86_64.cmake,
# or with MinGW-w64 on Windows itself). Everything comes from outside the
# source tree through cache variables; scripts/build-windows.sh fills them.
enable_language(C)
enable_language(RC)

set(QUORVEL_PACKER "" CACHE FILEPATH
    "The document packer built for the build machine (pack_documents)")
set(QUORVEL_BROTLI_SOURCE_DIR "" CACHE PATH "Unpacked Brotli sources")
set(QUORVEL_WEBVIEW2_SDK_DIR "" CACHE PATH "Installed Microsoft.Web.WebView2 package")
set(QUORVEL_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")

foreach(required QUORVEL_BROTLI_SOURCE_DIR QUORVEL_WEBVIEW2_SDK_DIR)
  if(NOT EXISTS "${${required}}")
    message(FATAL_ERROR "${required} is not set or does not exist: '${${required}}' "
                        "(scripts/build-windows.sh prepares the Windows build)")
  endif()
endforeach()

# Windows 10 is the oldest system the WebView2 runtime supports.
add_compile_definitions(UNICODE _UNICODE _WIN32_WINNT=0x0A00 WINVER=0x0A00 NOMINMAX)
# libstdc++, libgcc and winpthread go into the executables: they need only
# system DLLs.
add_link_options(-static)

file(GLOB BROTLI_COMMON_SOURCES ${QUORVEL_BROTLI_SOURCE_DIR}/c/common/*.c)
file(GLOB BROTLI_DECODER_SOURCES ${QUORVEL_BROTLI_SOURCE_DIR}/c/dec/*.c)
file(GLOB BROTLI_ENCODER_SOURCES ${QUORVEL_BROTLI_SOURCE_DIR}/c/enc/*.c)
add_library(quorvel_brotlidec STATIC ${BROTLI_COMMON_SOURCES} ${BROTLI_DECODER_SOURCES})
target_include_directories(quorvel_brotlidec PUBLIC ${QUORVEL_BROTLI_SOURCE_DIR}/c/include)
target_compile_options(quorvel_brotlidec PRIVATE -w)
set(QUORVEL_BROTLIDEC quorvel_brotlidec)

if(QUORVEL_PACKER)
  add_executable(pack_documents IMPORTED)
  set_target_properties(pack_documents PROPERTIES IMPORTED_LOCATION ${QUORVEL_PACKER})
elseif(CMAKE_CROSSCOMPILING)
  message(FATAL_ERROR "QUORVEL_PACKER must name the packer built for the build machine "
                      "(scripts/build-windows.sh takes it from the native build)")
else()
  # Built on Windows itself: the packer runs here too, with Brotli's encoder
  # from the same sources (the top-level file builds it).
  add_library(quorvel_brotlienc STATIC ${BROTLI_COMMON_SOURCES} ${BROTLI_ENCODER_SOURCES})
  target_include_directories(quorvel_brotlienc PUBLIC ${QUORVEL_BROTLI_SOURCE_DIR}/c/include)
  target_compile_options(quorvel_brotlienc PRIVATE -w)
  set(QUORVEL_BROTLIENC quorvel_brotlienc)
endif()

set(WEBVIEW2_NATIVE_DIR ${QUORVEL_WEBVIEW2_SDK_DIR}/build/native)
set(WEBVIEW2_LOADER_DLL ${WEBVIEW2_NATIVE_DIR}/x64/WebView2Loader.dll)
# The SDK's header includes "EventToken.h"; MinGW-w64 spells it in lower case.
# Written only when it changes, so that configuring again rebuilds nothing.
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/compat/EventToken.h
     CONTENT "// Case-correct name for a header that MinGW-w64 ships in lower case.\n#include <eventtoken.h>\n")

# The Windows shell's COM glue, apart from the window so that tests can drive
# it through fakes of the web view's interfaces.
function(quorvel_add_windows_executables)
  add_library(quorvel_webview2 STATIC src/webview2_glue.cpp src/webview2_options.cpp)
  target_include_directories(quorvel_webview2 SYSTEM PUBLIC
    ${WEBVIEW2_NATIVE_DIR}/include ${CMAKE_CURRENT_BINARY_DIR}/generated/compat)
  target_link_libraries(quorvel_webview2 PUBLIC quorvel_core ole32 shlwapi shell32 uuid)

  add_executable(blackjack-quorvel WIN32
    src/main.cpp src/shell_webview2.cpp ${GENERATED_DIR}/blackjack-quorvel.rc)
  target_link_libraries(blackjack-quorvel PRIVATE quorvel_webview2 user32 gdi32)
  target_link_options(blackjack-quorvel PRIVATE $<$<CONFIG:Release>:-s>)
  set_source_files_properties(${GENERATED_DIR}/blackjack-quorvel.rc PROPERTIES OBJECT_DEPENDS
    "${QUORVEL_ICON_FILE};${QUORVEL_MANIFEST_FILE}")
  # The loader is looked up beside the executable at run time.
  add_custom_command(TARGET blackjack-quorvel POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEBVIEW2_LOADER_DLL}
            $<TARGET_FILE_DIR:blackjack-quorvel>/WebView2Loader.dll
    VERBATIM)

  # dist/: what a Windows user copies to run the program.
  set(DIST_DIR ${CMAKE_BINARY_DIR}/dist)
  configure_file(packaging/windows/README.txt.in ${GENERATED_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  add_custom_target(dist ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:blackjack-quorvel> ${WEBVIEW2_LOADER_DLL}
            ${GENERATED_DIR}/README.txt ${DIST_DIR}/
    COMMAND ${CMAKE_COMMAND} -E copy ${QUORVEL_WEBVIEW2_SDK_DIR}/LICENSE.txt
            ${DIST_DIR}/WebView2Loader-LICENSE.txt
    DEPENDS blackjack-quorvel ${GENERATED_DIR}/README.txt
    COMMENT "Release folder ${DIST_DIR}"
    VERBATIM)
endfunction()
