# What `cmake --install` puts where, and the Debian package built from it
# with `cpack -G DEB` (scripts/package).
include(GNUInstallDirs)

set(sprout_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/sprout)

# Debian wants manual pages and its changelog compressed, reproducibly.
set(compressed)
foreach(source man/sprout.1 man/sprout-render.1 packaging/changelog.Debian)
  get_filename_component(name ${source} NAME)
  set(output ${PROJECT_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/${source} > ${output}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND compressed ${output})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})

install(FILES ${PROJECT_BINARY_DIR}/packaging/sprout.1.gz
              ${PROJECT_BINARY_DIR}/packaging/sprout-render.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz packaging/copyright
        DESTINATION ${sprout_doc_dir})
install(DIRECTORY examples/ DESTINATION ${sprout_doc_dir}/examples FILES_MATCHING PATTERN "*.txt")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sprout)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "sprout developers <sprout@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive viewer for bracketed L-systems")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "sprout draws a program of rewriting rules and a string with a turtle in a\n"
  "window; a click on the tip of a segment rewrites its branch once, so the\n"
  "plant grows where you click. sprout-render draws the same pictures without\n"
  "a display into PNG files and animated GIFs, and points out likely mistakes\n"
  "in a program.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
include(CPack)
