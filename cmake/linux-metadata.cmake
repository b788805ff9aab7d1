# What an installed Linux program carries besides itself, included by the
# top-level CMakeLists.txt: the AppStream component that software centres
# list, the manual page, and the copyright file and changelog that Debian's
# policy asks of every package. The texts come from packaging/ and the
# project's identity; the compressed ones are made here, at configure time.

# AppStream wants a reverse-DNS component id; the desktop entry keeps the
# program's own name, which is also its window class and data folder.
set(QUORVEL_APPSTREAM_ID "io.github.quorvel.BlackjackQuorvel")
set(QUORVEL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${QUORVEL_APP_ID})
string(SUBSTRING "${QUORVEL_RELEASE_DATE}" 0 4 QUORVEL_RELEASE_YEAR)
string(TIMESTAMP QUORVEL_RELEASE_TIME "%a, %d %b %Y 00:00:00 +0000" UTC)

# The long description, one text for the Debian package and the AppStream
# component: paragraphs apart by an empty line.
set(QUORVEL_DESCRIPTION_FILE ${CMAKE_CURRENT_SOURCE_DIR}/packaging/description.txt)
file(READ ${QUORVEL_DESCRIPTION_FILE} description)
string(STRIP "${description}" description)
set(plain "${description}")
string(REPLACE "&" "&amp;" description "${description}")
string(REPLACE "<" "&lt;" description "${description}")
string(REPLACE ">" "&gt;" description "${description}")
string(REGEX REPLACE "\n[ \t]*\n" "\r" description "${description}")
string(REPLACE "\n" " " description "${description}")
string(REPLACE "\r" "</p>\n    <p>" description "${description}")
set(QUORVEL_DESCRIPTION_XML "<p>${description}</p>")
# For the manual page: a paragraph break is .PP, and no line may start as a
# request does (with a dot or an apostrophe).
string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" plain "${plain}")
string(REGEX REPLACE "\n[ \t]*\n" "\n.PP\n" QUORVEL_DESCRIPTION_ROFF "${plain}")
string(TOLOWER "${QUORVEL_SUMMARY}" QUORVEL_SUMMARY_ROFF)
# The copyright file names a licence by its short name.
string(REGEX REPLACE "^LicenseRef-" "" QUORVEL_LICENSE_NAME "${QUORVEL_LICENSE}")

set(metainfo ${GENERATED_DIR}/${QUORVEL_APPSTREAM_ID}.metainfo.xml)
configure_file(packaging/linux/metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and changelogs are installed compressed with gzip -9n: no name
# or time in the header, so the same text gives the same bytes.
function(quorvel_gzip input output)
  execute_process(COMMAND gzip -9n INPUT_FILE ${input} OUTPUT_FILE ${output}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${input}: ${status}")
  endif()
endfunction()

configure_file(packaging/linux/blackjack-quorvel.1.in ${GENERATED_DIR}/${QUORVEL_APP_ID}.1 @ONLY)
quorvel_gzip(${GENERATED_DIR}/${QUORVEL_APP_ID}.1 ${GENERATED_DIR}/${QUORVEL_APP_ID}.1.gz)
install(FILES ${GENERATED_DIR}/${QUORVEL_APP_ID}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

configure_file(packaging/linux/copyright.in ${GENERATED_DIR}/copyright @ONLY)
install(FILES ${GENERATED_DIR}/copyright DESTINATION ${QUORVEL_DOC_DIR})

configure_file(packaging/linux/changelog.in ${GENERATED_DIR}/changelog @ONLY)
quorvel_gzip(${GENERATED_DIR}/changelog ${GENERATED_DIR}/changelog.gz)
install(FILES ${GENERATED_DIR}/changelog.gz DESTINATION ${QUORVEL_DOC_DIR})
