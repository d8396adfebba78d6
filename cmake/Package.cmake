# The Debian package: `cpack -G DEB` in the build folder makes it from what cmake --install puts
# under /usr, with the library dependencies computed by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrilon)
set(CPACK_PACKAGE_VENDOR Halvoran)
set(CPACK_PACKAGE_CONTACT "Halvoran <tavrilon@halvoran.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "search many web search engines at once")
set(CPACK_PACKAGE_DESCRIPTION "Tavrilon 2000 sends one query to every enabled search engine of a
profile and shows each result page in its own browser tab. It lives in the
notification area and searches the clipboard text when Ctrl+Shift+F12 is
pressed in any program. It also opens named groups of sites together.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Installed into a staging DESTDIR under the real prefix, so that the install step sees /usr
# (the desktop entry names /usr/bin/tavrilon).
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
