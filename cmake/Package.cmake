# The Debian package, built by CPack from the same install as `cmake --install` (with the
# prefix /usr): `cpack --config BUILD/CPackConfig.cmake`; scripts/package does it all.

# What a Debian package has to carry: its copyright file and its changelog (compressed with
# no name or time inside, as Debian does).
set(DOCUVIO_INSTALL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/docuvio-pro)
set(docuvio_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${docuvio_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/debian/changelog > ${docuvio_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
  VERBATIM)
add_custom_target(docuvio_package_docs ALL DEPENDS ${docuvio_changelog})
add_dependencies(docuvio-pro docuvio_package_docs)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${docuvio_changelog}
  DESTINATION ${DOCUVIO_INSTALL_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME docuvio-pro)
set(CPACK_PACKAGE_VENDOR "Docuvio Pro developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "document camera viewer with drawing, snapshots and recording")
# The extended description as Debian shows it: lines of at most 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Docuvio Pro shows the live picture of a USB document camera (a visualiser)\n"
  "in one window and lets a teacher or presenter draw over it or over a white or\n"
  "black board, take snapshots with the drawing, import and export pictures,\n"
  "record the camera and the drawing with microphone sound and play recordings\n"
  "back. Its texts are in English, German, Spanish, French, Japanese, Korean,\n"
  "Russian and Traditional Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Docuvio Pro developers <packages@docuvio.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://docuvio.example.org/)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The shared libraries' packages come from dpkg-shlibdeps; what the program loads by name at
# run time, and the fonts, are in cmake/PackageRelations.cmake.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
