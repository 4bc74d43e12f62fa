# What `cmake --install` puts under the prefix, and the Debian package made from it (scripts/package.sh).
# Only the program and its shared files: tests, benchmarks and their helper libraries have no install rules.
include(GNUInstallDirs)

set(LANTING_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/lanting)
install(TARGETS lanting RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/lanting.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/lanting.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
# The smaller sizes menus and panels ask for, scaled from the one picture when the program is built.
add_executable(lanting_scaleicon tools/scaleicon.cpp)
target_link_libraries(lanting_scaleicon PRIVATE Qt6::Gui)
set(LANTING_SCALED_ICONS)
foreach(size IN ITEMS 16 24 32 48)
    set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/lanting.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
        COMMAND lanting_scaleicon ${CMAKE_SOURCE_DIR}/resources/lanting.png ${size} ${icon}
        DEPENDS lanting_scaleicon ${CMAKE_SOURCE_DIR}/resources/lanting.png)
    list(APPEND LANTING_SCALED_ICONS ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(lanting_icons DEPENDS ${LANTING_SCALED_ICONS})
# Whatever builds the program can install it.
add_dependencies(lanting lanting_icons)
install(FILES resources/lanting.png DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps)
install(DIRECTORY resources/pic DESTINATION ${LANTING_SHARE_DIR})
install(DIRECTORY docs/guide DESTINATION ${LANTING_SHARE_DIR} OPTIONAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lanting)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lanting")
set(LANTING_PACKAGE_MAINTAINER "Lanting developers <lanting@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${LANTING_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${LANTING_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "澜庭房屋出租管理系统网络版 - letting office management")
# The first line of the package's description is the summary above; this is the text under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A desktop program for landlords and letting offices: rooms, tenants, leases
by the month or by the day, rent, deposits, water and electricity, charge
documents and receipts, queries and reports. The workstations of an office
share one PostgreSQL database (or one SQLite file).")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries the program links come from dpkg-shlibdeps; what Qt loads at run time does not show there:
# the database drivers, the platform plugins, Qt's own Chinese texts, a Chinese font and the opener of documents.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, qt6-translations-l10n, fonts-noto-cjk | fonts-wqy-microhei, xdg-utils")
include(CPack)
