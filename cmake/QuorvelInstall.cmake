# Installed as a Linux desktop program: the program in bin/; its help and demo data in
# share/quorvel/, where it finds them from its own place (platform/VBDataFolder.h); its icon at
# every size drawn in the hicolor theme, its desktop entry, its AppStream metainfo and its
# manual page; the licence and changelog in share/doc/quorvel/. The settings go to the user's
# folder (README). `cpack -G DEB` in the build folder makes the Debian package of the same files.
include(GNUInstallDirs)

# A build lays out what the program ships as an installation does, in share/quorvel/ of the
# build folder, above every program built there; links to the checkout's files, so that an edit
# shows at once and no program carries the checkout's path.
set(quorvel_shipped ${PROJECT_BINARY_DIR}/share/quorvel)
file(MAKE_DIRECTORY ${quorvel_shipped})
set(quorvel_demo_folders store notes organizer act)
foreach(demo ${quorvel_demo_folders})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/data/${demo} ${quorvel_shipped}/${demo} SYMBOLIC)
endforeach()
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/app/help/qv_help.html ${quorvel_shipped}/qv_help.html
     SYMBOLIC)

# Binding every symbol at start lets the dynamic section be read-only after relocation.
target_link_options(quorvel PRIVATE LINKER:-z,now)

# The manual page and the changelog, compressed as Debian keeps them (no name or time inside,
# so that every build makes the same file).
set(quorvel_package_version ${PROJECT_VERSION}-1)
set(quorvel_packaging ${PROJECT_BINARY_DIR}/packaging)
set(QUORVEL_PACKAGE_VERSION ${quorvel_package_version})
configure_file(package/quorvel.1 ${quorvel_packaging}/quorvel.1 @ONLY)
configure_file(package/changelog ${quorvel_packaging}/changelog.Debian @ONLY)
configure_file(package/example.quorvel.quorvel.metainfo.xml
               ${quorvel_packaging}/example.quorvel.quorvel.metainfo.xml @ONLY)
set(quorvel_compressed)
foreach(file quorvel.1 changelog.Debian)
    add_custom_command(OUTPUT ${quorvel_packaging}/${file}.gz
        COMMAND gzip -9nkf ${quorvel_packaging}/${file}
        DEPENDS ${quorvel_packaging}/${file} VERBATIM)
    list(APPEND quorvel_compressed ${quorvel_packaging}/${file}.gz)
endforeach()
add_custom_target(quorvel_packaging ALL DEPENDS ${quorvel_compressed})

install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES app/help/qv_help.html DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel)
list(TRANSFORM quorvel_demo_folders PREPEND data/ OUTPUT_VARIABLE quorvel_demo_paths)
install(DIRECTORY ${quorvel_demo_paths} DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel)
install(FILES app/quorvel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${quorvel_packaging}/example.quorvel.quorvel.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
file(GLOB quorvel_icons RELATIVE ${PROJECT_SOURCE_DIR}/app/pictures CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/app/pictures/quorvel-*.png)
foreach(icon ${quorvel_icons})
    string(REGEX REPLACE "^quorvel-([0-9]+)\\.png$" "\\1" size ${icon})
    install(FILES app/pictures/${icon} RENAME quorvel.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${quorvel_packaging}/quorvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES package/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel)
# Only the Debian package carries its changelog and the notes to its checker.
install(FILES ${quorvel_packaging}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES package/lintian-overrides RENAME quorvel
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Quorvel Software")
set(CPACK_PACKAGE_CONTACT "Quorvel Software <support@quorvel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Time and billing from your calendar")
# The extended description, in lines of at most 80 characters as Debian asks.
set(CPACK_PACKAGE_DESCRIPTION [=[
Quorvel reads calendar entries and contacts from a data source, turns every
entry into a bill item, and groups and totals them in an explorer. It previews
and prints reports and invoices, and exports spreadsheet text, a plain-text
report, QuickBooks IIF lists and XML invoices.

It reads a calendar store of iCalendar and vCard files, Organizer files, a
dBASE contact database or the exported databases of a Notes data folder, and
ships demo data for each.]=])
set(CPACK_PACKAGE_INSTALL_DIRECTORY quorvel)
set(CPACK_GENERATOR DEB)
# One package of every component: the program's files and the Debian package's own.
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
# The debug information stays in the build; the package carries the program alone.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvel.example")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries it links, read from the program by dpkg-shlibdeps; Qt's window-system plug-ins
# are loaded, not linked, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The help and saved reports open in a web browser of the desktop, and only in a graphical one
# (a desktop entry of the category WebBrowser outside a terminal): Debian's graphical browsers
# provide gnome-www-browser, where www-browser also takes text browsers and editors, which apt
# would pick. Firefox first, so that apt brings that one where none is there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firefox-esr | gnome-www-browser")
include(CPack)
