# Builds the Debian package, unpacks it and checks what a user would get:
# every file in place and nothing else, dependencies found by
# dpkg-shlibdeps, a stripped program that starts, valid metadata, and no
# error from lintian.
#   cmake -DBUILD=<build dir> -DWORK=<scratch dir> -DCPACK=<cpack> -DVERSION=<version>
#         -DAPPSTREAM_ID=<id> -P checkpackage.cmake
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(failed)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command} failed:\n${out}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${CPACK}" -G DEB -B "${WORK}" WORKING_DIRECTORY "${BUILD}"
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB debs "${WORK}/*.deb")
list(LENGTH debs count)
if(failed OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack -G DEB made ${count} packages:\n${out}")
endif()
set(deb "${debs}")
get_filename_component(name "${deb}" NAME)
if(NOT name MATCHES "^vantorel_${VERSION}_[a-z0-9]+\\.deb$")
    message(FATAL_ERROR "package named ${name}")
endif()

run(dpkg-deb --field "${deb}" Version)
string(STRIP "${out}" version)
if(NOT version STREQUAL VERSION)
    message(FATAL_ERROR "package version ${version}, project version ${VERSION}")
endif()
# dpkg-shlibdeps names the packages of the libraries the program links.
run(dpkg-deb --field "${deb}" Depends)
foreach(dependency libc6 libqt6core6 libqt6gui6 libqt6widgets6 libstdc\\+\\+6)
    if(NOT out MATCHES "(^|, )${dependency} \\(>= [^)]+\\)")
        message(FATAL_ERROR "no versioned dependency on ${dependency}: ${out}")
    endif()
endforeach()

set(root "${WORK}/root")
run(dpkg-deb -x "${deb}" "${root}")
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
list(SORT files)
set(expected
    usr/bin/vantorel
    usr/share/applications/vantorel.desktop
    usr/share/doc/vantorel/changelog.gz
    usr/share/doc/vantorel/copyright
    usr/share/man/man1/vantorel.1.gz
    usr/share/metainfo/${APPSTREAM_ID}.metainfo.xml
    usr/share/vantorel/installed)
foreach(size 16 32 48 64 128 256)
    list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/vantorel.png)
endforeach()
list(APPEND expected usr/share/icons/hicolor/scalable/apps/vantorel.svg)
list(SORT expected)
if(NOT files STREQUAL expected)
    list(JOIN files "\n  " got)
    message(FATAL_ERROR "the package holds:\n  ${got}")
endif()

run(file --brief "${root}/usr/bin/vantorel")
if(NOT out MATCHES ", stripped")
    message(FATAL_ERROR "usr/bin/vantorel: ${out}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "${root}/usr/bin/vantorel" --version
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(failed OR NOT out STREQUAL "vantorel ${VERSION}\n")
    message(FATAL_ERROR "usr/bin/vantorel --version: ${failed}\n${out}${err}")
endif()

# The metainfo against the desktop entry and the icons beside it.
run(appstreamcli validate-tree --no-net "${root}")
run(desktop-file-validate "${root}/usr/share/applications/vantorel.desktop")
execute_process(COMMAND lintian --fail-on error "${deb}"
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(failed)
    message(FATAL_ERROR "lintian:\n${out}")
endif()
message(STATUS "the package is complete:\n${out}")
file(REMOVE_RECURSE "${WORK}")
