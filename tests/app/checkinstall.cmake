# Installs the build into a fresh prefix, as the README says, and checks
# that a Linux desktop finds the program there: the stripped binary, the
# .desktop file (offered for folders), the icons, the metainfo and the
# manual page; and that the program will know it is installed.
#   cmake -DBUILD=<build dir> -DPREFIX=<scratch dir> -DAPPSTREAM_ID=<id>
#         -DMARKER=<the program's marker path, relative to bin/> -P checkinstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" --strip
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
    message(FATAL_ERROR "cmake --install failed")
endif()

foreach(file bin/vantorel share/applications/vantorel.desktop share/icons/hicolor/scalable/apps/vantorel.svg
             share/metainfo/${APPSTREAM_ID}.metainfo.xml share/man/man1/vantorel.1.gz "bin/${MARKER}")
    if(NOT EXISTS "${PREFIX}/${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

execute_process(COMMAND file --brief "${PREFIX}/bin/vantorel" OUTPUT_VARIABLE said)
if(NOT said MATCHES ", stripped")
    message(FATAL_ERROR "bin/vantorel: ${said}")
endif()
execute_process(COMMAND xmllint --noout "${PREFIX}/share/icons/hicolor/scalable/apps/vantorel.svg"
                RESULT_VARIABLE failed ERROR_VARIABLE said)
if(failed)
    message(FATAL_ERROR "vantorel.svg: ${said}")
endif()
execute_process(COMMAND man --warnings -l "${PREFIX}/share/man/man1/vantorel.1.gz"
                RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE said)
if(failed OR said)
    message(FATAL_ERROR "vantorel.1: ${said}")
endif()

execute_process(COMMAND desktop-file-validate "${PREFIX}/share/applications/vantorel.desktop"
                RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(failed OR said)
    message(FATAL_ERROR "vantorel.desktop: ${said}")
endif()

# File managers offer the program for folders: the desktop's cache of MIME
# types, built from the installed entry, names it for inode/directory.
execute_process(COMMAND update-desktop-database "${PREFIX}/share/applications"
                RESULT_VARIABLE failed ERROR_VARIABLE said)
if(failed)
    message(FATAL_ERROR "update-desktop-database: ${said}")
endif()
file(READ "${PREFIX}/share/applications/mimeinfo.cache" cache)
if(NOT cache MATCHES "\ninode/directory=([^\n]*;)?vantorel\\.desktop;")
    message(FATAL_ERROR "not offered for folders: ${cache}")
endif()

# Each icon is as large as its folder says: width and height are the two
# 32-bit numbers at offset 16 of a PNG file.
foreach(size 16 32 48 64 128 256)
    set(icon "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/vantorel.png")
    if(NOT EXISTS "${icon}")
        message(FATAL_ERROR "not installed: ${icon}")
    endif()
    file(READ "${icon}" header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING "${header}" 0 8 width)
    string(SUBSTRING "${header}" 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
        message(FATAL_ERROR "${icon} is ${width}x${height}")
    endif()
endforeach()
message(STATUS "installed layout is complete")
