# The Debian package (cpack -G DEB; scripts/package.sh builds it). Library
# dependencies come from dpkg-shlibdeps; libavfilter, which the program opens
# itself when first needed, is named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME clipweaver)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Quillmark <support@quillmark.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a stretch of video into an animated GIF or still images")
# CPack puts the summary first and indents these lines; an empty line parts paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Clipweaver turns the part of a video marked on its timeline into an animated
GIF, with its own colour reduction, dithering and frame optimisation, or into
numbered still images (JPEG, BMP, GIF, TGA, TIFF, PCX, PNG, ICO). It has a
preview player, trimming, resizing and twelve colour effects.

The package holds the desktop program clipweaver and the command-line program
clipweaver-cli, which converts many videos at once on every core.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://clipweaver.quillmark.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
string(REGEX MATCH "^[0-9]+" AVFILTER_MAJOR "${AVFILTER_VERSION}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libavfilter${AVFILTER_MAJOR}")

# What Debian asks of every package's documentation folder.
set(PACKAGE_CHANGELOG ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${PACKAGE_CHANGELOG}
  COMMAND sh -c "gzip -9n < '${PROJECT_SOURCE_DIR}/packaging/changelog' > '${PACKAGE_CHANGELOG}'"
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${PACKAGE_CHANGELOG})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PACKAGE_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/clipweaver)

include(CPack)
