# The Debian package, made from the install by `cpack -G DEB` in the build
# folder (scripts/package.sh builds, checks and tries it): tebra_VERSION_ARCH.deb,
# its dependencies found by dpkg-shlibdeps, the Debian changelog and copyright
# beside the README.
set(TEBRA_PACKAGING ${CMAKE_CURRENT_LIST_DIR})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${TEBRA_PACKAGING}/changelog ${CMAKE_BINARY_DIR}/packaging/changelog
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/changelog
  DEPENDS ${TEBRA_PACKAGING}/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${TEBRA_PACKAGING}/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${TEBRA_PACKAGING}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME tebra)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tebra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "TEBRA maintainers <maintainers@users.noreply.c-seed-c65f9163.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen editor for pictures made of characters")
# The extended description; cpack indents its lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "TEBRA draws text art in single-byte and Shift-JIS double-byte characters
on a Sheet, with the keyboard and the mouse, in an xterm-compatible terminal.
It was born on the NEC PC-9801 under MS-DOS and runs on an emulated PC-9801.

tebra-script runs the same editor headless, driven by a script, and
tebra-shot turns a drawing into a picture, a web page or UTF-8 text.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts of the pictures (without them tebra-shot says so; Debian has
# packages recommend X fonts, never depend on them), a terminal and a font
# that draws Japanese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-shinonome, xterm | x-terminal-emulator, fonts-ipafont-gothic")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
