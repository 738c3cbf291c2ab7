# The Debian package: cpack -G DEB in the build folder. It holds what
# cmake --install puts under /usr, stripped, and the Debian documents.
include(GNUInstallDirs)

# Debian's documents of a native package: the copyright and a changelog
# whose newest entry is this version.
set(VANTOREL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vantorel)
set(VANTOREL_MAINTAINER "Vantorel maintainers <maintainers@users.noreply.c-seed-cb8abbee.example>")
string(REPLACE "-" ";" date_parts ${VANTOREL_RELEASE_DATE})
list(GET date_parts 0 year)
list(GET date_parts 1 month)
list(GET date_parts 2 day)
math(EXPR day "${day}")
# The weekday of the release date (Zeller's congruence), for the changelog's
# RFC 5322 date.
math(EXPR m "${month}")
math(EXPR y "${year}")
if(m LESS 3)
    math(EXPR m "${m} + 12")
    math(EXPR y "${y} - 1")
endif()
math(EXPR weekday "(${day} + (13 * (${m} + 1)) / 5 + ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + 5) % 7")
set(weekdays Mon Tue Wed Thu Fri Sat Sun)
list(GET weekdays ${weekday} weekday)
math(EXPR month_index "${month} - 1")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET months ${month_index} month_name)
set(VANTOREL_CHANGELOG_DATE "${weekday}, ${day} ${month_name} ${year} 00:00:00 +0000")
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/app/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/app/changelog.gz
                   COMMAND gzip -9nc changelog > changelog.gz
                   WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/app
                   DEPENDS ${CMAKE_BINARY_DIR}/app/changelog)
add_custom_target(vantorel_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/app/changelog.gz)
add_dependencies(vantorel vantorel_changelog)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/app/changelog.gz
        DESTINATION ${VANTOREL_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantorel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vantorel developers")
set(CPACK_PACKAGE_CONTACT ${VANTOREL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the level lists of Ferrox2")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vantorel is a small desktop editor for LevelList.ini, the level list file
of the game Ferrox2. It shows the level files of the game's installation
directory, with the titles read from their headers, beside the level list of
each game mode. Levels are added with buttons or by dragging, reordered by
dragging and removed with Delete; every change is written to LevelList.ini at
once.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A tool for a game, not a game: Debian's "games" section is for programs
# in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VANTOREL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
