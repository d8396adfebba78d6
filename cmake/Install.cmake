# What `cmake --install` puts under the prefix: the two programs, the shipped data that seeds
# every user's program folder, and what the desktop needs to list the program: the desktop entry,
# the icon in the hicolor theme, the AppStream metainfo and the man pages.
install(TARGETS tavrilon tavrilon-catalogue RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(shipped_files ${TAVRILON_DATA_FILES} ${TAVRILON_MAKER_FILES})
list(TRANSFORM shipped_files PREPEND ${CMAKE_SOURCE_DIR}/data/)
install(FILES ${shipped_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrilon)

# The desktop entry names the executable by its full installed path, known only when installing
# (a package installs under its own prefix). The launcher entry the program writes for itself
# at every start has the same file name and, installed, the same content.
install(CODE "
    cmake_path(SET exec NORMALIZE \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tavrilon\")
    set(EXEC \"\${exec}\")
    set(ICON tavrilon)
    set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/tavrilon.desktop\")
    message(STATUS \"Installing: \${entry}\")
    configure_file(\"${CMAKE_SOURCE_DIR}/data/tavrilon.desktop.in\" \"\${entry}\" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${entry}\")
")

# The icon: the drawing itself and the pixel sizes that menus and panels ask for.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(TAVRILON_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icon_pngs)
foreach(size ${TAVRILON_ICON_SIZES})
    set(png ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/tavrilon.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps
        COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png}
            ${CMAKE_SOURCE_DIR}/data/tavrilon.svg
        DEPENDS ${CMAKE_SOURCE_DIR}/data/tavrilon.svg VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES data/tavrilon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(TAVRILON_APPSTREAM_ID org.halvoran.tavrilon)
configure_file(data/tavrilon.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/${TAVRILON_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${TAVRILON_APPSTREAM_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Man pages, compressed as Debian keeps them.
set(man_pages)
foreach(page tavrilon tavrilon-catalogue)
    configure_file(data/man/${page}.1.in ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
        COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/man/${page}.1 > ${CMAKE_BINARY_DIR}/man/${page}.1.gz
        DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1)
    list(APPEND man_pages ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
endforeach()
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package's copyright notice (Debian's machine-readable format) and its changelog (Debian's
# format, compressed as Debian keeps it), where every package keeps them.
configure_file(data/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
    COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog)
install(FILES data/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavrilon)

add_custom_target(tavrilon_install_files ALL
    DEPENDS ${icon_pngs} ${man_pages} ${CMAKE_BINARY_DIR}/debian/changelog.gz)
