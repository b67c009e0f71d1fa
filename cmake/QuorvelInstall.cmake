# Installed as a Linux desktop program: the program in bin/; its help and demo data in
# share/quorvel/, where it finds them from its own place (platform/VBDataFolder.h); its icon at
# every size drawn in the hicolor theme and its desktop entry. The settings go
# where the program may write them (README, Run). `cpack -G DEB` in the build folder makes the
# Debian package of the same files.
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

install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES app/help/qv_help.html DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel)
install(FILES app/quorvel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
file(GLOB quorvel_icons RELATIVE ${PROJECT_SOURCE_DIR}/app/pictures CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/app/pictures/quorvel-*.png)
foreach(icon ${quorvel_icons})
    string(REGEX REPLACE "^quorvel-([0-9]+)\\.png$" "\\1" size ${icon})
    install(FILES app/pictures/${icon} RENAME quorvel.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
list(TRANSFORM quorvel_demo_folders PREPEND data/ OUTPUT_VARIABLE quorvel_demo_paths)
install(DIRECTORY ${quorvel_demo_paths} DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel)

set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Quorvel Software")
set(CPACK_PACKAGE_CONTACT "Quorvel Software <support@quorvel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Time and billing from your calendar")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Reads calendar entries and contacts from a data source, turns every entry into a bill "
       "item, groups and totals them in an explorer, previews and prints reports and invoices, "
       "and exports spreadsheet text, a plain-text report, QuickBooks IIF lists and XML "
       "invoices.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY quorvel)
set(CPACK_GENERATOR DEB)
# The debug information stays in the build; the package carries the program alone.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION office)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvel.example")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries it links, read from the program by dpkg-shlibdeps; Qt's window-system plug-ins
# are loaded, not linked, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The help opens in the desktop's browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
